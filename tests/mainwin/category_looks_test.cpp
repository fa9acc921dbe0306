// What a category gives its items (colours, fonts) through its ancestors,
// and which counter each position of the status-bar order names.
#include <gtest/gtest.h>

#include "engine/categories.h"
#include "mainwin/category_looks.h"
#include "mainwin/status_counters.h"
#include <cstdlib>
#include <cstring>

// a / b / c, where a sets a question background and font and b an answer
// text colour; d is a second root that sets nothing.
class CategoryLooks : public ::testing::Test {
protected:
    void SetUp() override {
        a = find_or_add_cat("a", -1);
        b = find_or_add_cat("b", a);
        c = find_or_add_cat("c", b);
        d = find_or_add_cat("d", -1);
        categories[a]->qbgclr = 0xFF00FFFF;
        categories[a]->qfont = strdup("DejaVu Sans,120");
        categories[b]->afntclr = 0xFFFF0000;
    }
    void TearDown() override { free_categories(); }
    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(CategoryLooks, NearestAncestorThatSetsAValueWins) {
    struct row {
        int category;
        u32 questionBack, answerText;
        const char* questionFont;
    } rows[] = {
        {c, 0xFF00FFFF, 0xFFFF0000, "DejaVu Sans,120"},
        {b, 0xFF00FFFF, 0xFFFF0000, "DejaVu Sans,120"},
        {a, 0xFF00FFFF, 0, "DejaVu Sans,120"},
        {d, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
        {1000, 0, 0, nullptr},
    };
    for (const row& r : rows) {
        EXPECT_EQ(inheritedColor(r.category, &category::qbgclr), r.questionBack) << r.category;
        EXPECT_EQ(inheritedColor(r.category, &category::afntclr), r.answerText) << r.category;
        const char* font = inheritedFont(r.category, &category::qfont);
        EXPECT_STREQ(font ? font : "(none)", r.questionFont ? r.questionFont : "(none)") << r.category;
        EXPECT_EQ(inheritedFont(r.category, &category::afont), nullptr) << r.category;
    }
    // The category's own value comes before its parent's; an empty font is none.
    categories[c]->qbgclr = 0xFF0000FF;
    categories[b]->qfont = strdup("");
    EXPECT_EQ(inheritedColor(c, &category::qbgclr), 0xFF0000FFu);
    EXPECT_STREQ(inheritedFont(c, &category::qfont), "DejaVu Sans,120");
}

TEST_F(CategoryLooks, DamagedParentChainsEndTheWalk) {
    // A loop b -> c -> b that never reaches a: nothing is found, and the walk ends.
    categories[b]->parent = c;
    EXPECT_EQ(inheritedColor(c, &category::qbgclr), 0u);
    EXPECT_EQ(inheritedColor(c, &category::afntclr), 0xFFFF0000u);
    categories[b]->parent = 1000;
    EXPECT_EQ(inheritedFont(c, &category::qfont), nullptr);
}

TEST(StatusCounters, EachPositionReadsItsOwnDigit) {
    struct row {
        const char* order;
        int kinds[4];
    } rows[] = {
        {"1230", {COUNTER_ITEMS, COUNTER_QUEUE, COUNTER_DUE, COUNTER_NONE}},
        {"0005", {COUNTER_NONE, COUNTER_NONE, COUNTER_NONE, COUNTER_ALL}},
        {"4", {COUNTER_SELECTED, COUNTER_NONE, COUNTER_NONE, COUNTER_NONE}},
        {"", {COUNTER_NONE, COUNTER_NONE, COUNTER_NONE, COUNTER_NONE}},
        {"6a-9", {COUNTER_NONE, COUNTER_NONE, COUNTER_NONE, COUNTER_NONE}},
        {"123456", {COUNTER_ITEMS, COUNTER_QUEUE, COUNTER_DUE, COUNTER_SELECTED}},
    };
    for (const row& r : rows)
        for (int i = 0; i < 4; i++) EXPECT_EQ(counterKind(r.order, i), r.kinds[i]) << r.order << " at " << i;
    EXPECT_EQ(counterKind("1230", -1), COUNTER_NONE);
    EXPECT_EQ(counterHelp(COUNTER_NONE), FXString());
}
