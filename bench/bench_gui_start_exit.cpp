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

// The generated collection saved once into a folder of this program.
const std::string& databaseFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    benchGuiApp();
    folder = bench_folder() + "db/";
    mkdir(folder.c_str(), 0700);
    bench_make_collection(benchItemCount, 40, 2000, 7);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
    if (save_all(0) == 1) abort();
    engine_reset();
    return folder;
}

// Runs the event loop until the window's start-up chores are done.
void untilIdle(vd_window* window) {
    FXApp* app = benchGuiApp();
    const FXSelector chores[] = {vd_window::ID_SHOW_SPLASH, vd_window::ID_SET_WM_PID, vd_window::ID_NN_INIT,
                                 vd_window::ID_SELF_DIAGNOSIS, vd_window::ID_OFFER_BACKUPS};
    for (;;) {
        bool pending = false;
        for (FXSelector id : chores) pending = pending || app->hasChore(window, id);
        if (!pending) break;
        app->runOneEvent(false);
    }
    app->runWhileEvents();
    app->repaint();
    app->flush(true);
}

vd_window* startWindow() {
    free(startDataDir);
    startDataDir = strdup(databaseFolder().c_str());
    vd_window* window = new vd_window(benchGuiApp());
    mainWindow = window;
    window->create();
    untilIdle(window);
    return window;
}

void BM_StartWithChoresToIdle(benchmark::State& state) {
    databaseFolder();
    theApp->splash = false;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
    engine_reset();
    for (auto _ : state) {
        vd_window* window = startWindow();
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
    databaseFolder();
    theApp->splash = false;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
    engine_reset();
    for (auto _ : state) {
        state.PauseTiming();
        vd_window* window = startWindow();
        mark_db_modified();
        window->requestAutosave(1 | 2 | 4);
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
