// The knowledge manager's commands over a whole category's records, at
// 100,000 and 1,000,000 items of users' folders' shape (20 categories of
// about 50,000 items each at a million, a queue a quarter the size), in the
// real main window's knowledge manager on Xvfb.
//
// Each run opens a fresh copy of the folder (the commands change it and
// their saves write it), opens the knowledge manager, lets it fill, expands
// the category whose entries come last and chooses all its records as a
// user does: a click on its first record, Shift+End. Then the command,
// measured from its key or click (XTest, through the X server) until the
// user has its result:
// - Delete: Del, a click on Yes, until the records' entries are gone and
//   the store holds that many records fewer;
// - Delete of the category with its records: the category's entry clicked
//   alone, Del, Yes, until the category is gone from the store and the tree;
// - a drag of the chosen entries onto the category entry shown above them,
//   until their entries stand under it;
// - Change Category: the context menu's entry, the category above chosen in
//   the chooser, a click on its Select button, until the same;
// - Copy To The Queue With Inverted Q/A: the menu entry, the category above
//   chosen, Select, until the box telling how many were added shows;
// - Move To The Queue: the menu entry, Yes, until every chosen learning
//   item is a queued one in the store and in the tree;
// - Invert Q/A: the button, until the records' texts are exchanged.
//
// Each reports its wall time, the longest stall of any window
// ("longest_stall_ms", a progress dialog's included) and of the main window
// ("main_stall_ms"), the records chosen ("chosen"), and the floor measured
// in the same run before the command ("floor_ms"): the same records'
// change made in one pass through the engine (chosen_change, the queue's
// duplicate look-up built first where the command needs it, taken back
// after), with "x_floor" the wall time over it. Quiet and busy ("busy" 1:
// sixteen other processes spinning), median of the repetitions with the
// minimum beside it.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/chosen_change.h"
#include "engine/items.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"

namespace {

// A run: the fresh main window and its knowledge manager, the category
// whose records are chosen, and the one a move takes them to.
struct kmRun {
    vd_window* window = nullptr;
    knowledge_manager* km = nullptr;
    FXTreeItem* category = nullptr;  // the category whose entries come last
    FXTreeItem* first = nullptr;     // its first record's entry
    FXTreeItem* target = nullptr;    // a category entry shown just above its records
    int categoryId = -1;             // the chosen category's id
    int targetIndex = -1;            // the target's category index
    std::vector<u32> items, queued;  // the chosen records' ids by kind, in tree order
    int totalBefore = 0;             // the store's records before the command
};

size_t recordEntries(FXTreeItem* category) {
    size_t n = 0;
    for (FXTreeItem* e = category->getFirst(); e; e = e->getNext()) n += !knowledge_manager::isCategoryEntry(e);
    return n;
}

bool progressShown() { return benchWindowOf<myProgressDialog>() != nullptr; }

// A point on the entry's label in the tree's coordinates, scrolled into view.
void pointOn(knowledge_manager* km, FXTreeItem* entry, FXint& x, FXint& y) {
    FXTreeList* tree = km->getTree();
    tree->makeItemVisible(entry);
    tree->layout();
    for (y = 0; y < tree->getHeight() && tree->getItemAt(4, y) != entry; y++) {
    }
    y += tree->getItemHeight(entry) / 2;
    for (x = 0; x < tree->getWidth() && tree->hitItem(entry, x, y) != 2; x++) {
    }
    if (x == tree->getWidth()) {
        fprintf(stderr, "the entry to point at is not in view\n");
        exit(1);
    }
    x += 6;
}

userStep clickOn(knowledge_manager* km, FXTreeItem* entry) {
    return {nullptr, [km, entry] {
                FXint x, y;
                pointOn(km, entry, x, y);
                benchInput().moveTo(km->getTree(), x, y);
                benchInput().pressButton(1);
                benchInput().releaseButton(1);
            }};
}

// A pause longer than a double click's.
userStep clickSpeedPause(FXApp* app) {
    return {nullptr, [app] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(app->getClickSpeed() + 50);
                runUserSteps(app, {{[until] { return std::chrono::steady_clock::now() > until; }, nullptr}});
            }};
}

// The folder of `items` items copied afresh, its main window opened, its
// knowledge manager filled beside it with the last category expanded.
void openRun(kmRun& run, int items) {
    const std::string& original = benchUsersFolder(items);
    const std::string copy = original.substr(0, original.size() - 1) + "_chosen/";
    if (std::system(("rm -rf '" + copy + "' && cp -a '" + original + "' '" + copy + "'").c_str()) != 0) {
        fprintf(stderr, "the folder could not be copied\n");
        exit(1);
    }
    theApp->splash = false;
    run.window = benchStartMainWindow(copy);
    FXApp* app = run.window->getApp();
    lastKmEntry = -1;
    run.window->handle(run.window, FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    runUserSteps(app, {{[] { return openKnowledgeManager && openKnowledgeManager->shown(); }, nullptr}});
    run.km = openKnowledgeManager;
    run.km->position(run.window->getX() + run.window->getWidth() + 20, run.window->getY(), run.km->getWidth(),
                     run.km->getHeight());
    runUserSteps(app, {{[&run] { return !run.km->fillPending(); }, nullptr}});
    FXTreeItem* last = run.km->getTree()->getLastItem();
    while (last->getLast() && knowledge_manager::isCategoryEntry(last->getLast())) last = last->getLast();
    run.category = last;
    run.categoryId = entryCategoryId(last);
    run.km->getTree()->makeItemVisible(last);
    run.km->getTree()->expandTree(last, true);
    runUserSteps(app, {{[&run] { return !run.km->fillPending(); }, nullptr}});
    FXTreeItem* e = last->getFirst();
    while (e && knowledge_manager::isCategoryEntry(e)) e = e->getNext();
    run.first = e;
    // A category entry shown right above the records, collapsed.
    FXTreeItem* target = e->getPrev();
    if (!knowledge_manager::isCategoryEntry(target)) target = last->getPrev();
    if (!knowledge_manager::isCategoryEntry(target)) target = last->getParent();
    run.km->getTree()->collapseTree(target, true);
    run.target = target;
    run.targetIndex = cat_index_by_id((u16)entryCategoryId(target));
    for (FXTreeItem* r = last->getFirst(); r; r = r->getNext()) {
        if (elem* item = knowledge_manager::entryItem(r)) run.items.push_back(item->id);
        if (elem_queue* q = knowledge_manager::entryQueued(r)) run.queued.push_back(q->id);
    }
    run.totalBefore = get_total_count();
    benchSettle();
}

void closeRun(kmRun& run) {
    if (openKnowledgeManager) {
        openKnowledgeManager->handle(run.window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        runUserSteps(run.window->getApp(), {{[] { return !openKnowledgeManager && !releasePending(); }, nullptr}});
    }
    benchCloseWindow(run.window);
}

// The steps that choose the category's records: a click on the first,
// Shift+End.
std::vector<userStep> chooseRecords(kmRun& run) {
    knowledge_manager* km = run.km;
    const size_t records = run.items.size() + run.queued.size();
    return {clickSpeedPause(km->getApp()),
            {nullptr, [km] { benchInput().focus(km); }},
            {[km] { return km->hasFocus(); }, nullptr},
            clickOn(km, run.first),
            {[km] { return km->selected().size() == 1 && !km->getTree()->grabbed(); }, nullptr},
            clickSpeedPause(km->getApp()),
            {nullptr, [] { benchInput().tapKey(KEY_End, SHIFTMASK); }},
            {[km, records] { return km->selected().size() == records; }, nullptr},
            clickSpeedPause(km->getApp())};
}

// Yes of the question box, clicked once a user can.
userStep clickYes() {
    auto yes = [] {
        FXMessageBox* box = benchWindowOf<FXMessageBox>();
        FXButton* b = box ? gui::findButton(box, FXMessageBox::ID_CLICKED_YES) : nullptr;
        return b && clickable(b) ? b : nullptr;
    };
    return {[yes] { return yes() != nullptr; }, [yes] { benchInput().click(yes()); }};
}
// The chooser's category set to the target and its accept button clicked.
std::vector<userStep> chooseTarget(kmRun& run) {
    auto accept = [] {
        catListDialog* d = benchWindowOf<catListDialog>();
        FXButton* b = d ? gui::findButton(d, FXDialogBox::ID_ACCEPT) : nullptr;
        return b && clickable(b) ? b : nullptr;
    };
    const int index = run.targetIndex;
    return {{[accept] { return accept() != nullptr; },
             [index] { benchWindowOf<catListDialog>()->selectCategory(cat_id_by_index(index)); }},
            {[accept] { return accept() != nullptr; }, [accept] { benchInput().click(accept()); }}};
}

// The context menu opened over the last chosen record and the pointer on
// its entry labelled `label` (the lead-in); the click is the command's
// first step.
std::vector<userStep> toMenuEntry(kmRun& run, const char* label) {
    knowledge_manager* km = run.km;
    FXTreeItem* over = run.category->getLast();
    auto entry = [km, label]() -> FXMenuCommand* {
        FXWindow* modal = km->getApp()->getModalWindow();
        if (!modal || !modal->isMemberOf(FXMETACLASS(FXMenuPane))) return nullptr;
        for (FXWindow* w = modal->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCommand)) && static_cast<FXMenuCommand*>(w)->getText() == label)
                return static_cast<FXMenuCommand*>(w);
        return nullptr;
    };
    return {{nullptr,
             [km, over] {
                 FXint x, y;
                 pointOn(km, over, x, y);
                 benchInput().moveTo(km->getTree(), x, y);
                 benchInput().pressButton(3);
                 benchInput().releaseButton(3);
             }},
            {[entry] { return entry() != nullptr; }, [entry] { benchInput().moveTo(entry()); }},
            {[entry] { return entry()->hasFocus() || entry()->isActive(); }, nullptr}};
}
userStep clickHere() {
    return {nullptr, [] {
                benchInput().pressButton(1);
                benchInput().releaseButton(1);
            }};
}

bool noRecordsUnder(FXTreeItem* category) { return recordEntries(category) == 0; }
bool movedToTarget(const kmRun& run) {
    return !progressShown() && noRecordsUnder(run.category) &&
           recordEntries(run.target) >= run.items.size() + run.queued.size();
}

// The floor: the same records' change through the engine in one pass,
// taken back after; its milliseconds.
double floorMs(kmRun& run, bool withQueue, const std::function<void(chosen_change&, elem*, elem_queue*)>& part) {
    std::vector<elem*> items;
    std::vector<elem_queue*> queued;
    for (u32 id : run.items) items.push_back(find_elem_by_id(id));
    for (u32 id : run.queued) queued.push_back(find_elq_by_id(id));
    chosen_change change;
    const auto start = std::chrono::steady_clock::now();
    if (withQueue) change.prepare(SIZE_MAX);
    for (elem* e : items) part(change, e, nullptr);
    for (elem_queue* q : queued) part(change, nullptr, q);
    const auto end = std::chrono::steady_clock::now();
    change.take_back();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// A command: what it needs before the meter starts once the records are
// chosen, its measured steps, what is done once the meter stopped, and its
// floor.
struct kmCommand {
    std::function<std::vector<userStep>(kmRun&)> leadIn;
    std::function<std::vector<userStep>(kmRun&)> steps;
    std::function<void(kmRun&)> afterwards;
    std::function<double(kmRun&)> floor;
    bool chooseCategory = false;  // the category's entry clicked alone instead of its records chosen
};

void measureCommand(benchmark::State& state, const kmCommand& command) {
    const int items = (int)state.range(0);
    for (auto _ : state) {
        kmRun run;
        openRun(run, items);
        const double floor = command.floor(run);
        std::vector<userStep> leadIn;
        if (command.chooseCategory) {
            knowledge_manager* km = run.km;
            FXTreeItem* category = run.category;
            leadIn = {clickSpeedPause(km->getApp()),
                      {nullptr, [km] { benchInput().focus(km); }},
                      {[km] { return km->hasFocus(); }, nullptr},
                      clickOn(km, category),
                      {[km, category] { return km->selected().size() == 1 && category->isSelected(); }, nullptr},
                      clickSpeedPause(km->getApp())};
        } else {
            leadIn = chooseRecords(run);
        }
        if (command.leadIn)
            for (const userStep& s : command.leadIn(run)) leadIn.push_back(s);
        std::unique_ptr<busyLoad> load;
        leadIn.push_back({nullptr, [&] { load = busyLoadIf(state.range(1)); }});
        const userActionFigures figures = measureUserSteps(
            run.window->getApp(), run.window->statusLine, command.steps(run),
            [&] {
                load.reset();
                if (command.afterwards) command.afterwards(run);
            },
            leadIn);
        reportUserAction(state, figures);
        state.counters["chosen"] = (double)(run.items.size() + run.queued.size());
        state.counters["floor_ms"] = floor;
        state.counters["x_floor"] = floor > 0 ? figures.wallMs / floor : 0;
        closeRun(run);
    }
}

void BM_KmChosenDelete(benchmark::State& state) {
    kmCommand command;
    command.steps = [](kmRun& run) {
        const int left = run.totalBefore - (int)(run.items.size() + run.queued.size());
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     clickYes(),
                                     {[&run, left] {
                                          return !progressShown() && noRecordsUnder(run.category) &&
                                                 get_total_count() == left;
                                      },
                                      nullptr}};
    };
    command.floor = [](kmRun& run) {
        return floorMs(run, false, [](chosen_change& c, elem* e, elem_queue* q) {
            if (e) c.remove_item(e);
            else c.remove_queued(q);
        });
    };
    measureCommand(state, command);
}

void BM_KmChosenDeleteCategory(benchmark::State& state) {
    kmCommand command;
    command.chooseCategory = true;
    command.steps = [](kmRun& run) {
        const int id = run.categoryId;
        knowledge_manager* km = run.km;
        return std::vector<userStep>{{nullptr, [] { benchInput().tapKey(KEY_Delete); }},
                                     clickYes(),
                                     {[id, km] {
                                          return !progressShown() && cat_index_by_id((u16)id) < 0 &&
                                                 !km->findCategoryEntry(id);
                                      },
                                      nullptr}};
    };
    command.floor = [](kmRun& run) {
        return floorMs(run, false, [](chosen_change& c, elem* e, elem_queue* q) {
            if (e) c.remove_item(e);
            else c.remove_queued(q);
        });
    };
    measureCommand(state, command);
}

double moveFloor(kmRun& run) {
    const int to = run.targetIndex;
    return floorMs(run, false, [to](chosen_change& c, elem* e, elem_queue* q) {
        if (e) c.move_item(e, to);
        else c.move_queued(q, to);
    });
}

void BM_KmChosenDrag(benchmark::State& state) {
    auto from = std::make_shared<std::pair<FXint, FXint>>();
    auto to = std::make_shared<std::pair<FXint, FXint>>();
    kmCommand command;
    command.steps = [from, to](kmRun& run) {
        knowledge_manager* km = run.km;
        FXTreeList* tree = km->getTree();
        return std::vector<userStep>{
            {nullptr,
             [&run, km, tree, from, to] {
                 pointOn(km, run.target, to->first, to->second);
                 pointOn(km, run.first, from->first, from->second);
                 benchInput().moveTo(tree, from->first, from->second);
                 benchInput().pressButton(1);
             }},
            {[tree] { return tree->grabbed(); }, [tree, from] { benchInput().moveTo(tree, from->first + 12, from->second); }},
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
    command.floor = moveFloor;
    measureCommand(state, command);
}

void BM_KmChosenChangeCategory(benchmark::State& state) {
    kmCommand command;
    command.leadIn = [](kmRun& run) { return toMenuEntry(run, "Change Category..."); };
    command.steps = [](kmRun& run) {
        std::vector<userStep> steps{clickHere()};
        for (const userStep& s : chooseTarget(run)) steps.push_back(s);
        steps.push_back({[&run] { return movedToTarget(run); }, nullptr});
        return steps;
    };
    command.floor = moveFloor;
    measureCommand(state, command);
}

void BM_KmChosenCopyInverted(benchmark::State& state) {
    kmCommand command;
    command.leadIn = [](kmRun& run) { return toMenuEntry(run, "Copy To The Queue With Inverted Q/A..."); };
    command.steps = [](kmRun& run) {
        std::vector<userStep> steps{clickHere()};
        for (const userStep& s : chooseTarget(run)) steps.push_back(s);
        steps.push_back({[] {
                             FXMessageBox* box = benchWindowOf<FXMessageBox>();
                             return !progressShown() && box && box->getTitle() == "Done";
                         },
                         nullptr});
        return steps;
    };
    command.afterwards = [](kmRun&) {
        FXMessageBox* box = benchWindowOf<FXMessageBox>();
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
    };
    command.floor = [](kmRun& run) {
        const int to = run.targetIndex;
        return floorMs(run, true, [to](chosen_change& c, elem* e, elem_queue* q) {
            const char* question = e ? e->q : q->q;
            const char* answer = e ? e->a : q->a;
            if (answer) c.append_queued(answer, question, to);
        });
    };
    measureCommand(state, command);
}

void BM_KmChosenMoveToQueue(benchmark::State& state) {
    kmCommand command;
    command.leadIn = [](kmRun& run) { return toMenuEntry(run, "Move To The Queue"); };
    command.steps = [](kmRun& run) {
        const int left = get_elem_count() - (int)run.items.size();
        return std::vector<userStep>{clickHere(), clickYes(),
                                     {[&run, left] {
                                          if (progressShown() || get_elem_count() != left) return false;
                                          for (FXTreeItem* e = run.category->getFirst(); e; e = e->getNext())
                                              if (knowledge_manager::entryKind(e) == KM_ITEM) return false;
                                          return true;
                                      },
                                      nullptr}};
    };
    command.floor = [](kmRun& run) {
        return floorMs(run, true, [](chosen_change& c, elem* e, elem_queue*) {
            if (e) c.to_queue(e);
        });
    };
    measureCommand(state, command);
}

void BM_KmChosenInvert(benchmark::State& state) {
    auto firstAnswer = std::make_shared<std::string>();
    kmCommand command;
    command.steps = [firstAnswer](kmRun& run) {
        const u32 id = run.items.empty() ? 0 : run.items.back();
        *firstAnswer = find_elem_by_id(id)->a;
        return std::vector<userStep>{clickWhenReady(run.km->getInvertButton()),
                                     {[id, firstAnswer] {
                                          elem* e = find_elem_by_id(id);
                                          return !progressShown() && e && *firstAnswer == e->q;
                                      },
                                      nullptr}};
    };
    command.floor = [](kmRun& run) {
        std::vector<elem*> items;
        for (u32 id : run.items) items.push_back(find_elem_by_id(id));
        const auto start = std::chrono::steady_clock::now();
        for (elem* e : items) std::swap(e->q, e->a);
        const auto end = std::chrono::steady_clock::now();
        for (elem* e : items) std::swap(e->q, e->a);
        return std::chrono::duration<double, std::milli>(end - start).count();
    };
    measureCommand(state, command);
}

const int registered = registerUserPaths({
    {"BM_KmChosenDelete", BM_KmChosenDelete},
    {"BM_KmChosenDeleteCategory", BM_KmChosenDeleteCategory},
    {"BM_KmChosenDrag", BM_KmChosenDrag},
    {"BM_KmChosenChangeCategory", BM_KmChosenChangeCategory},
    {"BM_KmChosenCopyInverted", BM_KmChosenCopyInverted},
    {"BM_KmChosenMoveToQueue", BM_KmChosenMoveToQueue},
    {"BM_KmChosenInvert", BM_KmChosenInvert},
});

}  // namespace

