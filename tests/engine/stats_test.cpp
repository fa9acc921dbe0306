// Statistics on small collections whose figures are worked out by hand.
#include "engine/stats.h"
#include "scheduling_fixture.h"

using StatsTest = SchedulingTest;

// The struct starts out filled with 0x5a, so a field that get_stats leaves unwritten shows up as
// garbage instead of passing for a zero.
TEST_F(StatsTest, EmptyDatabaseFillsOnlyCategoriesAndTheNetworkFigures) {
    // The folder has to be open before vd_nn_init, since the network's files live in it.
    open_folder();
    vd_nn_init();
    db_stats s;
    memset(&s, 0x5a, sizeof s);

    get_stats(&s);

    EXPECT_EQ(s.categories, 1u);
    EXPECT_EQ(s.cases, 1543u);
    EXPECT_EQ(s.user_cases, 0u);
    EXPECT_GT(s.test_error, 0.0f) << "estimated when none was known";
    EXPECT_EQ(s.test_error, TestError);
    // The expected struct is zero except for the three fields copied over. memcmp compares raw
    // bytes, padding included, so get_stats has to clear the whole struct, and even today stays 0
    // while there are no items.
    db_stats zero;
    memset(&zero, 0, sizeof zero);
    zero.categories = s.categories;
    zero.cases = s.cases;
    zero.test_error = s.test_error;
    EXPECT_EQ(memcmp(&s, &zero, sizeof s), 0);
}

TEST_F(StatsTest, OverallRecordOfAHandCheckedCollection) {
    // Sums over the four rows are ivl 63, livl 47 and rllivl 50. Divided by 4 they give 15.75,
    // 11.75 and 12.5, and the integer means drop the fraction: 15, 11 and 12.
    struct {
        u16 ivl, livl, rllivl, rp, gr;
    } items[] = {{10, 5, 6, 2, 0}, {20, 15, 16, 4, 3}, {30, 25, 27, 7, 4}, {3, 2, 1, 1, 5}};
    for (auto& i : items) {
        elem* e = add_scheduled(120, i.ivl, i.gr, i.rp);
        // add_scheduled sets livl and rllivl equal to ivl, so both are overwritten to make the
        // three columns differ.
        e->livl = i.livl;
        e->rllivl = i.rllivl;
    }
    find_or_add_cat("second", 0);

    db_stats s;
    get_stats(&s);

    EXPECT_EQ(s.items, 4u);
    EXPECT_EQ(s.categories, 2u);
    EXPECT_EQ(s.today, 100);
    EXPECT_EQ(std::vector<int>({s.max_ivl, s.min_ivl, s.mean_ivl}), std::vector<int>({30, 3, 15}));
    EXPECT_EQ(std::vector<int>({s.max_livl, s.min_livl, s.mean_livl}), std::vector<int>({25, 2, 11}));
    EXPECT_EQ(std::vector<int>({s.max_rllivl, s.min_rllivl, s.mean_rllivl}), std::vector<int>({27, 1, 12}));
    EXPECT_EQ(s.max_rp, 7);
    EXPECT_EQ(s.sum_rp, 14u);
    EXPECT_FLOAT_EQ(s.mean_rp, 3.5f);
    EXPECT_FLOAT_EQ(s.mean_grade, 3.0f);
    // Three of the four grades count as remembered; only the 0 does not.
    EXPECT_FLOAT_EQ(s.retention, 75.0f) << "grades 0, 3, 4 and 5";
    // 4 items over the 100 days up to today.
    EXPECT_FLOAT_EQ(s.items_per_day, 0.04f);
    EXPECT_EQ(s.time_of_start, (u32)kStart);
}

TEST_F(StatsTest, PerCategoryCountsAddDescendantsInTheFirstHalf) {
    // root(0) > A(1) > B(2); root > C(3); D(4) a second root.
    int a = find_or_add_cat("A", 0), b = find_or_add_cat("B", a), c = find_or_add_cat("C", 0),
        d = find_or_add_cat("D", -1);
    ASSERT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 2, 3, 4}));
    // Own items of root, A, B, C and D. With descendants, A has 2 + 3 = 5 and root has 1 + 5 + 1 =
    // 7.
    int own_items[5] = {1, 2, 3, 1, 1};
    for (int cat = 0; cat < 5; cat++)
        for (int k = 0; k < own_items[cat]; k++) add_elem("q", "a", 100, 1000, (u16)cat);
    int* items_only = count_all_per_cat();
    // Queued questions count like items: two in B raise B, A and root by 2 each, and one in D
    // raises D alone.
    new_elq("q1", "a", b);
    new_elq("q2", "a", b);
    new_elq("q3", "a", d);
    int* with_queue = count_all_per_cat();
    // Entries 0 to 4 include descendants, and 5 to 9 hold each category's own count. Each call
    // returns a separate array that the caller frees, so the first result survives the second
    // call.
    EXPECT_EQ(std::vector<int>(items_only, items_only + 10), std::vector<int>({7, 5, 3, 1, 1, 1, 2, 3, 1, 1}));
    EXPECT_EQ(std::vector<int>(with_queue, with_queue + 10), std::vector<int>({9, 7, 5, 1, 2, 1, 2, 5, 1, 2}));
    free(items_only);
    free(with_queue);
}

TEST_F(StatsTest, HistogramsStayWithinTheirTables) {
    u32 rp_table[128] = {0}, ivl_table[2048] = {0};
    for (u16 rp : {0, 0, 127}) add_scheduled(120, 5, 3, rp);
    elem* damaged = add_scheduled(120, 5, 3, 0);
    // Both values lie past the ends of the tables, whose last indexes are 2047 and 127.
    damaged->ivl = 3000;
    damaged->rp = 300;

    count_rp_ivl(rp_table, ivl_table);

    EXPECT_EQ(rp_table[0], 2);
    EXPECT_EQ(rp_table[127], 2) << "an rp above 127 counts in the last entry";
    EXPECT_EQ(ivl_table[5], 3);
    EXPECT_EQ(ivl_table[2047], 1) << "an ivl above 2047 counts in the last entry";
}

TEST_F(StatsTest, OneBinAndOneDayHoldMoreThanSixteenBitsOfItems) {
    const int many = 70000;
    const time_t day0 = kStart + 3 * 3600 + 30 * 60;
    // The ids stay within one hour of day 7. A 16-bit counter would wrap at 65536 and show 4464.
    for (int i = 0; i < many; i++) add_elem("q", "a", 100, (u32)(day0 + 7 * 86400 + 60 + i % 3600));
    std::vector<u32> rp_table(128), ivl_table(2048);

    count_rp_ivl(rp_table.data(), ivl_table.data());
    make_added_per_day();

    EXPECT_EQ(rp_table[0], (u32)many);
    EXPECT_EQ(ivl_table[0], (u32)many);
    EXPECT_EQ(get_added_on_day(7), (u32)many);
}

TEST_F(StatsTest, DueBetweenWalksTheListOnceWithTheCallersCursor) {
    for (u16 day : {3, 5, 5, 6, 8}) add_elem("q", "a", day);
    elem* cursor = next_elem(nullptr);

    EXPECT_EQ(count_due_between(5, 5, &cursor), 2);
    EXPECT_EQ(count_due_between(6, 6, &cursor), 1);
    // An empty range leaves the cursor on the first later item, here the one due on day 8, so
    // successive ranges have to ascend.
    EXPECT_EQ(count_due_between(7, 7, &cursor), 0);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->tmtrpt, 8);
    EXPECT_EQ(count_due_between(8, 10, &cursor), 1);
    EXPECT_EQ(cursor, nullptr);
    // A cursor that has run off the list stays usable and counts 0.
    EXPECT_EQ(count_due_between(11, 20, &cursor), 0);
}

TEST_F(StatsTest, ItemsAddedPerDayCountFromTheStartDay) {
    // Day 0 begins at 03:30 of the start day.
    const time_t day0 = kStart + 3 * 3600 + 30 * 60;
    for (time_t id : {day0 - 2 * 3600,    // a few hours before the start: day 0
                      day0 - 25 * 3600,   // more than a day before: not counted
                      day0 + 5 * 86400 + 60, day0 + 5 * 86400 + 7200,
                      day0 + 100 * 86400 + 60,  // today
                      day0 + 101 * 86400 + 60,  // after today (a clock set wrong)
                      (time_t)0})
        add_elem("q", "a", 100, (u32)id);

    make_added_per_day();

    EXPECT_EQ(get_added_on_day(0), 1);
    EXPECT_EQ(get_added_on_day(5), 2);
    EXPECT_EQ(get_added_on_day(100), 1);
    int total = 0;
    for (int day = 0; day <= 100; day++) total += get_added_on_day(day);
    // Of the seven ids, the one 25 hours early, the one on day 101 and the zero id fall in no day,
    // leaving 1 + 2 + 1.
    EXPECT_EQ(total, 4);
}
