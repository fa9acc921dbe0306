// The character picker's block table and page arithmetic.
#include "editor/unicode_blocks.h"
#include "framework/language.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct LanguageGuard {
    int saved = interfaceLanguage;
    ~LanguageGuard() { interfaceLanguage = saved; }
};

TEST(UnicodeBlocks, TableIsWellFormed) {
    EXPECT_EQ(unicodeRangeCount, 69);
    EXPECT_EQ(unicodeGroupCount, 8);
    for (int i = 0; i < unicodeRangeCount; i++) {
        const unicodeRange& r = unicodeRanges[i];
        EXPECT_LT(r.first, r.last) << r.english;
        EXPECT_LE(r.last, 0xFFFF) << r.english;
        EXPECT_GE(r.group, 0) << r.english;
        EXPECT_LT(r.group, unicodeGroupCount) << r.english;
        // Groups come in table order, so each group's blocks stand together.
        if (i > 0) {
            EXPECT_LE(unicodeRanges[i - 1].group, r.group) << r.english;
        }
    }
    EXPECT_STREQ(unicodeRanges[0].english, "Arabic");
    EXPECT_STREQ(unicodeRanges[68].english, "Letterlike Symbols");
    EXPECT_EQ(unicodeRanges[68].group, 7);
}

TEST(UnicodeBlocks, PageFindsFirstOverlappingBlockInTableOrder) {
    struct Case {
        int page;
        const char* block;  // null: no block overlaps
    };
    const Case cases[] = {
        {0x00, "Latin"},
        {0x2B, "Miscellaneous Symbols and Arrows"},  // not the later "Misc Symbols and Arrows"
        {0x2E, "Supplemental Punctuation"},           // before "CJK Radicals Supplement" in the table
        {0x21, "Arrows"},                             // listed before "Letterlike Symbols" at 2100
        {0x05, "Armenian"},                           // Cyrillic Supplement ends at 052F but comes later
        {0xD7, "Hangul Syllables"},
        {0xE0, nullptr},
        {0xFF, nullptr},
    };
    for (const Case& c : cases) {
        int i = firstRangeOnPage(pageStart(c.page));
        if (!c.block) {
            EXPECT_EQ(i, -1) << c.page;
            continue;
        }
        ASSERT_GE(i, 0) << c.page;
        EXPECT_STREQ(unicodeRanges[i].english, c.block) << c.page;
    }
}

TEST(UnicodeBlocks, FindByGroupAndNameInEitherLanguage) {
    LanguageGuard guard;
    interfaceLanguage = 1;
    int cjk = findRange(6, "CJK Radicals Supplement");
    ASSERT_GE(cjk, 0);
    EXPECT_EQ(pageOf(unicodeRanges[cjk].first), 0x2E);
    EXPECT_EQ(findRange(5, "CJK Radicals Supplement"), -1);
    // The same name in two groups: each group finds its own.
    EXPECT_EQ(unicodeRanges[findRange(7, "Letterlike Symbols")].group, 7);
    EXPECT_EQ(unicodeRanges[findRange(5, "Letterlike Symbols")].group, 5);
    EXPECT_STREQ(unicodeGroupName(6), "Unihan CJKV Blocks");
    EXPECT_STREQ(unicodeGroupName(8), "");

    interfaceLanguage = 2;
    EXPECT_STREQ(unicodeGroupName(0), "Współczesne");
    int hebrew = findRange(0, "Hebrajhski");
    ASSERT_GE(hebrew, 0);
    EXPECT_EQ(unicodeRanges[hebrew].first, 0x0590);
    EXPECT_EQ(findRange(0, "Hebrew"), -1);
    // Two blocks share this Polish name; the first, which starts on the same page, is found.
    EXPECT_STREQ(unicodeRanges[findRange(5, "Różne symbole i strzałki")].english, "Miscellaneous Symbols and Arrows");
}

TEST(UnicodeBlocks, PrevAndNextStopAtTheEnds) {
    EXPECT_EQ(nextPage(0x0F), 0x10);  // lo F goes to lo 0 of the next hi
    EXPECT_EQ(prevPage(0x10), 0x0F);
    EXPECT_EQ(nextPage(lastPage), lastPage);
    EXPECT_EQ(prevPage(0), 0);
    EXPECT_EQ(pageOf(0x4E00), 0x4E);
}

}  // namespace
