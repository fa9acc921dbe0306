// Revealing the answer (OK, Hint, typing it), grading the shown item and
// going on to the next, the duplicate prompt of a queued item's first grade,
// Stop, Cancel Last Grade, and the grade and OK buttons' key releases.
#include "mainwin/vd_window.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "engine/schedule.h"
#include "engine/sticks.h"
#include "framework/app.h"
#include "framework/button_push.h"
#include "framework/search_panel.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/shortcuts.h"
#include "framework/text_utils.h"
#include "mainwin/dif_panel.h"
#include "mainwin/duplicate_box.h"
#include "mainwin/review_texts.h"
#include <fxkeys.h>

// The bytes of the UTF-8 character that starts with lead: its leading 1-bits, at least 1.
static int utf8Length(unsigned char lead) {
    int n = 0;
    while (n < 8 && (lead & (0x80 >> n))) n++;
    return n ? n : 1;
}

// The hidden answer's caption as far as Hint and typing may reveal it next:
// the revealed bytes and at most one more character.
static int answerCaption(char* caption, int size, const char* answer, int revealed) {
    int limit = FXMIN(revealed + 4, size - 1);
    return plainCaption(caption, answer ? answer : "", limit);
}

long vd_window::onCmdOK(FXObject*, FXSelector, void*) {
    if (screenMode == SCREEN_PUBLISH) {
        sendProposal();
        return 1;
    }
    if (screenMode == SCREEN_INPUT) {
        storeTypedItemWithOk();
        return 1;
    }
    if (screenMode == SCREEN_FIND) {
        findOk();
        return 1;
    }
    if (answerShown && screenMode != SCREEN_SHOWN && screenMode != SCREEN_EDIT && screenMode != SCREEN_FIND) return 1;
    int verbosity = theApp->status_bar_verbosity;
    switch (screenMode) {
    case SCREEN_REVIEW:
        showAnswer(currentElem->a);
        setStatusDirect(reviewGradePrompt(verbosity, count_due_within(0, nullptr)));
        arrangeAnswerButtons();
        break;
    case SCREEN_NEW:
        showAnswer(currentElq->a);
        setStatusText(gradePrompt(verbosity));
        arrangeAnswerButtons();
        break;
    case SCREEN_FORCE:
        showAnswer(currentElem->a);
        showForcedAnswerPrompt();
        arrangeAnswerButtons();
        break;
    case SCREEN_SHOWN:
        if (currentElem) {
            saveEditedItem(currentElem, true);
            showIdleText(nullptr);
            return 1;
        }
        if (!currentElq) return 1;
        showAnswer(currentElq->a);
        hideEditButtons();
        saveEditedQueueItem(currentElq, true);
        setScreenMode(SCREEN_ADDING);
        setStatusText(gradePrompt(verbosity));
        arrangeAnswerButtons();
        break;
    case SCREEN_EDIT:
        answerShown = 1;
        if (currentElem) {
            saveEditedItem(currentElem, true);
            returnToIdle(langText("Changes have been saved.", "Zmiany zostały zapisane."), nullptr, nullptr);
            return 1;
        }
        if (!currentElq) return 1;
        saveEditedQueueItem(currentElq, true);
        okButton->setText(langText("Add", "Dodaj"));
        setStatusText(verbosity == 0 || verbosity == 1
                          ? langText("Press \"Add\" to add the item to the learning process.",
                                     "Naciśnij \"Dodaj\", aby dodać element do procesu nauki.")
                          : "");
        hideEditButtons();
        storeScreenMode(SCREEN_SHOWN);
        return 1;
    default: return 1;
    }
    revealAnswer();
    return 1;
}

// The answer is on the screen: grading may start, and the network trains.
void vd_window::revealAnswer() {
    answerShown = 1;
    hintLetters = 0;
    getApp()->addChore(this, ID_TRAIN_NN);
}

long vd_window::onUpdOk(FXObject* sender, FXSelector, void*) {
    if (screenMode == SCREEN_PUBLISH)
        sender->handle(this, FXSEL(SEL_COMMAND, proposalUnchanged() ? ID_DISABLE : ID_ENABLE), nullptr);
    else if (okHold != OK_FREE)
        sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), nullptr);
    else if (!getApp()->hasTimeout(this, ID_GRADE_TIMER2))
        sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    return 1;
}

// The answer's caption revealed up to hintLetters, or the whole answer once
// the caption is all revealed.
void vd_window::revealHintLetters(const char* caption, int length) {
    if (hintLetters >= length) {
        hintLetters = 0;
        answerShown = 0;
        onCmdOK(this, FXSEL(SEL_COMMAND, ID_OK), nullptr);
        return;
    }
    answerArea->setTextFiltered(FXString(caption, hintLetters));
}

// The shown item's answer while it is hidden, null when no item waits for it.
static const char* hiddenAnswer() {
    switch (screenMode) {
    case SCREEN_IDLE:
    case SCREEN_INPUT:
    case SCREEN_FIND:
    case SCREEN_SHOWN:
    case SCREEN_EDIT: return nullptr;
    case SCREEN_NEW: return currentElq ? currentElq->a : nullptr;
    }
    return currentElem ? currentElem->a : nullptr;
}

long vd_window::onCmdHint(FXObject*, FXSelector, void*) {
    const char* answer = hiddenAnswer();
    if (!answer || answerShown) return 1;
    char caption[8193];
    int length = answerCaption(caption, sizeof caption, answer, hintLetters);
    if (length <= hintLetters) return 1;
    hintLetters = static_cast<unsigned short>(
        FXMIN(hintLetters + utf8Length(static_cast<unsigned char>(caption[hintLetters])), length));
    revealHintLetters(caption, length);
    return 1;
}

bool vd_window::checkTypedAnswer(const FXString& typed) {
    const char* answer = hiddenAnswer();
    if (!answer || answerShown || typed.empty()) return false;
    char caption[8193];
    int length = answerCaption(caption, sizeof caption, answer, hintLetters);
    if (length <= hintLetters) return false;
    FXwchar expected = FXString(caption + hintLetters, length - hintLetters).wc(0);
    if (Unicode::toLower(typed.wc(0)) != Unicode::toLower(expected)) return false;
    // The caption's own character is what is revealed: a typed case partner
    // of another length must not leave the count inside a character.
    hintLetters = static_cast<unsigned short>(
        FXMIN(hintLetters + utf8Length(static_cast<unsigned char>(caption[hintLetters])), length));
    revealHintLetters(caption, length);
    return true;
}

long vd_window::onGrade(FXObject*, FXSelector sel, void*) {
    applyGrade(FXSELID(sel) - ID_GRADE_0);
    return 1;
}

void vd_window::applyGrade(int grade) {
    if (!answerShown && screenMode != SCREEN_INPUT) return;
    if (getApp()->hasChore(this, ID_NN_INIT)) return;
    questionArea->setFocus();
    if (questionArea->getLength() == 0 && questionImage.empty() && questionSound.empty()) {
        myMessageBox::information(this, MBOX_OK, langText("Empty question", "Puste pytanie"), "%s",
                                  langText("Please type a question.", "Wpisz pytanie."));
        questionArea->setFocus();
        return;
    }
    if (answerArea->getLength() == 0 && answerImage.empty() && answerSound.empty()) {
        myMessageBox::information(this, MBOX_OK, langText("Empty answer", "Pusta odpowiedź"), "%s",
                                  langText("Please type an answer.", "Wpisz odpowiedź."));
        answerArea->setFocus();
        return;
    }
    switch (screenMode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE: gradeReviewedItem(grade); break;
    case SCREEN_NEW:
    case SCREEN_ADDING: gradeQueuedItem(grade); break;
    case SCREEN_INPUT: storeTypedItemWithGrade(grade); break;
    default: return;
    }
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    getApp()->addChore(this, ID_TRAIN_NN);
}

void vd_window::gradeReviewedItem(int grade) {
    elem* graded = currentElem;
    bool force = screenMode == SCREEN_FORCE;
    saveEditedItem(graded, true);
    answerShown = 0;
    prevItem->rememberElem(graded, screenMode);
    grade_elem(graded, static_cast<u16>(grade));
    gradedThisRound.insert(graded->id);
    if (force) remove_from_selection(graded);
    // A partner graded already in the round (the item itself, when stuck to
    // itself) would bring a ring of sticks round again at every grade.
    auto fresh = [this](elem* partner) { return partner && !gradedThisRound.count(partner->id) ? partner : nullptr; };
    elem* next = fresh(get_hstick(graded));
    if (!next) next = fresh(get_due_sstick(graded));
    if (!next)
        next = !force                ? choose_elem(reviewCategories, 0, theApp->mixreviewsfromdifferentcategories)
               : theApp->randomforce ? choose_random_selected()
                                     : choose_next_elem(reviewCategories, 1);
    requestAutosave(SAVE_ITEM_DATA);
    if (!next) {
        if (force)
            returnToIdle(allForcedText(FXMAX(intListLength(reviewCategories), 0)), nullptr, nullptr);
        else
            noMoreReviews();
        return;
    }
    showNextElem(next, graded);
    if (force)
        showForcedQuestionPrompt();
    else
        setStatusDirect(reviewNextPrompt(theApp->status_bar_verbosity, count_due_within(0, nullptr)));
    arrangeQuestionButtons();
    setGradeHelpReview();
}

// The learning item duplicating a queued item by the duplicate option, or null.
static elem* duplicateOf(const elem_queue* item) {
    switch (theApp->duplicate_all) {
    case 1: return find_elem_by_q(item->q, item->ctgr);
    case 2: return find_elem_by_qa(item->q, item->a, item->ctgr);
    case 3: return find_elem_by_q(item->q, -1);
    case 4: return find_elem_by_qa(item->q, item->a, -1);
    }
    return nullptr;
}

int vd_window::askAboutDuplicate(elem_queue* item, elem* duplicate) {
    bool same = duplicate->ctgr == item->ctgr;
    const char* name = duplicate->ctgr < categories_count ? categories[duplicate->ctgr]->name : "";
    return duplicatePrompt(langText("Duplicate", "Duplikat"), duplicate->a, same, name);
}

void vd_window::gradeQueuedItem(int grade) {
    elem_queue* item = currentElq;
    unsigned char mode = screenMode;
    saveEditedQueueItem(item, true);
    answerShown = 0;
    bool introduce = true;
    if (elem* duplicate = duplicateOf(item)) {
        switch (askAboutDuplicate(item, duplicate)) {
        case duplicateBox::ID_ADD: break;
        case duplicateBox::ID_REPLACE: deleteItem(duplicate); break;
        case duplicateBox::ID_DISCARD:
            deleteQueueItem(item);
            currentElq = nullptr;
            introduce = false;
            break;
        case duplicateBox::ID_EDIT:
            editQueueItem(item);
            return;
        default:
            // Escaped: the item stays on the screen with its answer.
            answerShown = 1;
            return;
        }
    }
    if (introduce) {
        prevItem->rememberElq(item, mode);
        currentElq = nullptr;
        prevItem->itemId = introduce_elq(static_cast<u16>(grade), item)->id;
    }
    requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
    if (mode == SCREEN_ADDING) {
        returnToIdle(introduce ? langText("Item was added to the learning process.",
                                          "Element został dodany do procesu nauki.")
                               : nullptr,
                     nullptr, nullptr);
        return;
    }
    elem_queue* next = choose_elq(reviewCategories, theApp->randomqueue);
    if (!next) {
        returnToIdle(langText("No more items left in the queue.", "W kolejce nie ma już elementów."), nullptr,
                     nullptr);
        return;
    }
    showQueuedQuestion(next);
    setStatusDirect(newNextPrompt(theApp->status_bar_verbosity, get_elq_count(), count_due_within(0, nullptr)));
    arrangeQuestionButtons();
}

void vd_window::showQueuedQuestion(elem_queue* item) {
    currentElq = item;
    inputCategory = item->ctgr;
    applyCategoryColors(inputCategory);
    answerShown = 0;
    hintLetters = 0;
    showQuestion(item->q, theApp->qprependcatname);
}

bool vd_window::keepScreenItem() {
    if (askSaveUnsavedInput()) return true;
    switch (screenMode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE:
        if (currentElem) saveEditedItem(currentElem, true);
        break;
    case SCREEN_NEW:
        if (currentElq) saveEditedQueueItem(currentElq, true);
        break;
    }
    return false;
}

long vd_window::onCmdStop(FXObject*, FXSelector sel, void*) {
    if (screenMode == SCREEN_PUBLISH) {
        abandonProposal();
        return 1;
    }
    if (keepScreenItem()) return 1;
    cancelCollectionWindows();
    if (FXSELTYPE(sel) != SEL_RIGHTBUTTONRELEASE) {
        showIdleText(nullptr);
        return 1;
    }
    if (screenMode != SCREEN_NEW || !theApp->randomqueue) return 1;
    elem_queue* other = choose_elq(reviewCategories, 1);
    if (!other) return 1;
    currentElq = other;
    inputCategory = other->ctgr;
    applyCategoryColors(inputCategory);
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    showQuestion(other->q, PREFIX_NONE);
    if (answerShown)
        setStatusDirect(newRandomPrompt(theApp->status_bar_verbosity, get_elq_count(), count_due_within(0, nullptr)));
    arrangeQuestionButtons();
    answerShown = 0;
    hintLetters = 0;
    return 1;
}

long vd_window::onUpdCancelLastGrade(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, prevItem->valid ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// The items the remembered action names, looked up in *item and *queued:
// false when there is nothing to undo, the memory forgotten when they were
// deleted meanwhile, kept when the item a queued one became was graded,
// edited or moved since.
bool vd_window::findUndoneItems(elem** item, elem_queue** queued) {
    PrevItem& prev = *prevItem;
    switch (prev.kind) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE: *item = find_elem_by_id(prev.itemId); break;
    case SCREEN_NEW:
    case SCREEN_ADDING:
        *item = find_elem_by_id(prev.itemId);
        // Graded, edited or moved since: no longer the item the queued one became.
        if (*item && ((*item)->rp || (*item)->livl || (*item)->rllivl || (*item)->ctgr != prev.queuedCategory ||
                      prev.question != (*item)->q || prev.answer != (*item)->a))
            return false;
        break;
    case SCREEN_INPUT:
        if (prev.queuedId)
            *queued = find_elq_by_id(prev.queuedId);
        else
            *item = find_elem_by_id(prev.itemId);
        break;
    }
    if (!*item && !*queued) {
        prev.clear();
        return false;
    }
    return true;
}

// A review's or a forced review's grade undone: the item's schedule as it
// was, and its question on the screen again with the answer shown.
void vd_window::undoGrading(elem* item, int kind) {
    if (kind == SCREEN_REVIEW) getApp()->addChore(this, ID_REFRESH_COUNTERS);
    restore_elem_schedule(item, &prevItem->saved);
    gradedThisRound.erase(item->id);
    currentElem = item;
    inputCategory = item->ctgr;
    setScreenMode(static_cast<unsigned char>(kind));
    applyCategoryColors(inputCategory);
    showDifficultPanel(item);
    showQuestion(item->q, theApp->qprependcatname);
    answerShown = 0;
    onCmdOK(this, FXSEL(SEL_COMMAND, ID_OK), nullptr);
    setGradeHelpReview();
    // Only a review's grading gave the network a training case.
    drop_last_ucase();
}

// A queued item's first grade undone: the learning item it became gone, the
// queued one (at the queue's end) on the screen with its answer shown.
void vd_window::undoIntroduction(elem* item, elem_queue* queued, int kind) {
    currentElq = queued;
    currentElem = nullptr;
    delete_elem(item);
    inputCategory = queued->ctgr;
    setScreenMode(static_cast<unsigned char>(kind));
    applyCategoryColors(inputCategory);
    showQuestion(queued->q, theApp->qprependcatname);
    if (kind == SCREEN_ADDING) {
        storeScreenMode(SCREEN_SHOWN);
        stopButton->show();
    }
    answerShown = 0;
    onCmdOK(this, FXSEL(SEL_COMMAND, ID_OK), nullptr);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
}

// A typed item's storing undone: the item (queued, or graded with its
// reverse twin) gone, its texts back in Input's areas, to be stored again.
void vd_window::undoTypedItem(elem* item, elem_queue* queued) {
    setScreenMode(SCREEN_INPUT);
    if (queued) {
        stickRequest = prevItem->stick;
        inputCategory = queued->ctgr;
        showQuestion(queued->q, PREFIX_NONE);
        showAnswer(queued->a);
        delete_elq(queued);
        addToQueue = 1;
    } else {
        inputCategory = item->ctgr;
        showQuestion(item->q, PREFIX_NONE);
        showAnswer(item->a);
        if (elem* reverse = find_elem_by_id(prevItem->reverseId)) delete_elem(reverse);
        delete_elem(item);
        // It was stored with a grade: the grade buttons take it again.
        addToQueue = 0;
        arrangeAnswerButtons();
        setGradeHelpNew();
        int verbosity = theApp->status_bar_verbosity;
        if (verbosity >= 0)
            setStatusText(verbosity == 0 || verbosity == 1 ? langText("Pick a grade: how well you remember the fact.",
                                                                      "Wybierz ocenę: jak dobrze pamiętasz fakt.")
                          : verbosity == 2 ? langText("Pick a grade.", "Wybierz ocenę.")
                                           : "");
    }
    clearShownItem(CLEAR_KEEP_TEXTS);
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    showEditButtons();
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    applyCategoryFonts(inputCategory);
    applyCategoryColors(inputCategory);
    questionArea->setFocus();
}

long vd_window::onCmdCancelLastGrade(FXObject*, FXSelector, void*) {
    PrevItem& prev = *prevItem;
    if (!prev.valid) return 1;
    askSaveUnsavedInputYesNo();
    // The remembered items are looked up first: one deleted meanwhile leaves
    // nothing to undo, and the screen as it is.
    elem* item = nullptr;
    elem_queue* queued = nullptr;
    if (!findUndoneItems(&item, &queued)) return 1;
    const int kind = prev.kind;
    if (kind == SCREEN_NEW || kind == SCREEN_ADDING) {
        // The item goes back to the end of the queue; when an equal one is
        // queued already, the learning item stays and so does the memory.
        queued = new_elq(item->q, item->a, item->ctgr);
        if (!queued) return 1;
    }
    if (screenMode != SCREEN_IDLE) returnToIdle(nullptr, nullptr, nullptr);
    releasePreloadedAnswerImage();
    cancelCollectionWindows();
    hideSearchBar();
    showDifficultPanel(nullptr);
    const int grade = item ? item->gr : 0;
    switch (kind) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE: undoGrading(item, kind); break;
    case SCREEN_NEW:
    case SCREEN_ADDING: undoIntroduction(item, queued, kind); break;
    case SCREEN_INPUT:
        undoTypedItem(item, queued);
        // A typed item stored to the queue was never graded: no grade button takes the focus.
        if (queued) {
            prev.clear();
            return 1;
        }
        break;
    }
    if (theApp->grade_focus && grade >= 0 && grade <= 5) gradeButtons[grade]->setFocus();
    prev.clear();
    return 1;
}
