// The main window's start and exit on a database folder of 100,000 items, on
// Xvfb: from construction until the start-up chores have run and the window
// is idle, and the exit with a full save of a changed database (the save,
// the release of the folder and the options written). And the start-up
// chores that remove exact duplicates, over 100,000 and 1,000,000 items of
// users' folders' shape with duplicates in them: from the chore queued, as
// the start queues it, until it has ended, with the main window's longest
// stall ("main_stall_ms", the stall meter exposes its status line), any
// window's ("longest_stall_ms") and the window thread's longest stretch of
// processor time away from its event loop ("pass_cpu_ms"); medians of three
// repetitions with the minimum beside them.
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include "support/minimum.h"
#include "tests/test_database.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// The folder of the users' shape of `items` items with exact duplicates in
// it, written once: every 50th learning item and queued item copied into its
// own category, and every 50th from the 25th on into the category after
// its own, which only the removal across categories counts. A copy has
// fewer, as many or more reviews than its item, in turn.
const std::string& duplicatesFolder(int items) {
    static std::map<int, std::string> folders;
    std::string& folder = folders[items];
    if (!folder.empty()) return folder;
    benchGuiApp();
    bench_make_users_collection(items, 7, 0.05);
    const int categories = get_cat_count();
    std::vector<elem*> learning;
    u32 id = 0;
    for (elem* e = elem_list; e; e = e->next) {
        learning.push_back(e);
        id = std::max(id, e->id);
    }
    for (size_t i = 0; i < learning.size(); i++) {
        const elem* e = learning[i];
        if (i % 25) continue;
        const int category = i % 50 ? (e->ctgr + 1) % categories : e->ctgr;
        elem* copy = addTestItem(++id, e->q, e->a, category, e->tmtrpt, e->ivl);
        copy->rp = (u16)(e->rp + (int)(i / 25 % 3) - 1);
    }
    std::vector<elem_queue*> queued;
    for (elem_queue* q = queue_list; q; q = q->next) queued.push_back(q);
    for (size_t i = 0; i < queued.size(); i += 25) {
        const elem_queue* q = queued[i];
        const int category = i % 50 ? (q->ctgr + 1) % categories : q->ctgr;
        append_read_elq(newTestQueuedRecord(q->q, q->a, category));
    }
    folder = bench_folder() + "duplicates" + std::to_string(items) + "/";
    bench_write_folder(folder);
    engine_reset();
    return folder;
}

// The removal of exact duplicates at start, of the learning items ("queue"
// 0) or the queued items (1), within a category ("option" 1) or across
// categories (2): the window started on a copy of the folder with the
// removals off, then the chore queued as the start queues it, measured
// until it has ended. "removed" counts the records it removed.
void BM_StartupDuplicateRemoval(benchmark::State& state) {
    const int items = (int)state.range(0);
    const bool queue = state.range(1) != 0;
    const std::string& pristine = duplicatesFolder(items);
    const std::string folder = bench_folder() + "removing/";
    theApp->splash = false;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", 2000000000);
    int& option = queue ? theApp->removeexactqueueduplicates : theApp->removeexactduplicates;
    const FXSelector chore = queue ? vd_window::ID_REMOVE_QUEUE_DUPLICATES : vd_window::ID_REMOVE_DUPLICATES;
    for (auto _ : state) {
        benchCopyFiles(pristine, folder);
        vd_window* window = benchStartMainWindow(folder);
        FXApp* app = window->getApp();
        const int before = queue ? get_elq_count() : get_elem_count();
        option = (int)state.range(2);
        auto ended = [&] { return !app->hasChore(window, chore) && !window->removingDuplicates(); };
        const userActionFigures figures = measureUserSteps(
            app, window->statusLine, {{nullptr, [&] { app->addChore(window, chore); }}, {ended, nullptr}});
        option = 0;
        reportUserAction(state, figures);
        state.counters["removed"] = before - (queue ? get_elq_count() : get_elem_count());
        benchCloseWindow(window);
    }
}
BENCHMARK(BM_StartupDuplicateRemoval)
    ->ArgNames({"items", "queue", "option"})
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

}  // namespace
