// The main window on a database folder of 100,000 items and 2,000 queued
// items (and of 1,000,000 and 20,000 where named), on Xvfb: from
// construction to the window mapped and idle (the folder opened and loaded),
// a switch of screen state, the next item's question shown, and the shown
// item deleted or reset. Each counts as done once the X server has drawn it.
// Then at 1,000,000 items of users' folders' shape, a user's Delete of the
// shown item whose image nothing else names, until the image is offered.
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "editor/img_delete_dialog.h"
#include "engine/paths.h"
#include "gui_support/command_runs.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "tests/mainwin/menu_clicks.h"
#include "support/minimum.h"
#include "mainwin/vd_window.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Items of the folder being written by benchMarkupFolder.
int folderItems = benchItemCount;

// Items due over 200 days from a few days ago.
int dueDay(int i) {
    return 15 + static_cast<int>((long long)i * 200 / folderItems);
}

// The folder of `items` items, with one queued item per fifty.
const std::string& databaseFolder(int items = benchItemCount) {
    folderItems = items;
    return benchMarkupFolder(("window" + std::to_string(items)).c_str(), 20, dueDay, items / 50, items);
}

vd_window* openWindow(int items = benchItemCount) { return benchOpenWindow(databaseFolder(items)); }

void BM_StartToIdle(benchmark::State& state) {
    databaseFolder();
    for (auto _ : state) {
        vd_window* window = openWindow();
        state.PauseTiming();
        benchCloseWindow(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToIdle)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScreenStateSwitch(benchmark::State& state) {
    vd_window* window = openWindow();
    mainWindowState::currentElem = elem_list;
    for (auto _ : state) {
        window->setScreenMode(SCREEN_EDIT);
        benchDrawn();
        window->returnToIdle(nullptr, nullptr, nullptr);
        benchDrawn();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    benchCloseWindow(window);
}
BENCHMARK(BM_ScreenStateSwitch)->Unit(benchmark::kMillisecond);

void BM_NextItemShown(benchmark::State& state) {
    vd_window* window = openWindow();
    window->setScreenMode(SCREEN_REVIEW);
    elem* item = elem_list;
    for (auto _ : state) {
        mainWindowState::currentElem = item;
        window->showQuestion(item->q, 0);
        benchDrawn();
        item = item->next ? item->next : elem_list;
    }
    benchCloseWindow(window);
}
BENCHMARK(BM_NextItemShown)->Unit(benchmark::kMillisecond);

// The shown item of Force deleted (the question answered Yes) or moved back
// to the queue, and the next item shown. The autosave that every second such
// change sets off by default is a full save, measured on its own in
// bench_scale: here it is put off.
void BM_DeleteOrResetShownItem(benchmark::State& state) {
    int savesAfter = benchGuiApp()->save_items_ac;
    benchGuiApp()->save_items_ac = 1 << 30;
    vd_window* window = openWindow(static_cast<int>(state.range(1)));
    bool reset = state.range(0) == 1;
    window->setScreenMode(SCREEN_FORCE);
    mainWindowState::currentElem = choose_next_elem(nullptr, 1);
    window->showQuestion(currentElem->q, 0);
    benchDrawn();
    for (auto _ : state) {
        if (reset)
            window->resetItem(currentElem);
        else
            window->deleteItem(currentElem);
        window->showNextAfterRemoval(true);
        benchDrawn();
    }
    benchCloseWindow(window);
    benchGuiApp()->save_items_ac = savesAfter;
}
BENCHMARK(BM_DeleteOrResetShownItem)
    ->ArgsProduct({{0, 1}, {100000, 1000000}})
    ->ArgNames({"reset", "items"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Apply(medianWithMinimum<3>);

// The shown item of Force deleted, at 1,000,000 items of users' folders'
// shape on a fresh copy, its question naming an image of the database
// folder that no other text names: the menu entry clicked and Yes answered,
// measured from the click until the question whether to delete the image
// shows (the texts searched for the image), quiet and busy.
void BM_DeleteShownItemWithImage(benchmark::State& state) {
    const char* image = "bench_delete_image.png";
    for (auto _ : state) {
        vd_window* window = benchFreshUsersWindow((int)state.range(0));
        FXApp* app = window->getApp();
        if (FILE* f = fopen((std::string(path_to_data_dir) + image).c_str(), "wb")) {
            fputs("not shown", f);
            fclose(f);
        }
        elem* item = elem_list;
        free_item_text(item->q);
        item->q = strdup((std::string("A question <img>") + image + "</img>").c_str());
        window->setScreenMode(SCREEN_FORCE);
        mainWindowState::currentElem = item;
        window->showQuestion(item->q, 0);
        benchSettle();
        benchInput().focus(window);
        // Reached before the steps run: the way opens menus in loops of its
        // own, inside which the steps' timer would run the next step early.
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_DELETE_ITEM);
        if (!entry) {
            state.SkipWithError("the Delete menu entry could not be reached");
            benchCloseFreshWindow(window);
            return;
        }
        const userActionFigures figures = measureCommandSteps(
            window, state.range(1), {},
            {{nullptr, [entry] { benchInput().click(entry); }},
             answerYes(),
             {[] { return benchWindowOf<imgDeleteDialog>() != nullptr; }, nullptr}},
            [app] { benchWindowOf<imgDeleteDialog>()->handle(app, FXSEL(SEL_COMMAND, imgDeleteDialog::ID_NO), nullptr); });
        runUserSteps(app, {{[] { return !benchWindowOf<imgDeleteDialog>(false); }, nullptr}});
        benchCloseFreshWindow(window);
        reportUserAction(state, figures);
    }
}

const int registered = registerUserPaths({{"BM_DeleteShownItemWithImage", BM_DeleteShownItemWithImage}}, {1000000});

// A typed item stored with OK in Input, with the duplicate check over all
// items and queued items (question and answer in any category, the widest
// check); the texts are typed outside the measure.
void BM_StoreTypedItem(benchmark::State& state) {
    // One window serves every run, kept open to the end: the program never
    // opens a second one after storing, and a second one here loses the
    // display. So this benchmark comes last.
    static vd_window* window = nullptr;
    if (!window) {
        window = openWindow();
        theApp->alwaysdefaultcat = true;
        window->setScreenMode(SCREEN_INPUT);
        window->questionArea->setEditMode(true);
        window->answerArea->setEditMode(true);
    }
    theApp->duplicate_all = static_cast<int>(state.range(0));
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->questionArea->setText(FXStringFormat("A new question %d?", n++));
        window->answerArea->setText("Its answer");
        state.ResumeTiming();
        window->storeTypedItemWithOk();
        benchDrawn();
    }
    theApp->duplicate_all = 0;
}
BENCHMARK(BM_StoreTypedItem)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
