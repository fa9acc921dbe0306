// The records a window's chosen rows hold (an item's or a queued item's
// address, as the row keeps it), handed to a command over them
// (chosenSetCommand) as its turn reaches each: between two slices of the
// command the program's events run, and what they do to the database may
// have taken a row's record away.
//
//   chosenRowRecords records;
//   ... apply(i, change):
//       if (elem* e = records.item(rowItem[i])) change.remove_item(e);
//       records.acted();
#pragma once
#include <unordered_set>

#include "engine/items.h"

class chosenRowRecords {
public:
    // Made when the command begins, the rows right then.
    chosenRowRecords();
    // The row's record, or null when it is gone. While nothing but the
    // command changed the database since it began, every row's record is
    // there as the rows hold it (no two rows hold one record), and no
    // look-up is needed. Once others changed it (a chore between two
    // slices), a record counts only while the lists still link that very
    // address, which is never read before: a walk of the lists after each
    // such change, not a look-up by id, which finds only the first of the
    // records that share one.
    elem* item(elem* row);
    elem_queue* queued(elem_queue* row);
    // After the command's part for a record, done or passed over.
    void acted();

private:
    // Whether others changed the database since the command began; the
    // linked records found anew after each of their changes.
    bool othersChanged();

    unsigned long changes;                // the database's change count after the command's last part
    bool others = false;                  // others changed the database since the command began
    std::unordered_set<const void*> linked;  // once they did: the items and queued items linked after their last change
};
