// The main window's own geometry on every layout pass: the mode buttons'
// padding on a short column, the question pane's height under "Q/A
// autoscale", the button column's border while maximized and the grade
// buttons' proportional heights.
// Each step compares against the height it last worked for, so a plain
// repaint changes nothing.
#include "collection/online_manager.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "framework/app.h"
#include "framework/button_push.h"
#include "framework/my_packer.h"
#include "mainwin/main_layout.h"
#include "mainwin/vd_window.h"

// The height a shown image view's image takes; 0 for a hidden view.
static int shownImageHeight(FXImageView* view) {
    return view->shown() && view->getImage() ? view->getImage()->getHeight() : 0;
}

int vd_window::questionContentHeight() {
    return FXMAX(questionArea->fitHeight(true), FXMAX(shownImageHeight(questionImageView),
                                                 shownImageHeight(questionCatImageView)));
}

int vd_window::answerContentHeight() {
    return FXMAX(answerArea->fitHeight(true), FXMAX(shownImageHeight(answerImageView), shownImageHeight(answerCatImageView)));
}

// The images of both panes fitted again to a pane whose height changed.
static void rescaleImages(vd_window* w) {
    if (w->questionImageView->shown()) w->fitShownImage(false);
    if (w->answerImageView->shown()) w->getApp()->addChore(w, vd_window::ID_LOAD_ANSWER_IMAGE);
}

void vd_window::layout() {
    FXMainWindow::layout();
    if (isMinimized()) return;
    int column = buttonColumn->getHeight();
    if (reviewButton->shown() && column != modeFitColumnHeight) {
        modeButtonsMetrics m = {true,
                                inputButton->shown() != 0,
                                newButton->shown() != 0,
                                forceButton->shown() != 0,
                                forceButton->getDefaultHeight(),
                                inputButton->getDefaultHeight(),
                                newButton->getDefaultHeight(),
                                inputButton->getPadTop(),
                                newButton->getPadTop()};
        int pad = modeButtonPadding(modeButtonsOverflow(m, column), m.newShown);
        FXButton* buttons[2] = {inputButton, newButton};
        for (FXButton* b : buttons) {
            if (b == newButton && !m.newShown) continue;
            b->setPadTop(pad);
            b->setPadBottom(pad);
        }
        modeFitColumnHeight = column;
    }
    int frame = qaFrame->getHeight();
    if (theApp->qaautoscaling) {
        questionPaneMetrics m = {};
        m.frameHeight = frame;
        m.halfFrame = screenMode == SCREEN_INPUT || screenMode == SCREEN_FIND || (searchResults && searchResults->shown()) ||
                      questionArea->isEditable() || (openOnlineManager && openOnlineManager->shown());
        // The idle screen's answer area holds a text only when it has
        // something to say (the start-up time), and then it is shown.
        m.answerShown = answerShown || hintLetters || (screenMode == SCREEN_IDLE && answerArea->getLength() > 0);
        m.autohideAnswer = theApp->autohide_answer_pane;
        m.questionContent = questionContentHeight();
        m.answerContent = m.answerShown ? answerContentHeight() : 0;
        m.minimumHeight = questionArea->getMarginTop() + questionArea->getMarginBottom() +
                          questionArea->getFont()->getFontHeight();
        // Never past the room the two panes share: the frame less its padding
        // and the space between them.
        int height = FXMIN(autoscaledQuestionHeight(m), frame - qaFrame->getPadTop() - qaFrame->getPadBottom() -
                                                             qaFrame->getVSpacing());
        if (height < questionArea->fitHeight(true))
            questionArea->setScrollStyle(questionArea->getScrollStyle() & ~VSCROLLER_NEVER);
        if (height != questionPane->getHeight() || frame != autoscaleFrameHeight) {
            questionPane->setHeight(height);
            rescaleImages(this);
        }
    } else if (questionPane->getHeight() != plainQuestionHeight) {
        rescaleImages(this);
        plainQuestionHeight = questionPane->getHeight();
    }
    buttonColumn->setNoRightBorder(isMaximized());
    if (column != gradeFitColumnHeight) {
        relayoutGradeButtons();
        gradeFitColumnHeight = column;
        buttonColumn->layout();
    }
    autoscaleFrameHeight = frame;
}

long vd_window::onCmdQAAutoscale(FXObject*, FXSelector, void*) {
    theApp->qaautoscaling = !theApp->qaautoscaling;
    FXuint hints = questionPane->getLayoutHints() & ~(LAYOUT_FIX_HEIGHT | LAYOUT_FILL_Y);
    if (theApp->qaautoscaling) {
        questionPane->setLayoutHints(hints | LAYOUT_FIX_HEIGHT);
        autoscaleFrameHeight = -1;
    } else {
        questionPane->setLayoutHints(hints | LAYOUT_FILL_Y);
        questionArea->setScrollStyle(questionArea->getScrollStyle() & ~VSCROLLER_NEVER);
    }
    qaFrame->recalc();
    return 1;
}

void vd_window::layoutGradeButtons() {
    const int weights[6] = {theApp->gr0_pad, theApp->gr1_pad, theApp->gr2_pad,
                            theApp->gr3_pad, theApp->gr4_pad, theApp->gr5_pad};
    int heights[6];
    gradeButtonHeights(weights, buttonColumn->getHeight() - stopButton->getHeight(), heights);
    for (int g = 0; g < 6; g++) {
        gradeButtons[g]->setLayoutHints(gradeButtons[g]->getLayoutHints() | LAYOUT_FIX_HEIGHT);
        gradeButtons[g]->setHeight(heights[g]);
    }
}

void vd_window::relayoutItemPanes() { recalc(); }

void vd_window::relayoutGradeButtons() {
    if (theApp->auto_scalling_grades_height || !gradeButtonsFit()) {
        layoutGradeButtons();
    } else {
        for (FXButton* b : gradeButtons) b->setLayoutHints(b->getLayoutHints() & ~LAYOUT_FIX_HEIGHT);
    }
}

bool vd_window::gradeButtonsFit() {
    int needed = 0;
    for (FXButton* b : gradeButtons) needed += b->getDefaultHeight();
    return needed <= buttonColumn->getHeight() - stopButton->getHeight();
}
