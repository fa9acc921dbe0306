// The duplicate prompt of a queued item's first grade and the difficult-item
// strip, on a real main window: each answer of the prompt and what it does,
// the strip's figures and its help; and screenshots of a review in every
// mode, in English and in Polish.
#include "main_window_fixture.h"
#include "engine/clock.h"
#include "mainwin/dif_panel.h"
#include "mainwin/duplicate_box.h"
#include <fxkeys.h>

namespace {

// The main window that writes down which items it was asked to delete and
// deletes them through the engine alone (the stale-image offer of the real
// deletion is another window's business).
class recordingWindow : public spyWindow {
public:
    using spyWindow::spyWindow;
    // Ids in the order of the calls. The tests compare the whole lists, so a deletion too many
    // fails them as surely as a missing one.
    std::vector<u32> deletedItems, deletedQueued;
    void deleteItem(elem* e) override {
        // The id is noted before the engine deletes the item, because e must not be read after
        // that.
        deletedItems.push_back(e->id);
        delete_elem(e);
    }
    void deleteQueueItem(elem_queue* q) override {
        deletedQueued.push_back(q->id);
        delete_elq(q);
    }
};

// Opens and closes its windows itself rather than through the fixture, so that they are of the
// recording kind and one test can go through several of them in turn.
class ReviewPrompts : public MainWindowTest {
protected:
    // The language is the one setting written, and it comes from a virtual method: a derived class
    // runs the same steps in another language by overriding language() alone.
    std::string settings() const override { return "[SETTINGS]\nlanguage=" + std::to_string(language()) + "\n"; }
    virtual int language() const { return 1; }

    // The same object as window, under the type that has the deletion lists. It is not owned
    // separately: closeWindow() deletes through window and clears both pointers.
    recordingWindow* recorder = nullptr;

    // The folder has to be built already. The globals are set before create(), and the start
    // chores are waited for, so that they do not run in the middle of a test's own steps. A window
    // still open must be closed first, since its pointer is overwritten here.
    void openRecording(const std::string& folder) {
        db = folder;
        // The global holds a heap string or null, which free() takes equally; the new value is
        // therefore a copy from strdup() and never the string's own buffer.
        free(startDataDir);
        startDataDir = strdup(folder.c_str());
        windowGone = false;
        window = recorder = new recordingWindow(app(), &windowGone);
        mainWindow = window;
        window->create();
        settle();
        waitForStartChores();
    }

    // Leaves no pointer to the deleted window behind, so openRecording() can be called again
    // within the same test.
    void closeWindow() {
        delete window;
        window = recorder = nullptr;
        windowGone = true;
        vd_deinit(1);
        forgetMainWindow();
    }

    // Calls the window's handler directly, with no event data and no turn of the event loop, so
    // what the handler did can be checked on the next line. Another type stands for another mouse
    // button on the same command.
    void send(FXSelector id, FXSelector type = SEL_COMMAND) { window->handle(app(), FXSEL(type, id), nullptr); }

    // Walks the learning list only, so a question that is still queued does not count. The
    // comparison is by exact bytes, case included.
    static int learningWithQuestion(const char* q) {
        int n = 0;
        for (elem* e = elem_list; e; e = e->next) n += strcmp(e->q, q) == 0;
        return n;
    }
};

TEST_F(ReviewPrompts, EachAnswerOfTheDuplicatePromptDoesItsOwnThing) {
    theApp->duplicate_all = 1;
    struct answer {
        const char* name;
        gui::ModalSeam::Answer reply;
        bool introduced, oldDeleted, queuedDeleted;
        unsigned char mode;  // after the grade
    };
    // Return has the same outcome as Edit. Escape differs from them in the mode alone: the item
    // stays on the screen ungraded instead of being opened for editing.
    const answer answers[] = {
        {"Add", gui::ModalSeam::send(duplicateBox::ID_ADD), true, false, false, SCREEN_IDLE},
        {"Replace", gui::ModalSeam::send(duplicateBox::ID_REPLACE), true, true, false, SCREEN_IDLE},
        {"Discard", gui::ModalSeam::send(duplicateBox::ID_DISCARD), false, false, true, SCREEN_IDLE},
        {"Edit", gui::ModalSeam::send(duplicateBox::ID_EDIT), false, false, false, SCREEN_EDIT},
        {"Return", gui::ModalSeam::key(KEY_Return), false, false, false, SCREEN_EDIT},
        {"Escape", gui::ModalSeam::cancel(), false, false, false, SCREEN_NEW},
    };
    int n = 0;
    for (const answer& a : answers) {
        SCOPED_TRACE(a.name);
        // Each answer gets a folder of its own, dup0 to dup5, so no round starts from the database
        // that the one before it changed.
        openRecording(makeFolder([] {
            addItem(1700000100, "Same question", "Old answer", 0, 3);
            new_elq("Same question", "New answer", 0);
        }, "dup" + std::to_string(n++)));
        send(vd_window::ID_NEW);
        ASSERT_EQ(screenMode, SCREEN_NEW);
        // Taken before the grade, since afterwards currentElq may point to another item or to
        // none.
        u32 queuedId = currentElq->id;
        send(vd_window::ID_OK);
        // The reply must be armed before the grade, because the prompt is modal and opens inside
        // that call. The list of shown dialogs grows over the rounds, hence the count taken first.
        modals().arm(a.reply);
        size_t seen = modals().shown().size();
        send(vd_window::ID_GRADE_3);
        ASSERT_EQ(modals().shown().size(), seen + 1);
        const auto& box = modals().shown().back();
        EXPECT_EQ(box.caption, "Duplicate");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Add", "Edit", "Discard", "Replace"}));
        // One item was there before the grade. Add makes it 2; Replace adds one and deletes one,
        // which gives 1; Discard, Edit, Return and Escape leave the 1 untouched.
        EXPECT_EQ(learningWithQuestion("Same question"), (a.introduced ? 1 : 0) + (a.oldDeleted ? 0 : 1));
        EXPECT_EQ(recorder->deletedItems, a.oldDeleted ? std::vector<u32>{1700000100} : std::vector<u32>{});
        // Empty for Add and Replace as well: an item that enters the learning process does not go
        // through deleteQueueItem(), only a discarded one does.
        EXPECT_EQ(recorder->deletedQueued, a.queuedDeleted ? std::vector<u32>{queuedId} : std::vector<u32>{});
        EXPECT_EQ(screenMode, a.mode);
        // Only an introduced item becomes the previous item; a prompt that ended otherwise leaves
        // none.
        EXPECT_EQ(window->prevItem->valid, a.introduced);
        if (a.mode == SCREEN_NEW) {
            EXPECT_EQ(window->answerShown, 1) << "the item stays with its answer";
            EXPECT_EQ(currentElq, find_elq_by_id(queuedId));
        }
        if (a.mode == SCREEN_EDIT) {
            EXPECT_EQ(currentElq, find_elq_by_id(queuedId));
        }
        closeWindow();
    }
}

TEST_F(ReviewPrompts, ThePromptNamesAnotherCategoryAndShowsTheExistingAnswer) {
    theApp->duplicate_all = 3;
    openRecording(makeFolder([] {
        int verbs = find_or_add_cat("Verbs", 0);
        addItem(1700000200, "to go", "iść", verbs, 3);
        new_elq("to go", "chodzić", 0);
    }, "other"));
    send(vd_window::ID_NEW);
    send(vd_window::ID_OK);
    std::string answerShown;
    // The answer text is read inside the reply, while the dialog still exists. The cast is
    // unchecked and relies on the duplicate prompt being the next dialog to open.
    modals().arm([&](FXTopWindow* dialog) {
        answerShown = static_cast<duplicateBox*>(dialog)->answerText->getText().text();
        dialog->handle(dialog, FXSEL(SEL_COMMAND, duplicateBox::ID_ADD), nullptr);
    });
    send(vd_window::ID_GRADE_4);
    ASSERT_FALSE(modals().shown().empty());
    EXPECT_EQ(modals().shown().back().texts[0],
              "There is already an element in your database, but in another category (Verbs), that has exactly the "
              "same question.\nThe duplicate that is already in the learning process has the following answer:");
    EXPECT_EQ(answerShown, "iść");
}

TEST_F(ReviewPrompts, TheDifficultItemStripShowsItsFiguresAndItsHelpCanGoForGood) {
    // A day and a half ago: whole days are counted, so the strip says 1, and the half day to spare
    // keeps a slow run from reaching 2. The same number serves as the item's id, by which the loop
    // below recognises it.
    u32 created = static_cast<u32>(time(nullptr) - 36 * 3600);
    openRecording(makeFolder([created] {
        elem* hard = addItem(created, "Hard one", "h", 0, -1);
        hard->rp = 17;
        hard->ivl = 15;
        hard->gr = 2;
        elem* easy = addItem(1700000300, "Easy one", "e", 0, 0);
        // One review fewer than the hard item at the same interval: 17 brings the strip up and 16
        // does not.
        easy->rp = 16;
        easy->ivl = 15;
    }, "difficult"));
    difPanel* panel = window->difficultPanel;
    send(vd_window::ID_REVIEW);
    // Takes the two items in whichever order the review gives them, telling them apart by id.
    for (int i = 0; i < 2 && screenMode == SCREEN_REVIEW; i++) {
        ASSERT_TRUE(currentElem);
        bool difficult = currentElem->id == created;
        EXPECT_EQ(panel->shown() != 0, difficult) << currentElem->q;
        if (difficult) {
            EXPECT_STREQ(panel->reviewsLabel->getText().text(), "Reviews: 17");
            EXPECT_STREQ(panel->intervalLabel->getText().text(), "Interval: 15");
            EXPECT_STREQ(panel->gradeLabel->getText().text(), "Grade: 2");
            EXPECT_STREQ(panel->lifetimeLabel->getText().text(), "Lifetime: 1");
            EXPECT_EQ(panel->getBackColor(), window->questionArea->getBackColor());
            EXPECT_TRUE(panel->helpButton->shown());
            // Its buttons are the main window's own commands.
            EXPECT_EQ(panel->editButton->getSelector(), FXSelector(vd_window::ID_EDIT_MODE));
            EXPECT_EQ(panel->resetButton->getSelector(), FXSelector(vd_window::ID_MOVE_TO_QUEUE));
            EXPECT_EQ(panel->deleteButton->getSelector(), FXSelector(vd_window::ID_DELETE_ITEM));
        }
        send(vd_window::ID_OK);
        send(vd_window::ID_GRADE_4);
    }
    EXPECT_FALSE(panel->shown()) << "gone with the review";

    // The help, closed without its check, leaves the button; with it, the
    // button goes at once and for good.
    for (bool never : {false, true}) {
        // Sets the check explicitly both times, so the outcome does not depend on the state in
        // which the box comes up.
        modals().arm([never](FXTopWindow* dialog) {
            FXCheckButton* check = gui::findWidget<FXCheckButton>(dialog);
            check->setCheck(never);
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        // The strip is hidden by now, so its help is called by a message, not a click. The
        // button's shown() is its own flag and can still be tested under a hidden parent.
        panel->handle(app(), FXSEL(SEL_COMMAND, difPanel::ID_HELP), nullptr);
        EXPECT_EQ(modals().shown().back().caption, "Help on difficult items");
        EXPECT_EQ(panel->helpButton->shown() != 0, !never);
        EXPECT_EQ(theApp->help_on_difficult_items, !never);
    }
    // The choice is already in the settings file while the window is still open.
    EXPECT_NE(read_file(gui().settingsPath()).find("help_on_difficult_items=0"), std::string::npos);
    // Showing another item must not bring the button back.
    panel->showItem(20, 5, 1, static_cast<FXuint>(time(nullptr)));
    EXPECT_FALSE(panel->helpButton->shown());
    // The lifetime counts by the engine's clock, the one the schedule runs on.
    vd_set_now(1800000000);
    // The engine's clock is fixed, so the difference is exactly three days whatever the real time
    // is.
    panel->showItem(20, 5, 1, 1800000000 - 3 * 86400);
    EXPECT_STREQ(panel->lifetimeLabel->getText().text(), "Lifetime: 3");
    vd_set_now(0);
}

// A review in each mode as the user sees it, with the strip and the prompt.
class ReviewScreens : public ReviewPrompts {
protected:
    // The argument picks the file names and the expected labels, while the window's own language
    // comes from language(); the two have to agree.
    void shoot(const std::string& language) {
        const bool pl = language == "pl";
        theApp->duplicate_all = 1;
        // Exactly 400 days back; the seconds the test takes only add to that, and the part of a
        // day is dropped, so the strip says 400.
        u32 created = static_cast<u32>(time(nullptr) - 400 * 86400);
        openRecording(makeFolder([created] {
            int geo = find_or_add_cat("Geography", 0);
            categories[geo]->qbgclr = FXRGB(255, 248, 200);  // the strip takes it too
            elem* hard = addItem(created, "What is the capital of <b>Australia</b>?", "Canberra", geo, -1);
            hard->rp = 20;
            hard->ivl = 4;
            hard->gr = 1;
            // Shares its question with the queued item below, so that item's first grade brings up
            // the prompt.
            addItem(1700000400, "Same question", "Old answer", geo, 20);
            new_elq("Same question", "New answer", geo);
        }, "screens"));
        window->resize(900, 600);
        send(vd_window::ID_REVIEW);
        waitForHeldButtons();
        lookAt("review_question_" + language, window, {"root/Geography", pl ? "Powtórek: 20" : "Reviews: 20", pl ? "Interwał: 4" : "Interval: 4", pl ? "Ocena: 1" : "Grade: 1", pl ? "Istnieje: 400" : "Lifetime: 400", pl ? "Porada" : "Hint", "OK"});
        send(vd_window::ID_OK);
        waitForHeldButtons();
        lookAt("review_answer_" + language, window, {"root/Geography", pl ? "Powtórek: 20" : "Reviews: 20", "Stop", pl ? "0" : "Null", pl ? "5" : "Ideal"});
        // The reply takes its picture first and only then sends the command that closes the
        // dialog.
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "difficult_help_" + language + ".png",
                                                gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
        window->difficultPanel->handle(app(), FXSEL(SEL_COMMAND, difPanel::ID_HELP), nullptr);
        // The review is left with its item ungraded, before the queued item is called up.
        send(vd_window::ID_STOP);
        send(vd_window::ID_NEW);
        send(vd_window::ID_OK);
        waitForHeldButtons();
        lookAt("new_answer_" + language, window, {"root/Geography", "Stop", pl ? "0" : "Null", pl ? "5" : "Ideal"});
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "duplicate_" + language + ".png",
                                                gui::ModalSeam::send(duplicateBox::ID_ADD)));
        // The duplicate prompt opens and is answered within this call, so Force starts with no
        // dialog open.
        send(vd_window::ID_GRADE_4);
        send(vd_window::ID_FORCE);
        waitForHeldButtons();
        lookAt("force_question_" + language, window, {"root/Geography", pl ? "Porada" : "Hint", "OK"});
        send(vd_window::ID_OK);
        waitForHeldButtons();
        lookAt("force_answer_" + language, window, {"root/Geography", "Stop", pl ? "0" : "Null", pl ? "5" : "Ideal"});
    }
};

TEST_F(ReviewScreens, English) {
    shoot("en");
}

class ReviewScreensPolish : public ReviewScreens {
protected:
    int language() const override { return 2; }
};

TEST_F(ReviewScreensPolish, Polish) {
    shoot("pl");
}

}  // namespace

namespace {

// A key event as the X server gives it.
TEST_F(ReviewPrompts, HintAndTypingRevealTheAnswerALetterAtATime) {
    openRecording(makeFolder([] { addItem(1700000600, "Word?", "Ślimak", 0, -1); }, "hint"));
    send(vd_window::ID_REVIEW);
    ASSERT_EQ(screenMode, SCREEN_REVIEW);
    send(vd_window::ID_HINT);
    EXPECT_STREQ(window->answerArea->getText().text(), "Ś") << "a two-byte letter comes whole";
    // A letter that does not match returns false and reveals nothing: after this and the match
    // below, the area has gained one letter, not two.
    EXPECT_FALSE(window->checkTypedAnswer("x"));
    EXPECT_TRUE(window->checkTypedAnswer("L")) << "the other case counts";
    EXPECT_STREQ(window->answerArea->getText().text(), "Śl");
    // The middle button on Hint reveals one letter a click, here i, m and a, which leaves only the
    // k.
    for (int i = 0; i < 3; i++) send(vd_window::ID_HINT, SEL_MIDDLEBUTTONRELEASE);
    EXPECT_STREQ(window->answerArea->getText().text(), "Ślima");
    EXPECT_EQ(window->answerShown, 0);
    // The right button on OK gives a single letter too; as it is the last one, the whole answer
    // counts as shown.
    send(vd_window::ID_OK, SEL_RIGHTBUTTONRELEASE);
    EXPECT_EQ(window->answerShown, 1) << "the last letter reveals the answer as OK does";
    EXPECT_TRUE(app()->hasChore(window, vd_window::ID_TRAIN_NN));
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Grade? (one more review left for today).");
    send(vd_window::ID_HINT);
    send(vd_window::ID_OK);
    EXPECT_STREQ(window->answerArea->getText().text(), "Ślimak") << "nothing more once it is shown";
    closeWindow();
}

}  // namespace

namespace {

// Tells apart what a right click on Stop does under the two values of randomqueue, from the same
// revealed item.
TEST_F(ReviewPrompts, RightClickOnStopDrawsAnotherQueuedItemOnlyInRandomOrder) {
    openRecording(makeFolder([] {
        new_elq("First queued", "a", 0);
        new_elq("Second queued", "b", 0);
    }, "random"));
    send(vd_window::ID_NEW);
    send(vd_window::ID_OK);
    elem_queue* shown = currentElq;
    theApp->randomqueue = false;
    send(vd_window::ID_STOP, SEL_RIGHTBUTTONRELEASE);
    EXPECT_EQ(screenMode, SCREEN_NEW);
    EXPECT_EQ(currentElq, shown);
    EXPECT_EQ(window->answerShown, 1) << "nothing but the other windows' operations cancelled";

    theApp->randomqueue = true;
    send(vd_window::ID_STOP, SEL_RIGHTBUTTONRELEASE);
    EXPECT_EQ(screenMode, SCREEN_NEW);
    ASSERT_TRUE(currentElq);
    EXPECT_EQ(window->answerShown, 0);
    // With two items the draw may give the same one again, so the test asks only for a hidden
    // answer and a question that fits the current item.
    EXPECT_STREQ(window->questionArea->getText().text(), currentElq->q);
    // Still 2 in the queue: drawing again takes nothing out of it.
    EXPECT_STREQ(window->statusLine->getNormalText().text(),
                 "Press OK to see the answer (2 items in the queue left; 0 reviews left for today).");

    // A left click ends the mode.
    send(vd_window::ID_STOP);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    closeWindow();
}

}  // namespace
