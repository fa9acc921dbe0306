// The character picker on the screen: a character clicked with the mouse
// comes back as valid UTF-8 for the text area and moves up the recent list;
// pages, blocks and keys lead where the user expects; a damaged options
// store opens the dialog at its defaults.
#include "editor/character_picker.h"
#include "editor/unicode_blocks.h"
#include "editor_gui_fixture.h"
#include "framework/language.h"

#include <fxkeys.h>

namespace {

using editor_test::Owner;

const char* const section = "Character Picker";

class CharacterPicker : public gui::GuiTest {
protected:
    std::string recentlyUsed() { return app()->reg().readStringEntry(section, "recently_used", ""); }

    // Runs the picker; pick clicks the button labelled with it. Gives what the
    // picker chose, inserted at the area's cursor as the main window does.
    int pickByClick(Owner& owner, const char* label) {
        characterPicker picker(owner.window, owner.font, false);
        modals().arm([&](FXTopWindow* d) {
            FXButton* button = gui::findButton(d, label);
            EXPECT_NE(button, nullptr) << label;
            if (button) {
                input().focus(d);
                input().click(button);
            } else {
                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            }
        });
        EXPECT_EQ(picker.execute(PLACEMENT_OWNER), 1u);
        FXString utf8 = picker.chosenText();
        owner.text->insertText(owner.text->getCursorPos(), utf8);
        return picker.chosen;
    }
};

TEST_F(CharacterPicker, ClickedCharacterIsInsertedAsUtf8AndHeadsTheRecentList) {
    app()->reg().writeIntEntry(section, "LastOpenedSection", 0x01);  // Latin Extended-A
    Owner owner(app());
    EXPECT_EQ(pickByClick(owner, "ą"), 0x105);
    EXPECT_EQ(owner.text->getText(), "ą");
    EXPECT_EQ(owner.text->getLength(), 2);
    EXPECT_EQ(recentlyUsed(), "261");
    EXPECT_EQ(app()->reg().readIntEntry(section, "LastOpenedSection", -1), 0x01);
    EXPECT_EQ(app()->reg().readIntEntry(section, "fontSize", -1), 11);

    // A character from another page, the Euro sign, comes first.
    app()->reg().writeIntEntry(section, "LastOpenedSection", 0x20);
    EXPECT_EQ(pickByClick(owner, "€"), 0x20AC);
    EXPECT_EQ(owner.text->getText(), "ą€");
    EXPECT_EQ(recentlyUsed(), "8364,261");
}

class CharacterPickerRecent : public CharacterPicker {
    std::string settings() const override { return "[Character Picker]\nrecently_used=65,66,261\n"; }
};

TEST_F(CharacterPickerRecent, RecentButtonMovesItsCharacterOnePlaceForward) {
    Owner owner(app());
    // Page 00 holds no "ą", so the only button showing it is the recent one.
    EXPECT_EQ(pickByClick(owner, "ą"), 261);
    EXPECT_EQ(recentlyUsed(), "65,261,66");
    EXPECT_EQ(pickByClick(owner, "ą"), 261);
    EXPECT_EQ(recentlyUsed(), "261,65,66");
    EXPECT_EQ(owner.text->getText(), "ąą");

    // Closing without a choice leaves the list, but keeps page and size.
    {
        characterPicker picker(owner.window, owner.font, true);
        picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_BIGGER), nullptr);
        picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_NEXT), nullptr);
        modals().arm(gui::ModalSeam::cancel());
        EXPECT_EQ(picker.execute(PLACEMENT_OWNER), 0u);
        EXPECT_EQ(picker.chosenText(), "");
    }
    EXPECT_EQ(recentlyUsed(), "261,65,66");
    characterPicker picker(owner.window, owner.font, true);
    EXPECT_EQ(app()->reg().readIntEntry(section, "fontSize", -1), 13);
    EXPECT_EQ(picker.page(), 0x01);
    EXPECT_EQ(picker.fontSize(), 13);
}

TEST_F(CharacterPicker, PagesBlocksAndKeys) {
    Owner owner(app());
    characterPicker picker(owner.window, owner.font, false);
    picker.create();
    picker.show(PLACEMENT_OWNER);
    settle();
    std::vector<FXButton*> buttons;
    editor_test::collect(&picker, buttons);
    FXButton* prev = gui::findButton(&picker, "Prev");
    FXButton* next = gui::findButton(&picker, "Next");
    ASSERT_TRUE(prev && next);

    // Page 00: the controls and the blank are empty, disabled buttons; A is there.
    EXPECT_EQ(picker.page(), 0);
    FXButton* a = gui::findButton(&picker, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    int disabledBlanks = 0;
    for (FXButton* b : buttons) disabledBlanks += b->getText() == " " && !b->isEnabled();
    EXPECT_GE(disabledBlanks, 33);
    // The buttons follow the page when the window's updates run.
    EXPECT_TRUE(runUntil([&] { return !prev->isEnabled() && next->isEnabled(); }))
        << "Prev enabled: " << prev->isEnabled() << ", Next enabled: " << next->isEnabled();

    // The group "Unihan CJKV Blocks" jumps to its first block.
    FXListBox* groups = nullptr;
    std::vector<FXListBox*> lists;
    editor_test::collect(&picker, lists);
    ASSERT_EQ(lists.size(), 3u);  // high, low, group
    groups = lists[2];
    FXComboBox* ranges = gui::findWidget<FXComboBox>(&picker);
    ASSERT_NE(ranges, nullptr);
    groups->setCurrentItem(7);
    picker.handle(groups, FXSEL(SEL_COMMAND, characterPicker::ID_GROUP), nullptr);
    EXPECT_EQ(picker.page(), 0x2E);
    EXPECT_EQ(ranges->getText(), "CJK Radicals Supplement");

    // Ctrl+Left and Ctrl+Up from page 2E reach 1D; Down with Shift goes back.
    input().focus(&picker);
    input().tapKey(KEY_Left, CONTROLMASK);
    EXPECT_TRUE(runUntil([&] { return picker.page() == 0x2D; }));
    input().tapKey(KEY_Up, CONTROLMASK);
    EXPECT_TRUE(runUntil([&] { return picker.page() == 0x1D; }));
    EXPECT_EQ(ranges->getText(), "Phonetic Extensions");
    input().tapKey(KEY_Down, SHIFTMASK);
    EXPECT_TRUE(runUntil([&] { return picker.page() == 0x2D; }));

    // Page 2B finds the first block in table order.
    lists[0]->setCurrentItem(2);
    lists[1]->setCurrentItem(0xB);
    picker.handle(lists[1], FXSEL(SEL_COMMAND, characterPicker::ID_SECTION_LOW), nullptr);
    EXPECT_EQ(ranges->getText(), "Miscellaneous Symbols and Arrows");
    EXPECT_EQ(groups->getCurrentItem(), 6);

    // A page in no block: blank group, one blank range. Surrogates are never offered.
    lists[0]->setCurrentItem(0xD);
    lists[1]->setCurrentItem(0x8);
    picker.handle(lists[1], FXSEL(SEL_COMMAND, characterPicker::ID_SECTION_LOW), nullptr);
    EXPECT_EQ(groups->getCurrentItem(), 0);
    EXPECT_EQ(ranges->getNumItems(), 1);
    for (FXButton* b : buttons) {
        if (b->getSelector() == characterPicker::ID_CHAR) {
            EXPECT_FALSE(b->isEnabled());
        }
    }

    // The last page: Next is disabled and does nothing.
    lists[0]->setCurrentItem(0xF);
    lists[1]->setCurrentItem(0xF);
    picker.handle(lists[1], FXSEL(SEL_COMMAND, characterPicker::ID_SECTION_LOW), nullptr);
    EXPECT_TRUE(runUntil([&] { return !next->isEnabled() && prev->isEnabled(); }))
        << "Prev enabled: " << prev->isEnabled() << ", Next enabled: " << next->isEnabled();
    picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_NEXT), nullptr);
    EXPECT_EQ(picker.page(), 0xFF);

    // "+" and "-" step the size by two points, never below the smallest.
    EXPECT_EQ(picker.fontSize(), 11);
    picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_BIGGER), nullptr);
    EXPECT_EQ(picker.fontSize(), 13);
    for (int i = 0; i < 10; i++) picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_SMALLER), nullptr);
    EXPECT_EQ(picker.fontSize(), 6);
    EXPECT_EQ(a->getFont()->getSize(), 60u);
}

TEST_F(CharacterPicker, HelpOpensTheHelpWindow) {
    Owner owner(app());
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        characterPicker picker(owner.window, owner.font, false);
        picker.create();
        modals().arm(gui::ModalSeam::screenshot(
            gui::screenshotFolder() + (language == 2 ? "character_picker_help_pl.png" : "character_picker_help_en.png"),
            gui::ModalSeam::cancel()));
        picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_CHARS_HELP), nullptr);
    }
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[0].caption, "Help on Character Picker");
    EXPECT_EQ(modals().shown()[1].caption, "Pomoc dla Mapy znaków");
}

class CharacterPickerDamagedStore : public CharacterPicker {
    std::string settings() const override {
        return "[Character Picker]\nLastOpenedSection=4660\nfontSize=-40\n"
               "recently_used=0,55357,x,1114111,-3,70,9\n";
    }
};

TEST_F(CharacterPickerDamagedStore, OpensAtTheDefaultsWithOnlyValidRecentCharacters) {
    Owner owner(app());
    {
        characterPicker picker(owner.window, owner.font, false);
        EXPECT_EQ(picker.page(), 0);
        EXPECT_EQ(picker.fontSize(), 11);
        EXPECT_EQ(picker.recentList().codePoint[0], 70);
        EXPECT_EQ(picker.recentList().codePoint[1], 0);
        EXPECT_NE(gui::findWidget(&picker,
                                  [](FXWindow* w) {
                                      return w->isMemberOf(FXMETACLASS(FXLabel)) &&
                                             static_cast<FXLabel*>(w)->getText() == "Recently used:";
                                  }),
                  nullptr);
    }
    app()->reg().writeIntEntry(section, "fontSize", 100000);
    characterPicker picker(owner.window, owner.font, false);
    EXPECT_EQ(picker.fontSize(), maxPickerFontSize);
}

// Pictures of the picker in both languages, with recent characters, for looking at.
TEST_F(CharacterPickerRecent, Screenshots) {
    Owner owner(app());
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        characterPicker picker(owner.window, owner.font, language == 2);
        picker.handle(&picker, FXSEL(SEL_COMMAND, characterPicker::ID_NEXT), nullptr);
        const bool pl = language == 2;
        modals().arm(lookAtModal(pl ? "character_picker_pl" : "character_picker_en",
                                 {pl ? "Ostatnio użyte:" : "Recently used:", pl ? "Poprzednie" : "Prev",
                                  pl ? "Następne" : "Next", pl ? "Zamknij" : "Close"},
                                 gui::ModalSeam::cancel()));
        picker.execute(PLACEMENT_OWNER);
    }
}

}  // namespace
