// The removal of exact duplicates in steps: the records are looked at in
// list order, each looked up by a hash of its texts among the groups met so
// far, which keep the record that stays; the others found are then deleted.
// A sort of a million records by their texts would be one long step.
#include "engine/duplicate_removal.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/id_table.h"
#include "engine/items.h"

struct duplicate_removal::work {
    bool queue;                    // over the queued items, else the learning items
    bool any_category;             // records of different categories are duplicates too
    unsigned long seen = 0;        // the database's change count after the last step
    bool begun = false;            // a step has looked at the lists as they stood then
    bool looking = true;           // records are left to look at; else duplicates are left to delete
    void* at = nullptr;            // the next record to look at; null at the list's end
    // The groups met so far, under their texts' hash, each by the record
    // that stays so far. Its slots lie in ordinary pages, given as the
    // looking first touches them, a few in each step: a huge page is
    // cleared whole (and room compacted for it) at its first touch, and a
    // million records' groups touch every one of them in the first step.
    ProbeMap<size_t, void*> kept{false};
    std::vector<void*> doomed;     // the duplicates found, to delete
    size_t deleted = 0;            // how many of them are deleted
    int removed = 0;               // records deleted, over every beginning again
};

namespace {

elem* head_of(const elem*) { return elem_list; }
elem_queue* head_of(const elem_queue*) { return queue_list; }
int count_of(const elem*) { return elem_count; }
int count_of(const elem_queue*) { return elq_count; }
void delete_record(elem* e) { delete_elem(e); }
void delete_record(elem_queue* q) { delete_elq(q); }
// Whether a later record of a group stays in place of the one kept so far:
// a learning item with more reviews; a queued item never.
bool outranks(const elem* later, const elem* kept) { return later->rp > kept->rp; }
bool outranks(const elem_queue*, const elem_queue*) { return false; }

// Whether two records are duplicates: the same bytes of question and answer,
// and the same category unless any category will do.
template <class T>
bool same_texts(const T* x, const T* y, bool any_category) {
    return (any_category || x->ctgr == y->ctgr) && strcmp(x->q, y->q) == 0 && strcmp(x->a, y->a) == 0;
}

}  // namespace

// Looks at up to `records` records from w.at on; the list's end ends the looking.
template <class T>
void duplicate_removal::look(work& w, size_t records) {
    T* r = static_cast<T*>(w.at);
    for (; r && records; r = r->next, records--) {
        const size_t key = queue_key(w.any_category ? 0 : r->ctgr, r->q, r->a);
        T* found = static_cast<T*>(
            w.kept.find_if(key, [&](void* other) { return same_texts(static_cast<const T*>(other), r, w.any_category); }));
        if (!found) {
            w.kept.insert(key, r);
        } else if (outranks(r, found)) {
            w.kept.erase(key, static_cast<void*>(found));
            w.kept.insert(key, r);
            w.doomed.push_back(found);
        } else {
            w.doomed.push_back(r);
        }
    }
    w.at = r;
    if (!r) {
        w.looking = false;
        w.kept.clear();
    }
}

template <class T>
bool duplicate_removal::step_over(work& w, size_t records) {
    if (!w.begun || get_db_change_count() != w.seen) {
        // What was found may be gone: the looking begins again.
        w.begun = true;
        w.looking = true;
        w.at = head_of(static_cast<T*>(nullptr));
        w.kept.clear();
        w.kept.reserve((size_t)count_of(static_cast<T*>(nullptr)));
        w.doomed.clear();
        w.deleted = 0;
    }
    if (w.looking) {
        look<T>(w, records);
    } else {
        for (; w.deleted < w.doomed.size() && records; records--) {
            delete_record(static_cast<T*>(w.doomed[w.deleted++]));
            w.removed++;
        }
    }
    w.seen = get_db_change_count();
    return w.looking || w.deleted < w.doomed.size();
}

duplicate_removal::duplicate_removal(bool queue, bool any_category) : work_(new work) {
    work_->queue = queue;
    work_->any_category = any_category;
}

duplicate_removal::~duplicate_removal() = default;

bool duplicate_removal::step(size_t records) {
    return work_->queue ? step_over<elem_queue>(*work_, records) : step_over<elem>(*work_, records);
}

int duplicate_removal::removed() const { return work_->removed; }

// With `queue`, over the queued items.
static int remove_duplicates(bool queue, int any_category) {
    duplicate_removal removal(queue, any_category != 0);
    while (removal.step(SIZE_MAX)) {
    }
    return removal.removed();
}

int remove_elem_duplicates(int any_category) { return remove_duplicates(false, any_category); }

int remove_elq_duplicates(int any_category) { return remove_duplicates(true, any_category); }
