// Grading a review and the intervals it gives: the grade rule around the
// network's prediction, spreading over less busy days, the reviews-per-day
// limit, and creating items at their first grade.
#include "engine/grading.h"

#include "engine/ann.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/schedule.h"

#include <algorithm>
#include <vector>

u16 (*ann_interval_hook)(u16, u16, u16, u16) = ann_interval;

namespace {

// Days ahead that the reviews-per-day limit counts.
const int kCountedDays = 2048;

// The last id handed out. Ids never go back below it, so an id freed by a
// deletion in the same second is not given again: stick references that
// still name the deleted item must not land on a new one.
u32 last_new_id = 0;

// The change time alone: no queued text changed, so the queue's index stays valid.
void record_change() { db_modified_time = vd_now(); }

int float_to_days(float v) {
    if (!(v >= 0.0f)) return 0;
    if (v >= 65535.0f) return 65535;
    return (int)v;
}

// The first id from `wanted` on that no item holds, in one pass.
u32 free_item_id(u32 wanted) {
    if (wanted <= last_new_id) wanted = last_new_id + 1;
    std::vector<u32> taken;
    for (elem* e = elem_list; e; e = e->next)
        if (e->id >= wanted) taken.push_back(e->id);
    std::sort(taken.begin(), taken.end());
    for (u32 id : taken) {
        if (id > wanted) break;
        if (id == wanted) wanted++;
    }
    last_new_id = wanted;
    return wanted;
}

// After the limit moved `moved` (in the order they moved) from the due
// head of the list to later days: relinks the list in one merge, giving
// the order that re-inserting them one by one would give (a moved item
// stands after every item already on its day).
void relink_moved(const std::vector<elem*>& due, const std::vector<char>& is_moved, std::vector<elem*> moved) {
    elem* rest = due.empty() ? elem_list : due.back()->next;
    elem* head = nullptr;
    elem** link = &head;
    for (size_t i = 0; i < due.size(); i++)
        if (!is_moved[i]) {
            *link = due[i];
            link = &due[i]->next;
        }
    *link = rest;

    std::stable_sort(moved.begin(), moved.end(), [](const elem* a, const elem* b) { return a->tmtrpt < b->tmtrpt; });
    elem* merged = nullptr;
    elem** out = &merged;
    size_t m = 0;
    elem* r = head;
    while (r || m < moved.size()) {
        if (m < moved.size() && (!r || r->tmtrpt > moved[m]->tmtrpt)) {
            *out = moved[m++];
        } else {
            *out = r;
            r = r->next;
        }
        out = &(*out)->next;
    }
    *out = nullptr;
    elem_list = merged;
    insert_cursor = nullptr;
}

}  // namespace

u16 grade_elem(elem* e, u16 grade) {
    u16 today = day_number(0);
    u16 elapsed = (u16)(e->ivl + today - e->tmtrpt);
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

u16 new_interval(u16 livl, u16 rllivl, u16 rp, u16 grade) {
    int e = ann_interval_hook(livl, rllivl, rp, grade);
    int f = adjust_interval(livl, rllivl, rp, grade, e);
    if (f == e) {
        int low = float_to_days((float)e * 0.9f + 0.5f);
        int high = std::min(float_to_days((float)e * 1.1f + 0.5f), MAX_INTERVAL);
        f = low < high ? adjust_interval(livl, rllivl, rp, grade, spread_day(low, high)) : e;
    }
    return (u16)std::min(std::max(f, 0), MAX_INTERVAL);
}

int adjust_interval(u16 livl, u16 rllivl, u16 rp, u16 grade, int e) {
    int steps = e <= 15 ? 3 : e / 4;
    int hi = grade <= 4 ? ann_interval_hook(livl, rllivl, rp, grade + 1) : 0;
    int lo = grade >= 1 ? ann_interval_hook(livl, rllivl, rp, grade - 1) : 0;
    for (int k = 0; k < steps; k++) {
        if (grade <= 4 && e > hi) e--;
        if (grade >= 1 && e < lo) e++;
    }
    if (grade == 0 && e != 0 && e == hi) e--;
    if (grade == 5 && e <= MAX_INTERVAL && e == lo) e++;

    for (int k = 0; k < 3 && grade <= 1 && e > rllivl; k++) e--;
    for (int k = 0; k < 3 && grade == 4 && e < rllivl; k++) e++;
    for (int k = 0; k < 3 && grade == 5 && e <= rllivl; k++) e++;
    if (grade == 0 || grade >= 5) return e;
    return (int)((float)(2 * e + (lo + hi) / 2) * 0.33333334f);
}

int spread_day(int low, int high) {
    if (high <= low) return low;
    int today = day_number(0);
    int first = today + low, last = today + high;
    std::vector<int> count(high - low + 1, 0);
    for (elem* e = elem_list; e && e->tmtrpt <= last; e = e->next)
        if (e->tmtrpt >= first) count[e->tmtrpt - first]++;
    int busiest = *std::max_element(count.begin(), count.end());
    // The busiest day keeps a weight of 5, so the total is never 0.
    int total = 0;
    for (int c : count) total += busiest - c + 5;
    int r = random_below(total), running = 0;
    for (size_t d = 0; d < count.size(); d++) {
        running += busiest - count[d] + 5;
        if (running > r) return low + (int)d;
    }
    return high;
}

int getReviewsForDay(int limit) {
    u16 today = day_number(0);
    int due = count_due_within(0, nullptr);
    if (limit < 2 || due < limit) return 0;

    // Items only leave days up to today during the call, and a later day's
    // count is first needed before any item moves onto it, so counting every
    // day in one pass now gives the counts taken when first needed.
    std::vector<int> day_count(kCountedDays, 0);
    std::vector<elem*> due_items;
    for (elem* e = elem_list; e; e = e->next) {
        int off = e->tmtrpt - today;
        if (off >= kCountedDays) break;
        if (off <= 0)
            due_items.push_back(e);
        else
            day_count[off]++;
    }

    std::vector<char> is_moved(due_items.size(), 0);
    std::vector<elem*> moved;
    float factor = 1.05f;
    for (int pass = 0; pass < 10; pass++, factor += 0.05f) {
        for (size_t i = 0; i < due_items.size() && due > limit; i++) {
            elem* e = due_items[i];
            if (is_moved[i]) continue;
            int h = float_to_days((float)ann_interval_hook(e->livl, e->rllivl, e->rp, e->gr) * factor + 0.5f);
            u16 target = (u16)(e->tmtrpt + h - e->ivl);
            if (h <= e->ivl || target <= today) continue;
            int off = target - today, on_day = 0;
            if (off < kCountedDays)
                on_day = day_count[off];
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
        relink_moved(due_items, is_moved, moved);
        record_change();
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
    insert_elem_sorted(e);
    elem_count++;
    record_change();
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
    u32 old_id = q->id;
    for (elem* x = elem_list; x; x = x->next) {
        if (x->sstick == old_id) x->sstick = e->id;
        if (x->hstick == old_id) x->hstick = e->id;
    }
    for (elem_queue* x = queue_list; x; x = x->next) {
        if (x->sstick == old_id) x->sstick = e->id;
        if (x->hstick == old_id) x->hstick = e->id;
    }
    delete_elq(q);
    return e;
}

void grading_reset() {
    ann_interval_hook = ann_interval;
    last_new_id = 0;
}
