// A command over a window's chosen rows as the collection windows run it
// (chosenSetCommand): the chosen rows found a slice at a time, then their
// records handed to the command's part from the last row to the first, each
// read and asked after when its turn comes (between two slices the
// program's events run, and what others do to the database may free a
// row's record), and the item the main window shows let go before, as the
// command may free it, and shown again when the user cancels.
//
//   chosenRows rows(this, title, message, list,
//                   [&](FXint row) { return rowRecord{itemOfRow(row), nullptr}; },
//                   [&](size_t i, FXint row, const rowRecord& r, chosen_change& change) {
//                       removeRowRecord(r, change);
//                   });
//   rows.leaveOnceSettled(8192);            // the chosen rows leave once it goes through
//   if (!rows.run()) return 1;              // cancelled: the collection, the rows and the main window as before
//
// At a million rows none of it is one step: finding the chosen rows reads
// every row, and reading their records every chosen one, each far from the
// last in memory (a tenth of a second each at a million). The window's rows
// stay as they are while it runs (the events run modal for its progress
// dialog, and the window holds its own chores), so that the rows found
// first are the rows read afterwards.
#pragma once
#include <fx.h>

#include <functional>
#include <vector>

#include "framework/chosen_set_command.h"

class itemList;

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
    // The record the row at this index of the list names now.
    typedef std::function<rowRecord(FXint row)> rowReader;
    // The part of the i-th chosen row counted from the last, at this index of
    // the list: its record, or none (both null) when others freed it since
    // the command began (one rule for every window, by address: right where
    // ids repeat and where a new record took a freed one's address).
    typedef std::function<void(size_t i, FXint row, const rowRecord& record, chosen_change& change)> rowPart;

    // owner, title, message, withQueue: as chosenSetCommand's; list: the
    // rows, those chosen now the command's; read: a row's record.
    chosenRows(FXWindow* owner, const FXString& title, const FXString& message, itemList* list, rowReader read,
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

    // The chosen rows' indices, top to bottom, once they are found: in the
    // command's parts, in whenSettled and after run().
    const std::vector<FXint>& rows() const { return chosen; }

    // Once the command goes through, before its records are freed, the
    // chosen rows for which `leaves(i)` holds (i counted from the last, as
    // the parts'; every one when null) leave the list `perSlice` at a time
    // from the bottom (reading each row taken out takes a tenth of a second
    // at a million), then `then` runs a slice a call until it returns true.
    // It is the command's whenSettled.
    void leaveOnceSettled(size_t perSlice, std::function<bool(size_t i)> leaves = nullptr,
                          std::function<bool()> then = nullptr);

private:
    // Finds a slice more of the chosen rows; true once all are found.
    bool findSome();
    // Takes a slice of the leaving rows out; true once none is left.
    bool leaveSome(size_t perSlice);

    itemList* list;               // the rows
    rowReader read;               // a row's record
    rowPart part;                 // one row's part
    std::vector<FXint> chosen;    // the chosen rows' indices found so far, top to bottom
    FXint looked = 0;             // the rows looked at so far, from the top
    std::vector<FXint> leaving;   // the chosen rows still to leave, ascending: those on top leave last
    bool leavingFound = false;    // whether `leaving` was filled
    chosenSetCommand setCommand;  // the command
};
