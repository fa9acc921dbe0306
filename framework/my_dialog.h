// A dialog box with a third way out: besides accept (1) and cancel (0), its
// own command ends the modal run with 2.
#pragma once
#include <fx.h>

class my_dialog : public FXDialogBox {
    FXDECLARE(my_dialog)
protected:
    my_dialog() {}

private:
    my_dialog(const my_dialog&);
    my_dialog& operator=(const my_dialog&);

public:
    enum {
        ID_CHOICE2 = FXDialogBox::ID_LAST,  // the third answer; its button is put in by the dialog's creator
        ID_LAST
    };

    my_dialog(FXWindow* owner, const FXString& name, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0,
              FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10, FXint pb = 10,
              FXint hs = 4, FXint vs = 4);
    my_dialog(FXApp* app, const FXString& name, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0, FXint y = 0,
              FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10, FXint pb = 10, FXint hs = 4,
              FXint vs = 4);

    long onCmdChoice2(FXObject*, FXSelector, void*);
};
