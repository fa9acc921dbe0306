// Every window of the program opened on database folders shaped as users'
// folders are (bench_make_users_collection), of 100,000 and of 1,000,000
// items, on Xvfb: the main window started on the folder, then each window
// its commands open, each timed from the click that opens it (a menu entry
// of the main window, with the pointer on it, or the window's button) or,
// for the few a user reaches through other windows, from its construction
// run through its own execute as the command runs it, until it is on the
// screen: laid out, painted, its results shown and the event loop idle.
// Each reports the longest stall of the main window meanwhile
// ("main_stall_ms": the stall meter exposes its status line, which most
// windows it opens leave uncovered; "main_exposures" of them answered, none
// when the window opened covers it), that of any window of the program
// ("longest_stall_ms") and the processor time the program's thread spent in
// that stall ("stall_cpu_ms": far less than the stall, the program waited
// for a processor rather than worked). The windows of the main window's
// commands are opened quiet and busy ("busy" 1: sixteen other processes
// spinning meanwhile), five times, each time as the first thing a main
// window started anew does, so that the opening meets what the folder's
// first use makes (the item indexes); the rest quiet, three times, on one
// main window for each size. Medians of the repetitions, with the minimum
// beside them.
//
// The duplicate manager is opened in two modes, "Same question and answer"
// and "Similar question" (a search of seconds at a million items, under its
// progress dialog), each until its results are shown.
#include "collection/added_stats_table.h"
#include "collection/cat_list_dialog.h"
#include "collection/diff_items_manager.h"
#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "collection/item_stats.h"
#include "collection/knowledge_manager.h"
#include "collection/schedule_table.h"
#include "collection/stats_dialog.h"
#include "collection/tn_open_dialog.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/progress_dialog.h"
#include "framework/search_panel.h"
#include "gui/real_input.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/vd_window.h"
#include "settingsdlg/settings.h"
#include "support/minimum.h"
#include "tests/mainwin/menu_clicks.h"
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

typedef std::chrono::steady_clock benchClock;


// The shown top-level window of the program other than the main window and
// a progress dialog of the work before the window shows, or null.
FXTopWindow* openedWindow(FXApp* app) {
    for (FXWindow* w = app->getRootWindow()->getFirst(); w; w = w->getNext())
        if (w != mainWindow && w->shown() && w->isMemberOf(FXMETACLASS(FXTopWindow)) &&
            !w->isMemberOf(FXMETACLASS(myProgressDialog)))
            return static_cast<FXTopWindow*>(w);
    return nullptr;
}

// How a window is opened: with a click on the widget prepare() readied (a
// menu entry with the pointer on it, a button), or by open(), which runs the
// window's own execute as its command does (returning once the window is
// cancelled, or at once when the window's loop is the caller's) and returns
// the window to delete.
struct opening {
    std::function<FXWindow*(vd_window*)> prepare;   // readies the widget to click; null: opened by open()
    std::function<FXTopWindow*(vd_window*)> open;   // opens the window without a click
    std::function<bool(FXTopWindow*)> busy;  // whether the window still has results to show; null: shown and idle is enough
    bool runsAppLoop = false;                // the window runs the application's own loop, which must end
};

// The menu entry of the command `id`, opened down to it with the pointer
// on it; the benchmark ends when it cannot be reached.
FXWindow* menuEntry(vd_window* w, FXSelector id) {
    FXWindow* entry = menuClicks::pointAtMenuEntry(w->getApp(), benchInput(), w, id);
    if (!entry) {
        fprintf(stderr, "the menu entry of command %u could not be reached\n", id);
        benchAbandon();
    }
    return entry;
}

// A window of a main-window menu entry, clicked.
opening menuCommand(FXSelector id, const std::function<bool(FXTopWindow*)>& busy = nullptr) {
    return {[id](vd_window* w) { return menuEntry(w, id); }, nullptr, busy};
}

// A window built and run through its own execute, as its command does.
template <class Window>
opening executed(const std::function<Window*(vd_window*)>& build, bool runsAppLoop = false) {
    return {nullptr,
            [build](vd_window* w) -> FXTopWindow* {
                Window* window = build(w);
                window->execute(PLACEMENT_OWNER);
                return window;
            },
            nullptr, runsAppLoop};
}

// A command of the main window that opens a modal window and deletes it.
opening command(FXSelector id) {
    return {nullptr,
            [id](vd_window* w) -> FXTopWindow* {
                w->handle(w, FXSEL(SEL_COMMAND, id), nullptr);
                return nullptr;
            },
            nullptr};
}

// Times the opening, and reports the stall counters. A command's window
// (`command`: the benchmark's second argument is "busy") is opened as the
// first thing after the start, each time on a main window started anew: its
// opening meets whatever the folder's first use makes.
void timeOpening(benchmark::State& state, const opening& how, bool command) {
    for (auto _ : state) {
        vd_window* window = benchUsersWindow((int)state.range(0), command);
        FXApp* app = window->getApp();
        benchInput().focus(window);
        FXWindow* clicked = how.prepare ? how.prepare(window) : nullptr;
        // A button is enabled a moment after the screen that shows it.
        runUserSteps(app, {{[&] { return !clicked || clickable(clicked); }, nullptr}});
        std::unique_ptr<busyLoad> load = busyLoadIf(command && state.range(1));
        FXTopWindow* opened = nullptr;
        const std::vector<userStep> steps = {
            {nullptr,
             [&] {
                 if (clicked)
                     benchInput().click(clicked);
                 else
                     opened = how.open(window);
             }},
            // Shown, laid out, its results in, and nothing left for the X
            // server to send.
            {[&] {
                 FXTopWindow* w = openedWindow(app);
                 return w && !app->hasChore(w, FXShell::ID_LAYOUT) && !(how.busy && how.busy(w)) &&
                        !XPending(static_cast<Display*>(app->getDisplay()));
             },
             nullptr}};
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps, [&] {
                             FXTopWindow* w = openedWindow(app);
                             w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                             w->hide();
                             if (how.runsAppLoop) app->stop();
                         }));
        load.reset();
        delete opened;
        // A window the main window keeps (the knowledge manager) is deleted
        // by its chore, its entries freed after.
        runUserSteps(app, {{[&] {
                                return !app->hasChore(window, mainWindowIds::ID_DELETE_KNOWLEDGE_MANAGER) &&
                                       !releasePending();
                            },
                            nullptr}});
        benchSettle();
    }
}

// From construction to idle and drawn, the start-up chores done; the folder
// is written and the window of the other size closed before the clock
// starts.
void BM_MainWindowOpens(benchmark::State& state) {
    for (auto _ : state) {
        benchUsersFolder((int)state.range(0));
        benchCloseUsersWindow();
        auto start = benchClock::now();
        benchUsersWindow((int)state.range(0));
        state.SetIterationTime(std::chrono::duration<double>(benchClock::now() - start).count());
    }
}

// Find is a state of the main window: from the click on its menu entry on
// the idle screen until its search bar is shown and drawn.
void BM_FindOpens(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    benchInput().focus(window);
    for (auto _ : state) {
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
        benchSettle();
        FXWindow* entry = menuEntry(window, vd_window::ID_FIND);
        reportUserAction(state, measureUserSteps(app, window->statusLine,
                                                 {{nullptr, [&] { benchInput().click(entry); }},
                                                  {[&] { return window->searchBar->shown(); }, nullptr}}));
    }
}

// The duplicate manager of its menu entry: its window once its search has
// ended.
duplicate_manager* searchedDuplicates(FXApp* app) {
    FXTopWindow* w = openedWindow(app);
    if (!w || !w->isMemberOf(FXMETACLASS(duplicate_manager)) || w->getTitle().find('(') < 0) return nullptr;
    return static_cast<duplicate_manager*>(w);
}

// Arguments: the items, the mode, busy. Opened as the first thing after the
// start, as the other windows of the commands are.
void BM_DuplicateManagerOpens(benchmark::State& state) {
    FXApp* app = benchGuiApp();
    app->reg().writeIntEntry("Duplicate Manager", "mode", (int)state.range(1));
    for (auto _ : state) {
        vd_window* window = benchUsersWindow((int)state.range(0), true);
        benchInput().focus(window);
        FXWindow* entry = menuEntry(window, vd_window::ID_DUPLICATE_MANAGER);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(2));
        const std::vector<userStep> steps = {{nullptr, [&] { benchInput().click(entry); }},
                                             {[&] { return searchedDuplicates(app) != nullptr; }, nullptr}};
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps, [&] {
                             duplicate_manager* w = searchedDuplicates(app);
                             w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                         }));
        load.reset();
        benchSettle();
    }
}

void registerWindows(int items) {
    // The windows of the main window's commands, clicked, quiet and busy.
    const std::pair<const char*, opening> commands[] = {
        // Until every entry is shown.
        {"KnowledgeManager", menuCommand(vd_window::ID_KNOWLEDGE_MANAGER, [](FXTopWindow* w) {
             return static_cast<knowledge_manager*>(w)->fillPending();
         })},
        {"DifficultItemsManager", menuCommand(vd_window::ID_DIFFICULT_ITEMS)},
        {"Statistics", menuCommand(vd_window::ID_GENERAL_STATISTICS)},
        {"Schedule", menuCommand(vd_window::ID_SCHEDULE)},
        {"History", menuCommand(vd_window::ID_HISTORY)},
        {"Settings", menuCommand(vd_window::ID_SETTINGS)},
    };
    // The windows a user reaches through other windows, quiet.
    const std::pair<const char*, opening> others[] = {
        {"ItemStatistics", {nullptr,
                            [](vd_window* w) -> FXTopWindow* {
                                mainWindowState::currentElem = next_elem(nullptr);
                                item_stats* window = new item_stats(w, &currentElem, &currentElq);
                                window->execute(PLACEMENT_OWNER);
                                mainWindowState::currentElem = nullptr;
                                return window;
                            },
                            nullptr, true}},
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
        // Find with a query a few words of the collection hold, then its
        // button: the results listed.
        {"SearchResults", {[](vd_window* w) -> FXWindow* {
                               w->handle(w, FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
                               w->questionArea->setText("do");
                               w->answerArea->setText("");
                               benchSettle();
                               return w->okButton;
                           },
                           nullptr, nullptr}},
    };
    auto timed = [](benchmark::internal::Benchmark* b) {
        return b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    };
    timed(benchmark::RegisterBenchmark("BM_MainWindowOpens", BM_MainWindowOpens))->Arg(items)->ArgName("items");
    for (const auto& w : commands) {
        const opening how = w.second;
        timed(benchmark::RegisterBenchmark((std::string("BM_") + w.first + "Opens").c_str(),
                                           [how](benchmark::State& state) { timeOpening(state, how, true); }))
            ->ArgsProduct({{items}, {0, 1}})
            ->ArgNames({"items", "busy"})
            ->Apply(medianWithMinimum);
    }
    timed(benchmark::RegisterBenchmark("BM_DuplicateManagerOpens", BM_DuplicateManagerOpens))
        ->ArgsProduct({{items}, {DUP_SAME_QA, DUP_SIMILAR_Q}, {0, 1}})
        ->ArgNames({"items", "mode", "busy"})
        ->Apply(medianWithMinimum);
    for (const auto& w : others) {
        const opening how = w.second;
        timed(benchmark::RegisterBenchmark((std::string("BM_") + w.first + "Opens").c_str(),
                                           [how](benchmark::State& state) { timeOpening(state, how, false); }))
            ->Arg(items)
            ->ArgName("items")
            ->Apply(medianWithMinimum<3>);
    }
    timed(benchmark::RegisterBenchmark("BM_FindOpens", BM_FindOpens))
        ->Arg(items)
        ->ArgName("items")
        ->Apply(medianWithMinimum<3>);
}

// The windows at 100,000 items, then at 1,000,000, each size's folder opened once.
const int registered = [] {
    for (int items : {100000, 1000000}) registerWindows(items);
    return 0;
}();

}  // namespace
