// The search results over 100,000 matches (every learning item of the
// generated collection), on Xvfb: the list filled and shown, and the rows
// sorted again by each order, by question similarity too.
#include <benchmark/benchmark.h>

#include "collection/search_results.h"
#include "engine/items.h"
#include "framework/item_search.h"
#include "gui/fake_main_window.h"
#include "gui_support/gui_bench.h"
#include "support/collection.h"

namespace {

// The query every learning item's question holds.
void readQuery(FXString& question, FXString& answer) {
    question = "question";
    answer = "";
}

fakeMainWindow* owner() {
    static fakeMainWindow* window = nullptr;
    if (!window) {
        benchGuiApp();
        bench_make_collection(benchItemCount, 1000, 2000, 7);
        window = new fakeMainWindow(benchGuiApp());
        window->create();
        window->show(PLACEMENT_SCREEN);
        window->findQuestion = "question 5: river";
        readSearchTexts = readQuery;
        theApp->searchScope = 1;
        benchSettle();
    }
    return window;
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

}  // namespace
