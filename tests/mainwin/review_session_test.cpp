// Whole sessions of Review, New and Force on a real main window, driven by
// real input through the X server: the mode buttons, OK and the grade
// buttons clicked, grades given with the keyboard on the focused grade
// button, Cancel Last Grade by its key, Stop, closing; afterwards the
// folder's files are read back and must hold exactly the schedules the
// engine computed for those grades, and untouched texts.
#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "engine/ann.h"
#include "engine/grading.h"
#include "engine/schedule.h"
#include "framework/button_push.h"
#include "main_window_fixture.h"
#include <fxkeys.h>
#include <algorithm>
#include <map>

namespace {

// The fields of a learning item that grading and saving must keep.
struct schedule {
    std::string q, a;
    int ctgr, tmtrpt, stmtrpt, livl, rllivl, ivl, rp, gr;
    bool operator!=(const schedule& o) const { return !(*this == o); }
    bool operator==(const schedule& o) const {
        return q == o.q && a == o.a && ctgr == o.ctgr && tmtrpt == o.tmtrpt && stmtrpt == o.stmtrpt &&
               livl == o.livl && rllivl == o.rllivl && ivl == o.ivl && rp == o.rp && gr == o.gr;
    }
    friend void PrintTo(const schedule& s, std::ostream* os) {
        *os << "{" << s.q << " / " << s.a << " c" << s.ctgr << " t" << s.tmtrpt << " s" << s.stmtrpt << " l"
            << s.livl << " r" << s.rllivl << " i" << s.ivl << " rp" << s.rp << " g" << s.gr << "}";
    }
};

schedule scheduleOf(const elem* e) {
    return {e->q, e->a, e->ctgr, e->tmtrpt, e->stmtrpt, e->livl, e->rllivl, e->ivl, e->rp, e->gr};
}

// Every learning item of the open engine by its question (ids of new items
// are not known in advance), and the queued questions.
std::map<std::string, schedule> learningItems() {
    std::map<std::string, schedule> items;
    for (elem* e = elem_list; e; e = e->next) items[e->q] = scheduleOf(e);
    return items;
}

class ReviewSession : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\n"; }

    void open() {
        openWindow(makeSample());
        // Room for every button of the column, as a user's window has.
        window->resize(900, 700);
        runUntil([this] { return !app()->hasChore(window, vd_window::ID_NN_INIT); });
        if (!nn_ready) vd_nn_init();
        input().focus(window);
        ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    }

    // Reveals the shown question with a click on OK.
    void reveal() {
        click(window->okButton);
        ASSERT_TRUE(runUntil([this] { return window->answerShown == 1; }));
    }

    // Grades the shown item: with Space on the focused Good button, or a
    // click on the grade's button. Gives the id of the graded item, which
    // is found again by its question for a queued item.
    void grade(int g, bool withKey) {
        FXButton* button = window->gradeButtons[g];
        ASSERT_TRUE(runUntil([button] { return button->isEnabled(); }));
        if (withKey) {
            ASSERT_TRUE(runUntil([button] { return button->hasFocus(); })) << "the grade focus option puts the focus on Good";
            input().tapKey(KEY_space);
        } else {
            settle();
            input().click(button);
        }
        ASSERT_TRUE(runUntil([this] { return window->answerShown == 0; }));
        runUntilIdle();
    }

    // The window closed with Exit, then the folder read back by the engine.
    std::map<std::string, schedule> closeAndReadBack(std::vector<std::string>* queued = nullptr) {
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
        EXPECT_TRUE(windowGone);
        engine_reset();
        EXPECT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        std::map<std::string, schedule> items = learningItems();
        if (queued)
            for (elem_queue* q = queue_list; q; q = q->next) queued->push_back(q->q);
        vd_deinit(1);
        engine_reset();
        return items;
    }
};

TEST_F(ReviewSession, ReviewGradesCancelsStopsAndTheFilesHoldTheSchedules) {
    open();
    std::map<std::string, schedule> before = learningItems();

    click(window->reviewButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    EXPECT_TRUE(window->hintButton->shown());
    EXPECT_FALSE(window->gradeButtons[0]->shown());
    std::string first = currentElem->q;
    reveal();
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Grade? (2 reviews left for today).");
    EXPECT_FALSE(window->okButton->shown());
    grade(4, true);
    schedule firstGraded = learningItems()[first];
    EXPECT_EQ(firstGraded.gr, 4);
    EXPECT_GT(firstGraded.tmtrpt, before[first].tmtrpt) << "rescheduled ahead";

    // The second due item is on the screen; Stop ends the review.
    ASSERT_EQ(screenMode, SCREEN_REVIEW);
    ASSERT_TRUE(currentElem);
    EXPECT_NE(first, currentElem->q);
    EXPECT_STREQ(window->statusLine->getNormalText().text(),
                 "Press OK to see the answer (one more review left for today).");
    EXPECT_FALSE(window->stopButton->shown()) << "Stop comes with the answer";
    reveal();
    click(window->stopButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));

    // Cancel Last Grade by its key: the first item again, its answer shown,
    // its schedule as before the grade.
    EXPECT_TRUE(window->prevItem->valid);
    input().tapKey(KEY_z, CONTROLMASK | ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW; }));
    ASSERT_TRUE(currentElem);
    EXPECT_EQ(currentElem->q, first);
    EXPECT_EQ(scheduleOf(currentElem), before[first]);
    EXPECT_EQ(window->answerShown, 1);
    EXPECT_FALSE(window->prevItem->valid);
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[4]->hasFocus(); })) << "the cancelled grade's button";

    // Graded again, with the mouse this time; then what is still due with the key.
    grade(1, false);
    std::map<std::string, schedule> graded = learningItems();
    EXPECT_EQ(graded[first].gr, 1);
    ASSERT_TRUE(currentElem);
    std::string second = currentElem->q;
    for (int round = 0; round < 5 && screenMode == SCREEN_REVIEW; round++) {
        reveal();
        grade(4, true);
    }
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->questionArea->getText().text(), "No more scheduled repetitions left for today.");
    graded = learningItems();
    EXPECT_EQ(graded[second].gr, 4);

    std::map<std::string, schedule> readBack = closeAndReadBack();
    EXPECT_EQ(readBack, graded);
    EXPECT_EQ(readBack["Later"], before["Later"]);
    EXPECT_EQ(readBack[first].q, before[first].q) << "texts are not rewritten";
}

TEST_F(ReviewSession, NewIntroducesQueuedItemsAndTheUndoQueuesOneAgain) {
    open();
    click(window->newButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_NEW && currentElq; }));
    std::string first = currentElq->q;
    reveal();
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Grade?");
    grade(4, true);
    ASSERT_EQ(screenMode, SCREEN_NEW);
    ASSERT_TRUE(currentElq);
    std::string second = currentElq->q;
    EXPECT_NE(first, second);
    EXPECT_STREQ(window->statusLine->getNormalText().text(),
                 "Press OK to see the answer (1 items in queue left; 2 reviews left for today).");
    reveal();
    grade(3, false);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->questionArea->getText().text(), "No more items left in the queue.");
    EXPECT_EQ(get_elq_count(), 0);

    // The second item goes back to the queue, its answer shown for a new grade.
    input().tapKey(KEY_z, CONTROLMASK | ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_NEW && currentElq; }));
    EXPECT_EQ(currentElq->q, second);
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_EQ(learningItems().count(second), 0u);
    EXPECT_EQ(window->answerShown, 1);
    grade(5, false);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    std::map<std::string, schedule> graded = learningItems();
    ASSERT_EQ(graded.count(first), 1u);
    ASSERT_EQ(graded.count(second), 1u);
    EXPECT_EQ(graded[first].gr, 4);
    EXPECT_EQ(graded[second].gr, 5);
    EXPECT_EQ(graded[second].rp, 0);

    std::vector<std::string> queued;
    EXPECT_EQ(closeAndReadBack(&queued), graded);
    EXPECT_TRUE(queued.empty());
}

TEST_F(ReviewSession, ForceReviewsItemsAheadOfScheduleUntilStopped) {
    open();
    click(window->forceButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FORCE && currentElem; }));
    EXPECT_FALSE(theApp->randomforce) << "the left button runs in normal order";
    std::vector<std::string> seen;
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(screenMode, SCREEN_FORCE);
        ASSERT_TRUE(currentElem);
        seen.push_back(currentElem->q);
        reveal();
        EXPECT_STREQ(window->statusLine->getNormalText().text(),
                     "Forced-reviews mode. Pick a grade or press \"Stop\" to finish.");
        grade(round % 2 ? 2 : 4, round % 2 == 0);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Capital of Poland?", "Later", "What is <b>H2O</b>?"}))
        << "each item once";
    reveal();
    click(window->stopButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));

    // The last grade undone and given again.
    std::map<std::string, schedule> graded = learningItems();
    std::string last = seen.back();
    input().tapKey(KEY_z, CONTROLMASK | ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FORCE && currentElem; }));
    last = currentElem->q;
    EXPECT_NE(scheduleOf(currentElem), graded[last]);
    grade(0, false);
    graded = learningItems();
    EXPECT_EQ(graded[last].gr, 0);
    EXPECT_EQ(closeAndReadBack(), graded);
}

}  // namespace

namespace {

// The chooser of a right click answered with one category, by id.
gui::ModalSeam::Answer chooseCategory(const char* name) {
    return [name](FXTopWindow* dialog) {
        int index = find_or_add_cat(name, 0);
        catListDialog* chooser = static_cast<catListDialog*>(dialog);
        chooser->getList()->killSelection();
        chooser->selectCategory(cat_id_by_index(index));
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

TEST_F(ReviewSession, TheRightButtonChoosesTheCategoriesOfAReview) {
    open();
    // Cancelled: nothing starts.
    modals().arm(gui::ModalSeam::cancel());
    settle();
    input().click(window->reviewButton, 3);
    ASSERT_TRUE(runUntil([this] { return !modals().shown().empty(); }));
    runUntilIdle();
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_EQ(modals().shown().back().caption, "Select categories");

    modals().arm(chooseCategory("Sciences"));
    input().click(window->reviewButton, 3);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    EXPECT_STREQ(currentElem->q, "What is <b>H2O</b>?") << "only the chosen category's item";
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Press OK to see the answer (2 reviews left).")
        << "the count covers every category";
    reveal();
    grade(4, true);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->questionArea->getText().text(),
                 "No more scheduled repetitions for today left in this category (Sciences).");
}

TEST_F(ReviewSession, RandomForceOverChosenCategoriesEndsWhenEachItemCameOnce) {
    open();
    modals().arm([](FXTopWindow* dialog) {
        dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_RANDOM_FORCE), nullptr);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_SELECT_ALL), nullptr);
    });
    settle();
    input().click(window->forceButton, 3);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FORCE && currentElem; }));
    EXPECT_EQ(modals().shown().back().caption, "Select active categories");
    EXPECT_TRUE(theApp->randomforce);
    EXPECT_EQ(window->reviewCategories, nullptr) << "Select All means every category";
    std::vector<std::string> seen;
    for (int round = 0; round < 4 && screenMode == SCREEN_FORCE; round++) {
        seen.push_back(currentElem->q);
        reveal();
        EXPECT_STREQ(window->statusLine->getNormalText().text(),
                     ("Forced-reviews mode. Pick a grade. " + std::to_string(3 - round) + " left.").c_str());
        grade(3, false);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->questionArea->getText().text(), "All items reviewed.");

    // New over one chosen category.
    modals().arm(chooseCategory("Sciences"));
    input().click(window->newButton, 3);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_NEW && currentElq; }));
    EXPECT_STREQ(currentElq->q, "Second queued");
}

}  // namespace

namespace {

// A session in the language of the test's parameter (1 English, 2 Polish).
class ReviewSessionInLanguage : public ReviewSession, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\n"; }
};

// New over one chosen category whose part of the queue is empty turns into
// typing in that category; the placeholders it shows count as empty, in
// either language, so OK asks for the question instead of storing them.
class NewIntoInput : public ReviewSessionInLanguage {};

TEST_P(NewIntoInput, AnEmptyChosenCategoryIsTypedIntoAndItsPlaceholdersAreNotStored) {
    bool polish = GetParam() == 2;
    open();
    int music = find_or_add_cat("Music", 0);
    new_elq("Who wrote Polonaises?", "Chopin", music);
    // The chooser lists only categories with queued items: the last one of
    // the chosen category leaves while it is open.
    modals().arm([&](FXTopWindow* dialog) {
        elem_queue* last = find_elq_by_qa("Who wrote Polonaises?", "Chopin", music);
        chooseCategory("Music")(dialog);
        delete_elq(last);
    });
    int queued = get_elq_count() - 1;
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    input().click(window->newButton, 3);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
    EXPECT_EQ(modals().shown().back().caption, polish ? "Nauka nowych" : "Learn New");
    EXPECT_EQ(window->inputCategory, music);
    EXPECT_STREQ(window->questionArea->getText().text(), polish ? "Tutaj wpisz pytanie." : "Type question here.");
    EXPECT_FALSE(window->hasUnsavedInput());
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    EXPECT_EQ(modals().shown().back().caption, polish ? "Nowy element" : "New Item");
    EXPECT_EQ(get_elq_count(), queued);
    // Typed for real, the item goes to the chosen category's queue.
    window->questionArea->setText("Who wrote Mazurkas?");
    window->answerArea->setText("Chopin");
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    EXPECT_NE(find_elq_by_qa("Who wrote Mazurkas?", "Chopin", music), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, NewIntoInput, ::testing::Values(1, 2));

// Delete and Move To The Queue by their keys in a Review of one chosen
// category: the next question's count of reviews left covers every
// category, as at the start of the Review and after a grade.
class ChosenReviewRemovals : public ReviewSessionInLanguage {};

TEST_P(ChosenReviewRemovals, TheReviewsLeftCountEveryCategory) {
    openWindow(makeFolder([] {
        int sciences = find_or_add_cat("Sciences", 0);
        addItem(1700000011, "Atoms?", "a", sciences, -2);
        addItem(1700000012, "Cells?", "c", sciences, -1);
        addItem(1700000013, "Stars?", "s", sciences, 0);
        addItem(1700000014, "Capital of Poland?", "Warsaw", 0, 0);
        addItem(1700000015, "Capital of France?", "Paris", 0, 0);
    }));
    window->resize(900, 700);
    input().focus(window);
    settle();
    auto left = [this](int due) {
        return std::string(GetParam() == 2 ? "Naciśnij OK, aby zobaczyć odpowiedź (pozostało powtórek: "
                                           : "Press OK to see the answer (") +
               std::to_string(due) + (GetParam() == 2 ? ")." : " reviews left).");
    };
    modals().arm(chooseCategory("Sciences"));
    input().click(window->reviewButton, 3);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    EXPECT_EQ(window->statusLine->getNormalText().text(), left(5));

    struct removal {
        FXuint key;      // with Control
        int learning;    // learning items left after it
    };
    for (const removal& r : {removal{KEY_d, 4}, removal{KEY_q, 3}}) {
        SCOPED_TRACE(r.learning);
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        input().focus(window);
        input().tapKey(r.key, CONTROLMASK);
        ASSERT_TRUE(runUntil([&] { return get_elem_count() == r.learning && !app()->getModalWindow(); }));
        ASSERT_EQ(screenMode, SCREEN_REVIEW);
        ASSERT_TRUE(currentElem);
        EXPECT_EQ(currentElem->ctgr, find_or_add_cat("Sciences", 0)) << "only the chosen category's items";
        EXPECT_EQ(window->statusLine->getNormalText().text(), left(r.learning));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChosenReviewRemovals, ::testing::Values(1, 2));

}  // namespace
