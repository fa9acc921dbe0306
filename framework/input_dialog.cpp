// The input dialog: the toolkit's own, its buttons' hot keys taken over once
// it has built them.
#include "framework/input_dialog.h"

FXIMPLEMENT(myInputDialog, FXInputDialog, NULL, 0)

myInputDialog::myInputDialog(FXWindow* owner, const FXString& caption, const FXString& label, FXIcon* icon,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXInputDialog(owner, caption, label, icon, opts, x, y, w, h) {
    hotKeys.takeOver(this);
}

bool myInputDialog::getString(FXString& result, FXWindow* owner, const FXString& caption, const FXString& label,
                              FXIcon* icon) {
    myInputDialog dialog(owner, caption, label, icon, INPUTDIALOG_STRING);
    dialog.setText(result);
    if (!dialog.execute()) return false;
    result = dialog.getText();
    return true;
}
