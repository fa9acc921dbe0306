// The knowledge manager's commands over a whole category's records, at
// 100,000 and 1,000,000 items of users' folders' shape
// (bench_make_users_collection: 20 categories, about 50,000 items each at a
// million, a queue a quarter the size), on Xvfb, in the real main window's
// knowledge manager.
//
// Each run opens a fresh copy of the folder (the commands change it), opens
// the knowledge manager, expands the category whose entries come last and
// chooses all its records as a user does: a click on its first record,
// Shift+End. Then the command, measured from its key or click (XTest,
// through the X server) until the user sees its result:
// - Delete: Del, Yes in the question, until the records' entries are gone
//   and the store holds that many records fewer;
// - Delete of the category with its records: the category's entry clicked
//   alone (instead of its records chosen), Del, Yes, until the category is
//   gone from the store and the tree;
// - Change Category: the context menu's "Change Category...", a category
//   chosen in the chooser, Select, until the entries stand under that
//   category and the source category shows none;
// - a drag of the chosen entries onto a category entry shown above them:
//   the press on the first record, the moves, the release, until the same;
// - Copy To The Queue With Inverted Q/A: the menu entry, the category
//   chosen, Select, until the box that tells how many were added shows;
// - Move To The Queue: the menu entry, Yes, until every chosen learning item
//   is a queued one in the store and in the tree;
// - Invert Q/A: the button, until the records' questions and answers are
//   exchanged;
// - Export To TN Format: Return in the file dialog (the menu entry clicked
//   and a new file named before), until the box tells how many items the
//   file holds.
// (bench_gui_knowledge_manager measures the export of a whole category;
// Edit, Rename, Remove stick, Move Up and Down, the category settings and
// New Category act on one entry.)
//
// Each reports the command's wall time, the longest stall of any window of
// the program ("longest_stall_ms", a progress dialog's included) and of the
// main window ("main_stall_ms", the stall meter exposes its status line), the
// records chosen ("chosen"), and its floor measured in the same run
// ("floor_ms", "x_floor" the wall time over it): the same records removed or
// rewritten in one batch through the engine on another fresh copy
// (delete_elems_if and delete_elqs_if; set_elem_category in one pass; the
// learning items queued with new_elq and deleted in one pass; new_elq of the
// exchanged texts; the texts exchanged), or for the export the file's bytes
// written plainly. Quiet and busy ("busy" 1: sixteen
// other processes spinning meanwhile); medians of five repetitions at 100,000
// and three at 1,000,000, with the minimum beside them. A command whose
// median at 100,000 passes kMillionAfterMs (command_runs.h) is not run at
// 1,000,000 in the same program: run alone on that case, it is.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "gui_support/command_runs.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/km_steps.h"
#include "gui_support/list_steps.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/fresh_process.h"

namespace {

// A run: the fresh main window and its knowledge manager, the category whose
// records are chosen, and the one a move takes them to.
struct kmRun {
    vd_window* window = nullptr;
    knowledge_manager* km = nullptr;
    FXTreeItem* category = nullptr;  // the category whose entries come last
    FXTreeItem* first = nullptr;     // its first record's entry
    FXTreeItem* target = nullptr;    // a category entry shown just above its records
    int targetIndex = -1;            // the target's category index
    int categoryId = -1;             // the chosen category's id
    chosenRecords chosen;            // its records, once chosen
    int itemsBefore = 0;             // the store's learning items before the command
    int queuedBefore = 0;            // and its queued items
    size_t targetRecordsBefore = 0;  // the target's record entries before the command
    std::vector<std::string> answers;  // the chosen learning items' answers before it, in chosen.items' order
};

// A category entry shown right above the category's records: its last
// sub-category, else the category's previous sibling, else its parent;
// collapsed, so that it stays beside them.
FXTreeItem* categoryAbove(knowledge_manager* km, FXTreeItem* category, FXTreeItem* first) {
    FXTreeItem* target = first->getPrev();
    if (!knowledge_manager::isCategoryEntry(target)) target = category->getPrev();
    if (!knowledge_manager::isCategoryEntry(target)) target = category->getParent();
    if (!target) {
        fprintf(stderr, "no category entry stands above the chosen records\n");
        benchAbandon();
    }
    km->getTree()->collapseTree(target, true);
    return target;
}

// The main window on a fresh copy of the folder of `items` items, its
// knowledge manager filled, the category whose entries come last expanded.
void openRun(kmRun& run, int items) {
    run.window = benchFreshUsersWindow(items);
    run.km = openManager(run.window, true);
    run.category = lastCategory(run.km);
    run.first = expandedFirstRecord(run.km, run.category);
    run.target = categoryAbove(run.km, run.category, run.first);
    run.categoryId = entryCategoryId(run.category);
    run.targetIndex = cat_index_by_id((u16)entryCategoryId(run.target));
    benchSettle();
}

// The records of the category's entries, and what the commands start from.
void noteChosen(kmRun& run) {
    for (FXTreeItem* e = run.category->getFirst(); e; e = e->getNext()) {
        if (elem* item = knowledge_manager::entryItem(e)) {
            run.chosen.items.push_back(item->id);
            run.answers.push_back(item->a ? item->a : "");
        } else if (elem_queue* queued = knowledge_manager::entryQueued(e)) {
            run.chosen.queued.push_back(queued->id);
        }
    }
    run.itemsBefore = get_elem_count();
    run.queuedBefore = get_elq_count();
    run.targetRecordsBefore = recordEntries(run.target);
}

// Whether the category shows no record entry.
bool noRecordsUnder(FXTreeItem* category) {
    for (FXTreeItem* e = category->getFirst(); e; e = e->getNext())
        if (!knowledge_manager::isCategoryEntry(e)) return false;
    return true;
}

// The state a move to the target ends in: the records' entries stand under
// it, none under their category, and no progress dialog is left.
bool movedToTarget(const kmRun& run) {
    return !progressShown() && noRecordsUnder(run.category) &&
           recordEntries(run.target) == run.targetRecordsBefore + run.chosen.size();
}

// Whether every chosen record lies in the target category.
bool allInTarget(const kmRun& run) {
    recordsInStore records = findRecords(run.chosen);
    if (records.items.size() + records.queued.size() != run.chosen.size()) return false;
    for (elem* e : records.items)
        if (e->ctgr != run.targetIndex) return false;
    for (elem_queue* q : records.queued)
        if (q->ctgr != run.targetIndex) return false;
    return true;
}

// A command: whether it acts on the category's entry clicked alone rather
// than on its records chosen, the steps before the meter starts once the
// records are chosen (a menu opened), the measured steps from the key or click until the user
// has the result, what is done once the meter stopped, whether the store
// holds what the command was to make, and the floor: its batch on a fresh
// copy, or for a command that changes no record the time of the plain work,
// taken once the meter stopped.
struct kmCommand {
    bool categoryAlone = false;
    std::function<std::vector<userStep>(kmRun&)> leadIn;
    std::function<std::vector<userStep>(kmRun&)> steps;
    std::function<void(kmRun&)> afterwards;
    std::function<bool(kmRun&)> done;
    std::function<recordsBatch(kmRun&)> floor;
    std::function<double(kmRun&)> floorMs;
};

void measureCommand(benchmark::State& state, const kmCommand& command) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        kmRun run;
        openRun(run, items);
        std::vector<userStep> leadIn = startingAt(run.km, command.categoryAlone ? run.category : run.first);
        if (!command.categoryAlone) chooseToTheEnd(run.km, run.category, leadIn);
        leadIn.push_back({nullptr, [&run] { noteChosen(run); }});
        if (command.leadIn) {
            std::vector<userStep> more = command.leadIn(run);
            leadIn.insert(leadIn.end(), more.begin(), more.end());
        }
        const userActionFigures figures = measureCommandSteps(run.window, state.range(1), leadIn, command.steps(run), [&] {
            if (command.afterwards) command.afterwards(run);
        });
        const bool done = command.done(run);
        double floorMs = done && command.floorMs ? liveFloorMs([&] { return command.floorMs(run); }, state.range(1)) : 0;
        closeManager(run.window);
        benchCloseFreshWindow(run.window);
        if (!done) {
            state.SkipWithError("the store does not hold what the command was to make");
            return;
        }
        if (command.floor) floorMs = engineFloorMs(items, run.chosen, command.floor(run), state.range(1));
        reportCommand(state, figures, run.chosen.size(), floorMs);
    }
}

void BM_KnowledgeManagerDelete(benchmark::State& state) {
    kmCommand command;
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     answerYes(),
                                     {[&run] {
                                          return !progressShown() && noRecordsUnder(run.category) &&
                                                 get_total_count() ==
                                                     run.itemsBefore + run.queuedBefore - (int)run.chosen.size();
                                      },
                                      nullptr}};
    };
    command.done = [](kmRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](kmRun&) { return deleteBatch(); };
    measureCommand(state, command);
}

void BM_KnowledgeManagerDeleteCategory(benchmark::State& state) {
    kmCommand command;
    command.categoryAlone = true;
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     answerYes(),
                                     {[&run] {
                                          return !progressShown() && cat_index_by_id((u16)run.categoryId) < 0 &&
                                                 !run.km->findCategoryEntry(run.categoryId);
                                      },
                                      nullptr}};
    };
    command.done = [](kmRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](kmRun&) { return deleteBatch(); };
    measureCommand(state, command);
}

// The way to a context-menu entry over the last chosen record, opened
// before the meter starts; its click is the command's first step.
struct menuCommand {
    std::shared_ptr<popupPath> path = std::make_shared<popupPath>();
    std::vector<userStep> open(kmRun& run, const std::vector<FXString>& labels) {
        *path = toMenuEntry(run.km, run.category->getLast(), labels);
        return path->steps;
    }
    userStep click() const {
        std::shared_ptr<popupPath> p = path;
        return {nullptr, [p] { p->click.act(); }};
    }
};

void BM_KnowledgeManagerChangeCategory(benchmark::State& state) {
    menuCommand menu;
    kmCommand command;
    command.leadIn = [menu](kmRun& run) mutable { return menu.open(run, {"Change Category..."}); };
    command.steps = [menu](kmRun& run) {
        return std::vector<userStep>{menu.click(), chooseCategory(run.targetIndex),
                                     {[&run] { return movedToTarget(run); }, nullptr}};
    };
    command.done = allInTarget;
    command.floor = [](kmRun& run) { return categoryBatch(run.targetIndex); };
    measureCommand(state, command);
}

void BM_KnowledgeManagerDragOntoCategory(benchmark::State& state) {
    // Where the press is, and where the release, in the tree.
    auto from = std::make_shared<std::pair<FXint, FXint>>();
    auto to = std::make_shared<std::pair<FXint, FXint>>();
    kmCommand command;
    // The first record and the target scrolled into view together, as a
    // user scrolls before a drag.
    command.leadIn = [from, to](kmRun& run) {
        return std::vector<userStep>{{nullptr, [&run, from, to] {
                                          pointOn(run.km, run.first, from->first, from->second);
                                          pointOn(run.km, run.target, to->first, to->second);
                                          pointOn(run.km, run.first, from->first, from->second);
                                      }}};
    };
    command.steps = [from, to](kmRun& run) {
        knowledge_manager* km = run.km;
        FXTreeList* tree = km->getTree();
        return std::vector<userStep>{
            {nullptr,
             [&run, km, tree, from, to] {
                 pointOn(km, run.first, from->first, from->second);
                 pointOn(km, run.target, to->first, to->second);
                 benchInput().moveTo(tree, from->first, from->second);
                 benchInput().pressButton(1);
             }},
            // The drag begins with a move along the pressed entry, as a
            // hand's first move is short.
            {[tree] { return tree->grabbed(); },
             [tree, from] { benchInput().moveTo(tree, from->first + 12, from->second); }},
            {[km] { return km->getApp()->getDragWindow() != nullptr; },
             [tree, from, to] {
                 for (int step = 1; step <= 8; step++)
                     benchInput().moveTo(tree, from->first + 12 + (to->first - from->first - 12) * step / 8,
                                         from->second + (to->second - from->second) * step / 8);
                 benchInput().moveTo(tree, to->first + 1, to->second);
             }},
            {[tree] { return tree->didAccept() != DRAG_REJECT; }, [] { benchInput().releaseButton(1); }},
            {[&run] { return movedToTarget(run); }, nullptr}};
    };
    command.done = allInTarget;
    command.floor = [](kmRun& run) { return categoryBatch(run.targetIndex); };
    measureCommand(state, command);
}

void BM_KnowledgeManagerCopyInverted(benchmark::State& state) {
    menuCommand menu;
    kmCommand command;
    command.leadIn = [menu](kmRun& run) mutable { return menu.open(run, {"Copy To The Queue With Inverted Q/A..."}); };
    command.steps = [menu](kmRun& run) {
        return std::vector<userStep>{
            menu.click(), chooseCategory(run.targetIndex),
            {[] { return !progressShown() && shownMessageBox() && shownMessageBox()->getTitle() == "Done"; }, nullptr}};
    };
    command.afterwards = [](kmRun&) { closeMessageBox().act(); };
    command.done = [](kmRun& run) { return get_elq_count() > run.queuedBefore; };
    command.floor = [](kmRun& run) { return copyInvertedBatch(run.targetIndex); };
    measureCommand(state, command);
}

void BM_KnowledgeManagerMoveToQueue(benchmark::State& state) {
    menuCommand menu;
    kmCommand command;
    command.leadIn = [menu](kmRun& run) mutable { return menu.open(run, {"Move To The Queue"}); };
    command.steps = [menu](kmRun& run) {
        return std::vector<userStep>{
            menu.click(), answerYes(),
            {[&run] {
                 if (progressShown() || get_elem_count() != run.itemsBefore - (int)run.chosen.items.size()) return false;
                 for (FXTreeItem* e = run.category->getFirst(); e; e = e->getNext())
                     if (knowledge_manager::entryKind(e) == KM_ITEM) return false;
                 return true;
             },
             nullptr}};
    };
    command.done = [](kmRun& run) { return recordsLeft({run.chosen.items, {}}) == 0; };
    command.floor = [](kmRun&) { return toQueueBatch(); };
    measureCommand(state, command);
}

// Whether the chosen learning item at `place` (of chosen.items) shows the
// answer it had as its question.
bool exchanged(const kmRun& run, size_t place) {
    const elem* e = find_elem_by_id(run.chosen.items[place]);
    return e && e->q && run.answers[place] == e->q;
}

void BM_KnowledgeManagerInvert(benchmark::State& state) {
    kmCommand command;
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{clickWhenReady(run.km->getInvertButton()),
                                     {[&run] {
                                          return !progressShown() && exchanged(run, 0) &&
                                                 exchanged(run, run.chosen.items.size() - 1);
                                      },
                                      nullptr}};
    };
    command.done = [](kmRun& run) {
        for (size_t i = 0; i < run.chosen.items.size(); i++)
            if (!exchanged(run, i)) return false;
        return true;
    };
    command.floor = [](kmRun&) { return exchangeBatch(); };
    measureCommand(state, command);
}

void BM_KnowledgeManagerExportChosen(benchmark::State& state) {
    menuCommand menu;
    auto file = std::make_shared<std::string>();
    auto told = std::make_shared<FXString>();
    kmCommand command;
    command.leadIn = [menu, file](kmRun& run) mutable {
        *file = std::string(path_to_data_dir) + "km_chosen_export.txt";
        remove(file->c_str());
        std::vector<userStep> steps = menu.open(run, {"Export", "Export To TN Format.."});
        steps.push_back(menu.click());
        return joinedSteps(steps, fileNamedSteps(*file));
    };
    command.steps = [](kmRun&) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Return); }},
                                     {[] { return !progressShown() && shownMessageBox() != nullptr; }, nullptr}};
    };
    command.afterwards = [told](kmRun&) {
        *told = shownMessageBox()->getTitle();
        closeMessageBox().act();
    };
    command.done = [told](kmRun&) { return *told == "File Saved"; };
    command.floorMs = [file](kmRun&) { return rewrite_plainly_ms(*file); };
    measureCommand(state, command);
}

const int registered = registerCommandPaths({
    {"BM_KnowledgeManagerDelete", BM_KnowledgeManagerDelete},
    {"BM_KnowledgeManagerDeleteCategory", BM_KnowledgeManagerDeleteCategory},
    {"BM_KnowledgeManagerChangeCategory", BM_KnowledgeManagerChangeCategory},
    {"BM_KnowledgeManagerDragOntoCategory", BM_KnowledgeManagerDragOntoCategory},
    {"BM_KnowledgeManagerCopyInverted", BM_KnowledgeManagerCopyInverted},
    {"BM_KnowledgeManagerMoveToQueue", BM_KnowledgeManagerMoveToQueue},
    {"BM_KnowledgeManagerInvert", BM_KnowledgeManagerInvert},
    {"BM_KnowledgeManagerExportChosen", BM_KnowledgeManagerExportChosen},
});

}  // namespace
