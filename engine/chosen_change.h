// A change of many chosen records (a window's command over its chosen rows
// or entries) made a record at a time, so that a window answers between the
// parts, and taken back whole until it is committed.
//
//   chosen_change change;
//   while (!change.prepare(4096)) { ...the window's events... }
//   for (each chosen record, when its turn comes)
//       if (change.still_there(e)) change.remove_item(e);  // in parts
//   change.commit();       // or change.take_back(), or let it go uncommitted
//   // or, for a large change, in parts with the events between:
//   while (!change.commit_some(4096)) { ...the window's events... }
//   while (!change.take_back_some(4096)) { ...the window's events... }
//
// Each operation costs the same whatever the collection's size (amortized),
// once prepare() has returned true. Between two operations the lists, the
// counts (get_elem_count, get_elq_count, the per-category counts), the
// look-ups by id and by stick partner, the day index and its category
// chains and the queue's duplicate index are all as after the operations
// done so far: windows may read and count them between parts. What left a
// list is out of every look-up but not freed, and the elems-gone hook is
// not yet told of it: whoever keeps item pointers of its own (the review's
// selection) must not choose from them while a change is under way.
//
// Until commit(), take_back() restores the collection as it was before the
// first operation: the same records (the same addresses) in the same list
// and queue order, with their ids, sticks, texts and categories, the counts,
// the next queued id, and, when nothing but this change changed the
// database meanwhile (its change count), the change time. When others
// changed it meanwhile (a chore between two parts, or between two parts of
// the take-back), what they did stays: a record this change altered in
// place is restored only while the store has not freed it (its address,
// never read before: see still_there), and a record this change took out
// goes back behind the record it followed while that one is still there
// and the order allows, else behind every item of its day (the tail, for a
// queued item). take_back_some() does it a part at a time, the operations
// undone from the last; its first call is a point of no return too: no
// operation nor commit follows it, and the change is taken back whole.
//
// commit() frees what left for good (items deleted or moved to the queue,
// queued items deleted, texts replaced), tells the elems-gone hook of each
// item that left the list, and records one change (mark_db_modified).
// commit_some() does the same a part at a time; its first call is the point
// of no return: take_back() does nothing from then on. Between its parts
// the lists, counts and look-ups stay as after the operations (what left
// is out of them, freed or not yet), the records not yet freed are still
// readable, and the change is recorded (mark_db_modified) at the last part
// only. A change destroyed uncommitted is taken back; one destroyed part
// way through its commit is committed whole.
//
// The log of operations grows in blocks that never move, and gives them up
// as the commit or the take-back goes: a change of a million records never
// copies its log nor frees it in one go.
#pragma once
#include "engine/items.h"

#include <cstddef>
#include <deque>
#include <vector>

// What a chosen_change changed (changed_kinds()); they combine with |.
enum {
    CHANGED_ITEM_LIST = 1,  // learning items left the list
    CHANGED_QUEUE = 2,      // queued items left, came or changed
    CHANGED_ITEM_DATA = 4,  // learning items' texts or categories changed
};

class chosen_change {
public:
    chosen_change();
    ~chosen_change();
    chosen_change(const chosen_change&) = delete;
    chosen_change& operator=(const chosen_change&) = delete;

    // Builds the queue's duplicate index (see index_queue_some) up to
    // `records` more queued items; true once it is whole. Moving items to
    // the queue and appending queued items look duplicates up there: call
    // it until true before them (again after events that may have changed
    // the database), so that no operation builds the whole index at once.
    bool prepare(size_t records);

    // The operations; each acts on a linked record (as the store looks it up
    // now) and does what the old single-record function did.
    // delete_elem: the item leaves the list.
    void remove_item(elem* e);
    // delete_elq: the queued item leaves the queue.
    void remove_queued(elem_queue* q);
    // set_elem_category / a queued item's ctgr: the record moves to the category.
    void move_item(elem* e, int ctgr);
    void move_queued(elem_queue* q, int ctgr);
    // elem_to_queue: a queued item of the item's texts, category and stick
    // partners joins the queue's tail and the item leaves the list; an equal
    // queued item already there makes it leave without one (null).
    elem_queue* to_queue(elem* e);
    // The record's question and answer become copies of these texts.
    void replace_texts(elem* e, const char* question, const char* answer);
    void replace_texts(elem_queue* q, const char* question, const char* answer);
    // new_elq: a new queued item at the tail; null when an equal one is queued.
    elem_queue* append_queued(const char* question, const char* answer, int ctgr);

    // Whether a record a window named when the change began (its row's or
    // entry's address, which this never reads) is still there: false once
    // the store freed that address (others' changes between two parts),
    // whatever record has taken it since; a record this change took out
    // counts as there. The one test a command makes before it hands a
    // record to an operation.
    bool still_there(const void* record) const { return !watch.freed(record); }

    // What the operations changed so far (CHANGED_...); 0 for nothing.
    int changed_kinds() const { return kinds; }
    // The records that left their list so far, in the order they left:
    // items deleted or moved to the queue (queued false), queued items
    // deleted (queued true). Read before commit(), which frees them.
    struct leaving {
        const void* record;  // the record (its address), for comparison only once it is freed
        u32 id;           // the record's id
        bool queued;      // a queued item (else a learning item)
        bool deleted;     // deleted (else moved to the queue: its texts live on there)
        const char* q;    // its texts, valid until commit() or take_back()
        const char* a;
    };
    std::vector<leaving> left() const;
    // The same read a part at a time, for a caller whose windows may not
    // wait while half a million operations are read: appends to *out what
    // the `count` operations from *next took out, and moves *next past
    // them; true once every operation is read.
    bool left_some(size_t* next, size_t count, std::vector<leaving>* out) const;

    // Makes the change for good (see above); later calls do nothing.
    void commit();
    // Makes it for good a part at a time: up to `records` operations' records
    // told of and freed; true once the whole change is made, the change then
    // empty, as new.
    bool commit_some(size_t records);
    // Restores the collection as before the change (see above); the change
    // is then empty, as new. Does nothing once commit_some() began.
    void take_back();
    // The same a part at a time: up to `records` operations undone, from the
    // last; true once the collection is whole again, the change then empty,
    // as new (at once once commit_some() began, which it leaves alone).
    bool take_back_some(size_t records);

private:
    // One operation, as the take-back undoes it and the commit ends it.
    struct op {
        enum what { ITEM_OUT, QUEUED_OUT, ITEM_MOVED, QUEUED_MOVED, ITEM_TEXTS, QUEUED_TEXTS, QUEUED_IN } kind;
        void* record;         // the elem or elem_queue acted on
        void* prev;           // *_OUT: the record in front of it then, null for the head
        u32 id;               // the record's id then
        u16 ctgr;             // *_MOVED: its category before
        bool deleted;         // ITEM_OUT: deleted (else moved to the queue)
        char* q;              // *_TEXTS: the texts before, the change's until it ends
        char* a;
    };
    // Notes whether others changed the database since this change's last operation.
    void look_for_others();
    // Before an operation: the first one notes what the take-back restores.
    void begin_op();
    // Empty, as new.
    void reset();
    // After an operation: the change count it left.
    void done(int kind);
    // Adds an operation to the log.
    void record_op(op::what kind, void* record, void* prev, u32 id, u16 ctgr, bool deleted, char* q, char* a);
    // Undoes one; alone: nobody else changed the database since the change began.
    void undo(op& o, bool alone);

    std::deque<op> ops;                 // the operations not yet committed nor undone, in order
    record_watch watch;                 // the records others free while the change goes
    bool committing = false;            // commit_some() began: past the point of no return
    bool taking_back = false;           // take_back_some() began: the change goes back whole
    int kinds = 0;                      // what they changed (CHANGED_...)
    bool others_changed = false;        // the database changed between two operations by others
    unsigned long changes_after = 0;    // the change count after the last operation
    time_t modified_before = 0;         // the change time before the first operation
    u32 next_queued_id = 0;             // elq_next_id then
};
