// The search results window's commands over all its rows, at 100,000 and
// 1,000,000 items of users' folders' shape (bench_make_users_collection),
// on Xvfb, in the real main window.
//
// Each run opens a fresh copy of the folder (the commands change it), puts
// Find on a regular expression that about 44 % of the items' questions
// match (555,559 of the 1,250,000 items and queued items at a million, the
// set users reported), clicks OK, clicks the first row and chooses every
// row with Shift+End, as a user does. Then the command, measured from its
// key or click (XTest, through the X server) until the user sees its
// result:
// - Delete: Del, Yes in the question, until the rows are gone (the window
//   closes with its last row) and the store holds that many records fewer;
// - Move To The Queue (Find over the learning items only, as the menu
//   offers it only when no row is a queued item): the menu entry, Yes,
//   until every row is a queued item's and the store holds the items as
//   queued ones (or the box that tells of duplicates shows);
// - Change category: the menu entry, a category chosen in the chooser,
//   Select, until the rows show the category's path;
// - Set images and Set sounds: the menu entry, a file name typed into the
//   picker's question field, OK, until the items' questions end in the tag;
// - Delete, Move To The Queue, Change category and Set images cancelled:
//   the click and what the command asks answered before the meter starts,
//   then Cancel clicked in the progress dialog once the command has reached
//   the row halfway down (half of the records changed),
//   until the store and the rows are as before (no floor);
// - the sort: the sort order turned to "question" by the wheel over its
//   box, until the rows stand in that order.
// (The export of the chosen rows is measured by bench_gui_export_chosen.)
//
// Each reports the command's wall time, the longest stall of any window of
// the program ("longest_stall_ms", a progress dialog's included) and of the
// main window ("main_stall_ms", the stall meter exposes its status line), the
// rows chosen ("chosen"), and its floor measured in the same run ("floor_ms",
// "x_floor" the wall time over it): the same records removed or rewritten in
// one batch through the engine on another fresh copy (delete_elems_if and
// delete_elqs_if; the items queued with new_elq and deleted in one pass;
// set_elem_category in one pass; the texts' tags replaced), or for the sort
// the rows' questions sorted by the same comparison in one std::stable_sort.
// Quiet and busy ("busy" 1: sixteen other processes spinning meanwhile);
// medians of five repetitions at 100,000 and three at 1,000,000, with the
// minimum beside them. A command whose median at 100,000 passes
// kMillionAfterMs (command_runs.h) is not run at 1,000,000 in the same
// program: run alone on that case, it is.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/cat_list_dialog.h"
#include "collection/search_results.h"
#include "collection/search_sort.h"
#include "editor/media_picker.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/item_names.h"
#include "gui_support/command_runs.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/list_steps.h"
#include "gui_support/results_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"

namespace {

// The regular expression Find is put on: about 44 % of the questions hold
// one of these.
const char* const kQuery = "ch|sz|kr";

// The files the pickers are given, in the database folder.
const char* const kImage = "bench_image.png";
const char* const kSound = "bench_sound.mp3";

// A run: the fresh main window, the rows chosen, and what the command
// starts from.
struct resultsRun {
    vd_window* window = nullptr;
    chosenRecords chosen;  // the rows' items
    int itemsBefore = 0;   // the store's learning items before the command
    int queuedBefore = 0;  // and its queued items
    int target = -1;       // the category a change takes the rows to
};

// The image and the sound the pickers are given, in the database folder: a
// picked file from elsewhere would be copied there.
void writeMediaFiles() {
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0xa7,
        0x35, 0x81, 0x84, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::string folder = path_to_data_dir;
    if (FILE* f = fopen((folder + kImage).c_str(), "wb")) {
        fwrite(png, 1, sizeof png, f);
        fclose(f);
    }
    if (FILE* f = fopen((folder + kSound).c_str(), "wb")) {
        fputs("ID3", f);
        fclose(f);
    }
}

// The category index of a row's item (read where no record was freed: the
// rows are chosen, or a command that frees none changed them).
int rowCategory(itemList* list, FXint index) {
    const matchRow* row = static_cast<const matchRow*>(list->getItem(index));
    return row->queued ? row->queuedItem()->ctgr : row->item()->ctgr;
}

// The rows' items, and what the commands start from.
void noteChosen(resultsRun& run) {
    itemList* list = resultsList();
    for (FXint i = 0; i < list->getNumItems(); i++) {
        const matchRow* row = static_cast<const matchRow*>(list->getItem(i));
        if (row->queued)
            run.chosen.queued.push_back(row->queuedItem()->id);
        else
            run.chosen.items.push_back(row->item()->id);
    }
    run.itemsBefore = get_elem_count();
    run.queuedBefore = get_elq_count();
    // A category neither the first row's nor the last row's, so that those
    // two rows show when the change has reached them.
    const int first = rowCategory(list, 0), last = rowCategory(list, list->getNumItems() - 1);
    for (run.target = get_cat_count() - 1; run.target == first || run.target == last; run.target--) {
    }
}

// Whether the row shows the category's path.
bool rowInCategory(itemList* list, FXint index, int category) {
    return list->getItemText(index).find(FXString("[") + categoryPath(category) + "] ") == 0;
}

// The question of the learning or queued item of an id, null when it is gone.
const char* questionOf(u32 id, bool queued) {
    elem* item = nullptr;
    elem_queue* record = nullptr;
    find_by_id(id, &item, &record);
    if (queued) return record ? record->q : nullptr;
    return item ? item->q : nullptr;
}

// Whether the question of every chosen record (or only of the first and the
// last) ends in `tag`.
bool questionsEndIn(const resultsRun& run, const std::string& tag, bool all) {
    auto endsIn = [&](u32 id, bool queued) {
        const char* q = questionOf(id, queued);
        size_t n = q ? strlen(q) : 0;
        return n >= tag.size() && tag == q + n - tag.size();
    };
    for (int kind = 0; kind < 2; kind++) {
        const std::vector<u32>& ids = kind ? run.chosen.queued : run.chosen.items;
        for (size_t i = 0; i < ids.size(); i = all || i + 1 == ids.size() ? i + 1 : ids.size() - 1)
            if (!endsIn(ids[i], kind == 1)) return false;
    }
    return true;
}

// A command: the Find scope it needs, the steps before the meter starts
// once the rows are chosen (a menu opened), the measured steps from the key
// or click until the user has the result, what is done once the meter
// stopped, and whether the store holds what the command was to make. Its
// floor is its batch on a fresh copy, or for a command that changes no
// record the time of the same work on the open collection.
struct resultsCommand {
    int scope = 0;
    std::function<std::vector<userStep>(resultsRun&)> leadIn;
    std::function<std::vector<userStep>(resultsRun&)> steps;
    std::function<void(resultsRun&)> afterwards;
    std::function<bool(resultsRun&)> done;
    std::function<recordsBatch(resultsRun&)> batch;
    std::function<double(resultsRun&)> liveFloor;
};

void measureCommand(benchmark::State& state, const resultsCommand& command) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        resultsRun run;
        run.window = benchFreshUsersWindow(items);
        writeMediaFiles();
        enterFindQuery(run.window, kQuery, command.scope, 1);
        std::vector<userStep> leadIn = joinedSteps(
            openingSteps(run.window),
            joinedSteps(listRowClickSteps(resultsList, FIRST_SHOWN_ROW, itemShown), listShiftEndSteps(resultsList)));
        leadIn.push_back({nullptr, [&run] { noteChosen(run); }});
        if (command.leadIn) leadIn = joinedSteps(leadIn, command.leadIn(run));
        const userActionFigures figures = measureCommandSteps(run.window, state.range(1), leadIn, command.steps(run), [&] {
            if (command.afterwards) command.afterwards(run);
        });
        const bool done = command.done(run);
        double floorMs = done && command.liveFloor ? liveFloorMs([&] { return command.liveFloor(run); }, state.range(1)) : 0;
        closeResults(run.window);
        benchCloseFreshWindow(run.window);
        if (!done) {
            state.SkipWithError("the store does not hold what the command was to make");
            return;
        }
        if (command.batch) floorMs = engineFloorMs(items, run.chosen, command.batch(run), state.range(1));
        reportCommand(state, figures, run.chosen.size(), floorMs);
    }
}

// The way to a pop-up entry of the rows, opened over the first row shown
// before the meter starts; its click is the command's first step.
struct menuCommand {
    std::shared_ptr<popupPath> path = std::make_shared<popupPath>();
    std::vector<userStep> open(const FXString& label) {
        *path = popupEntry(benchGuiApp(),
                           [] {
                               itemList* list = resultsList();
                               benchInput().moveTo(list, list->getWidth() / 2, list->getItemHeight(0) / 2);
                               benchInput().pressButton(3);
                               benchInput().releaseButton(3);
                           },
                           {label});
        return path->steps;
    }
    userStep click() const {
        std::shared_ptr<popupPath> p = path;
        return {nullptr, [p] { p->click.act(); }};
    }
    // The entry opened and clicked, then `answers` to what the command asks.
    std::vector<userStep> openAndClick(const FXString& label, const std::vector<userStep>& answers) {
        std::vector<userStep> steps = open(label);
        steps.push_back(click());
        steps.insert(steps.end(), answers.begin(), answers.end());
        return steps;
    }
};

// Whether the results window is gone from the screen.
bool resultsClosed() { return !results() || !results()->shown(); }

void BM_SearchResultsDelete(benchmark::State& state) {
    resultsCommand command;
    command.steps = [](resultsRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     answerYes(),
                                     {[&run] {
                                          return !progressShown() && resultsClosed() &&
                                                 get_total_count() ==
                                                     run.itemsBefore + run.queuedBefore - (int)run.chosen.size();
                                      },
                                      nullptr}};
    };
    command.done = [](resultsRun& run) { return recordsLeft(run.chosen) == 0; };
    command.batch = [](resultsRun&) { return deleteBatch(); };
    measureCommand(state, command);
}

// Whether every row (or only the first and the last) is a queued item's.
bool rowsQueued(bool all) {
    itemList* list = resultsList();
    const FXint n = list->getNumItems();
    for (FXint i = 0; i < n; i = all || i + 1 == n ? i + 1 : n - 1)
        if (!static_cast<const matchRow*>(list->getItem(i))->queued) return false;
    return n > 0;
}

void BM_SearchResultsMoveToQueue(benchmark::State& state) {
    menuCommand menu;
    resultsCommand command;
    command.scope = 1;
    command.leadIn = [menu](resultsRun&) mutable { return menu.open("Move To The Queue"); };
    command.steps = [menu](resultsRun& run) {
        return std::vector<userStep>{
            menu.click(), answerYes(),
            {[&run] {
                 if (progressShown() || get_elem_count() != run.itemsBefore - (int)run.chosen.items.size()) return false;
                 // Duplicates of queued items are dropped, and a box tells of them.
                 return shownMessageBox() || resultsClosed() || (rowsQueued(false) && rowsQueued(true));
             },
             nullptr}};
    };
    command.afterwards = [](resultsRun&) {
        if (shownMessageBox()) closeMessageBox().act();
    };
    command.done = [](resultsRun& run) { return recordsLeft({run.chosen.items, {}}) == 0; };
    command.batch = [](resultsRun&) { return toQueueBatch(); };
    measureCommand(state, command);
}

void BM_SearchResultsChangeCategory(benchmark::State& state) {
    menuCommand menu;
    resultsCommand command;
    command.leadIn = [menu](resultsRun&) mutable { return menu.open("Change category..."); };
    command.steps = [menu](resultsRun& run) {
        return std::vector<userStep>{
            menu.click(),
            // The category is known once the rows are chosen.
            {[] { return chooseCategory(0).ready(); }, [&run] { chooseCategory(run.target).act(); }},
            {[&run] {
                 itemList* list = resultsList();
                 return !progressShown() && !benchWindowOf<catListDialog>() && rowInCategory(list, 0, run.target) &&
                        rowInCategory(list, list->getNumItems() - 1, run.target);
             },
             nullptr}};
    };
    command.done = [](resultsRun& run) {
        recordsInStore records = findRecords(run.chosen);
        for (elem* e : records.items)
            if (e->ctgr != run.target) return false;
        for (elem_queue* q : records.queued)
            if (q->ctgr != run.target) return false;
        return records.items.size() + records.queued.size() == run.chosen.size();
    };
    command.batch = [](resultsRun& run) { return categoryBatch(run.target); };
    measureCommand(state, command);
}

// Set images (or sounds): the picker given the file, until the questions
// end in its tag.
void measureMedia(benchmark::State& state, bool sounds) {
    const char* file = sounds ? kSound : kImage;
    const std::string tag = std::string(sounds ? "<snd>" : "<img>") + file + (sounds ? "</snd>" : "</img>");
    menuCommand menu;
    resultsCommand command;
    command.leadIn = [menu, sounds](resultsRun&) mutable { return menu.open(sounds ? "Set sounds..." : "Set images..."); };
    command.steps = [menu, file, tag](resultsRun& run) {
        return std::vector<userStep>{menu.click(), pickMedia(file),
                                     {[&run, tag] {
                                          return !progressShown() && !benchWindowOf<mediaPicker>() &&
                                                 questionsEndIn(run, tag, false);
                                      },
                                      nullptr}};
    };
    command.done = [tag](resultsRun& run) { return questionsEndIn(run, tag, true); };
    command.batch = [sounds, file](resultsRun&) { return mediaBatch(sounds, file); };
    measureCommand(state, command);
}

void BM_SearchResultsSetImages(benchmark::State& state) { measureMedia(state, false); }
void BM_SearchResultsSetSounds(benchmark::State& state) { measureMedia(state, true); }

// ---- The commands cancelled ----

// The row halfway down the list: the commands go from the last row to the
// first, so that they reach it with half of their work done.
FXint halfwayRow() { return resultsList()->getNumItems() / 2; }

// A command cancelled: `start` (its click and what it asks answered) before
// the meter starts, then Cancel clicked in the progress dialog once `far`
// holds, until the store and the rows are as before (`asBefore`, with the
// counts of records and rows as before). It has no floor of its own.
void measureCancelled(benchmark::State& state, int scope, const std::function<std::vector<userStep>(resultsRun&)>& start,
                      const std::function<bool(resultsRun&)>& far, const std::function<bool(resultsRun&)>& asBefore) {
    resultsCommand command;
    command.scope = scope;
    // The meter starts once the progress dialog shows: its events let the
    // windows answer meanwhile.
    command.leadIn = [start](resultsRun& run) {
        std::vector<userStep> steps = start(run);
        steps.push_back({progressShown, nullptr});
        return steps;
    };
    command.steps = [far, asBefore](resultsRun& run) {
        return std::vector<userStep>{
            cancelProgressWhen([&run, far] { return far(run); }),
            {[&run, asBefore] {
                 return !progressShown() && get_elem_count() == run.itemsBefore &&
                        get_elq_count() == run.queuedBefore &&
                        resultsList()->getNumItems() == (FXint)run.chosen.size() && asBefore(run);
             },
             nullptr}};
    };
    command.done = [](resultsRun& run) { return recordsLeft(run.chosen) == run.chosen.size(); };
    measureCommand(state, command);
}

bool nothingMore(resultsRun&) { return true; }

void BM_SearchResultsDeleteCancelled(benchmark::State& state) {
    measureCancelled(
        state, 0,
        [](resultsRun&) {
            return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }}, answerYes()};
        },
        [](resultsRun& run) {
            return get_total_count() <= run.itemsBefore + run.queuedBefore - (int)(run.chosen.size() / 2);
        },
        nothingMore);
}

void BM_SearchResultsMoveToQueueCancelled(benchmark::State& state) {
    menuCommand menu;
    measureCancelled(
        state, 1,
        [menu](resultsRun&) mutable { return menu.openAndClick("Move To The Queue", {answerYes()}); },
        [](resultsRun& run) {
            return get_elem_count() <= run.itemsBefore - (int)(run.chosen.items.size() / 2);
        },
        [](resultsRun&) { return !rowsQueued(false); });
}

void BM_SearchResultsChangeCategoryCancelled(benchmark::State& state) {
    menuCommand menu;
    measureCancelled(
        state, 0,
        [menu](resultsRun& run) mutable {
            return menu.openAndClick("Change category...", {{[] { return chooseCategory(0).ready(); },
                                                             [&run] { chooseCategory(run.target).act(); }}});
        },
        [](resultsRun& run) { return rowCategory(resultsList(), halfwayRow()) == run.target; },
        [](resultsRun& run) {
            itemList* list = resultsList();
            return !rowInCategory(list, 0, run.target) && !rowInCategory(list, list->getNumItems() - 1, run.target) &&
                   rowCategory(list, halfwayRow()) != run.target;
        });
}

void BM_SearchResultsSetImagesCancelled(benchmark::State& state) {
    const std::string tag = std::string("<img>") + kImage + "</img>";
    // Whether the question of the row's item ends in the tag.
    auto tagged = [tag](FXint index) {
        const matchRow* row = static_cast<const matchRow*>(resultsList()->getItem(index));
        const char* q = row->queued ? row->queuedItem()->q : row->item()->q;
        const size_t n = q ? strlen(q) : 0;
        return n >= tag.size() && tag == q + n - tag.size();
    };
    menuCommand menu;
    measureCancelled(
        state, 0,
        [menu](resultsRun&) mutable { return menu.openAndClick("Set images...", {pickMedia(kImage)}); },
        [tagged](resultsRun&) { return tagged(halfwayRow()); },
        [tagged](resultsRun&) { return !tagged(halfwayRow()) && !tagged(resultsList()->getNumItems() - 1); });
}

void BM_SearchResultsSortByQuestion(benchmark::State& state) {
    resultsCommand command;
    command.steps = [](resultsRun&) {
        return sortTurnedSteps([] { return results()->getSortBox(); }, resultsList, SORT_QUESTION);
    };
    command.done = [](resultsRun& run) { return recordsLeft(run.chosen) == run.chosen.size(); };
    // The rows' questions put in the same order (byte order, descending) in
    // one sort.
    command.liveFloor = [](resultsRun& run) {
        std::vector<const char*> questions;
        for (int kind = 0; kind < 2; kind++)
            for (u32 id : kind ? run.chosen.queued : run.chosen.items) questions.push_back(questionOf(id, kind == 1));
        const auto start = std::chrono::steady_clock::now();
        std::stable_sort(questions.begin(), questions.end(), [](const char* a, const char* b) { return strcmp(b, a) < 0; });
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    measureCommand(state, command);
}

const int registered = registerCommandPaths({
    {"BM_SearchResultsDelete", BM_SearchResultsDelete},
    {"BM_SearchResultsMoveToQueue", BM_SearchResultsMoveToQueue},
    {"BM_SearchResultsChangeCategory", BM_SearchResultsChangeCategory},
    {"BM_SearchResultsSetImages", BM_SearchResultsSetImages},
    {"BM_SearchResultsSetSounds", BM_SearchResultsSetSounds},
    {"BM_SearchResultsSortByQuestion", BM_SearchResultsSortByQuestion},
    {"BM_SearchResultsDeleteCancelled", BM_SearchResultsDeleteCancelled},
    {"BM_SearchResultsMoveToQueueCancelled", BM_SearchResultsMoveToQueueCancelled},
    {"BM_SearchResultsChangeCategoryCancelled", BM_SearchResultsChangeCategoryCancelled},
    {"BM_SearchResultsSetImagesCancelled", BM_SearchResultsSetImagesCancelled},
});

}  // namespace
