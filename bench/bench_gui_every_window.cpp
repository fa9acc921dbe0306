// Every window of the program opened on database folders shaped as users'
// folders are (bench_make_users_collection), of 100,000 and of 1,000,000
// items, on Xvfb: the main window started on the folder, then each window
// its commands open, each timed from the command (or from construction,
// run through its own execute as the command runs it) until it is on the
// screen: laid out, painted, its results shown and the event loop idle. Each
// reports the longest time any window of the program went without
// repainting meanwhile ("longest_stall_ms", the stall meter) and the
// processor time the program's thread spent in that stall
// ("stall_cpu_ms": far less than the stall, the program waited for a
// processor rather than worked). Medians of the repetitions, with the
// minimum beside them.
#include "collection/added_stats_table.h"
#include "collection/cat_list_dialog.h"
#include "collection/diff_items_manager.h"
#include "collection/duplicate_manager.h"
#include "collection/item_stats.h"
#include "collection/knowledge_manager.h"
#include "collection/schedule_table.h"
#include "collection/stats_dialog.h"
#include "collection/tn_open_dialog.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/progress_dialog.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/vd_window.h"
#include "settingsdlg/settings.h"
#include "support/minimum.h"
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace {

typedef std::chrono::steady_clock benchClock;

// The users'-shape folder of `items` items, generated and written at its
// first use.
const std::string& usersFolder(int items) {
    const std::string name = "users" + std::to_string(items);
    return benchDatabaseFolder(name.c_str(), 0.05, bench_shape::users, items);
}

// The main window the benchmarks of one size share, and the size of its folder.
vd_window* sharedWindow = nullptr;
int sharedItems = 0;

// Makes ready for the main window on the folder of `items` items: the
// folder written, the window of another size closed.
void prepareOwner(int items) {
    usersFolder(items);
    if (sharedItems == items) return;
    if (sharedWindow) benchCloseWindow(sharedWindow);
    sharedWindow = nullptr;
    sharedItems = 0;
}

// The main window on the folder of `items` items, opened (and timed by the
// first benchmark of that size) when the size changes.
vd_window* owner(int items) {
    prepareOwner(items);
    if (!sharedWindow) {
        theApp->splash = false;
        sharedWindow = benchOpenWindow(usersFolder(items));
        sharedItems = items;
    }
    return sharedWindow;
}

// The shown top-level window of the program other than the main window and
// a progress dialog of the work before the window shows, or null.
FXTopWindow* openedWindow(FXApp* app) {
    for (FXWindow* w = app->getRootWindow()->getFirst(); w; w = w->getNext())
        if (w != mainWindow && w->shown() && w->isMemberOf(FXMETACLASS(FXTopWindow)) &&
            !w->isMemberOf(FXMETACLASS(myProgressDialog)))
            return static_cast<FXTopWindow*>(w);
    return nullptr;
}

// Watches a window being opened from inside the event loop its command or
// execute runs: once the window is shown, `busy` says it has nothing left
// to show, the loop is idle with the window laid out and nothing is left for
// the X server to send, the window is on the screen: the clock stops and the
// window is cancelled.
class openingWatch : public FXObject {
    FXDECLARE(openingWatch)
public:
    enum { ID_CHECK = 1 };
    openingWatch() {}
    openingWatch(FXApp* a, const std::function<bool(FXTopWindow*)>& b, bool stops) : app(a), busy(b), stopsLoop(stops) {}
    void watch() { app->addChore(this, ID_CHECK); }
    long onCheck(FXObject*, FXSelector, void*) {
        app->flush(true);
        FXTopWindow* window = openedWindow(app);
        if (!window || app->hasChore(window, FXShell::ID_LAYOUT) || (busy && busy(window)) ||
            XPending(static_cast<Display*>(app->getDisplay()))) {
            app->repaint();
            watch();
            return 1;
        }
        end = benchClock::now();
        window->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        window->hide();
        if (stopsLoop) app->stop();
        return 1;
    }

    FXApp* app = nullptr;
    std::function<bool(FXTopWindow*)> busy;  // whether the window still has results to show
    bool stopsLoop = false;                  // the window runs the application's own loop, which must end
    benchClock::time_point end;              // when the window was seen on the screen
};

FXDEFMAP(openingWatch) openingWatchMap[] = {
    FXMAPFUNC(SEL_CHORE, openingWatch::ID_CHECK, openingWatch::onCheck),
};
FXIMPLEMENT(openingWatch, FXObject, openingWatchMap, ARRAYNUMBER(openingWatchMap))

// How a window is opened: open() runs the command or the window's execute
// (returning once the window is cancelled, or at once when the window's loop
// is the caller's) and returns the window to delete, if any.
struct opening {
    std::function<FXTopWindow*(vd_window*)> open;
    std::function<bool(FXTopWindow*)> busy;  // null: shown and idle is enough
    bool runsAppLoop = false;                // the window runs the application's own loop
};

stallMeter& meter() {
    static stallMeter one(benchGuiApp());
    return one;
}

// Times the opening, and reports the stall counters.
void timeOpening(benchmark::State& state, const opening& how) {
    vd_window* window = owner((int)state.range(0));
    FXApp* app = window->getApp();
    for (auto _ : state) {
        meter().start();
        openingWatch watch(app, how.busy, how.runsAppLoop);
        watch.watch();
        auto start = benchClock::now();
        FXTopWindow* opened = how.open(window);
        while (app->hasChore(&watch, openingWatch::ID_CHECK)) app->runOneEvent(true);
        state.SetIterationTime(std::chrono::duration<double>(watch.end - start).count());
        double stallCpu = 0;
        state.counters["longest_stall_ms"] = meter().stop(nullptr, &stallCpu);
        state.counters["stall_cpu_ms"] = stallCpu;
        delete opened;
        benchSettle();
    }
}

// A window built and run through its own execute, as its command does.
template <class Window>
opening executed(const std::function<Window*(vd_window*)>& build, bool runsAppLoop = false) {
    return {[build](vd_window* w) -> FXTopWindow* {
                Window* window = build(w);
                window->execute(PLACEMENT_OWNER);
                return window;
            },
            nullptr, runsAppLoop};
}

// A command of the main window that opens a modal window and deletes it.
opening command(FXSelector id) {
    return {[id](vd_window* w) -> FXTopWindow* {
                w->handle(w, FXSEL(SEL_COMMAND, id), nullptr);
                return nullptr;
            },
            nullptr};
}

// From construction to idle and drawn; the folder is written and the window
// of the other size closed before the clock starts.
void BM_MainWindowOpens(benchmark::State& state) {
    for (auto _ : state) {
        prepareOwner((int)state.range(0));
        auto start = benchClock::now();
        owner((int)state.range(0));
        state.SetIterationTime(std::chrono::duration<double>(benchClock::now() - start).count());
    }
}

// Find is a state of the main window: its search bar shown and drawn.
void BM_FindOpens(benchmark::State& state) {
    vd_window* window = owner((int)state.range(0));
    for (auto _ : state) {
        meter().start();
        auto start = benchClock::now();
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        benchSettle();
        state.SetIterationTime(std::chrono::duration<double>(benchClock::now() - start).count());
        double stallCpu = 0;
        state.counters["longest_stall_ms"] = meter().stop(nullptr, &stallCpu);
        state.counters["stall_cpu_ms"] = stallCpu;
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
        benchSettle();
    }
}

// Find with a query a few words of the collection hold, then OK: the
// results listed.
opening searchResults() {
    return {[](vd_window* w) -> FXTopWindow* {
                w->handle(w, FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
                w->questionArea->setText("do");
                w->answerArea->setText("");
                benchSettle();
                w->handle(w, FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
                return nullptr;
            },
            nullptr};
}

void registerWindows(int items) {
    const std::pair<const char*, opening> windows[] = {
        // Until every entry is shown.
        {"KnowledgeManager",
         {executed<knowledge_manager>([](vd_window* w) { return new knowledge_manager(w, nullptr, nullptr); }).open,
          [](FXTopWindow* w) { return static_cast<knowledge_manager*>(w)->fillPending(); }}},
        // Until the results of its stored mode are shown: the title counts them.
        {"DuplicateManager",
         {executed<duplicate_manager>([](vd_window* w) { return new duplicate_manager(w); }).open,
          [](FXTopWindow* w) { return w->getTitle().find('(') < 0; }}},
        {"DifficultItemsManager", executed<diff_items_manager>([](vd_window* w) { return new diff_items_manager(w); })},
        {"Statistics", executed<Stats>([](vd_window* w) { return new Stats(w); })},
        {"Schedule", executed<scheduleTable>([](vd_window* w) { return new scheduleTable(w); })},
        {"History", executed<addedStatsTable>([](vd_window* w) { return new addedStatsTable(w); })},
        {"ItemStatistics", {[](vd_window* w) -> FXTopWindow* {
                                mainWindowState::currentElem = next_elem(nullptr);
                                item_stats* window = new item_stats(w, &currentElem, &currentElq);
                                window->execute(PLACEMENT_OWNER);
                                mainWindowState::currentElem = nullptr;
                                return window;
                            },
                            nullptr, true}},
        {"Settings", executed<settings>([](vd_window* w) { return new settings(w); })},
        // The chooser as Review opens it: every category with its due count.
        {"CategoryChooser", executed<catListDialog>([](vd_window* w) {
             return new catListDialog(w, CATLIST_MULTIPLE | CATLIST_REVIEW, "Select categories", "");
         })},
        {"FolderChooser", executed<TNOpenDialog>([](vd_window* w) {
             TNOpenDialog* dialog = new TNOpenDialog(w, 0, "Open/Create Another Database");
             dialog->setDirectory(path_to_data_dir);
             return dialog;
         })},
        {"ImportDialog", executed<importDialog>([](vd_window* w) {
             importDialog* dialog = new importDialog(w, "Import Questions/Answers From File");
             dialog->setFilename(path_to_data_dir);
             return dialog;
         })},
        {"ExportDialog", executed<exportDialog>([](vd_window* w) {
             exportDialog* dialog = new exportDialog(w, "Choose An Unused Filename For Exported Items");
             dialog->setFilename(FXString(path_to_data_dir) + "export.txt");
             return dialog;
         })},
        // The item picker of the first category, as sticking to a picked item opens it.
        {"ItemPicker", command(vd_window::ID_PICK_SOFT_STICK_TO)},
        {"SearchResults", searchResults()},
    };
    benchmark::RegisterBenchmark("BM_MainWindowOpens", BM_MainWindowOpens)
        ->Arg(items)
        ->ArgName("items")
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    auto repeated = [items](benchmark::internal::Benchmark* b) {
        b->Arg(items)
            ->ArgName("items")
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Apply(medianWithMinimum<3>);
    };
    for (const auto& w : windows) {
        const opening how = w.second;
        repeated(benchmark::RegisterBenchmark((std::string("BM_") + w.first + "Opens").c_str(),
                                              [how](benchmark::State& state) { timeOpening(state, how); }));
    }
    repeated(benchmark::RegisterBenchmark("BM_FindOpens", BM_FindOpens));
}

// The windows at 100,000 items, then at 1,000,000, each size's folder opened once.
const int registered = [] {
    for (int items : {100000, 1000000}) registerWindows(items);
    return 0;
}();

}  // namespace
