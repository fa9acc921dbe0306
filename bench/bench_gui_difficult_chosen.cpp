// The difficult items manager's Delete and Move To The Queue over every
// learning item, at 1,000,000 items of users' folders' shape
// (bench_make_users_collection), in the real main window on Xvfb.
//
// Each run opens a fresh copy of the folder (the commands change it), opens
// the dialog from its menu entry with its thresholds off (every learning
// item a row), clicks the first row and chooses every row with Shift+End,
// as a user does. Then the command, measured from its key or click (XTest,
// through the X server) until the user sees its result:
// - Delete: Del, Yes, until the rows are gone and the store holds that many
//   items fewer;
// - Move To The Queue: the rows' pop-up entry, Yes, until the same.
//
// Each reports its wall time, the longest stall of any window
// ("longest_stall_ms", a progress dialog's included) and of the main window
// ("main_stall_ms"), the rows chosen ("chosen"), and the floor measured in
// the same run before the command ("floor_ms"): the same items deleted or
// queued in one pass through the engine (chosen_change, taken back after),
// with "x_floor" the wall time over it. Quiet and busy ("busy" 1: sixteen
// other processes spinning), median of the repetitions with the minimum
// beside it.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "collection/diff_items_manager.h"
#include "gui_support/chosen_rows_run.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"

namespace {

const char kSection[] = "Difficult Items Manager";

diff_items_manager* dialog() { return benchWindowOf<diff_items_manager>(false); }
itemList* dialogList() { return dialog()->getList(); }
bool statsShown() { return !dialog()->getInfo()->getText().empty(); }

bool dialogShown() {
    diff_items_manager* d = dialog();
    return d && d->shown() && d->getList()->getNumItems() > 0 && !d->getApp()->hasChore(d, FXShell::ID_LAYOUT);
}

// The dialog opened from its menu entry with its thresholds off, moved
// clear of the main window's status line, every row chosen.
std::vector<userStep> difficultChosen(rowsRun& run) {
    vd_window* window = run.window;
    FXApp* app = window->getApp();
    for (const char* key : {"threshold_reviews_enabled", "threshold_interval_enabled", "threshold_grade_enabled",
                            "threshold_lifetime_enabled"})
        app->reg().writeBoolEntry(kSection, key, false);
    app->reg().deleteEntry(kSection, "sort_func");
    app->reg().deleteEntry(kSection, "sort_ascending");
    std::vector<userStep> steps{
        {nullptr,
         [window] {
             FXWindow* entry =
                 menuClicks::pointAtMenuEntry(window->getApp(), benchInput(), window, vd_window::ID_DIFFICULT_ITEMS);
             if (!entry) {
                 fprintf(stderr, "the menu entry of the difficult items manager could not be reached\n");
                 exit(1);
             }
             benchInput().click(entry);
         }},
        {dialogShown,
         [window] {
             diff_items_manager* d = dialog();
             d->move(window->getX() + window->getWidth() + 1, window->getY() + 1);
             benchInput().focus(d);
         }},
        {[] { return dialog()->hasFocus(); }, nullptr}};
    steps = joinedSteps(steps, listRowClickSteps(dialogList, FIRST_SHOWN_ROW, statsShown));
    steps = joinedSteps(steps, listShiftEndSteps(dialogList));
    steps.push_back({nullptr, [&run] {
                         itemList* list = dialogList();
                         for (FXint i = 0; i < list->getNumItems(); i++)
                             run.items.push_back(static_cast<const elem*>(list->getItemData(i))->id);
                         run.itemsBefore = get_elem_count();
                     }});
    return steps;
}

bool rowsGone(const rowsRun& run) {
    return !progressShown() && dialogList()->getNumItems() == 0 &&
           get_elem_count() == run.itemsBefore - (int)run.items.size();
}

// Closed inside its modal loop, which the measured steps end in, the box
// telling of duplicates first.
void cancelDialog(rowsRun& run) {
    if (FXMessageBox* box = benchWindowOf<FXMessageBox>())
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
    if (dialog() && dialog()->shown())
        dialog()->handle(run.window->getApp(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
}

void closeDialog(rowsRun& run) { runUserSteps(run.window->getApp(), {{[] { return dialog() == nullptr; }, nullptr}}); }

void BM_DifficultChosenDelete(benchmark::State& state) {
    rowsCommand command;
    command.leadIn = difficultChosen;
    command.steps = [](rowsRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     clickYes(),
                                     {[&run] { return rowsGone(run); }, nullptr}};
    };
    command.floor = [](rowsRun& run) {
        return floorMs(run, false, [](chosen_change& c, elem* e, elem_queue*) { c.remove_item(e); });
    };
    command.afterwards = cancelDialog;
    command.close = closeDialog;
    measureRowsCommand(state, command);
}

void BM_DifficultChosenMoveToQueue(benchmark::State& state) {
    rowsCommand command;
    command.leadIn = [](rowsRun& run) {
        return joinedSteps(difficultChosen(run), toMenuEntry(dialogList, "Move To The Queue"));
    };
    command.steps = [](rowsRun& run) {
        return std::vector<userStep>{clickHere(), clickYes(),
                                     {[&run] {
                                          // Duplicates of queued items are dropped, and a box tells of them.
                                          return rowsGone(run);
                                      },
                                      nullptr}};
    };
    command.floor = [](rowsRun& run) {
        return floorMs(run, true, [](chosen_change& c, elem* e, elem_queue*) { c.to_queue(e); });
    };
    command.afterwards = cancelDialog;
    command.close = closeDialog;
    measureRowsCommand(state, command);
}

const int registered = registerUserPaths({{"BM_DifficultChosenDelete", BM_DifficultChosenDelete},
                                          {"BM_DifficultChosenMoveToQueue", BM_DifficultChosenMoveToQueue}},
                                         {1000000});

}  // namespace
