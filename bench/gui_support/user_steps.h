// A user's steps on the program's windows, and their cost measured from the
// first key or click: each step waits for the state it needs, then acts
// (a key or a click through the X server). The steps run from a timer, so
// they go on inside whatever event loop the program runs meanwhile: its main
// loop, a modal dialog's, a progress dialog's.
#pragma once
#include <benchmark/benchmark.h>
#include <fx.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/real_input.h"
#include "gui_support/stall_meter.h"

// The benchmark program's stall meter and its real input, made at their
// first use.
stallMeter& benchMeter();
gui::RealInput& benchInput();

// One step: once `ready` holds (at once when null), `act` runs (nothing
// when null).
struct userStep {
    std::function<bool()> ready;  // the state the step waits for
    std::function<void()> act;    // what the user does then
};

// Runs the steps in turn inside the event loops, until the last has acted;
// a state that does not come in five minutes ends the benchmark program.
void runUserSteps(FXApp* app, const std::vector<userStep>& steps);

// Whether a user can click the widget: its window laid out, the widget
// shown and enabled (a button is, a moment after the screen that shows it).
bool clickable(FXWindow* widget);
// A step that clicks the widget (benchInput()) once a user can.
userStep clickWhenReady(FXWindow* widget);
// The steps of `text` typed into a text area that holds nothing, a key at a
// time, each once the key before has reached the area, as a user types.
std::vector<userStep> typingSteps(FXText* area, const std::string& text);

class vd_window;
// The main window put in Find as at its first use, its areas empty, and
// drawn.
void enterFindAfresh(vd_window* window);
// Whether the main window's live search has no slice left to run.
bool liveSearchEnded(vd_window* window);

// What a user's steps cost.
struct userActionFigures {
    double wallMs = 0;        // from the first step's act until the last step's state held
    double mainStallMs = 0;   // the longest stall of the main window (watched at its status line) meanwhile
    double anyStallMs = 0;    // the longest stall of any window of the program
    double stallCpuMs = 0;    // the program thread's processor time in that longest stall
    double passCpuMs = 0;     // its longest stretch of processor time between two passes of the event loop
    int mainExposures = 0;    // the main window's exposures answered: none says a window covered it throughout
};

// The steps measured: benchMeter() started, watching the main window at
// `mainSpot` (none when null), and the event loop run until every window has
// answered an exposure; then the steps, from the first's act (the key or
// click) until the last's state holds; then the event loop run until every
// shown window has answered an exposure sent a quarter of a second after
// that state, so that a stall of the work the act left for after it (the
// toolkit's update of the widgets) counts too. `afterwards`, when given,
// runs once the meter has stopped, still inside the loop the steps ended in
// (a click that closes the dialog whose loop it is). `leadIn`, when given,
// are steps taken before the meter starts, unmeasured, in the same loops: a
// dialog they open stays open, and the measured steps run inside its loop.
// A state that does not come in five minutes ends the benchmark program with
// a message naming the step. There must be two steps at least: one that
// acts, one whose state ends the measure.
userActionFigures measureUserSteps(FXApp* app, FXWindow* mainSpot, const std::vector<userStep>& steps,
                                   const std::function<void()>& afterwards = nullptr,
                                   const std::vector<userStep>& leadIn = {});

// The floor of the stalls: the program left idle for `ms` milliseconds,
// measured as measureUserSteps measures, so that its longest stall is what
// the machine, the X server and the meter alone cost.
userActionFigures measureIdle(FXApp* app, FXWindow* mainSpot, int ms);

// The floor of a path's benchmark whose arguments are (items, busy): the
// shared main window over that many items of users' shape (benchUsersWindow)
// left idle for 5 s, reported as reportUserAction reports.
void measureUsersWindowIdle(benchmark::State& state);

// A user's path measured (arguments: items, busy) by `run`.
struct userPath {
    const char* name;                            // the benchmark's name
    std::function<void(benchmark::State&)> run;  // its measure
};
// Registers each path at each of the item counts (100,000, then 1,000,000),
// quiet and busy, one run a repetition in manual time, reported as median
// with the minimum: five repetitions, or `millionRepetitions` at a million
// items and more (paths whose every run takes long there).
int registerUserPaths(const std::vector<userPath>& paths, const std::vector<int>& itemCounts = {100000, 1000000},
                      int millionRepetitions = 5);

// Reports the figures of a benchmark's repetition: the wall time as its time
// (manual time), and the counters "main_stall_ms" (the main window's longest
// stall), "longest_stall_ms" (any window's), "stall_cpu_ms", "pass_cpu_ms"
// and "main_exposures".
void reportUserAction(benchmark::State& state, const userActionFigures& figures);
