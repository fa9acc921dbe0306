// Cancel Last Grade beyond the review sessions: the typed items of Input,
// items that went away meanwhile, the network's training cases, and the
// commands held back while the network starts up.
#include "engine/ann.h"
#include "engine/grading.h"
#include "main_window_fixture.h"

namespace {

class ReviewUndo : public MainWindowTest {
protected:
    void open() {
        openWindow(makeSample());
        if (!nn_ready) vd_nn_init();
    }
    void send(FXSelector id) { window->handle(app(), FXSEL(SEL_COMMAND, id), nullptr); }
    // What the update handler makes of the menu entry.
    bool cancelEnabled() {
        FXMenuCommand* entry = window->menuEntry(vd_window::ID_CANCEL_LAST_GRADE);
        window->handle(entry, FXSEL(SEL_UPDATE, vd_window::ID_CANCEL_LAST_GRADE), nullptr);
        return entry->isEnabled();
    }
};

TEST_F(ReviewUndo, TypedItemsGoBackToTheScreenWithTheirStickRequest) {
    open();
    // Stored in the queue with OK, with a stick request applied.
    elem_queue* typed = new_elq("Typed question", "Typed answer", 0);
    RememberStick request;
    request.hardTo = 1700000002;
    window->prevItem->set_elq(typed, request);
    send(vd_window::ID_CANCEL_LAST_GRADE);
    EXPECT_EQ(screenMode, SCREEN_INPUT);
    EXPECT_STREQ(window->questionArea->getText().text(), "Typed question");
    EXPECT_STREQ(window->answerArea->getText().text(), "Typed answer");
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_EQ(find_elq_by_q("Typed question", 0), nullptr);
    EXPECT_EQ(window->stickRequest.hardTo, 1700000002u);
    EXPECT_EQ(window->addToQueue, 1);
    EXPECT_FALSE(window->prevItem->valid);

    // Graded into learning with its reversed twin: both go.
    window->showIdleText(nullptr);
    elem* item = new_elem(3, "Front", "Back", 0);
    elem* twin = new_elem_next_id(3, "Back", "Front", 0);
    window->prevItem->rememberElem(item, SCREEN_INPUT);
    window->prevItem->reverseId = twin->id;
    int before = get_elem_count();
    send(vd_window::ID_CANCEL_LAST_GRADE);
    EXPECT_EQ(screenMode, SCREEN_INPUT);
    EXPECT_EQ(get_elem_count(), before - 2);
    EXPECT_STREQ(window->questionArea->getText().text(), "Front");
    EXPECT_STREQ(window->answerArea->getText().text(), "Back");
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Pick a grade: how well you remember the fact.");
}

// An item typed and not stored yet is offered for the queue before the
// undone one takes its place on the screen; No lets it go.
TEST_F(ReviewUndo, AnUnsavedTypedItemIsOfferedBeforeTheUndoneOneReplacesIt) {
    open();
    theApp->alwaysdefaultcat = true;
    for (bool keep : {true, false}) {
        send(vd_window::ID_INPUT);
        ASSERT_EQ(screenMode, SCREEN_INPUT);
        std::string stored = keep ? "Stored before" : "Stored earlier";
        window->prevItem->set_elq(new_elq(stored.c_str(), "Its answer", 0), RememberStick());
        std::string typing = keep ? "Still typing" : "Typed in vain";
        window->questionArea->setText(typing.c_str());
        window->answerArea->setText("Not stored yet");
        modals().arm(gui::ModalSeam::send(keep ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO));
        send(vd_window::ID_CANCEL_LAST_GRADE);
        EXPECT_EQ(modals().shown().back().caption, "Not Saved Element");
        EXPECT_EQ(find_elq_by_qa(typing.c_str(), "Not stored yet", 0) != nullptr, keep);
        EXPECT_STREQ(window->questionArea->getText().text(), stored.c_str());
        EXPECT_EQ(screenMode, SCREEN_INPUT);
        window->showIdleText(nullptr);
    }
}

TEST_F(ReviewUndo, AnItemDeletedMeanwhileLeavesNothingToUndo) {
    open();
    send(vd_window::ID_REVIEW);
    send(vd_window::ID_OK);
    elem* graded = currentElem;
    send(vd_window::ID_GRADE_4);
    EXPECT_TRUE(cancelEnabled());
    // Deleted by a way that does not know of the memory (a category
    // deletion, the duplicate removal, a synchronisation).
    if (currentElem == graded) mainWindowState::currentElem = nullptr;
    delete_elem(graded);
    unsigned char mode = screenMode;
    send(vd_window::ID_CANCEL_LAST_GRADE);
    EXPECT_EQ(screenMode, mode) << "the screen stays as it is";
    EXPECT_FALSE(cancelEnabled());
}

TEST_F(ReviewUndo, UndoingAnIntroductionKeepsTheTrainingCaseOfAnEarlierReview) {
    open();
    send(vd_window::ID_REVIEW);
    send(vd_window::ID_OK);
    send(vd_window::ID_GRADE_4);
    int cases = ucases_count;
    window->showIdleText(nullptr);
    send(vd_window::ID_NEW);
    send(vd_window::ID_OK);
    send(vd_window::ID_GRADE_4);
    send(vd_window::ID_CANCEL_LAST_GRADE);
    EXPECT_EQ(screenMode, SCREEN_NEW);
    EXPECT_EQ(ucases_count, cases) << "an introduction gives the network no case, so its undo takes none";

    // A review's undo takes back the case its grade added.
    window->showIdleText(nullptr);
    send(vd_window::ID_REVIEW);
    ASSERT_EQ(screenMode, SCREEN_REVIEW);
    send(vd_window::ID_OK);
    int beforeGrade = ucases_count;
    send(vd_window::ID_GRADE_2);
    bool added = last_grading_added_case != 0;
    EXPECT_EQ(ucases_count, beforeGrade + (added ? 1 : 0));
    send(vd_window::ID_CANCEL_LAST_GRADE);
    EXPECT_EQ(ucases_count, beforeGrade);
}

TEST_F(ReviewUndo, NewAndGradesWaitForTheNetworkToStart) {
    open();
    app()->addChore(window, vd_window::ID_NN_INIT);
    send(vd_window::ID_NEW);
    EXPECT_EQ(screenMode, SCREEN_IDLE) << "New waits for the network";
    send(vd_window::ID_REVIEW);
    send(vd_window::ID_OK);
    elem* shown = currentElem;
    u16 due = shown->tmtrpt;
    send(vd_window::ID_GRADE_5);
    EXPECT_EQ(currentElem, shown) << "the grade is ignored";
    EXPECT_EQ(shown->tmtrpt, due);
    app()->removeChore(window, vd_window::ID_NN_INIT);
    send(vd_window::ID_GRADE_5);
    EXPECT_NE(shown->tmtrpt, due);
}

}  // namespace
