// The knowledge manager over 100,000 learning items in 1,000 categories (and
// 2,000 queued items), on Xvfb: opening it until it is on the screen,
// changing the filter and the sort order, and deleting 10,000 chosen items.
// Then the processor time of its fill over 100,000 and 1,000,000 items of
// the users' shape, on a quiet machine and on one kept busy.
//
// Last, a user's clicks and keys in the knowledge manager of the real main
// window over 1,000,000 items of the users' shape, each measured from the
// click or key until the user has its result, beside the floor of them all:
// the window open, filled and left idle for 5 s as the paths leave it:
// - a click on an item of the category whose items come last (expanded),
//   with one entry chosen, until the main window shows the item;
// - Shift+End from its first item, until all its items are chosen;
// - a click on one of those, until it alone is chosen;
// - Export To TN Format clicked in the context menu's Export with those
//   items chosen, until the file dialog shows (the items are collected);
// - Return (OK) in that dialog with the category with the most items chosen
//   (to a new file), until the box says how many items the file holds;
// - the expand box of the category with the most items clicked while the
//   window fills, until all its entries stand in it in order;
// - the same box clicked once the window is filled, until the category
//   shows its entries in order.
// Each reports its wall time, the longest stall of any window of the
// program ("longest_stall_ms") and of the main window ("main_stall_ms"),
// quiet and busy ("busy" 1: sixteen other processes spinning), medians of
// five repetitions with the minimum beside them.
#include <benchmark/benchmark.h>
#include <fxkeys.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/file_icons.h"
#include "gui/find_widget.h"
#include "gui_support/collection_owner.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include "support/minimum.h"

namespace {

const int kCategories = 1000;
const int kQueued = 2000;

benchDeletingMainWindow* owner() { return benchCollectionOwner(benchItemCount, kCategories, kQueued); }

// The window on the screen; with `filled`, also every record's entry, which
// a large collection gets step by step while the window is idle.
knowledge_manager* openWindow(bool filled = true) {
    knowledge_manager* window = new knowledge_manager(owner(), nullptr, nullptr);
    window->execute(PLACEMENT_SCREEN);
    benchSettle();
    while (filled && window->fillPending()) benchSettle();
    return window;
}

void closeWindow(knowledge_manager* window) {
    delete window;
    benchSettle();
}

void setFilter(knowledge_manager* window, int row) {
    window->getFilterList()->setCurrentItem(row);
    window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)(FXival)row);
    benchSettle();
}

void BM_KnowledgeManagerOpens(benchmark::State& state) {
    owner();
    lastKmEntry = -1;
    for (auto _ : state) {
        knowledge_manager* window = openWindow(false);
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (benchItemCount + kQueued));
}
BENCHMARK(BM_KnowledgeManagerOpens)->Unit(benchmark::kMillisecond);

// All to Queued removes every learning item's entry; Queued to All puts them back.
void BM_KnowledgeManagerFilterHidesItems(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    for (auto _ : state) {
        setFilter(window, 2);
        state.PauseTiming();
        setFilter(window, 0);
        state.ResumeTiming();
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerFilterHidesItems)->Unit(benchmark::kMillisecond);

void BM_KnowledgeManagerFilterShowsItems(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    for (auto _ : state) {
        state.PauseTiming();
        setFilter(window, 2);
        state.ResumeTiming();
        setFilter(window, 0);
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerFilterShowsItems)->Unit(benchmark::kMillisecond);

// With every category expanded, a new order sorts all the items.
void BM_KnowledgeManagerSortOrderChanges(benchmark::State& state) {
    knowledge_manager* window = openWindow();
    FXTreeList* tree = window->getTree();
    for (FXTreeItem* e = tree->getFirstItem(); e;) {
        if (knowledge_manager::isCategoryEntry(e)) tree->expandTree(e, true);
        if (e->getFirst() && knowledge_manager::isCategoryEntry(e->getFirst())) {
            e = e->getFirst();
            continue;
        }
        while (e && !e->getNext()) e = e->getParent();
        if (e) e = e->getNext();
    }
    benchSettle();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 3;
        window->getSortList()->setCurrentItem(row);
        window->handle(window->getSortList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_SORT), (void*)(FXival)row);
        benchSettle();
    }
    closeWindow(window);
}
BENCHMARK(BM_KnowledgeManagerSortOrderChanges)->Unit(benchmark::kMillisecond);

// Shift+Del on 10,000 chosen learning items; the collection is made anew
// for each run.
void BM_KnowledgeManagerDeletes10000Items(benchmark::State& state) {
    owner();
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_collection(benchItemCount, kCategories, kQueued, 7);
        knowledge_manager* window = openWindow();
        FXTreeList* tree = window->getTree();
        tree->killSelection(true);  // the first category starts chosen
        int chosen = 0;
        for (FXTreeItem* e = tree->getFirstItem(); e && chosen < 10000;) {
            if (!knowledge_manager::isCategoryEntry(e) && knowledge_manager::entryItem(e)) {
                tree->selectItem(e, true);
                chosen++;
            }
            if (e->getFirst()) {
                e = e->getFirst();
                continue;
            }
            while (e && !e->getNext()) e = e->getParent();
            if (e) e = e->getNext();
        }
        benchSettle();
        state.ResumeTiming();
        window->handle(window, FXSEL(SEL_COMMAND, knowledge_manager::ID_DELETE_NOW), nullptr);
        benchSettle();
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KnowledgeManagerDeletes10000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

// The processor time of the program's thread from the window's construction
// on the first item until every entry is shown, its repaints included; the
// window is then closed and its entries freed.
double fillProcessorMs() {
    lastKmEntry = -1;
    malloc_trim(0);
    const double start = threadCpuMs();
    knowledge_manager* window = new knowledge_manager(owner(), elem_list, nullptr);
    window->execute(PLACEMENT_SCREEN);
    FXApp* app = window->getApp();
    // As the application's loop runs the events: waiting for each, which is
    // also when it paints.
    while (window->fillPending()) app->runOneEvent(true);
    const double spent = threadCpuMs() - start;
    delete window;
    while (releasePending()) app->runOneEvent(true);
    benchSettle();
    return spent;
}

// The fill over `items` items of the users' shape (the time reported is its
// processor time on a quiet machine), then again while twice as many
// processes as there are processors spin ("busy_cpu_ms", and "busy_ratio"
// its ratio to the quiet one: a busy machine gives shorter steps, which
// must not cost more). At 1,000,000 "ratio_to_100k" is the quiet time over
// the median of the 100,000 run before it.
void BM_KnowledgeManagerFillProcessorTime(benchmark::State& state) {
    static std::vector<double> at100k;
    const int items = (int)state.range(0);
    owner();
    bench_make_users_collection(items, 7);
    for (auto _ : state) {
        const double quiet = fillProcessorMs();
        double busy;
        {
            busyLoad load(2 * (int)sysconf(_SC_NPROCESSORS_ONLN));
            busy = fillProcessorMs();
        }
        state.SetIterationTime(quiet / 1000);
        state.counters["busy_cpu_ms"] = busy;
        state.counters["busy_ratio"] = busy / quiet;
        if (items == 100000) at100k.push_back(quiet);
        if (items > 100000 && !at100k.empty()) {
            std::vector<double> sorted = at100k;
            std::nth_element(sorted.begin(), sorted.begin() + (long)sorted.size() / 2, sorted.end());
            state.counters["ratio_to_100k"] = quiet / sorted[sorted.size() / 2];
        }
    }
}
BENCHMARK(BM_KnowledgeManagerFillProcessorTime)
    ->ArgName("items")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum);

// ---- A user's clicks and keys at a million items ----------------------------

const int kMillion = 1000000;

vd_window* usersWindow() { return benchUsersWindow(kMillion); }

knowledge_manager* shownManager() {
    return openKnowledgeManager && openKnowledgeManager->shown() ? openKnowledgeManager : nullptr;
}

// The knowledge manager closed, as its Close button closes it, and gone
// with its entries: the program does not end with it open.
void closeManager() {
    if (!openKnowledgeManager) return;
    vd_window* window = usersWindow();
    openKnowledgeManager->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    runUserSteps(window->getApp(), {{[] { return !openKnowledgeManager && !releasePending(); }, nullptr}});
}

// The knowledge manager of the shared main window over a million items,
// opened by its command on the first entry when none is open (or `fresh`
// asks for a new one), beside the main window, whose status line the meter
// watches; with `filled`, once every record has its entry.
knowledge_manager* usersManager(bool fresh, bool filled) {
    vd_window* window = usersWindow();
    FXApp* app = window->getApp();
    if (fresh) closeManager();
    if (!openKnowledgeManager) {
        lastKmEntry = -1;
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    }
    runUserSteps(app, {{[] { return shownManager() != nullptr; }, nullptr}});
    openKnowledgeManager->position(window->getX() + window->getWidth() + 20, window->getY(), openKnowledgeManager->getWidth(),
                                   openKnowledgeManager->getHeight());
    runUserSteps(app, {{[filled] { return !filled || !shownManager()->fillPending(); }, nullptr}});
    benchSettle();
    return openKnowledgeManager;
}

// The entry of the category with the most learning and queued items of its own.
FXTreeItem* largestCategory(knowledge_manager* km) {
    std::vector<int> records((size_t)get_cat_count(), 0);
    for (elem* e = elem_list; e; e = e->next) records[e->ctgr]++;
    for (elem_queue* q = queue_list; q; q = q->next) records[q->ctgr]++;
    return km->findCategoryEntryByIndex((int)(std::max_element(records.begin(), records.end()) - records.begin()));
}

// The category whose entries the tree shows last once it is expanded:
// Shift+End from its first item chooses its items only.
FXTreeItem* lastCategory(knowledge_manager* km) {
    FXTreeItem* e = km->getTree()->getLastItem();
    while (e->getLast() && knowledge_manager::isCategoryEntry(e->getLast())) e = e->getLast();
    return e;
}

// The category shown expanded (its records sorted) and its first record.
FXTreeItem* expandedFirstRecord(knowledge_manager* km, FXTreeItem* category) {
    km->getTree()->makeItemVisible(category);
    km->getTree()->expandTree(category, true);
    // A large category's entries are put in order in steps once expanded:
    // its first record is the one they leave first.
    while (km->fillPending()) benchSettle();
    FXTreeItem* e = category->getFirst();
    while (e && knowledge_manager::isCategoryEntry(e)) e = e->getNext();
    return e;
}

// The record entries of the category.
size_t recordEntries(FXTreeItem* category) {
    size_t n = 0;
    for (FXTreeItem* e = category->getFirst(); e; e = e->getNext()) n += !knowledge_manager::isCategoryEntry(e);
    return n;
}

// A point on the entry's label (or on its expand box) in the tree's
// coordinates, the entry scrolled into view first (which lays the tree out;
// a step runs no event loop: the steps' timer would go on inside it).
void pointOn(knowledge_manager* km, FXTreeItem* entry, FXint& x, FXint& y, bool box = false) {
    FXTreeList* tree = km->getTree();
    tree->makeItemVisible(entry);
    for (y = 0; y < tree->getHeight() && tree->getItemAt(4, y) != entry; y++) {
    }
    y += tree->getItemHeight(entry) / 2;
    for (x = 0; x < tree->getWidth() && tree->hitItem(entry, x, y) != (box ? 3 : 2); x++) {
    }
    if (x == tree->getWidth()) {
        fprintf(stderr, "the entry to click is not in view\n");
        exit(1);
    }
}

// A step that brings the pointer onto the entry (or its box), and one that
// clicks it there.
userStep pointAt(knowledge_manager* km, FXTreeItem* entry, bool box = false) {
    return {nullptr, [km, entry, box] {
                FXint x, y;
                pointOn(km, entry, x, y, box);
                benchInput().moveTo(km->getTree(), x, y);
            }};
}
userStep clickHere() {
    return {nullptr, [] {
                benchInput().pressButton(1);
                benchInput().releaseButton(1);
            }};
}

// A pause longer than a double click's, for the next click to be a click of
// its own.
std::vector<userStep> clickSpeedPause(FXApp* app) {
    static FXObject waker;
    return {{nullptr, [app] { app->addTimeout(&waker, 0, (FXuint)app->getClickSpeed() + 50); }},
            {[app] { return !app->hasTimeout(&waker, 0); }, nullptr}};
}

// Whether a click on the entry is over (the tree let the pointer go as the
// button came up) and chose it alone.
bool clickedAlone(knowledge_manager* km, FXTreeItem* entry) {
    return !km->getTree()->grabbed() && km->getTree()->getCurrentItem() == entry && km->selected().size() == 1 &&
           entry->isSelected();
}

// The window focused and the pointer on the entry (or its box).
std::vector<userStep> focusedAt(knowledge_manager* km, FXTreeItem* entry, bool box = false) {
    return {{nullptr, [km] { benchInput().focus(km); }}, {[km] { return km->hasFocus(); }, nullptr}, pointAt(km, entry, box)};
}

// The window focused, and the entry clicked alone: what a path starts
// from, no double click with the last path's click nor with the next one.
std::vector<userStep> startingAt(knowledge_manager* km, FXTreeItem* entry) {
    std::vector<userStep> steps = clickSpeedPause(km->getApp());
    for (const userStep& s : focusedAt(km, entry)) steps.push_back(s);
    steps.push_back(clickHere());
    steps.push_back({[km, entry] { return clickedAlone(km, entry); }, nullptr});
    for (const userStep& s : clickSpeedPause(km->getApp())) steps.push_back(s);
    return steps;
}

// Steps that choose every record of the category with Shift+End from its first.
void chooseToTheEnd(knowledge_manager* km, FXTreeItem* category, std::vector<userStep>& steps) {
    const size_t items = recordEntries(category);
    steps.push_back({nullptr, [] { benchInput().tapKey(KEY_End, SHIFTMASK); }});
    steps.push_back({[km, items] { return km->selected().size() == items; }, nullptr});
    for (const userStep& s : clickSpeedPause(km->getApp())) steps.push_back(s);
}

// A click on a record of the category whose entries come last, with the
// first of them chosen, or all of them (`afterRange`), until the main
// window shows the record clicked, chosen alone.
void measureClick(benchmark::State& state, bool afterRange) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = lastCategory(km);
    FXTreeItem* first = expandedFirstRecord(km, category);
    FXTreeItem* target = first->getNext()->getNext();
    for (auto _ : state) {
        std::vector<userStep> leadIn = startingAt(km, first);
        if (afterRange) chooseToTheEnd(km, category, leadIn);
        leadIn.push_back(pointAt(km, target));
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const size_t before = afterRange ? recordEntries(category) : 1;
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine,
            {clickHere(),
             {[km, target] {
                  return clickedAlone(km, target) && mainWindowState::currentElem == knowledge_manager::entryItem(target) &&
                         mainWindowState::currentElq == knowledge_manager::entryQueued(target);
              },
              nullptr}},
            nullptr, leadIn);
        load.reset();
        reportUserAction(state, figures);
        state.counters["chosen_before"] = (double)before;
        benchSettle();
    }
    closeManager();
}

void BM_KnowledgeManagerClick(benchmark::State& state) { measureClick(state, false); }
void BM_KnowledgeManagerClickOnARange(benchmark::State& state) { measureClick(state, true); }

// Shift+End from the first record of the category whose entries come last,
// until all its records are chosen.
void BM_KnowledgeManagerShiftEnd(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = lastCategory(km);
    FXTreeItem* first = expandedFirstRecord(km, category);
    const size_t items = recordEntries(category);
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine,
            {{nullptr, [] { benchInput().tapKey(KEY_End, SHIFTMASK); }},
             {[km, category, items] {
                  return km->getTree()->getCurrentItem() == category->getLast() && km->selected().size() == items;
              },
              nullptr}},
            nullptr, startingAt(km, first));
        load.reset();
        reportUserAction(state, figures);
        state.counters["chosen"] = (double)items;
        benchSettle();
    }
    closeManager();
}

// The steps that open the context menu over the entry and bring the
// pointer onto the Export cascade's "Export To TN Format..", ready to click.
std::vector<userStep> toExportEntry(knowledge_manager* km, FXTreeItem* over) {
    auto cascade = [km]() -> FXMenuCascade* {
        FXWindow* modal = km->getApp()->getModalWindow();
        if (!modal || !modal->isMemberOf(FXMETACLASS(FXMenuPane))) return nullptr;
        for (FXWindow* w = modal->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCascade)) && static_cast<FXMenuCascade*>(w)->getText() == "Export")
                return static_cast<FXMenuCascade*>(w);
        return nullptr;
    };
    auto entry = [cascade]() -> FXMenuCommand* {
        FXPopup* pane = cascade() ? cascade()->getMenu() : nullptr;
        for (FXWindow* w = pane && pane->shown() ? pane->getFirst() : nullptr; w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCommand)) &&
                static_cast<FXMenuCommand*>(w)->getText() == "Export To TN Format..")
                return static_cast<FXMenuCommand*>(w);
        return nullptr;
    };
    return {pointAt(km, over),
            {nullptr,
             [] {
                 benchInput().pressButton(3);
                 benchInput().releaseButton(3);
             }},
            {[cascade] { return cascade() != nullptr; }, [cascade] { benchInput().moveTo(cascade()); }},
            {[entry] { return entry() != nullptr; }, [entry] { benchInput().moveTo(entry()); }},
            {[entry] { return entry()->hasFocus() || entry()->isActive(); }, nullptr}};
}

myFileDialog* fileDialog() { return benchWindowOf<myFileDialog>(); }
// The file dialog's OK button, once a user can click it.
FXButton* fileDialogOk() {
    FXButton* ok = fileDialog() ? gui::findButton(fileDialog(), FXFileSelector::ID_ACCEPT) : nullptr;
    return ok && clickable(ok) ? ok : nullptr;
}
bool fileDialogReady() { return fileDialogOk() != nullptr; }

// Export To TN Format clicked with the records of the category whose
// entries come last chosen by Shift+End, until the file dialog shows: the
// command collects the chosen items before it.
void BM_KnowledgeManagerExportCommand(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = lastCategory(km);
    FXTreeItem* first = expandedFirstRecord(km, category);
    for (auto _ : state) {
        std::vector<userStep> leadIn = startingAt(km, first);
        chooseToTheEnd(km, category, leadIn);
        for (const userStep& s : toExportEntry(km, category->getLast())) leadIn.push_back(s);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine, {clickHere(), {fileDialogReady, nullptr}},
            [] { fileDialog()->handle(fileDialog(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); }, leadIn);
        load.reset();
        reportUserAction(state, figures);
        state.counters["chosen"] = (double)recordEntries(category);
        benchSettle();
    }
    closeManager();
}

// Return (OK) in the file dialog of Export To TN Format with the category
// of the most items chosen (its entry clicked), to a new file, until the box
// says how many items the file holds.
void BM_KnowledgeManagerExportOk(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = largestCategory(km);
    const std::string file = std::string(path_to_data_dir) + "km_export.txt";
    auto box = [] {
        FXMessageBox* shown = benchWindowOf<FXMessageBox>();
        return shown && clickable(gui::findButton(shown, "OK")) ? shown : nullptr;
    };
    for (auto _ : state) {
        remove(file.c_str());
        std::vector<userStep> leadIn = startingAt(km, category);
        for (const userStep& s : toExportEntry(km, category)) leadIn.push_back(s);
        leadIn.push_back(clickHere());
        leadIn.push_back({fileDialogReady, [&file] {
                              fileDialog()->setFilename(file.c_str());
                              gui::findFileNameField(fileDialog())->setFocus();
                              benchInput().focus(fileDialog());
                          }});
        leadIn.push_back({[] { return fileDialog()->hasFocus(); }, nullptr});
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        FXString told;
        userActionFigures figures = measureUserSteps(km->getApp(), usersWindow()->statusLine,
                                                     {{nullptr, [] { benchInput().tapKey(KEY_Return); }},
                                                      {[&] { return box() != nullptr; }, nullptr}},
                                                     [&] {
                                                         told = box()->getTitle();
                                                         box()->handle(box(), FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
                                                     },
                                                     leadIn);
        load.reset();
        if (told != "File Saved") {
            closeManager();
            state.SkipWithError("the category was not exported");
            return;
        }
        reportUserAction(state, figures);
        benchSettle();
    }
    closeManager();
    remove(file.c_str());
}

// The expand box of the category with the most items clicked in a window
// opened a moment before, its records still coming, until they all stand in
// it in order.
void BM_KnowledgeManagerCategoryFill(benchmark::State& state) {
    for (auto _ : state) {
        knowledge_manager* km = usersManager(true, false);
        FXTreeItem* category = largestCategory(km);
        km->getTree()->makeItemVisible(category);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine,
            {clickHere(), {[category] { return category->isExpanded() && !category->hasItems(); }, nullptr}}, nullptr,
            focusedAt(km, category, true));
        load.reset();
        reportUserAction(state, figures);
        state.counters["entries"] = (double)recordEntries(category);
        state.counters["fill_pending"] = km->fillPending();
        benchSettle();
    }
    closeManager();
}

// The expand box of the category with the most items clicked once the
// window is filled (the category collapsed before), until it shows its
// entries in order.
void BM_KnowledgeManagerExpandAfterFill(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = largestCategory(km);
    km->getTree()->makeItemVisible(category);
    for (auto _ : state) {
        km->getTree()->collapseTree(category, true);
        benchSettle();
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine,
            {clickHere(), {[km, category] { return category->isExpanded() && !km->fillPending(); }, nullptr}},
            nullptr, focusedAt(km, category, true));
        load.reset();
        reportUserAction(state, figures);
        state.counters["entries"] = (double)recordEntries(category);
        benchSettle();
    }
    closeManager();
}

// The floor of them all: the window open and filled, the category whose
// entries come last expanded and its last entry in view, as the paths leave
// it, left idle for 5 s.
void BM_KnowledgeManagerIdleFloor(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = lastCategory(km);
    expandedFirstRecord(km, category);
    km->getTree()->makeItemVisible(category->getLast());
    benchSettle();
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureIdle(km->getApp(), usersWindow()->statusLine, 5000));
    }
    closeManager();
}

const int registered = registerUserPaths({{"BM_KnowledgeManagerClick", BM_KnowledgeManagerClick},
                                          {"BM_KnowledgeManagerShiftEnd", BM_KnowledgeManagerShiftEnd},
                                          {"BM_KnowledgeManagerClickOnARange", BM_KnowledgeManagerClickOnARange},
                                          {"BM_KnowledgeManagerExportCommand", BM_KnowledgeManagerExportCommand},
                                          {"BM_KnowledgeManagerExportOk", BM_KnowledgeManagerExportOk},
                                          {"BM_KnowledgeManagerCategoryFill", BM_KnowledgeManagerCategoryFill},
                                          {"BM_KnowledgeManagerExpandAfterFill", BM_KnowledgeManagerExpandAfterFill},
                                          {"BM_KnowledgeManagerIdleFloor", BM_KnowledgeManagerIdleFloor}},
                                         {kMillion});

}  // namespace
