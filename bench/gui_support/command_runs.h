// The benchmarks of commands over a set of chosen items, as a user applies
// them to a window's chosen rows or entries: each run on a fresh copy of the
// users' folder (the command changes it), the command measured from its key
// or click until the user has its result, and beside it its floor: the same
// records changed plainly in one batch through the engine, on another fresh
// copy opened by the engine alone.
// The states the benchmarks wait for are what the user sees at the end, never
// a fixed time nor a dialog, so that they hold whether the command runs in
// one go or in steps under a progress dialog.
#pragma once
#include <benchmark/benchmark.h>
#include <fx.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/items.h"
#include "gui_support/user_steps.h"

class vd_window;

// The records a command acts on, by id: a queued item's id as the store
// numbers the queue when it loads it, the same for the same folder.
struct chosenRecords {
    std::vector<u32> items;   // learning items, in list order
    std::vector<u32> queued;  // queued items, in queue order
    size_t size() const { return items.size() + queued.size(); }
};

// The chosen records as the store holds them, in list order; an id the
// store no longer has is left out.
struct recordsInStore {
    std::vector<elem*> items;
    std::vector<elem_queue*> queued;
};
// The records of the ids, found in one walk of each list.
recordsInStore findRecords(const chosenRecords& chosen);
// How many of the records are still in the store.
size_t recordsLeft(const chosenRecords& chosen);

// A fresh copy of a database folder made once (`made`) and the real main
// window started on it as main() starts it, drawn, without its splash; the
// shared window of benchUsersWindow is closed first.
vd_window* benchFreshWindow(const std::string& made);
// The same on the users' folder of `items` items (benchUsersFolder).
vd_window* benchFreshUsersWindow(int items);
// Closes a window of benchFreshUsersWindow and its folder without saving
// what the run changed: the copy is thrown away.
void benchCloseFreshWindow(vd_window* window);

// A plain change of the records in one batch, through the engine.
typedef std::function<void(recordsInStore&)> recordsBatch;
// The floor of a command: `batch` over the chosen records on a fresh copy
// of the folder opened by the engine alone, in milliseconds (the records
// are found before the clock starts), under the busy load (busyLoadIf) when
// `busy`, as the command ran. Nothing of it is saved.
double engineFloorMs(const std::string& made, const chosenRecords& chosen, const recordsBatch& batch, bool busy);
// The same on the users' folder of `items` items.
double engineFloorMs(int items, const chosenRecords& chosen, const recordsBatch& batch, bool busy);
// A floor measured by `floor` in the program itself (a file written
// plainly, a sort), under the busy load when `busy`.
double liveFloorMs(const std::function<double()>& floor, bool busy);
// The batches: every record deleted (delete_elems_if, delete_elqs_if);
// every record's category set to `category` in one pass (set_elem_category
// in list order); every learning item turned into a queued item (queued as
// new_elq does, then the items deleted in one pass, as the command line
// does); every record copied into the queue of `category` with question and
// answer exchanged (new_elq); every record's question and answer exchanged;
// every record's image (or sound) tag of both texts replaced by `path`.
recordsBatch deleteBatch();
recordsBatch categoryBatch(int category);
recordsBatch toQueueBatch();
recordsBatch copyInvertedBatch(int category);
recordsBatch exchangeBatch();
recordsBatch mediaBatch(bool sounds, const FXString& path);

// A command's steps measured from its key or click (measureUserSteps on the
// window's status line) once the lead-in ran unmeasured, under the busy load
// (busyLoadIf) when `busy` from the lead-in's end until the meter stopped;
// `afterwards` then runs with no load.
userActionFigures measureCommandSteps(vd_window* window, bool busy, std::vector<userStep> leadIn,
                                      const std::vector<userStep>& steps, const std::function<void()>& afterwards);

// The step of a user who cancels a command under way: once its progress
// dialog shows and `ready` holds (the command has gone far enough, as read
// from the store without a walk), a click on the dialog's Cancel.
userStep cancelProgressWhen(const std::function<bool()>& ready);
// What a Cancel run whose command ended before its progress dialog offered
// Cancel is skipped with.
extern const char* const kEndedBeforeCancel;
// Reports a command's run: reportUserAction's figures, "wall_ms" (the
// wall time again, for the program to read), "chosen" (the records it acted
// on), "floor_ms" and "x_floor" (its wall time over the floor).
void reportCommand(benchmark::State& state, const userActionFigures& figures, size_t chosen, double floorMs);

// How long a command's run at 100,000 items may take (its median, quiet or
// busy alike) for the same program to run it at 1,000,000 too: a command
// whose work grows with the square of the chosen set takes from minutes to
// hours there, a run. Such a case reports an error that tells the time at
// 100,000; the program run alone on the case at 1,000,000 measures it.
const double kMillionAfterMs = 2000;
// Registers the command paths at 100,000 items (five repetitions) and at
// 1,000,000 (three, or as many as the environment's
// BENCH_MILLION_REPETITIONS says: 1 measures today's slowest once), quiet
// and busy, with the limit above.
int registerCommandPaths(const std::vector<userPath>& paths);
