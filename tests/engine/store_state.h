// What the item store keeps beside its lists, checked against walks of them.
#pragma once
#include "engine/items.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

// What the store keeps beside the list must equal what walking it gives:
// due items (by `today`) and all items per category, today's items without
// an interval in list order, each item's link to the one in front of it,
// each category's items of each day in list order, the days that hold
// items; and beside the queue, each queued item's link to the one in front
// of it, the counts, and both lists' look-ups by id.
inline void expect_kept_state_matches_the_list(int categories, u16 today) {
    std::vector<int> walked(categories, 0), all_walked(categories, 0);
    std::vector<elem*> fresh_walked;
    std::map<std::pair<int, int>, std::vector<elem*>> by_category_and_day;
    std::vector<int> days;
    elem* prev = nullptr;
    int count = 0;
    for (elem* e = elem_list; e; prev = e, e = e->next) {
        ASSERT_EQ(e->lprev, prev);
        count++;
        if (e->tmtrpt <= today) walked[e->ctgr]++;
        all_walked[e->ctgr]++;
        if (e->tmtrpt == today && e->ivl == 0) fresh_walked.push_back(e);
        by_category_and_day[{e->ctgr, e->tmtrpt}].push_back(e);
        if (days.empty() || days.back() != e->tmtrpt) days.push_back(e->tmtrpt);
        if (e->id) {
            const elem* found = find_elem_by_id(e->id);
            EXPECT_TRUE(found && found->id == e->id) << "item " << e->id << " not found by its id";
        }
    }
    EXPECT_EQ(get_elem_count(), count);
    const int* kept = due_items_per_category(today, categories);
    EXPECT_EQ(std::vector<int>(kept, kept + categories), walked);
    const int* all_kept = items_per_category(categories);
    EXPECT_EQ(std::vector<int>(all_kept, all_kept + categories), all_walked);
    EXPECT_EQ(fresh_elems_on_day(today, nullptr), fresh_walked);
    std::vector<int> kept_days;
    for (int d = next_day_with_items(0, 65535); d >= 0; d = next_day_with_items(d + 1, 65535)) kept_days.push_back(d);
    EXPECT_EQ(kept_days, days);
    for (int c = 0; c < categories; c++)
        for (int d : days) {
            std::vector<elem*> chained;
            for (elem* e = first_elem_of_category_on_day(c, (u16)d); e; e = e->cnext) chained.push_back(e);
            auto found = by_category_and_day.find({c, d});
            EXPECT_EQ(chained, found == by_category_and_day.end() ? std::vector<elem*>() : found->second)
                << "category " << c << " day " << d;
        }
    elem_queue* queued_prev = nullptr;
    int queued = 0;
    for (elem_queue* q = queue_list; q; queued_prev = q, q = q->next) {
        ASSERT_EQ(q->qprev, queued_prev);
        queued++;
        if (q->id) EXPECT_EQ(find_elq_by_id(q->id), q);
    }
    EXPECT_EQ(get_elq_count(), queued);
}
