// Every window of the program opened on a database folder of 100,000 items
// (40 categories, 2,000 queued items), on Xvfb: the main window started on
// the folder, then each window its commands open, built with the main window
// as owner and run through its own execute, each timed from construction
// until it is on the screen: laid out, painted, and the event loop idle,
// with the longest time any window of the program went without repainting
// meanwhile ("longest_stall_ms", the stall meter).
#include "collection/added_stats_table.h"
#include "collection/cat_list_dialog.h"
#include "collection/diff_items_manager.h"
#include "collection/duplicate_manager.h"
#include "collection/item_stats.h"
#include "collection/knowledge_manager.h"
#include "collection/schedule_table.h"
#include "collection/stats_dialog.h"
#include "collection/tn_open_dialog.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/vd_window.h"
#include "settingsdlg/settings.h"
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>

namespace {

// The main window every other window is opened from; started (and timed by
// the first benchmark) once.
vd_window* owner() {
    static vd_window* window = nullptr;
    if (!window) {
        benchDatabaseFolder();
        theApp->splash = false;
        theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
        engine_reset();
        window = benchStartMainWindow();
    }
    return window;
}

// Watches a window being opened from inside its own event loop: once the
// loop is idle with the window laid out and nothing left for the X server to
// send, the window is on the screen; the clock stops and the window is
// cancelled.
class openingWatch : public FXObject {
    FXDECLARE(openingWatch)
public:
    enum { ID_CHECK = 1 };
    openingWatch() {}
    openingWatch(FXTopWindow* w, benchmark::State* s, bool stops) : window(w), state(s), stopsLoop(stops) {}
    void watch() { window->getApp()->addChore(this, ID_CHECK); }
    long onCheck(FXObject*, FXSelector, void*) {
        FXApp* app = window->getApp();
        app->flush(true);
        if (!window->shown() || app->hasChore(window, FXShell::ID_LAYOUT) ||
            XPending(static_cast<Display*>(app->getDisplay()))) {
            app->repaint();
            watch();
            return 1;
        }
        state->PauseTiming();
        window->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        window->hide();
        if (stopsLoop) app->stop();
        return 1;
    }

    FXTopWindow* window = nullptr;      // the window being opened
    benchmark::State* state = nullptr;  // its benchmark, whose clock stops once it is drawn
    bool stopsLoop = false;             // the window runs the application's own loop, which must end
};

FXDEFMAP(openingWatch) openingWatchMap[] = {
    FXMAPFUNC(SEL_CHORE, openingWatch::ID_CHECK, openingWatch::onCheck),
};
FXIMPLEMENT(openingWatch, FXObject, openingWatchMap, ARRAYNUMBER(openingWatchMap))

// Times the opening of the window build() makes: its execute() runs as the
// main window's command runs it, until the watch has seen it drawn. A
// window whose execute runs the application's loop has it stopped.
template <class Window>
void timeOpening(benchmark::State& state, const std::function<Window*()>& build, bool runsAppLoop = false) {
    owner();
    static stallMeter meter(owner()->getApp());
    double longest = 0;
    for (auto _ : state) {
        meter.start();
        Window* window = build();
        openingWatch watch(window, &state, runsAppLoop);
        watch.watch();
        window->execute(PLACEMENT_OWNER);
        // A window whose execute returns at once (its loop is the caller's)
        // is watched to the end here.
        FXApp* app = window->getApp();
        while (app->hasChore(&watch, openingWatch::ID_CHECK)) app->runOneEvent(false);
        longest = std::max(longest, meter.stop());
        delete window;
        benchSettle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * benchItemCount);
    state.counters["longest_stall_ms"] = longest;
}

// From construction to idle and drawn; the folder is written beforehand.
void BM_MainWindowOpens(benchmark::State& state) {
    benchDatabaseFolder();
    for (auto _ : state) owner();
}
BENCHMARK(BM_MainWindowOpens)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KnowledgeManagerOpens(benchmark::State& state) {
    timeOpening<knowledge_manager>(state, [] { return new knowledge_manager(owner(), nullptr, nullptr); });
}
BENCHMARK(BM_KnowledgeManagerOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuplicateManagerOpens(benchmark::State& state) {
    timeOpening<duplicate_manager>(state, [] { return new duplicate_manager(owner()); });
}
BENCHMARK(BM_DuplicateManagerOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DifficultItemsManagerOpens(benchmark::State& state) {
    timeOpening<diff_items_manager>(state, [] { return new diff_items_manager(owner()); });
}
BENCHMARK(BM_DifficultItemsManagerOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsOpens(benchmark::State& state) {
    timeOpening<Stats>(state, [] { return new Stats(owner()); });
}
BENCHMARK(BM_StatisticsOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduleOpens(benchmark::State& state) {
    timeOpening<scheduleTable>(state, [] { return new scheduleTable(owner()); });
}
BENCHMARK(BM_ScheduleOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistoryOpens(benchmark::State& state) {
    timeOpening<addedStatsTable>(state, [] { return new addedStatsTable(owner()); });
}
BENCHMARK(BM_HistoryOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ItemStatisticsOpens(benchmark::State& state) {
    owner();
    mainWindowState::currentElem = next_elem(nullptr);
    timeOpening<item_stats>(state, [] { return new item_stats(owner(), &currentElem, &currentElq); }, true);
    mainWindowState::currentElem = nullptr;
}
BENCHMARK(BM_ItemStatisticsOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SettingsOpens(benchmark::State& state) {
    timeOpening<settings>(state, [] { return new settings(owner()); });
}
BENCHMARK(BM_SettingsOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chooser as Review opens it: every category with its due count.
void BM_CategoryChooserOpens(benchmark::State& state) {
    timeOpening<catListDialog>(state, [] {
        return new catListDialog(owner(), CATLIST_MULTIPLE | CATLIST_REVIEW, "Select categories", "");
    });
}
BENCHMARK(BM_CategoryChooserOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderChooserOpens(benchmark::State& state) {
    timeOpening<TNOpenDialog>(state, [] {
        TNOpenDialog* dialog = new TNOpenDialog(owner(), 0, "Open/Create Another Database");
        dialog->setDirectory(path_to_data_dir);
        return dialog;
    });
}
BENCHMARK(BM_FolderChooserOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportDialogOpens(benchmark::State& state) {
    timeOpening<importDialog>(state, [] {
        importDialog* dialog = new importDialog(owner(), "Import Questions/Answers From File");
        dialog->setFilename(path_to_data_dir);
        return dialog;
    });
}
BENCHMARK(BM_ImportDialogOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportDialogOpens(benchmark::State& state) {
    timeOpening<exportDialog>(state, [] {
        exportDialog* dialog = new exportDialog(owner(), "Choose An Unused Filename For Exported Items");
        dialog->setFilename(FXString(path_to_data_dir) + "export.txt");
        return dialog;
    });
}
BENCHMARK(BM_ExportDialogOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

// Find is a state of the main window: its search bar shown and drawn.
void BM_FindOpens(benchmark::State& state) {
    vd_window* window = owner();
    for (auto _ : state) {
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        benchSettle();
        state.PauseTiming();
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
        benchSettle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
