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

std::string folder;  // the saved database folder, ending in '/'

// Writes the folder once: 100,000 items in 40 categories, of which the first
// 20,000 are due today or earlier, the rest over the next 200 days.
const std::string& databaseFolder() {
    if (!folder.empty()) return folder;
    benchGuiApp();
    engine_reset();
    char tmpl[] = "/tmp/tn-bench-review-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    folder = std::string(tmpl) + "/";
    if (!(vd_init(folder.c_str()) & VD_NEW_DATABASE)) abort();
    time_of_start = time(nullptr) - 30 * 86400;
    for (int c = 1; c < 40; c++) find_or_add_cat(("category " + std::to_string(c)).c_str(), c / 8);
    elem* head = nullptr;
    elem** tail = &head;
    for (int i = 0; i < benchItemCount; i++) {
        elem* e = static_cast<elem*>(xcalloc(1, sizeof(elem)));
        std::string q = "What is <b>term " + std::to_string(i) + "</b> in <u>the usual sense</u>?";
        e->q = xstrdup(q.c_str());
        e->a = xstrdup("An answer of some length, as answers go, with <s>a struck word</s> in it.");
        e->id = 1600000000 + i;
        e->tmtrpt = e->stmtrpt = static_cast<u16>(i < 20000 ? 20 + i / 2000 : 30 + (i - 20000) * 200 / 80000);
        e->ctgr = static_cast<u16>(i % 40);
        e->ivl = e->livl = e->rllivl = 5;
        e->rp = 3;
        e->gr = 4;
        *tail = e;
        tail = &e->next;
    }
    replace_elem_list(head, benchItemCount);
    if (save_all(0)) abort();
    vd_deinit(1);
    engine_reset();
    return folder;
}

// A frame's work done: pending events, layout and updates run, painted, and
// drawn by the server.
void drawn() {
    FXApp* app = benchGuiApp();
    app->runWhileEvents();
    app->repaint();
    app->flush(true);
}

// Idle time: the training runs that the grades queued, until none is left.
void idle(vd_window* window) {
    FXApp* app = benchGuiApp();
    while (app->hasChore(window, vd_window::ID_TRAIN_NN)) app->runOneEvent(false);
}

void BM_GradeToNextQuestionDrawn(benchmark::State& state) {
    free(startDataDir);
    startDataDir = strdup(databaseFolder().c_str());
    vd_window* window = new vd_window(benchGuiApp());
    mainWindow = window;
    window->create();
    vd_nn_init();
    drawn();
    window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_REVIEW), nullptr);
    drawn();
    for (auto _ : state) {
        state.PauseTiming();
        if (screenMode != SCREEN_REVIEW) abort();
        window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
        drawn();
        idle(window);
        state.ResumeTiming();
        window->handle(benchGuiApp(), FXSEL(SEL_COMMAND, vd_window::ID_GRADE_4), nullptr);
        drawn();
    }
    delete window;
    mainWindow = nullptr;
    vd_deinit(1);
    engine_reset();
}
BENCHMARK(BM_GradeToNextQuestionDrawn)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
