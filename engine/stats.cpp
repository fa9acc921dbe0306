// Statistics computed on request: the overall record, per-category counts,
// histograms of repetitions and intervals, reviews per day, items added per day.
#include "engine/stats.h"

#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/log.h"
#include "engine/schedule.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

u32* added_per_day = nullptr;  // items created on each day number, from day 0 to today
int added_days = 0;            // entries in added_per_day: today's day number + 1, 0 while none

}  // namespace

void get_stats(db_stats* s) {
    memset(s, 0, sizeof *s);
    if (!(TestError > 0.0f)) estimate_test_error();
    s->categories = categories_count;
    s->cases = (u32)ucases_count;
    s->user_cases = (u32)std::max(ucases_count - (int)builtin_ucases_count, 0);
    s->test_error = TestError;
    if (!elem_list) return;

    unsigned long long sum_ivl = 0, sum_livl = 0, sum_rllivl = 0, sum_rp = 0, sum_gr = 0;
    u32 items = 0, failed = 0;
    s->min_ivl = s->min_livl = s->min_rllivl = 2047;
    for (elem* e = elem_list; e; e = e->next) {
        items++;
        s->max_ivl = std::max(s->max_ivl, e->ivl);
        s->min_ivl = std::min(s->min_ivl, e->ivl);
        s->max_livl = std::max(s->max_livl, e->livl);
        s->min_livl = std::min(s->min_livl, e->livl);
        s->max_rllivl = std::max(s->max_rllivl, e->rllivl);
        s->min_rllivl = std::min(s->min_rllivl, e->rllivl);
        s->max_rp = std::max(s->max_rp, e->rp);
        sum_ivl += e->ivl;
        sum_livl += e->livl;
        sum_rllivl += e->rllivl;
        sum_rp += e->rp;
        sum_gr += e->gr;
        if (e->gr < 3) failed++;
    }
    s->items = items;
    s->today = day_number(0);
    s->mean_ivl = (u16)(sum_ivl / items);
    s->mean_livl = (u16)(sum_livl / items);
    s->mean_rllivl = (u16)(sum_rllivl / items);
    s->sum_rp = (u32)sum_rp;
    s->mean_rp = (float)sum_rp / (float)items;
    s->mean_grade = (float)sum_gr / (float)items;
    s->retention = (float)(items - failed) / (float)items * 100.0f;
    s->items_per_day = s->today ? (float)items / (float)s->today : 0.0f;
    s->time_of_start = (u32)time_of_start;
}

int* count_all_per_cat() {
    int n = categories_count;
    int* table = (int*)xcalloc(2 * (size_t)n + 1, sizeof(int));
    int* own = table + n;
    // The store keeps the learning items' counts: a walk of a large list
    // would cost a cache miss per item.
    const int* items = items_per_category(n);
    std::copy(items, items + n, own);
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr < n) own[q->ctgr]++;
    for (int c = n - 1; c >= 0; c--) {
        // The chain is at most n long in a tree; the bound guards a damaged one.
        int at = c;
        for (int step = 0; step <= n; step++) {
            table[at] += own[c];
            int parent = categories[at]->parent;
            if (parent == at || parent >= n) break;
            at = parent;
        }
    }
    return table;
}

void count_rp_ivl(u32* rp_table, u32* ivl_table) {
    for (elem* e = elem_list; e; e = e->next) {
        rp_table[std::min<int>(e->rp, 127)]++;
        ivl_table[std::min<int>(e->ivl, 2047)]++;
    }
}

int count_due_between(u16 first, u16 last, elem** cursor) {
    elem* e = *cursor;
    while (e && e->tmtrpt < first) e = e->next;
    int count = 0;
    while (e && e->tmtrpt <= last) {
        count++;
        e = e->next;
    }
    *cursor = e;
    return count;
}

void make_added_per_day() {
    free(added_per_day);
    added_per_day = nullptr;
    added_days = 0;
    if (!elem_list) return;
    int today = day_number(0);
    added_days = today + 1;
    added_per_day = (u32*)xcalloc(added_days, sizeof(u32));
    // Where day 0 begins is the same for every item, and costs a calendar
    // conversion: worked out once, not once per item.
    const time_t firstDay = day_start(0);
    for (elem* e = elem_list; e; e = e->next) {
        if (e->id == 0) continue;
        int day = day_number_after(firstDay, (time_t)e->id);
        if (day <= today) added_per_day[day]++;
    }
}

u32 get_added_on_day(int day) { return day >= 0 && day < added_days ? added_per_day[day] : 0; }

void stats_reset() {
    free(added_per_day);
    added_per_day = nullptr;
    added_days = 0;
}
