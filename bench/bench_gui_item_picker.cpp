// The item picker over the generated collection, on Xvfb: gathering the
// entries of a category out of 100,000 items and queued items, and filling
// the picker with up to 100,000 entries and showing it. Both grow linearly
// with the number of items.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/items.h"
#include "framework/item_picker.h"
#include "gui_support/gui_bench.h"

namespace {

// Every item of the collection as a picker entry: learning items, then queued.
std::vector<pickItemStruct> everyItem() {
    std::vector<pickItemStruct> entries;
    for (elem* e = elem_list; e; e = e->next) entries.push_back({e->q, 0, e->id});
    for (elem_queue* q = queue_list; q; q = q->next) entries.push_back({q->q, 1, q->id});
    return entries;
}

void BM_PickItemsOfCategory(benchmark::State& state) {
    benchGuiApp();
    size_t found = 0;
    for (auto _ : state) {
        std::vector<pickItemStruct> entries = pickItemsOfCategory(0);
        found = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(found);
    state.SetItemsProcessed(state.iterations() * (elem_count + elq_count));
}
BENCHMARK(BM_PickItemsOfCategory)->Unit(benchmark::kMillisecond);

void BM_PickerFilledAndShown(benchmark::State& state) {
    FXMainWindow* main = benchMainWindow();
    std::vector<pickItemStruct> entries = everyItem();
    entries.resize(std::min(entries.size(), size_t(state.range(0))));
    std::vector<pickItemStruct*> pointers;
    for (pickItemStruct& e : entries) pointers.push_back(&e);
    for (auto _ : state) {
        pickItem* picker = new pickItem(main, "Pick Target Item", pointers);
        picker->create();
        picker->show(PLACEMENT_DEFAULT);
        benchSettle();
        state.PauseTiming();
        picker->hide();
        delete picker;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PickerFilledAndShown)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
