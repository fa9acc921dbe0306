// The collection windows over 1,000,000 learning items in 1,000 categories
// and 20,000 queued items, on Xvfb, as a user meets them: the knowledge
// manager and the duplicate manager from the command to the window drawn on
// the screen (the time reported), until their content is complete, and the
// longest time the program handled no event without a progress dialog on the
// screen ("longest_freeze_ms"), measured by a timer that asks to run every
// millisecond.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "collection/duplicate_manager.h"
#include "collection/knowledge_manager.h"
#include "engine/items.h"
#include "framework/progress_dialog.h"
#include "gui_support/collection_owner.h"
#include "gui_support/gui_bench.h"
#include "support/collection.h"

namespace {

const int kItems = 1000000;
const int kCategories = 1000;
const int kQueued = 20000;

typedef std::chrono::steady_clock benchClock;

double msSince(benchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(benchClock::now() - start).count();
}

// The longest gap between two runs of a timer due every millisecond, left
// out while a progress dialog runs the events.
class freezeMeter : public FXObject {
    FXDECLARE(freezeMeter)
public:
    enum { ID_TICK = 1 };
    freezeMeter() {}
    void start() {
        longest = 0;
        last = benchClock::now();
        lastUnderDialog = false;
        benchGuiApp()->addTimeout(this, ID_TICK, 1);
    }
    double stop() {
        benchGuiApp()->removeTimeout(this, ID_TICK);
        return longest;
    }
    long onTick(FXObject*, FXSelector, void*) {
        FXWindow* modal = benchGuiApp()->getModalWindow();
        bool underDialog = modal && (modal->isMemberOf(FXMETACLASS(FXProgressDialog)) ||
                                     modal->isMemberOf(FXMETACLASS(myProgressDialog)));
        if (!underDialog && !lastUnderDialog) longest = std::max(longest, msSince(last));
        lastUnderDialog = underDialog;
        last = benchClock::now();
        benchGuiApp()->addTimeout(this, ID_TICK, 1);
        return 1;
    }

private:
    double longest = 0;                  // the longest gap so far, in milliseconds
    benchClock::time_point last;         // when the timer last ran
    bool lastUnderDialog = false;        // whether a progress dialog ran the events then
};

FXDEFMAP(freezeMeter) freezeMeterMap[] = {FXMAPFUNC(SEL_TIMEOUT, freezeMeter::ID_TICK, freezeMeter::onTick)};
FXIMPLEMENT(freezeMeter, FXObject, freezeMeterMap, ARRAYNUMBER(freezeMeterMap))

benchDeletingMainWindow* owner() { return benchCollectionOwner(kItems, kCategories, kQueued); }

// Runs the events until `done` holds, one pass of the loop at a time.
template <class Done>
void runUntil(Done done) {
    FXApp* app = benchGuiApp();
    while (!done()) {
        app->runOneEvent(false);
        app->runWhileEvents();
    }
    benchDrawn();
}

#define WINDOW_BENCH(fn)                                                                                          \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)                  \
        ->ReportAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {                \
            return *std::min_element(v.begin(), v.end());                                                         \
        })

// The knowledge manager from its construction to its window drawn, then
// until every record has its entry; closing it is timed apart.
void BM_KnowledgeManagerOnScreen(benchmark::State& state) {
    owner();
    lastKmEntry = -1;
    freezeMeter meter;
    double complete = 0, longest = 0, closing = 0;
    for (auto _ : state) {
        meter.start();
        auto start = benchClock::now();
        knowledge_manager* window = new knowledge_manager(owner(), nullptr, nullptr);
        window->execute(PLACEMENT_SCREEN);
        benchDrawn();
        state.SetIterationTime(msSince(start) / 1000);
        runUntil([window] { return !window->fillPending(); });
        complete += msSince(start);
        longest = std::max(longest, meter.stop());
        auto closeStart = benchClock::now();
        delete window;
        benchDrawn();
        closing += msSince(closeStart);
    }
    state.counters["complete_ms"] = complete / (double)state.iterations();
    state.counters["longest_freeze_ms"] = longest;
    state.counters["close_ms"] = closing / (double)state.iterations();
}
WINDOW_BENCH(BM_KnowledgeManagerOnScreen);

// The duplicate manager from its construction to its window drawn, then
// until the search of its first mode (the same question and answer) is
// shown; with its cache to build (the database changed since the last one)
// or kept (state.range(0) 1).
void BM_DuplicateManagerOnScreen(benchmark::State& state) {
    owner();
    freezeMeter meter;
    FXApp* app = benchGuiApp();
    app->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_QA);
    if (state.range(0)) {
        duplicate_manager warm(owner());
        warm.create();
        runUntil([&] { return !app->hasChore(&warm, duplicate_manager::ID_FIND_DUPLICATES); });
    }
    double complete = 0, longest = 0;
    for (auto _ : state) {
        if (!state.range(0)) mark_db_modified();
        meter.start();
        auto start = benchClock::now();
        duplicate_manager* window = new duplicate_manager(owner());
        window->create();
        window->show(PLACEMENT_SCREEN);
        benchDrawn();
        state.SetIterationTime(msSince(start) / 1000);
        runUntil([&] { return !app->hasChore(window, duplicate_manager::ID_FIND_DUPLICATES); });
        complete += msSince(start);
        longest = std::max(longest, meter.stop());
        delete window;
        benchDrawn();
    }
    state.counters["results_ms"] = complete / (double)state.iterations();
    state.counters["longest_freeze_ms"] = longest;
}
WINDOW_BENCH(BM_DuplicateManagerOnScreen)->ArgName("kept")->Arg(0)->Arg(1);

}  // namespace
