// The main window's screen states: switching between them, the idle screen,
// putting a question and an answer on the screen, and which buttons of the
// column each state shows.
#include "mainwin/vd_window.h"
#include "collection/knowledge_manager.h"
#include "collection/online_manager.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "engine/textsim.h"
#include "framework/app.h"
#include "framework/button_push.h"
#include "framework/exec_approvals.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/my_packer.h"
#include "framework/path_utils.h"
#include "framework/quotes.h"
#include "framework/search_panel.h"
#include "mainwin/category_names.h"
#include "mainwin/screen_texts.h"

// Takes the first "<tag>" ... "</tag>" out of text and returns what stood
// between; empty when the text has none.
static FXString takeMediaTag(FXString& text, const char* tag) {
    FXString open = FXString("<") + tag + ">", close = FXString("</") + tag + ">";
    FXint start = text.find(open);
    if (start < 0) return FXString();
    // The search for the closing tag starts behind the opening one, so a stray closing tag earlier
    // in the text can't give a negative length. When it is missing, text keeps its opening tag,
    // since nothing is erased before both are found.
    FXint end = text.find(close, start + open.length());
    if (end < 0) return FXString();
    // With the tag "img", "a<img>b.png</img>c" has start 1 and end 11: the path is the 5
    // characters from 6, and erasing 16 from 1 leaves "ac".
    FXString path = text.mid(start + open.length(), end - start - open.length());
    text.erase(start, end + close.length() - start);
    return path;
}

elem* vd_window::getCurrentElem() const {
    return currentElem;
}

elem_queue* vd_window::getCurrentElq() const {
    return currentElq;
}

// Switches the state and everything that hangs on it: the Stop caption, the grade help and the
// button column. Asking for the mode already set does nothing at all, so a caller that needs the
// buttons brought up to date within one mode does that itself, as returnToIdle() does. For Review
// and Force, currentElem should be set first, as the grade help predicts its intervals from it.
void vd_window::setScreenMode(unsigned char mode) {
    if (mode == screenMode) return;
    switch (mode) {
    case SCREEN_INPUT: stopButton->setText(langText("Finish", "Koniec")); break;
    // These four keep the caption they find, so "Finish" stays when Input leads straight into one
    // of them, until a mode of the default branch is entered.
    case SCREEN_REVIEW:
    case SCREEN_FORCE:
    case SCREEN_SHOWN:
    case SCREEN_EDIT: break;
    default:
        // Also after Input went on into edit mode or a review: "Finish"
        // belongs to Input alone.
        stopButton->setText("Stop");
        break;
    }
    // Stored before the rest, because arrangeQuestionButtons() takes no argument and chooses the
    // buttons by screenMode.
    storeScreenMode(mode);
    switch (mode) {
    case SCREEN_REVIEW:
    case SCREEN_FORCE: setGradeHelpReview(); break;
    case SCREEN_NEW:
    case SCREEN_INPUT: setGradeHelpNew(); break;
    case SCREEN_SHOWN:
    case SCREEN_EDIT: break;
    default: setGradeHelpGeneric(); break;
    }
    arrangeQuestionButtons();
}

void vd_window::storeScreenMode(unsigned char mode) {
    // A pending slice of the live search would write its count over the
    // status line of the screen that follows.
    if (screenMode == SCREEN_FIND && mode != SCREEN_FIND) {
        getApp()->removeChore(this, ID_SEARCH);
        getApp()->removeChore(this, ID_SEARCH_CONTINUE);
    }
    screenMode = mode;
}

void vd_window::setGradeHelpGeneric() {
    for (int g = 0; g < 6; g++) gradeButtons[g]->setHelpText(gradeHelpGeneric(g, theApp->status_bar_verbosity));
}

// Ends whatever the screen was doing and leaves it idle, also when it is idle already. A null
// question or answer gives an empty pane, a null status the usual learning status.
void vd_window::returnToIdle(const char* question, const char* answer, const char* status) {
    // Tested here because setScreenMode() below overwrites the mode that tells whether a search
    // was on.
    if (screenMode == SCREEN_FIND) hideSearchBar();
    stickRequest = RememberStick();
    showDifficultPanel(nullptr);
    hideEditButtons();
    hideCategoryName();
    releasePreloadedAnswerImage();
    clearShownItem(CLEAR_KEEP_TEXTS);
    hintLetters = 0;
    inputCategory = 0;
    answerShown = 0;
    showingSharedItem = false;
    setScreenMode(SCREEN_IDLE);
    inputState = 0;
    okButton->setText("OK");
    // Needed besides setScreenMode(), which returns early when the screen was idle already. It
    // also corrects what that call arranged: arrangeAnswerButtons() shows Review without asking
    // whether anything is due, and here it is hidden again if nothing is.
    showModeButtons();
    questionArea->setTextFiltered(question ? question : "");
    answerArea->setTextFiltered(answer ? answer : "");
    applyCategoryColors(-1);
    newQuestion[0] = 0;
    newAnswer[0] = 0;
    setStatusText(status ? status : learningStatusText(theApp->status_bar_verbosity));
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    clearUndoLists();
    FXImageView* views[4] = {questionImageView, answerImageView, questionCatImageView, answerCatImageView};
    for (FXImageView* view : views) dropImage(view);
    // Gives the free space back to the text in both panes, in case the last item was only an
    // image.
    imageTakesPane(false, false);
    imageTakesPane(true, false);
    questionSoundButton->hide();
    answerSoundButton->hide();
    questionImage = answerImage = questionSound = answerSound = FXString();
    apply_fonts();
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    questionArea->setFocus();
    set_title();
    // A preload still waiting would otherwise run for an item that has left the screen.
    getApp()->removeChore(this, ID_PRELOAD_ANSWER_IMAGE);
    qaFrame->recalc();
}

// The mode buttons of the idle screen, by what the database holds.
void vd_window::showModeButtons() {
    // The Input button fills the spare height of the column only while Review is hidden. The other
    // hints are kept, so the two branches can alternate any number of times.
    FXuint inputHints = inputButton->getLayoutHints();
    if (anything_due()) {
        reviewButton->show();
        inputButton->setLayoutHints(inputHints & ~LAYOUT_FILL_Y);
    } else {
        reviewButton->hide();
        inputButton->setLayoutHints(inputHints | LAYOUT_FILL_Y);
    }
    inputButton->show();
    if (get_elem_count() > 0)
        forceButton->show();
    else
        forceButton->hide();
    if (get_elq_count() > 0)
        newButton->show();
    else
        newButton->hide();
    buttonColumn->recalc();
}

void vd_window::showIdleText(const char* status) {
    FXString text = "Tessavoran " CORE_VERSION;
    if (theApp->quotes) {
        // A custom quote comes later: the chore runs from the event loop, after returnToIdle()
        // below has filled the pane. A built-in one is simply added to the text now.
        if (theApp->custom_quotes)
            getApp()->addChore(this, ID_SHOW_QUOTE);
        else
            text += FXString("\n\n") + getRandomQuote();
    }
    returnToIdle(text.text(), "", status);
}

// The category whose fonts, images and name belong to the screen. It isn't a pure getter: in the
// modes that fall through to the end it may change inputCategory, taking it from the knowledge
// manager or resetting it.
int vd_window::currentCategoryIndex() {
    switch (screenMode) {
    case SCREEN_IDLE:
    case 5:
    case SCREEN_FIND:
    case SCREEN_PUBLISH: return 0;
    case SCREEN_REVIEW:
    case SCREEN_FORCE: return currentElem ? currentElem->ctgr : 0;
    case SCREEN_NEW: return currentElq ? currentElq->ctgr : 0;
    case SCREEN_INPUT: break;
    default:
        if (currentElem) return currentElem->ctgr;
        if (currentElq) return currentElq->ctgr;
        if (openKnowledgeManager) inputCategory = openKnowledgeManager->currentCategoryIndex();
        break;
    }
    // Only inputCategory is checked: with 5 categories, 7 or -1 becomes 0. An item's own ctgr is
    // returned above as it stands, which is why showQuestion() and showAnswer() test the index
    // again before using it on categories.
    if (inputCategory < 0 || inputCategory >= categories_count) inputCategory = 0;
    return inputCategory;
}

// A category's image of one side (its qimg or aimg) in the category view,
// scaled down into maxW x maxH; the view is hidden when there is none.
void vd_window::showCategoryImage(catImgViewer* view, const char* path, FXint maxW, FXint maxH) {
    // The former image goes first, so the early return for a missing path or a failed load leaves
    // nothing of the previous category behind.
    dropImage(view);
    FXImage* image = path && *path ? loadImage(path) : nullptr;
    if (!image) return;
    FXint w = image->getWidth(), h = image->getHeight();
    // The box is at least 1 x 1, as a pane can still have no size before its first layout. Scaling
    // comes before create(), so only the final size goes to the display.
    if (fitSize(&w, &h, FXMAX(maxW, 1), FXMAX(maxH, 1))) image->scale(w, h, 1);
    image->create();
    showWholeImage(view, image);
}

// Both boxes are measured on the question's side. For an answer, a question pane 1000 wide in a
// frame 400 high gives 700 x 380.
void vd_window::categoryImageBox(bool isAnswer, FXint& w, FXint& h) {
    if (isAnswer) {
        w = static_cast<FXint>(questionPane->getWidth() * 0.7);
        h = static_cast<FXint>(qaFrame->getHeight() * 0.95);
    } else {
        w = theApp->qaautoscaling ? qaFrame->getWidth() : questionPane->getWidth();
        h = questionPane->getHeight();
    }
}

// The mode and currentElem or currentElq must be set before the call, since currentCategoryIndex()
// derives the fonts, prefix and category image from them. It also empties the answer's side, so
// showAnswer() has to come after it.
void vd_window::showQuestion(const char* markup, int prependMode) {
    int index = currentCategoryIndex();
    applyCategoryFonts(index);
    if (screenMode != SCREEN_INPUT) hideEditButtons();
    if (!theApp->alwaysdefaultcat && !openOnlineManager) showCategoryName();
    set_title();
    FXString text;
    categoryPrefix(prependMode, text, index);
    text += markup ? markup : "";
    const category* record = index >= 0 && index < categories_count ? categories[index] : nullptr;
    FXint boxW, boxH;
    categoryImageBox(false, boxW, boxH);
    showCategoryImage(questionCatImageView, record ? record->qimg : nullptr, boxW, boxH);
    // The media tags leave the text before it reaches the pane; otherwise an image-only question
    // would never have the length 0 tested below.
    questionImage = takeMediaTag(text, "img");
    takeSoundTag(text, questionSound);
    if (questionSound.empty())
        questionSoundButton->hide();
    else
        questionSoundButton->show();
    answerArea->setText("");
    dropImage(answerCatImageView);
    dropImage(answerImageView);
    answerSoundButton->hide();
    answerImage = answerSound = FXString();
    questionArea->setMarkup(text);
    bool imageShown = showImage(questionImage, false, nullptr);
    if (!imageShown) dropImage(questionImageView);
    // A category prefix counts as text, so with one even an image-only question leaves the free
    // space to the text area.
    imageTakesPane(false, imageShown && questionArea->getLength() == 0);
    // The vertical scroller is suppressed only for a read-only question with autoscaling on; text
    // being edited can outgrow the pane. The bit is cleared first, so a setting from the previous
    // question doesn't linger.
    bool scroll = questionArea->isEditable() || !theApp->qaautoscaling;
    questionArea->setScrollStyle((questionArea->getScrollStyle() & ~VSCROLLER_NEVER) | (scroll ? 0 : VSCROLLER_NEVER));
    runExecTags(markup);
    clearUndoLists();
    // An image preloaded for the item before would otherwise be handed to showImage() by the next
    // showAnswer().
    releasePreloadedAnswerImage();
    qaFrame->layout();
}

// Fills the answer's side for the question already shown and follows its edit state: an editable
// question makes the answer editable too. The sound button is only ever shown here, because
// showQuestion() has hidden it.
void vd_window::showAnswer(const char* markup) {
    if (questionArea->isEditable()) answerArea->setEditMode(true);
    int index = currentCategoryIndex();
    const category* record = index >= 0 && index < categories_count ? categories[index] : nullptr;
    FXint boxW, boxH;
    categoryImageBox(true, boxW, boxH);
    showCategoryImage(answerCatImageView, record ? record->aimg : nullptr, boxW, boxH);
    FXString text = markup ? markup : "";
    answerImage = takeMediaTag(text, "img");
    takeSoundTag(text, answerSound);
    if (!answerSound.empty()) answerSoundButton->show();
    answerArea->setMarkup(text);
    bool imageShown = showImage(answerImage, true, preloadedAnswerImage);
    if (!imageShown) dropImage(answerImageView);
    imageTakesPane(true, imageShown && answerArea->getLength() == 0);
    runExecTags(markup);
    // Putting the text in is not the user's edit: undo starts from the answer as shown, and mark()
    // makes that the unmodified state.
    answerArea->undoList.clear();
    answerArea->undoList.mark();
    qaFrame->layout();
}

// One of the two pointers is set and the other cleared, here and in editQueueItem().
// currentCategoryIndex() looks at currentElem first, so a leftover one would win over a queue
// item.
void vd_window::editItem(elem* item) {
    currentElem = item;
    currentElq = nullptr;
    editShownItem(item->ctgr, item->q, item->a);
}

void vd_window::editQueueItem(elem_queue* item) {
    currentElq = item;
    currentElem = nullptr;
    editShownItem(item->ctgr, item->q, item->a);
}

// The item that currentElem or currentElq names, whole and in edit mode.
void vd_window::editShownItem(int category, const char* question, const char* answer) {
    applyCategoryColors(category);
    // No category prefix here, as it would become part of the text being edited.
    showQuestion(question, PREFIX_NONE);
    showAnswer(answer);
    showEditPrompt();
}

void vd_window::showEditButtons() {
    if (screenMode == SCREEN_INPUT)
        formatButtons[0]->show();
    else
        formatButtons[0]->hide();
    // The mode must be set before this call, as beginPublishing() does. In Publish buttons 1 to 4
    // and 7 remain, in Input all eight show, and in other modes all but the first.
    for (int i = 1; i < 8; i++) {
        bool media = i == 5 || i == 6;
        if (media && screenMode == SCREEN_PUBLISH)
            formatButtons[i]->hide();
        else
            formatButtons[i]->show();
    }
    topBar->recalc();
}

void vd_window::hideEditButtons() {
    // Bold, underline, strike-out and colour come back up, as a new item starts unstyled.
    for (int i = 1; i <= 4; i++) formatButtons[i]->setState(STATE_UP);
    for (FXButton* b : formatButtons) b->hide();
    topBar->recalc();
}

long vd_window::onRefreshNewButton(FXObject*, FXSelector, void*) {
    if (get_elq_count() > 0)
        newButton->show();
    else
        newButton->hide();
    buttonColumn->recalc();
    return 1;
}

// Commands of <exec> tags run only with the option on, never for an item
// that came from other people (the online database, a ready-made database),
// and each command text only once the user has allowed it.
void vd_window::runExecTags(const char* text) {
    // showingSharedItem has to be set before showQuestion() and showAnswer(), since both end up
    // here.
    if (!theApp->exectags || !text || showingSharedItem || screenMode == SCREEN_PUBLISH) return;
    run_exec_tags(text, 1, approveExecTag, this);
}

// Called back by run_exec_tags() for a command, with the window passed through as a plain pointer:
// 1 lets it run, 0 skips it. An empty command is skipped without a question.
int vd_window::approveExecTag(const char* command, void* window) {
    if (!*command) return 0;
    if (execCommandApproved(theApp, command)) return 1;
    FXuint answer = myMessageBox::question(
        static_cast<vd_window*>(window), MBOX_YES_NO_DEFAULT_NO, langText("Run a Command?", "Uruchomić polecenie?"),
        langText("The shown item asks to run this command:\n\n%s\n\nRun it, now and whenever an item asks for it "
                 "again?",
                 "Wyświetlony element chce uruchomić to polecenie:\n\n%s\n\nUruchomić je teraz i za każdym razem, "
                 "gdy element o to poprosi?"),
        command);
    // A refusal isn't stored, so the same command asks again the next time; only a yes is
    // remembered.
    if (answer != MBOX_CLICKED_YES) return 0;
    approveExecCommand(theApp, command);
    return 1;
}

void vd_window::releasePreloadedAnswerImage() {
    if (!preloadedAnswerImage) return;
    delete preloadedAnswerImage;
    preloadedAnswerImage = nullptr;
}

// The column while a question waits for its answer, or while an item is typed or edited. Idle,
// Find and Shown have no such stage and go to arrangeAnswerButtons(), which recalculates the
// column itself.
void vd_window::arrangeQuestionButtons() {
    if (screenMode == SCREEN_IDLE) {
        arrangeAnswerButtons();
        return;
    }
    FXWindow* modeButtons[4] = {reviewButton, newButton, inputButton, forceButton};
    for (FXWindow* b : modeButtons) b->hide();
    switch (screenMode) {
    case SCREEN_FIND:
    case SCREEN_SHOWN: arrangeAnswerButtons(); return;
    case SCREEN_REVIEW:
    case SCREEN_NEW:
    case SCREEN_FORCE:
        stopButton->hide();
        hintButton->show();
        delayOkButton();
        for (FXButton* b : gradeButtons) b->hide();
        break;
    case SCREEN_INPUT:
    case SCREEN_EDIT:
    case SCREEN_PUBLISH:
        hintButton->hide();
        delayOkButton();
        stopButton->show();
        for (FXButton* b : gradeButtons) b->hide();
        break;
    }
    buttonColumn->recalc();
}

void vd_window::arrangeAnswerButtons() {
    // These three modes share the default branch below, which brings back the mode buttons. Find
    // and Shown hide the grades, so they need no captions.
    bool idle = screenMode == SCREEN_IDLE || screenMode == 5 || screenMode == SCREEN_PUBLISH;
    if (!idle) {
        FXWindow* modeButtons[4] = {reviewButton, newButton, inputButton, forceButton};
        for (FXWindow* b : modeButtons) b->hide();
        if (screenMode != SCREEN_FIND && screenMode != SCREEN_SHOWN) setGradeLabels();
    }
    switch (screenMode) {
    case SCREEN_REVIEW:
    case SCREEN_NEW:
    case SCREEN_FORCE:
    case SCREEN_ADDING:
        // Adding shares the grading step with the three learning modes but leaves Hint and Stop as
        // they were.
        if (screenMode != SCREEN_ADDING) {
            hintButton->hide();
            stopButton->show();
        }
        okButton->hide();
        delayGradeButtons();
        if (theApp->grade_focus)
            gradeButtons[4]->setFocus();
        else
            answerArea->setFocus();
        break;
    case SCREEN_INPUT:
        okButton->hide();
        delayGradeButtons();
        break;
    case SCREEN_FIND:
    case SCREEN_SHOWN:
    case SCREEN_EDIT:
        hintButton->hide();
        delayOkButton();
        stopButton->show();
        for (FXButton* b : gradeButtons) b->hide();
        break;
    default:
        if (!idle) break;
        hintButton->hide();
        okButton->hide();
        stopButton->hide();
        for (FXButton* b : gradeButtons) b->hide();
        // Shown whether or not anything is due; returnToIdle() settles that afterwards through
        // showModeButtons().
        reviewButton->show();
        if (get_elq_count() > 0) newButton->show();
        inputButton->show();
        if (get_elem_count() > 0)
            forceButton->show();
        else
            forceButton->hide();
        break;
    }
    buttonColumn->recalc();
}

// The grades appear disabled and wake when ID_GRADE_TIMER fires, so a click or key press meant for
// the previous screen can't grade the item. Calling again while the timeout is pending restarts
// the wait.
void vd_window::delayGradeButtons() {
    for (FXButton* b : gradeButtons) {
        b->show();
        b->disable();
    }
    getApp()->addTimeout(this, ID_GRADE_TIMER, 180);
}

void vd_window::delayOkButton() {
    okButton->disable();
    okButton->show();
    // OK has a timer of its own, so its wait and that of the grades can overlap without ending
    // each other.
    getApp()->addTimeout(this, ID_GRADE_TIMER2, 180);
}

long vd_window::onGradeTimer(FXObject*, FXSelector, void*) {
    // The mode may have changed since the timeout was set; enabling doesn't show a button, so
    // hidden ones stay hidden.
    for (FXButton* b : gradeButtons) b->enable();
    return 1;
}

long vd_window::onGradeTimer2(FXObject*, FXSelector, void*) {
    okButton->enable();
    return 1;
}

void vd_window::setGradeLabels() {
    for (int g = 5; g >= 0; g--) gradeButtons[g]->setText(gradeCaption(g, theApp->grades_buttons_mode));
}

// A question or answer that is only an image: the image takes the pane's
// free space, at its left end; otherwise the text does.
void vd_window::imageTakesPane(bool isAnswer, bool image) {
    FXWindow* view = isAnswer ? static_cast<FXWindow*>(answerImageView) : questionImageView;
    FXWindow* area = isAnswer ? answerArea : questionArea;
    FXuint sides = LAYOUT_LEFT | LAYOUT_RIGHT;
    // The old side and fill bits are cleared from both windows before the new ones go in; or-ing
    // alone would leave an earlier right side or fill in force. Image and text always swap roles
    // as a pair, so exactly one of them fills the width.
    view->setLayoutHints((view->getLayoutHints() & ~(sides | LAYOUT_FILL_X)) |
                         (image ? LAYOUT_LEFT | LAYOUT_FILL_X : LAYOUT_RIGHT));
    area->setLayoutHints((area->getLayoutHints() & ~(sides | LAYOUT_FILL_X)) |
                         (image ? LAYOUT_RIGHT : LAYOUT_LEFT | LAYOUT_FILL_X));
}
