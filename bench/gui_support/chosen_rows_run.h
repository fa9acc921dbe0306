// A command of a window over all its chosen rows, measured on a fresh copy
// of the users' folder in the real main window: the window opened and its
// rows chosen as a user does (the lead-in, unmeasured), then the command
// from its key or click until the user has its result, beside its floor
// (the same records' change through the engine in one pass).
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/chosen_change.h"
#include "engine/items.h"
#include "gui_support/list_steps.h"
#include "gui_support/user_steps.h"

class vd_window;

// A run: the fresh main window, the chosen rows' records by kind, and what
// the command starts from.
struct rowsRun {
    vd_window* window = nullptr;
    std::vector<u32> items, queued;  // the chosen rows' records' ids by kind
    int itemsBefore = 0;             // the store's learning items before the command
    int target = -1;                 // the category a change takes the rows to
};

// Whether a progress dialog shows.
bool progressShown();
// Yes of the question box, clicked once a user can.
userStep clickYes();
// The rows' pop-up menu opened over the list's top row and the pointer on
// its entry labelled `label` (a lead-in); clickHere() then clicks it.
std::vector<userStep> toMenuEntry(const listOf& list, const char* label);
userStep clickHere();

// The floor: the same records' change through the engine in one pass (the
// queue's duplicate look-up built first with `withQueue`), taken back
// after; its milliseconds.
double floorMs(const rowsRun& run, bool withQueue, const std::function<void(chosen_change&, elem*, elem_queue*)>& part);

// The lead-in of a run (the window opened, every row chosen and noted in
// the run, what the command needs before its click), the command's measured
// steps, what is done once the meter stopped, its floor, and how the window
// is closed after.
struct rowsCommand {
    std::function<std::vector<userStep>(rowsRun&)> leadIn;
    std::function<std::vector<userStep>(rowsRun&)> steps;
    std::function<void(rowsRun&)> afterwards;
    std::function<double(rowsRun&)> floor;
    std::function<void(rowsRun&)> close;
};

// Each repetition on a fresh copy of the users' folder of state.range(0)
// items, quiet or busy (state.range(1)); reports as reportUserAction, with
// "chosen", "floor_ms" and "x_floor" (the wall time over the floor).
void measureRowsCommand(benchmark::State& state, const rowsCommand& command);
