// The category chooser on Xvfb over a big collection: opening it (filling
// the list with counts and drawing it) with 1,200 categories and 100,000
// items, in the mode that lists every category and in the review mode.
#include <benchmark/benchmark.h>

#include "collection/cat_list_dialog.h"
#include "engine/categories.h"
#include "gui_support/gui_bench.h"
#include "support/collection.h"

namespace {

const int categoryCount = 1200;

void openChooser(benchmark::State& state, FXuint options) {
    FXMainWindow* main = benchMainWindow();
    bench_make_collection(benchItemCount, categoryCount, 10000, 7);
    for (auto _ : state) {
        catListDialog* dialog = new catListDialog(main, options, "Select categories", nullptr);
        dialog->create();
        dialog->show(PLACEMENT_OWNER);
        benchSettle();
        state.PauseTiming();
        delete dialog;
        benchSettle();
        state.ResumeTiming();
    }
    state.counters["categories"] = get_cat_count();
}

void BM_OpenChooserWithAllCounts(benchmark::State& state) {
    openChooser(state, CATLIST_MULTIPLE | CATLIST_NO_FORCE_MODE);
}
BENCHMARK(BM_OpenChooserWithAllCounts)->Unit(benchmark::kMillisecond);

void BM_OpenChooserForReview(benchmark::State& state) { openChooser(state, CATLIST_MULTIPLE | CATLIST_REVIEW); }
BENCHMARK(BM_OpenChooserForReview)->Unit(benchmark::kMillisecond);

}  // namespace
