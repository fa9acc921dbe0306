// The status bar's counters after each grade, on a main window over 100,000
// learning items that are all due (the worst case for counting due items)
// in 40 categories: one item is moved in the list as a grade moves it, then
// the counters are refreshed as the refresh chore after a grade does.
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The main window with the two members this benchmark sets up and reads
// opened to it: the running review's categories and the counters' labels.
class countersWindow : public vd_window {
public:
    explicit countersWindow(FXApp* a) : vd_window(a) {}
    using vd_window::counterLabels;
    using vd_window::reviewCategories;
};

// The collection's clock stands long before today, so in the window every
// item is due.
const std::string& databaseFolder() {
    return benchDatabaseFolder("counters", 1.0);
}

countersWindow* openWindow() {
    free(startDataDir);
    startDataDir = strdup(databaseFolder().c_str());
    countersWindow* window = new countersWindow(benchGuiApp());
    mainWindow = window;
    window->create();
    benchSettle();
    return window;
}

// Counters per grade. Arg 0: the default order (items, queue, due today);
// 1: with the running review's count in Review over a category set (due
// items of the set); 2: the same in Force (learning items of the set).
void BM_CountersPerGrade(benchmark::State& state) {
    countersWindow* window = openWindow();
    int kind = static_cast<int>(state.range(0));
    theApp->status_bar_order = kind == 0 ? "1230" : "1234";
    window->createCounters(false);
    int chosen[] = {1, 5, -1};
    window->reviewCategories = kind == 0 ? nullptr : chosen;
    mainWindowState::currentElem = elem_list;
    window->setScreenMode(kind == 2 ? SCREEN_FORCE : SCREEN_REVIEW);
    // A graded item goes behind the others due today, so every item stays
    // due and each refresh meets the whole collection due.
    u16 today = day_number(0);
    for (auto _ : state) {
        elem* graded = elem_list;
        graded->tmtrpt = today;
        reinsert_elem(graded);
        window->handle(window, FXSEL(SEL_CHORE, vd_window::ID_REFRESH_COUNTERS), nullptr);
    }
    benchmark::DoNotOptimize(window->counterLabels[2]->getText());
    window->reviewCategories = nullptr;
    mainWindowState::currentElem = nullptr;
    delete window;
    mainWindow = nullptr;
    vd_deinit(1);
    engine_reset();
}
BENCHMARK(BM_CountersPerGrade)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
