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
//
// Last, its commands over the largest set it offers, at 100,000 and
// 1,000,000 items of that shape: each run on a fresh copy of the folder (the
// commands change it), the thresholds off (every learning item a difficult
// item, as the thresholds as they come give about 7 % of them), the dialog opened from
// its menu entry and moved off the main window's status line, every row
// chosen by a click on the first and Shift+End; then, measured from the key
// or click until the user sees the result:
// - Delete: Del, Yes in the question, until the rows are gone and the store
//   holds that many items fewer;
// - Move To The Queue: the rows' menu entry, Yes, until the same;
// - Delete and Move To The Queue cancelled: the key or click and Yes before
//   the meter starts, then Cancel clicked in the progress dialog once half
//   of the items have left the list, until the rows and the store are as
//   before (no floor);
// - Delete with a change of the database by others (as a chore makes one)
//   once the progress dialog shows, measured from that change until the
//   rows are gone;
// - Export To TN Format: Return in the file dialog (the menu entry clicked
//   and a new file named before), until the box tells how many items the
//   file holds.
// Each beside its floor in the same run ("floor_ms", "x_floor" the wall time
// over it): the same items deleted (delete_elems_if) or queued and deleted
// in one batch through the engine on another fresh copy, or the exported
// file's bytes written plainly; "chosen" counts the rows. Medians of five
// repetitions at 100,000 and three at 1,000,000 (a command whose median at
// 100,000 passes kMillionAfterMs is not run at 1,000,000 with it), with the
// minimum beside them.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <cstdio>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "collection/diff_items_manager.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "gui/find_widget.h"
#include "gui_support/command_runs.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/list_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/fresh_process.h"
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
                     benchAbandon();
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

// ---- Its commands over every difficult item ----

// A run of a command: the fresh main window, the rows chosen, and what the
// command starts from.
struct commandRun {
    vd_window* window = nullptr;
    chosenRecords chosen;  // the rows' items
    int itemsBefore = 0;   // the store's learning items before the command
};

// The rows' items, and what the commands start from.
void noteChosen(commandRun& run) {
    itemList* list = dialogList();
    for (FXint i = 0; i < list->getNumItems(); i++)
        run.chosen.items.push_back(static_cast<const elem*>(list->getItemData(i))->id);
    run.itemsBefore = get_elem_count();
}

// A command: the steps before the meter starts once the rows are chosen (a
// menu opened), the measured steps from the key or click until the user has
// the result, what is done once the meter stopped, whether the store holds
// what the command was to make, and its floor in milliseconds (its batch on
// a fresh copy, measured once the window is closed, under the command's load).
struct dialogCommand {
    std::function<std::vector<userStep>(commandRun&)> leadIn;
    std::function<std::vector<userStep>(commandRun&)> steps;
    std::function<void(commandRun&)> afterwards;
    std::function<bool(commandRun&)> done;
    std::function<double(commandRun&, int items, bool busy)> floor;
};

// The dialog with every threshold off, so that every learning item is a
// row, its rows all chosen by a click on the first and Shift+End, then the
// command.
void measureCommand(benchmark::State& state, const dialogCommand& command) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        commandRun run;
        run.window = benchFreshUsersWindow(items);
        FXApp* app = run.window->getApp();
        for (const char* key : {"threshold_reviews_enabled", "threshold_interval_enabled", "threshold_grade_enabled",
                                "threshold_lifetime_enabled"})
            app->reg().writeBoolEntry(kSection, key, false);
        app->reg().deleteEntry(kSection, "sort_func");
        app->reg().deleteEntry(kSection, "sort_ascending");
        benchInput().focus(run.window);
        std::vector<userStep> leadIn = openingSteps(run.window);
        leadIn.push_back({nullptr, [&run] { placeBesideStatusLine(dialog(), run.window); }});
        leadIn.push_back({dialogShown, nullptr});
        leadIn = joinedSteps(
            leadIn, joinedSteps(listRowClickSteps(dialogList, FIRST_SHOWN_ROW, statsShown), listShiftEndSteps(dialogList)));
        leadIn.push_back({nullptr, [&run] { noteChosen(run); }});
        if (command.leadIn) leadIn = joinedSteps(leadIn, command.leadIn(run));
        const userActionFigures figures = measureCommandSteps(run.window, state.range(1), leadIn, command.steps(run), [&] {
            if (command.afterwards) command.afterwards(run);
            // Closed inside its modal loop, which the steps ended in.
            if (dialog() && dialog()->shown()) dialog()->handle(app, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        const bool done = command.done(run);
        runUserSteps(app, {{[] { return dialog() == nullptr; }, nullptr}});
        benchCloseFreshWindow(run.window);
        if (!done) {
            state.SkipWithError("the store does not hold what the command was to make");
            return;
        }
        reportCommand(state, figures, run.chosen.size(), command.floor(run, items, state.range(1)));
    }
}

// The way to a pop-up entry of the rows, opened over the row at the top of
// the list before the meter starts; its click is the command's first step.
struct menuCommand {
    std::shared_ptr<popupPath> path = std::make_shared<popupPath>();
    std::vector<userStep> open(const std::vector<FXString>& labels) {
        *path = popupEntry(benchGuiApp(),
                           [] {
                               itemList* list = dialogList();
                               benchInput().moveTo(list, list->getWidth() / 2, list->getItemHeight(0) / 2);
                               benchInput().pressButton(3);
                               benchInput().releaseButton(3);
                           },
                           labels);
        return path->steps;
    }
    userStep click() const {
        std::shared_ptr<popupPath> p = path;
        return {nullptr, [p] { p->click.act(); }};
    }
};

// Whether the rows are gone and the store holds that many learning items
// fewer, with no progress dialog left.
bool rowsGone(const commandRun& run) {
    return !progressShown() && dialogList()->getNumItems() == 0 &&
           get_elem_count() == run.itemsBefore - (int)run.chosen.items.size();
}

void BM_DifficultItemsDelete(benchmark::State& state) {
    dialogCommand command;
    command.steps = [](commandRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     answerYes(),
                                     {[&run] { return rowsGone(run); }, nullptr}};
    };
    command.done = [](commandRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](commandRun& run, int items, bool busy) {
        return engineFloorMs(items, run.chosen, deleteBatch(), busy);
    };
    measureCommand(state, command);
}

void BM_DifficultItemsMoveToQueue(benchmark::State& state) {
    menuCommand menu;
    dialogCommand command;
    command.leadIn = [menu](commandRun&) mutable { return menu.open({"Move To The Queue"}); };
    command.steps = [menu](commandRun& run) {
        return std::vector<userStep>{menu.click(), answerYes(), {[&run] { return rowsGone(run); }, nullptr}};
    };
    // Duplicates of queued items are dropped, and a box tells of them.
    command.afterwards = [](commandRun&) {
        if (shownMessageBox()) closeMessageBox().act();
    };
    command.done = [](commandRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](commandRun& run, int items, bool busy) {
        return engineFloorMs(items, run.chosen, toQueueBatch(), busy);
    };
    measureCommand(state, command);
}

// Whether the rows and the store are as before the command: every row
// back, and the store holding as many learning items as before.
bool rowsAsBefore(const commandRun& run) {
    return dialogList()->getNumItems() == (int)run.chosen.items.size() && get_elem_count() == run.itemsBefore;
}

// Whether the command has taken half of the rows' items out of the list: a
// Cancel then has half a million records to put back at a million, while
// the rest of the command leaves the click time to land.
bool halfTakenOut(const commandRun& run) {
    return get_elem_count() <= run.itemsBefore - (int)(run.chosen.items.size() / 2);
}

// A command cancelled: `start` (its key or click and the question answered
// Yes) before the meter starts, then Cancel clicked in the progress dialog
// once half of the change is made, until the rows and the store are as
// before. It has no floor of its own.
void measureCancelled(benchmark::State& state, const std::function<std::vector<userStep>(commandRun&)>& start) {
    dialogCommand command;
    // The meter starts once the progress dialog shows: its events let the
    // windows answer meanwhile.
    command.leadIn = [start](commandRun& run) {
        std::vector<userStep> steps = start(run);
        steps.push_back({progressShown, nullptr});
        return steps;
    };
    command.steps = [](commandRun& run) {
        return std::vector<userStep>{cancelProgressWhen([&run] { return halfTakenOut(run); }),
                                     {[&run] { return !progressShown() && rowsAsBefore(run); }, nullptr}};
    };
    command.done = [](commandRun& run) { return recordsLeft(run.chosen) == run.chosen.size(); };
    command.floor = [](commandRun&, int, bool) { return 0.0; };
    measureCommand(state, command);
}

void BM_DifficultItemsDeleteCancelled(benchmark::State& state) {
    measureCancelled(state, [](commandRun&) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }}, answerYes()};
    });
}

void BM_DifficultItemsMoveToQueueCancelled(benchmark::State& state) {
    menuCommand menu;
    measureCancelled(state, [menu](commandRun&) mutable {
        std::vector<userStep> steps = menu.open({"Move To The Queue"});
        steps.push_back(menu.click());
        steps.push_back(answerYes());
        return steps;
    });
}

// Delete with a change of the database by others while it runs (as a
// chore makes one): measured from that change, once the progress dialog
// shows, until the rows are gone; the rows' records are looked at anew.
void BM_DifficultItemsDeleteChangedMeanwhile(benchmark::State& state) {
    dialogCommand command;
    command.leadIn = [](commandRun&) {
        return std::vector<userStep>{
            {nullptr, [] { benchInput().tapKey(KEY_Delete); }}, answerYes(), {progressShown, nullptr}};
    };
    command.steps = [](commandRun& run) {
        return std::vector<userStep>{{nullptr, [] { count_db_change(); }},
                                     {[&run] { return rowsGone(run); }, nullptr}};
    };
    command.done = [](commandRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](commandRun& run, int items, bool busy) {
        return engineFloorMs(items, run.chosen, deleteBatch(), busy);
    };
    measureCommand(state, command);
}

// Export To TN Format of every row: Return (OK) in the file dialog with a
// new file named, until the box tells how many items the file holds; its
// floor is the same bytes written plainly.
void BM_DifficultItemsExportOk(benchmark::State& state) {
    auto file = std::make_shared<std::string>();
    menuCommand menu;
    dialogCommand command;
    command.leadIn = [menu, file](commandRun&) mutable {
        *file = std::string(path_to_data_dir) + "difficult_export.txt";
        remove(file->c_str());
        std::vector<userStep> steps = menu.open({"Export", "Export To TN Format.."});
        steps.push_back(menu.click());
        return joinedSteps(steps, fileNamedSteps(*file));
    };
    command.steps = [](commandRun&) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Return); }},
                                     {[] { return !progressShown() && shownMessageBox() != nullptr; }, nullptr}};
    };
    auto told = std::make_shared<FXString>();
    command.afterwards = [told](commandRun&) {
        *told = shownMessageBox()->getTitle();
        closeMessageBox().act();
    };
    command.done = [told](commandRun&) { return *told == "File Saved"; };
    command.floor = [file](commandRun&, int, bool busy) {
        return liveFloorMs([file] { return rewrite_plainly_ms(*file); }, busy);
    };
    measureCommand(state, command);
}

const int registeredCommands = registerCommandPaths({{"BM_DifficultItemsDelete", BM_DifficultItemsDelete},
                                                     {"BM_DifficultItemsMoveToQueue", BM_DifficultItemsMoveToQueue},
                                                     {"BM_DifficultItemsDeleteCancelled", BM_DifficultItemsDeleteCancelled},
                                                     {"BM_DifficultItemsMoveToQueueCancelled",
                                                      BM_DifficultItemsMoveToQueueCancelled},
                                                     {"BM_DifficultItemsDeleteChangedMeanwhile",
                                                      BM_DifficultItemsDeleteChangedMeanwhile},
                                                     {"BM_DifficultItemsExportOk", BM_DifficultItemsExportOk}});

const int registered = registerUserPaths({{"BM_DifficultItemsOpen", BM_DifficultItemsOpen},
                                          {"BM_DifficultItemsClick", BM_DifficultItemsClick},
                                          {"BM_DifficultItemsShiftEnd", BM_DifficultItemsShiftEnd},
                                          {"BM_DifficultItemsClickAfterShiftEnd", BM_DifficultItemsClickAfterShiftEnd},
                                          {"BM_DifficultItemsSortKeyTurned", BM_DifficultItemsSortKeyTurned},
                                          {"BM_DifficultItemsClose", BM_DifficultItemsClose},
                                          {"BM_DifficultItemsIdleFloor", measureUsersWindowIdle}},
                                         {1000000});

}  // namespace
