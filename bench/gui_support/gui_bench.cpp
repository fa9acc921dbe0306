// The one application of a GUI benchmark program, kept for the whole run
// (the toolkit allows one application object per process) and closed at the
// end, which also removes its temporary folder.
#include "gui_support/gui_bench.h"
#include "gui/gui_app.h"
#include "support/collection.h"
#include <memory>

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
