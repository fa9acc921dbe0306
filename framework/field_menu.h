// The edit menu of a text field in the shared dialogs: Cut, Copy, Paste and
// Select All at the pointer after a right click.
#pragma once
#include <fx.h>

// The three pictures of the menu, owned by the dialog that shows it.
struct fieldMenuIcons {
    FXIcon* cut = nullptr;
    FXIcon* copy = nullptr;
    FXIcon* paste = nullptr;
    explicit fieldMenuIcons(FXApp* app);
    ~fieldMenuIcons();
    fieldMenuIcons(const fieldMenuIcons&) = delete;
    fieldMenuIcons& operator=(const fieldMenuIcons&) = delete;
};

// Unless the pointer moved while the button was down, pops the menu up at the
// pointer with the keyboard grabbed, each entry sending the field its own
// command, and runs it until it closes.
void popUpFieldMenu(FXWindow* owner, FXTextField* field, const FXEvent* event, const fieldMenuIcons& icons);
