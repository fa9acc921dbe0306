// The collection windows over 1,000,000 learning items in 1,000 categories
// and 20,000 queued items, on Xvfb, as a user meets them: the knowledge
// manager and the duplicate manager from the command to the window drawn on
// the screen (the time reported), until their content is complete, the
// knowledge manager's closing and filter changes, and the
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
// until every record has its entry; then closed by its Close command until
// the window is gone ("close_ms") and until its entries are freed, with the
// longest freeze of each.
void BM_KnowledgeManagerOnScreen(benchmark::State& state) {
    owner();
    freezeMeter meter;
    double complete = 0, longest = 0, closing = 0, closeFreeze = 0;
    for (auto _ : state) {
        lastKmEntry = -1;
        meter.start();
        auto start = benchClock::now();
        knowledge_manager* window = new knowledge_manager(owner(), nullptr, nullptr);
        window->execute(PLACEMENT_SCREEN);
        benchDrawn();
        state.SetIterationTime(msSince(start) / 1000);
        runUntil([window] { return !window->fillPending(); });
        complete += msSince(start);
        longest = std::max(longest, meter.stop());
        meter.start();
        auto closeStart = benchClock::now();
        window->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        // As the main window's chore does.
        delete window;
        benchDrawn();
        closing += msSince(closeStart);
        runUntil([] { return !releasePending(); });
        closeFreeze = std::max(closeFreeze, meter.stop());
    }
    state.counters["complete_ms"] = complete / (double)state.iterations();
    state.counters["longest_freeze_ms"] = longest;
    state.counters["close_ms"] = closing / (double)state.iterations();
    state.counters["close_longest_freeze_ms"] = closeFreeze;
}
WINDOW_BENCH(BM_KnowledgeManagerOnScreen);

// A filled knowledge manager's "Visible items:" changed from All to the row
// state.range(0) (1 Regular, 2 Queued, 3 Soft-sticked) until the tree shows
// that filter (the time reported), then back to All until every entry is
// there again ("back_ms"), with the longest freeze of both.
void BM_KnowledgeManagerFilterChange(benchmark::State& state) {
    owner();
    lastKmEntry = -1;
    knowledge_manager* window = new knowledge_manager(owner(), nullptr, nullptr);
    window->execute(PLACEMENT_SCREEN);
    runUntil([window] { return !window->fillPending(); });
    auto choose = [window](int row) {
        window->getFilterList()->setCurrentItem(row);
        window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)(FXival)row);
    };
    freezeMeter meter;
    double back = 0, longest = 0;
    for (auto _ : state) {
        meter.start();
        auto start = benchClock::now();
        choose((int)state.range(0));
        runUntil([window] { return !window->fillPending(); });
        state.SetIterationTime(msSince(start) / 1000);
        auto backStart = benchClock::now();
        choose(0);
        runUntil([window] { return !window->fillPending(); });
        back += msSince(backStart);
        longest = std::max(longest, meter.stop());
    }
    delete window;
    runUntil([] { return !releasePending(); });
    state.counters["back_ms"] = back / (double)state.iterations();
    state.counters["longest_freeze_ms"] = longest;
}
WINDOW_BENCH(BM_KnowledgeManagerFilterChange)->ArgName("filter")->Arg(1)->Arg(2)->Arg(3);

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
