// The duplicate manager's "Similar question and answer" search at 100,000
// and 1,000,000 items of users' folders full of numbered items, on Xvfb:
// in the numbered shape (several thousand items of one template and word to
// a category, alike but for their numbers) and in numbered_many (a hundred
// times fewer of each, some two hundred thousand groups found at a
// million). The menu entry File > Duplicate Manager is clicked (XTest,
// through the X server) with that mode stored, until the title tells how
// many groups were found and they are listed. It reports the processor
// time the program's thread spent meanwhile ("cpu_ms", what grows with the
// collection), and at 1,000,000 items its ratio to the median at 100,000 of
// the same run ("x_100k"); the wall time; the longest stall of the main
// window ("main_stall_ms", the stall meter exposes its status line) and of
// any window of the program ("longest_stall_ms"), the search's and the
// listing's, beside the floor: the main window left idle for 5 s. Quiet
// and busy ("busy" 1: sixteen other processes spinning meanwhile); medians
// of five repetitions, with the minimum beside them. Over numbered items
// that carry their running number (the running shape), every similar mode
// runs, within and across categories.
#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "engine/engine.h"
#include "support/fresh_process.h"
#include "tests/mainwin/menu_clicks.h"
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The main window over a folder of a numbered shape of `items` items,
// written at its first use; started anew when the folder changes.
vd_window* numberedWindow(int items, bench_shape shape) {
    static std::map<std::pair<int, int>, std::string> folders;
    static vd_window* window = nullptr;
    static std::string windowFolder;
    std::string& folder = folders[{items, (int)shape}];
    if (folder.empty()) {
        benchGuiApp();
        folder = bench_folder() + "numbered" + std::to_string((int)shape) + "_" + std::to_string(items) + "/";
        bench_make_numbered_collection(items, 7, 0.05, shape);
        bench_write_folder(folder);
        engine_reset();
    }
    if (window && windowFolder != folder) {
        benchCloseWindow(window);
        window = nullptr;
    }
    if (!window) {
        theApp->splash = false;
        window = benchStartMainWindow(folder);
        windowFolder = folder;
    }
    return window;
}

// The duplicate manager, from its making until it is deleted; null otherwise.
duplicate_manager* duplicateManager() { return benchWindowOf<duplicate_manager>(false); }

// The processor times at 100,000 items of this run, by shape, mode,
// category mode and busy, for the ratio.
std::map<std::tuple<int, int, int, bool>, std::vector<double>> cpuAt100k;

void similarDuplicateSearch(benchmark::State& state, bench_shape shape, int mode = DUP_SIMILAR_QA, int catmode = 0) {
    const int items = (int)state.range(0);
    const bool busy = state.range(1) != 0;
    vd_window* window = numberedWindow(items, shape);
    FXApp* app = window->getApp();
    app->reg().writeIntEntry("Duplicate Manager", "mode", mode);
    app->reg().writeIntEntry("Duplicate Manager", "catmode", catmode);
    for (auto _ : state) {
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_DUPLICATE_MANAGER);
        if (!entry) {
            state.SkipWithError("the duplicate manager's menu entry could not be reached");
            return;
        }
        std::unique_ptr<busyLoad> load = busyLoadIf(busy);
        duplicate_manager* dialog = nullptr;
        double cpuBefore = 0, cpu = 0;
        int groups = 0;
        const userActionFigures figures = measureUserSteps(
            app, window->statusLine,
            {{nullptr,
              [&] {
                  cpuBefore = threadCpuMs();
                  benchInput().click(entry);
              }},
             {[&] {
                  dialog = duplicateManager();
                  return dialog && dialog->shown() && dialog->getTitle().find('(') >= 0;
              },
              [&] {
                  cpu = threadCpuMs() - cpuBefore;
                  groups = dialog->getGroupList()->getNumItems();
              }}},
            [&] {
                // Closed unmeasured, as its Close button closes it.
                load.reset();
                dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            });
        runUserSteps(app, {{nullptr, nullptr}, {[] { return duplicateManager() == nullptr; }, nullptr}});
        reportUserAction(state, figures);
        state.counters["cpu_ms"] = cpu;
        state.counters["groups"] = groups;
        std::vector<double>& small = cpuAt100k[{(int)shape, mode, catmode, busy}];
        if (items == 100000) small.push_back(cpu);
        if (items == 1000000 && !small.empty()) state.counters["x_100k"] = cpu / median(small);
        benchSettle();
    }
}

void BM_SimilarDuplicateSearch(benchmark::State& state) { similarDuplicateSearch(state, bench_shape::numbered); }

void BM_SimilarDuplicateSearchManyGroups(benchmark::State& state) {
    similarDuplicateSearch(state, bench_shape::numbered_many);
}

// Numbered items carrying their running number (the running shape), in
// every similar mode, within and across categories.
template <int mode, int catmode>
void BM_SimilarSearchRunningNumbers(benchmark::State& state) {
    similarDuplicateSearch(state, bench_shape::running, mode, catmode);
}

// The floor: the same window left idle for 5 s.
void BM_IdleWindowStallFloor(benchmark::State& state) {
    vd_window* window = numberedWindow((int)state.range(0), bench_shape::numbered);
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureIdle(window->getApp(), window->statusLine, 5000));
    }
}

const int registered = registerUserPaths({
    {"BM_SimilarDuplicateSearch", BM_SimilarDuplicateSearch},
    {"BM_SimilarDuplicateSearchManyGroups", BM_SimilarDuplicateSearchManyGroups},
    {"BM_SimilarSearchRunningNumbers/mode:3/catmode:0", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_QA, 0>},
    {"BM_SimilarSearchRunningNumbers/mode:3/catmode:1", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_QA, 1>},
    {"BM_SimilarSearchRunningNumbers/mode:4/catmode:0", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_Q, 0>},
    {"BM_SimilarSearchRunningNumbers/mode:4/catmode:1", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_Q, 1>},
    {"BM_SimilarSearchRunningNumbers/mode:5/catmode:0", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_A, 0>},
    {"BM_SimilarSearchRunningNumbers/mode:5/catmode:1", BM_SimilarSearchRunningNumbers<DUP_SIMILAR_A, 1>},
    {"BM_IdleWindowStallFloor", BM_IdleWindowStallFloor},
});

}  // namespace
