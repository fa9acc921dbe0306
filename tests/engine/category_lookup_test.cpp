// Finding the category a typed name or path denotes, on a tree built in
// this process.
#include "engine_fixture.h"
#include <cstdlib>
#include <cstring>

namespace {

// Two top-level trees: index 0, holding Sciences (with its own Physics), a second Physics and
// "x/y"; and Other, holding a second Sciences. The repeated names make bare look-ups ambiguous
// while full paths still tell them apart.
class CategoryLookup : public EngineTest {
protected:
    int root = 0, sciences = 0, physics = 0, physics2 = 0, slashed = 0, other_root = 0, other_sciences = 0;

    void SetUp() override {
        EngineTest::SetUp();
        root = 0;
        sciences = find_or_add_cat("Sciences", root);
        physics = find_or_add_cat("Physics", sciences);
        physics2 = find_or_add_cat("Physics", root);
        slashed = find_or_add_cat("x/y", root);
        other_root = find_or_add_cat("Other", -1);
        other_sciences = find_or_add_cat("Sciences", other_root);
    }
};

// A leading slash is optional and one trailing slash is ignored. "x/y" must match as a whole name,
// although it could also be read as a path.
TEST_F(CategoryLookup, NamesAndPaths) {
    struct Case {
        const char* name;
        int* expected;
    } cases[] = {
        {"root", &root},
        {"x/y", &slashed},
        {"/root/Sciences/Physics/", &physics},
        {"root/Sciences/Physics", &physics},
        {"/root/Sciences/Physics", &physics},
        {"/root/Physics", &physics2},
        {"/Other/Sciences", &other_sciences},
        {"/root//Sciences", &root},  // reading stops at the empty piece
    };
    for (auto& c : cases) EXPECT_EQ(find_category_by_name_or_path(c.name), *c.expected) << c.name;
}

TEST_F(CategoryLookup, AmbiguousAndMissing) {
    EXPECT_EQ(find_category_by_name_or_path("Physics"), CATEGORY_AMBIGUOUS);
    EXPECT_EQ(find_category_by_name_or_path("Sciences"), CATEGORY_AMBIGUOUS);
    // Paths start at a top-level category, so "/Sciences" fails, as does "/root/Other", whose last
    // piece is not under root. An empty first piece, as in "//root", finds nothing.
    for (const char* name : {"Chemistry", "", "/", "//root", "/Sciences", "/root/Other", "/root/Sciences/Nothing",
                             "/root/root"})
        EXPECT_EQ(find_category_by_name_or_path(name), CATEGORY_NOT_FOUND) << name;
}

// A path never counts as ambiguous: among equal names under one parent the
// highest index is taken.
TEST_F(CategoryLookup, PathTakesTheHighestOfEqualSiblings) {
    int twin = find_or_add_cat("Twin", root);
    // Made under another name and then renamed, since asking for "Twin" again would find the first
    // one.
    category* c = get_cat(find_or_add_cat("Twin2", root));
    free(c->name);
    c->name = strdup("Twin");
    int later = cat_index_by_id(c->id);
    // Without this order, the last check could not show that the highest index wins.
    ASSERT_GT(later, twin);
    EXPECT_EQ(find_category_by_name_or_path("Twin"), CATEGORY_AMBIGUOUS);
    EXPECT_EQ(find_category_by_name_or_path("/root/Twin"), later);
}

}  // namespace
