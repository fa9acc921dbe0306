// Stick partners: setting a hard or soft stick, keeping a stuck queued
// partner directly behind its item, and the look-ups the review uses.
#include "engine/sticks.h"
#include "engine/schedule.h"
#include <vector>

// `own` is the stick being set, `other` the one it clears where it does.
static void set_stick(u32 id, u32 partner, u32 elem::*own, u32 elem::*other, u32 elem_queue::*qown,
                      u32 elem_queue::*qother) {
    // A record stuck to itself would be moved relative to itself.
    if (id == 0 || partner == id) return;
    mark_db_modified();
    if (elem* e = find_elem_by_id(id)) {
        e->*own = partner;
        e->*other = 0;
        note_elem_sticks(e);
        return;
    }
    elem_queue* q = find_elq_by_id(id);
    if (!q) return;
    elem_queue* p = partner ? find_elq_by_id(partner) : nullptr;
    q->*qown = partner;
    note_elq_sticks(q);
    if (!p) {
        q->*qother = 0;
        return;
    }
    if (q->next != p) move_elq_behind(q, p);
}

void set_hstick(u32 id, u32 partner) {
    set_stick(id, partner, &elem::hstick, &elem::sstick, &elem_queue::hstick, &elem_queue::sstick);
}

void set_sstick(u32 id, u32 partner) {
    set_stick(id, partner, &elem::sstick, &elem::hstick, &elem_queue::sstick, &elem_queue::hstick);
}

elem* get_hstick(elem* e) { return e->hstick ? find_elem_by_id(e->hstick) : nullptr; }

elem* get_due_sstick(elem* e) {
    if (!e->sstick) return nullptr;
    elem* p = find_elem_by_id(e->sstick);
    return p && p->tmtrpt < day_number(0) + 10 ? p : nullptr;
}

// Items stand in the list by the day they were linked under, and within a
// day in the order they were linked.
static bool before_in_list(const elem* x, const elem* y) {
    return x->lday != y->lday ? x->lday < y->lday : x->lseq < y->lseq;
}

void last_stuck_to(u32 partner, u32 elem::*kind, elem** item, elem_queue** queued) {
    std::vector<elem*> items;
    std::vector<elem_queue*> queue;
    find_stuck_to(partner, kind, &items, &queue);
    *item = nullptr;
    *queued = nullptr;
    for (elem_queue* q : queue)
        if (!*queued || elq_before(*queued, q)) *queued = q;
    if (*queued) return;
    for (elem* e : items)
        if (!*item || before_in_list(*item, e)) *item = e;
}

elem* first_stuck_before(const elem* item, const elem* exclude, u16 soon, const std::unordered_set<u32>* passedOver) {
    std::vector<elem*> hard, soft;
    std::vector<elem_queue*> queued;
    find_stuck_to(item->id, &elem::hstick, &hard, &queued);
    find_stuck_to(item->id, &elem::sstick, &soft, &queued);
    elem* first = nullptr;
    auto consider = [&](elem* t) {
        if (t != exclude && t != item && !(passedOver && passedOver->count(t->id)) && (!first || before_in_list(t, first)))
            first = t;
    };
    for (elem* t : hard) consider(t);
    for (elem* t : soft)
        if (t->tmtrpt < soon) consider(t);
    return first;
}
