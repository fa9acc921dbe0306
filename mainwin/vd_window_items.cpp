// Writing the text areas back into the shown item, deleting an item with the
// images only it used, moving a learning item back to the queue, and the
// Delete and Move To The Queue commands with what the screen shows next.
#include "mainwin/vd_window.h"
#include "collection/knowledge_manager.h"
#include "collection/search_results.h"
#include "editor/img_delete_dialog.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/media_usage.h"
#include "framework/message_box.h"
#include "framework/text_utils.h"
#include "mainwin/category_names.h"
#include "mainwin/item_texts.h"
#include <climits>
#include <string>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Replaces an item text with the new one when they differ; true when it did.
static bool replaceText(char*& stored, const FXString& text) {
    if (stored && strcmp(stored, text.text()) == 0) return false;
    free_item_text(stored);
    stored = strdup(text.text());
    return true;
}

// The write-back shared by learning and queued items.
static bool writeBack(vd_window* w, char*& question, char*& answer, bool visual) {
    if (!w->questionArea->isEditable()) {
        const char* name = catNameForMode(theApp->qprependcatname, w->currentCategoryIndex());
        if (name) w->questionArea->remove_catname(name);
    }
    if (visual) {
        w->questionArea->setEditMode(false);
        w->answerArea->setEditMode(false);
    }
    bool changed = replaceText(question, w->itemText(false, EDITED_TEXT_LIMIT));
    if (w->answerShown) changed = replaceText(answer, w->itemText(true, EDITED_TEXT_LIMIT)) || changed;
    return changed;
}

void vd_window::saveEditedItem(elem* item, bool visual) {
    if (writeBack(this, item->q, item->a, visual)) requestAutosave(SAVE_ITEM_DATA);
}

void vd_window::saveEditedQueueItem(elem_queue* item, bool visual) {
    // The queue file ends a question or an answer at "</q>" or "</a>".
    char* question = item->q;
    char* answer = item->a;
    bool changed = writeBack(this, question, answer, visual);
    if (!changed) return;
    defuseForbiddenElements(question);
    defuseForbiddenElements(answer);
    item->q = question;
    item->a = answer;
    requestAutosave(SAVE_QUEUE);
}

// The relative image paths of both texts of an item, null where there is none.
struct itemImages {
    char* paths[2];
    itemImages(const char* q, const char* a) : paths{extractRelativeImgPath(q), extractRelativeImgPath(a)} {}
    ~itemImages() {
        free(paths[0]);
        free(paths[1]);
    }
};

// The images of a deleted item that nothing else uses are offered for deletion.
static void offerDeleteUnusedImages(vd_window* window, const itemImages& images) {
    std::vector<FXString> paths;
    for (const char* path : images.paths)
        if (path) paths.push_back(path);
    window->offerDeleteStaleImages(paths);
}

void vd_window::offerDeleteStaleImages(const std::vector<FXString>& paths) {
    // Each path once, where it stood last: the question came when the last
    // record naming it went.
    const std::vector<FXString> distinct = eachMediaPathOnce(paths);
    if (distinct.empty()) return;
    std::vector<bool> used = mediaFilesUsed(distinct);
    for (size_t i = 0; i < distinct.size(); i++)
        if (!used[i]) offerDeleteStaleImage(distinct[i]);
}

void vd_window::beginChosenSetCommand() { listsChangeInSteps = true; }

void vd_window::endChosenSetCommand(const chosenSetOutcome& outcome) {
    listsChangeInSteps = false;
    for (u32 id : outcome.leftIds) prevItem->forget(id);
    if (outcome.saveFlags) {
        requestAutosave(outcome.saveFlags);
        getApp()->addChore(this, ID_REFRESH_COUNTERS);
        getApp()->addChore(this, ID_REFRESH_TITLE);
    }
    // The save that came due meanwhile writes the lists as they now stand.
    if (saveHeld) startBackgroundSave();
    for (const FXString& image : outcome.images) offerDeleteStaleImage(image);
}

void vd_window::deleteItem(elem* item) {
    itemImages images(item->q, item->a);
    prevItem->forget(item->id);
    delete_elem(item);
    offerDeleteUnusedImages(this, images);
    requestAutosave(SAVE_ITEMS_FULL);
}

void vd_window::deleteQueueItem(elem_queue* item) {
    itemImages images(item->q, item->a);
    prevItem->forget(item->id);
    delete_elq(item);
    offerDeleteUnusedImages(this, images);
    requestAutosave(SAVE_QUEUE);
}

elem_queue* vd_window::resetItem(elem* item) {
    prevItem->forget(item->id);
    elem_queue* queued = elem_to_queue(item);
    requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
    return queued;
}

// The next item of Review, New or Force after the shown one was deleted or
// reset; when there is none the running mode ends with its message.
bool vd_window::showNextAfterRemoval(bool withPrefix) {
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    int verbosity = theApp->status_bar_verbosity;
    clearShownItem(CLEAR_KEEP_TEXTS);
    FXString status;
    switch (screenMode) {
    case SCREEN_REVIEW:
        currentElem = choose_elem(reviewCategories, 0, theApp->mixreviewsfromdifferentcategories);
        if (!currentElem) {
            noMoreReviews();
            return false;
        }
        // All categories, as the start of the Review and the grades count them.
        if (verbosity <= 1)
            status.format(langText("Press OK to see the answer (%d reviews left).",
                                   "Naciśnij OK, aby zobaczyć odpowiedź (pozostało powtórek: %d)."),
                          count_due_within(0, nullptr));
        break;
    case SCREEN_NEW:
        currentElq = choose_elq(reviewCategories, theApp->randomqueue);
        if (!currentElq) {
            returnToIdle(nullptr, nullptr,
                         langText("No more items left in the queue.", "Nie ma więcej elementów w kolejce."));
            return false;
        }
        if (verbosity <= 1)
            status.format(langText("Press OK to see the answer (%ld items left in queue; %d reviews left for today).",
                                   "Naciśnij OK, aby zobaczyć odpowiedź (elementów w kolejce: %ld; powtórek na dziś: %d)."),
                          static_cast<long>(get_elq_count()), count_due_within(0, nullptr));
        break;
    case SCREEN_FORCE:
        currentElem = theApp->randomforce ? choose_random_selected() : choose_next_elem(reviewCategories, 1);
        if (!currentElem) {
            returnToIdle(nullptr, nullptr,
                         reviewCategories
                             ? langText("This was the last item of the selected categories.",
                                        "To był ostatni element wybranych kategorii.")
                             : langText("This was the last item: learning database is empty now.",
                                        "To był ostatni element: baza nauki jest teraz pusta."));
            return false;
        }
        inputCategory = currentElem->ctgr;
        break;
    default: return false;
    }
    if (verbosity == 2) status = langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
    applyCategoryColors(currentCategoryIndex());
    // The strip describes the item now shown, not the one removed.
    showDifficultPanel(currentElem);
    answerShown = 0;
    hintLetters = 0;
    showQuestion(currentElem ? currentElem->q : currentElq->q, withPrefix ? theApp->qprependcatname : PREFIX_NONE);
    arrangeQuestionButtons();
    if (screenMode == SCREEN_FORCE)
        showForcedQuestionPrompt();
    else
        setStatusText(status.text());
    if (currentElem) setGradeHelpReview();
    return true;
}

static bool confirm(vd_window* w, const char* caption, const char* text) {
    return myMessageBox::question(w, MBOX_YES_NO_DEFAULT_NO, caption, "%s", text) == MBOX_CLICKED_YES;
}

// After Delete or Move To The Queue: focus and counters.
static void afterRemoval(vd_window* w) {
    w->questionArea->setFocus();
    w->getApp()->addChore(w, vd_window::ID_REFRESH_COUNTERS);
}

long vd_window::onCmdDeleteItem(FXObject*, FXSelector, void*) {
    unsigned char mode = screenMode;
    bool acts = mode == SCREEN_REVIEW || mode == SCREEN_NEW || mode == SCREEN_FORCE || mode == SCREEN_SHOWN ||
                mode == SCREEN_EDIT || (mode == SCREEN_IDLE && currentElem) || (mode == SCREEN_BROWSE && (currentElem || currentElq));
    if (!acts) return 1;
    if (!confirm(this, langText("Deleting Current Item", "Kasowanie aktualnego elementu"),
                 langText("Delete currently visible item?", "Skasować widoczny element?")))
        return 1;
    switch (mode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE:
        if (currentElem) deleteItem(currentElem);
        showNextAfterRemoval(true);
        break;
    case SCREEN_NEW:
        if (currentElq) deleteQueueItem(currentElq);
        showNextAfterRemoval(true);
        break;
    case SCREEN_BROWSE: {
        // The window that opened the item deletes it and updates its list.
        FXWindow* opener = openKnowledgeManager ? openKnowledgeManager : searchResults;
        FXSelector id = openKnowledgeManager ? FXSelector(knowledge_manager::ID_DELETE_SHOWN)
                                             : FXSelector(search_results::ID_DELETE_SHOWN);
        if (opener) opener->handle(this, FXSEL(SEL_COMMAND, id), nullptr);
        break;
    }
    default:
        if (currentElem)
            deleteItem(currentElem);
        else if (currentElq)
            deleteQueueItem(currentElq);
        returnToIdle(langText("Item deleted.", "Element skasowany."), nullptr, nullptr);
        break;
    }
    afterRemoval(this);
    return 1;
}

long vd_window::onUpdDeleteItem(FXObject* sender, FXSelector, void*) {
    unsigned char mode = screenMode;
    bool on = mode == SCREEN_BROWSE ? (currentElem || currentElq)
                                    : mode != SCREEN_IDLE && mode != SCREEN_INPUT && mode != SCREEN_FIND &&
                                          mode != SCREEN_PUBLISH;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long vd_window::onCmdMoveToQueue(FXObject*, FXSelector, void*) {
    unsigned char mode = screenMode;
    if (!currentElem) return 1;
    bool acts = mode == SCREEN_REVIEW || mode == SCREEN_FORCE || mode == SCREEN_SHOWN || mode == SCREEN_EDIT ||
                mode == SCREEN_BROWSE;
    if (!acts) return 1;
    if (!confirm(this, langText("Reset Current Item's Learning Data", "Resetowanie nauki aktualnego elementu"),
                 langText("Reset learning data of the current item and move it to the queue?",
                          "Zresetować dane nauki aktualnego elementu i przenieść go do kolejki?")))
        return 1;
    switch (mode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE:
        saveEditedItem(currentElem, true);
        resetItem(currentElem);
        // Review shows the next question without the category prefix.
        showNextAfterRemoval(mode == SCREEN_FORCE);
        break;
    case SCREEN_BROWSE: {
        FXWindow* opener = openKnowledgeManager ? openKnowledgeManager : searchResults;
        FXSelector id = openKnowledgeManager ? FXSelector(knowledge_manager::ID_RESET_SHOWN)
                                             : FXSelector(search_results::ID_MOVE_SHOWN_TO_QUEUE);
        if (opener) opener->handle(this, FXSEL(SEL_COMMAND, id), nullptr);
        break;
    }
    default:
        saveEditedItem(currentElem, false);
        resetItem(currentElem);
        returnToIdle(nullptr, nullptr, nullptr);
        break;
    }
    afterRemoval(this);
    return 1;
}

long vd_window::onUpdMoveToQueue(FXObject* sender, FXSelector, void*) {
    unsigned char mode = screenMode;
    bool on = currentElem && mode != SCREEN_IDLE && mode != SCREEN_NEW && mode != SCREEN_INPUT && mode != SCREEN_ADDING;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}
