// The program's message box: the toolkit's box with one more button set, Yes
// and No with No the default, and the plain Y and N keys answering every box
// that shows both a Yes and a No button. Its message is shown as it is: an
// '&' in a name or a text it quotes is no hot-key mark.
#pragma once
#include "framework/hotkey_button.h"

// Yes and No, "&No" the initial default button holding the focus, so Return
// and Space answer No. Every confirmation that deletes items or resets their
// learning data asks with it. (The toolkit's own sets end at 0x80000000.)
const FXuint MBOX_YES_NO_DEFAULT_NO = 0x90000000;

class myMessageBox : public FXMessageBox {
    FXDECLARE(myMessageBox)
public:
    myMessageBox(FXWindow* owner, const FXString& caption, const FXString& text, FXIcon* icon = nullptr,
                 FXuint opts = 0, FXint x = 0, FXint y = 0);
    myMessageBox(FXApp* app, const FXString& caption, const FXString& text, FXIcon* icon = nullptr,
                 FXuint opts = 0, FXint x = 0, FXint y = 0);

    // Y/y press the Yes button's hot key, N/n the No button's; everything else
    // (Escape among it) is the dialog's.
    long onKeyPress(FXObject* sender, FXSelector sel, void* ptr);
    long onKeyRelease(FXObject* sender, FXSelector sel, void* ptr);

    // The toolkit's helpers, building this box instead of the stock one; the
    // answer is the toolkit's MBOX_CLICKED_* code.
    static FXuint error(FXWindow* owner, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FXuint error(FXApp* app, FXuint opts, const char* caption, const char* message, ...) FX_PRINTF(4, 5);
    static FXuint warning(FXWindow* owner, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FXuint warning(FXApp* app, FXuint opts, const char* caption, const char* message, ...) FX_PRINTF(4, 5);
    static FXuint question(FXWindow* owner, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FXuint question(FXApp* app, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FXuint information(FXWindow* owner, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FXuint information(FXApp* app, FXuint opts, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);

private:
    myMessageBox() {}
    myMessageBox(const myMessageBox&);
    myMessageBox& operator=(const myMessageBox&);
    void setUpButtons(FXuint opts);
    FXButton* buttonForKey(const FXEvent* event) const;

    FXButton* yesButton = nullptr;  // the "&Yes" button, null when the set has none
    FXButton* noButton = nullptr;   // the "&No" button, null when the set has none
    FXuint heldKey = 0;             // the Y or N key whose press this box took, 0 when none
    toolkitHotKeys hotKeys;         // the hot keys of the box's buttons
};
