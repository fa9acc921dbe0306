// The difficult items manager over the generated 100,000-item collection on
// Xvfb: the list refilled (as each keystroke in a threshold field does) and
// drawn, with every item listed and with the default thresholds, and a
// change of the sort key.
#include <benchmark/benchmark.h>

#include "collection/diff_items_manager.h"
#include "gui_support/gui_bench.h"

namespace {

const char kSection[] = "Difficult Items Manager";

// A shown dialog; with all false, no threshold is in force and every
// learning item is listed.
diff_items_manager* openDialog(bool thresholds) {
    FXApp* app = benchGuiApp();
    app->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", thresholds);
    app->reg().writeBoolEntry(kSection, "threshold_interval_enabled", thresholds);
    diff_items_manager* dialog = new diff_items_manager(benchMainWindow());
    dialog->create();
    dialog->show(PLACEMENT_OWNER);
    benchSettle();
    return dialog;
}

void refill(benchmark::State& state, bool thresholds) {
    diff_items_manager* dialog = openDialog(thresholds);
    for (auto _ : state) {
        dialog->fillDifficultList();
        benchSettle();
    }
    state.counters["rows"] = dialog->getList()->getNumItems();
    delete dialog;
    benchSettle();
}

void BM_DifficultListAllItems(benchmark::State& state) { refill(state, false); }
BENCHMARK(BM_DifficultListAllItems)->Unit(benchmark::kMillisecond);

void BM_DifficultListDefaultThresholds(benchmark::State& state) { refill(state, true); }
BENCHMARK(BM_DifficultListDefaultThresholds)->Unit(benchmark::kMillisecond);

void BM_DifficultListSortKeyChanged(benchmark::State& state) {
    diff_items_manager* dialog = openDialog(false);
    int key = 0;
    for (auto _ : state) {
        key = key % (SORT_KEY_COUNT - 1) + 1;
        dialog->handle(dialog, FXSEL(SEL_COMMAND, diff_items_manager::ID_SORT_KIND), (void*)(FXival)key);
        benchSettle();
    }
    dialog->handle(dialog, FXSEL(SEL_COMMAND, diff_items_manager::ID_SORT_KIND), (void*)(FXival)0);
    delete dialog;
    benchSettle();
}
BENCHMARK(BM_DifficultListSortKeyChanged)->Unit(benchmark::kMillisecond);

}  // namespace
