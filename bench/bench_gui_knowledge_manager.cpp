// The knowledge manager over 100,000 learning items in 1,000 categories (and
// 2,000 queued items), on Xvfb: opening it until it is on the screen,
// changing the filter and the sort order, and deleting 10,000 chosen items.
// Last, the processor time of its fill over 100,000 and 1,000,000 items of
// the users' shape, on a quiet machine and on one kept busy.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "collection/knowledge_manager.h"
#include "engine/items.h"
#include "gui_support/collection_owner.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "support/collection.h"
#include "support/minimum.h"

namespace {

const int kCategories = 1000;
const int kQueued = 2000;

benchDeletingMainWindow* owner() { return benchCollectionOwner(benchItemCount, kCategories, kQueued); }

// The window on the screen; with `filled`, also every record's entry, which
// a large collection gets step by step while the window is idle.
knowledge_manager* openWindow(bool filled = true) {
    knowledge_manager* window = new knowledge_manager(owner(), nullptr, nullptr);
    window->execute(PLACEMENT_SCREEN);
    benchSettle();
    while (filled && window->fillPending()) benchSettle();
    return window;
}

void closeWindow(knowledge_manager* window) {
    delete window;
    benchSettle();
}

void setFilter(knowledge_manager* window, int row) {
    window->getFilterList()->setCurrentItem(row);
    window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)(FXival)row);
    benchSettle();
}

void BM_KnowledgeManagerOpens(benchmark::State& state) {
    owner();
    lastKmEntry = -1;
    for (auto _ : state) {
        knowledge_manager* window = openWindow(false);
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (benchItemCount + kQueued));
}
BENCHMARK(BM_KnowledgeManagerOpens)->Unit(benchmark::kMillisecond);

// All to Queued removes every learning item's entry; Queued to All puts them back.
void BM_KnowledgeManagerFilterHidesItems(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    for (auto _ : state) {
        setFilter(window, 2);
        state.PauseTiming();
        setFilter(window, 0);
        state.ResumeTiming();
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerFilterHidesItems)->Unit(benchmark::kMillisecond);

void BM_KnowledgeManagerFilterShowsItems(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    for (auto _ : state) {
        state.PauseTiming();
        setFilter(window, 2);
        state.ResumeTiming();
        setFilter(window, 0);
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerFilterShowsItems)->Unit(benchmark::kMillisecond);

// With every category expanded, a new order sorts all the items.
void BM_KnowledgeManagerSortOrderChanges(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    FXTreeList* tree = window->getTree();
    for (FXTreeItem* e = tree->getFirstItem(); e;) {
        if (knowledge_manager::isCategoryEntry(e)) tree->expandTree(e, true);
        if (e->getFirst() && knowledge_manager::isCategoryEntry(e->getFirst())) {
            e = e->getFirst();
            continue;
        }
        while (e && !e->getNext()) e = e->getParent();
        if (e) e = e->getNext();
    }
    benchSettle();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 3;
        window->getSortList()->setCurrentItem(row);
        window->handle(window->getSortList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_SORT), (void*)(FXival)row);
        benchSettle();
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerSortOrderChanges)->Unit(benchmark::kMillisecond);

// Shift+Del on 10,000 chosen learning items; the collection is made anew
// for each run.
void BM_KnowledgeManagerDeletes10000Items(benchmark::State& state) {
    owner();
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_collection(benchItemCount, kCategories, kQueued, 7);
        knowledge_manager* window = openWindow();
        FXTreeList* tree = window->getTree();
        tree->killSelection(true);  // the first category starts chosen
        int chosen = 0;
        for (FXTreeItem* e = tree->getFirstItem(); e && chosen < 10000;) {
            if (!knowledge_manager::isCategoryEntry(e) && knowledge_manager::entryItem(e)) {
                tree->selectItem(e, true);
                chosen++;
            }
            if (e->getFirst()) {
                e = e->getFirst();
                continue;
            }
            while (e && !e->getNext()) e = e->getParent();
            if (e) e = e->getNext();
        }
        benchSettle();
        state.ResumeTiming();
        window->handle(window, FXSEL(SEL_COMMAND, knowledge_manager::ID_DELETE_NOW), nullptr);
        benchSettle();
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KnowledgeManagerDeletes10000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

// The processor time of the program's thread from the window's construction
// on the first item until every entry is shown, its repaints included; the
// window is then closed and its entries freed.
double fillProcessorMs() {
    lastKmEntry = -1;
    malloc_trim(0);
    const double start = threadCpuMs();
    knowledge_manager* window = new knowledge_manager(owner(), elem_list, nullptr);
    window->execute(PLACEMENT_SCREEN);
    FXApp* app = window->getApp();
    // As the application's loop runs the events: waiting for each, which is
    // also when it paints.
    while (window->fillPending()) app->runOneEvent(true);
    const double spent = threadCpuMs() - start;
    delete window;
    while (releasePending()) app->runOneEvent(true);
    benchSettle();
    return spent;
}

// The fill over `items` items of the users' shape (the time reported is its
// processor time on a quiet machine), then again while twice as many
// processes as there are processors spin ("busy_cpu_ms", and "busy_ratio"
// its ratio to the quiet one: a busy machine gives shorter steps, which
// must not cost more). At 1,000,000 "ratio_to_100k" is the quiet time over
// the median of the 100,000 run before it.
void BM_KnowledgeManagerFillProcessorTime(benchmark::State& state) {
    static std::vector<double> at100k;
    const int items = (int)state.range(0);
    owner();
    bench_make_users_collection(items, 7);
    for (auto _ : state) {
        const double quiet = fillProcessorMs();
        double busy;
        {
            busyLoad load(2 * (int)sysconf(_SC_NPROCESSORS_ONLN));
            busy = fillProcessorMs();
        }
        state.SetIterationTime(quiet / 1000);
        state.counters["busy_cpu_ms"] = busy;
        state.counters["busy_ratio"] = busy / quiet;
        if (items == 100000) at100k.push_back(quiet);
        if (items > 100000 && !at100k.empty()) {
            std::vector<double> sorted = at100k;
            std::nth_element(sorted.begin(), sorted.begin() + (long)sorted.size() / 2, sorted.end());
            state.counters["ratio_to_100k"] = quiet / sorted[sorted.size() / 2];
        }
    }
}
BENCHMARK(BM_KnowledgeManagerFillProcessorTime)
    ->ArgName("items")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum);

}  // namespace
