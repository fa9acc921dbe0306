// Edit mode of the shown item and its end, exchanging question and answer,
// moving the item to another category, the focus between the two areas and
// their margin, and the update handlers that enable these commands.
#include "mainwin/vd_window.h"
#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "collection/search_results.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "mainwin/category_names.h"

// Turns the two text areas from read-only to editable and back, and changes the shown item's sides
// or category in place. The mode in screenMode and the question area's editable flag together
// decide what each command may do. With qprependcatname set, the question being read begins with a
// category prefix; entering edit mode strips it and saving puts it back, so code that touches the
// question text must know which state it is in. The item is currentElem or, failing that,
// currentElq, and changes made to it here are followed by requestAutosave.
FXString vd_window::shownCategoryPrefix() {
    FXString prefix;
    if (theApp->qprependcatname) categoryPrefix(theApp->qprependcatname, prefix, currentCategoryIndex());
    return prefix;
}

// Takes the shown category's prefix off the question area.
static void removePrefix(vd_window* w) {
    // The name is looked up for the category as it is now, so this must run before the category
    // changes. A null name leaves the question as it is.
    const char* name = catNameForMode(theApp->qprependcatname, w->currentCategoryIndex());
    if (theApp->qprependcatname && name) w->questionArea->remove_catname(name);
}

// Works as a toggle: when the question is already editable, the same command ends the edit through
// onCmdSaveEdit. Returning 0 leaves the command unhandled in the idle and find screens.
long vd_window::onCmdEditMode(FXObject* sender, FXSelector, void*) {
    if (screenMode == SCREEN_IDLE || screenMode == SCREEN_FIND) return 0;
    if (questionArea->isEditable()) return onCmdSaveEdit(sender, FXSEL(SEL_COMMAND, ID_SAVE_EDIT), nullptr);
    showEditButtons();
    removePrefix(this);
    // Review, new and forced items keep their mode while edited, so saving leaves them where they
    // were. Only a shown item moves to SCREEN_EDIT, and an item being added moves to SCREEN_SHOWN.
    switch (screenMode) {
    case SCREEN_REVIEW:
    case SCREEN_NEW:
    case SCREEN_FORCE: break;
    case SCREEN_SHOWN:
        okButton->setText(langText("Save", "Zapisz"));
        setStatusText(theApp->status_bar_verbosity == 3
                          ? ""
                          : langText("Correct the question and/or the answer, then press \"Save\".",
                                     "Popraw pytanie i/lub odpowiedź, następnie naciśnij \"Zapisz\"."));
        okButton->enable();
        setScreenMode(SCREEN_EDIT);
        break;
    case SCREEN_ADDING:
        okButton->setText(langText("Add", "Dodaj"));
        setScreenMode(SCREEN_SHOWN);
        break;
    default: return 1;
    }
    if (theApp->qaautoscaling) questionPane->setHeight(qaFrame->getHeight() / 2 - 1);
    questionArea->setEditMode(true);
    // Tested after the switch, so SCREEN_SHOWN here means the command came in SCREEN_ADDING. While
    // the answer is still hidden its area stays read-only, and only the question can be edited.
    bool answerHidden = !answerShown && (screenMode == SCREEN_REVIEW || screenMode == SCREEN_FORCE ||
                                         screenMode == SCREEN_SHOWN);
    if (!answerHidden) answerArea->setEditMode(true);
    questionArea->setScrollStyle(questionArea->getScrollStyle() & ~VSCROLLER_NEVER);
    // A command sent by one of the areas keeps the focus in that area. From elsewhere, the answer
    // gets it only when it alone has a selection; otherwise the question does.
    if (sender == questionArea || sender == answerArea)
        static_cast<myText*>(sender)->setFocus();
    else if (answerArea->hasSelection() && !questionArea->hasSelection())
        answerArea->setFocus();
    else
        questionArea->setFocus();
    preHintFocus = nullptr;
    // The first argument picks the side, false for the question and true for the answer. Neither
    // image may fill its pane during an edit, or a side with an image and no text would leave no
    // room to type.
    imageTakesPane(false, false);
    imageTakesPane(true, false);
    clearUndoLists();
    return 1;
}

void vd_window::showEditPrompt() {
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    // An editable question has its scroll bar, whatever Q/A autoscale chose for reading.
    questionArea->setScrollStyle(questionArea->getScrollStyle() & ~VSCROLLER_NEVER);
    // The mode first: the formatting buttons of edit mode are not Input's.
    setScreenMode(SCREEN_EDIT);
    showEditButtons();
    okButton->setText(langText("Save", "Zapisz"));
    questionArea->setFocus();
    // Marks the answer as shown, so onCmdSaveEdit also checks that it is not blank.
    answerShown = 1;
    hintLetters = 0;
    setStatusText(langText("Correct element, then press \"Save\".", "Popraw element, następnie przyciśnij \"Zapisz\"."));
}

// Only menu commands are served, since the caption is set through a cast to FXMenuCommand; other
// senders get 0. The caption names the state the command leads to.
long vd_window::onUpdEditMode(FXObject* sender, FXSelector, void*) {
    if (!dynamic_cast<FXMenuCommand*>(sender)) return 0;
    unsigned char mode = screenMode;
    bool on = mode != SCREEN_IDLE && mode != SCREEN_INPUT && mode != SCREEN_FIND && mode != SCREEN_BROWSE &&
              mode != SCREEN_PUBLISH;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    FXString caption = questionArea->isEditable() ? langText("&Visual Mode", "Tryb &wizualny")
                                                  : langText("&Edit Mode", "Tryb &edycji");
    static_cast<FXMenuCommand*>(sender)->setText(caption);
    return 1;
}

// A side holds nothing: no text, image or sound.
static bool sideBlank(myText* area, const FXString& image, const FXString& sound) {
    // Length alone decides, so a single space counts as text, and a side with only an image or a
    // sound is not blank.
    return area->getLength() == 0 && image.empty() && sound.empty();
}

long vd_window::onCmdSaveEdit(FXObject*, FXSelector, void*) {
    unsigned char mode = screenMode;
    if (mode == SCREEN_BROWSE || mode == SCREEN_PUBLISH || mode == SCREEN_INPUT || mode == SCREEN_FIND) return 0;
    hideEditButtons();
    if (sideBlank(questionArea, questionImage, questionSound)) {
        myMessageBox::information(this, MBOX_OK, langText("Empty question", "Puste pytanie"), "%s",
                                  langText("Question cannot be left empty.", "Pytanie nie może pozostać puste."));
        questionArea->setFocus();
        return 1;
    }
    // A hidden answer is not checked, as it was not opened for editing.
    if (answerShown && sideBlank(answerArea, answerImage, answerSound)) {
        myMessageBox::information(this, MBOX_OK, langText("Empty answer", "Pusta odpowiedź"), "%s",
                                  langText("Answer cannot be left empty.", "Odpowiedź nie może pozostać pusta."));
        answerArea->setFocus();
        return 1;
    }
    FXString prefix = shownCategoryPrefix();
    if (!prefix.empty()) {
        // The selection is read before setMarkup replaces the text, then moved along by the
        // prefix. With the prefix "[Bio] " of 6 characters, a selection from 3 to 8 is set again
        // from 9 with length 5.
        FXint start = questionArea->getSelStartPos(), end = questionArea->getSelEndPos();
        questionArea->setMarkup(prefix + questionArea->getMarkup(0));
        if (end > start) questionArea->selectText(start + prefix.length(), end - start, false);
    }
    if (theApp->qaautoscaling) {
        // The question gets the height its text needs, up to 80% of the frame, but no less than a
        // shown image. In a frame of 500 the limit is 400: text needing 120 gets 120, or 200
        // beside an image 200 high. An image taller than the limit still gets its full height.
        FXint height = FXMIN(qaFrame->getHeight() * 8 / 10, questionArea->fitHeight(true));
        if (questionImageView->shown() && questionImageView->getHeight() >= height)
            height = questionImageView->getHeight();
        questionPane->setHeight(height);
    }
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    clearUndoLists();
    if (gradeButtons[4]->shown() && theApp->grade_focus)
        gradeButtons[4]->setFocus();
    else
        questionArea->setFocus();
    // Uses the mode read on entry; the other modes that reach this point were not changed for the
    // edit.
    if (mode == SCREEN_EDIT) setScreenMode(SCREEN_SHOWN);
    imageTakesPane(false, questionImageView->shown() && questionArea->getLength() == 0);
    imageTakesPane(true, answerImageView->shown() && answerArea->getLength() == 0);
    return 1;
}

long vd_window::onCmdSwitchQA(FXObject*, FXSelector, void*) {
    FXint enabled = 0;
    // Asks the update handler directly, so the command and its menu entry follow one rule. Passing
    // this as the sender makes it write the result to enabled instead of to a widget.
    onUpdSwitchQA(this, FXSEL(SEL_UPDATE, ID_SWITCH_QA), &enabled);
    if (!enabled) return 1;
    FXString question = answerArea->getMarkup(0);
    // When reading, the old prefix must go before the question's markup is taken below, or it
    // would end up in the answer. The new question gets a prefix of its own.
    if (!questionArea->isEditable() && theApp->qprependcatname) {
        removePrefix(this);
        const char* root = catNameForMode(1, currentCategoryIndex());
        if (root) question = FXStringFormat("[%s] ", root) + question;
    }
    FXString answer = questionArea->getMarkup(0);
    questionArea->setMarkup(question);
    answerArea->setMarkup(answer);
    clearUndoLists();
    FXString image = questionImage, sound = questionSound;
    questionImage = answerImage;
    questionSound = answerSound;
    answerImage = image;
    answerSound = sound;
    unsigned char mode = screenMode;
    bool answerVisible = answerShown || mode == SCREEN_INPUT || mode == SCREEN_SHOWN || mode == SCREEN_EDIT ||
                         mode == SCREEN_BROWSE;
    // The image now on the answer side is displayed only where the answer itself may be seen, so
    // that swapping does not reveal it early.
    if (!(answerVisible && showImage(answerImage, true, nullptr))) dropImage(answerImageView);
    if (!showImage(questionImage, false, nullptr)) dropImage(questionImageView);
    char** texts[2] = {nullptr, nullptr};
    if (currentElem) {
        texts[0] = &currentElem->q;
        texts[1] = &currentElem->a;
    } else if (currentElq) {
        texts[0] = &currentElq->q;
        texts[1] = &currentElq->a;
    }
    if (texts[0]) {
        // The item's two string pointers change places; no text is copied or freed, and each
        // string still belongs to the item.
        char* swap = *texts[0];
        *texts[0] = *texts[1];
        *texts[1] = swap;
        // Nothing else may change this session, and a change that is not
        // recorded is not saved.
        requestAutosave(currentElem ? SAVE_ITEM_DATA : SAVE_QUEUE);
    }
    if (searchResults) searchResults->handle(this, FXSEL(SEL_COMMAND, search_results::ID_SHOWN_SWAPPED), nullptr);
    if (openKnowledgeManager)
        openKnowledgeManager->handle(this, FXSEL(SEL_COMMAND, knowledge_manager::ID_REFRESH_SHOWN), nullptr);
    return 1;
}

long vd_window::onUpdSwitchQA(FXObject* sender, FXSelector, void* ptr) {
    unsigned char mode = screenMode;
    bool on = mode != SCREEN_IDLE && mode != SCREEN_FIND && mode != SCREEN_PUBLISH &&
              (questionArea->isEditable() || answerShown) && (mode != SCREEN_BROWSE || currentElem || currentElq);
    // The call from onCmdSwitchQA: ptr must point to an FXint there.
    if (sender == this) {
        *static_cast<FXint*>(ptr) = on;
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// Each direction is accepted only from the opposite area; otherwise 0 leaves the command
// unhandled.
long vd_window::onCmdFocusSwitch(FXObject* sender, FXSelector sel, void*) {
    if (FXSELID(sel) == ID_FOCUS_ANSWER && sender == questionArea) {
        answerArea->setFocus();
        return 1;
    }
    if (FXSELID(sel) == ID_FOCUS_QUESTION && sender == answerArea) {
        questionArea->setFocus();
        return 1;
    }
    return 0;
}

long vd_window::onCmdTextFocused(FXObject* sender, FXSelector, void*) {
    focusedArea = sender == answerArea ? 2 : 1;
    return 1;
}

long vd_window::onUpdTextMargin(FXObject* sender, FXSelector, void*) {
    // The left margin stands for all four, which onCmdTextMargin keeps equal.
    FXString text = FXStringFormat("%d", questionArea->getMarginLeft());
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &text);
    return 1;
}

long vd_window::onCmdTextMargin(FXObject* sender, FXSelector, void*) {
    FXString text;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_GETSTRINGVALUE), &text);
    // Negative input becomes 0, so "-5" gives no margin.
    FXint margin = FXMAX(FXIntVal(text, 10), 0);
    myText* areas[2] = {questionArea, answerArea};
    for (myText* area : areas) {
        area->setMarginLeft(margin);
        area->setMarginRight(margin);
        area->setMarginTop(margin);
        area->setMarginBottom(margin);
    }
    theApp->qatxtmargin = margin;
    return 1;
}

long vd_window::onUpdTextTools(FXObject* sender, FXSelector, void*) {
    bool on = questionArea->hasFocus() || answerArea->hasFocus();
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long vd_window::onCmdChangeCategory(FXObject*, FXSelector, void*) {
    unsigned char mode = screenMode;
    if (mode == SCREEN_IDLE || mode == SCREEN_FIND || !(currentElem || currentElq || mode == SCREEN_INPUT)) return 1;
    // Creating a category is not offered while browsing.
    catListDialog chooser(this, mode == SCREEN_BROWSE ? 0 : CATLIST_CREATE,
                          langText("Select a New Category For Current Item",
                                   "Wybierz nową kategorię dla aktualnego elementu"),
                          nullptr);
    if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
    int chosen = chooser.getChosenCategory();
    if (chosen < 0) return 1;
    switch (mode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE:
        if (currentElem) set_elem_category(currentElem, chosen);
        break;
    case SCREEN_INPUT: break;
    case SCREEN_NEW:
        if (currentElq) currentElq->ctgr = static_cast<u16>(chosen);
        break;
    case SCREEN_BROWSE:
    case SCREEN_SHOWN:
    case SCREEN_EDIT:
        // An open knowledge manager lists the item under its new category.
        if (openKnowledgeManager)
            openKnowledgeManager->moveItemNode(currentElem ? static_cast<void*>(currentElem) : currentElq, chosen);
        // Comes after moveItemNode, which is thus called while the item still has its old
        // category.
        if (currentElem)
            set_elem_category(currentElem, chosen);
        else if (currentElq)
            currentElq->ctgr = static_cast<u16>(chosen);
        break;
    default: return 1;
    }
    // A change that is not recorded would be lost at closing.
    if (mode != SCREEN_INPUT) requestAutosave(currentElem ? SAVE_ITEM_DATA : SAVE_QUEUE);
    // In input mode this is the only record of the choice, as there is no item to change yet.
    inputCategory = chosen;
    applyCategoryColors(chosen);
    questionArea->setMarkup(questionArea->getMarkup(0));
    answerArea->setMarkup(answerArea->getMarkup(0));
    if (!theApp->alwaysdefaultcat) showCategoryName();
    set_title();
    const char* name = catNameForMode(theApp->qprependcatname, chosen);
    // An editable question carries no prefix, so there is nothing to replace; saving adds the one
    // for the new category.
    if (!questionArea->isEditable() && theApp->qprependcatname && name) questionArea->replace_catname(name);
    questionArea->setFocus();
    return 1;
}

long vd_window::onUpdChangeCategory(FXObject* sender, FXSelector, void*) {
    unsigned char mode = screenMode;
    // The ranges rest on the numeric order of the screen modes, so adding or reordering modes
    // changes which ones enable the command. Modes above SCREEN_ADDING also need an item.
    bool inMode = (mode >= SCREEN_REVIEW && mode <= 5) || (mode >= SCREEN_SHOWN && mode <= SCREEN_ADDING) ||
                  (mode > SCREEN_ADDING && (currentElem || currentElq));
    bool on = !theApp->alwaysdefaultcat && inMode;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}
