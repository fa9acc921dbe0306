// Merge of a 100,000-item folder of users' folders' shape
// (bench_make_users_collection) into the main window's 1,000,000 items of
// the same shape, on Xvfb: the menu entry File > Import/Export > Import Data
// From Another TN Database clicked and the folder chosen, then measured from
// the click on the folder chooser's OK (XTest, through the X server) until
// the status line says the merge was successful. It reports that wall time
// beside its floor, `cat` of the files the merge reads ("cat_ms"); the
// longest stall of the main window ("main_stall_ms", the stall meter exposes
// its status line) and of any window of the program ("longest_stall_ms")
// from the click until a quarter of a second after the status, the save of
// the merged database under way; and "saved_ms", until that save ended. The
// floor of the stalls: the main window left idle for 5 s. Quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them. Each repetition merges into the
// folder as it was first written, opened afresh.
#include "collection/tn_open_dialog.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/language.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fxkeys.h>
#include <memory>
#include <string>

namespace {

typedef std::chrono::steady_clock benchClock;

// The other folder's items.
const int kTheirItems = 100000;

double msSince(benchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(benchClock::now() - start).count();
}

// The wall time of `cat` of the files the merge reads, in milliseconds.
double catMs(const std::string& folder) {
    const std::string command = "cat '" + folder + "elements.xml' '" + folder + "queue.txt' '" + folder +
                                "user_cases.bin' > /dev/null 2>&1";
    const auto start = benchClock::now();
    if (system(command.c_str()) == -1) return -1;
    return msSince(start);
}

void BM_MergeFolder(benchmark::State& state) {
    const int items = (int)state.range(0);
    // Both folders written before any window opens: the generator takes the engine over.
    const std::string theirs = benchUsersFolder(kTheirItems);
    const std::string ours = benchUsersFolder(items);
    const std::string pristine = bench_folder() + "pristine" + std::to_string(items) + "/";
    if (!std::filesystem::exists(pristine)) {
        benchCloseUsersWindow();
        benchCopyFiles(ours, pristine);
    }
    FXString told = langText("Merge was successful.", "Złączenie baz nauki zakończono pomyślnie.");
    for (auto _ : state) {
        // The folder as first written, opened afresh.
        benchCloseUsersWindow();
        benchCopyFiles(pristine, ours);
        vd_window* window = benchUsersWindow(items, true);
        FXApp* app = window->getApp();
        window->setStatusText("");
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_MERGE_DATABASE);
        if (!entry) {
            state.SkipWithError("the menu entry of Merge could not be reached");
            return;
        }
        std::unique_ptr<busyLoad> load;
        auto chooser = [] { return benchWindowOf<TNOpenDialog>(); };
        const std::vector<userStep> leadIn = {
            {nullptr, [entry] { benchInput().click(entry); }},
            // The folder typed into its name field and Return pressed there:
            // its OK is enabled once a folder holding another database is chosen.
            {[&] { return chooser() && clickable(gui::findWidget<FXTextField>(chooser())); },
             [&] {
                 chooser()->setDirectory(theirs.c_str());
                 gui::findWidget<FXTextField>(chooser())->setFocus();
                 benchInput().focus(chooser());
             }},
            {[&] { return chooser()->hasFocus(); }, [] { benchInput().tapKey(KEY_Return); }},
            {[&] { return clickable(gui::findButton(chooser(), FXDialogBox::ID_ACCEPT)); },
             [&] { load = busyLoadIf(state.range(1)); }},
        };
        benchClock::time_point reached;
        const std::vector<userStep> steps = {
            {nullptr, [&] { benchInput().click(gui::findButton(chooser(), FXDialogBox::ID_ACCEPT)); }},
            {[&] { return window->statusLine->getNormalText() == told; }, [&] { reached = benchClock::now(); }}};
        const userActionFigures figures = measureUserSteps(app, window->statusLine, steps, nullptr, leadIn);
        // The command returns once the merged database is saved.
        state.counters["saved_ms"] = figures.wallMs + msSince(reached);
        load.reset();
        if (get_elem_count() != items + kTheirItems) {
            state.SkipWithError("the folder's items were not merged");
            return;
        }
        reportUserAction(state, figures);
        state.counters["cat_ms"] = catMs(theirs);
        benchSettle();
    }
    benchCloseUsersWindow();
    benchCopyFiles(pristine, ours);
}

const int registered = registerUserPaths(
    {
        {"BM_MergeFolder", BM_MergeFolder},
        {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
    },
    {1000000});

}  // namespace
