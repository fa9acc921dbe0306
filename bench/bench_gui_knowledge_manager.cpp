// The knowledge manager over 100,000 learning items in 1,000 categories (and
// 2,000 queued items), on Xvfb: opening it until it is on the screen,
// changing the filter and the sort order, and deleting 10,000 chosen items.
#include <benchmark/benchmark.h>

#include "collection/knowledge_manager.h"
#include "engine/items.h"
#include "gui_support/collection_owner.h"
#include "gui_support/gui_bench.h"
#include "support/collection.h"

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

}  // namespace
