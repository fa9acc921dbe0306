// The undo memory and the pending stick request of the main window.
#include "mainwin/prev_item.h"
#include "engine/sticks.h"

// Applies a pending stick request and records undoable actions. Each recording method clears the
// old record first, so leftover ids cannot mix with the new action.
int RememberStick::setYourStick(unsigned newId) const {
    if (softTo) set_sstick(newId, softTo);
    else if (hardTo) set_hstick(newId, hardTo);
    else if (softFrom) set_sstick(softFrom, newId);
    else if (hardFrom) set_hstick(hardFrom, newId);
    else return 0;
    return 1;
}

void PrevItem::rememberElem(const elem* e, int how) {
    clear();
    valid = true;
    kind = how;
    saved = *e;
    // The copied pointers are dropped because the item may be freed while this record lives.
    saved.next = nullptr;
    saved.q = saved.a = nullptr;
    itemId = e->id;
}

void PrevItem::rememberElq(const elem_queue* q, int how) {
    clear();
    valid = true;
    kind = how;
    queuedCategory = q->ctgr;
    question = q->q;
    answer = q->a;
}

void PrevItem::set_elq(const elem_queue* q, const RememberStick& request) {
    clear();
    valid = true;
    kind = 3;
    queuedId = q->id;
    stick = request;
}
