// What makes an item difficult, without a window: the thresholds, the
// lifetime, the sort keys with their odd intervals, and the exported files
// byte for byte.
#include "collection/difficult_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/export_formats.h"
#include "temp_dir.h"

namespace {

// Fixed-clock tests drive the difficulty filter, the sort comparison and the export of chosen
// items with records built in memory. The helper makes items whose age is measured back from one
// constant time, so lifetimes come out the same on each run. Filter tests pass that time in
// explicitly, while sort tests turn sorted pointers back into input positions. The export tests
// use a fixture that resets the engine around each case and names two categories, since the TN
// output writes category names.
const time_t kNow = 1700000000;

// The id doubles as the creation time in seconds, so an age of 10 days is stored as kNow - 864000.
// The default grade 3 and age 10 stay just outside the grade and lifetime conditions.
// Zero-initialising leaves q and a null, so a test that exports must set them.
elem item(u16 rp, u16 ivl, u16 gr = 3, u32 ageDays = 10, u16 ctgr = 0) {
    elem e = {};
    e.rp = rp;
    e.ivl = ivl;
    e.gr = gr;
    e.ctgr = ctgr;
    e.id = (u32)(kNow - (time_t)ageDays * 86400);
    return e;
}

// Every enabled condition has to hold at once: 16 reviews with interval 15 fails on the reviews
// alone. Comparisons are strict, so the table puts values on both sides of each limit.
TEST(DifficultItemsTest, ThresholdsTable) {
    difficultThresholds defaults;  // reviews > 16 and interval < 16
    // No unsigned interval is below 0, so this enabled condition rejects even an item with 50
    // reviews and interval 0.
    difficultThresholds emptyInterval;
    emptyInterval.value[THRESHOLD_INTERVAL] = 0;  // an empty field reads 0
    emptyInterval.enabled[THRESHOLD_REVIEWS] = false;
    difficultThresholds emptyReviews;
    emptyReviews.value[THRESHOLD_REVIEWS] = 0;
    emptyReviews.enabled[THRESHOLD_INTERVAL] = false;
    difficultThresholds grade;
    grade.enabled[THRESHOLD_REVIEWS] = grade.enabled[THRESHOLD_INTERVAL] = false;
    grade.enabled[THRESHOLD_GRADE] = true;  // gr < 3
    difficultThresholds gradeZero = grade;
    gradeZero.value[THRESHOLD_GRADE] = 0;
    difficultThresholds lifetime;
    lifetime.enabled[THRESHOLD_REVIEWS] = lifetime.enabled[THRESHOLD_INTERVAL] = false;
    lifetime.enabled[THRESHOLD_LIFETIME] = true;  // lifetime > 100
    // Lifetime 0 must count as greater than -1. Compared as unsigned, -1 would become the largest
    // value and the row would fail.
    difficultThresholds negativeLifetime = lifetime;
    negativeLifetime.value[THRESHOLD_LIFETIME] = -1;
    // With no condition left to fail, an item with no reviews still counts as difficult.
    difficultThresholds none;
    none.enabled[THRESHOLD_REVIEWS] = none.enabled[THRESHOLD_INTERVAL] = false;

    struct row {
        const char* what;
        elem e;
        // A reference, so the threshold objects above must outlive the table.
        const difficultThresholds& t;
        bool difficult;
    } rows[] = {
        {"17 reviews, interval 15", item(17, 15), defaults, true},
        {"16 reviews", item(16, 15), defaults, false},
        {"interval 16", item(17, 16), defaults, false},
        {"empty enabled interval lists nothing", item(50, 0), emptyInterval, false},
        {"empty enabled reviews: one review is enough", item(1, 900), emptyReviews, true},
        {"empty enabled reviews: no review", item(0, 900), emptyReviews, false},
        {"grade 2 < 3", item(0, 1, 2), grade, true},
        {"grade 3", item(0, 1, 3), grade, false},
        {"grade 0 with threshold 0", item(0, 1, 0), gradeZero, false},
        {"lifetime 101", item(0, 1, 3, 101), lifetime, true},
        {"lifetime 100", item(0, 1, 3, 100), lifetime, false},
        {"created today, negative threshold", item(0, 1, 3, 0), negativeLifetime, true},
        {"all disabled", item(0, 0, 5, 0), none, true},
    };
    for (const row& r : rows) EXPECT_EQ(isDifficult(&r.e, r.t, kNow), r.difficult) << r.what;
}

TEST(DifficultItemsTest, LifetimeCountsWholeDaysUnsigned) {
    elem today = item(0, 1, 3, 0);
    EXPECT_EQ(itemLifetime(&today, kNow), 0u);
    EXPECT_EQ(itemLifetime(&today, kNow + 86399), 0u);
    EXPECT_EQ(itemLifetime(&today, kNow + 86400), 1u);
    elem ahead = today;
    ahead.id = (u32)(kNow + 10);  // created "after" the clock's now
    // The 32-bit difference of -10 seconds wraps to 4294967286, and dividing by 86400 gives 49710
    // whole days.
    EXPECT_EQ(itemLifetime(&ahead, kNow), 49710u);
    difficultThresholds longLife;
    // The item has no reviews, so the default review condition would reject it before its wrapped
    // lifetime could matter.
    longLife.enabled[THRESHOLD_REVIEWS] = longLife.enabled[THRESHOLD_INTERVAL] = false;
    longLife.enabled[THRESHOLD_LIFETIME] = true;
    longLife.value[THRESHOLD_LIFETIME] = 9999;
    EXPECT_TRUE(isDifficult(&ahead, longLife, kNow));
}

// Takes the items by reference because the result comes from pointer distances to items.data(); a
// copied or resized vector would break them. Only the pointers are reordered.
std::vector<int> orderOf(std::vector<elem>& items, int key, bool ascending) {
    std::vector<elem*> p;
    for (elem& e : items) p.push_back(&e);
    sortDifficult(p, key, ascending);
    std::vector<int> order;
    for (elem* e : p) order.push_back((int)(e - items.data()));
    return order;
}

TEST(DifficultItemsTest, SortKeys) {
    std::vector<elem> items = {
        item(10, 5, 2, 30),  // 0: difficulty 2
        item(3, 0, 4, 10),   // 1: interval 0 with reviews: infinite
        item(0, 0, 1, 50),   // 2: interval 0, no reviews: counts as 0
        item(20, 40, 5, 5),  // 3: difficulty 0.5
    };
    EXPECT_TRUE(std::isinf(approximateDifficulty(&items[1])));
    EXPECT_EQ(approximateDifficulty(&items[2]), 0.0f);
    // Difficulty is reviews divided by interval: infinity, 10/5 = 2, 20/40 = 0.5, then 0 for the
    // unreviewed item.
    EXPECT_EQ(orderOf(items, SORT_DIFFICULTY, false), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(orderOf(items, SORT_DIFFICULTY, true), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(orderOf(items, SORT_REVIEWS, false), (std::vector<int>{3, 0, 1, 2}));
    // Items 1 and 2 tie at interval 0 and are expected in their input order.
    EXPECT_EQ(orderOf(items, SORT_INTERVAL, true), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(orderOf(items, SORT_LIFETIME, false), (std::vector<int>{2, 0, 1, 3}));  // the oldest first
    EXPECT_EQ(orderOf(items, SORT_GRADE, false), (std::vector<int>{3, 1, 0, 2}));
    // Swapping the arguments must flip the sign for each key. An item paired with itself must
    // therefore give 0, including item 1, whose difficulty is infinite.
    for (int key = 0; key < SORT_KEY_COUNT; key++)
        for (const elem& a : items)
            for (const elem& b : items)
                EXPECT_EQ(compareDifficult(&a, &b, key, false), -compareDifficult(&b, &a, key, false));
}

class DifficultExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        // The name is released with free(), so its replacement is a heap copy and not a literal.
        free(categories[0]->name);
        categories[0]->name = strdup("Words");
        other = find_or_add_cat("Phrases", 0);
    }
    void TearDown() override { engine_reset(); }

    // The manager's chosen rows' items through the export of chosen items.
    std::string exported(const std::vector<elem*>& items, int format) {
        std::string path = dir.file("export.txt");
        chosen_items chosen;
        chosen.gather = [&] { return items.size(); };
        chosen.item = [&](size_t place, exported_item* out) {
            *out = {items[place]->q, items[place]->a, items[place]->ctgr};
            return true;
        };
        // The callbacks capture local variables by reference, so the job must finish within this
        // call. The file is read only after finish(), which is expected to return the number of
        // items written.
        chosen_export job((exportFormat)format, path.c_str(), true, chosen);
        EXPECT_EQ(job.begin(), 0);
        EXPECT_EQ(job.finish(), (int)items.size());
        return read_file(path);
    }

    TempDir dir;
    int other = 0;
};

TEST_F(DifficultExportTest, FourFormatsByteForByte) {
    // The categories run Words, Phrases, Words, so TN must close and reopen Words instead of
    // gathering its items together.
    elem a = item(1, 1), b = item(1, 1, 3, 10, (u16)other), c = item(1, 1);
    a.q = (char*)"<b>dom</b>";
    a.a = (char*)"house,\nhome";
    b.q = (char*)"jak się masz";
    b.a = (char*)"how are \"you\"";
    c.q = (char*)"kot <img>cat.png</img>";
    c.a = (char*)"cat";
    std::vector<elem*> items = {&a, &b, &c};
    EXPECT_EQ(exported(items, EXPORT_TN),
              "<category name=\"Words\">\n\n"
              "<q><b>dom</b></q>\n<a>house,\nhome</a>\n\n"
              "</category>\n\n\n<category name=\"Phrases\">\n\n"
              "<q>jak się masz</q>\n<a>how are \"you\"</a>\n\n"
              "</category>\n\n\n<category name=\"Words\">\n\n"
              "<q>kot <img>cat.png</img></q>\n<a>cat</a>\n\n"
              "</category>\n\n");
    // Each line of a multi-line answer gets its own A: prefix.
    EXPECT_EQ(exported(items, EXPORT_SM),
              "Q: <b>dom</b>\nA: house,\nA: home\n\n"
              "Q: jak się masz\nA: how are \"you\"\n\n"
              "Q: kot <img>cat.png</img>\nA: cat\n\n");
    EXPECT_EQ(exported(items, EXPORT_TAB),
              "<b>dom</b>\thouse,\nhome\n"
              "jak się masz\thow are \"you\"\n"
              "kot <img>cat.png</img>\tcat\n");
    // Only fields holding a comma, line break or quote are quoted here, and inner quotes are
    // doubled; the markup alone does not cause quoting.
    EXPECT_EQ(exported(items, EXPORT_CSV),
              "<b>dom</b>,\"house,\nhome\"\n"
              "jak się masz,\"how are \"\"you\"\"\"\n"
              "kot <img>cat.png</img>,cat\n");
    // With no items, no category tag is opened or closed and the file stays empty.
    EXPECT_EQ(exported({}, EXPORT_TN), "");
}

}  // namespace
