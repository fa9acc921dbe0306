// A button that never takes the keyboard focus, so clicking it leaves the
// typing where it was (formatting buttons under the text areas, the search
// bar, the difficult-item panel, the link dialog).
#pragma once
#include "framework/hotkey_button.h"

class buttonNoFocus : public myButton {
    FXDECLARE(buttonNoFocus)
protected:
    buttonNoFocus() {}

private:
    buttonNoFocus(const buttonNoFocus&);
    buttonNoFocus& operator=(const buttonNoFocus&);

public:
    buttonNoFocus(FXComposite* p, const FXString& text, FXIcon* ic = NULL, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = BUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                  FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    virtual bool canFocus() const;
};
