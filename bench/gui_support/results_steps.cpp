// The steps of a user on the search results window.
#include "gui_support/results_steps.h"

#include "framework/app.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"

void enterFindQuery(vd_window* window, const char* query, int scope, int mode) {
    // The results stand right of the main window, clear of its status line.
    FXint right = window->getX() + window->getWidth();
    // The cap keeps xpos at least 610 pixels from the root's right edge: with right = 1500 on a
    // root 1920 wide, 1310 is written instead of 1501.
    theApp->reg().writeIntEntry("Search Results", "xpos", FXMIN(right + 1, window->getRoot()->getWidth() - 610));
    theApp->reg().writeIntEntry("Search Results", "ypos", window->getY() + 1);
    theApp->searchScope = scope;
    theApp->searchMode = mode;
    theApp->searchCaseSensitive = false;
    theApp->find_sort_by = SORT_ROW_TEXT;
    search_results::sortAscending = false;
    window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
    enterFindAfresh(window);
    // The texts go in after enterFindAfresh, which starts Find with its remembered question and
    // answer emptied.
    window->questionArea->setText(query);
    window->answerArea->setText("");
    runUserSteps(window->getApp(), {{[window] { return liveSearchEnded(window); }, nullptr}});
    benchInput().focus(window);
}

search_results* results() { return benchWindowOf<search_results>(false); }

bool resultsShown() {
    search_results* w = results();
    // The null check must come first, as there may be no window yet; a pending layout chore means
    // the rows may still move.
    return w && w->shown() && w->getList()->getNumItems() > 0 && !w->getApp()->hasChore(w, FXShell::ID_LAYOUT);
}

std::vector<userStep> openingSteps(vd_window* window) {
    // The second step may use results() without a check because resultsShown has just held.
    return {clickWhenReady(window->okButton),
            {resultsShown, [] { benchInput().focus(results()->getList()); }},
            {[] { return results()->getList()->hasFocus(); }, nullptr}};
}

itemList* resultsList() { return results()->getList(); }

bool itemShown() { return mainWindow->getCurrentElem() || mainWindow->getCurrentElq(); }

void closeResults(vd_window* window) {
    FXApp* app = window->getApp();
    if (results()) {
        if (results()->shown()) results()->handle(app, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        // The window is looked up anew at each check, since a pointer kept from before would
        // dangle once it is deleted.
        runUserSteps(app, {{[] { return results() == nullptr; }, nullptr}});
    }
    runUserSteps(app, {{[window] { return liveSearchEnded(window); }, nullptr}});
}
