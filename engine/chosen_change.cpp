// A change of chosen records made in parts: the operations log what they
// did, so that the commit frees what left and the take-back undoes them in
// the reverse order. The store links the lists; this file keeps the log.
#include "engine/chosen_change.h"
#include "engine/log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
char* copy_of(const char* text) {
    if (!text) text = "";
    size_t n = strlen(text) + 1;
    char* copy = (char*)xmalloc(n);
    memcpy(copy, text, n);
    return copy;
}
}  // namespace

chosen_change::chosen_change() { reset(); }

chosen_change::~chosen_change() {
    // Past the point of no return the rest is made for good.
    if (committing)
        commit();
    else
        take_back();
}

void chosen_change::reset() {
    ops.clear();
    committed = 0;
    committing = false;
    kinds = 0;
    others_changed = false;
    changes_after = 0;
}

void chosen_change::look_for_others() {
    if (!ops.empty() && get_db_change_count() != changes_after) others_changed = true;
}

void chosen_change::begin_op() {
    look_for_others();
    if (!ops.empty()) return;
    // What the take-back gives back besides the records: as the first
    // operation found them.
    modified_before = get_db_modified_time();
    next_queued_id = elq_next_id;
}

void chosen_change::done(int kind) {
    kinds |= kind;
    changes_after = get_db_change_count();
}

bool chosen_change::prepare(size_t records) { return index_queue_some(records); }

void chosen_change::remove_item(elem* e) {
    begin_op();
    elem* prev;
    if (!take_out_elem(e, &prev)) return;
    ops.push_back({op::ITEM_OUT, e, prev, e->id, prev ? prev->id : 0, 0, true, nullptr, nullptr});
    done(CHANGED_ITEM_LIST);
}

void chosen_change::remove_queued(elem_queue* q) {
    begin_op();
    elem_queue* prev;
    if (!take_out_elq(q, &prev)) return;
    ops.push_back({op::QUEUED_OUT, q, prev, q->id, prev ? prev->id : 0, 0, true, nullptr, nullptr});
    done(CHANGED_QUEUE);
}

void chosen_change::move_item(elem* e, int ctgr) {
    begin_op();
    ops.push_back({op::ITEM_MOVED, e, nullptr, e->id, 0, e->ctgr, false, nullptr, nullptr});
    set_elem_category(e, ctgr);
    done(CHANGED_ITEM_DATA);
}

void chosen_change::move_queued(elem_queue* q, int ctgr) {
    begin_op();
    ops.push_back({op::QUEUED_MOVED, q, nullptr, q->id, 0, q->ctgr, false, nullptr, nullptr});
    set_elq_category(q, ctgr);
    done(CHANGED_QUEUE);
}

elem_queue* chosen_change::to_queue(elem* e) {
    begin_op();
    u32 hstick = e->hstick, sstick = e->sstick;
    elem_queue* queued = new_elq(e->q, e->a, e->ctgr);
    if (queued) {
        queued->hstick = hstick;
        queued->sstick = sstick;
        note_elq_sticks(queued);
        ops.push_back({op::QUEUED_IN, queued, nullptr, queued->id, 0, 0, false, nullptr, nullptr});
        kinds |= CHANGED_QUEUE;
    }
    elem* prev;
    if (take_out_elem(e, &prev)) {
        ops.push_back({op::ITEM_OUT, e, prev, e->id, prev ? prev->id : 0, 0, false, nullptr, nullptr});
        kinds |= CHANGED_ITEM_LIST;
    }
    done(0);
    return queued;
}

void chosen_change::replace_texts(elem* e, const char* question, const char* answer) {
    begin_op();
    ops.push_back({op::ITEM_TEXTS, e, nullptr, e->id, 0, 0, false, e->q, e->a});
    e->q = copy_of(question);
    e->a = copy_of(answer);
    // The store indexes no item text: the count alone tells the readers.
    count_db_change();
    done(CHANGED_ITEM_DATA);
}

void chosen_change::replace_texts(elem_queue* q, const char* question, const char* answer) {
    begin_op();
    ops.push_back({op::QUEUED_TEXTS, q, nullptr, q->id, 0, 0, false, q->q, q->a});
    set_elq_texts(q, copy_of(question), copy_of(answer));
    done(CHANGED_QUEUE);
}

elem_queue* chosen_change::append_queued(const char* question, const char* answer, int ctgr) {
    begin_op();
    elem_queue* queued = new_elq(question, answer, ctgr);
    if (queued) {
        ops.push_back({op::QUEUED_IN, queued, nullptr, queued->id, 0, 0, false, nullptr, nullptr});
        kinds |= CHANGED_QUEUE;
    }
    done(0);
    return queued;
}

bool chosen_change::left_some(size_t* next, size_t count, std::vector<leaving>* out) const {
    for (size_t end = ops.size() - *next > count ? *next + count : ops.size(); *next < end; ++*next) {
        const op& o = ops[*next];
        if (o.kind == op::ITEM_OUT) {
            const elem* e = static_cast<const elem*>(o.record);
            out->push_back({o.id, false, o.deleted, e->q, e->a});
        } else if (o.kind == op::QUEUED_OUT) {
            const elem_queue* q = static_cast<const elem_queue*>(o.record);
            out->push_back({o.id, true, true, q->q, q->a});
        }
    }
    return *next == ops.size();
}

std::vector<chosen_change::leaving> chosen_change::left() const {
    std::vector<leaving> out;
    out.reserve(ops.size());
    size_t next = 0;
    left_some(&next, SIZE_MAX, &out);
    return out;
}

bool chosen_change::commit_some(size_t records) {
    committing = true;
    // Told and freed one by one, a part at a time: a set of half a million
    // items takes longer to free than a frame.
    for (size_t end = committed + std::min(records, ops.size() - committed); committed < end; committed++) {
        op& o = ops[committed];
        switch (o.kind) {
        case op::ITEM_OUT:
            note_elem_gone(static_cast<const elem*>(o.record));
            free_elem_record(static_cast<elem*>(o.record));
            break;
        case op::QUEUED_OUT: free_elq_record(static_cast<elem_queue*>(o.record)); break;
        case op::ITEM_TEXTS:
        case op::QUEUED_TEXTS:
            free_item_text(o.q);
            free_item_text(o.a);
            break;
        default: break;
        }
    }
    if (committed < ops.size()) return false;
    const bool changed = !ops.empty();
    reset();
    if (changed) mark_db_modified();
    return true;
}

void chosen_change::commit() {
    while (!commit_some(SIZE_MAX)) {
    }
}

void chosen_change::undo(op& o) {
    const bool alone = !others_changed;
    switch (o.kind) {
    case op::ITEM_OUT: {
        elem* e = static_cast<elem*>(o.record);
        elem* prev = static_cast<elem*>(o.prev);
        // The record in front of it may have gone meanwhile, freed: it is
        // asked for by id, never read, before it is trusted.
        bool known = alone || !prev || find_elem_by_id(o.prev_id) == prev;
        put_back_elem(e, known, prev);
        break;
    }
    case op::QUEUED_OUT: {
        elem_queue* q = static_cast<elem_queue*>(o.record);
        elem_queue* prev = static_cast<elem_queue*>(o.prev);
        bool known = alone || !prev || find_elq_by_id(o.prev_id) == prev;
        put_back_elq(q, known, prev);
        break;
    }
    case op::ITEM_MOVED:
        if (alone || find_elem_by_id(o.id) == o.record) set_elem_category(static_cast<elem*>(o.record), o.ctgr);
        break;
    case op::QUEUED_MOVED:
        if (alone || find_elq_by_id(o.id) == o.record) set_elq_category(static_cast<elem_queue*>(o.record), o.ctgr);
        break;
    case op::ITEM_TEXTS:
        if (alone || find_elem_by_id(o.id) == o.record) {
            elem* e = static_cast<elem*>(o.record);
            std::swap(e->q, o.q);
            std::swap(e->a, o.a);
        }
        free_item_text(o.q);
        free_item_text(o.a);
        break;
    case op::QUEUED_TEXTS:
        if (alone || find_elq_by_id(o.id) == o.record) {
            elem_queue* q = static_cast<elem_queue*>(o.record);
            char* q_now = q->q;
            char* a_now = q->a;
            set_elq_texts(q, o.q, o.a);
            o.q = q_now;
            o.a = a_now;
        }
        free_item_text(o.q);
        free_item_text(o.a);
        break;
    case op::QUEUED_IN:
        if (alone || find_elq_by_id(o.id) == o.record) {
            elem_queue* q = static_cast<elem_queue*>(o.record);
            elem_queue* prev;
            if (take_out_elq(q, &prev)) free_elq_record(q);
        }
        break;
    }
}

void chosen_change::take_back() {
    if (committing) return;
    look_for_others();
    const bool alone = !others_changed;
    for (auto o = ops.rbegin(); o != ops.rend(); ++o) undo(*o);
    if (!ops.empty() && alone) {
        elq_next_id = next_queued_id;
        db_modified_time = modified_before;
    }
    reset();
}
