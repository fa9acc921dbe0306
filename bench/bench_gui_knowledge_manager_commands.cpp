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
// - a drag of the chosen entries onto a category entry shown above them,
//   measured in three parts: its motion (the press on the first record and
//   the moves, until the tree takes the drop there), its drop (the release,
//   until the entries stand under that category and the source category shows
//   none), and a click on the target's entry right after the drop (until the
//   main window tells the category's figures);
// - the Delete of several categories with their records: five course
//   categories chosen with Ctrl+click, Del, Yes, until they are gone from
//   the store and the tree;
// - the move of those five categories: a drag of them onto a subject
//   category, measured from the release until they stand under it in the
//   store and the tree;
// - Cancel of each command over chosen records (Delete, Delete of the
//   category, the drop, Change Category, Copy To The Queue With Inverted
//   Q/A, Move To The Queue): the command started as above, its progress
//   dialog's Cancel clicked once half its records are changed, measured
//   until the dialog is gone and the store and the tree hold what they held
//   before;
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

#include <chrono>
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
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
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
    std::vector<FXTreeItem*> categories;  // the categories chosen, for the commands over categories
    std::vector<int> categoryIds;         // their ids
    FXTreeItem* subject = nullptr;        // the subject category the chosen categories are moved to
    int sourceItemsBefore = 0;            // the learning items of the chosen records' category before the command
    bool endedUncancelled = false;        // the command ended before its Cancel could be clicked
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

// The last subject (a category right under the root) and the first five
// course categories (with no sub-category) in tree order that are not under
// it: those the commands over several categories choose and move to it.
void chooseCategories(kmRun& run) {
    FXTreeItem* root = run.km->getTree()->getFirstItem();
    for (FXTreeItem* e = root->getFirst(); e; e = e->getNext())
        if (knowledge_manager::isCategoryEntry(e)) run.subject = e;
    for (FXTreeItem* e = root; e && run.categories.size() < 5; e = nextInTree(e)) {
        if (!knowledge_manager::isCategoryEntry(e) || e->getParent() == run.subject || e->getParent() == root) continue;
        bool leaf = true;
        for (FXTreeItem* c = e->getFirst(); c && leaf; c = c->getNext()) leaf = !knowledge_manager::isCategoryEntry(c);
        if (!leaf || e == root) continue;
        run.categories.push_back(e);
        run.categoryIds.push_back(entryCategoryId(e));
    }
    if (!run.subject || run.categories.size() < 5) {
        fprintf(stderr, "the collection has not the categories to choose\n");
        benchAbandon();
    }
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
    chooseCategories(run);
    benchSettle();
}

// Whether the category of index `index` is one of the chosen categories or
// below one.
bool inChosenCategories(const kmRun& run, int index) {
    for (int steps = 0; index >= 0 && steps <= get_cat_count(); steps++) {
        for (int id : run.categoryIds)
            if (cat_id_by_index(index) == id) return true;
        if (is_root_cat(index)) return false;
        index = get_cat(index)->parent;
    }
    return false;
}

// The records of the category's entries (of the chosen categories, for the
// commands over categories), and what the commands start from.
void noteChosen(kmRun& run, bool categories) {
    run.itemsBefore = get_elem_count();
    run.queuedBefore = get_elq_count();
    run.targetRecordsBefore = recordEntries(run.target);
    run.sourceItemsBefore = items_per_category(get_cat_count())[cat_index_by_id((u16)run.categoryId)];
    if (categories) {
        for (elem* e = elem_list; e; e = e->next)
            if (inChosenCategories(run, e->ctgr)) run.chosen.items.push_back(e->id);
        for (elem_queue* q = queue_list; q; q = q->next)
            if (inChosenCategories(run, q->ctgr)) run.chosen.queued.push_back(q->id);
        return;
    }
    for (FXTreeItem* e = run.category->getFirst(); e; e = e->getNext()) {
        if (elem* item = knowledge_manager::entryItem(e)) {
            run.chosen.items.push_back(item->id);
            run.answers.push_back(item->a ? item->a : "");
        } else if (elem_queue* queued = knowledge_manager::entryQueued(e)) {
            run.chosen.queued.push_back(queued->id);
        }
    }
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

// What a command acts on: the records of the category whose entries come
// last, that category's entry clicked alone, or the five categories of
// chooseCategories.
enum kmChoice { CHOSEN_RECORDS, CATEGORY_ALONE, CHOSEN_CATEGORIES };

// A command: what it acts on, the steps before the meter starts once that
// is chosen (a menu opened), the measured steps from the key or click until
// the user has the result, what is done once the meter stopped, the steps
// taken after that (unmeasured: the rest of a command whose first part was
// measured), whether the store holds what the command was to make, and the
// floor: its batch on a fresh copy, or for a command that changes no record
// the time of the plain work, taken once the meter stopped.
struct kmCommand {
    kmChoice choice = CHOSEN_RECORDS;
    std::function<std::vector<userStep>(kmRun&)> leadIn;
    std::function<std::vector<userStep>(kmRun&)> steps;
    std::function<void(kmRun&)> afterwards;
    std::function<std::vector<userStep>(kmRun&)> finish;
    std::function<bool(kmRun&)> done;
    std::function<recordsBatch(kmRun&)> floor;
    std::function<double(kmRun&)> floorMs;
};

// The steps that choose the five categories: the first clicked, the others
// clicked with Ctrl held.
std::vector<userStep> choosingCategories(kmRun& run) {
    std::vector<userStep> steps = startingAt(run.km, run.categories[0]);
    for (size_t i = 1; i < run.categories.size(); i++) {
        steps.push_back(pointAt(run.km, run.categories[i]));
        steps.push_back({nullptr, [] {
                             benchInput().pressKey(KEY_Control_L);
                             benchInput().pressButton(1);
                             benchInput().releaseButton(1);
                             benchInput().releaseKey(KEY_Control_L);
                         }});
        const size_t chosen = i + 1;
        knowledge_manager* km = run.km;
        steps.push_back({[km, chosen] { return km->selected().size() == chosen && !km->getTree()->grabbed(); }, nullptr});
        for (const userStep& s : clickSpeedPause(km->getApp())) steps.push_back(s);
    }
    return steps;
}

void measureCommand(benchmark::State& state, const kmCommand& command) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        kmRun run;
        openRun(run, items);
        std::vector<userStep> leadIn;
        if (command.choice == CHOSEN_CATEGORIES) {
            leadIn = choosingCategories(run);
        } else {
            leadIn = startingAt(run.km, command.choice == CATEGORY_ALONE ? run.category : run.first);
            if (command.choice == CHOSEN_RECORDS) chooseToTheEnd(run.km, run.category, leadIn);
        }
        const bool categories = command.choice == CHOSEN_CATEGORIES;
        leadIn.push_back({nullptr, [&run, categories] { noteChosen(run, categories); }});
        if (command.leadIn) {
            std::vector<userStep> more = command.leadIn(run);
            leadIn.insert(leadIn.end(), more.begin(), more.end());
        }
        const userActionFigures figures = measureCommandSteps(run.window, state.range(1), leadIn, command.steps(run), [&] {
            if (command.afterwards) command.afterwards(run);
        });
        if (command.finish) runUserSteps(run.window->getApp(), command.finish(run));
        if (run.endedUncancelled) {
            closeManager(run.window);
            benchCloseFreshWindow(run.window);
            state.SkipWithError(kEndedBeforeCancel);
            return;
        }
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

kmCommand deleteCommand() {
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
    return command;
}

void BM_KnowledgeManagerDelete(benchmark::State& state) { measureCommand(state, deleteCommand()); }

kmCommand deleteCategoryCommand() {
    kmCommand command;
    command.choice = CATEGORY_ALONE;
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
    return command;
}

void BM_KnowledgeManagerDeleteCategory(benchmark::State& state) { measureCommand(state, deleteCategoryCommand()); }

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

kmCommand changeCategoryCommand() {
    menuCommand menu;
    kmCommand command;
    command.leadIn = [menu](kmRun& run) mutable { return menu.open(run, {"Change Category..."}); };
    command.steps = [menu](kmRun& run) {
        return std::vector<userStep>{menu.click(), chooseCategory(run.targetIndex),
                                     {[&run] { return movedToTarget(run); }, nullptr}};
    };
    command.done = allInTarget;
    command.floor = [](kmRun& run) { return categoryBatch(run.targetIndex); };
    return command;
}

void BM_KnowledgeManagerChangeCategory(benchmark::State& state) { measureCommand(state, changeCategoryCommand()); }

// A drag from one entry onto another, as a user makes it: where the press
// is and where the release, in the tree, found once both entries are in view.
struct kmDrag {
    std::shared_ptr<std::pair<FXint, FXint>> from = std::make_shared<std::pair<FXint, FXint>>();
    std::shared_ptr<std::pair<FXint, FXint>> to = std::make_shared<std::pair<FXint, FXint>>();
    // When the button went down.
    std::shared_ptr<std::chrono::steady_clock::time_point> pressed = std::make_shared<std::chrono::steady_clock::time_point>();

    // The two entries scrolled into view together, as a user scrolls before
    // a drag, with a few entries above the target in view too: a pointer
    // resting by the view's edge during a drag has the tree scroll on.
    userStep aim(knowledge_manager* km, FXTreeItem* source, FXTreeItem* target) const {
        auto f = from, t = to;
        return {nullptr, [km, source, target, f, t] {
                    FXTreeItem* above = target;
                    for (int k = 0; k < 3 && above->getAbove(); k++) above = above->getAbove();
                    km->getTree()->makeItemVisible(source);
                    km->getTree()->makeItemVisible(above);
                    // Both in view now: finding their points scrolls no more.
                    pointOn(km, source, f->first, f->second);
                    pointOn(km, target, t->first, t->second);
                    FXint x, y;
                    pointOn(km, source, x, y);
                    if (x != f->first || y != f->second) {
                        fprintf(stderr, "the entries of the drag are not in view together\n");
                        benchAbandon();
                    }
                }};
    }
    // The press on the source and the moves, until the tree takes the drop
    // over the target.
    std::vector<userStep> carry(knowledge_manager* km) const {
        FXTreeList* tree = km->getTree();
        auto f = from, t = to;
        auto p = pressed;
        return {{nullptr,
                 [tree, f, p] {
                     benchInput().moveTo(tree, f->first, f->second);
                     *p = std::chrono::steady_clock::now();
                     benchInput().pressButton(1);
                 }},
                // The drag begins with a move along the pressed entry, as a
                // hand's first move is short.
                {[tree] { return tree->grabbed(); }, [tree, f] { benchInput().moveTo(tree, f->first + 12, f->second); }},
                {[km] { return km->getApp()->getDragWindow() != nullptr; },
                 [tree, f, t] {
                     for (int step = 1; step <= 8; step++)
                         benchInput().moveTo(tree, f->first + 12 + (t->first - f->first - 12) * step / 8,
                                             f->second + (t->second - f->second) * step / 8);
                     benchInput().moveTo(tree, t->first + 1, t->second);
                 }},
                {[tree] { return tree->didAccept() != DRAG_REJECT; }, nullptr}};
    }
    // The pointer brought back onto the target, where the tree shows it now
    // (a pointer resting by the view's edge has the tree scroll on under
    // it), until the tree takes the drop there.
    static std::vector<userStep> backOnto(knowledge_manager* km, FXTreeItem* target) {
        FXTreeList* tree = km->getTree();
        return {{nullptr,
                 [km, tree, target] {
                     FXint x, y;
                     pointOn(km, target, x, y);
                     benchInput().moveTo(tree, x + 1, y);
                 }},
                {[tree, target] {
                     FXint x, y;
                     FXuint buttons;
                     tree->getCursorPosition(x, y, buttons);
                     return tree->didAccept() != DRAG_REJECT && tree->getItemAt(x, y) == target;
                 },
                 nullptr}};
    }
    // The release, where the pointer is.
    static userStep release() {
        return {nullptr, [] { benchInput().releaseButton(1); }};
    }
    // A wait until a press would no longer make a double click with the
    // drag's press.
    userStep pastDoubleClick(FXApp* app) const {
        auto p = pressed;
        return {[app, p] {
                    return std::chrono::steady_clock::now() - *p > std::chrono::milliseconds(app->getClickSpeed() + 50);
                },
                nullptr};
    }
};

// The drag of the chosen records onto the target category: its lead-in (the
// entries in view), its carrying and its release, and its end.
std::vector<userStep> draggedRecords(kmRun& run, const kmDrag& drag) {
    std::vector<userStep> steps = drag.carry(run.km);
    steps.push_back(kmDrag::release());
    steps.push_back({[&run] { return movedToTarget(run); }, nullptr});
    return steps;
}

kmCommand dragCommand(const kmDrag& drag) {
    kmCommand command;
    command.leadIn = [drag](kmRun& run) { return std::vector<userStep>{drag.aim(run.km, run.first, run.target)}; };
    command.steps = [drag](kmRun& run) { return draggedRecords(run, drag); };
    command.done = allInTarget;
    command.floor = [](kmRun& run) { return categoryBatch(run.targetIndex); };
    return command;
}

// The drag's motion: the press and the moves until the tree takes the drop;
// the drop follows unmeasured.
void BM_KnowledgeManagerDragMotion(benchmark::State& state) {
    kmDrag drag;
    kmCommand command = dragCommand(drag);
    command.steps = [drag](kmRun& run) { return drag.carry(run.km); };
    // The pointer brought back onto the target (the tree may have scrolled
    // under it since) and released there.
    command.finish = [](kmRun& run) {
        std::vector<userStep> steps = kmDrag::backOnto(run.km, run.target);
        steps.push_back(kmDrag::release());
        steps.push_back({[&run] { return movedToTarget(run); }, nullptr});
        return steps;
    };
    command.floor = nullptr;
    measureCommand(state, command);
}

// The drop: the release until the entries stand under the target.
void BM_KnowledgeManagerDragDrop(benchmark::State& state) {
    kmDrag drag;
    kmCommand command = dragCommand(drag);
    command.leadIn = [drag](kmRun& run) {
        std::vector<userStep> steps{drag.aim(run.km, run.first, run.target)};
        for (const userStep& s : drag.carry(run.km)) steps.push_back(s);
        return steps;
    };
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{kmDrag::release(), {[&run] { return movedToTarget(run); }, nullptr}};
    };
    measureCommand(state, command);
}

// Whether the main window tells the figures of the category of the entry.
bool tellsCategory(kmRun& run, FXTreeItem* entry) {
    category* c = get_cat(cat_index_by_id((u16)entryCategoryId(entry)));
    return c && run.window->questionArea->getText().find(FXString("Category: ") + c->name + "\n") >= 0;
}

// A click on the target's entry right after the drop (the pointer brought
// onto it where the tree shows it now), until the main window tells that
// category's figures.
void BM_KnowledgeManagerClickAfterDrop(benchmark::State& state) {
    kmDrag drag;
    kmCommand command = dragCommand(drag);
    command.leadIn = [drag](kmRun& run) {
        std::vector<userStep> steps{drag.aim(run.km, run.first, run.target)};
        for (const userStep& s : draggedRecords(run, drag)) steps.push_back(s);
        steps.push_back(drag.pastDoubleClick(run.km->getApp()));
        // The target where the tree shows it once the entries left.
        steps.push_back(pointAt(run.km, run.target));
        return steps;
    };
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{
            clickHere(),
            {[&run] { return clickedAlone(run.km, run.target) && tellsCategory(run, run.target); }, nullptr}};
    };
    command.floor = nullptr;
    measureCommand(state, command);
}

// Whether every chosen category is gone from the store and the tree.
bool categoriesGone(const kmRun& run) {
    for (int id : run.categoryIds)
        if (cat_index_by_id((u16)id) >= 0 || run.km->findCategoryEntry(id)) return false;
    return true;
}

void BM_KnowledgeManagerDeleteCategories(benchmark::State& state) {
    kmCommand command;
    command.choice = CHOSEN_CATEGORIES;
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     answerYes(),
                                     {[&run] { return !progressShown() && categoriesGone(run); }, nullptr}};
    };
    command.done = [](kmRun& run) { return recordsLeft(run.chosen) == 0; };
    command.floor = [](kmRun&) { return deleteBatch(); };
    measureCommand(state, command);
}

// Whether every chosen category stands under the subject, in the store and
// in the tree.
bool categoriesUnderSubject(const kmRun& run) {
    const int subject = cat_index_by_id((u16)entryCategoryId(run.subject));
    for (size_t i = 0; i < run.categories.size(); i++) {
        const int index = cat_index_by_id((u16)run.categoryIds[i]);
        if (index < 0 || get_cat(index)->parent != subject || run.categories[i]->getParent() != run.subject) return false;
    }
    return true;
}

// The five categories dragged onto the subject: from the release until they
// stand under it.
void BM_KnowledgeManagerMoveCategories(benchmark::State& state) {
    kmDrag drag;
    kmCommand command;
    command.choice = CHOSEN_CATEGORIES;
    command.leadIn = [drag](kmRun& run) {
        std::vector<userStep> steps{drag.aim(run.km, run.categories[0], run.subject)};
        for (const userStep& s : drag.carry(run.km)) steps.push_back(s);
        for (const userStep& s : kmDrag::backOnto(run.km, run.subject)) steps.push_back(s);
        return steps;
    };
    command.steps = [](kmRun& run) {
        return std::vector<userStep>{kmDrag::release(),
                                     {[&run] { return !progressShown() && categoriesUnderSubject(run); }, nullptr}};
    };
    command.done = categoriesUnderSubject;
    measureCommand(state, command);
}

kmCommand copyInvertedCommand() {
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
    return command;
}

void BM_KnowledgeManagerCopyInverted(benchmark::State& state) { measureCommand(state, copyInvertedCommand()); }

kmCommand moveToQueueCommand() {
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
    return command;
}

void BM_KnowledgeManagerMoveToQueue(benchmark::State& state) { measureCommand(state, moveToQueueCommand()); }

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

// ---- Cancel part way ----------------------------------------------------------

// The progress dialog's Cancel once a user can click it and the command can
// still be taken back, else null.
FXButton* cancelButton() {
    myProgressDialog* dialog = benchWindowOf<myProgressDialog>();
    FXButton* cancel = dialog && dialog->isCancellable() ? gui::findButton(dialog, "Cancel") : nullptr;
    return cancel && clickable(cancel) ? cancel : nullptr;
}

// The learning items of the chosen records' category, as the store counts them.
int sourceItems(const kmRun& run) {
    return items_per_category(get_cat_count())[cat_index_by_id((u16)run.categoryId)];
}

// The command started as the user starts it (its lead-in and its steps but
// the last, whose state is its end), its progress dialog's Cancel clicked
// once `halfway` holds, measured until the dialog is gone and `back` holds;
// `restored` tells, once the meter stopped, whether the store holds every
// chosen record as before. A command that ends before its progress dialog
// offers Cancel leaves nothing to cancel: the run notes it, ends with no
// click, and closes what the command's end showed as the command's own run
// does.
kmCommand cancelled(const kmCommand& base, std::function<bool(kmRun&)> halfway, std::function<bool(kmRun&)> back,
                    std::function<bool(kmRun&)> restored) {
    kmCommand command;
    command.choice = base.choice;
    command.leadIn = [base, halfway](kmRun& run) {
        std::vector<userStep> steps = base.leadIn ? base.leadIn(run) : std::vector<userStep>{};
        std::vector<userStep> start = base.steps(run);
        const std::function<bool()> ended = start.back().ready;
        start.pop_back();
        steps.insert(steps.end(), start.begin(), start.end());
        steps.push_back({[&run, halfway, ended] {
                             if (cancelButton() && halfway(run)) return true;
                             run.endedUncancelled = ended();
                             return run.endedUncancelled;
                         },
                         nullptr});
        return steps;
    };
    command.steps = [back](kmRun& run) {
        return std::vector<userStep>{{nullptr,
                                      [&run] {
                                          if (!run.endedUncancelled) benchInput().click(cancelButton());
                                      }},
                                     {[&run, back] { return run.endedUncancelled || (!progressShown() && back(run)); },
                                      nullptr}};
    };
    command.afterwards = [base](kmRun& run) {
        if (run.endedUncancelled && base.afterwards) base.afterwards(run);
    };
    command.done = restored;
    return command;
}

// Half the chosen records deleted, and all back.
bool halfDeleted(kmRun& run) {
    return get_total_count() <= run.itemsBefore + run.queuedBefore - (int)run.chosen.size() / 2;
}
bool noneDeleted(kmRun& run) {
    return get_total_count() == run.itemsBefore + run.queuedBefore && recordEntries(run.category) == run.chosen.size();
}
bool everyRecordLeft(kmRun& run) { return recordsLeft(run.chosen) == run.chosen.size(); }

// Half the chosen learning items moved out of their category, and all back in it.
bool halfMoved(kmRun& run) { return sourceItems(run) <= run.sourceItemsBefore - (int)run.chosen.items.size() / 2; }
bool noneMoved(kmRun& run) {
    return sourceItems(run) == run.sourceItemsBefore && recordEntries(run.category) == run.chosen.size() &&
           recordEntries(run.target) == run.targetRecordsBefore;
}
bool allInSource(kmRun& run) {
    recordsInStore records = findRecords(run.chosen);
    const int source = cat_index_by_id((u16)run.categoryId);
    if (records.items.size() + records.queued.size() != run.chosen.size()) return false;
    for (elem* e : records.items)
        if (e->ctgr != source) return false;
    for (elem_queue* q : records.queued)
        if (q->ctgr != source) return false;
    return true;
}

void BM_KnowledgeManagerCancelDelete(benchmark::State& state) {
    measureCommand(state, cancelled(deleteCommand(), halfDeleted, noneDeleted, everyRecordLeft));
}

void BM_KnowledgeManagerCancelDeleteCategory(benchmark::State& state) {
    measureCommand(state, cancelled(deleteCategoryCommand(), halfDeleted,
                                    [](kmRun& run) { return noneDeleted(run) && run.km->findCategoryEntry(run.categoryId); },
                                    everyRecordLeft));
}

void BM_KnowledgeManagerCancelDrag(benchmark::State& state) {
    measureCommand(state, cancelled(dragCommand(kmDrag()), halfMoved, noneMoved, allInSource));
}

void BM_KnowledgeManagerCancelChangeCategory(benchmark::State& state) {
    measureCommand(state, cancelled(changeCategoryCommand(), halfMoved, noneMoved, allInSource));
}

void BM_KnowledgeManagerCancelCopyInverted(benchmark::State& state) {
    measureCommand(state,
                   cancelled(copyInvertedCommand(),
                             [](kmRun& run) { return get_elq_count() >= run.queuedBefore + (int)run.chosen.size() / 2; },
                             [](kmRun& run) {
                                 return get_elq_count() == run.queuedBefore && recordEntries(run.target) == run.targetRecordsBefore;
                             },
                             [](kmRun& run) { return get_elq_count() == run.queuedBefore && everyRecordLeft(run); }));
}

void BM_KnowledgeManagerCancelMoveToQueue(benchmark::State& state) {
    measureCommand(
        state, cancelled(moveToQueueCommand(),
                         [](kmRun& run) { return get_elem_count() <= run.itemsBefore - (int)run.chosen.items.size() / 2; },
                         [](kmRun& run) { return get_elem_count() == run.itemsBefore; },
                         everyRecordLeft));
}

const int registered = registerCommandPaths({
    {"BM_KnowledgeManagerDelete", BM_KnowledgeManagerDelete},
    {"BM_KnowledgeManagerDeleteCategory", BM_KnowledgeManagerDeleteCategory},
    {"BM_KnowledgeManagerChangeCategory", BM_KnowledgeManagerChangeCategory},
    {"BM_KnowledgeManagerDragMotion", BM_KnowledgeManagerDragMotion},
    {"BM_KnowledgeManagerDragDrop", BM_KnowledgeManagerDragDrop},
    {"BM_KnowledgeManagerClickAfterDrop", BM_KnowledgeManagerClickAfterDrop},
    {"BM_KnowledgeManagerDeleteCategories", BM_KnowledgeManagerDeleteCategories},
    {"BM_KnowledgeManagerMoveCategories", BM_KnowledgeManagerMoveCategories},
    {"BM_KnowledgeManagerCopyInverted", BM_KnowledgeManagerCopyInverted},
    {"BM_KnowledgeManagerMoveToQueue", BM_KnowledgeManagerMoveToQueue},
    {"BM_KnowledgeManagerInvert", BM_KnowledgeManagerInvert},
    {"BM_KnowledgeManagerExportChosen", BM_KnowledgeManagerExportChosen},
    {"BM_KnowledgeManagerCancelDelete", BM_KnowledgeManagerCancelDelete},
    {"BM_KnowledgeManagerCancelDeleteCategory", BM_KnowledgeManagerCancelDeleteCategory},
    {"BM_KnowledgeManagerCancelDrag", BM_KnowledgeManagerCancelDrag},
    {"BM_KnowledgeManagerCancelChangeCategory", BM_KnowledgeManagerCancelChangeCategory},
    {"BM_KnowledgeManagerCancelCopyInverted", BM_KnowledgeManagerCancelCopyInverted},
    {"BM_KnowledgeManagerCancelMoveToQueue", BM_KnowledgeManagerCancelMoveToQueue},
});

}  // namespace
