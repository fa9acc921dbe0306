// Hot keys of buttons (Alt and the '&' letter of the label) that follow the
// "visual_confirmation" option: the program builds its buttons as myButton,
// and the program's versions of the toolkit's dialogs hand the hot keys of the
// buttons the toolkit built inside them to a toolkitHotKeys.
#pragma once
#include <fx.h>
#include <vector>

class myButton : public FXButton {
    FXDECLARE(myButton)
protected:
    myButton() {}

private:
    myButton(const myButton&);
    myButton& operator=(const myButton&);

public:
    myButton(FXComposite* p, const FXString& text, FXIcon* ic = NULL, FXObject* tgt = NULL, FXSelector sel = 0,
             FXuint opts = BUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD,
             FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // With visual confirmation the key gives the button the focus and, when
    // it is enabled, the pressed look until the key is released; without it
    // nothing happens yet.
    long onHotKeyPress(FXObject*, FXSelector, void*);
    // The release answers like a click: with visual confirmation only a button
    // the key pressed down, without it any enabled button at once.
    long onHotKeyRelease(FXObject*, FXSelector, void*);
};

// Stands in the accelerator table of a toolkit dialog for the dialog's
// buttons, so their hot keys follow the same rule as myButton's. The
// toolkit's own hot-key handlers keep the pressed look, so the buttons stay
// the toolkit's. The dialog holds it as long as the buttons live.
class toolkitHotKeys : public FXObject {
    FXDECLARE(toolkitHotKeys)
public:
    toolkitHotKeys() {}

    // Takes over the hot key of every button inside dialog that has one; run
    // once the dialog has built its buttons.
    void takeOver(FXTopWindow* dialog);

    // A hot key's press and release on one of the buttons, also for a key the
    // dialog hands to a button itself (a message box's Y and N).
    long press(FXButton* button, FXObject* sender, void* ptr);
    long release(FXButton* button, FXObject* sender, void* ptr);

    // The accelerator table's messages; the message id is the button's index.
    long onKeyPress(FXObject*, FXSelector, void*);
    long onKeyRelease(FXObject*, FXSelector, void*);

private:
    toolkitHotKeys(const toolkitHotKeys&);
    toolkitHotKeys& operator=(const toolkitHotKeys&);
    void takeOverWithin(FXWindow* within, FXAccelTable* table);

    std::vector<FXButton*> buttons;  // the taken buttons, in the order found
};
