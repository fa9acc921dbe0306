// Category paths and item questions looked up by id.
#include "framework/item_names.h"

#include <string>

#include "engine_records.h"

namespace {

class ItemNames : public EngineRecords {};

TEST_F(ItemNames, CategoryPathFromTheTopmostAncestor) {
    create_root_cat();
    int a = find_or_add_cat("A", 0);
    int b = find_or_add_cat("B b", a);
    // A parent of -1 makes a second topmost category, so its path is its own name alone, without
    // "root" before it.
    int other = find_or_add_cat("Other", -1);
    EXPECT_STREQ(categoryPath(0), "root");
    EXPECT_STREQ(categoryPath(b), "root/A/B b");
    EXPECT_STREQ(categoryPath(other), "Other");
    EXPECT_STREQ(categoryPath(get_cat_count()), "");
}

TEST_F(ItemNames, CategoryPathKeepsTo512CharactersAnd64Ancestors) {
    create_root_cat();
    free(categories[0]->name);
    categories[0]->name = xstrdup(std::string(120, 'r').c_str());
    int parent = 0;
    for (char c : std::string("abcd")) parent = find_or_add_cat(std::string(120, c).c_str(), parent);
    // Four ancestors fill 484 characters; the fifth name would pass 512.
    std::string r(120, 'r'), a(120, 'a'), b(120, 'b'), c(120, 'c');
    EXPECT_EQ(categoryPath(parent - 1), r + "/" + a + "/" + b + "/" + c);
    // The name that does not fit is left out whole, but the slash written before it stays.
    EXPECT_EQ(categoryPath(parent), r + "/" + a + "/" + b + "/" + c + "/");
    int deeper = find_or_add_cat("e", parent);
    // One more character would still fit after the 484, yet nothing is added once a name has been
    // left out.
    EXPECT_EQ(categoryPath(deeper), r + "/" + a + "/" + b + "/" + c + "/");

    // A chain of 70 levels starts at the 64th ancestor.
    int level = find_or_add_cat("c0", -1);
    for (int i = 1; i < 70; i++) level = find_or_add_cat(("c" + std::to_string(i)).c_str(), level);
    std::string expected;
    // The last level is c69, so its 64th ancestor is c5: 65 names joined by 64 slashes make 254
    // characters, well within the 512.
    for (int i = 5; i < 70; i++) expected += (i > 5 ? "/c" : "c") + std::to_string(i);
    EXPECT_EQ(categoryPath(level), expected);
}

TEST_F(ItemNames, QuestionOfIdLooksAtItemsThenQueue) {
    addItem("learned question", 1000000);
    elem_queue* q = addQueued("a queued question that is long");
    EXPECT_STREQ(questionOfId(1000000), "learned question");
    EXPECT_STREQ(questionOfId(q->id), "a queued question that is long");
    EXPECT_EQ(questionOfId(0), nullptr);
    EXPECT_EQ(questionOfId(999), nullptr);
    // The low 32 bits of this id are 1000000, the learned item's id, so a lookup that cut ids to
    // 32 bits would wrongly find it.
    EXPECT_EQ(questionOfId(0x100000000ul + 1000000), nullptr);
    // The first nine characters, the space among them, then three dots.
    EXPECT_STREQ(shortQuestionOfId(q->id), "a queued ...");
    EXPECT_STREQ(shortQuestionOfId(999), "");
}

}  // namespace
