// The search results window on Xvfb.
//
// Over 100,000 matches (every learning item of the generated collection):
// the list filled and shown, and the rows sorted again by each order, by
// question similarity too.
//
// At 1,000,000 items of users' folders' shape (bench_make_users_collection),
// on the real main window, with a query of Find that 541,715 of its
// 1,250,000 items and queued items match ("in", over every item): a
// user's steps, each measured from its key or click (XTest, through the X
// server) until the user has the result, beside the floor of them all (the
// main window left idle for 5 s):
// - open: OK clicked in Find, until the window shows its rows;
// - a click on a row in the list's middle, until that row alone is chosen and
//   its item shown in the main window;
// - Shift+End from the first row, until every row is chosen;
// - a click after that, until the clicked row alone is chosen;
// - the sort order turned to the next by the wheel over its box, until the
//   rows stand in the new order;
// - close: Escape, until the window is deleted.
// Each reports its wall time, the longest stall of the main window
// ("main_stall_ms": the stall meter exposes its status line), that of any
// window of the program ("longest_stall_ms") and the processor time the
// program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <functional>
#include <memory>
#include <vector>

#include "collection/search_results.h"
#include "engine/items.h"
#include "framework/item_search.h"
#include "gui/fake_main_window.h"
#include "gui_support/gui_bench.h"
#include "gui_support/list_steps.h"
#include "gui_support/results_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"

namespace {

// The stand-in main window of the 100,000-match benchmarks, made at their
// first use and gone before the real main window's paths.
fakeMainWindow* fakeOwner = nullptr;

// The query every learning item's question holds.
void readQuery(FXString& question, FXString& answer) {
    question = "question";
    answer = "";
}

fakeMainWindow* owner() {
    if (!fakeOwner) {
        benchCloseUsersWindow();
        benchGuiApp();
        bench_make_collection(benchItemCount, 1000, 2000, 7);
        fakeOwner = new fakeMainWindow(benchGuiApp());
        fakeOwner->create();
        fakeOwner->show(PLACEMENT_SCREEN);
        fakeOwner->findQuestion = "question 5: river";
        readSearchTexts = readQuery;
        theApp->searchScope = 1;
        benchSettle();
    }
    return fakeOwner;
}

search_results* openWindow() {
    search_results* window = new search_results(owner(), nullptr);
    window->fillList(find_el<elem>(nullptr, nullptr, nullptr), nullptr);
    window->execute(PLACEMENT_SCREEN);
    benchSettle();
    return window;
}

void BM_SearchResultsListed(benchmark::State& state) {
    owner();
    theApp->find_sort_by = SORT_ROW_TEXT;
    int rows = 0;
    for (auto _ : state) {
        search_results* window = openWindow();
        rows = window->getList()->getNumItems();
        state.PauseTiming();
        delete window;
        benchSettle();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchResultsListed)->Unit(benchmark::kMillisecond);

void resort(benchmark::State& state, int order) {
    owner();
    theApp->find_sort_by = SORT_ROW_TEXT;
    search_results* window = openWindow();
    bool ascending = false;
    for (auto _ : state) {
        // Each run starts from the other direction's order.
        ascending = !ascending;
        search_results::sortAscending = ascending;
        window->getSortBox()->setCurrentItem(order);
        window->handle(window, FXSEL(SEL_COMMAND, search_results::ID_SORT_BY), (void*)(FXival)order);
        benchSettle();
    }
    state.counters["rows"] = window->getList()->getNumItems();
    delete window;
    benchSettle();
}

void BM_SearchResultsResorted(benchmark::State& state) { resort(state, (int)state.range(0)); }
BENCHMARK(BM_SearchResultsResorted)->DenseRange(SORT_ROW_TEXT, SORT_LIFETIME)->Unit(benchmark::kMillisecond);

// ---- A user's steps on the real main window ----

// The main window over the users' folder, the stand-in gone; in Find with
// the query, over every item, rows in the first order.
vd_window* findWindow(benchmark::State& state) {
    if (fakeOwner) {
        delete fakeOwner;
        fakeOwner = nullptr;
        readSearchTexts = nullptr;
    }
    vd_window* window = benchUsersWindow((int)state.range(0));
    enterFindQuery(window, "in", 0, 0);
    return window;
}

// The results opened unmeasured, with the steps of `leadIn` after it, then
// `steps` measured; the window closed unmeasured afterwards, when it is
// still open.
void measureOnResults(benchmark::State& state, const std::function<std::vector<userStep>()>& leadIn,
                      const std::function<std::vector<userStep>()>& steps, bool opened = true) {
    vd_window* window = findWindow(state);
    FXApp* app = window->getApp();
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load;
        std::vector<userStep> before = opened ? joinedSteps(openingSteps(window), leadIn()) : leadIn();
        before.push_back({nullptr, [&] { load = busyLoadIf(state.range(1)); }});
        const userActionFigures figures = measureUserSteps(app, window->statusLine, steps(), nullptr, before);
        load.reset();
        state.counters["rows"] = results() ? results()->getList()->getNumItems() : 0;
        reportUserAction(state, figures);
        closeResults(window);
        benchSettle();
    }
}

std::vector<userStep> none() { return {}; }

void BM_SearchResultsOpen(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    measureOnResults(state, none, [window] { return openingSteps(window); }, false);
}

void BM_SearchResultsClick(benchmark::State& state) {
    measureOnResults(state, none, [] { return listRowClickSteps(resultsList, MIDDLE_ROW, itemShown); });
}

void BM_SearchResultsShiftEnd(benchmark::State& state) {
    measureOnResults(state, [] { return listRowClickSteps(resultsList, FIRST_SHOWN_ROW, itemShown); },
                     [] { return listShiftEndSteps(resultsList); });
}

void BM_SearchResultsClickAfterShiftEnd(benchmark::State& state) {
    measureOnResults(
        state,
        [] {
            return joinedSteps(listRowClickSteps(resultsList, FIRST_SHOWN_ROW, itemShown), listShiftEndSteps(resultsList));
        },
        [] { return listRowClickSteps(resultsList, MIDDLE_ROW, itemShown); });
}

void BM_SearchResultsSortTurned(benchmark::State& state) {
    measureOnResults(state, none, [] {
        return sortTurnedSteps([] { return results()->getSortBox(); }, resultsList, SORT_QUESTION);
    });
}

void BM_SearchResultsClose(benchmark::State& state) {
    measureOnResults(state, none, [] {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Escape); }},
                                     {[] { return results() == nullptr; }, nullptr}};
    });
}

void BM_SearchResultsIdleFloor(benchmark::State& state) {
    findWindow(state);
    measureUsersWindowIdle(state);
}

const int registered = registerUserPaths({{"BM_SearchResultsOpen", BM_SearchResultsOpen},
                                          {"BM_SearchResultsClick", BM_SearchResultsClick},
                                          {"BM_SearchResultsShiftEnd", BM_SearchResultsShiftEnd},
                                          {"BM_SearchResultsClickAfterShiftEnd", BM_SearchResultsClickAfterShiftEnd},
                                          {"BM_SearchResultsSortTurned", BM_SearchResultsSortTurned},
                                          {"BM_SearchResultsClose", BM_SearchResultsClose},
                                          {"BM_SearchResultsIdleFloor", BM_SearchResultsIdleFloor}},
                                         {1000000});

}  // namespace
