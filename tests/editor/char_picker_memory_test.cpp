// What the character picker keeps in the options store, read back safely.
#include "editor/char_picker_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> entries(const recentChars& r) {
    return std::vector<int>(r.codePoint, r.codePoint + recentCharCount);
}

TEST(CharPickerMemory, PickableCodePoints) {
    for (int cp : {33, 0x41, 0x105, 0xD7FF, 0xE000, 0xFFFF}) EXPECT_TRUE(isPickableCodePoint(cp)) << cp;
    for (int cp : {-1, 0, 10, 32, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x10000, 0x7FFFFFFF})
        EXPECT_FALSE(isPickableCodePoint(cp)) << cp;
}

TEST(CharPickerMemory, StoredPageAndFontSizeAreRangeChecked) {
    EXPECT_EQ(storedPage(0x2E), 0x2E);
    EXPECT_EQ(storedPage(0xFF), 0xFF);
    EXPECT_EQ(storedPage(0x100), 0);
    EXPECT_EQ(storedPage(-5), 0);
    EXPECT_EQ(clampPickerFontSize(0), 0);
    EXPECT_EQ(clampPickerFontSize(-20), 0);
    EXPECT_EQ(clampPickerFontSize(1), minPickerFontSize);
    EXPECT_EQ(clampPickerFontSize(14), 14);
    EXPECT_EQ(clampPickerFontSize(100000), maxPickerFontSize);
}

TEST(CharPickerMemory, ParseKeepsTenValidEntriesInStoredOrder) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"261,8364", {261, 8364, 0, 0, 0, 0, 0, 0, 0, 0}},
        // zeros, controls, surrogates, planes above the BMP, negatives and junk are passed over
        {"0,65,9,55357,128512,-66,x,66z,,67", {65, 67, 0, 0, 0, 0, 0, 0, 0, 0}},
        // only the first ten fields are read
        {"40,41,42,43,44,45,46,47,48,49,50,51", {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}},
        {"99999999999999999999,70", {70, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(entries(parseRecentChars(c.text)), c.expected) << c.text;
    EXPECT_EQ(recentCharsUsed(parseRecentChars(nullptr)), 0);
}

TEST(CharPickerMemory, ChosenCharacterMovesForwardOnePlace) {
    recentChars r = parseRecentChars("65,66,67");
    promoteRecentChar(r, 67);  // third -> second
    EXPECT_EQ(formatRecentChars(r), "65,67,66");
    promoteRecentChar(r, 67);  // second -> first
    EXPECT_EQ(formatRecentChars(r), "67,65,66");
    promoteRecentChar(r, 67);  // first stays
    EXPECT_EQ(formatRecentChars(r), "67,65,66");

    r = parseRecentChars("40,41,42,43,44,45,46,47,48,49");
    promoteRecentChar(r, 261);  // a new one comes first and the tenth drops out
    EXPECT_EQ(formatRecentChars(r), "261,40,41,42,43,44,45,46,47,48");
    EXPECT_EQ(recentCharsUsed(r), 10);
    EXPECT_EQ(formatRecentChars(recentChars()), "");
}

}  // namespace
