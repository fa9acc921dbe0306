// A review on the main window over a database folder of 100,000 items, on
// Xvfb: from a grade to the next question drawn by the X server (the
// network's training waits for idle time and is not part of it), and the
// answer revealed by OK.
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/app.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 100,000 items in 40 categories, of which the first 20,000 are due today
// or earlier, the rest over the next 200 days.
int dueDay(int i) {
    return i < 20000 ? 20 + i / 2000 : 30 + (i - 20000) * 200 / 80000;
}

// Idle time: the training runs that the grades queued, until none is left.
void idle(vd_window* window) {
    FXApp* app = benchGuiApp();
    while (app->hasChore(window, vd_window::ID_TRAIN_NN)) app->runOneEvent(false);
}

void BM_GradeToNextQuestionDrawn(benchmark::State& state) {
    free(startDataDir);
    startDataDir = strdup(benchMarkupFolder("review", 30, dueDay, 0).c_str());
    vd_window* window = new vd_window(benchGuiApp());
    mainWindow = window;
    window->create();
    vd_nn_init();
    benchDrawn();
    window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_REVIEW), nullptr);
    benchDrawn();
    for (auto _ : state) {
        state.PauseTiming();
        if (screenMode != SCREEN_REVIEW) abort();
        window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
        benchDrawn();
        idle(window);
        state.ResumeTiming();
        window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_GRADE_4), nullptr);
        benchDrawn();
    }
    delete window;
    mainWindow = nullptr;
    vd_deinit(1);
    engine_reset();
}
BENCHMARK(BM_GradeToNextQuestionDrawn)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
