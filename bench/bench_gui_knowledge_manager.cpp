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
#include "gui_support/km_steps.h"
#include "gui_support/list_steps.h"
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

// The knowledge manager of the shared main window over a million items,
// opened anew when `fresh` asks for it (openManager).
knowledge_manager* usersManager(bool fresh, bool filled) {
    if (fresh) closeManager(usersWindow());
    return openManager(usersWindow(), filled);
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
    closeManager(usersWindow());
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
    closeManager(usersWindow());
}

// The way to the context menu's Export To TN Format over the entry.
popupPath toExportEntry(knowledge_manager* km, FXTreeItem* over) {
    return toMenuEntry(km, over, {"Export", "Export To TN Format.."});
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
        const popupPath exportEntry = toExportEntry(km, category->getLast());
        leadIn.insert(leadIn.end(), exportEntry.steps.begin(), exportEntry.steps.end());
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine, {exportEntry.click, {fileDialogReady, nullptr}},
            [] { fileDialog()->handle(fileDialog(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); }, leadIn);
        load.reset();
        reportUserAction(state, figures);
        state.counters["chosen"] = (double)recordEntries(category);
        benchSettle();
    }
    closeManager(usersWindow());
}

// Return (OK) in the file dialog of Export To TN Format with the category
// of the most items chosen (its entry clicked), to a new file, until the box
// says how many items the file holds.
void BM_KnowledgeManagerExportOk(benchmark::State& state) {
    knowledge_manager* km = usersManager(false, true);
    FXTreeItem* category = largestCategory(km);
    const std::string file = std::string(path_to_data_dir) + "km_export.txt";
    for (auto _ : state) {
        remove(file.c_str());
        std::vector<userStep> leadIn = startingAt(km, category);
        const popupPath exportEntry = toExportEntry(km, category);
        leadIn.insert(leadIn.end(), exportEntry.steps.begin(), exportEntry.steps.end());
        leadIn.push_back(exportEntry.click);
        leadIn = joinedSteps(leadIn, fileNamedSteps(file));
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        FXString told;
        userActionFigures figures = measureUserSteps(
            km->getApp(), usersWindow()->statusLine,
            {{nullptr, [] { benchInput().tapKey(KEY_Return); }}, {[] { return shownMessageBox() != nullptr; }, nullptr}},
            [&] {
                FXMessageBox* box = shownMessageBox();
                told = box->getTitle();
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            },
            leadIn);
        load.reset();
        if (told != "File Saved") {
            closeManager(usersWindow());
            state.SkipWithError("the category was not exported");
            return;
        }
        reportUserAction(state, figures);
        benchSettle();
    }
    closeManager(usersWindow());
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
    closeManager(usersWindow());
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
    closeManager(usersWindow());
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
    closeManager(usersWindow());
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
