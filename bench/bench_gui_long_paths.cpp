// The main window's long paths at 100,000 and 1,000,000 items of users'
// folders' shape (bench_make_users_collection), on Xvfb, each measured from
// its first key or click (XTest, through the X server) until the user has
// the result, beside the floor of them all: the main window left idle for
// 5 s:
// - export of every item: the menu entry File > Import/Export > Export
//   clicked, "Select All" in the category chooser, then OK in the file
//   dialog (the tagged text, to a new file), until the status line says how
//   many items the file holds;
// - the duplicate manager closed with Escape after its search, in each of
//   its six modes, from the key until the window is gone: the worst mode's
//   figures, and each mode's main-window stall beside them
//   ("main_stall_ms_<mode>").
// Each reports its wall time, the longest stall of the main window
// meanwhile ("main_stall_ms": the stall meter exposes its status line), that
// of any window of the program ("longest_stall_ms") and the processor time
// the program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include "collection/cat_list_dialog.h"
#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/language.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/export_dialog.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fxkeys.h>
#include <memory>
#include <string>

namespace {

// Arguments of them all: the items, busy.

// A step of the export's path: a click on the button showing `label` in
// the shown window of a class, once a user can click it.
template <class Window>
userStep clickInExportPath(const char* label) {
    auto button = [label]() -> FXWindow* {
        Window* w = benchWindowOf<Window>();
        return w ? gui::findButton(w, label) : nullptr;
    };
    return {[button] {
                FXWindow* b = button();
                return b && clickable(b);
            },
            [button] { benchInput().click(button()); }};
}

void BM_ExportEveryItem(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    // The file the export dialog offers first.
    const std::string file = std::string(path_to_data_dir) + "export.txt";
    FXString told;
    told.format(langText("Questions and answers (%d) have been exported.",
                         "Pytania i odpowiedzi (%d) zostały wyeksportowane."),
                get_total_count());
    for (auto _ : state) {
        remove(file.c_str());
        window->setStatusText("");
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_EXPORT_FILE);
        if (!entry) {
            state.SkipWithError("the menu entry of Export could not be reached");
            return;
        }
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const std::vector<userStep> steps = {
            {nullptr, [entry] { benchInput().click(entry); }},
            clickInExportPath<catListDialog>("Select All"),
            // The file name the dialog offers.
            clickInExportPath<exportDialog>("OK"),
            {[&] { return window->statusLine->getNormalText() == told; }, nullptr}};
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps));
        load.reset();
        benchSettle();
    }
    remove(file.c_str());
}

// The duplicate manager, from its opening until it is deleted; null
// otherwise.
duplicate_manager* duplicateManager() {
    return benchWindowOf<duplicate_manager>(false);
}

// Opened from its menu entry and its search left to end, unmeasured: the
// measure's loop must be the one under the manager's, so that the manager is
// deleted once Escape ends its loop, and the meter, started with the
// opening, starts again once the results are shown, any load with it.
void BM_DuplicateManagerCloses(benchmark::State& state) {
    typedef std::chrono::steady_clock clock;
    const char* const modeNames[DUP_MODE_COUNT] = {"same_qa", "same_q", "same_a",
                                                   "similar_qa", "similar_q", "similar_a"};
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    for (auto _ : state) {
        userActionFigures worst;
        for (int mode = 0; mode < DUP_MODE_COUNT; mode++) {
            app->reg().writeIntEntry("Duplicate Manager", "mode", mode);
            FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_DUPLICATE_MANAGER);
            if (!entry) {
                state.SkipWithError("the duplicate manager's menu entry could not be reached");
                return;
            }
            duplicate_manager* dialog = nullptr;
            std::unique_ptr<busyLoad> load;
            clock::time_point armed, escape, closed;
            userActionFigures figures = measureUserSteps(
                app, window->statusLine,
                {{nullptr, [&] { benchInput().click(entry); }},
                 {[&] {
                      dialog = duplicateManager();
                      return dialog && dialog->shown() && dialog->getTitle().find('(') >= 0;
                  },
                  [&] { benchInput().focus(dialog); }},
                 {[&] { return dialog->hasFocus(); },
                  [&] {
                      load = busyLoadIf(state.range(1));
                      benchMeter().stop();
                      benchMeter().start(window->statusLine);
                      armed = clock::now();
                  }},
                 {[&] { return benchMeter().repaintedSince(armed); },
                  [&] {
                      escape = clock::now();
                      benchInput().tapKey(KEY_Escape);
                  }},
                 {[] { return duplicateManager() == nullptr; }, [&] { closed = clock::now(); }}});
            load.reset();
            figures.wallMs = std::chrono::duration<double, std::milli>(closed - escape).count();
            state.counters[std::string("main_stall_ms_") + modeNames[mode]] = figures.mainStallMs;
            if (mode == 0 || figures.mainStallMs > worst.mainStallMs) worst = figures;
        }
        reportUserAction(state, worst);
    }
}

// The paths at 100,000 items, then at 1,000,000.
const int registered = registerUserPaths({
    {"BM_ExportEveryItem", BM_ExportEveryItem},
    {"BM_DuplicateManagerCloses", BM_DuplicateManagerCloses},
    {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
});

}  // namespace
