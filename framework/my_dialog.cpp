// The three-answer dialog box.
#include "framework/my_dialog.h"

// Adds one command to the toolkit's dialog box: a button that sends ID_CHOICE2 to it ends the
// modal run, and execute() returns 2.
FXDEFMAP(my_dialog) my_dialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, my_dialog::ID_CHOICE2, my_dialog::onCmdChoice2),
};

FXIMPLEMENT(my_dialog, FXDialogBox, my_dialogMap, ARRAYNUMBER(my_dialogMap))

my_dialog::my_dialog(FXWindow* owner, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                     FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, name, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

my_dialog::my_dialog(FXApp* app, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                     FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(app, name, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

long my_dialog::onCmdChoice2(FXObject*, FXSelector, void*) {
    // stopModal() only marks the modal loop as finished; execute() returns once this handler is
    // done, so hide() still runs first.
    getApp()->stopModal(this, 2);
    hide();
    return 1;
}
