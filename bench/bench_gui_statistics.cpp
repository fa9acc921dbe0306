// The statistics windows opened over the whole generated collection, on
// Xvfb: the statistics dialog (figures and its histogram pages painted) and
// the two day tables, each from construction until it is on the screen.
#include <benchmark/benchmark.h>

#include "collection/added_stats_table.h"
#include "collection/schedule_table.h"
#include "collection/stats_dialog.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"

namespace {

// Builds the dialog, shows it and waits until it is drawn; then closes it
// outside the timing.
template <class Dialog>
void openDialog(benchmark::State& state, void (*afterShow)(Dialog&) = nullptr) {
    FXMainWindow* main = benchMainWindow();
    for (auto _ : state) {
        Dialog* dialog = new Dialog(main);
        dialog->create();
        dialog->show(PLACEMENT_OWNER);
        benchSettle();
        if (afterShow) afterShow(*dialog);
        state.PauseTiming();
        delete dialog;
        benchSettle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * benchItemCount);
}

void BM_StatisticsDialogOpens(benchmark::State& state) { openDialog<Stats>(state); }
BENCHMARK(BM_StatisticsDialogOpens)->Unit(benchmark::kMillisecond);

void BM_StatisticsDialogAllPagesPainted(benchmark::State& state) {
    openDialog<Stats>(state, [](Stats& dialog) {
        FXSwitcher* pages = gui::findWidget<FXSwitcher>(&dialog);
        for (int page = 1; page < 3; page++) {
            pages->setCurrent(page);
            benchSettle();
        }
    });
}
BENCHMARK(BM_StatisticsDialogAllPagesPainted)->Unit(benchmark::kMillisecond);

void BM_ScheduleTableOpens(benchmark::State& state) { openDialog<scheduleTable>(state); }
BENCHMARK(BM_ScheduleTableOpens)->Unit(benchmark::kMillisecond);

void BM_AddedItemsTableOpens(benchmark::State& state) { openDialog<addedStatsTable>(state); }
BENCHMARK(BM_AddedItemsTableOpens)->Unit(benchmark::kMillisecond);

}  // namespace
