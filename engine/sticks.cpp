// Stick partners: setting a hard or soft stick, keeping a stuck queued
// partner directly behind its item, and the look-ups the review uses.
#include "engine/sticks.h"
#include "engine/schedule.h"

// `own` is the stick being set, `other` the one it clears where it does.
static void set_stick(u32 id, u32 partner, u32 elem::*own, u32 elem::*other, u32 elem_queue::*qown,
                      u32 elem_queue::*qother) {
    // A record stuck to itself would be moved relative to itself.
    if (id == 0 || partner == id) return;
    mark_db_modified();
    if (elem* e = find_elem_by_id(id)) {
        e->*own = partner;
        e->*other = 0;
        return;
    }
    elem_queue* q = find_elq_by_id(id);
    if (!q) return;
    elem_queue* p = partner ? find_elq_by_id(partner) : nullptr;
    q->*qown = partner;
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
