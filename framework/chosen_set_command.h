// A window's command over its chosen records (the rows or entries a user
// chose: delete, move to the queue, change the category, change the texts,
// copy into the queue) run as one change of the collection, a slice at a
// time under the progress dialog, with Cancel taking it back whole.
//
// Use (a window's Delete over its chosen rows):
//
//   std::vector<elem*> chosen = ...;        // what the chosen rows hold, read after the question
//   chosenSetCommand command(this, title, message, chosen.size(),
//       [&](size_t i, chosen_change& change) {
//           if (change.still_there(chosen[i])) change.remove_item(chosen[i]);  // asked now
//       });
//   if (!command.run()) return 1;           // cancelled: the collection, and so the rows, as before
//   ...rebuild the rows once, repaint once, colours once...
//
// What run() does:
// - tells the main window the command begins (mainWindowServices::
//   beginChosenSetCommand: a save that comes due waits, so that a kill at any
//   moment leaves all or none of the command in the folder);
// - the caller's work before the records, if it set one (firstPrepare),
//   slice after slice with the events between;
// - calls apply(i, change) for i = 0 .. count-1 in that order, each once,
//   never again (a change to the database by others meanwhile does not
//   start the command over: apply asks after its record when its turn
//   comes, chosen_change::still_there, and passes over one that is gone);
// - between slices of records the windows answer: every few milliseconds
//   the program's events run (under the progress dialog, which shows once
//   the command has taken 300 ms, as steppedWork's does), so that no window
//   waits a frame; the windows may read and count the lists meanwhile, which
//   are right after every record (see chosen_change), but must not act on
//   the records the command is changing: the caller's own window keeps its
//   rows as they were, and its checks of them against the lists, until
//   run() returned;
// - with withQueue (the command moves items to the queue or appends queued
//   items), the queue's look-up of duplicates is built a part at a time
//   before the records, and again after events that dropped it;
// - then the caller's preparation, if it set one (thenPrepare), slice after
//   slice with the events between;
// - then the images the deleted records named are looked for in every
//   other text, a part at a time, so that those nothing names any more are
//   offered for deletion at the end (those that are the program's own files:
//   each looked for on the disk, a part at a time too);
// - Cancel in the progress dialog takes the change back, a slice at a time
//   with the events between, under the dialog, which says it is finishing
//   and whose Cancel is greyed meanwhile (a million records take longer to
//   put back than a frame), then the caller's own putting back
//   (whenTakenBack) likewise; run() returns false once the collection is as
//   before the command;
// - otherwise the change is decided: from here on the dialog says it is
//   finishing and its Cancel is greyed; the caller's own bringing in line
//   (whenSettled) and then the commit (chosen_change::commit_some) go a
//   slice at a time with the events between, and run() returns true;
// - either way the main window is then told once what to do
//   (endChosenSetCommand: the undo memory, the images nothing names any
//   more, one autosave request, counters and title).
// A command over a few records (kFewRecords or fewer) runs at once, without
// the progress dialog or the events between records, as the single-record
// commands always did, unless the caller asks for them
// (eventsBetweenSlices); the texts are searched for the images those records
// leave on helper threads while the window's thread waits (at a million
// items, a walk of every text takes several frames).
//
// A window whose entries point at the records (rather than naming them)
// brings them in line through whenSettled: once the change is decided,
// before the records that leave are freed and before the main window is
// told, whose questions (the images offered) let every window repaint.
// Records deleted on the way of others (the items a deleted category takes
// along) keep their images unoffered through offerImagesOf, which names
// the records whose images are offered by their addresses: a queued item
// and a learning item may share an id.
//
// After run() returned true, left() tells what left the lists and
// changedKinds() what the change changed (chosen_change::CHANGED_...).
#pragma once
#include <fx.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/chosen_change.h"

struct chosenSetOutcome;

// Calls part(i) for the indices from `next` on below `count`, `perSlice` of
// them at most, `next` moving past them: one call a slice of a command's
// own work over many (its rows put back, its entries followed); true once
// every index was done.
template <class Part>
bool inSlices(size_t& next, size_t count, size_t perSlice, Part part) {
    for (size_t end = std::min(count, next + perSlice); next < end; next++) part(next);
    return next == count;
}

class chosenSetCommand {
public:
    // Commands over this many records or fewer run at once.
    static constexpr size_t kFewRecords = 64;

    typedef std::function<void(size_t index, chosen_change& change)> applyFn;

    // owner: the window the progress dialog belongs to; title and message:
    // the dialog's texts; count: the records; apply: one record's part.
    chosenSetCommand(FXWindow* owner, const FXString& title, const FXString& message, size_t count, applyFn apply,
                     bool withQueue = false);
    chosenSetCommand(const chosenSetCommand&) = delete;
    chosenSetCommand& operator=(const chosenSetCommand&) = delete;

    // Work of the caller's before the first record (finding which records
    // the command is over, say): called again and again, a slice each time,
    // with the events between, until it returns true. It changes nothing: a
    // Cancel meanwhile has nothing to take back.
    void firstPrepare(std::function<bool()> slice) { before = std::move(slice); }
    // Work of the caller's once every record is applied: called again and
    // again, a slice each time, with the events between (as between the
    // records' slices), until it returns true. It prepares what the window
    // changes once run() returned true (its own lists, say, for a set too
    // large to go through in one step), and changes nothing the window
    // shows meanwhile: a Cancel throws it away as the change is taken back.
    void thenPrepare(std::function<bool()> slice) { prepare = std::move(slice); }
    // The caller's part once the command goes through for good: called
    // again and again, a slice each time, with the events between, until it
    // returns true; all of it before the commit, so that what leaves is
    // still readable (it is freed after). Never called when cancelled. The
    // windows may repaint between slices: what the caller has brought in
    // line so far and what it has not must both be drawable.
    void whenSettled(std::function<bool()> slice) { settled = std::move(slice); }
    // The caller's part once a Cancel has taken the change back (what its
    // rows showed put back, say): called again and again, a slice each
    // time, with the events between, until it returns true, before run()
    // returns false. Never called when the command went through.
    void whenTakenBack(std::function<bool()> slice) { takenBack = std::move(slice); }
    // Only the images of deleted records this accepts (by the record's
    // address, compared only) are offered; without it, those of every
    // deleted record.
    void offerImagesOf(std::function<bool(const void* record)> offered) { this->offered = std::move(offered); }
    // The events run between slices, under the progress dialog once it
    // takes long, however few the records: for a caller whose own part is
    // long whatever their number (a window laying out every entry below
    // the first one that moved).
    void eventsBetweenSlices() { stepped = true; }
    // A listening watch of the caller's (over its rows' records) that does
    // not hear the change's own frees, its commit's and its take-back's:
    // the caller's rows no longer name what they free, and half a million
    // frees noted would cost the caller's thread long steps. It hears
    // others' frees between the slices as ever.
    void ownFreesUnheardBy(record_watch* watch) { unheard = watch; }

    // Runs it (see above): true when committed, false when cancelled.
    bool run();

    // What left the lists, in the order it left (as chosen_change::left, the
    // texts no longer readable), and what changed; valid after run().
    const std::vector<chosen_change::leaving>& left() const { return gone; }
    int changedKinds() const { return kinds; }

private:
    // Applies every record, a slice at a time with the events between,
    // then the caller's preparation, then notes the ids of the records that
    // left and finds the images to offer (outcome's); when the user
    // cancelled, takes the change back in slices and returns false. Else,
    // past the point of no return, the caller's settling and the commit, in
    // slices too.
    bool applyAll(chosen_change& change, chosenSetOutcome& outcome);

    FXWindow* owner;                        // the progress dialog's owner
    FXString title, message;                // its texts
    size_t count;                           // the records
    applyFn apply;                          // one record's part
    bool withQueue;                         // the queue's duplicate look-up is built first
    bool stepped = false;                   // the events run between slices however few the records
    std::function<bool()> before;           // the caller's work before the first record, a slice a call; null for none
    std::function<bool()> prepare;          // the caller's preparation, a slice a call; null for none
    std::function<bool()> settled;          // the caller's part once decided, a slice a call, or empty
    std::function<bool()> takenBack;        // the caller's part once cancelled, a slice a call, or empty
    std::function<bool(const void*)> offered;  // whose images are offered, or empty for every deleted record's
    record_watch* unheard = nullptr;        // the caller's watch deaf to the change's own frees, or null
    std::vector<chosen_change::leaving> gone;  // what left, once run
    int kinds = 0;                          // what changed, once run
};
