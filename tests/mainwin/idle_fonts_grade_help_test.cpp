// What the main window shows around a review, through real keys and clicks:
// the idle screen's fonts after a review ends, and the short status-line help
// of the grade buttons while a queued item waits for its first grade.
#include "main_window_fixture.h"
#include <fxkeys.h>

namespace {

class IdleFonts : public MainWindowTest {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=1\nqfont=DejaVu Serif,180\nafont=DejaVu Serif,160\n";
    }
};

// The user's question and answer fonts belong to the items; the idle screen
// speaks in the interface's font.
TEST_F(IdleFonts, StoppingAReviewGivesBothAreasTheNormalFont) {
    openWindow(makeSample());
    window->resize(900, 700);
    input().focus(window);
    ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    input().tapKey(KEY_r, ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    EXPECT_EQ(window->questionArea->getFont(), theApp->qfont) << "an item without a category font takes the user's";
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    EXPECT_EQ(window->questionArea->getFont(), app()->getNormalFont());
    EXPECT_EQ(window->answerArea->getFont(), app()->getNormalFont());
}

class GradeHelp : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\nstatus_bar_verbosity=2\n"; }
};

// A queued item shown with its answer (as another window shows it), edited
// (Ctrl+E), saved with OK and added with "Add": the grade buttons come with
// the short generic help, which the status line shows under the pointer.
TEST_F(GradeHelp, ShortHelpOfEachGradeUnderThePointer) {
    openWindow(makeSample());
    window->resize(900, 700);
    input().focus(window);
    ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    mainWindowState::currentElq = queue_list;
    window->setScreenMode(SCREEN_SHOWN);
    window->showQuestion(currentElq->q, 0);
    window->answerShown = 1;
    window->showAnswer(currentElq->a);
    input().tapKey(KEY_e, CONTROLMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_EDIT; }));
    for (unsigned char next : {SCREEN_SHOWN, SCREEN_ADDING}) {
        ASSERT_TRUE(runUntil([this] { return window->okButton->shown() && window->okButton->isEnabled(); }));
        settle();
        input().click(window->okButton);
        ASSERT_TRUE(runUntil([next] { return screenMode == next; })) << int(next);
    }
    const char* expected[6] = {"Null.", "Fail.", "Poor.", "Pass.", "Good.", "Idea."};
    for (int g = 5; g >= 0; g--) {
        FXButton* button = window->gradeButtons[g];
        ASSERT_TRUE(runUntil([button] { return button->shown(); }));
        // From outside the button: one that came up under a resting pointer
        // may never hear the pointer enter.
        input().moveTo(window->questionArea);
        runUntilIdle();
        input().moveTo(button);
        EXPECT_TRUE(runUntil([&] { return window->statusLine->getText() == expected[g]; }))
            << g << ": " << window->statusLine->getText().text();
    }
}

}  // namespace
