// The main window's key dispatcher: every one of the 62 shortcut slots, the
// arrow keys in the button column, Return's default action, the grade keys'
// repeat guard and the visual press of a shortcut's button.
#include "framework/shortcuts.h"
#include "main_window_fixture.h"
#include "mainwin/shortcut_bindings.h"
#include <algorithm>
#include <fxkeys.h>

namespace {

// A distinct key for each slot: Control+Alt with a letter, Shift added for
// the second 26, then Control+Alt with a digit.
FXEvent keyOfSlot(int slot) {
    FXEvent event{};
    event.type = SEL_KEYPRESS;
    event.state = CONTROLMASK | ALTMASK;
    if (slot < 26) {
        event.code = KEY_a + slot;
    } else if (slot < 52) {
        event.code = KEY_A + slot - 26;
        event.state |= SHIFTMASK;
    } else {
        event.code = KEY_0 + slot - 52;
    }
    return event;
}

class KeysTest : public MainWindowTest {
protected:
    std::string settings() const override {
        // The stored form lists slot 61 first and slot 0 last.
        std::string codes;
        for (int slot = SHORTCUT_SLOTS - 1; slot >= 0; slot--) {
            FXEvent e = keyOfSlot(slot);
            codes += std::to_string(shortcutCodeOf(e.code, e.state)) + (slot ? "," : "");
        }
        return "[SETTINGS]\nvisual_confirmation=0\nalwaysdefaultcat=1\nkeyshortcuts=" + codes + "\n";
    }
    static FXuint shortcutCodeOf(FXuint code, FXuint state) {
        FXuint key = code >= KEY_a && code <= KEY_z ? code - 32 : code;
        return (state << 16) | key;
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
    }
    // Review with the question shown (OK and Hint) or the answer (grades, Stop).
    void review(bool answer) {
        window->returnToIdle(nullptr, nullptr, nullptr);
        mainWindowState::currentElem = itemById(1700000002);
        window->setScreenMode(SCREEN_REVIEW);
        window->showQuestion(currentElem->q, 0);
        if (answer) {
            window->answerShown = 1;
            window->showAnswer(currentElem->a);
            window->arrangeAnswerButtons();
        }
        waitForHeldButtons();
        // The review commands come with their own part of the window; until
        // then the toolkit's updates disable their buttons.
        window->okButton->enable();
        for (FXButton* b : window->gradeButtons) b->enable();
    }
    // The slot's key through the dispatcher, from the window itself.
    long press(int slot, FXuint extraState = 0) {
        FXEvent e = keyOfSlot(slot);
        e.state |= extraState;
        window->commands.clear();
        window->rightReleases.clear();
        return window->onKeyPress(window, FXSEL(SEL_KEYPRESS, 0), &e);
    }
    std::vector<FXSelector> sent() const { return window->commands; }
    using ids = std::vector<FXSelector>;
};

TEST_F(KeysTest, EverySlotDoesWhatItsShortcutSays) {
    // Grades, two keys each, while the grade buttons show.
    for (int slot = 0; slot < 12; slot++) {
        review(true);  // each grade moves the review on
        int grade = slot < 6 ? slot : slot - 6;
        EXPECT_EQ(press(slot), 1) << slot;
        EXPECT_EQ(sent(), ids{FXSelector(vd_window::ID_GRADE_0 + grade)}) << slot;
    }
    EXPECT_EQ(press(16), 1);  // "Turn off edit/learn": Stop shows
    EXPECT_EQ(sent(), ids{vd_window::ID_STOP});
    // Mode buttons hidden: their commands only because Control is held.
    const struct {
        int slot;
        FXSelector id;
        bool right;
    } modes[] = {{17, vd_window::ID_REVIEW, false}, {18, vd_window::ID_REVIEW, false}, {19, vd_window::ID_REVIEW, true},
                 {20, vd_window::ID_INPUT, false},  {21, vd_window::ID_INPUT, false},  {22, vd_window::ID_INPUT, true},
                 {23, vd_window::ID_NEW, false},    {24, vd_window::ID_NEW, false},    {25, vd_window::ID_NEW, true},
                 {26, vd_window::ID_FORCE, false},  {27, vd_window::ID_FORCE, false},  {28, vd_window::ID_FORCE, true}};
    for (const auto& m : modes) {
        EXPECT_EQ(press(m.slot), 1) << m.slot;
        EXPECT_EQ(m.right ? window->rightReleases : window->commands, ids{m.id}) << m.slot;
    }
    EXPECT_EQ(press(29), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_PLAY_QUESTION_SOUND});
    EXPECT_EQ(press(30), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_PLAY_ANSWER_SOUND});
    // Colour and web link only while the question can be edited (Input,
    // which a key above started, left it editable).
    review(true);
    EXPECT_EQ(press(60), 0);
    EXPECT_EQ(press(61), 0);

    // Each key acts for real, so the question is shown again before the next.
    review(false);
    EXPECT_EQ(press(12), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_OK});
    review(false);
    EXPECT_EQ(press(13), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_OK});
    review(false);
    EXPECT_EQ(press(14), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_HINT});
    review(false);
    EXPECT_EQ(press(15), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_HINT});
    review(false);
    EXPECT_EQ(press(0), 0) << "no grade button shows";

    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EDIT_MODE), nullptr);
    ASSERT_TRUE(window->questionArea->isEditable());
    modals().arm(gui::ModalSeam::cancel());  // the colour dialog
    EXPECT_EQ(press(60), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_TURN_COLOR});
    EXPECT_EQ(press(61), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_WEB_LINK});
    // "Make it answer": the selected question text becomes the answer.
    window->questionArea->setText("The capital is Warsaw");
    window->questionArea->setSelection(15, 6);
    EXPECT_EQ(press(50), 1);
    EXPECT_STREQ(window->answerArea->getText().text(), "Warsaw");

    // The other slots are menu accelerators: the dispatcher leaves them to
    // the window, whose accelerator table fires their commands. Only which
    // command fires is of interest here, so none of them acts.
    for (int slot = 31; slot < 60; slot++) {
        if (slot == 50) continue;
        EXPECT_EQ(press(slot), 0) << slot;
        EXPECT_TRUE(sent().empty()) << slot;
        const shortcutBinding* binding = shortcutBindingOf(slot + 81);
        FXEvent e = keyOfSlot(slot);
        window->commands.clear();
        window->swallowCommands = true;
        window->handle(app(), FXSEL(SEL_KEYPRESS, 0), &e);
        window->swallowCommands = false;
        if (binding && binding->command) {
            ASSERT_FALSE(sent().empty()) << slot;
            EXPECT_EQ(sent().front(), FXSelector(binding->command)) << slot;
        }
    }
}

TEST_F(KeysTest, GradeKeysWorkWithNumLockAndYieldToTyping) {
    review(true);
    EXPECT_EQ(press(4, NUMLOCKMASK | CAPSLOCKMASK), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_GRADE_4});
    // A plain letter grade key types while an editable area has the focus.
    keyShortCuts* keys = theApp->shortCuts;
    keys->setShortCut(3, 'G');
    window->setScreenMode(SCREEN_INPUT);
    window->questionArea->setEditMode(true);
    window->arrangeAnswerButtons();
    waitForHeldButtons();
    window->questionArea->setText("dom");
    window->answerArea->setText("house");
    input().focus(window);
    window->answerArea->setFocus();
    ASSERT_TRUE(runUntil([&] { return window->answerArea->hasFocus(); }));
    FXEvent g{};
    g.state = 0;
    g.code = KEY_g;
    window->commands.clear();
    EXPECT_EQ(window->onKeyPress(window->answerArea, FXSEL(SEL_KEYPRESS, vd_window::ID_ANSWER_AREA), &g), 0);
    g.state = CONTROLMASK;
    keys->setShortCut(3, (CONTROLMASK << 16) | 'G');
    EXPECT_EQ(window->onKeyPress(window->answerArea, FXSEL(SEL_KEYPRESS, vd_window::ID_ANSWER_AREA), &g), 1);
    // The grade stores the typed item, which hands the focus back to the question.
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().front(), FXSelector(vd_window::ID_GRADE_3));
}

TEST_F(KeysTest, ArrowsMoveAlongTheButtonsAndReturnPressesTheDefault) {
    review(true);
    FXEvent e{};
    e.state = 0;
    e.code = KEY_Left;
    EXPECT_EQ(window->handle(window->gradeButtons[0], FXSEL(SEL_KEYPRESS, vd_window::ID_GRADE_0), &e), 1);
    auto focusEnd = [&] {
        FXWindow* w = window;
        while (w->getFocus()) w = w->getFocus();
        return w;
    };
    EXPECT_EQ(focusEnd(), window->gradeButtons[1]);
    e.code = KEY_Right;
    window->handle(window->gradeButtons[5], FXSEL(SEL_KEYPRESS, vd_window::ID_GRADE_5), &e);
    EXPECT_EQ(focusEnd(), window->gradeButtons[4]);
    window->handle(window->gradeButtons[0], FXSEL(SEL_KEYPRESS, vd_window::ID_GRADE_0), &e);
    EXPECT_EQ(focusEnd(), window->stopButton) << "the question area is not editable";

    // Return: OK while the question shows.
    review(false);
    window->okButton->setFocus();
    e.code = KEY_Return;
    window->commands.clear();
    EXPECT_EQ(window->onKeyPress(window, FXSEL(SEL_KEYPRESS, 0), &e), 1);
    EXPECT_EQ(sent(), ids{vd_window::ID_OK});
}

TEST_F(KeysTest, HeldSpaceOnAGradeButtonActsOnceAQuarterSecond) {
    review(true);
    FXEvent space{};
    space.state = 0;
    space.code = KEY_space;
    FXSelector sel = FXSEL(SEL_KEYPRESS, vd_window::ID_GRADE_2);
    EXPECT_EQ(window->onGradeKeyPress(window->gradeButtons[2], sel, &space), 0) << "the button takes the first";
    EXPECT_EQ(window->onGradeKeyPress(window->gradeButtons[2], sel, &space), 1) << "the repeat is swallowed";
    EXPECT_EQ(window->onGradeKeyPress(window->gradeButtons[3], FXSEL(SEL_KEYPRESS, vd_window::ID_GRADE_3), &space), 0)
        << "each button keeps its own time";
    runFor(260);
    EXPECT_EQ(window->onGradeKeyPress(window->gradeButtons[2], sel, &space), 0);
}

TEST_F(KeysTest, WithVisualConfirmationTheButtonIsPushedAndActsOnRelease) {
    theApp->visual_confirmation = true;
    review(true);
    EXPECT_EQ(press(4), 1);
    EXPECT_TRUE(sent().empty()) << "nothing yet";
    EXPECT_EQ(window->gradeButtons[4]->getState(), STATE_DOWN);
    FXEvent release = keyOfSlot(4);
    release.type = SEL_KEYRELEASE;
    window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &release);
    EXPECT_EQ(sent(), ids{vd_window::ID_GRADE_4});
    theApp->visual_confirmation = false;
}

}  // namespace

namespace {

// The stored default keys with visual confirmation on: a key press only
// pushes its button, the release fires it.
class DefaultKeysTest : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nvisual_confirmation=1\ngrade_focus=0\n"; }
    // A key pressed and released on the window, as the toolkit delivers it.
    long tap(FXuint code, FXuint state = 0) {
        FXEvent e{};
        e.type = SEL_KEYPRESS;
        e.code = code;
        e.state = state;
        window->handle(window, FXSEL(SEL_KEYPRESS, 0), &e);
        e.type = SEL_KEYRELEASE;
        return window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &e);
    }
};

TEST_F(DefaultKeysTest, SpaceRevealsKeypadDigitsGradeAndStrayKeysDoNothing) {
    openWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_REVIEW), nullptr);
    ASSERT_EQ(screenMode, SCREEN_REVIEW);
    waitForHeldButtons();
    tap(KEY_space);
    ASSERT_EQ(window->answerShown, 1);
    // Return with the answer shown: OK and every mode button hidden, so
    // nothing happens.
    waitForHeldButtons();
    elem* shown = currentElem;
    window->commands.clear();
    tap(KEY_Return);
    EXPECT_TRUE(window->commands.empty());
    EXPECT_EQ(currentElem, shown);
    EXPECT_EQ(window->answerShown, 1);
    // Keypad 3 with Num Lock on is the digit 3: grade Pass.
    u32 graded = shown->id;
    tap(KEY_KP_3, NUMLOCKMASK);
    EXPECT_EQ(window->commands, std::vector<FXSelector>{vd_window::ID_GRADE_3});
    EXPECT_EQ(itemById(graded)->gr, 3);
    // In Find OK reads "Find": Space is no OK key there.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    waitForHeldButtons();
    window->commands.clear();
    tap(KEY_space);
    EXPECT_TRUE(std::find(window->commands.begin(), window->commands.end(), FXSelector(vd_window::ID_OK)) ==
                window->commands.end());
    EXPECT_EQ(screenMode, SCREEN_FIND);
}

}  // namespace
