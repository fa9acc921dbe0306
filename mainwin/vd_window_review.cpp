// The Review, New and Force commands up to their first question, the items
// stuck before an item, the next learning item put on the screen, the
// difficult-item strip's rule, the review prompts and grade help, and the
// network's training in idle time after every grade.
#include "mainwin/vd_window.h"
#include "collection/cat_list_dialog.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/intervals.h"
#include "engine/items.h"
#include "engine/schedule.h"
#include "engine/sticks.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/text_utils.h"
#include "mainwin/dif_panel.h"
#include "mainwin/review_texts.h"
#include <ctime>
#include <unordered_set>

void vd_window::setStatusDirect(const char* text) {
    statusLine->setNormalText(text);
    statusLine->setText(text);
}

// The opening steps Review, New and Force share; false when the command ends
// there (the mode already runs, or the category choice was cancelled).
bool vd_window::startMode(unsigned char mode, FXSelector sel) {
    if (askSaveUnsavedInput()) return false;
    cancelCollectionWindows();
    if (screenMode == mode) return false;
    if (screenMode != SCREEN_IDLE) returnToIdle(nullptr, nullptr, nullptr);
    free(reviewCategories);
    reviewCategories = nullptr;
    gradedThisRound.clear();
    if (FXSELTYPE(sel) == SEL_RIGHTBUTTONRELEASE && !theApp->alwaysdefaultcat) return chooseReviewCategories(mode);
    if (mode == SCREEN_FORCE) theApp->randomforce = false;
    return true;
}

long vd_window::onCmdReview(FXObject*, FXSelector sel, void*) {
    if (!startMode(SCREEN_REVIEW, sel)) return 1;
    elem* chosen = choose_elem(reviewCategories, 0, theApp->mixreviewsfromdifferentcategories);
    if (!chosen) {
        noMoreReviews();
        return 1;
    }
    currentElem = firstOfStickChain(chosen, nullptr);
    push_recent_elem(currentElem);
    setScreenMode(SCREEN_REVIEW);
    inputCategory = currentElem->ctgr;
    applyCategoryColors(inputCategory);
    answerArea->setFocus();
    showDifficultPanel(currentElem);
    showQuestion(currentElem->q, theApp->qprependcatname);
    setStatusDirect(reviewStartPrompt(theApp->status_bar_verbosity, count_due_within(0, nullptr)));
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    applyCategoryFonts(currentCategoryIndex());
    return 1;
}

long vd_window::onCmdNew(FXObject*, FXSelector sel, void*) {
    if (getApp()->hasChore(this, ID_NN_INIT) || get_elq_count() == 0) return 1;
    if (!startMode(SCREEN_NEW, sel)) return 1;
    currentElq = choose_elq(reviewCategories, theApp->randomqueue);
    if (currentElq) {
        inputCategory = currentElq->ctgr;
        applyCategoryColors(inputCategory);
        setScreenMode(SCREEN_NEW);
        setStatusText(pressOkPrompt(theApp->status_bar_verbosity));
        answerArea->setFocus();
        showQuestion(currentElq->q, theApp->qprependcatname);
    } else if (intListLength(reviewCategories) != 1) {
        myMessageBox::information(this, MBOX_OK, langText("Learn New", "Nauka nowych"), "%s",
                                  langText("No items in the queue in selected categories.",
                                           "W wybranych kategoriach nie ma elementów w kolejce."));
        returnToIdle(nullptr, nullptr, nullptr);
        return 1;
    } else {
        myMessageBox::information(this, MBOX_OK, langText("Learn New", "Nauka nowych"), "%s",
                                  langText("No items in the queue in the selected category, you can input new items "
                                           "on-line.",
                                           "W wybranej kategorii nie ma elementów w kolejce, możesz od razu dodać "
                                           "nowe elementy."));
        startInputInCategory(reviewCategories[0]);
    }
    applyCategoryFonts(currentCategoryIndex());
    return 1;
}

// Input mode in a category, entered when New finds its one chosen category's
// queue empty.
void vd_window::startInputInCategory(int category) {
    inputCategory = category;
    int verbosity = theApp->status_bar_verbosity;
    fillInputAreas();
    setStatusText(verbosity == 2 || verbosity == 3
                      ? ""
                      : langText("Type a new item (question and answer), then press OK.",
                                 "Wpisz nowy element (pytanie i odpowiedź), następnie naciśnij OK."));
    if (!theApp->alwaysdefaultcat) showCategoryName();
    set_title();
    applyCategoryColors(inputCategory);
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    questionArea->setSelection(0, questionArea->getLength());
    setScreenMode(SCREEN_INPUT);
}

long vd_window::onCmdForce(FXObject*, FXSelector sel, void*) {
    if (!next_elem(nullptr)) return 1;
    if (!startMode(SCREEN_FORCE, sel)) return 1;
    select_elems(reviewCategories);
    elem* chosen = theApp->randomforce ? choose_random_selected() : choose_next_elem(reviewCategories, 1);
    if (!chosen) {
        returnToIdle(langText("Nothing to forced repeat - you don't have any items in the chosen category.",
                              "Nie ma czego powtarzać - w wybranej kategorii nie ma żadnych elementów."),
                     nullptr, nullptr);
        return 1;
    }
    currentElem = firstOfStickChain(chosen, nullptr);
    push_recent_elem(currentElem);
    showDifficultPanel(currentElem);
    setScreenMode(SCREEN_FORCE);
    inputCategory = currentElem->ctgr;
    applyCategoryColors(inputCategory);
    setStatusText(pressOkPrompt(theApp->status_bar_verbosity));
    questionArea->setFocus();
    showQuestion(currentElem->q, theApp->qprependcatname);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    applyCategoryFonts(currentCategoryIndex());
    return 1;
}

elem* vd_window::firstOfStickChain(elem* item, const elem* exclude, const std::unordered_set<u32>* passedOver) {
    // A damaged file or careless sticking can close a chain into a ring; the
    // walk ends at the first item it meets again. Across grades, a leader
    // graded already in the round is passed over, or two leaders of one
    // partner would bring each other back without end.
    std::unordered_set<u32> met{item->id};
    u16 soon = static_cast<u16>(day_number(0) + 10);
    for (;;) {
        elem* before = first_stuck_before(item, exclude, soon, passedOver);
        if (!before || !met.insert(before->id).second) return item;
        item = before;
        exclude = nullptr;
    }
}

void vd_window::showDifficultPanel(const elem* item) {
    if (item && item->rp > theApp->dif_repetitions && item->ivl < theApp->dif_interval)
        difficultPanel->showItem(item->rp, item->ivl, item->gr, item->id);
    else if (difficultPanel->shown()) {
        difficultPanel->hide();
        difficultPanel->getParent()->recalc();
    }
}

void vd_window::showNextElem(elem* item, elem* graded) {
    currentElem = firstOfStickChain(item, graded, &gradedThisRound);
    push_recent_elem(currentElem);
    showDifficultPanel(currentElem);
    inputCategory = currentElem->ctgr;
    applyCategoryColors(inputCategory);
    answerShown = 0;
    hintLetters = 0;
    showQuestion(currentElem->q, theApp->qprependcatname);
}

void vd_window::noMoreReviews() {
    int chosen = theApp->alwaysdefaultcat ? 0 : FXMAX(intListLength(reviewCategories), 0);
    const char* name = nullptr;
    if (chosen == 1 && reviewCategories[0] >= 0 && reviewCategories[0] < categories_count)
        name = categories[reviewCategories[0]]->name;
    returnToIdle(noMoreReviewsText(chosen, name), nullptr, nullptr);
}

void vd_window::showForcedQuestionPrompt() {
    const char* text =
        forcedQuestionPrompt(theApp->status_bar_verbosity, theApp->randomforce ? get_selection_count() : -1);
    if (text) setStatusDirect(text);
}

void vd_window::showForcedAnswerPrompt() {
    const char* text =
        forcedAnswerPrompt(theApp->status_bar_verbosity, theApp->randomforce ? get_selection_count() : -1);
    if (text) setStatusDirect(text);
}

// The predicted intervals need the network; while it starts up the texts go without them.
static bool intervalsKnown(vd_window* w) {
    return theApp->status_bar_verbosity == 0 && !w->getApp()->hasChore(w, vd_window::ID_NN_INIT);
}

void vd_window::setGradeHelpReview() {
    bool withInterval = intervalsKnown(this) && currentElem;
    u16 today = day_number(0);
    for (int g = 0; g < 6; g++) {
        int interval = -1;
        if (withInterval) {
            const elem* e = currentElem;
            u16 real = static_cast<u16>(today - static_cast<u16>(e->tmtrpt - e->ivl));
            u16 reviews = static_cast<u16>(e->rp + (e->stmtrpt <= today && e->rp <= 127 ? 1 : 0));
            interval = new_interval(e->ivl, real, reviews, static_cast<u16>(g));
        }
        gradeButtons[g]->setHelpText(gradeHelpReviewText(g, theApp->status_bar_verbosity, interval));
    }
}

void vd_window::setGradeHelpNew() {
    bool withInterval = intervalsKnown(this);
    for (int g = 0; g < 6; g++) {
        int interval = withInterval ? new_interval(0, 0, 0, static_cast<u16>(g)) : -1;
        gradeButtons[g]->setHelpText(gradeHelpNewText(g, theApp->status_bar_verbosity, interval));
    }
}

long vd_window::onTrainNN(FXObject*, FXSelector, void*) {
    if (!trainingDeadline) {
        // A run starts after a grade: the next question is laid out and
        // drawn before the first pass takes the processor.
        if (flags & FLAG_DIRTY) layout();
        getApp()->repaint();
        getApp()->flush(true);
        clock_t budget = getApp()->hasChore(this, ID_SAVE_NOW) ? 62500 : 125000;
        trainingDeadline = clock() + budget * CLOCKS_PER_SEC / 1000000;
    }
    train_ann_pass();
    if (clock() < trainingDeadline)
        getApp()->addChore(this, ID_TRAIN_NN);
    else
        trainingDeadline = 0;
    return 1;
}

// The chooser of a right click: the categories of the mode with their due
// or queued counts, for New the random order, for Force the force mode.
bool vd_window::chooseReviewCategories(unsigned char mode) {
    FXuint options = mode == SCREEN_REVIEW ? CATLIST_MULTIPLE | CATLIST_REVIEW
                     : mode == SCREEN_NEW  ? CATLIST_MULTIPLE | CATLIST_QUEUE
                                           : CATLIST_MULTIPLE;
    const char* title = mode == SCREEN_FORCE ? langText("Select active categories", "Wybierz aktywne kategorie")
                                             : langText("Select categories", "Wybierz kategorie");
    catListDialog chooser(this, options, title, nullptr);
    if (!chooser.execute(PLACEMENT_CURSOR)) return false;
    reviewCategories = chooser.getChosenCategories();
    return true;
}
