// The key shortcut table: default keys, moving a combination between slots,
// removal, and the look-up from a code to its slot.
#include "framework/shortcuts.h"
#include <fxkeys.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const FXuint CTRL = 4u << 16, ALT = 8u << 16;

// Every slot agrees with the look-up, and no code sits in two slots.
void expectConsistent(const keyShortCuts& table) {
    std::map<FXuint, int> seen;
    for (int slot = 0; slot < SHORTCUT_SLOTS; slot++) {
        FXuint code = table.codes[slot];
        if (!code) continue;
        EXPECT_EQ(seen.count(code), 0u) << "code " << code << " in two slots";
        seen[code] = slot;
        EXPECT_EQ(table.find(code), slot + 1) << "slot " << slot;
    }
}

}  // namespace

TEST(KeyShortCuts, DefaultListGivesTheDefaultKeys) {
    keyShortCuts table;
    table.fromText(defaultKeyShortCuts);
    struct {
        int slot;
        FXuint code;
    } expected[] = {
        {0, '0'},
        {5, '5'},
        {6, CTRL | '0'},
        {11, CTRL | '5'},
        {12, ' '},
        {13, 0},
        {14, KEY_BackSpace},
        {15, 'H'},
        {16, KEY_Escape},
        {17, ALT | 'R'},
        {18, 0},
        {19, 0},
        {20, ALT | 'I'},
        {23, ALT | 'N'},
        {26, ALT | 'F'},
        {29, 0},
        {30, 0},
        {31, CTRL | 'G'},
        {32, KEY_F11},
        {33, 0},
        {34, CTRL | 'F'},
        {35, CTRL | 'E'},
        {36, CTRL | 'D'},
        {37, CTRL | 'Q'},
        {38, CTRL | 'O'},
        {39, CTRL | 'R'},
        {40, CTRL | ALT | 'Z'},
        {41, CTRL | 'S'},
        {42, CTRL | 'M'},
        {43, CTRL | 'H'},
        {44, KEY_F6},
        {45, CTRL | 'B'},
        {46, CTRL | 'U'},
        {47, CTRL | 'T'},
        {48, CTRL | 'Z'},
        {49, CTRL | 'Y'},
        {50, CTRL | 'N'},
        {51, CTRL | 'K'},
        {52, CTRL | 'I'},
    };
    for (auto& e : expected) EXPECT_EQ(table.codes[e.slot], e.code) << "slot " << e.slot;
    for (int slot = 53; slot < SHORTCUT_SLOTS; slot++) EXPECT_EQ(table.codes[slot], 0u) << "slot " << slot;
    EXPECT_EQ(table.find(CTRL | 'I'), 53);
    EXPECT_EQ(table.find(' '), 13);
    EXPECT_EQ(table.find(CTRL | ALT | 'Z'), 41);
    EXPECT_EQ(table.find(ALT | 'Z'), 0);
    EXPECT_EQ(table.find(0), 0);
    expectConsistent(table);
}

TEST(KeyShortCuts, BindingMovesRemovesAndReplaces) {
    keyShortCuts table;
    table.setShortCut(3, CTRL | 'A');
    table.setShortCut(7, CTRL | 'A');  // moves from slot 3
    EXPECT_EQ(table.codes[3], 0u);
    EXPECT_EQ(table.codes[7], CTRL | 'A');
    EXPECT_EQ(table.find(CTRL | 'A'), 8);

    table.setShortCut(7, KEY_F2);  // the old combination is free afterwards
    EXPECT_EQ(table.find(CTRL | 'A'), 0);
    EXPECT_EQ(table.find(KEY_F2), 8);

    table.setShortCut(7, KEY_F2);  // same code twice: unchanged
    EXPECT_EQ(table.find(KEY_F2), 8);

    table.setShortCut(7, 0);
    EXPECT_EQ(table.codes[7], 0u);
    EXPECT_EQ(table.find(KEY_F2), 0);

    table.setShortCut(62, KEY_F3);
    table.setShortCut(-1, KEY_F3);
    EXPECT_EQ(table.find(KEY_F3), 0);
    for (FXuint code : table.codes) EXPECT_EQ(code, 0u);
}

// Random binding sequences never leave a code in two slots or a look-up that
// disagrees with the slots.
TEST(KeyShortCuts, RandomBindingsKeepTableAndLookupInStep) {
    srand(7);
    keyShortCuts table;
    for (int step = 0; step < 5000; step++) {
        int slot = rand() % 64;
        FXuint code = rand() % 4 == 0 ? 0 : (FXuint)(rand() % 12) << 16 | (FXuint)('A' + rand() % 6);
        table.setShortCut(slot, code);
        if (slot < SHORTCUT_SLOTS) {
            ASSERT_EQ(table.codes[slot], code);
        }
        if (step % 50 == 0) expectConsistent(table);
    }
    expectConsistent(table);
    for (FXuint code = 'A'; code < 'A' + 6; code++)
        for (FXuint mods = 0; mods < 12; mods++) {
            int found = table.find(mods << 16 | code);
            if (found) {
                EXPECT_EQ(table.codes[found - 1], mods << 16 | code);
            }
        }
}

TEST(KeyShortCuts, TextFormRoundTripsAndReadsFromTheEnd) {
    keyShortCuts table;
    table.setShortCut(0, 'Q');
    table.setShortCut(61, KEY_F9);
    FXString text = table.toText();
    EXPECT_EQ(text.contains(','), 61);
    EXPECT_TRUE(text.find(FXStringVal((FXuint)KEY_F9) + ",0,") == 0) << text.text();
    std::string plain = text.text();
    EXPECT_EQ(plain.substr(plain.size() - 3), ",81");

    keyShortCuts back;
    back.fromText(text.text());
    for (int slot = 0; slot < SHORTCUT_SLOTS; slot++) EXPECT_EQ(back.codes[slot], table.codes[slot]);

    // More than 62 numbers: the last 62 fill the slots.
    keyShortCuts longer;
    longer.fromText(("777,888," + text).text());
    EXPECT_EQ(longer.codes[61], (FXuint)KEY_F9);
    EXPECT_EQ(longer.find(777), 0);
    EXPECT_EQ(longer.find(888), 0);

    for (const char* without : {"", "65"}) {
        keyShortCuts none;
        none.fromText(without);
        for (FXuint code : none.codes) EXPECT_EQ(code, 0u) << '"' << without << '"';
    }
}

// The text a shortcut field and a menu entry show, and the code a text
// stands for: letters upper case as the main window looks keys up.
TEST(ShortcutTextTest, CodesAndTextsGoBothWays) {
    const FXuint ctrl = CONTROLMASK << 16, alt = ALTMASK << 16, shift = SHIFTMASK << 16;
    struct Case {
        FXHotKey code;
        const char* text;
    };
    const Case cases[] = {
        {ctrl | 'K', "Ctrl+K"},       {ctrl | alt | 'Z', "Ctrl+Alt+Z"}, {shift | 'A', "Shift+A"},
        {'5', "5"},                   {ctrl | '0', "Ctrl+0"},           {KEY_Escape, "Esc"},
        {KEY_space, "Space"},         {KEY_F11, "F11"},                 {alt | 'R', "Alt+R"},
        {ctrl | shift | 'B', "Ctrl+Shift+B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotKeyText(c.code), c.text) << std::hex << c.code;
        EXPECT_EQ(hotKeyOfText(c.text), c.code) << c.text;
    }
    // Every stored default shows as a text that reads back the same code.
    keyShortCuts table;
    table.fromText(defaultKeyShortCuts);
    for (FXuint code : table.codes) {
        if (code) {
            EXPECT_EQ(hotKeyOfText(hotKeyText(code)), code) << hotKeyText(code).text();
        }
    }
}

TEST(ShortcutTextTest, KeysAsPressedBecomeStoredCodes) {
    const FXuint ctrl = CONTROLMASK << 16;
    // A key press: the toolkit's state carries lock bits and a lower-case letter.
    EXPECT_EQ(hotKeyText(((CONTROLMASK | NUMLOCKMASK) << 16) | KEY_k), "Ctrl+K");
    EXPECT_EQ(hotKeyOfText("Ctrl+k"), ctrl | 'K');
    // The keypad's digits are the digit keys for grading.
    EXPECT_EQ(hotKeyOfText(hotKeyText(KEY_KP_3)), (FXHotKey)'3');
    // A modifier pressed alone shows only modifiers, which stand for no key.
    EXPECT_EQ(hotKeyText(KEY_Control_L), "Ctrl+");
    EXPECT_EQ(hotKeyText(ctrl | KEY_Shift_L), "Ctrl+Shift+");
    EXPECT_EQ(hotKeyOfText("Ctrl+"), 0u);
    EXPECT_EQ(hotKeyOfText("Ctrl+Shift+"), 0u);
    EXPECT_EQ(hotKeyOfText(""), 0u);
    EXPECT_EQ(hotKeyText(0), "");
}
