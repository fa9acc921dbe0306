// "Stale Image": asks whether to delete an image file that no item uses any
// more, showing the picture. The modal run ends with 1 for Yes, 2 for No and
// 0 for Escape or closing; only Yes leads to the file being deleted.
#pragma once
#include <fx.h>

class imgDeleteDialog : public FXDialogBox {
    FXDECLARE(imgDeleteDialog)
protected:
    FXImage* image = nullptr;     // the picture shown, owned; null when the file does not load
    FXButton* noButton = nullptr;  // "No", the default

    imgDeleteDialog() {}

private:
    imgDeleteDialog(const imgDeleteDialog&);
    imgDeleteDialog& operator=(const imgDeleteDialog&);

public:
    enum {
        ID_YES = FXDialogBox::ID_LAST,
        ID_NO,
        ID_LAST
    };

    // imagePath is shown as given; the main window loads it.
    imgDeleteDialog(FXWindow* owner, const char* imagePath);
    virtual ~imgDeleteDialog();
    virtual void create();

    long onCmdAnswer(FXObject*, FXSelector, void*);
};
