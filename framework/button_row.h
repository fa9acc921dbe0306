// Dialog button rows that follow the "buttonsorder" option: a horizontal
// frame built with LAYOUT_RESERVED_1 shows its buttons from the last added to
// the first when the option is set at the moment the row is built, and the
// toolkit's colour, directory and font selectors do the same with theirs.
#pragma once
#include "framework/hotkey_button.h"

class myHorizontalFrame : public FXHorizontalFrame {
    FXDECLARE(myHorizontalFrame)
public:
    // With LAYOUT_RESERVED_1 in opts the row is a dialog's button row.
    myHorizontalFrame(FXComposite* parent, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                      FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
                      FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    // The buttons are all added by now: a reversed row turns its order round
    // once, before its windows exist.
    virtual void create();

private:
    myHorizontalFrame() {}
    myHorizontalFrame(const myHorizontalFrame&);
    myHorizontalFrame& operator=(const myHorizontalFrame&);

    bool reversePending = false;  // the row still has to be turned round
};

// Turns the order of a composite's children round. The packing rules stay
// (a right-packed row stays at the right), and so does the keyboard order
// follow what the user sees.
void reverseChildren(FXWindow* row);

// The toolkit's selector dialogs with their Accept/OK and Cancel row in the
// order the option asks for, and the buttons' hot keys following
// "visual_confirmation".
class myColorDialog : public FXColorDialog {
    FXDECLARE(myColorDialog)
public:
    myColorDialog(FXWindow* owner, const FXString& name, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                  FXint h = 0);

protected:
    myColorDialog() {}  // for the dialogs built on this one

private:
    myColorDialog(const myColorDialog&);
    myColorDialog& operator=(const myColorDialog&);

    toolkitHotKeys hotKeys;  // the hot keys of the buttons the toolkit built here
};

class myFontDialog : public FXFontDialog {
    FXDECLARE(myFontDialog)
public:
    myFontDialog(FXWindow* owner, const FXString& name, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 600,
                 FXint h = 380);

private:
    myFontDialog() {}
    myFontDialog(const myFontDialog&);
    myFontDialog& operator=(const myFontDialog&);

    toolkitHotKeys hotKeys;  // the hot keys of the buttons the toolkit built here
};
