// The main window's shortcut table and the key codes it gives the toolkit.
#include "framework/shortcuts.h"
#include "mainwin/shortcut_bindings.h"
#include "mainwin/vd_window.h"
#include <fxkeys.h>
#include <gtest/gtest.h>

namespace {

TEST(ShortcutBindings, FieldsBoundAsAcceleratorsAndWhereTheyShow) {
    // A field outside the bound range gives null, so a caller has to test the result before
    // reading it.
    EXPECT_EQ(shortcutBindingOf(109), nullptr) << "read by the key handlers";
    EXPECT_EQ(shortcutBindingOf(141), nullptr);
    // Both ends of the range belong to it, and there may be no gap between them.
    for (int field = FIRST_BOUND_FIELD; field <= LAST_BOUND_FIELD; field++) {
        const shortcutBinding* b = shortcutBindingOf(field);
        ASSERT_NE(b, nullptr) << field;
        EXPECT_EQ(b->fieldId, field);
        // Two truth values are compared: field 131 must have no command, and each other field in
        // the range must have one.
        EXPECT_EQ(b->command == 0, field == 131) << field;
    }
    EXPECT_EQ(shortcutBindingOf(112)->command, vd_window::ID_KNOWLEDGE_MANAGER);
    EXPECT_EQ(shortcutBindingOf(129)->shown, SHOWN_POPUP_UNDO);
    EXPECT_EQ(shortcutBindingOf(134)->command, vd_window::ID_CHARACTER_PICKER);
    EXPECT_EQ(shortcutBindingOf(140)->command, vd_window::ID_LOWERCASE);
    EXPECT_EQ(shortcutBindingOf(125)->shown, SHOWN_NOWHERE);
}

// The accelerator holds the key as the server delivers it, while the menu
// entry shows the stored code's text.
TEST(ShortcutBindings, LettersWithoutShiftFireAsTheServerDeliversThem) {
    struct row {
        FXHotKey code, accel;
        const char* text;
    };
    // The modifiers sit in the upper 16 bits and the key in the lower ones. Without Shift the
    // letter K turns into k for the accelerator; with Shift, and for keys that are not letters,
    // the code stays as it is.
    const row rows[] = {
        {(CONTROLMASK << 16) | 'K', (CONTROLMASK << 16) | 'k', "Ctrl+K"},
        {((CONTROLMASK | SHIFTMASK) << 16) | 'K', ((CONTROLMASK | SHIFTMASK) << 16) | 'K', "Ctrl+Shift+K"},
        {(ALTMASK << 16) | 'N', (ALTMASK << 16) | 'n', "Alt+N"},
        {KEY_F6, KEY_F6, "F6"},
        {(CONTROLMASK << 16) | KEY_space, (CONTROLMASK << 16) | KEY_space, "Ctrl+Space"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(accelKeyOf(r.code), r.accel) << r.text;
        EXPECT_EQ(hotKeyText(r.code), r.text);
    }
}

}  // namespace
