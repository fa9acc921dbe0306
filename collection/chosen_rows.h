// A command over a window's chosen rows as the collection windows run it
// (chosenSetCommand): the rows' records handed to the command's part from
// the last row to the first, each asked after when its turn comes (between
// two slices the program's events run, and what others do to the database
// may free a row's record), and the item the main window shows let go
// before, as the command may free it, and shown again when the user
// cancels.
//
//   std::vector<rowRecord> chosen = ...;    // the chosen rows' records, top to bottom, read after the question
//   chosenRows rows(this, title, message, chosen, [&](size_t i, const rowRecord& r, chosen_change& change) {
//       removeRowRecord(r, change);
//   });
//   if (!rows.run()) return 1;              // cancelled: the collection, and the main window, as before
#pragma once
#include <fx.h>

#include <functional>
#include <vector>

#include "framework/chosen_set_command.h"

// What a row holds: a learning item or a queued item (by its address), or
// neither when it is gone.
struct rowRecord {
    elem* item = nullptr;          // the learning item, or null
    elem_queue* queued = nullptr;  // the queued item, or null
};

// The row's record leaves its list (none: nothing).
void removeRowRecord(const rowRecord& record, chosen_change& change);

class chosenRows {
public:
    // The part of the i-th row counted from the last: its record, or none
    // (both null) when others freed it since the command began (one rule
    // for every window, by address: right where ids repeat and where a new
    // record took a freed one's address).
    typedef std::function<void(size_t i, const rowRecord& record, chosen_change& change)> rowPart;

    // owner, title, message, withQueue: as chosenSetCommand's; topToBottom:
    // the chosen rows' records, top to bottom, as the rows hold them now.
    chosenRows(FXWindow* owner, const FXString& title, const FXString& message, const std::vector<rowRecord>& topToBottom,
               rowPart part, bool withQueue = false);
    chosenRows(const chosenRows&) = delete;
    chosenRows& operator=(const chosenRows&) = delete;

    // The command, for what else it takes (thenPrepare, whenSettled) and
    // tells (left, changedKinds).
    chosenSetCommand& command() { return setCommand; }

    // Runs it; true when it went through. The item the main window shows is
    // let go first (its texts kept on the screen) unless keepShown; when the
    // user cancelled, shownAgain runs once the collection is whole again,
    // else the item let go is shown again for reading.
    bool run(bool keepShown = false, const std::function<void()>& shownAgain = nullptr);

private:
    std::vector<rowRecord> records;  // the rows' records, from the last row to the first
    rowPart part;                    // one row's part
    chosenSetCommand setCommand;     // the command
};
