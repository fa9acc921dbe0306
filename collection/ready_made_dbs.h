// The ready-made databases: the learning databases the product's server
// offers, listed by language with the share the user has already, inspected
// (information, licence) and downloaded into the queue, where items the
// local database holds already are discarded. A modal dialog.
#pragma once
#include <fx.h>

#include <vector>

#include "engine/items.h"
#include "netclient/ready_made.h"

// The "Installed" cell of a database with `present` of its `items` held.
FXString installedShare(int present, int items);
// The percentage the "Installed" column sorts by.
int installedPercent(int present, int items);
// Whether a database in this language passes the filter (bit 1 neutral,
// 2 English, 4 Polish, 8 other; other language values always pass).
bool languageShown(int langShown, unsigned char language);
// The queued items that arrived after those with ids up to lastQueuedId and
// equal, without markup, to an item or queued item that was there before:
// deleted from the queue, and counted.
int discardDownloadedDuplicates(u32 lastQueuedId);

class readyMadeDbs : public FXDialogBox {
    FXDECLARE(readyMadeDbs)
protected:
    FXFoldingList* list;   // the databases; each row's data is its index in the fetched array
    int status;            // result of fetching the list
    int langShown;         // the language filter
    FXIcon* windowIcon;    // ours

    readyMadeDbs() {}

private:
    readyMadeDbs(const readyMadeDbs&);
    readyMadeDbs& operator=(const readyMadeDbs&);

    void fetchList();
    void fillList();
    void fitColumns();
    const ready_made_db* currentDb() const;
    void showText(const char* titleFormat, const char* text);

public:
    enum {
        ID_DOWNLOAD = FXDialogBox::ID_LAST,
        ID_LIST,
        ID_MORE_INFO,
        ID_LICENSE,
        ID_HEADER,
        ID_LANG_NEUTRAL,
        ID_LANG_ENGLISH,
        ID_LANG_POLISH,
        ID_LANG_OTHER,
        ID_LAST
    };

    explicit readyMadeDbs(FXWindow* owner);
    virtual ~readyMadeDbs();
    // Runs the dialog; after a failure to fetch the list it says so and returns 1.
    virtual FXuint execute(FXuint placement = PLACEMENT_OWNER);
    virtual void hide();

    long onCmdDownload(FXObject*, FXSelector, void*);
    long onCmdMoreInfo(FXObject*, FXSelector, void*);
    long onCmdLicense(FXObject*, FXSelector, void*);
    long onCmdSortColumn(FXObject*, FXSelector, void*);
    long onCmdLanguage(FXObject*, FXSelector, void*);
    long onUpdLanguage(FXObject*, FXSelector, void*);
    long onUpdDownload(FXObject*, FXSelector, void*);
    long onUpdMoreInfo(FXObject*, FXSelector, void*);
    long onUpdLicense(FXObject*, FXSelector, void*);

    // For the window's tests.
    FXFoldingList* getList() const { return list; }
    int getStatus() const { return status; }
};
