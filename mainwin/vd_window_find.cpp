// Find: the text areas become the query, the search bar's options, and the
// live search that counts the matches in short time slices while the user
// types.
#include "mainwin/vd_window.h"
#include "collection/search_results.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "framework/language.h"
#include "framework/progress_dialog.h"
#include "framework/search_panel.h"

// The queries of a first find_el call: the two areas' plain texts.
static void readAreaTexts(FXString& question, FXString& answer) {
    if (!mainWindow) return;
    vd_window* w = static_cast<vd_window*>(mainWindow);
    question = w->questionArea->getText();
    answer = w->answerArea->getText();
}

long vd_window::onCmdFind(FXObject*, FXSelector, void*) {
    // The areas become the query: corrections to a session's item go first.
    if (keepScreenItem()) return 1;
    readSearchTexts = readAreaTexts;
    cancelCollectionWindows();
    if (screenMode == SCREEN_FIND) return 1;
    returnToIdle("", "", nullptr);
    liveCountShown = false;
    searchBar->show();
    applyCategoryColors(-1);
    setScreenMode(SCREEN_FIND);
    questionArea->setText(findQuestion);
    answerArea->setText(findAnswer);
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    if (!findAnswer.empty()) {
        answerArea->selectAll();
        answerArea->setFocus();
    } else {
        if (!findQuestion.empty()) questionArea->selectAll();
        questionArea->setFocus();
    }
    okButton->setText(langText("Find", "Szukaj"));
    switch (theApp->status_bar_verbosity) {
    case 0:
    case 1:
        setStatusText(langText("Type string to find, then press \"Find\".",
                               "Wpisz szukany tekst, następnie przyciśnij \"Szukaj\"."));
        break;
    case 2: setStatusText(langText("Type string to find.", "Wpisz szukany tekst.")); break;
    case 3: setStatusText(""); break;
    }
    qaFrame->recalc();
    return 1;
}

// Back to the area that had the focus before a search bar control took it.
void vd_window::refocusAfterSearchOption(bool anyArea) {
    if (focusedArea == 2)
        answerArea->setFocus();
    else if (focusedArea == 1 || anyArea)
        questionArea->setFocus();
}

// Closes every pane that a menu button (a list box's arrow) or a menu title
// among the window's descendants has popped up: hidden with its bar, it
// would stay on the screen over the window, deaf to clicks.
static void closePoppedPanes(FXWindow* window) {
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        FXPopup* pane = nullptr;
        if (child->isMemberOf(FXMETACLASS(FXMenuButton))) pane = static_cast<FXMenuButton*>(child)->getMenu();
        else if (child->isMemberOf(FXMETACLASS(FXMenuTitle))) pane = static_cast<FXMenuTitle*>(child)->getMenu();
        if (pane && pane->shown()) child->handle(child, FXSEL(SEL_COMMAND, FXWindow::ID_UNPOST), nullptr);
        closePoppedPanes(child);
    }
}

void vd_window::hideSearchBar() {
    closePoppedPanes(searchBar);
    searchBar->hide();
}

// The three checks of the bar's menu: the option each one shows.
static bool& searchCheck(FXSelector id) {
    switch (id) {
    case vd_window::ID_SEARCH_IGNORE_CASE: return theApp->searchCaseSensitive;
    case vd_window::ID_SEARCH_QUESTIONS_ONLY: return theApp->searchQuestionsOnly;
    }
    return theApp->ignore_filenames;
}

long vd_window::onCmdSearchCheck(FXObject* sender, FXSelector sel, void*) {
    if (screenMode != SCREEN_FIND) return 1;
    bool& option = searchCheck(FXSELID(sel));
    option = !option;
    onUpdSearchCheck(sender, sel, nullptr);
    getApp()->addChore(this, ID_SEARCH);
    refocusAfterSearchOption(true);
    return 1;
}

long vd_window::onUpdSearchCheck(FXObject* sender, FXSelector sel, void*) {
    bool shown = searchCheck(FXSELID(sel));
    if (FXSELID(sel) == ID_SEARCH_IGNORE_CASE) shown = !shown;  // the option is case sensitivity
    sender->handle(this, FXSEL(SEL_COMMAND, shown ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long vd_window::onCmdSearchList(FXObject*, FXSelector sel, void* ptr) {
    if (screenMode != SCREEN_FIND) return 1;
    int index = static_cast<int>(reinterpret_cast<FXival>(ptr));
    (FXSELID(sel) == ID_SEARCH_MODE ? theApp->searchMode : theApp->searchScope) = index;
    getApp()->addChore(this, ID_SEARCH);
    refocusAfterSearchOption(false);
    return 1;
}

long vd_window::onUpdSearchList(FXObject* sender, FXSelector sel, void*) {
    FXint index = FXSELID(sel) == ID_SEARCH_MODE ? theApp->searchMode : theApp->searchScope;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &index);
    return 1;
}

long vd_window::onCmdSearchCategories(FXObject*, FXSelector, void*) {
    if (searchCategories) {
        free(searchCategories);
        searchCategories = nullptr;
    } else if (!chooseCategories(langText("Select categories", "Wybierz kategorie"), &searchCategories)) {
        return 1;
    }
    searchCategoryIds.clear();
    for (const int* c = searchCategories; c && *c != -1; c++) searchCategoryIds.push_back(cat_id_by_index(*c));
    getApp()->addChore(this, ID_SEARCH);
    return 1;
}

// The chosen categories are kept by id: deleting, merging or moving
// categories between two searches renumbers them, and the indices chosen
// earlier would name other categories or none.
void vd_window::refreshSearchCategories() {
    if (!searchCategories) return;
    int kept = 0;
    for (unsigned short id : searchCategoryIds) {
        int index = cat_index_by_id(id);
        if (index >= 0) searchCategories[kept++] = index;
    }
    searchCategories[kept] = -1;
    if (!kept && !searchCategoryIds.empty()) {
        free(searchCategories);
        searchCategories = nullptr;
        searchCategoryIds.clear();
    }
}

long vd_window::onUpdSearchCategories(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, searchCategories ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long vd_window::onTextChanged(FXObject*, FXSelector, void*) {
    if (screenMode != SCREEN_FIND) return 0;
    if (getApp()->hasChore(this, ID_SEARCH_CONTINUE)) {
        getApp()->removeChore(this, ID_SEARCH_CONTINUE);
        getApp()->addChore(this, ID_SEARCH);
    } else if (!getApp()->hasChore(this, ID_SEARCH)) {
        getApp()->addChore(this, ID_SEARCH);
    }
    return 0;  // the area's other listeners still hear of the change
}

long vd_window::onSearch(FXObject*, FXSelector sel, void*) {
    // The count belongs to Find's status line alone.
    if (screenMode != SCREEN_FIND) return 1;
    FXString error;
    int result;
    refreshSearchCategories();
    if (FXSELID(sel) == ID_SEARCH) {
        liveQuestion = questionArea->getText();
        liveAnswer = answerArea->getText();
        result = searchSlice(liveQuestion, liveAnswer, false, nullptr, searchCategories, &error);
    } else {
        result = searchSlice(liveQuestion, liveAnswer, true, nullptr, searchCategories, &error);
    }
    if (result == -1) {
        getApp()->addChore(this, ID_SEARCH_CONTINUE);
        return 1;
    }
    // A query that does not compile says why beside its count; one that
    // reached the bound of a match has no count to give.
    FXString status;
    if (result != kSearchTooComplex) status.format(langText("%d matches.", "Pasujących elementów: %d"), result);
    if (!error.empty()) status = status.empty() ? error : status + " " + error;
    setStatusText(status.text());
    liveCountShown = true;
    liveCountChanges = get_db_change_count();
    return 1;
}

void vd_window::countAgainAfterChange() {
    // A search under way notices a change itself.
    if (screenMode != SCREEN_FIND || !liveCountShown || get_db_change_count() == liveCountChanges ||
        getApp()->hasChore(this, ID_SEARCH) || getApp()->hasChore(this, ID_SEARCH_CONTINUE))
        return;
    getApp()->addChore(this, ID_SEARCH);
}

void vd_window::findOk() {
    readSearchTexts = readAreaTexts;
    findQuestion = questionArea->getText();
    findAnswer = answerArea->getText();
    char* error = nullptr;
    int scope = theApp->searchScope;
    elem* firstElem = nullptr;
    elem_queue* firstElq = nullptr;
    bool looked;
    {
        steppedWork work(this, langText("Matched Elements", "Pasujące elementy"),
                         langText("Loading items...", "Wczytywanie elementów..."));
        auto step = [&work] { return work.step(); };
        looked = work.through([&] {
            refreshSearchCategories();
            error = nullptr;
            firstElem = nullptr;
            firstElq = nullptr;
            if (scope != 2 && !findElInSteps<elem>(nullptr, searchCategories, &error, firstElem, step)) return false;
            // All items: the queue is searched only when no learning item matches.
            return scope == 1 || firstElem || error ||
                   findElInSteps<elem_queue>(nullptr, searchCategories, &error, firstElq, step);
        });
    }
    if (!looked) return;
    if (!firstElem && !firstElq) {
        // A look given up on a match's bound did not see every item.
        FXString status = error ? error : "";
        if (status != patternTooComplexText())
            status.format(langText("No items matched. %s", "Nie znaleziono pasujących elementów. %s"), error ? error : "");
        setStatusText(status.text());
        return;
    }
    search_results* window = new search_results(this, searchCategories);
    searchResults = window;
    if (window->fillList(firstElem, firstElq)) window->execute(PLACEMENT_CURSOR);
}
