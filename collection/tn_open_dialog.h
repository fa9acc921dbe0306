// The database folder chooser: a modal dialog around TNDirSelector in which
// the user picks the folder of another database to open (mode 0, where a new
// database can also be created) or to merge into the open one (mode 1). The
// caller opens, creates or merges the database in the folder it returns.
#pragma once
#include "collection/tn_dir_selector.h"

class TNOpenDialog : public FXDialogBox {
    FXDECLARE(TNOpenDialog)
protected:
    TNOpenDialog() {}

private:
    TNOpenDialog(const TNOpenDialog&);
    TNOpenDialog& operator=(const TNOpenDialog&);

public:
    enum {
        ID_OPEN = FXDialogBox::ID_LAST,  // a folder was double-clicked
        ID_CREATE_NEW,                   // "Crea&te New"
        ID_LAST
    };

    TNOpenDialog(FXWindow* owner, FXuchar mode, const FXString& title, FXuint opts = 0, FXint x = 0, FXint y = 0,
                 FXint w = 0, FXint h = 0);
    virtual ~TNOpenDialog();
    // The size goes to the registry whenever the dialog hides.
    virtual void hide();
    // 1 when a folder was chosen, 0 when cancelled.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);

    long onCmdAccept(FXObject*, FXSelector, void*);
    long onCmdCreateNew(FXObject*, FXSelector, void*);

    void setDirectory(const FXString& path);
    // The folder field's text as it stands (a trailing '/' neither added nor removed).
    FXString getDirectory() const;
    void showHiddenFiles(bool showing);
    void showFiles(bool showing);
    TNDirSelector* dirSelector() const { return selector; }

private:
    // Asks for the name of a new database folder inside the non-empty folder
    // path; the name typed, or empty when cancelled.
    FXString askNewFolderName(const FXString& path);

    TNDirSelector* selector = nullptr;  // the selector filling the dialog
    FXuchar mode = 0;                   // 0 open or create, 1 choose one to merge
};
