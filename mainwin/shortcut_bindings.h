// Which keyboard-shortcut slots the main window binds in its accelerator
// table, to which command, and which menu entries show the key. A slot is
// addressed by its field id, slot + 81 (the id of its field in the settings
// dialog). The slots of field ids 81 to 109 are read by the key handlers
// instead, and 141 and 142 are bound nowhere.
#pragma once
#include <fx.h>

// Where a bound key is shown besides the accelerator table.
enum shortcutShown {
    SHOWN_NOWHERE,       // no menu entry
    SHOWN_MENU_ENTRY,    // the entry of the menus sending the command
    SHOWN_POPUP_UNDO,    // "Undo" of both text-area pop-ups
    SHOWN_POPUP_REDO,    // "Redo" of both text-area pop-ups
    SHOWN_MAKE_IT_ANSWER // "Make It Answer" of the question's pop-up, with no accelerator
};

struct shortcutBinding {
    int fieldId;          // slot + 81
    int command;          // the message id sent on the key press; 0 for none
    shortcutShown shown;  // which entries show the key
};

const int FIRST_BOUND_FIELD = 110;
const int LAST_BOUND_FIELD = 140;

// The binding of a field id, or null when the main window binds none.
const shortcutBinding* shortcutBindingOf(int fieldId);
