// Grading a review with the intervals the interval arithmetic gives, the
// reviews-per-day limit, and creating items at their first grade.
#include "engine/grading.h"

#include "engine/ann.h"
#include "engine/clock.h"
#include "engine/intervals.h"
#include "engine/log.h"
#include "engine/schedule.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// Days ahead that the reviews-per-day limit counts.
const int kCountedDays = 2048;

// The last id handed out. Ids never go back below it, so an id freed by a
// deletion in the same second is not given again: stick references that
// still name the deleted item must not land on a new one.
u32 last_new_id = 0;

// The first id from `wanted` on that no item holds, through the store's
// index: storing an item must not walk the whole collection.
u32 free_item_id(u32 wanted) {
    if (wanted <= last_new_id) wanted = last_new_id + 1;
    while (find_elem_by_id(wanted)) wanted++;
    last_new_id = wanted;
    return wanted;
}

}  // namespace

u16 grade_elem(elem* e, u16 grade) {
    u16 today = day_number(0);
    // A clock set back before the last review would wrap the 16-bit difference
    // into ~65,000 days and train the network on it; no days have passed then.
    u16 elapsed = (u16)std::max(0, e->ivl + today - e->tmtrpt);
    feedback_to_ann(e->livl, e->rllivl, e->rp, e->gr, e->ivl, elapsed, grade);
    bool on_schedule = e->stmtrpt <= today;
    if (on_schedule && e->ivl != 0 && e->rp <= 126) e->rp++;
    u16 n = new_interval(e->ivl, elapsed, e->rp, grade);
    if (on_schedule) e->stmtrpt = (u16)(today + n);
    e->tmtrpt = (u16)(today + n);
    e->livl = std::min<u16>(e->ivl, MAX_INTERVAL);
    e->rllivl = std::min<u16>(elapsed, MAX_INTERVAL);
    e->ivl = n;
    e->gr = grade;
    reinsert_elem(e);
    return n;
}

int getReviewsForDay(int limit) {
    u16 today = day_number(0);
    int due = count_due_within(0, nullptr);
    if (limit < 2 || due < limit) return 0;

    // Items only leave days up to today during the call, and join their new
    // days at its end, so the store's count of a later day is, whenever it
    // is read, the count taken before any item moved. The due items are the
    // head of the list: each pass walks only as far as it needs.
    std::vector<char> is_moved;  // per due item reached so far, in list order
    bool all_reached = false;    // the walk has met the first item not due
    std::vector<elem*> moved;
    float factor = 1.05f;
    for (int pass = 0; pass < 10; pass++, factor += 0.05f) {
        size_t i = 0;
        for (elem* e = elem_list; e && due > limit; e = e->next, i++) {
            if (i == is_moved.size()) {
                if (all_reached || e->tmtrpt > today) {
                    all_reached = true;
                    break;
                }
                is_moved.push_back(0);
            }
            if (is_moved[i]) continue;
            int h = float_to_days((float)ann_interval_hook(e->livl, e->rllivl, e->rp, e->gr) * factor + 0.5f);
            u16 target = (u16)(e->tmtrpt + h - e->ivl);
            if (h <= e->ivl || target <= today) continue;
            int off = target - today, on_day = 0;
            if (off < kCountedDays)
                on_day = count_elems_on_day(target);
            else
                log_error("getReviewsForDay(): data out of legal range (day_t_rpt=%d,today=%d)\n", target, today);
            if (on_day >= limit) continue;
            if (e->stmtrpt == e->tmtrpt) e->stmtrpt = target;
            e->tmtrpt = target;
            e->ivl = (u16)std::min(h, MAX_INTERVAL);
            is_moved[i] = 1;
            moved.push_back(e);
            due--;
        }
        if (due <= limit) break;
    }
    if (!moved.empty()) {
        // A moved item stands after every item already on its new day.
        std::unordered_set<const elem*> linked(moved.begin(), moved.end());
        merge_elems_by_day(moved, &linked);
        mark_db_modified();
    }
    return 1;
}

namespace {
// An item at its first grade whose id is the first free one from `wanted` on.
elem* create_elem(u16 grade, const char* q, const char* a, int ctgr, u32 wanted) {
    u16 n = new_interval(0, 0, 0, grade);
    elem* e = (elem*)xcalloc(1, sizeof(elem));
    e->tmtrpt = e->stmtrpt = (u16)(day_number(0) + n);
    e->ivl = n;
    e->gr = grade;
    e->ctgr = (u16)ctgr;
    e->id = free_item_id(wanted);
    e->q = strdup_max(q, MAX_TEXT_CREATE);
    e->a = strdup_max(a, MAX_TEXT_CREATE);
    add_new_elem(e);
    mark_db_modified();
    return e;
}

}  // namespace

elem* new_elem(u16 grade, const char* q, const char* a, int ctgr) {
    return create_elem(grade, q, a, ctgr, (u32)vd_now());
}

elem* new_elem_next_id(u16 grade, const char* q, const char* a, int ctgr) {
    return create_elem(grade, q, a, ctgr, (u32)vd_now() + 1);
}

elem* introduce_elq(u16 grade, elem_queue* q) {
    elem* e = new_elem(grade, q->q, q->a, q->ctgr);
    e->hstick = q->hstick;
    e->sstick = q->sstick;
    note_elem_sticks(e);
    // Whoever was stuck to the queued item is stuck to the item it became.
    for (u32 elem::*kind : {&elem::sstick, &elem::hstick}) {
        u32 elem_queue::*queued_kind = kind == &elem::hstick ? &elem_queue::hstick : &elem_queue::sstick;
        std::vector<elem*> items;
        std::vector<elem_queue*> queued;
        find_stuck_to(q->id, kind, &items, &queued);
        for (elem* x : items) {
            x->*kind = e->id;
            note_elem_sticks(x);
        }
        for (elem_queue* x : queued) {
            x->*queued_kind = e->id;
            note_elq_sticks(x);
        }
    }
    delete_elq(q);
    return e;
}

void grading_reset() {
    last_new_id = 0;
}
