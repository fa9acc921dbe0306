// A read-only, word-wrapped text in a resizable window with a Close button:
// the help texts, the tips and the explanations of other windows.
#pragma once
#include <fx.h>

class help_window : public FXDialogBox {
    FXDECLARE(help_window)
protected:
    help_window() {}

private:
    help_window(const help_window&);
    help_window& operator=(const help_window&);

public:
    // The caller runs the window modally and deletes it.
    help_window(FXWindow* owner, const char* title, const char* text);
};
