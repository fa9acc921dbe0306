// The difficult items manager on Xvfb.
//
// Over the generated 100,000-item collection: the list refilled (as each
// keystroke in a threshold field does) and drawn, with every item listed and
// with the default thresholds, and a change of the sort key.
//
// At 1,000,000 items of users' folders' shape (bench_make_users_collection),
// on the real main window, with the thresholds off so that every learning
// item is listed: a user's steps, each measured from its key or click (XTest,
// through the X server) until the user has the result, beside the floor of
// them all (the main window left idle for 5 s):
// - open: the menu entry clicked, until the dialog shows its sorted rows;
// - a click on a row in the list's middle, until that row alone is chosen and
//   its item shown;
// - Shift+End from the first row, until every row is chosen;
// - a click after that, until the clicked row alone is chosen;
// - the sort key turned to the next by the wheel over its box, until the
//   rows stand in the new order;
// - close: Escape, until the dialog is deleted.
// Each reports its wall time, the longest stall of the main window
// ("main_stall_ms": the stall meter exposes its status line), that of any
// window of the program ("longest_stall_ms") and the processor time the
// program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <functional>
#include <memory>
#include <vector>

#include "collection/diff_items_manager.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "gui_support/list_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"

namespace {

const char kSection[] = "Difficult Items Manager";

// A shown dialog; with all false, no threshold is in force and every
// learning item is listed.
diff_items_manager* openDialog(bool thresholds) {
    FXApp* app = benchGuiApp();
    app->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", thresholds);
    app->reg().writeBoolEntry(kSection, "threshold_interval_enabled", thresholds);
    diff_items_manager* dialog = new diff_items_manager(benchMainWindow());
    dialog->create();
    dialog->show(PLACEMENT_OWNER);
    benchSettle();
    return dialog;
}

void refill(benchmark::State& state, bool thresholds) {
    diff_items_manager* dialog = openDialog(thresholds);
    for (auto _ : state) {
        dialog->fillDifficultList();
        benchSettle();
    }
    state.counters["rows"] = dialog->getList()->getNumItems();
    delete dialog;
    benchSettle();
}

void BM_DifficultListAllItems(benchmark::State& state) { refill(state, false); }
BENCHMARK(BM_DifficultListAllItems)->Unit(benchmark::kMillisecond);

void BM_DifficultListDefaultThresholds(benchmark::State& state) { refill(state, true); }
BENCHMARK(BM_DifficultListDefaultThresholds)->Unit(benchmark::kMillisecond);

void BM_DifficultListSortKeyChanged(benchmark::State& state) {
    diff_items_manager* dialog = openDialog(false);
    int key = 0;
    for (auto _ : state) {
        key = key % (SORT_KEY_COUNT - 1) + 1;
        dialog->handle(dialog, FXSEL(SEL_COMMAND, diff_items_manager::ID_SORT_KIND), (void*)(FXival)key);
        benchSettle();
    }
    dialog->handle(dialog, FXSEL(SEL_COMMAND, diff_items_manager::ID_SORT_KIND), (void*)(FXival)0);
    delete dialog;
    benchSettle();
}
BENCHMARK(BM_DifficultListSortKeyChanged)->Unit(benchmark::kMillisecond);

// ---- A user's steps on the real main window ----

// The dialog from its making until it is deleted, or null.
diff_items_manager* dialog() { return benchWindowOf<diff_items_manager>(false); }

// Whether the dialog shows its rows, laid out.
bool dialogShown() {
    diff_items_manager* d = dialog();
    return d && d->shown() && d->getList()->getNumItems() > 0 && !d->getApp()->hasChore(d, FXShell::ID_LAYOUT);
}

// The steps that open the dialog from its menu entry, the dialog given the
// keyboard (its Close button has it; a click on a row gives it the list).
std::vector<userStep> openingSteps(vd_window* window) {
    return {{nullptr,
             [window] {
                 FXWindow* entry =
                     menuClicks::pointAtMenuEntry(window->getApp(), benchInput(), window, vd_window::ID_DIFFICULT_ITEMS);
                 if (!entry) {
                     fprintf(stderr, "the menu entry of the difficult items manager could not be reached\n");
                     exit(1);
                 }
                 benchInput().click(entry);
             }},
            {dialogShown, [] { benchInput().focus(dialog()); }},
            {[] { return dialog()->hasFocus(); }, nullptr}};
}

// The dialog's list, and whether it shows an item's statistics.
itemList* dialogList() { return dialog()->getList(); }
bool statsShown() { return !dialog()->getInfo()->getText().empty(); }

std::vector<userStep> none() { return {}; }

// The main window over the users' folder, the thresholds off and the first
// key in force; the dialog opened unmeasured, with the steps of `leadIn`
// after it, then `steps` measured; the dialog closed unmeasured afterwards,
// when it is still open.
void measureOnDialog(benchmark::State& state, const std::function<std::vector<userStep>()>& leadIn,
                     const std::function<std::vector<userStep>()>& steps, bool opened = true) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    benchInput().focus(window);
    for (auto _ : state) {
        app->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", false);
        app->reg().writeBoolEntry(kSection, "threshold_interval_enabled", false);
        app->reg().deleteEntry(kSection, "sort_func");
        app->reg().deleteEntry(kSection, "sort_ascending");
        std::unique_ptr<busyLoad> load;
        std::vector<userStep> before = opened ? joinedSteps(openingSteps(window), leadIn()) : leadIn();
        before.push_back({nullptr, [&] { load = busyLoadIf(state.range(1)); }});
        const userActionFigures figures = measureUserSteps(app, window->statusLine, steps(), [&] {
            load.reset();
            if (dialog() && dialog()->shown()) dialog()->handle(app, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }, before);
        state.counters["rows"] = (double)get_elem_count();
        reportUserAction(state, figures);
        runUserSteps(app, {{[] { return dialog() == nullptr; }, nullptr}});
        benchSettle();
    }
}

void BM_DifficultItemsOpen(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    measureOnDialog(state, none, [window] { return openingSteps(window); }, false);
}

void BM_DifficultItemsClick(benchmark::State& state) {
    measureOnDialog(state, none, [] { return listRowClickSteps(dialogList, MIDDLE_ROW, statsShown); });
}

void BM_DifficultItemsShiftEnd(benchmark::State& state) {
    measureOnDialog(state, [] { return listRowClickSteps(dialogList, FIRST_SHOWN_ROW, statsShown); },
                    [] { return listShiftEndSteps(dialogList); });
}

void BM_DifficultItemsClickAfterShiftEnd(benchmark::State& state) {
    measureOnDialog(
        state,
        [] { return joinedSteps(listRowClickSteps(dialogList, FIRST_SHOWN_ROW, statsShown), listShiftEndSteps(dialogList)); },
        [] { return listRowClickSteps(dialogList, MIDDLE_ROW, statsShown); });
}

void BM_DifficultItemsSortKeyTurned(benchmark::State& state) {
    measureOnDialog(state, none, [] {
        return sortTurnedSteps([] { return gui::findWidget<FXListBox>(dialog()); }, dialogList, SORT_REVIEWS);
    });
}

void BM_DifficultItemsClose(benchmark::State& state) {
    measureOnDialog(state, none, [] {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Escape); }},
                                     {[] { return dialog() == nullptr; }, nullptr}};
    });
}

const int registered = registerUserPaths({{"BM_DifficultItemsOpen", BM_DifficultItemsOpen},
                                          {"BM_DifficultItemsClick", BM_DifficultItemsClick},
                                          {"BM_DifficultItemsShiftEnd", BM_DifficultItemsShiftEnd},
                                          {"BM_DifficultItemsClickAfterShiftEnd", BM_DifficultItemsClickAfterShiftEnd},
                                          {"BM_DifficultItemsSortKeyTurned", BM_DifficultItemsSortKeyTurned},
                                          {"BM_DifficultItemsClose", BM_DifficultItemsClose},
                                          {"BM_DifficultItemsIdleFloor", measureUsersWindowIdle}},
                                         {1000000});

}  // namespace
