// The focus-less button.
#include "framework/button_nofocus.h"

// Construction passes straight through to myButton, and with no message map of its own the class
// changes just the answer canFocus() gives.
FXIMPLEMENT(buttonNoFocus, myButton, NULL, 0)

buttonNoFocus::buttonNoFocus(FXComposite* p, const FXString& text, FXIcon* ic, FXObject* tgt, FXSelector sel,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : myButton(p, text, ic, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

bool buttonNoFocus::canFocus() const { return false; }
