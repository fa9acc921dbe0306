// The main window's memory of the last action Cancel Last Grade can undo, and
// the stick request waiting for the next stored item. Both name items by id,
// never by pointer: the knowledge manager, the duplicate removal, a merge or
// a synchronisation can free an item while it is remembered, and a stale id
// is simply not found again.
#pragma once
#include "engine/items.h"
#include <string>

// The four stick requests for the next stored item, by item id (0 = none).
// Only the first non-zero one, in this order, is applied.
struct RememberStick {
    unsigned softTo = 0;    // the new item soft-sticks to this item
    unsigned hardTo = 0;    // the new item hard-sticks to this item
    unsigned softFrom = 0;  // this item soft-sticks to the new item
    unsigned hardFrom = 0;  // this item hard-sticks to the new item

    // Applies the request to the new item with this id; 1 when one applied.
    int setYourStick(unsigned newId) const;
    bool pending() const { return softTo || hardTo || softFrom || hardFrom; }
};

// The last undoable action: a grading in Review or Force, the first grade of
// a queued item (New, or one added with "Add"), or a typed item stored in
// Input (to the queue with OK, or graded into learning).
struct PrevItem {
    bool valid = false;      // there is something to undo
    int kind = 0;            // the screen mode the action happened in: 1, 2, 3, 4 or 9
    elem saved = {};         // the graded item's record before grading; its text pointers are never followed
    u32 itemId = 0;          // the graded item, the learning item a queued item became, or a typed item graded
    u32 reverseId = 0;       // the and-vice-versa twin stored with a typed item, 0 = none
    u32 queuedId = 0;        // the queued item stored from Input with OK, 0 = none
    int queuedCategory = 0;  // category of the introduced queued item
    std::string question;    // texts of the introduced queued item (kinds 2 and 9)
    std::string answer;
    RememberStick stick;     // the stick request applied to a typed item; cleared otherwise

    // A learning item about to be graded (kinds 1, 4) or a typed item just
    // graded into learning (kind 3).
    void rememberElem(const elem* e, int kind);
    // A queued item about to be introduced (kinds 2, 9); the learning item it
    // becomes is named afterwards with itemId.
    void rememberElq(const elem_queue* q, int kind);
    // A typed item stored in the queue from Input, with the request applied to it.
    void set_elq(const elem_queue* q, const RememberStick& request);
    // Forgets the action when it names this deleted item.
    void forget(u32 id) {
        if (id && (id == itemId || id == queuedId || id == reverseId)) clear();
    }
    void clear() { *this = PrevItem(); }
};
