// The user's shortcuts of the main window: read from the options file, shown
// in the menu entries, fired by real key presses through the X server, and
// changed the way the settings dialog changes them.
#include "editor/styled_text.h"
#include "framework/shortcuts.h"
#include "main_window_fixture.h"
#include "mainwin/shortcut_bindings.h"
#include "settingsdlg/settings.h"
#include <fxkeys.h>

namespace {

const FXHotKey CTRL_K = (CONTROLMASK << 16) | 'K';
const FXHotKey CTRL_U = (CONTROLMASK << 16) | 'U';
const FXHotKey CTRL_Z = (CONTROLMASK << 16) | 'Z';
const FXHotKey CTRL_SHIFT_G = ((CONTROLMASK | SHIFTMASK) << 16) | 'G';
const FXHotKey F9 = KEY_F9;
const FXHotKey CTRL_B = (CONTROLMASK << 16) | 'B';

// Slot of a settings field.
int slotOf(int fieldId) {
    return fieldId - 81;
}

class ShortcutTest : public MainWindowTest {
protected:
    std::string settings() const override {
        keyShortCuts keys;
        keys.fromText(defaultKeyShortCuts);
        keys.setShortCut(slotOf(134), CTRL_K);        // Character Picker
        keys.setShortCut(slotOf(122), F9);            // General Statistics
        keys.setShortCut(slotOf(124), CTRL_SHIFT_G);  // Schedule
        keys.setShortCut(slotOf(135), 0);             // Network Autosync: none
        keys.setShortCut(slotOf(129), CTRL_Z);        // Undo
        return std::string("[SETTINGS]\nkeyshortcuts=") + keys.toText().text() + "\n";
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
    }
    std::string accelText(FXSelector id) { return window->menuEntry(id)->getAccelText().text(); }
    std::vector<std::string> entriesOf(int fieldId) {
        FXMenuCommand* entries[3];
        window->shortcutEntries(fieldId, entries);
        std::vector<std::string> texts;
        for (FXMenuCommand** e = entries; *e; e++) texts.push_back((*e)->getAccelText().text());
        return texts;
    }
    // A real key press and release; true when the window was sent id once
    // the keys and what they queued have been handled.
    bool keyFires(FXuint keysym, FXuint modifiers, FXSelector id) {
        window->commands.clear();
        input().focus(window);
        input().tapKey(keysym, modifiers);
        runUntilIdle();
        runUntilIdle();
        for (FXSelector c : window->commands)
            if (c == id) return true;
        return false;
    }
};

TEST_F(ShortcutTest, KeysFromTheOptionsFileShowInTheMenusAndFireTheirCommands) {
    EXPECT_EQ(accelText(vd_window::ID_CHARACTER_PICKER), "Ctrl+K");
    EXPECT_EQ(accelText(vd_window::ID_GENERAL_STATISTICS), "F9");
    EXPECT_EQ(accelText(vd_window::ID_SCHEDULE), "Ctrl+Shift+G");
    EXPECT_EQ(accelText(vd_window::ID_NETWORK_AUTOSYNC), "") << "a slot holding no key shows none";
    EXPECT_EQ(entriesOf(129), (std::vector<std::string>{"Ctrl+Z", "Ctrl+Z"}));
    // The keys reach the window as the entries' commands, letters with and
    // without Shift alike; the windows they open are not wanted here.
    window->swallowCommands = true;
    EXPECT_TRUE(keyFires(KEY_k, CONTROLMASK, vd_window::ID_CHARACTER_PICKER));
    EXPECT_TRUE(keyFires(KEY_F9, 0, vd_window::ID_GENERAL_STATISTICS));
    EXPECT_TRUE(keyFires(KEY_G, CONTROLMASK | SHIFTMASK, vd_window::ID_SCHEDULE));
    EXPECT_TRUE(keyFires(KEY_z, CONTROLMASK, vd_window::ID_UNDO));
    EXPECT_FALSE(keyFires(KEY_k, 0, vd_window::ID_CHARACTER_PICKER)) << "not without its modifier";
}

TEST_F(ShortcutTest, ChangesFromTheSettingsDialogMoveKeysAndTexts) {
    window->swallowCommands = true;  // which command a key sends is all that counts
    // Emptying the Character Picker field blanks its entry and nothing else.
    window->clearShortcut(CTRL_K, 134);
    EXPECT_EQ(accelText(vd_window::ID_CHARACTER_PICKER), "");
    EXPECT_EQ(accelText(vd_window::ID_HISTORY), "Ctrl+I") << "the default key of History stays";
    EXPECT_EQ(accelText(vd_window::ID_GENERAL_STATISTICS), "F9");
    EXPECT_FALSE(keyFires(KEY_k, CONTROLMASK, vd_window::ID_CHARACTER_PICKER));

    // A new key for Undo: both pop-up entries show it, the old key is gone.
    window->clearShortcut(CTRL_Z, 129);
    window->setShortcut(CTRL_U, 129, "Ctrl+U");
    EXPECT_EQ(entriesOf(129), (std::vector<std::string>{"Ctrl+U", "Ctrl+U"}));
    EXPECT_FALSE(window->getAccelTable()->hasAccel(accelKeyOf(CTRL_Z)));
    EXPECT_TRUE(keyFires(KEY_u, CONTROLMASK, vd_window::ID_UNDO));
    EXPECT_FALSE(keyFires(KEY_z, CONTROLMASK, vd_window::ID_UNDO));

    // F9 moves from General Statistics to Schedule: the dialog clears
    // Schedule's old key while blanking the field that held F9, then sets it.
    window->clearShortcut(CTRL_SHIFT_G, 122);
    window->setShortcut(F9, 124, "F9");
    EXPECT_EQ(accelText(vd_window::ID_GENERAL_STATISTICS), "");
    EXPECT_EQ(accelText(vd_window::ID_SCHEDULE), "F9");
    EXPECT_TRUE(keyFires(KEY_F9, 0, vd_window::ID_SCHEDULE));
    EXPECT_FALSE(keyFires(KEY_G, CONTROLMASK | SHIFTMASK, vd_window::ID_SCHEDULE));

    // Field 141 is bound nowhere: setting it only takes the key away.
    window->setShortcut(F9, 141, "F9");
    EXPECT_FALSE(window->getAccelTable()->hasAccel(F9));
    EXPECT_EQ(accelText(vd_window::ID_SCHEDULE), "F9");

    // "Make It Answer" takes the text of field 131 and no key.
    window->setShortcut(CTRL_K, 131, "Ctrl+K");
    EXPECT_EQ(entriesOf(131), (std::vector<std::string>{"Ctrl+K"}));
    EXPECT_FALSE(window->getAccelTable()->hasAccel(accelKeyOf(CTRL_K)));
}

TEST_F(ShortcutTest, DefaultKeysUndoAndRestyleTheFocusedArea) {
    elem* item = itemById(1700000002);
    window->editItem(item);
    input().focus(window);
    input().click(window->questionArea);
    runUntilIdle();
    window->questionArea->setCursorPos(0);
    input().type("x");
    ASSERT_TRUE(runUntil([&] { return window->questionArea->getText() == "xCapital of Poland?"; }))
        << window->questionArea->getText().text();
    EXPECT_TRUE(keyFires(KEY_z, CONTROLMASK, vd_window::ID_UNDO));
    EXPECT_TRUE(runUntil([&] { return window->questionArea->getText() == "Capital of Poland?"; }));
    EXPECT_TRUE(keyFires(KEY_y, CONTROLMASK, vd_window::ID_REDO));
    EXPECT_TRUE(runUntil([&] { return window->questionArea->getText() == "xCapital of Poland?"; }));

    window->questionArea->setSelection(1, 7);
    EXPECT_TRUE(keyFires(KEY_b, CONTROLMASK, vd_window::ID_TURN_BOLD));
    EXPECT_EQ(window->questionArea->getStyle(1) & MT_BOLD, MT_BOLD);
    EXPECT_EQ(window->questionArea->getStyle(0) & MT_BOLD, 0);
    EXPECT_TRUE(window->answerArea->pendingBold) << "both areas type bold now";
    EXPECT_EQ(window->styleButton(MT_BOLD)->getState(), STATE_ENGAGED);
}

// A new key all the way through: the settings dialog, opened over the window
// on its Keyboard page, captures it from a real key press in the "Bold"
// field and binds it when the field is left; once the dialog is closed the
// window answers the new key with the command and the old key with nothing.
TEST_F(ShortcutTest, AKeyCapturedInTheSettingsDialogFiresInTheWindow) {
    const int bold = 126;
    ASSERT_EQ(app()->shortCuts->codes[slotOf(bold)], CTRL_B);
    window->editItem(itemById(1700000002));
    settle();

    auto field = [](FXTopWindow* dialog, int fieldId) {
        return static_cast<FXTextField*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == (FXSelector)fieldId;
        }));
    };
    // Other tests' windows may come up on top: each click raises the dialog.
    auto clickInto = [&](FXTopWindow* dialog, int fieldId) {
        input().focus(dialog);
        input().click(field(dialog, fieldId));
    };
    bool hadFocus = false;
    FXString captured;
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow* dialog) { gui::findWidget<FXTabBook>(dialog)->setCurrent(3); },  // "Text edition"
        gui::ModalSeam::then(
            [&](FXTopWindow* dialog) { clickInto(dialog, bold); },
            gui::ModalSeam::then(
                [&](FXTopWindow* dialog) {
                    hadFocus = field(dialog, bold)->hasFocus();
                    input().tapKey(KEY_F8);
                },
                gui::ModalSeam::then(
                    [&](FXTopWindow* dialog) {
                        captured = field(dialog, bold)->getText();
                        clickInto(dialog, bold + 1);  // leaving the field binds its key
                    },
                    gui::ModalSeam::cancel())))));
    runSettingsDialog(window, PAGE_KEYBOARD);
    ASSERT_TRUE(hadFocus) << "the click did not reach the Bold field";
    EXPECT_EQ(captured, "F8");
    EXPECT_EQ(app()->shortCuts->codes[slotOf(bold)], (FXHotKey)KEY_F8);

    input().focus(window);
    input().click(window->questionArea);
    ASSERT_TRUE(runUntil([&] { return window->questionArea->hasFocus(); }));
    settle();  // the click's release must not land after the selection and clear it
    window->questionArea->setSelection(0, 7);
    EXPECT_TRUE(keyFires(KEY_F8, 0, vd_window::ID_TURN_BOLD));
    EXPECT_EQ(window->questionArea->getStyle(0) & MT_BOLD, MT_BOLD);
    EXPECT_EQ(window->questionArea->getStyle(8) & MT_BOLD, 0);

    window->questionArea->setSelection(8, 6);
    EXPECT_FALSE(keyFires(KEY_b, CONTROLMASK, vd_window::ID_TURN_BOLD)) << "the old key is free";
    EXPECT_EQ(window->questionArea->getStyle(8) & MT_BOLD, 0);
}

}  // namespace
