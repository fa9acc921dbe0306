// The help window: a sunken read-only text above a Close button.
#include "framework/help_window.h"

#include "framework/hotkey_button.h"
#include "framework/language.h"

// Builds all its widgets in the constructor and maps no messages of its own: the button's
// ID_CANCEL is handled by FXDialogBox, which ends the modal run.
FXIMPLEMENT(help_window, FXDialogBox, NULL, 0)

help_window::help_window(FXWindow* owner, const char* title, const char* text)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_SHRINKABLE | DECOR_STRETCHABLE, 0, 0, 0, 0, 1, 1,
                  1, 1) {
    // Made before the text, so the row takes its strip at the bottom first and the text fills what
    // is left.
    FXHorizontalFrame* buttons = new FXHorizontalFrame(
        this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 1, 1, 1, 0);
    FXButton* close = new myButton(buttons, langText("&Close", "&Zamknij"), NULL, this, ID_CANCEL,
                                   BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0,
                                   0, 0, 0, 38, 38, 2, 2);
    FXHorizontalFrame* sunken = new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                                      0, 0, 0, 0, 0, 0, 0, 0);
    FXText* body = new FXText(sunken, NULL, 0, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The dialog is given zero width and height, so these 30 rows and 80 columns decide how large
    // it opens.
    body->setVisibleRows(30);
    body->setVisibleColumns(80);
    body->setTabColumns(35);
    // A null text shows as an empty one.
    body->setText(text ? text : "");
    close->setFocus();
}
