// Items, categories and notes another window's list shows on the main
// window's screen, and the way from there back to Find: the shown item, the
// screen mode, OK and the areas stay the main window's to change.
#include "mainwin/vd_window.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "framework/language.h"
#include "framework/search_panel.h"

// Exactly one of the two records is expected: item wins when both are given, and queued is read
// unchecked when item is null. Both pointers are kept, so a later storeShownItem knows which kind
// of record to save.
void vd_window::showItemForReading(elem* item, elem_queue* queued) {
    currentElem = item;
    currentElq = queued;
    applyCategoryColors(item ? item->ctgr : queued->ctgr);
    showQuestion(item ? item->q : queued->q, PREFIX_NONE);
    showAnswer(item ? item->a : queued->a);
    answerShown = 1;
}

void vd_window::showItemForBrowsing(elem* item, elem_queue* queued, browsingPanes panes, const char* status) {
    if (panes == PANES_EVEN && questionPane->getParent()) {
        // Half the parent's height less 2: a parent 600 high gives 298. Below 6 the result is zero
        // or negative, and the pane keeps the height it has.
        FXint half = questionPane->getParent()->getHeight() / 2 - 2;
        if (half > 0) questionPane->setHeight(half);
    }
    answerShown = 1;
    // Not setScreenMode: the buttons of the screen behind the list stay as they are.
    storeScreenMode(SCREEN_BROWSE);
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    showItemForReading(item, queued);
    setStatusText(status);
    showEditButtons();
    hideSearchBar();
    getApp()->addChore(this, ID_REFRESH_TITLE);
}

// Lets go of the shown record without saving it, so edits worth keeping must go through
// storeShownItem first. The areas keep their texts, are emptied, or get back the texts of the last
// search.
void vd_window::clearShownItem(shownItemClearing areas) {
    currentElem = nullptr;
    currentElq = nullptr;
    switch (areas) {
    case CLEAR_KEEP_TEXTS: break;
    case CLEAR_EMPTY_TEXTS:
        questionArea->setText(FXString::null);
        answerArea->setText(FXString::null);
        break;
    case CLEAR_FIND_TEXTS:
        questionArea->setTextFiltered(findQuestion);
        answerArea->setTextFiltered(findAnswer);
        break;
    }
}

// Saves into whichever record is shown, then drops both pointers, so a second call in a row saves
// nothing. The texts stay in the areas for the caller to replace.
void vd_window::storeShownItem(bool visual) {
    if (currentElem || currentElq) answerShown = 1;
    if (currentElem) saveEditedItem(currentElem, visual);
    if (currentElq) saveEditedQueueItem(currentElq, visual);
    clearShownItem(CLEAR_KEEP_TEXTS);
}

void vd_window::endBrowsing() {
    storeShownItem(true);
    showIdleText(nullptr);
}

void vd_window::clearShownMedia() {
    FXWindow* views[] = {questionImageView, answerImageView, questionCatImageView, answerCatImageView};
    for (FXWindow* view : views) view->hide();
    questionImage = answerImage = FXString::null;
    questionSound = answerSound = FXString::null;
}

void vd_window::showCategoryForBrowsing(int categoryIndex) {
    // Read before storeShownItem, which sets both pointers to null. Going from one category
    // straight to another finds no item here and skips the reset below.
    bool itemShown = currentElem || currentElq;
    storeShownItem(false);
    if (itemShown) {
        apply_fonts();
        answerArea->setText("");
        questionArea->setEditMode(false);
        answerArea->setEditMode(false);
        hideEditButtons();
        clearShownMedia();
    }
    answerShown = 0;
    inputCategory = categoryIndex;
    applyCategoryColors(categoryIndex);
    showCategoryName();
}

// A null answer leaves the answer area as it is, while an empty string clears it.
void vd_window::showBrowsingTexts(const char* question, const char* answer) {
    questionArea->setTextFiltered(question);
    if (answer) answerArea->setTextFiltered(answer);
}

void vd_window::clearBrowsingScreen(bool defaultFonts) {
    clearShownItem(CLEAR_KEEP_TEXTS);
    if (defaultFonts) apply_fonts();
    // The index -1 stands for no category: default background on both sides and black text.
    applyCategoryColors(-1);
    myText* areas[] = {questionArea, answerArea};
    for (myText* area : areas) {
        area->setText("");
        area->setEditMode(false);
    }
    clearShownMedia();
    hideEditButtons();
    setStatusText("");
    hideCategoryName();
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    getApp()->addChore(this, ID_REFRESH_TITLE);
}

// Unlike clearBrowsingScreen, this leaves the texts and fonts in place. The item shown before is
// dropped unsaved.
void vd_window::showReadOnlyBrowsing(const char* status) {
    clearShownItem(CLEAR_KEEP_TEXTS);
    hideEditButtons();
    hideCategoryName();
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    clearShownMedia();
    applyCategoryColors(-1);
    setStatusText(status);
}

// The shown record stays current, so the edit applies to the item being browsed.
void vd_window::editBrowsedItem(const char* status) {
    okButton->setText(langText("Save", "Zapisz"));
    setStatusText(status);
    setScreenMode(SCREEN_EDIT);
    questionArea->setFocus();
    getApp()->addChore(this, ID_REFRESH_TITLE);
}

void vd_window::returnToFind() {
    answerShown = 1;
    clearShownItem(CLEAR_FIND_TEXTS);
    applyCategoryColors(-1);
    apply_fonts();
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    questionArea->selectText(0, questionArea->getLength(), false);
    inputCategory = 0;
    hideCategoryName();
    searchBar->show();
    questionArea->setFocus();
    getApp()->addChore(this, ID_REFRESH_TITLE);
    // Chores run from the event loop, after this method has returned, so the search already finds
    // SCREEN_FIND stored below.
    getApp()->addChore(this, ID_SEARCH);
    clearShownMedia();
    hideEditButtons();
    storeScreenMode(SCREEN_FIND);
}

// Holds do not add up: each call replaces the reason given before.
void vd_window::holdOk(okHoldReason reason) { okHold = reason; }
