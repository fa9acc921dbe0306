// The one application of a GUI benchmark program, kept for the whole run
// (the toolkit allows one application object per process) and closed at the
// end, which also removes its temporary folder.
#include "gui_support/gui_bench.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "gui/gui_app.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct BenchGui {
    ~BenchGui() {
        delete mainWindow;  // before the application it belongs to
    }
    std::unique_ptr<gui::GuiApp> started;  // the application, for the whole run
    FXMainWindow* mainWindow = nullptr;    // the window benchmarks build in
};

BenchGui& benchGui() {
    static BenchGui instance;
    return instance;
}

}  // namespace

myApp* benchGuiApp() {
    BenchGui& b = benchGui();
    if (!b.started) {
        // A main window's start-up chores offer backups in a modal box that
        // no benchmark answers: the offer counts as just made.
        b.started.reset(new gui::GuiApp("[SETTINGS]\nbackup_dialog_displayed=2000000000\n"));
        bench_make_collection(benchItemCount, 40, 2000, 1);
    }
    return b.started->app();
}

FXMainWindow* benchMainWindow() {
    BenchGui& b = benchGui();
    if (!b.mainWindow) {
        b.mainWindow = new FXMainWindow(benchGuiApp(), "Benchmark", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 600);
        b.mainWindow->create();
        b.mainWindow->show(PLACEMENT_SCREEN);
        benchSettle();
    }
    return b.mainWindow;
}

void benchSettle() {
    gui::settle(benchGuiApp());
}

const std::string& benchDatabaseFolder() {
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

vd_window* benchStartMainWindow() {
    FXApp* app = benchGuiApp();
    free(startDataDir);
    startDataDir = strdup(benchDatabaseFolder().c_str());
    vd_window* window = new vd_window(app);
    mainWindow = window;
    window->create();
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
    return window;
}
