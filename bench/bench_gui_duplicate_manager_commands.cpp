// The duplicate manager's Delete of every group row, at 100,000 and
// 1,000,000 items of users' folders' shape (bench_make_users_collection), on
// Xvfb, in the real main window.
//
// Each run opens a fresh copy of the folder (the command changes it), opens
// the duplicate manager from its menu entry with "Same question" stored (the
// exact mode that finds the most groups in that shape) and waits for its
// groups, clicks the first group row and chooses every row with Shift+End,
// as a user does. Then Delete, measured from the key (XTest, through the X
// server) with Yes in the question, until the rows are gone and the store
// holds that many records fewer. Cancelled: Del and Yes before the meter
// starts, then Cancel clicked in the progress dialog once half of
// the records are gone, until the rows and the store are as before (no
// floor).
//
// It reports the command's wall time, the longest stall of any window of the
// program ("longest_stall_ms", a progress dialog's included) and of the main
// window ("main_stall_ms", the stall meter exposes its status line), the rows
// chosen ("chosen"), and its floor measured in the same run ("floor_ms",
// "x_floor" the wall time over it): the same records deleted in one batch
// through the engine (delete_elems_if, delete_elqs_if) on another fresh copy.
// Quiet and busy ("busy" 1: sixteen other processes spinning meanwhile);
// medians of five repetitions at 100,000 and three at 1,000,000, with the
// minimum beside them. A command whose median at 100,000 passes
// kMillionAfterMs (command_runs.h) is not run at 1,000,000 in the same
// program: run alone on that case, it is.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "gui_support/command_runs.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/list_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include "tests/mainwin/menu_clicks.h"

namespace {

// Every how many learning items one takes the question of the item before
// it in its category: at a million items about 140,000 groups of equal
// questions, as many as a similar search finds in folders whose texts are
// alike, where the users' shape alone has few.
const int kCopyEvery = 7;

// The users' folder of `items` items with those questions copied, written
// at its first use.
const std::string& duplicatesFolder(int items) {
    static std::map<int, std::string> made;
    std::string& folder = made[items];
    if (!folder.empty()) return folder;
    benchGuiApp();
    bench_make_users_collection(items, 7);
    std::vector<const elem*> lastOf((size_t)get_cat_count(), nullptr);
    int n = 0;
    for (elem* e = elem_list; e; e = e->next, n++) {
        const elem* before = lastOf[e->ctgr];
        if (before && n % kCopyEvery == 0) {
            char* copy = strdup(before->q);
            free_item_text(e->q);
            e->q = copy;
        }
        lastOf[e->ctgr] = e;
    }
    folder = bench_folder() + "duplicates" + std::to_string(items) + "/";
    bench_write_folder(folder);
    engine_reset();
    return folder;
}

// The duplicate manager, from its making until it is deleted; null otherwise.
duplicate_manager* duplicateManager() { return benchWindowOf<duplicate_manager>(false); }
// Its group list.
itemList* groupList() { return duplicateManager()->getGroupList(); }
// Whether it shows its groups: the search is over (its title counts them)
// and the list is laid out.
bool groupsShown() {
    duplicate_manager* d = duplicateManager();
    return d && d->shown() && d->getTitle().find('(') >= 0 && groupList()->getNumItems() > 0 &&
           !d->getApp()->hasChore(d, FXShell::ID_LAYOUT);
}
// The records of a list's rows: a row's data is a learning item when the
// list of items holds it, else a queued item.
chosenRecords rowRecords(itemList* list) {
    std::unordered_set<const void*> items;
    for (const elem* e = elem_list; e; e = e->next) items.insert(e);
    chosenRecords records;
    for (FXint i = 0; i < list->getNumItems(); i++) {
        const void* record = list->getItemData(i);
        if (items.count(record))
            records.items.push_back(static_cast<const elem*>(record)->id);
        else
            records.queued.push_back(static_cast<const elem_queue*>(record)->id);
    }
    return records;
}

// Whether the main window shows a group's item.
bool groupItemShown() { return mainWindow->getCurrentElem() || mainWindow->getCurrentElq(); }

// Delete of every group row; `cancelled`: Del and Yes before the meter
// starts, then Cancel clicked in the progress dialog once half of
// the records are gone, until the store and the rows are as before.
void measureDelete(benchmark::State& state, bool cancelled) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        vd_window* window = benchFreshWindow(duplicatesFolder(items));
        FXApp* app = window->getApp();
        app->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_Q);
        app->reg().writeIntEntry("Duplicate Manager", "catmode", 0);
        chosenRecords chosen;
        int totalBefore = 0;
        const std::vector<userStep> opening = {
            {nullptr,
             [window, app] {
                 FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_DUPLICATE_MANAGER);
                 if (!entry) {
                     fprintf(stderr, "the duplicate manager's menu entry could not be reached\n");
                     benchAbandon();
                 }
                 benchInput().click(entry);
             }},
            {groupsShown, [window] { placeBesideStatusLine(duplicateManager(), window); }},
            {groupsShown, [] { benchInput().focus(duplicateManager()); }},
            {[] { return duplicateManager()->hasFocus(); }, nullptr}};
        std::vector<userStep> leadIn = joinedSteps(
            opening, joinedSteps(listRowClickSteps(groupList, FIRST_SHOWN_ROW, groupItemShown), listShiftEndSteps(groupList)));
        int rowsBefore = 0;
        leadIn.push_back({nullptr, [&] {
                              chosen = rowRecords(groupList());
                              totalBefore = get_total_count();
                              rowsBefore = groupList()->getNumItems();
                          }});
        const std::vector<userStep> start = {{nullptr, [] { benchInput().tapKey(KEY_Delete); }}, answerYes()};
        std::vector<userStep> steps;
        // A Delete that ends before its progress dialog offers Cancel (a
        // busy moment lets it run on past the dialog's short life) leaves
        // nothing to take back: the run notes it and ends with no click.
        bool endedUncancelled = false;
        auto ended = [&] {
            endedUncancelled = !progressShown() && groupList()->getNumItems() == 0 &&
                               get_total_count() == totalBefore - (int)chosen.size();
            return endedUncancelled;
        };
        if (cancelled) {
            // The meter starts once the progress dialog shows: its events
            // let the windows answer meanwhile.
            leadIn = joinedSteps(leadIn, start);
            leadIn.push_back({[&] { return progressShown() || ended(); }, nullptr});
            const userStep cancel =
                cancelProgressWhen([&] { return get_total_count() <= totalBefore - (int)(chosen.size() / 2); });
            steps = {{[&, cancel] { return cancel.ready() || ended(); },
                      [&, cancel] {
                          if (!endedUncancelled) cancel.act();
                      }},
                     {[&] {
                          return endedUncancelled || (!progressShown() && groupList()->getNumItems() == rowsBefore &&
                                                      get_total_count() == totalBefore);
                      },
                      nullptr}};
        } else {
            steps = start;
            steps.push_back({[&] {
                                 return !progressShown() && groupList()->getNumItems() == 0 &&
                                        get_total_count() == totalBefore - (int)chosen.size();
                             },
                             nullptr});
        }
        const userActionFigures figures = measureCommandSteps(
            window, state.range(1), leadIn, steps,
            // Closed inside its modal loop, which the steps ended in.
            [&] { duplicateManager()->handle(app, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); });
        const bool done = recordsLeft(chosen) == (cancelled ? chosen.size() : 0);
        runUserSteps(app, {{[] { return duplicateManager() == nullptr; }, nullptr}});
        benchCloseFreshWindow(window);
        if (endedUncancelled) {
            state.SkipWithError(kEndedBeforeCancel);
            return;
        }
        if (!done) {
            state.SkipWithError(cancelled ? "the store lost records the rows named" : "the store still holds records the rows named");
            return;
        }
        reportCommand(state, figures, chosen.size(),
                      cancelled ? 0 : engineFloorMs(duplicatesFolder(items), chosen, deleteBatch(), state.range(1)));
    }
}

void BM_DuplicateManagerDelete(benchmark::State& state) { measureDelete(state, false); }
void BM_DuplicateManagerDeleteCancelled(benchmark::State& state) { measureDelete(state, true); }

const int registered = registerCommandPaths({{"BM_DuplicateManagerDelete", BM_DuplicateManagerDelete},
                                             {"BM_DuplicateManagerDeleteCancelled", BM_DuplicateManagerDeleteCancelled}});

}  // namespace
