// The program's message box: the Yes/No set with No the default, and the
// plain Y and N keys in every box that shows Yes and No, following the
// visual confirmation of hot keys; Escape cancels; message boxes keep the
// toolkit's button order; the texts in English and Polish.
#include "gui/gui_test.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include <fxkeys.h>

namespace {

using gui::ModalSeam;

// Opens the program's message boxes for real and checks the answer they return, their focus,
// buttons and texts. A call such as question() comes back only when the box is answered, so each
// test first arms a handler with modals().arm(), and that handler gets the box and sends the keys
// or commands that end it. What a handler sees goes into locals captured by reference, and the
// checks on them follow once the call is back. Captions, texts and button rows are read afterwards
// from modals().shown(), in the order the boxes were opened. The main window made in SetUp is the
// owner of the boxes.
class MessageBoxTest : public gui::GuiTest {
protected:
    void SetUp() override {
        // The base class goes first because the window below is built on app().
        gui::GuiTest::SetUp();
        main = new FXMainWindow(app(), "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 500, 350);
        main->create();
        main->show(PLACEMENT_SCREEN);
        settle();
    }
    void TearDown() override {
        // The reverse of SetUp: the window goes before the base class takes down what it was built
        // on.
        delete main;
        gui::GuiTest::TearDown();
    }
    // The last argument is a printf-style format, as the "%s" calls further down show. This text
    // has no percent sign, so it can be the format itself.
    FXuint ask(FXuint opts) { return myMessageBox::question(main, opts, "Deleting Element", "Delete selected element?"); }

    FXMainWindow* main = nullptr;
};

// Keys sent to the box as the toolkit hands them to it.
TEST_F(MessageBoxTest, KeysAnswerBySet) {
    const FXuint YN_DEFAULT_NO = MBOX_YES_NO_DEFAULT_NO;
    struct Row {
        FXuint set;
        // A key that must do nothing is followed by one that does answer. With Ctrl+Y and then
        // Escape, a box that took Ctrl+Y for Y would return Yes, and the expected Cancel would
        // fail.
        std::vector<std::pair<FXuint, FXuint>> keys;  // keysym and modifier state, in order
        FXuint answer;
        const char* what;
    } rows[] = {
        {YN_DEFAULT_NO, {{KEY_Return, 0}}, MBOX_CLICKED_NO, "Return answers No"},
        {YN_DEFAULT_NO, {{KEY_space, 0}}, MBOX_CLICKED_NO, "Space answers No"},
        {YN_DEFAULT_NO, {{KEY_y, 0}}, MBOX_CLICKED_YES, "y answers Yes"},
        {YN_DEFAULT_NO, {{KEY_Y, SHIFTMASK}}, MBOX_CLICKED_YES, "Y answers Yes"},
        {YN_DEFAULT_NO, {{KEY_n, 0}}, MBOX_CLICKED_NO, "n answers No"},
        {YN_DEFAULT_NO, {{KEY_Escape, 0}}, MBOX_CLICKED_CANCEL, "Escape cancels"},
        {YN_DEFAULT_NO, {{KEY_y, CONTROLMASK}, {KEY_Escape, 0}}, MBOX_CLICKED_CANCEL, "Ctrl+Y is not Y"},
        {MBOX_YES_NO, {{KEY_Return, 0}}, MBOX_CLICKED_YES, "the toolkit's Yes/No keeps Yes the default"},
        {MBOX_YES_NO, {{KEY_n, 0}}, MBOX_CLICKED_NO, "n in the toolkit's Yes/No"},
        {MBOX_YES_NO_CANCEL, {{KEY_n, 0}}, MBOX_CLICKED_NO, "n in Yes/No/Cancel"},
        {MBOX_YES_NO_CANCEL, {{KEY_y, 0}}, MBOX_CLICKED_YES, "y in Yes/No/Cancel"},
        {MBOX_OK, {{KEY_y, 0}, {KEY_n, 0}, {KEY_Return, 0}}, MBOX_CLICKED_OK, "Y and N do nothing in an OK box"},
        {MBOX_OK_CANCEL, {{KEY_n, 0}, {KEY_Escape, 0}}, MBOX_CLICKED_CANCEL, "N does nothing without a No button"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        modals().arm([&](FXTopWindow* box) {
            // The modal window is compared before each key, so the keys stop as soon as one has
            // answered the box. None is sent to a box that is already closed, and the early answer
            // shows up in the comparison below.
            for (const auto& key : row.keys)
                if (app()->getModalWindow() == box) ModalSeam::key(key.first, key.second)(box);
        });
        EXPECT_EQ(ask(row.set), row.answer);
    }
}

TEST_F(MessageBoxTest, NoIsTheFocusedDefaultAndTheRowKeepsItsOrder) {
    // Written before the box is opened; with this entry at 1 the row must still read Yes, No.
    app()->reg().writeIntEntry("SETTINGS", "buttonsorder", 1);
    // Each flag starts at the opposite of what is expected, so the test also fails if the handler
    // never runs.
    bool noDefault = false, noFocused = false, yesDefault = true;
    modals().arm([&](FXTopWindow* box) {
        FXButton* yes = gui::findButton(box, FXMessageBox::ID_CLICKED_YES);
        FXButton* no = gui::findButton(box, FXMessageBox::ID_CLICKED_NO);
        noDefault = no->isDefault();
        // getFocus() names only the next child on the focus path, so the loop walks down to the
        // last one. If nothing in the box has the focus, the result is the box itself and
        // noFocused stays false.
        FXWindow* focus = box;
        while (focus->getFocus()) focus = focus->getFocus();
        noFocused = focus == no;
        yesDefault = yes->isDefault();
        // Answers as a click on No would. It comes last because it ends the box whose buttons are
        // read above.
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
    });
    EXPECT_EQ(ask(MBOX_YES_NO_DEFAULT_NO), (FXuint)MBOX_CLICKED_NO);
    EXPECT_TRUE(noDefault);
    EXPECT_TRUE(noFocused);
    EXPECT_FALSE(yesDefault);
    // An ASSERT, because the lines below index the first entry and must not run on an empty list.
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Deleting Element");
    EXPECT_EQ(modals().shown()[0].texts, std::vector<std::string>{"Delete selected element?"});
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
}

// The real keyboard: X key events into the box, through the toolkit's own
// dispatch and focus.
TEST_F(MessageBoxTest, RealKeysAnswerTheDefaultNoBox) {
    struct Row {
        FXuint keysym;
        FXuint answer;
    } rows[] = {{KEY_Return, MBOX_CLICKED_NO}, {KEY_y, MBOX_CLICKED_YES}, {KEY_n, MBOX_CLICKED_NO},
                {KEY_Escape, MBOX_CLICKED_CANCEL}};
    // The expected answers equal those of the same keys in KeysAnswerBySet; only the way the keys
    // arrive differs.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keysym);
        modals().arm([&](FXTopWindow* box) {
            // The X server sends key events to the window that has the focus, so the box must have
            // it before the key is tapped.
            input().focus(box);
            input().tapKey(row.keysym);
        });
        EXPECT_EQ(ask(MBOX_YES_NO_DEFAULT_NO), row.answer);
    }
}

// Y held down: with visual confirmation Yes shows pressed and the box waits
// for the release; without it nothing shows and the release answers.
TEST_F(MessageBoxTest, HeldYFollowsVisualConfirmation) {
    for (int confirmation : {1, 0}) {
        SCOPED_TRACE(confirmation);
        app()->reg().writeIntEntry("SETTINGS", "visual_confirmation", confirmation);
        // 99 is neither STATE_UP nor STATE_DOWN, so a second step that never ran cannot pass for
        // either.
        FXuint stateWhileHeld = 99;
        bool openWhileHeld = false;
        // The press and the look at the button are separate steps, so that the box can handle the
        // press in between.
        modals().arm(ModalSeam::then(
            [&](FXTopWindow* box) {
                input().focus(box);
                input().pressKey(KEY_y);
            },
            [&](FXTopWindow* box) {
                // Both values are read before the key is released, because the release answers the
                // box.
                stateWhileHeld = gui::findButton(box, FXMessageBox::ID_CLICKED_YES)->getState();
                openWhileHeld = app()->getModalWindow() == box;
                input().releaseKey(KEY_y);
            }));
        EXPECT_EQ(ask(MBOX_YES_NO_DEFAULT_NO), (FXuint)MBOX_CLICKED_YES);
        EXPECT_TRUE(openWhileHeld);
        // With confirmation 1 the held key must show Yes as STATE_DOWN, with 0 as STATE_UP. The
        // answer and the box staying open are the same in both rounds.
        EXPECT_EQ(stateWhileHeld, confirmation ? (FXuint)STATE_DOWN : (FXuint)STATE_UP);
    }
}

// How the boxes look, in both languages: screenshots to look at.
class MessageBoxLanguageTest : public MessageBoxTest, public ::testing::WithParamInterface<int> {
protected:
    // For parameter 2 this gives "[SETTINGS]", then "language=2" on the next line.
    std::string settings() const override { return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\n"; }
};

TEST_P(MessageBoxLanguageTest, TextsAndLook) {
    const bool polish = GetParam() == 2;
    const std::string lang = polish ? "pl" : "en";
    const char* caption = langText("Deleting Element", "Kasowanie elementu");
    // The screenshot step wraps the answering step, so one armed handler both takes the picture
    // and closes the box.
    modals().arm(ModalSeam::screenshot(gui::screenshotFolder() + "message_box_default_no_" + lang + ".png",
                                       ModalSeam::send(FXMessageBox::ID_CLICKED_NO)));
    // The translated text is passed as an argument to "%s", so a percent sign in a translation
    // would not be read as a format.
    myMessageBox::question(main, MBOX_YES_NO_DEFAULT_NO, caption, "%s",
                           langText("Delete selected element?", "Czy skasować wybrany element?"));
    modals().arm(ModalSeam::screenshot(gui::screenshotFolder() + "message_box_yes_no_cancel_" + lang + ".png",
                                       ModalSeam::send(FXMessageBox::ID_CLICKED_CANCEL)));
    myMessageBox::warning(main, MBOX_YES_NO_CANCEL, langText("Not Saved Element", "Niezapisany element"), "%s",
                          langText("Save the typed item in the queue?", "Zapisać wpisany element w kolejce?"));
    // A name the message quotes shows as it is: its '&' marks no hot key.
    modals().arm(ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    // Both translations must take the number first and the file name second, since the same two
    // arguments fill either one.
    myMessageBox::information(main, MBOX_OK, "R&D",
                              langText("%d items saved in file %s", "%d elementów zapisano w %s"), 3,
                              "/tmp/Q&A @home.txt");
    ASSERT_EQ(modals().shown().size(), 3u);
    // Entry 2 is the third box opened. The '&' and '@' of the file name must come through
    // unchanged.
    EXPECT_EQ(modals().shown()[2].texts, (std::vector<std::string>{
                                             polish ? "3 elementów zapisano w /tmp/Q&A @home.txt"
                                                    : "3 items saved in file /tmp/Q&A @home.txt"}));
    EXPECT_EQ(modals().shown()[0].caption, caption);
    EXPECT_EQ(modals().shown()[0].buttons,
              polish ? (std::vector<std::string>{"Tak", "Nie"}) : (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(modals().shown()[1].buttons, polish ? (std::vector<std::string>{"Tak", "Nie", "Anuluj"})
                                                  : (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

// The generated names replace the parameter's index in the test names: 1 becomes English, 2
// becomes Polish.
INSTANTIATE_TEST_SUITE_P(Languages, MessageBoxLanguageTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 2 ? "Polish" : "English"; });

}  // namespace
