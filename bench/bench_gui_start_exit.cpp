// The main window's start and exit on a database folder of 100,000 items, on
// Xvfb: from construction until the start-up chores have run and the window
// is idle, and the exit with a full save of a changed database (the save,
// the release of the folder and the options written).
#include "engine/ann.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

void BM_StartWithChoresToIdle(benchmark::State& state) {
    benchDatabaseFolder();
    theApp->splash = false;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
    engine_reset();
    for (auto _ : state) {
        vd_window* window = benchStartMainWindow();
        state.PauseTiming();
        delete window;
        mainWindow = nullptr;
        vd_deinit(1);
        engine_reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithChoresToIdle)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExitWithFullSave(benchmark::State& state) {
    benchDatabaseFolder();
    theApp->splash = false;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
    engine_reset();
    for (auto _ : state) {
        state.PauseTiming();
        vd_window* window = benchStartMainWindow();
        mark_db_modified();
        window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE | SAVE_ITEM_DATA);
        state.ResumeTiming();
        window->close(TRUE);
        state.PauseTiming();
        mainWindow = nullptr;
        engine_reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExitWithFullSave)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
