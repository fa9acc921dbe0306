// The records a window's chosen rows hold (an item's or a queued item's
// address, as the row keeps it, with its id), handed to a command over
// them (chosenSetCommand) as its turn reaches each: between two slices of
// the command the program's events run, and what they do to the database
// may have taken a row's record away.
//
//   chosenRowRecords records;
//   ... apply(i, change):
//       if (elem* e = records.item(rows[i].item, rows[i].id)) change.remove_item(e);
//       records.acted();
#pragma once
#include "engine/items.h"

class chosenRowRecords {
public:
    // Made when the command begins, the rows right then.
    chosenRowRecords();
    // The row's record, or null when it may be gone. While nothing but the
    // command changed the database since it began, every row's record is
    // there as the rows hold it (no two rows hold one record): no look-up
    // is needed, and a record whose id others share is found all the same.
    // Once others changed it (a chore between two slices), a record counts
    // only when the look-up by its id finds that very address, which is
    // never read before.
    elem* item(elem* row, u32 id);
    elem_queue* queued(elem_queue* row, u32 id);
    // After the command's part for a record, done or passed over.
    void acted();

private:
    // Notes whether others changed the database since the last part.
    void lookForOthers();

    unsigned long changes;  // the database's change count after the command's last part
    bool others = false;    // others changed the database since the command began
};
