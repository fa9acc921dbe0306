// Grading, the grade rule, spreading, the reviews-per-day limit and item
// creation, against a network stand-in that answers a fixed interval per grade.
#include "scheduling_fixture.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

using GradingTest = SchedulingTest;

TEST_F(GradingTest, GradeRuleMovesProposalsTowardTheNeighbouringGrades) {
    use_table({2, 5, 10, 20, 30, 45});
    struct Row {
        const char* what;
        u16 rllivl, grade;
        int proposed, expected;
    } rows[] = {
        {"between the neighbours: the blend keeps it", 18, 3, 20, 20},
        {"above the next grade: lowered e/4 times, then blended", 18, 3, 50, 32},
        {"below the previous grade: raised, then blended", 0, 2, 4, 7},
        {"grade 0: lowered toward the real interval, no blend", 0, 0, 2, 0},
        {"grade 0 equal to grade 1: one less", 10, 0, 5, 4},
        {"grade 1: lowered toward the real interval, then blended", 7, 1, 9, 6},
        {"grade 4: raised at most 3 toward the real interval, then blended", 28, 4, 25, 29},
        {"grade 5 equal to grade 4: one more", 10, 5, 30, 31},
        {"grade 5: raised at most 3 above the real interval", 50, 5, 45, 48},
    };
    for (const Row& r : rows)
        EXPECT_EQ(adjust_interval(18, r.rllivl, 1, r.grade, r.proposed), r.expected) << r.what;
}

TEST_F(GradingTest, NewIntervalSpreadsAroundAnUnchangedPrediction) {
    struct Row {
        const char* what;
        std::vector<int> table;
        u16 grade;
        int low, high;
        bool spreads;
    } rows[] = {
        {"100 days spread within 90-110", {0, 0, 50, 100, 150, 0}, 3, 90, 110, true},
        {"10 days spread within 9-11", {0, 0, 5, 10, 15, 0}, 3, 9, 11, true},
        {"1 day: 0.9 and 1.1 both round to 1, no spreading", {0, 0, 0, 1, 2, 0}, 3, 1, 1, false},
        {"the grade rule's 2048 is cut to 2047", {0, 0, 0, 0, 2047, 2047}, 5, 2047, 2047, false},
    };
    for (const Row& r : rows) {
        use_table(r.table);
        std::set<int> seen;
        for (int k = 0; k < 300; k++) seen.insert(new_interval(18, 18, 1, r.grade));
        EXPECT_GE(*seen.begin(), r.low) << r.what;
        EXPECT_LE(*seen.rbegin(), r.high) << r.what;
        EXPECT_EQ(seen.size() > 1, r.spreads) << r.what;
    }
}

TEST_F(GradingTest, SpreadingPrefersDaysWithFewerReviews) {
    for (int day = 90; day < 100; day++)
        for (int k = 0; k < 30; k++) add_scheduled((u16)(100 + day), 10);
    std::vector<int> drawn(111, 0);
    const int draws = 4000;
    for (int k = 0; k < draws; k++) {
        int d = spread_day(90, 110);
        ASSERT_GE(d, 90);
        ASSERT_LE(d, 110);
        drawn[d]++;
    }
    // Busy days weigh 5, empty ones 35: 50 of 435 for the busy half.
    int busy = 0;
    for (int d = 90; d < 100; d++) busy += drawn[d];
    EXPECT_GT(busy, 0);
    EXPECT_LT(busy, draws * 2 / 10);
    for (int d = 100; d <= 110; d++) EXPECT_GT(drawn[d], 0) << d;
}

TEST_F(GradingTest, GradeSetsTheScheduleFromTodayAndCountsOnlyOnScheduleReviews) {
    struct Row {
        const char* what;
        u16 ivl;
        int due_offset, scheduled_offset;
        u16 rp, expected_rp;
    } rows[] = {
        {"on schedule", 10, 0, 0, 3, 4},
        {"late", 10, -5, -5, 2, 3},
        {"a day ahead of schedule", 10, 1, 1, 3, 3},
        {"interval 0", 0, 0, 0, 3, 3},
        {"rp at its ceiling", 10, 0, 0, 127, 127},
        {"clock set back before the last review", 10, 15, 15, 3, 3},
    };
    // Records what the scheduler asked, to see the state new_interval got.
    static std::vector<std::tuple<int, int, int, int>> asked;
    ann_interval_hook = [](u16 l, u16 r, u16 p, u16 g) -> u16 {
        asked.emplace_back(l, r, p, g);
        return (u16)(4 * (g + 1));
    };
    const u16 today = 100;
    for (const Row& r : rows) {
        asked.clear();
        elem* e = add_scheduled((u16)(today + r.due_offset), r.ivl, 2, r.rp);
        e->stmtrpt = (u16)(today + r.scheduled_offset);
        u16 old_stmtrpt = e->stmtrpt;
        // Days since the review that set the schedule; none when that review
        // lies in the future of a clock set back.
        u16 elapsed = (u16)std::max(0, r.ivl + today - (int)e->tmtrpt);

        u16 n = grade_elem(e, 4);

        EXPECT_EQ(e->rp, r.expected_rp) << r.what;
        EXPECT_EQ(e->tmtrpt, today + n) << r.what;
        EXPECT_EQ(e->stmtrpt, r.scheduled_offset <= 0 ? today + n : old_stmtrpt) << r.what;
        EXPECT_EQ(e->livl, r.ivl) << r.what;
        EXPECT_EQ(e->rllivl, elapsed) << r.what;
        EXPECT_EQ(e->ivl, n) << r.what;
        EXPECT_EQ(e->gr, 4) << r.what;
        EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_tuple((int)r.ivl, (int)elapsed, (int)r.expected_rp, 4)),
                  asked.end())
            << r.what << ": new_interval takes the current interval, the elapsed days and the new rp";
        delete_elem(e);
    }
}

TEST_F(GradingTest, GradedItemMovesToItsNewPlaceInTheList) {
    use_table({0, 0, 0, 5, 6, 7});
    elem* graded = add_scheduled(100, 3);
    elem* before = add_scheduled(102, 3);
    elem* after = add_scheduled(110, 3);
    u16 n = grade_elem(graded, 3);
    ASSERT_GE(n, 4);
    ASSERT_LE(n, 6);
    std::vector<elem*> order;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e)) order.push_back(e);
    EXPECT_EQ(order, (std::vector<elem*>{before, graded, after}));
}

// Cancelling a grade puts back the copy taken before it: every field the
// grade changed, and the item's place in the list by its day.
TEST_F(GradingTest, CancellingAGradeRestoresEveryFieldTheGradeChanged) {
    use_table({0, 0, 0, 0, 30, 0});
    // A late review: every scheduling field of the item moves.
    elem* graded = add_scheduled(95, 10, 2, 5);
    graded->livl = 7;
    graded->rllivl = 8;
    graded->stmtrpt = 95;
    graded->sstick = 1234;
    graded->hstick = 5678;
    elem* between = add_scheduled(105, 10);
    const elem saved = *graded;

    grade_elem(graded, 4);
    const elem after = *graded;
    ASSERT_EQ(next_elem(nullptr), between) << "the grade moved the item after the other";
    restore_elem_schedule(graded, &saved);

    const std::pair<const char*, u16 elem::*> fields[] = {
        {"tmtrpt", &elem::tmtrpt}, {"stmtrpt", &elem::stmtrpt}, {"livl", &elem::livl}, {"rllivl", &elem::rllivl},
        {"ivl", &elem::ivl},       {"rp", &elem::rp},           {"gr", &elem::gr},
    };
    for (const auto& f : fields) {
        EXPECT_NE(after.*f.second, saved.*f.second) << f.first << ": the grade changed it";
        EXPECT_EQ(graded->*f.second, saved.*f.second) << f.first;
    }
    EXPECT_EQ(next_elem(nullptr), graded) << "back at its day's place";
    EXPECT_EQ(graded->id, saved.id);
    EXPECT_EQ(graded->ctgr, saved.ctgr);
    EXPECT_EQ(graded->sstick, 1234u);
    EXPECT_EQ(graded->hstick, 5678u);
    EXPECT_STREQ(graded->q, "q");
}

TEST_F(GradingTest, NewItemTakesItsFirstIntervalAndAFreeId) {
    use_table({0, 0, 1, 2, 4, 6});
    const time_t now = kStart + 100 * 86400 + 12 * 3600;
    add_elem("older", "x", 50, (u32)now + 1);
    std::string long_question(9000, 'q');

    elem* a = new_elem(1, long_question.c_str(), "a", 0);
    elem* b = new_elem(3, "b", "b", 0);
    elem* c = new_elem_next_id(3, "c", "c", 0);

    EXPECT_EQ(strlen(a->q), 8190u);
    EXPECT_EQ(a->gr, 1);
    EXPECT_EQ(a->ivl, a->tmtrpt - 100);
    EXPECT_EQ(a->stmtrpt, a->tmtrpt);
    EXPECT_EQ(a->livl + a->rllivl + a->rp, 0);
    EXPECT_EQ(a->sstick + a->hstick, 0u);
    EXPECT_EQ(get_elem_count(), 4);
    // now+1 belongs to an older item; the same second continues upward.
    EXPECT_EQ(a->id, (u32)now);
    EXPECT_EQ(b->id, (u32)now + 2);
    EXPECT_EQ(c->id, (u32)now + 3);
    vd_set_now(now + 60);
    EXPECT_EQ(new_elem(3, "d", "d", 0)->id, (u32)now + 60);
    vd_set_now(now + 120);
    elem* gone = new_elem(3, "e", "e", 0);
    EXPECT_EQ(gone->id, (u32)now + 120);
    delete_elem(gone);
    EXPECT_EQ(new_elem(3, "f", "f", 0)->id, (u32)now + 121) << "a deleted item's id is not given again";
    vd_set_now(now + 180);
    EXPECT_EQ(new_elem_next_id(3, "g", "g", 0)->id, (u32)now + 181) << "the pair's second item, even alone";
}

TEST_F(GradingTest, IntroducedQueuedItemKeepsEveryStickReferringToIt) {
    use_table({0, 0, 1, 2, 4, 6});
    elem_queue* first = new_elq("q1", "a1", 0);
    elem_queue* second = new_elq("q2", "a2", 0);
    elem_queue* third = new_elq("q3", "a3", 0);
    elem* learned = add_scheduled(120, 5);
    second->hstick = first->id;
    third->sstick = first->id;
    learned->hstick = first->id;
    first->sstick = third->id;
    u32 third_id = third->id;

    elem* e = introduce_elq(4, first);

    EXPECT_EQ(e->sstick, third_id);
    EXPECT_EQ(second->hstick, e->id);
    EXPECT_EQ(third->sstick, e->id);
    EXPECT_EQ(learned->hstick, e->id);
    EXPECT_EQ(get_elq_count(), 2);
    EXPECT_EQ(queued_questions(), (std::vector<std::string>{"q2", "q3"}));
    EXPECT_STREQ(e->q, "q1");
    EXPECT_EQ(e->gr, 4);
}

TEST_F(GradingTest, ReviewsPerDayLimitBelowTwoOrNotReachedDoesNothing) {
    use_table({20, 20, 20, 20, 20, 20});
    for (int k = 0; k < 5; k++) add_scheduled(100, 10);
    for (int limit : {0, 1, 6}) {
        EXPECT_EQ(getReviewsForDay(limit), 0) << limit;
        EXPECT_EQ(count_due_within(0, nullptr), 5) << limit;
    }
}

TEST_F(GradingTest, ReviewsPerDayLimitMovesTheFirstSurplusItemsOntoDaysCountedOnce) {
    use_table({20, 20, 20, 20, 20, 20});
    // Each due item asks for 20 * 1.05 + 0.5 = 21 days from its last review:
    // day 100 - 10 + 21 = 111, which holds 59 items, below the limit of 60.
    for (int k = 0; k < 59; k++) add_elem("old", "a", 111);
    std::vector<elem*> due;
    for (int k = 0; k < 100; k++) {
        elem* e = add_scheduled(100, 10);
        if (k % 2) e->stmtrpt = 95;
        due.push_back(e);
    }

    EXPECT_EQ(getReviewsForDay(60), 1);

    EXPECT_EQ(count_due_within(0, nullptr), 60);
    std::vector<elem*> order;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e)) order.push_back(e);
    // Due items that stayed, then the 59 already on day 111, then the moved
    // ones in the order they moved.
    for (int k = 0; k < 60; k++) EXPECT_EQ(order[k], due[40 + k]) << k;
    for (int k = 60; k < 119; k++) EXPECT_STREQ(order[k]->q, "old") << k;
    for (int k = 0; k < 40; k++) {
        elem* e = order[119 + k];
        EXPECT_EQ(e, due[k]) << k;
        EXPECT_EQ(e->tmtrpt, 111);
        EXPECT_EQ(e->ivl, 21);
        EXPECT_EQ(e->stmtrpt, k % 2 ? 95 : 111) << "stmtrpt follows only when it equalled tmtrpt";
    }
    EXPECT_EQ(order.size(), 159u);
}

TEST_F(GradingTest, ReviewsPerDayLimitTriesALargerFactorWhenTheDayIsFull) {
    use_table({20, 20, 20, 20, 20, 20});
    for (int k = 0; k < 5; k++) add_elem("full", "a", 111);
    for (int k = 0; k < 10; k++) add_scheduled(100, 10);

    EXPECT_EQ(getReviewsForDay(5), 1);

    // 20 * 1.10 + 0.5 = 22 days: day 112.
    int on_112 = 0;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e))
        if (e->tmtrpt == 112) {
            on_112++;
            EXPECT_EQ(e->ivl, 22);
        }
    EXPECT_EQ(on_112, 5);
    EXPECT_EQ(count_due_within(0, nullptr), 5);
}

TEST_F(GradingTest, ReviewsPerDayLimitBeyondTheCountedDaysLogsAndKeepsTheIntervalInRange) {
    open_folder();
    use_table({2000, 2000, 2000, 2000, 2000, 2000});
    for (int k = 0; k < 3; k++) add_scheduled(100, 0);

    EXPECT_EQ(getReviewsForDay(2), 1);

    elem* last = elem_list;
    while (last->next) last = last->next;
    EXPECT_EQ(last->tmtrpt, 100 + 2100);
    EXPECT_EQ(last->ivl, 2047);
    EXPECT_NE(error_log().find("getReviewsForDay(): data out of legal range (day_t_rpt=2200,today=100)\n"),
              std::string::npos);
}

namespace {
// An item's place and schedule, to compare lists.
using Scheduled = std::tuple<u32, u16, u16, u16>;  // id, tmtrpt, stmtrpt, ivl

std::vector<Scheduled> scheduled(const std::vector<elem*>& order) {
    std::vector<Scheduled> out;
    for (elem* e : order) out.emplace_back(e->id, e->tmtrpt, e->stmtrpt, e->ivl);
    return out;
}

std::vector<elem*> list_order() {
    std::vector<elem*> order;
    for (elem* e = elem_list; e; e = e->next) order.push_back(e);
    return order;
}

// The reviews-per-day limit as a plain walk of the whole list computes it:
// every day's count taken first, the due items collected, and the moved ones
// placed behind every item of their new day in the order they moved. It
// changes the items' fields but not the list; the order it gives is returned.
std::vector<elem*> plain_reviews_for_day(int limit, u16 today) {
    std::vector<elem*> due_items, order = list_order();
    std::map<int, int> day_count;
    for (elem* e : order) {
        if (e->tmtrpt <= today)
            due_items.push_back(e);
        else
            day_count[e->tmtrpt]++;
    }
    int due = (int)due_items.size();
    if (limit < 2 || due < limit) return order;
    std::set<elem*> moved;
    std::vector<elem*> moved_order;
    float factor = 1.05f;
    for (int pass = 0; pass < 10 && due > limit; pass++, factor += 0.05f)
        for (elem* e : due_items) {
            if (due <= limit) break;
            if (moved.count(e)) continue;
            int h = float_to_days((float)ann_interval_hook(e->livl, e->rllivl, e->rp, e->gr) * factor + 0.5f);
            u16 target = (u16)(e->tmtrpt + h - e->ivl);
            if (h <= e->ivl || target <= today || day_count[target] >= limit) continue;
            if (e->stmtrpt == e->tmtrpt) e->stmtrpt = target;
            e->tmtrpt = target;
            e->ivl = (u16)std::min(h, MAX_INTERVAL);
            moved.insert(e);
            moved_order.push_back(e);
            due--;
        }
    std::vector<elem*> placed;
    for (elem* e : order)
        if (!moved.count(e)) placed.push_back(e);
    placed.insert(placed.end(), moved_order.begin(), moved_order.end());
    std::stable_sort(placed.begin(), placed.end(), [](const elem* x, const elem* y) { return x->tmtrpt < y->tmtrpt; });
    return placed;
}
}  // namespace

// The limit reads the store's day counts and walks only the due items it
// needs; on random collections it must move the same items to the same days
// and leave the same order as the plain walk, whether few or many move.
TEST_F(GradingTest, ReviewsPerDayLimitMatchesAPlainWalk) {
    const u16 today = 100;
    for (unsigned seed = 1; seed <= 8; seed++) {
        for (int limit : {10, 40, 80, 500}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " limit " + std::to_string(limit));
            // The same collection twice: once for the store, once for the plain walk.
            auto build = [&] {
                engine_reset();
                time_of_start = kStart;
                set_today(today);
                std::mt19937 rng(seed);
                std::vector<int> table(6);
                for (int& t : table) t = 1 + (int)(rng() % 60);
                use_table(table);
                for (int i = 0; i < 400; i++) {
                    elem* e = add_scheduled((u16)(today - 5 + rng() % 26), (u16)(1 + rng() % 30), (u16)(rng() % 6));
                    e->id = (u32)(i + 1);
                    if (rng() % 2) e->stmtrpt = (u16)(e->tmtrpt - 1);
                }
            };
            build();
            getReviewsForDay(limit);
            std::vector<Scheduled> kept = scheduled(list_order());
            build();
            EXPECT_EQ(kept, scheduled(plain_reviews_for_day(limit, today)));
        }
    }
}
