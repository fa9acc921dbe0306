// The search results window's Change category over all its rows, at
// 1,000,000 items of users' folders' shape (bench_make_users_collection),
// in the real main window on Xvfb.
//
// Each run opens a fresh copy of the folder (the command changes it), puts
// Find on a regular expression that about 44 % of the questions match
// ("ch|sz|kr", over the learning and the queued items: 555,559 rows),
// clicks OK, clicks the first row and chooses every row with Shift+End, as
// a user does. Then the command, measured from its click (XTest, through
// the X server) until the user sees its result: the rows' pop-up entry
// clicked, a category chosen in the chooser, Select, until the first and
// the last row show the category's path.
//
// It reports its wall time, the longest stall of any window
// ("longest_stall_ms", a progress dialog's included) and of the main window
// ("main_stall_ms"), the rows chosen ("chosen"), and the floor measured in
// the same run before the command ("floor_ms"): the same records moved in
// one pass through the engine (chosen_change, taken back after), with
// "x_floor" the wall time over it. Quiet and busy ("busy" 1: sixteen other
// processes spinning), median of the repetitions with the minimum beside
// it.
#include <benchmark/benchmark.h>

#include <vector>

#include "collection/cat_list_dialog.h"
#include "collection/search_results.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "framework/item_names.h"
#include "gui/find_widget.h"
#include "gui_support/chosen_rows_run.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"

namespace {

search_results* results() { return benchWindowOf<search_results>(false); }
itemList* resultsList() { return results()->getList(); }
bool itemShown() { return mainWindow->getCurrentElem() || mainWindow->getCurrentElq(); }

bool resultsShown() {
    search_results* w = results();
    return w && w->shown() && w->getList()->getNumItems() > 0 && !w->getApp()->hasChore(w, FXShell::ID_LAYOUT);
}

// Find put on the regular expression over every item, OK clicked, every
// row chosen; the rows' records and a target category noted.
std::vector<userStep> resultsChosen(rowsRun& run) {
    vd_window* window = run.window;
    // The results stand right of the main window, clear of its status line.
    FXint right = window->getX() + window->getWidth();
    theApp->reg().writeIntEntry("Search Results", "xpos", FXMIN(right + 1, window->getRoot()->getWidth() - 610));
    theApp->reg().writeIntEntry("Search Results", "ypos", window->getY() + 1);
    theApp->searchScope = 0;
    theApp->searchMode = 1;
    theApp->searchCaseSensitive = false;
    theApp->find_sort_by = SORT_ROW_TEXT;
    search_results::sortAscending = false;
    enterFindAfresh(window);
    window->questionArea->setText("ch|sz|kr");
    window->answerArea->setText("");
    runUserSteps(window->getApp(), {{[window] { return liveSearchEnded(window); }, nullptr}});
    benchInput().focus(window);
    std::vector<userStep> steps{clickWhenReady(window->okButton),
                                {resultsShown, [] { benchInput().focus(results()->getList()); }},
                                {[] { return results()->getList()->hasFocus(); }, nullptr}};
    steps = joinedSteps(steps, listRowClickSteps(resultsList, FIRST_SHOWN_ROW, itemShown));
    steps = joinedSteps(steps, listShiftEndSteps(resultsList));
    steps.push_back({nullptr, [&run] {
                         itemList* list = resultsList();
                         for (FXint i = 0; i < list->getNumItems(); i++) {
                             const matchRow* r = static_cast<const matchRow*>(list->getItem(i));
                             (r->queued ? run.queued : run.items).push_back(r->id);
                         }
                         run.itemsBefore = get_elem_count();
                     }});
    return steps;
}

// The category of a row's record.
int rowCategory(const matchRow* r) {
    if (r->queued) {
        elem_queue* q = find_elq_by_id(r->id);
        return q ? q->ctgr : -1;
    }
    elem* e = find_elem_by_id(r->id);
    return e ? e->ctgr : -1;
}

bool rowInCategory(itemList* list, FXint index, int category) {
    return list->getItemText(index).find(FXString("[") + categoryPath(category) + "] ") == 0;
}

void closeResults(rowsRun& run) {
    FXApp* app = run.window->getApp();
    if (results()) {
        if (results()->shown()) results()->handle(app, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        runUserSteps(app, {{[] { return results() == nullptr; }, nullptr}});
    }
    vd_window* window = run.window;
    runUserSteps(app, {{[window] { return liveSearchEnded(window); }, nullptr}});
}

void BM_ResultsChosenChangeCategory(benchmark::State& state) {
    rowsCommand command;
    command.leadIn = [](rowsRun& run) {
        std::vector<userStep> steps = resultsChosen(run);
        // A category neither the first row's nor the last row's.
        steps.push_back({nullptr, [&run] {
                             itemList* list = resultsList();
                             const int first = rowCategory(static_cast<const matchRow*>(list->getItem(0)));
                             const int last =
                                 rowCategory(static_cast<const matchRow*>(list->getItem(list->getNumItems() - 1)));
                             for (run.target = get_cat_count() - 1; run.target == first || run.target == last;
                                  run.target--) {
                             }
                         }});
        return joinedSteps(steps, toMenuEntry(resultsList, "Change category..."));
    };
    command.steps = [](rowsRun& run) {
        auto accept = [] {
            catListDialog* d = benchWindowOf<catListDialog>();
            FXButton* b = d ? gui::findButton(d, FXDialogBox::ID_ACCEPT) : nullptr;
            return b && clickable(b) ? b : nullptr;
        };
        return std::vector<userStep>{
            clickHere(),
            {[accept] { return accept() != nullptr; },
             [&run, accept] {
                 FXButton* select = accept();
                 benchWindowOf<catListDialog>()->selectCategory(cat_id_by_index(run.target));
                 benchInput().click(select);
             }},
            {[&run] {
                 itemList* list = resultsList();
                 return !progressShown() && !benchWindowOf<catListDialog>() && rowInCategory(list, 0, run.target) &&
                        rowInCategory(list, list->getNumItems() - 1, run.target);
             },
             nullptr}};
    };
    command.floor = [](rowsRun& run) {
        const int to = run.target;
        return floorMs(run, false, [to](chosen_change& c, elem* e, elem_queue* q) {
            if (e)
                c.move_item(e, to);
            else
                c.move_queued(q, to);
        });
    };
    command.close = closeResults;
    measureRowsCommand(state, command);
}

const int registered = registerUserPaths({{"BM_ResultsChosenChangeCategory", BM_ResultsChosenChangeCategory}},
                                         {1000000});

}  // namespace
