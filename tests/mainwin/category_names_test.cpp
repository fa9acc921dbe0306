// Category names for the status bar, the question prefix and the title.
#include <gtest/gtest.h>

#include "engine/categories.h"
#include "mainwin/category_names.h"

// a / b / c and a second root d.
class CategoryNames : public ::testing::Test {
protected:
    void SetUp() override {
        a = find_or_add_cat("a", -1);
        b = find_or_add_cat("b", a);
        c = find_or_add_cat("c", b);
        d = find_or_add_cat("d", -1);
    }
    void TearDown() override { free_categories(); }
    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(CategoryNames, ModesNameRootOwnNameOrPath) {
    struct row {
        int mode;
        const char* expected;  // null: no name
    } rows[] = {{1, "a"}, {2, "c"}, {3, "a/b/c"}, {0, nullptr}, {4, nullptr}};
    for (const row& r : rows) {
        const char* name = catNameForMode(r.mode, c);
        if (!r.expected) {
            EXPECT_EQ(name, nullptr) << "mode " << r.mode;
            continue;
        }
        ASSERT_NE(name, nullptr) << "mode " << r.mode;
        EXPECT_STREQ(name, r.expected) << "mode " << r.mode;
    }
    EXPECT_EQ(catNameForMode(2, -1), nullptr);
    EXPECT_EQ(catNameForMode(2, int(categories_count)), nullptr);

    FXString prefix = "kept";
    categoryPrefix(0, prefix, c);
    EXPECT_STREQ(prefix.text(), "kept");
    categoryPrefix(3, prefix, c);
    EXPECT_STREQ(prefix.text(), "[a/b/c] ");
    categoryPrefix(2, prefix, c);
    EXPECT_STREQ(prefix.text(), "[c] ");
}

TEST_F(CategoryNames, RootWalkEndsOnDamagedParentChains) {
    EXPECT_EQ(rootCategoryIndex(c), a);
    EXPECT_EQ(rootCategoryIndex(d), d);
    // A loop b -> c -> b from a damaged file: the walk stops, on some member.
    categories[b]->parent = c;
    int root = rootCategoryIndex(c);
    EXPECT_TRUE(root == b || root == c);
    // A parent past the array ends the walk at the last good category.
    categories[b]->parent = 1000;
    EXPECT_EQ(rootCategoryIndex(c), b);
}
