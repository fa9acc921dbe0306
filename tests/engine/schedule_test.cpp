// Day numbers, the recent-item ring, the selection, the per-category table
// and the choice of the next item to review or to learn.
#include "engine_fixture.h"
#include "store_state.h"
#include "engine/chosen_change.h"
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {
time_t local_time(int year, int month, int day, int hour, int minute) {
    struct tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return mktime(&t);
}

const time_t START = 19000 * 86400LL;  // a midnight in UTC
const u16 TODAY = 20;
const time_t NOW = START + TODAY * 86400LL + 12 * 3600;
const u32 OLD_ID = (u32)(NOW - 86400);

class ScheduleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        time_of_start = START;
        vd_set_now(NOW);
        vd_seed_random(7);
        ASSERT_EQ(day_number(0), TODAY);
    }

    static elem* due(const char* q, u16 tmtrpt, u16 ivl = 3, u32 id = OLD_ID, u16 ctgr = 0, const char* a = "") {
        return addTestItem(id, q, a, ctgr, tmtrpt, ivl);
    }

    static std::string next_q(const int* set = nullptr, int ahead = 0) {
        elem* e = choose_next_elem(set, ahead);
        return e ? e->q : "(none)";
    }
};
}  // namespace

TEST_F(EngineTest, TheDayChangesAtTheChosenHourAndMinute) {
    time_of_start = local_time(2024, 1, 10, 12, 0);
    struct Case {
        int month, day, hour, minute;
        u16 number;
    } cases[] = {
        {1, 10, 12, 0, 0}, {1, 11, 3, 0, 0}, {1, 11, 3, 31, 1},
        {1, 12, 3, 29, 1}, {1, 12, 3, 30, 2}, {1, 10, 1, 0, 0},  // before the first 03:30: still day 0
        {1, 9, 2, 0, 65535},                                      // more than a day before the start wraps
    };
    for (const Case& c : cases) {
        time_t t = local_time(2024, c.month, c.day, c.hour, c.minute);
        vd_set_now(t);
        EXPECT_EQ(day_number(0), c.number) << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
        vd_set_now(local_time(2024, 1, 10, 12, 0));
        EXPECT_EQ(day_number(t), c.number);
    }
    set_new_day_time(0, 0);
    EXPECT_EQ(new_day_hour, 0);
    EXPECT_EQ(new_day_minute, 0);
    vd_set_now(local_time(2024, 1, 11, 0, 1));
    EXPECT_EQ(day_number(0), 1);
}

// Every new-day time the settings take, 0:00 to 29:59, across midnight of
// the first days: the day number of a moment and the beginnings of that day
// and the next agree, and a day after 24:00 is the night's, as with the
// time less 24 hours.
TEST_F(EngineTest, DayNumbersAndDayBeginningsAgreeForEveryNewDayTime) {
    time_of_start = local_time(2024, 1, 10, 12, 0);
    const struct {
        int day, hour, minute;  // a moment in January
    } moments[] = {{10, 12, 0}, {10, 23, 30}, {11, 0, 30}, {12, 23, 30}, {13, 0, 30}, {13, 6, 30}};
    const struct {
        int hour, minute;
        u16 numbers[6];  // of the moments above
    } cases[] = {
        {0, 0, {0, 0, 1, 2, 3, 3}},   {3, 30, {0, 0, 0, 2, 2, 3}},  {23, 59, {0, 0, 0, 1, 2, 2}},
        {24, 0, {0, 0, 1, 2, 3, 3}}, {29, 59, {0, 0, 0, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        set_new_day_time(c.hour, c.minute);
        for (int m = 0; m < 6; m++) {
            const time_t t = local_time(2024, 1, moments[m].day, moments[m].hour, moments[m].minute);
            vd_set_now(t);
            const u16 n = day_number(0);
            EXPECT_EQ(n, c.numbers[m]) << c.hour << ":" << c.minute << " on the " << moments[m].day << "th at "
                                       << moments[m].hour << ":" << moments[m].minute;
            EXPECT_LT(t, day_start(n + 1)) << c.hour << ":" << c.minute << " moment " << m;
            // Moments before the first day's beginning count to it, at most a day of them.
            EXPECT_LE(n ? day_start(n) : day_start(0) - 86400, t) << c.hour << ":" << c.minute << " moment " << m;
        }
    }
    // Started half an hour after midnight, before a new day at 29:59: still day 0.
    time_of_start = local_time(2024, 1, 10, 0, 30);
    vd_set_now(local_time(2024, 1, 10, 2, 0));
    EXPECT_EQ(day_number(0), 0);
}

TEST_F(EngineTest, SummerTimeKeepsTheDayChangeAtTheLocalHour) {
    zone.set("CET-1CEST,M3.5.0,M10.5.0/3");
    time_of_start = local_time(2024, 1, 10, 12, 0);  // winter
    struct Case {
        int month, day, hour, minute;
        u16 number;
    } cases[] = {
        {7, 10, 3, 20, 181}, {7, 10, 3, 40, 182},  // summer: the day still turns at 03:30
        {12, 10, 3, 20, 334}, {12, 10, 3, 40, 335},
    };
    for (const Case& c : cases) {
        vd_set_now(local_time(2024, c.month, c.day, c.hour, c.minute));
        EXPECT_EQ(day_number(0), c.number) << c.month << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(ScheduleTest, DueCountsHonourDaysAheadAndTheSet) {
    int sub = find_or_add_cat("sub", 0);
    int other = find_or_add_cat("other", -1);
    EXPECT_EQ(anything_due(), 0);
    due("past", TODAY - 3, 3, OLD_ID, (u16)sub);
    due("today", TODAY, 3, OLD_ID, (u16)other);
    due("tomorrow", TODAY + 1);
    due("week", TODAY + 7, 3, OLD_ID, (u16)sub);
    EXPECT_EQ(anything_due(), 1);
    int root_only[] = {0, -1};
    struct Case {
        int n;
        const int* set;
        int count;
    } cases[] = {{0, nullptr, 2}, {1, nullptr, 3}, {7, nullptr, 4}, {0, root_only, 1}, {7, root_only, 3}};
    for (const Case& c : cases) EXPECT_EQ(count_due_within(c.n, c.set), c.count) << c.n;
}

// The due count is kept beside the list rather than walked; after every
// kind of change it must still be what a walk of the list gives.
TEST_F(ScheduleTest, KeptDueCountFollowsEveryChangeOfTheList) {
    auto walked = [](int n) {
        int count = 0;
        for (elem* e = elem_list; e; e = e->next)
            if (e->tmtrpt <= TODAY + n) count++;
        return count;
    };
    auto check = [&](const char* step) {
        for (int n : {0, 1, 5, 65535}) EXPECT_EQ(count_due_within(n, nullptr), walked(n)) << step << " +" << n;
    };
    for (int i = 0; i < 12; i++) due("item", (u16)(TODAY - 4 + i), 3, OLD_ID + i);
    check("added");
    // As a grade moves an item: a new day, then back into the list.
    elem* first = elem_list;
    first->tmtrpt = TODAY + 9;
    reinsert_elem(first);
    elem* second = elem_list->next;
    second->tmtrpt = TODAY;
    reinsert_elem(second);
    check("moved");
    delete_elem(elem_list);
    check("deleted");
    std::vector<elem*> batch;
    for (int i = 0; i < 3; i++)
        batch.push_back(newTestRecord(OLD_ID + 100 + i, "batch", "", 0, (u16)(TODAY - 1 + i)));
    merge_elems_by_day(batch);
    check("merged");
    elem saved = *elem_list;
    elem_list->tmtrpt = TODAY + 30;
    reinsert_elem(elem_list);
    restore_elem_schedule(find_elem_by_id(saved.id), &saved);
    check("restored");
    due("last day", 65535, 3, OLD_ID + 200);
    check("last day");
    EXPECT_EQ(count_due_within(-TODAY - 1, nullptr), 0);
}

TEST_F(ScheduleTest, PoolsRankImmediateThenOrdinaryThenFreshThenRecent) {
    due("ordinary", TODAY - 2);
    due("fresh", TODAY - 1, 3, (u32)(NOW - 600));
    due("immediate", TODAY, 0, (u32)(NOW - 7200));
    due("future", TODAY + 1, 0);
    EXPECT_EQ(next_q(), "immediate");
    EXPECT_EQ(next_q(), "ordinary");
    EXPECT_EQ(next_q(), "fresh");
    EXPECT_EQ(next_q(), "immediate");  // every due item is recent: the oldest comes back
    EXPECT_EQ(next_q(), "ordinary");
}

TEST_F(ScheduleTest, MirrorsOfRecentItemsWaitBehindTheOthers) {
    elem* shown = due("dog", TODAY, 3, OLD_ID, 0, "pies");
    due("pies", TODAY, 3, OLD_ID, 0, "dog");  // shown with its sides exchanged
    due("pies", TODAY, 3, OLD_ID, 0, "cat");  // its question is the shown answer
    due("unrelated", TODAY);
    push_recent_elem(shown);
    elem* first = choose_next_elem(nullptr, 0);
    elem* second = choose_next_elem(nullptr, 0);
    elem* third = choose_next_elem(nullptr, 0);
    EXPECT_STREQ(first->q, "unrelated");
    EXPECT_STREQ(second->a, "cat");
    EXPECT_STREQ(third->a, "dog");
}

TEST_F(ScheduleTest, AheadReachesTheFirstSevenNotYetDue) {
    for (int i = 0; i < 10; i++) due(("f" + std::to_string(i)).c_str(), (u16)(TODAY + 1 + i));
    EXPECT_EQ(choose_next_elem(nullptr, 0), nullptr);
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; i++) {
        for (elem*& slot : recent_elems) slot = nullptr;
        seen[next_q(nullptr, 1)]++;
    }
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 7; i++) EXPECT_GT(seen["f" + std::to_string(i)], 0) << i;
}

TEST_F(ScheduleTest, TheSetLimitsTheChoiceAndTheRingFallback) {
    int other = find_or_add_cat("other", -1);
    elem* mine = due("mine", TODAY);
    due("theirs", TODAY - 1, 3, OLD_ID, (u16)other);
    int root_only[] = {0, -1};
    int other_only[] = {other, -1};
    EXPECT_EQ(next_q(root_only), "mine");
    EXPECT_EQ(next_q(root_only), "mine");  // only a recent one is left in the set
    EXPECT_EQ(next_q(other_only), "theirs");
    mine->tmtrpt = TODAY + 3;
    reinsert_elem(mine);
    EXPECT_EQ(next_q(root_only), "(none)");
    EXPECT_EQ(next_q(root_only, 1), "mine");
}

TEST_F(ScheduleTest, TheRingHoldsEachItemOnce) {
    std::vector<elem*> items;
    for (int i = 0; i < 16; i++) items.push_back(due(std::to_string(i).c_str(), TODAY));
    for (elem* e : items) push_recent_elem(e);
    EXPECT_EQ(recent_pos, 16 % RECENT_ELEMS);
    push_recent_elem(items[15]);
    int held = 0;
    for (elem* r : recent_elems) held += r == items[15];
    EXPECT_EQ(held, 1);
    EXPECT_EQ(recent_elems[recent_pos], items[15]);
}

TEST_F(ScheduleTest, SelectionRemovesAndDrawsAtRandom) {
    EXPECT_EQ(choose_random_selected(), nullptr);
    int other = find_or_add_cat("other", -1);
    elem* a = due("a", TODAY);
    elem* b = due("b", TODAY + 4);
    due("c", TODAY, 3, OLD_ID, (u16)other);
    int root_only[] = {0, -1};
    select_elems(root_only);
    EXPECT_EQ(get_selection_count(), 2);
    remove_from_selection(a);
    EXPECT_EQ(get_selection_count(), 1);
    EXPECT_EQ(choose_random_selected(), b);
    remove_from_selection(b);
    EXPECT_EQ(choose_random_selected(), nullptr);
}

// The selection against a plain list of what it must hold, through every
// way an item leaves it: taken out after its grade, deleted, moved to the
// queue, committed by a change of chosen records, a few of many deleted at
// once, most deleted at once; an item
// outside it changes nothing, and one given other contents in place stays
// where it stands. One at a time the last entry takes the freed place; most
// at once the rest keep their order.
TEST_F(ScheduleTest, SelectionFollowsEveryWayAnItemLeaves) {
    int other = find_or_add_cat("other", -1);
    for (int i = 0; i < 80; i++)
        due(("q" + std::to_string(i)).c_str(), (u16)(TODAY + i % 5), 3, OLD_ID + i, (u16)(i % 4 == 3 ? other : 0));
    int root_only[] = {0, -1};
    select_elems(root_only);
    std::vector<elem*> model;
    for (elem* e = elem_list; e; e = e->next)
        if (e->ctgr == 0) model.push_back(e);
    auto expect_model = [&](const std::string& step) {
        ASSERT_EQ(get_selection_count(), (int)model.size()) << step;
        for (size_t i = 0; i < model.size(); i++) ASSERT_EQ(selected_elems[i], model[i]) << step << ", place " << i;
    };
    auto leaves_one = [&](elem* e) {
        auto at = std::find(model.begin(), model.end(), e);
        ASSERT_NE(at, model.end());
        *at = model.back();
        model.pop_back();
    };
    expect_model("built");

    remove_from_selection(find_elem_by_id(OLD_ID + 3));  // of the other category
    expect_model("an item outside");
    elem* graded = model[4];
    remove_from_selection(graded);
    leaves_one(graded);
    expect_model("graded");
    remove_from_selection(graded);
    expect_model("graded again");
    elem* deleted = model[0];
    leaves_one(deleted);
    delete_elem(deleted);
    expect_model("deleted");
    elem* queued = model[7];
    leaves_one(queued);
    elem_to_queue(queued);
    expect_model("moved to the queue");
    {
        // A change of chosen records tells of each item as it commits.
        chosen_change change;
        elem* removed = model[3];
        elem* requeued = model[model.size() - 3];
        change.remove_item(removed);
        change.to_queue(requeued);
        expect_model("before the commit");
        leaves_one(removed);
        leaves_one(requeued);
        change.commit();
        expect_model("committed");
    }
    elem* replaced = model[2];
    take_elem_contents(replaced, newTestRecord(OLD_ID + 500, "new contents", "a", 0, TODAY));
    expect_model("given other contents");
    remove_from_selection(replaced);
    leaves_one(replaced);
    expect_model("the replaced one taken out");

    // A few of many: the others stand in the places the store says, as
    // taking each out alone afterwards shows.
    auto in_set = [](const elem* e, void* set) { return static_cast<std::set<const elem*>*>(set)->count(e) > 0; };
    std::set<const elem*> few = {model[1], model[model.size() - 1], model[model.size() - 2], model[9]};
    delete_elems_if(in_set, &few);
    std::set<elem*> left(model.begin(), model.end());
    for (const elem* e : few) left.erase(const_cast<elem*>(e));
    model.assign(selected_elems, selected_elems + get_selection_count());
    EXPECT_EQ(std::set<elem*>(model.begin(), model.end()), left);
    for (int i = 0; i < 3; i++) {
        elem* e = model[(size_t)(i * 7) % model.size()];
        remove_from_selection(e);
        leaves_one(e);
        expect_model("after a few went, one of the rest " + std::to_string(i));
    }

    // Most at once.
    std::set<const elem*> most;
    for (size_t i = 0; i + 4 < model.size(); i++) most.insert(model[i]);
    delete_elems_if(in_set, &most);
    model.erase(std::remove_if(model.begin(), model.end(), [&](elem* e) { return most.count(e) > 0; }), model.end());
    expect_model("most deleted at once");
    while (!model.empty()) {
        elem* e = model[model.size() / 2];
        remove_from_selection(e);
        leaves_one(e);
        expect_model("the last ones " + std::to_string(model.size()));
    }
}

TEST_F(ScheduleTest, CategoryTableSumsDescendants) {
    int lang = find_or_add_cat("lang", -1);
    int es = find_or_add_cat("es", lang);
    int verbs = find_or_add_cat("verbs", es);
    int de = find_or_add_cat("de", lang);
    elem* yesterday = due("yesterday", TODAY - 1, 3, OLD_ID, (u16)verbs);
    due("later", TODAY + 2, 3, OLD_ID, (u16)verbs);
    due("es today", TODAY, 3, OLD_ID, (u16)es);
    due("lang today", TODAY, 3, OLD_ID, (u16)lang);
    new_elq("q", "", de);
    new_elq("q", "", verbs);
    int* t = make_cat_stats();
    struct Row {
        int index;
        int cols[5];
    } rows[] = {
        {0, {0, 0, 0, 0, 0}},     {lang, {4, 2, 1, 2, 3}}, {es, {3, 1, 1, 1, 1}},
        {verbs, {2, 1, 1, 0, 0}}, {de, {0, 1, 0, 0, 0}},
    };
    for (const Row& r : rows)
        for (int col = 0; col < 5; col++) EXPECT_EQ(t[r.index * 5 + col], r.cols[col]) << r.index << " col " << col;
    EXPECT_EQ(t[get_cat_count() * 5], -1);
    free(t);
    // An item moved, then one deleted, after a table was made count where
    // they are now.
    auto expectRows = [](const std::vector<Row>& expected, const char* when) {
        int* now = make_cat_stats();
        for (const Row& r : expected)
            for (int col = 0; col < 5; col++)
                EXPECT_EQ(now[r.index * 5 + col], r.cols[col]) << when << ", " << r.index << " col " << col;
        free(now);
    };
    set_elem_category(yesterday, de);
    expectRows({{lang, {4, 2, 1, 2, 3}}, {es, {2, 1, 1, 0, 1}}, {verbs, {1, 1, 0, 0, 0}}, {de, {1, 1, 1, 0, 0}}},
               "after the move");
    delete_elems_if([](const elem* e, void*) { return !strcmp(e->q, "es today"); }, nullptr);
    expectRows({{lang, {3, 2, 1, 1, 3}}, {es, {1, 1, 0, 0, 1}}, {verbs, {1, 1, 0, 0, 0}}, {de, {1, 1, 1, 0, 0}}},
               "after the deletion");
}

TEST_F(ScheduleTest, WithoutMixingSubCategoriesComeBeforeTheirParent) {
    int r = find_or_add_cat("R", -1);
    int s = find_or_add_cat("S", r);
    int t = find_or_add_cat("T", s);
    elem* in_r = due("in R", TODAY - 5, 3, OLD_ID, (u16)r);
    elem* in_s = due("in S", TODAY - 1, 3, OLD_ID, (u16)s);
    elem* in_t = due("in T", TODAY, 3, OLD_ID, (u16)t);
    int set_r[] = {r, -1};
    int set_s[] = {s, -1};
    struct Step {
        const int* set;
        elem* expected;
        elem* then_postpone;
    };
    for (const Step& step : {Step{set_r, in_t, in_t}, Step{nullptr, in_s, nullptr}, Step{set_s, in_s, in_s},
                             Step{set_s, nullptr, nullptr}, Step{set_r, in_r, nullptr}}) {
        EXPECT_EQ(choose_elem(step.set, 0, 0), step.expected);
        if (step.then_postpone) {
            step.then_postpone->tmtrpt = TODAY + 9;
            reinsert_elem(step.then_postpone);
        }
    }
    in_r->tmtrpt = TODAY + 9;
    reinsert_elem(in_r);
    in_s->tmtrpt = TODAY + 9;
    reinsert_elem(in_s);
    EXPECT_EQ(choose_elem(nullptr, 1, 0), nullptr);  // ahead counts only when mixing
    EXPECT_NE(choose_elem(nullptr, 1, 1), nullptr);
}

TEST_F(ScheduleTest, CategoryOrderFollowsASetAcrossResorting) {
    int child = find_or_add_cat("child", -1);
    int parent = find_or_add_cat("parent", -1);
    int other = find_or_add_cat("other", -1);
    get_cat(child)->parent = (u16)parent;
    cats_sorted = 0;
    due("in child", TODAY, 3, OLD_ID, (u16)child);
    due("in other", TODAY, 3, OLD_ID, (u16)other);
    int set_parent[] = {parent, -1};
    elem* e = choose_elem(set_parent, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->q, "in child");
}

TEST_F(ScheduleTest, QueuedItemsInOrderOrUniformlyAtRandom) {
    int other = find_or_add_cat("other", -1);
    new_elq("outside", "", other);
    for (int i = 0; i < 3; i++) new_elq(("q" + std::to_string(i)).c_str(), "", 0);
    int root_only[] = {0, -1};
    EXPECT_STREQ(choose_elq(root_only, 0)->q, "q0");
    EXPECT_STREQ(choose_elq(nullptr, 0)->q, "outside");
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; i++) seen[choose_elq(root_only, 1)->q]++;
    ASSERT_EQ(seen.size(), 3u);
    for (auto& kv : seen) {
        EXPECT_GT(kv.second, 850) << kv.first;
        EXPECT_LT(kv.second, 1150) << kv.first;
    }
    int empty_cat = find_or_add_cat("empty", -1);
    int empty_set[] = {empty_cat, -1};
    EXPECT_EQ(choose_elq(empty_set, 0), nullptr);
    EXPECT_EQ(choose_elq(empty_set, 1), nullptr);
}

TEST_F(ScheduleTest, RandomBelowStaysInRange) {
    for (int n : {1, 2, 7, 1000, 2147483647}) {
        for (int i = 0; i < 200; i++) {
            int r = random_below(n);
            EXPECT_GE(r, 0);
            EXPECT_LT(r, n);
        }
    }
}


TEST_F(ScheduleTest, KeptCountsFollowGradesMovesAndDeletions) {
    const int cats = 4;
    for (int c = 1; c < cats; c++) find_or_add_cat(("c" + std::to_string(c)).c_str(), c == 1 ? -1 : c - 1);
    sort_cats();
    for (int i = 0; i < 300; i++) {
        std::string q = "q" + std::to_string(i);
        elem* e = due(q.c_str(), (u16)(TODAY - 5 + i % 9), (u16)(i % 7 == 0 ? 0 : 3), OLD_ID - i, (u16)(i % cats));
        restore_elem_schedule(e, e);  // linked again with its interval, as a loaded item is
    }
    expect_kept_state_matches_the_list(cats, TODAY);
    for (int step = 0; step < 400; step++) {
        elem* e = choose_elem(nullptr, 0, step % 2);
        ASSERT_NE(e, nullptr);
        // A review: a new day and interval (none at times), through the store.
        elem saved = *e;
        saved.tmtrpt = (u16)(TODAY + (step % 4 == 0 ? 1 : 0));
        saved.ivl = (u16)(step % 3 == 0 ? 0 : step % 5);
        restore_elem_schedule(e, &saved);
        if (step % 17 == 0) set_elem_category(elem_list, step % cats);
        if (step % 29 == 0) delete_elem(elem_list->next);
        if (step % 41 == 0) mark_db_modified();
        expect_kept_state_matches_the_list(cats, TODAY);
        if (HasFailure()) return;
    }
}

TEST_F(ScheduleTest, KeptCountsFollowCategoriesRenumberedDeletedAndMerged) {
    // root, a, b under a, c, and a second "b" under c: items in each.
    u16 a = cat_id_by_index(find_or_add_cat("a", -1));
    find_or_add_cat("b", cat_index_by_id(a));
    u16 c = cat_id_by_index(find_or_add_cat("c", -1));
    u16 b2 = cat_id_by_index(find_or_add_cat("b", cat_index_by_id(c)));
    for (int i = 0; i < 60; i++) {
        std::string q = "q" + std::to_string(i);
        elem* e = due(q.c_str(), (u16)(TODAY - 3 + i % 7), 3, OLD_ID - i, (u16)(i % categories_count));
        restore_elem_schedule(e, e);  // linked again with its interval, as a loaded item is
    }
    expect_kept_state_matches_the_list(categories_count, TODAY);
    // a (and b) under c, which stands after it: the next sort renumbers the
    // categories.
    make_cat_child_by_id(c, a);
    sort_cats();
    expect_kept_state_matches_the_list(categories_count, TODAY);
    // The second "b" moved under a merges with the first.
    make_cat_child_by_id(a, b2);
    EXPECT_LT(cat_index_by_id(b2), 0);
    expect_kept_state_matches_the_list(categories_count, TODAY);
    // c deleted with everything under it.
    delete_cat_by_id(c);
    expect_kept_state_matches_the_list(categories_count, TODAY);
}

TEST_F(ScheduleTest, AnItemMovedInPlaceIsStillFoundByCategory) {
    int other = find_or_add_cat("other", -1);
    elem* e = due("moved", TODAY - 1, 3, OLD_ID, 0);
    ASSERT_EQ(choose_elem(nullptr, 0, 0), e);  // the counts are kept from here on
    e->ctgr = (u16)other;                      // changed in place, not through the store
    int set[] = {other, -1};
    EXPECT_EQ(choose_elem(set, 0, 0), e);
}

// Without mixing, the choice walks one category's own items; it must take
// what a plain walk of the whole list limited to that category takes, with
// the same random draws and the same ring, as the store changes under it.
TEST_F(ScheduleTest, ChoiceWithinACategoryMatchesAPlainWalk) {
    const int cats = 6;
    for (unsigned seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine_reset();
        vd_set_now(NOW);
        time_of_start = START;
        for (int c = 1; c < cats; c++) find_or_add_cat(("c" + std::to_string(c)).c_str(), c < 3 ? -1 : (c - 1) / 2);
        sort_cats();
        srand(seed);
        auto text = [](int n) { return std::to_string(n % 40); };  // repeats, so that items mirror recent ones
        auto add_random = [&](int n) {
            std::string q = text(n), a = text(n * 7 + 3);
            // Some made just now, some without an interval, some long overdue.
            u32 id = rand() % 9 == 0 ? (u32)NOW - 60 : OLD_ID - (u32)n;
            elem* e = due(q.c_str(), (u16)(TODAY - 6 + rand() % 9), (u16)(rand() % 4 == 0 ? 0 : 1 + rand() % 5), id,
                          (u16)(rand() % cats), a.c_str());
            restore_elem_schedule(e, e);
        };
        for (int i = 0; i < 250; i++) add_random(i);
        for (int step = 0; step < 250; step++) {
            int one[] = {rand() % cats, -1};
            const int* set = step % 3 == 0 ? one : nullptr;
            elem* ring[RECENT_ELEMS];
            std::copy(recent_elems, recent_elems + RECENT_ELEMS, ring);
            int pos = recent_pos;
            unsigned draw = (unsigned)rand();
            vd_seed_random(draw);
            elem* fast = choose_elem(set, 0, 0);
            std::copy(ring, ring + RECENT_ELEMS, recent_elems);
            recent_pos = pos;
            vd_seed_random(draw);
            int category[] = {fast ? fast->ctgr : 0, -1};
            elem* plain = fast ? choose_next_elem(category, 0) : choose_next_elem(set, 0);
            ASSERT_EQ(fast, plain) << "step " << step;
            if (!fast) break;
            // The store changes as reviews and edits change it.
            elem saved = *fast;
            saved.tmtrpt = (u16)(TODAY + rand() % 3);
            saved.ivl = (u16)(rand() % 3);
            restore_elem_schedule(fast, &saved);
            elem* some = elem_list;
            for (int k = rand() % get_elem_count(); k > 0 && some->next; k--) some = some->next;
            switch (rand() % 6) {
            case 0: set_elem_category(some, rand() % cats); break;
            case 1: delete_elem(some); break;
            case 2: add_random(1000 + step); break;
            default: break;
            }
            expect_kept_state_matches_the_list(cats, TODAY);
            if (HasFailure()) return;
        }
    }
}
