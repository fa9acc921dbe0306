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
    committing = false;
    taking_back = false;
    kinds = 0;
    others_changed = false;
    changes_after = 0;
    watch.forget();
    watch.listen(true);
}

void chosen_change::record_op(op::what kind, void* record, void* prev, u32 id, u16 ctgr, bool deleted, char* q, char* a) {
    ops.push_back({kind, record, prev, id, ctgr, deleted, q, a});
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
    record_op(op::ITEM_OUT, e, prev, e->id, 0, true, nullptr, nullptr);
    done(CHANGED_ITEM_LIST);
}

void chosen_change::remove_queued(elem_queue* q) {
    begin_op();
    elem_queue* prev;
    if (!take_out_elq(q, &prev)) return;
    record_op(op::QUEUED_OUT, q, prev, q->id, 0, true, nullptr, nullptr);
    done(CHANGED_QUEUE);
}

void chosen_change::move_item(elem* e, int ctgr) {
    begin_op();
    record_op(op::ITEM_MOVED, e, nullptr, e->id, e->ctgr, false, nullptr, nullptr);
    set_elem_category(e, ctgr);
    done(CHANGED_ITEM_DATA);
}

void chosen_change::move_queued(elem_queue* q, int ctgr) {
    begin_op();
    record_op(op::QUEUED_MOVED, q, nullptr, q->id, q->ctgr, false, nullptr, nullptr);
    set_elq_category(q, ctgr);
    done(CHANGED_QUEUE);
}

elem_queue* chosen_change::to_queue(elem* e) {
    begin_op();
    elem_queue* queued = new_elq_of(e);
    if (queued) {
        record_op(op::QUEUED_IN, queued, nullptr, queued->id, 0, false, nullptr, nullptr);
        kinds |= CHANGED_QUEUE;
    }
    elem* prev;
    if (take_out_elem(e, &prev)) {
        record_op(op::ITEM_OUT, e, prev, e->id, 0, false, nullptr, nullptr);
        kinds |= CHANGED_ITEM_LIST;
    }
    done(0);
    return queued;
}

void chosen_change::replace_texts(elem* e, const char* question, const char* answer) {
    begin_op();
    record_op(op::ITEM_TEXTS, e, nullptr, e->id, 0, false, e->q, e->a);
    e->q = copy_of(question);
    e->a = copy_of(answer);
    // The store indexes no item text: the count alone tells the readers.
    count_db_change();
    done(CHANGED_ITEM_DATA);
}

void chosen_change::replace_texts(elem_queue* q, const char* question, const char* answer) {
    begin_op();
    record_op(op::QUEUED_TEXTS, q, nullptr, q->id, 0, false, q->q, q->a);
    set_elq_texts(q, copy_of(question), copy_of(answer));
    done(CHANGED_QUEUE);
}

elem_queue* chosen_change::append_queued(const char* question, const char* answer, int ctgr) {
    begin_op();
    elem_queue* queued = new_elq(question, answer, ctgr);
    if (queued) {
        record_op(op::QUEUED_IN, queued, nullptr, queued->id, 0, false, nullptr, nullptr);
        kinds |= CHANGED_QUEUE;
    }
    done(0);
    return queued;
}

bool chosen_change::left_some(size_t* next, size_t count, std::vector<leaving>* out) const {
    // Room for every record at the first part: a vector of half a million
    // grown as it goes copies itself whole, each time longer than a frame.
    if (*next == 0) out->reserve(out->size() + ops.size());
    for (size_t end = ops.size() - *next > count ? *next + count : ops.size(); *next < end; ++*next) {
        const op& o = ops[*next];
        if (o.kind == op::ITEM_OUT) {
            const elem* e = static_cast<const elem*>(o.record);
            out->push_back({e, o.id, false, o.deleted, e->q, e->a});
        } else if (o.kind == op::QUEUED_OUT) {
            const elem_queue* q = static_cast<const elem_queue*>(o.record);
            out->push_back({q, o.id, true, true, q->q, q->a});
        }
    }
    return *next == ops.size();
}

std::vector<chosen_change::leaving> chosen_change::left() const {
    std::vector<leaving> out;
    size_t next = 0;
    left_some(&next, SIZE_MAX, &out);
    return out;
}

bool chosen_change::commit_some(size_t records) {
    if (taking_back) return true;
    if (!committing) {
        committing = true;
        // Nothing is taken back from here on: the frees need no noting.
        watch.listen(false);
        watch.forget();
    }
    const bool changed = kinds != 0 || !ops.empty();
    // Told and freed one by one, a part at a time: a set of half a million
    // items takes longer to free than a frame.
    for (; records && !ops.empty(); records--) {
        op& o = ops.front();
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
        ops.pop_front();
    }
    if (!ops.empty()) return false;
    reset();
    if (changed) mark_db_modified();
    return true;
}

void chosen_change::commit() {
    while (!commit_some(SIZE_MAX)) {
    }
}

void chosen_change::undo(op& o, bool alone) {
    // Once others changed the database, a record is asked after by its
    // address, never read, before it is trusted.
    auto there = [&](const void* record) { return alone || !watch.freed(record); };
    switch (o.kind) {
    case op::ITEM_OUT: {
        elem* prev = static_cast<elem*>(o.prev);
        put_back_elem(static_cast<elem*>(o.record), !prev || there(prev), prev);
        break;
    }
    case op::QUEUED_OUT: {
        elem_queue* prev = static_cast<elem_queue*>(o.prev);
        put_back_elq(static_cast<elem_queue*>(o.record), !prev || there(prev), prev);
        break;
    }
    case op::ITEM_MOVED:
        if (there(o.record)) set_elem_category(static_cast<elem*>(o.record), o.ctgr);
        break;
    case op::QUEUED_MOVED:
        if (there(o.record)) set_elq_category(static_cast<elem_queue*>(o.record), o.ctgr);
        break;
    case op::ITEM_TEXTS:
        if (there(o.record)) {
            elem* e = static_cast<elem*>(o.record);
            std::swap(e->q, o.q);
            std::swap(e->a, o.a);
            // The store indexes no item text: the count alone tells the readers.
            count_db_change();
        }
        free_item_text(o.q);
        free_item_text(o.a);
        break;
    case op::QUEUED_TEXTS:
        if (there(o.record)) {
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
        if (there(o.record)) {
            elem_queue* q = static_cast<elem_queue*>(o.record);
            elem_queue* prev;
            if (take_out_elq(q, &prev)) free_elq_record(q);
        }
        break;
    }
}

bool chosen_change::take_back_some(size_t records) {
    if (committing) return true;
    taking_back = true;
    look_for_others();
    const bool alone = !others_changed;
    // What the take-back frees (the queued items it made) is its own.
    watch.listen(false);
    for (; records && !ops.empty(); records--) {
        undo(ops.back(), alone);
        ops.pop_back();
    }
    watch.listen(true);
    // Others' changes between two parts are told apart from its own.
    changes_after = get_db_change_count();
    if (!ops.empty()) return false;
    if (kinds && alone) {
        elq_next_id = next_queued_id;
        db_modified_time = modified_before;
    }
    reset();
    return true;
}

void chosen_change::take_back() {
    while (!take_back_some(SIZE_MAX)) {
    }
}
