// A review on the main window over database folders of 100,000 and
// 1,000,000 items, on Xvfb: from a grade to the next question drawn by the
// X server (the network's training waits for idle time and is not part of
// it: the benchmark fails should it run before the draw, and reports its
// processor time apart), on a folder with markup and on one of the users'
// shape, and the processor time an idle key press (Shift, sent through the
// X server) costs while a question is shown.
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/app.h"
#include "gui/gui_app.h"
#include "gui/real_input.h"
#include "gui_support/gui_bench.h"
#include "support/minimum.h"
#include "mainwin/vd_window.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fxkeys.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Items of the folder being written by benchMarkupFolder.
int folderItems = benchItemCount;

// Of folderItems items in 40 categories, the first fifth are due today or
// earlier, the rest over the next 200 days.
int dueDay(int i) {
    int due = folderItems / 5;
    return i < due ? 20 + i / (due / 10) : 30 + static_cast<int>((long long)(i - due) * 200 / (folderItems - due));
}

// Idle time: the training runs that the grades queued, until none is left.
void idle(vd_window* window) {
    FXApp* app = benchGuiApp();
    while (app->hasChore(window, vd_window::ID_TRAIN_NN)) app->runOneEvent(false);
}

void command(vd_window* window, FXSelector id) {
    window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, id), nullptr);
}

// The main window on a folder of `items` items, with the review started:
// the folder with markup, or one of the users' shape with a fifth of its
// items due.
vd_window* startReview(int items, bench_shape shape = bench_shape::plain) {
    folderItems = items;
    std::string name = "review" + std::to_string(items) + "_" + std::to_string((int)shape);
    vd_window* window = benchOpenWindow(shape == bench_shape::users
                                            ? benchDatabaseFolder(name.c_str(), 0.2, shape, items)
                                            : benchMarkupFolder(name.c_str(), 30, dueDay, items / 100, items));
    vd_nn_init();
    command(window, vd_window::ID_REVIEW);
    benchDrawn();
    return window;
}

double processorSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Arguments: the items, then the shape (0 the folder with markup, 1 the
// users'). "train_cpu_ms" is the processor time of the training each grade
// queues, spent once the next question is drawn.
void BM_GradeToNextQuestionDrawn(benchmark::State& state) {
    vd_window* window = startReview(static_cast<int>(state.range(0)), static_cast<bench_shape>(state.range(1)));
    double training = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (screenMode != SCREEN_REVIEW) abort();
        command(window, vd_window::ID_OK);
        benchDrawn();
        double start = processorSeconds();
        idle(window);
        training += processorSeconds() - start;
        state.ResumeTiming();
        command(window, vd_window::ID_GRADE_4);
        benchDrawn();
        if (!benchGuiApp()->hasChore(window, vd_window::ID_TRAIN_NN)) {
            state.SkipWithError("the network trained before the next question was drawn");
            break;
        }
    }
    state.counters["train_cpu_ms"] = training * 1e3 / state.iterations();
    benchCloseWindow(window);
}
BENCHMARK(BM_GradeToNextQuestionDrawn)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"items", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Apply(medianWithMinimum<3>);

// The processor time a Shift key pressed and released costs (with a
// question shown and an item graded before it): the event loop's processor
// time for 40 ms from the key, less its time for 40 ms without one, measured
// alternately. The loop waits without using the processor, but for the
// harness's own ticks, which the second measure takes out.
void BM_IdleKeyPress(benchmark::State& state) {
    vd_window* window = startReview(static_cast<int>(state.range(0)));
    command(window, vd_window::ID_OK);
    command(window, vd_window::ID_GRADE_4);
    benchDrawn();
    idle(window);
    if (screenMode != SCREEN_REVIEW) abort();
    FXApp* app = benchGuiApp();
    double idleTotal = 0;
    {
        gui::RealInput input(app);
        input.focus(window);
        gui::runFor(app, 100);
        for (auto _ : state) {
            double start = processorSeconds();
            gui::runFor(app, 40);
            double idleLoop = processorSeconds() - start;
            start = processorSeconds();
            input.tapKey(KEY_Shift_L);
            gui::runFor(app, 40);
            state.SetIterationTime(std::max(0.0, processorSeconds() - start - idleLoop));
            idleTotal += idleLoop;
        }
    }
    state.counters["idle_loop_ms"] = idleTotal * 1e3 / state.iterations();
    benchCloseWindow(window);
}
BENCHMARK(BM_IdleKeyPress)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", repetitionMinimum);

}  // namespace
