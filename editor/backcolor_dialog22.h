// The text/background colour dialog of the text areas: the program's colour
// dialog with a list choosing whether the colour is for the text or for its
// background. The choice and the last colour of each kind are remembered.
#pragma once
#include "framework/button_row.h"

#include <fx.h>

class backcolor_dialog22 : public myColorDialog {
    FXDECLARE(backcolor_dialog22)
protected:
    backcolor_dialog22() {}

private:
    backcolor_dialog22(const backcolor_dialog22&);
    backcolor_dialog22& operator=(const backcolor_dialog22&);

public:
    enum {
        ID_MODE = myColorDialog::ID_LAST,  // the font/background list
        ID_LAST
    };

    // Starts in the mode chosen last time, showing that mode's last colour.
    explicit backcolor_dialog22(FXWindow* owner);
    // Remembers the mode and the colour on the screen, whether the dialog was
    // accepted or cancelled.
    virtual ~backcolor_dialog22();

    // Shows the last colour of the mode (COLOR_MODE_FONT or _BACKGROUND) and
    // titles the dialog after it.
    void applyMode(int mode);

    long onCmdMode(FXObject*, FXSelector, void*);

    FXListBox* modeList = nullptr;  // "font" (0), "background" (1); the caller reads it after execute
};
