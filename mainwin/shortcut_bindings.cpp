// The main window's shortcut fields 110 to 140, one row each.
#include "mainwin/shortcut_bindings.h"
#include "mainwin/vd_window.h"

// Answers which command and which menu display belong to a shortcut field, and converts stored key
// codes for the accelerator table. The bindings are a constant table searched by arithmetic, not
// by a loop. The key conversion stands apart from it and uses nothing but the code given.
typedef vd_window W;

// Rows must run in field id order without gaps, because shortcutBindingOf finds them by position.
static const shortcutBinding bindings[LAST_BOUND_FIELD - FIRST_BOUND_FIELD + 1] = {
    {110, W::ID_PLAY_QUESTION_SOUND, SHOWN_NOWHERE},
    {111, W::ID_PLAY_ANSWER_SOUND, SHOWN_NOWHERE},
    {112, W::ID_KNOWLEDGE_MANAGER, SHOWN_MENU_ENTRY},
    {113, W::ID_FULL_SCREEN, SHOWN_NOWHERE},
    {114, W::ID_ONLINE_MANAGER, SHOWN_MENU_ENTRY},
    {115, W::ID_FIND, SHOWN_MENU_ENTRY},
    {116, W::ID_EDIT_MODE, SHOWN_MENU_ENTRY},
    {117, W::ID_DELETE_ITEM, SHOWN_MENU_ENTRY},
    {118, W::ID_MOVE_TO_QUEUE, SHOWN_MENU_ENTRY},
    {119, W::ID_CHANGE_CATEGORY, SHOWN_MENU_ENTRY},
    {120, W::ID_SWITCH_QA, SHOWN_MENU_ENTRY},
    {121, W::ID_CANCEL_LAST_GRADE, SHOWN_MENU_ENTRY},
    {122, W::ID_GENERAL_STATISTICS, SHOWN_MENU_ENTRY},
    {123, W::ID_ITEM_STATISTICS, SHOWN_MENU_ENTRY},
    {124, W::ID_SCHEDULE, SHOWN_MENU_ENTRY},
    {125, W::ID_SWITCH_FOCUS, SHOWN_NOWHERE},
    {126, W::ID_TURN_BOLD, SHOWN_NOWHERE},
    {127, W::ID_TURN_UNDERLINE, SHOWN_NOWHERE},
    {128, W::ID_TURN_STRIKEOUT, SHOWN_NOWHERE},
    {129, W::ID_UNDO, SHOWN_POPUP_UNDO},
    {130, W::ID_REDO, SHOWN_POPUP_REDO},
    {131, 0, SHOWN_MAKE_IT_ANSWER},
    {132, W::ID_CATEGORY_BACK_COLOR, SHOWN_MENU_ENTRY},
    {133, W::ID_HISTORY, SHOWN_MENU_ENTRY},
    {134, W::ID_CHARACTER_PICKER, SHOWN_MENU_ENTRY},
    {135, W::ID_NETWORK_AUTOSYNC, SHOWN_MENU_ENTRY},
    {136, W::ID_NETWORK_IMPORT, SHOWN_MENU_ENTRY},
    {137, W::ID_NETWORK_EXPORT, SHOWN_MENU_ENTRY},
    {138, W::ID_NETWORK_QUERY, SHOWN_MENU_ENTRY},
    {139, W::ID_UPPERCASE, SHOWN_NOWHERE},
    {140, W::ID_LOWERCASE, SHOWN_NOWHERE},
};

const shortcutBinding* shortcutBindingOf(int fieldId) {
    if (fieldId < FIRST_BOUND_FIELD || fieldId > LAST_BOUND_FIELD) return nullptr;
    // Field 115 gives index 5, the sixth row.
    return &bindings[fieldId - FIRST_BOUND_FIELD];
}

FXHotKey accelKeyOf(FXHotKey code) {
    FXuint key = code & 0xFFFF, modifiers = code >> 16;
    // The low half of the code is the key, the high half the modifiers. Without Shift a letter is
    // lowered, so Ctrl+Z is looked up as 'z'; with Shift held it stays 'Z'.
    if (key >= 'A' && key <= 'Z' && !(modifiers & SHIFTMASK)) key += 'a' - 'A';
    return (modifiers << 16) | key;
}
