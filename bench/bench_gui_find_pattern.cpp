// The main window's Find in Regex mode on a database folder of 100,000 items
// shaped as users' folders are (bench_make_users_collection), on Xvfb: the
// pattern ".*.*124989" typed key by key (XTest, through the X server), each
// key once the one before has reached the query, as a user types; every
// key restarts the live search, and a backtracking matcher without a bound
// on its work would hold the window for minutes on one long item. Measured
// from the first key until the query is whole and the live search has
// ended: the longest stall of the main window meanwhile ("main_stall_ms":
// the stall meter exposes its status line), that of any window of the
// program ("longest_stall_ms"), the processor time the program's thread
// spent in that stall ("stall_cpu_ms"), quiet and busy ("busy" 1: sixteen
// other processes spinning meanwhile); medians of five repetitions, with the
// minimum beside them; and the floor of them: the main window left idle for
// 5 s.
#include "editor/mytext.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pattern whose matches over the folder's long items backtrack without end
// but for the bound.
const char* const kPattern = ".*.*124989";

// Arguments: the items, busy.
void BM_FindRegexTyped(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    benchInput().focus(window);
    for (auto _ : state) {
        enterFindAfresh(window);
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_MODE), (void*)(FXival)FIND_REGEX);
        benchSettle();
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const std::string query = kPattern;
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

const int registered = registerUserPaths(
    {
        {"BM_FindRegexTyped", BM_FindRegexTyped},
        {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
    },
    {100000});

}  // namespace
