// The user's keyboard shortcuts of the main window's commands: the keys in
// the window's accelerator table and their texts in the menu entries.
#include "mainwin/vd_window.h"
#include "framework/app.h"
#include "framework/shortcuts.h"
#include "mainwin/shortcut_bindings.h"

// Keeps each shortcut in two places at once: a key in the accelerator table and a key text on menu
// entries. shortcutEntries looks up the entries for a field and leaves a null after the last,
// which is where the loops over the array stop. At start, bindShortcutsAtStart sends fields shown
// in one menu entry to bindMenuShortcut and the rest to setShortcut; clearShortcut undoes a
// binding.
void vd_window::shortcutEntries(int fieldId, FXMenuCommand* out[3]) const {
    out[0] = out[1] = out[2] = nullptr;
    const shortcutBinding* binding = shortcutBindingOf(fieldId);
    if (!binding) return;
    switch (binding->shown) {
    case SHOWN_NOWHERE: break;
    case SHOWN_MENU_ENTRY: out[0] = menuEntry(binding->command); break;
    case SHOWN_POPUP_UNDO:
        out[0] = popupUndo[0];
        out[1] = popupUndo[1];
        break;
    case SHOWN_POPUP_REDO:
        out[0] = popupRedo[0];
        out[1] = popupRedo[1];
        break;
    case SHOWN_MAKE_IT_ANSWER: out[0] = makeItAnswer; break;
    }
}

void vd_window::bindMenuShortcut(FXMenuCommand* entry, int fieldId, FXSelector id) {
    if (fieldId < 81 || fieldId > 142) return;
    // Field ids begin at 81, so field 112 reads codes[31]; the range check above keeps the index
    // within 0 to 61.
    FXHotKey code = theApp->shortCuts->codes[fieldId - 81];
    if (!code) return;
    entry->setAccelText(hotKeyText(code));
    getAccelTable()->addAccel(accelKeyOf(code), this, FXSEL(SEL_COMMAND, id));
}

void vd_window::bindShortcutsAtStart() {
    for (int fieldId = FIRST_BOUND_FIELD; fieldId <= LAST_BOUND_FIELD; fieldId++) {
        FXHotKey code = theApp->shortCuts->codes[fieldId - 81];
        if (!code) continue;
        const shortcutBinding* binding = shortcutBindingOf(fieldId);
        if (binding->shown == SHOWN_MENU_ENTRY) {
            bindMenuShortcut(menuEntry(binding->command), fieldId, binding->command);
            continue;
        }
        setShortcut(code, fieldId, hotKeyText(code).text());
    }
}

void vd_window::setShortcut(FXHotKey code, int fieldId, const char* text) {
    // The key leaves the table before it is added again, so it doesn't stay bound to an earlier
    // command. Code 0 still changes the entries' text but adds no key.
    getAccelTable()->removeAccel(accelKeyOf(code));
    const shortcutBinding* binding = shortcutBindingOf(fieldId);
    if (!binding) return;
    FXMenuCommand* shown[3];
    shortcutEntries(fieldId, shown);
    for (FXMenuCommand** entry = shown; *entry; entry++) (*entry)->setAccelText(text);
    if (!binding->command || !code) return;
    getAccelTable()->addAccel(accelKeyOf(code), this, FXSEL(SEL_COMMAND, binding->command));
}

void vd_window::clearShortcut(FXHotKey code, int fieldId) {
    if (fieldId == -1) return;
    if (code) getAccelTable()->removeAccel(accelKeyOf(code));
    // Fields outside 112 to 138 lose their key only; their menu text stays.
    if (fieldId < 112 || fieldId > 138) return;
    FXMenuCommand* shown[3];
    shortcutEntries(fieldId, shown);
    for (FXMenuCommand** entry = shown; *entry; entry++) (*entry)->setAccelText(FXString());
}
