// The toolkit's one-line input dialog, with its buttons' hot keys following
// "visual_confirmation".
#pragma once
#include "framework/hotkey_button.h"

class myInputDialog : public FXInputDialog {
    FXDECLARE(myInputDialog)
public:
    myInputDialog(FXWindow* owner, const FXString& caption, const FXString& label, FXIcon* icon = NULL,
                  FXuint opts = INPUTDIALOG_STRING, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // As the toolkit's FXInputDialog::getString: asks for a line of text
    // starting from result; true, with result set, when accepted.
    static bool getString(FXString& result, FXWindow* owner, const FXString& caption, const FXString& label,
                          FXIcon* icon = NULL);

private:
    myInputDialog() {}
    myInputDialog(const myInputDialog&);
    myInputDialog& operator=(const myInputDialog&);

    toolkitHotKeys hotKeys;  // the hot keys of the buttons the toolkit built here
};
