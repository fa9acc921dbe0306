// A button that also acts on the right mouse button and on Shift with its
// activation key, giving a second command on the same button (the toolbar's
// Review, Input, New, Force and Hint buttons, dialog buttons).
#pragma once
#include "framework/hotkey_button.h"

class buttonVariableVisualPush : public myButton {
    FXDECLARE(buttonVariableVisualPush)
protected:
    buttonVariableVisualPush() {}

private:
    buttonVariableVisualPush(const buttonVariableVisualPush&);
    buttonVariableVisualPush& operator=(const buttonVariableVisualPush&);

public:
    buttonVariableVisualPush(FXComposite* p, const FXString& text, FXIcon* ic = NULL, FXObject* tgt = NULL,
                             FXSelector sel = 0, FXuint opts = BUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0,
                             FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                             FXint pb = DEFAULT_PAD);

    // The second command is SEL_RIGHTBUTTONRELEASE with data 1, sent on a right
    // click and on Shift with Space (or Return on a default button).
    long onKeyRelease(FXObject*, FXSelector, void*);
    long onRightBtnPress(FXObject*, FXSelector, void*);
    long onRightBtnRelease(FXObject*, FXSelector, void*);
};
