// The main window's Find in Regex mode on a database folder of 100,000 and of
// 1,000,000 items shaped as users' folders are (bench_make_users_collection),
// with one item more among them: 8 KB of runs of 17 "x" between spaces and
// one "y" at its end. On Xvfb, two patterns typed key by key (XTest, through
// the X server), each key once the one before has reached the query, as a
// user types: "(x+x+)+y", which a backtracking matcher takes some 2^17 steps
// over from each place in a run of that item, and ".*.*124989", whose match
// over the folder's long items takes the cube of their length; every key
// restarts the live search, and without a bound on the work of a match over
// a whole item one item would hold the window for seconds. Measured from the
// first key until the query is whole and the live search has ended: the
// longest stall of the main window meanwhile ("main_stall_ms": the stall
// meter exposes its status line), that of any window of the program
// ("longest_stall_ms"), the processor time the program's thread spent in that
// stall ("stall_cpu_ms"), quiet and busy ("busy" 1: sixteen other processes
// spinning meanwhile); medians of five repetitions, with the minimum beside
// them; and the floor of them: the main window left idle for 5 s.
#include "editor/mytext.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "tests/test_database.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id of the item of runs of "x", above the generated items' ids.
const u32 kRunsItem = 4000000000u;

// The users' window over `items` items, with the item of runs of "x" among
// the items due today.
vd_window* windowWithRunsItem(int items) {
    vd_window* window = benchUsersWindow(items);
    if (!find_elem_by_id(kRunsItem)) {
        std::string runs;
        while (runs.size() < 8000) runs += std::string(17, 'x') + " ";
        addTestItem(kRunsItem, (runs + "y").c_str(), "runs of x", 0, static_cast<u16>(day_number(0)), 1);
    }
    return window;
}

// Arguments: the items, busy.
void typePattern(benchmark::State& state, const std::string& query) {
    vd_window* window = windowWithRunsItem((int)state.range(0));
    FXApp* app = window->getApp();
    benchInput().focus(window);
    for (auto _ : state) {
        enterFindAfresh(window);
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_MODE), (void*)(FXival)FIND_REGEX);
        benchSettle();
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        std::vector<userStep> steps = typingSteps(window->questionArea, query);
        steps.push_back({[=] { return window->questionArea->getText() == query.c_str() && liveSearchEnded(window); },
                         nullptr});
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps));
        state.counters["too_complex"] = window->statusLine->getNormalText() == patternTooComplexText();
        load.reset();
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
        benchSettle();
    }
    theApp->searchMode = FIND_NORMAL;
}

void BM_FindRegexTypedRunsOfX(benchmark::State& state) { typePattern(state, "(x+x+)+y"); }
void BM_FindRegexTypedDotStars(benchmark::State& state) { typePattern(state, ".*.*124989"); }

// The floor, on the same window.
void BM_IdleWindowStallFloor(benchmark::State& state) {
    windowWithRunsItem((int)state.range(0));
    measureUsersWindowIdle(state);
}

const int registered = registerUserPaths({
    {"BM_FindRegexTypedRunsOfX", BM_FindRegexTypedRunsOfX},
    {"BM_FindRegexTypedDotStars", BM_FindRegexTypedDotStars},
    {"BM_IdleWindowStallFloor", BM_IdleWindowStallFloor},
});

}  // namespace
