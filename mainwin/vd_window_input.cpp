// Typing new items: the Input command, the prompts and checks before a typed
// item is stored, storing it into the queue (OK) or into learning (a grade),
// the duplicate question, and the guard that offers to store a typed item
// before another command would throw it away.
#include "mainwin/vd_window.h"
#include "mainwin/duplicate_box.h"
#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "collection/online_manager.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "mainwin/item_texts.h"

// The text areas, the media paths of both sides and the screen mode are shared by everything here.
// onCmdInput opens typing, then captureInputTexts copies each side into newQuestion and newAnswer,
// and the storing methods build items from those two buffers. Checks on the areas come before the
// capture, while the duplicate search comes after it because it compares the captured texts. The
// OK and grade paths empty the areas when done; storeInputInQueue leaves them to its caller. A
// placeholder counts as no text, so filling an area and testing it must use the same string.
static const char* questionPlaceholder() {
    return langText("Type question here.", "Tutaj wpisz pytanie.");
}

static const char* answerPlaceholder() {
    return langText("Type answer here.", "Tutaj wpisz odpowiedź.");
}

// The status line of typing, by the options and where items go.
static const char* typingStatus(bool toQueue) {
    int verbosity = theApp->status_bar_verbosity;
    // An empty string blanks the status line, while the null at the end makes onCmdInput leave the
    // line as it is. Null is reached with a verbosity above 3 when items go to learning.
    if (verbosity == 3) return "";
    if (toQueue)
        return langText("Type question and answer, then press OK.", "Wpisz pytanie i odpowiedź, następnie naciśnij OK.");
    if (verbosity == 2) return langText("Type question and answer, then pick a grade.", "Wpisz pytanie i odpowiedź, następnie wybierz ocenę.");
    if (verbosity < 2)
        return langText("Type question and answer, then pick a grade: how well you remember the fact.",
                        "Wpisz pytanie i odpowiedź, następnie wybierz ocenę: jak dobrze pamiętasz ten fakt.");
    return nullptr;
}

// The screen goes idle before the category is asked for, so cancelling the chooser leaves an idle
// window and not the mode that was running. inputState has to be set before the chooser opens, as
// chooseInputCategory picks its flags by it.
long vd_window::onCmdInput(FXObject*, FXSelector sel, void*) {
    if (getApp()->hasChore(this, ID_NN_INIT)) return 1;
    // Only the bit that forbids a vertical scrollbar is cleared; the other style bits stay.
    questionArea->setScrollStyle(questionArea->getScrollStyle() & ~VSCROLLER_NEVER);
    // The category browsed in the knowledge manager is the likely one for new items.
    int managerCategoryId = openKnowledgeManager ? openKnowledgeManager->currentCategoryId() : -1;
    // The manager's category has to be read before this loop, because the cancel closes that
    // window.
    FXWindow* others[3] = {openKnowledgeManager, searchResults, openOnlineManager};
    for (FXWindow* w : others)
        if (w) w->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    // When typing is already on, the command closes the collection windows and keeps the typed
    // text and its category.
    if (screenMode == SCREEN_INPUT) return 1;
    if (screenMode != SCREEN_IDLE) returnToIdle(nullptr, nullptr, nullptr);
    // The right button (or Shift with the button's key) asks for auto-grab-clipboard mode.
    inputState = FXSELTYPE(sel) == SEL_RIGHTBUTTONRELEASE ? 1 : 0;
    inputCategory = 0;
    // With the default category forced no chooser opens, so the queue choice is reset here and
    // category 0 stays in force.
    if (theApp->alwaysdefaultcat) {
        addToQueue = 0;
    } else {
        int chosen = chooseInputCategory(managerCategoryId);
        // Category 0 is a valid choice, so only a negative result means the chooser was cancelled.
        if (chosen < 0) return 1;
        inputCategory = chosen;
    }
    setScreenMode(SCREEN_INPUT);
    applyCategoryColors(inputCategory);
    if (!theApp->alwaysdefaultcat) showCategoryName();
    set_title();
    showEditButtons();
    if (inputState) {
        startAutoGrab();
    } else {
        fillInputAreas();
        const char* status = typingStatus(addToQueue);
        if (status) setStatusText(status);
    }
    preHintFocus = nullptr;
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    // Items bound for learning are stored by picking a grade, so the answer buttons are arranged
    // only for them.
    if (!addToQueue) arrangeAnswerButtons();
    myText* areas[2] = {questionArea, answerArea};
    // Selecting the whole text lets the first typed characters take the place of the placeholder.
    for (myText* area : areas) area->selectText(0, area->getLength(), false);
    // The lists are cleared after the areas are filled, so undo cannot step back past the start of
    // typing.
    clearUndoLists();
    applyCategoryFonts(currentCategoryIndex());
    questionArea->setFocus();
    return 1;
}

// Placeholders are help for beginners: with verbosity 1 they appear at 49 learning items and no
// longer at 50. Verbosity 2 and 3 leave both areas empty whatever the count.
void vd_window::fillInputAreas() {
    int verbosity = theApp->status_bar_verbosity;
    bool placeholders = verbosity != 2 && verbosity != 3 && get_elem_count() < 50;
    questionArea->setTextFiltered(placeholders ? questionPlaceholder() : "");
    answerArea->setTextFiltered(placeholders ? answerPlaceholder() : "");
}

long vd_window::onUpdInput(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    return 1;
}

// Empty text, or the placeholder, and no media of that side.
static bool sideEmpty(myText* area, const char* placeholder, const FXString& image, const FXString& sound) {
    if (!image.empty() || !sound.empty()) return false;
    // The comparison is exact, so a placeholder with a single added character already counts as
    // content.
    return area->getLength() == 0 || area->getText() == placeholder;
}

// Returns true when storing must stop. An empty side first gets its placeholder, selected and
// without a message; if the user tries again with the placeholder still there, the message
// appears. The question comes first and the first failing side ends the loop, so one call reports
// one side.
bool vd_window::checkNewItemTexts() {
    struct side {
        myText* area;
        const char* placeholder;
        const FXString* image;
        const FXString* sound;
        const char* english;
        const char* polish;
    } sides[2] = {{questionArea, questionPlaceholder(), &questionImage, &questionSound,
                   "Type your question in the question field.", "Wpisz pytanie w polu pytania."},
                  {answerArea, answerPlaceholder(), &answerImage, &answerSound, "Type your answer in the answer field.",
                   "Wpisz odpowiedź w polu odpowiedzi."}};
    for (side& s : sides) {
        // An image or a sound alone is enough for a side, even with no text.
        if (!s.image->empty() || !s.sound->empty()) continue;
        if (s.area->getLength() == 0) {
            s.area->setTextFiltered(s.placeholder);
            s.area->selectText(0, s.area->getLength(), false);
            s.area->setFocus();
            return true;
        }
        if (s.area->getText() == s.placeholder) {
            myMessageBox::information(this, MBOX_OK, langText("New Item", "Nowy element"), "%s",
                                      langText(s.english, s.polish));
            s.area->setFocus();
            return true;
        }
    }
    return false;
}

// Warns about the first forbidden element in the area and selects it.
static bool checkForbidden(vd_window* w, myText* area) {
    // The position is negative when nothing is found; otherwise length receives the size of the
    // element, which is needed to select it below.
    FXint length = 0;
    FXint pos = findForbiddenElement(area->getText(), &length);
    if (pos < 0) return false;
    myMessageBox::warning(w, MBOX_OK, langText("Forbidden Element", "Niedozwolony element"),
                          langText("Following elements cannot be part of question or answer:\n%s.",
                                   "Następujące elementy nie mogą być częścią pytania ani odpowiedzi:\n%s."),
                          forbiddenElementsList().text());
    area->setFocus();
    area->setCursorPos(pos);
    area->selectText(pos, length, false);
    return true;
}

bool vd_window::checkForbiddenInQuestion() {
    return checkForbidden(this, questionArea);
}

bool vd_window::checkForbiddenInAnswer() {
    return checkForbidden(this, answerArea);
}

// The limit counts bytes, not letters: a Polish letter such as "ą" takes two bytes in UTF-8, so
// such a text is cut after fewer letters.
void vd_window::warnTextCut(bool answer, int limit) {
    if (answer)
        myMessageBox::information(this, MBOX_OK, langText("Maximum Answer Length", "Maksymalna długość odpowiedzi"),
                                  langText("Maximum answer size is %d bytes, your answer was truncated.",
                                           "Maksymalny rozmiar odpowiedzi to %d bajtów, odpowiedź została obcięta."),
                                  limit);
    else
        myMessageBox::information(this, MBOX_OK, langText("Maximum Question Length", "Maksymalna długość pytania"),
                                  langText("Maximum question size is %d bytes, your question was truncated.",
                                           "Maksymalny rozmiar pytania to %d bajtów, pytanie zostało obcięte."),
                                  limit);
}

// The markup is cut with room left for the media tags, so an attachment is
// never stored broken, and the user hears of any cut.
FXString vd_window::itemText(bool answer, int limit) {
    // The write-back of edited items uses this too, with its own limit, so both kinds of caller
    // can get a shortened text back.
    myText* area = answer ? answerArea : questionArea;
    bool cut = false;
    FXString text = textWithMedia(area->getMarkup(0), answer ? answerImage : questionImage,
                                  answer ? answerSound : questionSound, limit, &cut);
    if (cut) warnTextCut(answer, limit);
    return text;
}

// Overwrites newQuestion and newAnswer, so their contents hold only until the next capture.
void vd_window::captureInputTexts() {
    // What is stored next records its own change to the items.
    mark_db_modified_time();
    // While typing, the areas stay editable because the next item is entered in them.
    if (screenMode != SCREEN_INPUT) {
        questionArea->setEditMode(false);
        answerArea->setEditMode(false);
    }
    FXString question = itemText(false, NEW_ITEM_TEXT_LIMIT);
    FXString answer = itemText(true, NEW_ITEM_TEXT_LIMIT);
    // The extra byte is the closing zero: a text of 5 bytes copies 6. Both buffers need room for a
    // text at NEW_ITEM_TEXT_LIMIT plus that zero, so raising the limit means enlarging them as
    // well.
    memcpy(newQuestion, question.text(), question.length() + 1);
    memcpy(newAnswer, answer.text(), answer.length() + 1);
}

// A side has content: text other than its placeholder, or media.
static bool sideHasContent(myText* area, const char* placeholder, const FXString& image, const FXString& sound) {
    return !sideEmpty(area, placeholder, image, sound);
}

// Both sides must have content. A question typed without an answer is not counted as unsaved, so
// the user is not asked about it.
bool vd_window::hasUnsavedInput() {
    return screenMode == SCREEN_INPUT &&
           sideHasContent(questionArea, questionPlaceholder(), questionImage, questionSound) &&
           sideHasContent(answerArea, answerPlaceholder(), answerImage, answerSound);
}

// The "Not Saved Element" question with the given buttons; its answer.
static FXuint askNotSaved(vd_window* w, FXuint buttons) {
    return myMessageBox::question(w, buttons, langText("Not Saved Element", "Niezapisany element"), "%s",
                                  langText("There is a not saved element written on the screen. Save it in the queue?",
                                           "Na ekranie jest wpisany niezapisany element. Zapisać go w kolejce?"));
}

// Returns true when the caller should give up its command, which is the case for Cancel or any
// result other than Yes and No. Yes queues the item and No drops it, and both return false, as
// does a screen with nothing to save.
bool vd_window::askSaveUnsavedInput() {
    if (!hasUnsavedInput()) return false;
    FXuint answer = askNotSaved(this, MBOX_YES_NO_CANCEL);
    if (answer == MBOX_CLICKED_YES) storeInputInQueue();
    return answer != MBOX_CLICKED_YES && answer != MBOX_CLICKED_NO;
}

// Gives the caller no way to stop: anything but Yes leaves the item unstored.
void vd_window::askSaveUnsavedInputYesNo() {
    if (hasUnsavedInput() && askNotSaved(this, MBOX_YES_NO) == MBOX_CLICKED_YES) storeInputInQueue();
}

// The category new typed items go to.
int vd_window::newItemCategory() const {
    // The option is read at this moment, so turning it on during typing overrides the category
    // chosen at the start.
    return theApp->alwaysdefaultcat ? 0 : inputCategory;
}

// Stores without the empty-side checks and without the duplicate question, so callers test
// hasUnsavedInput first.
void vd_window::storeInputInQueue() {
    captureInputTexts();
    // The queue file ends a question or an answer at these elements; a typed
    // one that reached it would split the item when the queue is read back.
    defuseForbiddenElements(newQuestion);
    defuseForbiddenElements(newAnswer);
    int category = newItemCategory();
    new_elq(newQuestion, newAnswer, category);
    // The reversed entry swaps the sides: "dog" with "pies" also queues "pies" with "dog". Both
    // texts are defused by now, so both entries get the changed form.
    if (theApp->and_vice_versa) new_elq(newAnswer, newQuestion, category);
    requestAutosave(SAVE_QUEUE);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
}

// Returns 0 to store the typed item, 1 to drop it and 2 to leave it on the screen unstored. Mode 0
// turns the search off.
int vd_window::checkDuplicateInput(const char* question, const char* answer, int category) {
    int mode = theApp->duplicate_all;
    if (mode == 0) return 0;
    elem* item = nullptr;
    elem_queue* queued = nullptr;
    bool viceVersa = false;
    // The swapped texts are searched only when the direct search found nothing, so a direct match
    // decides the title and the item shown.
    if (!findDuplicate(question, answer, category, mode, &item, &queued) && theApp->and_vice_versa)
        viceVersa = findDuplicate(answer, question, category, mode, &item, &queued);
    if (!item && !queued) return 0;
    const char* title = viceVersa ? langText("Duplicate in Vice Versa", "Duplikat w \"I vice versa\"")
                                  : langText("Duplicate", "Duplikat");
    int found = item ? item->ctgr : queued->ctgr;
    // An index at or past categories_count has no entry to read, so the name stays empty.
    const char* name = found < categories_count ? categories[found]->name : "";
    switch (duplicatePrompt(title, item ? item->a : queued->a, found == category, name)) {
    case DUPLICATE_ADD: return 0;
    // The old item is deleted here, and the 0 makes the caller store the typed one in its place.
    case DUPLICATE_REPLACE:
        if (item)
            deleteItem(item);
        else
            deleteQueueItem(queued);
        return 0;
    case DUPLICATE_DISCARD: return 1;
    }
    // Any other way of leaving the box changes nothing, and the user can go on editing.
    return 2;
}

// Both areas emptied for the next item, with their undo lists, images and
// media paths.
void vd_window::emptyInputAreas() {
    questionArea->setTextFiltered("");
    answerArea->setTextFiltered("");
    clearUndoLists();
    dropImage(questionImageView);
    dropImage(answerImageView);
    // itemText adds these paths to the markup, so one left over would attach the last item's media
    // to the next.
    questionImage = answerImage = questionSound = answerSound = FXString();
}

// A discarded duplicate skips only the storing: the areas are still emptied for the next item.
// Result 2 returns before that and keeps the typed text.
void vd_window::storeTypedItemWithOk() {
    // The checks stop at the first one that fails, so the user sees one problem at a time.
    if (checkNewItemTexts() || checkForbiddenInQuestion() || checkForbiddenInAnswer()) return;
    captureInputTexts();
    int duplicate = checkDuplicateInput(newQuestion, newAnswer, inputCategory);
    if (duplicate == 2) return;
    if (duplicate == 0) {
        int category = newItemCategory();
        elem_queue* stored = new_elq(newQuestion, newAnswer, category);
        if (stored) {
            // The id must be set before rememberStoredItem, which hands stickRequest on to
            // prevItem. The request is cleared afterwards so that it does not carry over to the
            // next item.
            stickRequest.setYourStick(stored->id);
            rememberStoredItem(nullptr, stored);
        }
        stickRequest = RememberStick();
        if (theApp->and_vice_versa) new_elq(newAnswer, newQuestion, category);
    }
    emptyInputAreas();
    requestAutosave(SAVE_QUEUE);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    questionArea->setFocus();
    setStatusText(theApp->status_bar_verbosity <= 1
                      ? langText("Type question and answer, then press OK.", "Wpisz pytanie i odpowiedź, następnie naciśnij OK.")
                      : "");
}

// Works like the OK path, but creates learning items with the given grade instead of queue
// entries.
void vd_window::storeTypedItemWithGrade(int grade) {
    if (checkNewItemTexts()) return;
    captureInputTexts();
    int duplicate = checkDuplicateInput(newQuestion, newAnswer, inputCategory);
    if (duplicate == 2) return;
    if (duplicate == 0) {
        elem* stored = new_elem(static_cast<u16>(grade), newQuestion, newAnswer, inputCategory);
        elem* reverse = theApp->and_vice_versa
                            ? new_elem_next_id(static_cast<u16>(grade), newAnswer, newQuestion, inputCategory)
                            : nullptr;
        rememberStoredItem(stored, nullptr);
        // This link has to follow rememberStoredItem, since that call is what puts the new item
        // into prevItem.
        if (reverse && prevItem->valid) prevItem->reverseId = reverse->id;
        if (stored) stickRequest.setYourStick(stored->id);
        stickRequest = RememberStick();
    }
    // In auto-grab mode the status line is left alone.
    if (inputState == 0)
        setStatusText(theApp->status_bar_verbosity <= 1
                          ? langText("Add next item, then pick a grade or press \"Finish\".",
                                     "Dodaj następny element, następnie wybierz ocenę lub naciśnij \"Koniec\".")
                          : "");
    emptyInputAreas();
    requestAutosave(SAVE_ITEMS_FULL);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
}

// A negative preselectedId opens the chooser without a preselection, and -1 is returned when it is
// cancelled.
int vd_window::chooseInputCategory(int preselectedId) {
    catListDialog chooser(this, CATLIST_CREATE | CATLIST_ADD_TO_QUEUE | (inputState ? CATLIST_AUTOREPLACE : 0),
                          langText("Select a Category For New Items", "Wybierz kategorię dla nowych elementów"), nullptr);
    if (preselectedId >= 0) chooser.selectCategory(preselectedId);
    if (!chooser.execute(PLACEMENT_CURSOR)) return -1;
    return chooser.getChosenCategory();
}

// The box's result is passed on unchanged, and checkDuplicateInput compares it with the DUPLICATE_
// values.
int vd_window::duplicatePrompt(const char* title, const char* answer, bool sameCategory, const char* categoryName) {
    duplicateBox box(this, title, DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, answer, sameCategory,
                     categoryName);
    return static_cast<int>(box.execute(PLACEMENT_CURSOR));
}

// A learning item takes precedence over a queued one; with both null, prevItem keeps what it held.
void vd_window::rememberStoredItem(elem* item, elem_queue* queued) {
    if (item) prevItem->rememberElem(item, 3);
    else if (queued) prevItem->set_elq(queued, stickRequest);
}
