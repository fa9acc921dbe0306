// The main window's long paths at 100,000 and 1,000,000 items of users'
// folders' shape (bench_make_users_collection), on Xvfb, each measured from
// its first key or click (XTest, through the X server) until the user has
// the result, beside the floor of them all: the main window left idle for
// 5 s:
// - Export of every item: the menu entry File > Import/Export > Export
//   clicked, "Select All" in the category chooser, then OK in the file
//   dialog (the tagged text, to a new file), until the status line says how
//   many items the file holds.
// Each reports its wall time, the longest stall of the main window
// meanwhile ("main_stall_ms": the stall meter exposes its status line), that
// of any window of the program ("longest_stall_ms") and the processor time
// the program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include "collection/cat_list_dialog.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/language.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/export_dialog.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Arguments of them all: the items, busy.

// The shown window of a class other than the main window, or null.
template <class Window>
Window* exportPathWindow() {
    for (FXWindow* w = benchGuiApp()->getRootWindow()->getFirst(); w; w = w->getNext())
        if (w != mainWindow && w->shown() && w->isMemberOf(FXMETACLASS(Window))) return static_cast<Window*>(w);
    return nullptr;
}

// A step of the export's path: a click on the button showing `label` in
// the shown window of a class, once a user can click it.
template <class Window>
userStep clickInExportPath(const char* label) {
    auto button = [label]() -> FXWindow* {
        Window* w = exportPathWindow<Window>();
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

// The paths at 100,000 items, then at 1,000,000.
const int registered = registerUserPaths({
    {"BM_ExportEveryItem", BM_ExportEveryItem},
    {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
});

}  // namespace
