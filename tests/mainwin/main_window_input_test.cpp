// Typing new items in the real main window: Input, the prompts and checks
// before storing, storing into the queue and into learning, the offer to
// store a typed item before it would be lost, and the texts in the folder's
// files after closing.
#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/message_box.h"
#include "main_window_fixture.h"
#include "mainwin/item_texts.h"
#include "../temp_dir.h"
#include <fxkeys.h>

namespace {

// Follows typed items from the two text areas through the checks and prompts into the queue or
// into learning. InputTest runs once per language and enters Input mode through startInput(),
// while CategoryChoiceTest opens the window idle, since there the category prompt is itself under
// test. Dialogs are modal, so a test arms the answer before the call that raises one, then reads
// the captions and texts collected in modals().shown(). That list grows through a test, so its
// size also tells whether a step raised a message.
class InputTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // With alwaysdefaultcat=1 Input starts without the category chooser, so startInput() needs no
    // answer armed for it. CategoryChoiceTest leaves these settings out to get the chooser.
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) +
               "\nalwaysdefaultcat=1\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
    bool polish() const { return GetParam() == 2; }
    void startInput() {
        openWindow(makeSample());
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INPUT), nullptr);
        settle();
    }
    // Real typing into an area, which gets the focus first.
    void typeInto(myText* area, const char* text) {
        // Key presses go to the widget that has the focus, so typing waits until the area really
        // has it. A failed ASSERT here leaves this helper, not the test that called it.
        input().focus(window);
        area->setFocus();
        ASSERT_TRUE(runUntil([&] { return area->hasFocus(); }));
        input().type(text);
        std::string expected = text;
        // Looks for the text anywhere in the area, because the area may already hold other text,
        // as in the length limit test. A caller that needs the exact content compares it itself.
        EXPECT_TRUE(runUntil([&] { return std::string(area->getText().text()).find(expected) != std::string::npos; }));
    }
    // The end of the window's focus chain.
    FXWindow* focusedWidget() const {
        // A window knows just which of its children has the focus, so the walk goes down level by
        // level. With no child focused the result is the main window itself.
        FXWindow* w = window;
        while (w->getFocus()) w = w->getFocus();
        return w;
    }
    static std::string fileText(const std::string& path) { return read_file(path); }
};

TEST_P(InputTest, TypedItemsGoToTheQueueAndIntoLearningAndReachTheFiles) {
    startInput();
    ASSERT_EQ(screenMode, SCREEN_INPUT);
    // Few items yet: the placeholders guide the user, selected so typing replaces them.
    EXPECT_STREQ(window->questionArea->getText().text(), polish() ? "Tutaj wpisz pytanie." : "Type question here.");
    EXPECT_TRUE(window->questionArea->isEditable());
    // The grade buttons are up during Input too, as a grade stores the typed item straight into
    // learning.
    EXPECT_TRUE(window->gradeButtons[5]->shown());
    screenshot(polish() ? "main_window_input_typing_pl" : "main_window_input_typing_en", window);

    typeInto(window->questionArea, "Zażółć gęślą jaźń?");
    typeInto(window->answerArea, "Źdźbło");
    EXPECT_STREQ(window->questionArea->getText().text(), "Zażółć gęślą jaźń?") << "the placeholder was replaced";
    EXPECT_TRUE(window->hasUnsavedInput());
    waitForHeldButtons();
    settle();
    screenshot(polish() ? "main_window_input_typed_pl" : "main_window_input_typed_en", window);
    // Counted just before storing, as the sample folder already brings two queued items.
    int queued = get_elq_count();
    window->storeTypedItemWithOk();
    EXPECT_EQ(get_elq_count(), queued + 1);
    ASSERT_NE(find_elq_by_qa("Zażółć gęślą jaźń?", "Źdźbło", 0), nullptr);
    EXPECT_EQ(window->questionArea->getLength(), 0) << "emptied for the next item";
    EXPECT_EQ(screenMode, SCREEN_INPUT);

    typeInto(window->questionArea, "Stolica Polski?");
    typeInto(window->answerArea, "Warszawa");
    // OK went to the queue; a grade makes a learning item instead, so this time the other count
    // has to grow.
    int items = get_elem_count();
    window->storeTypedItemWithGrade(4);
    EXPECT_EQ(get_elem_count(), items + 1);
    elem* graded = find_elem_by_qa("Stolica Polski?", "Warszawa", 0);
    ASSERT_NE(graded, nullptr);
    EXPECT_EQ(graded->gr, 4);
    EXPECT_TRUE(window->prevItem->valid);
    EXPECT_EQ(window->prevItem->itemId, graded->id) << "Cancel Last Grade can take it back";

    // Exit deletes the window, so from here on the window pointer must not be used; windowGone and
    // db belong to the fixture and stay valid. TearDown() sees windowGone and does not delete the
    // window again.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    ASSERT_TRUE(windowGone);
    // The item stored with OK is looked for in the queue file and the graded one in the elements
    // file, so both ways of storing are followed to disk.
    EXPECT_NE(fileText(db + "queue.txt").find("Zażółć gęślą jaźń?"), std::string::npos);
    EXPECT_NE(fileText(db + "elements.bin").find("Stolica Polski?"), std::string::npos);
}

TEST_P(InputTest, IncompleteOrForbiddenTextsAreNotStored) {
    startInput();
    int queued = get_elq_count();
    // The placeholders untouched.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->storeTypedItemWithOk();
    // The answer is still a placeholder as well, but the check stops at the question: one message,
    // not two.
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].texts[0], polish() ? "Wpisz pytanie w polu pytania." : "Type your question in the question field.");
    // An empty answer gets its placeholder back, selected, and the focus.
    window->questionArea->setText("Q");
    // No answer is armed, as an empty answer is dealt with in the window without a message. The
    // count of 2 after the next message confirms that none came up in between.
    window->answerArea->setText("");
    window->storeTypedItemWithOk();
    EXPECT_STREQ(window->answerArea->getText().text(), polish() ? "Tutaj wpisz odpowiedź." : "Type answer here.");
    EXPECT_EQ(focusedWidget(), window->answerArea);
    // An image stands in for the answer text.
    window->answerArea->setText("");
    window->answerImage = "pic.png";
    // checkNewItemTexts() returns true when something stops the storing, so false means that the
    // image was accepted in place of text.
    EXPECT_FALSE(window->checkNewItemTexts());
    window->answerImage = FXString();
    // A closing block tag stops OK, selected in its area; a grade stores it.
    window->answerArea->setText("one</a>two");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->storeTypedItemWithOk();
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].texts[0],
              polish() ? "Następujące elementy nie mogą być częścią pytania ani odpowiedzi:\n \"</q>\", \"</a>\"."
                       : "Following elements cannot be part of question or answer:\n \"</q>\", \"</a>\".");
    // Positions count from 0 and the end is exclusive: "one" takes 0 to 2, the four characters of
    // "</a>" take 3 to 6, so the selection runs from 3 to 7.
    EXPECT_EQ(window->answerArea->getSelStartPos(), 3);
    EXPECT_EQ(window->answerArea->getSelEndPos(), 7);
    EXPECT_EQ(get_elq_count(), queued);
    // The question "Q" is still in its area from above. The item is found with the tag unchanged,
    // unlike one stored into the queue, where the tag is rewritten.
    window->storeTypedItemWithGrade(3);
    EXPECT_NE(find_elem_by_qa("Q", "one</a>two", 0), nullptr);
}

TEST_P(InputTest, TypedItemIsOfferedForStoringBeforeItIsLost) {
    startInput();
    int queued = get_elq_count();
    window->questionArea->setText("Kept question");
    window->answerArea->setText("Kept </q> answer");
    // The result tells the caller whether to stop: true for Cancel, false for both No and Yes. The
    // queue therefore has to be looked at to tell the last two apart.
    modals().arm(gui::ModalSeam::cancel());
    EXPECT_TRUE(window->askSaveUnsavedInput()) << "Cancel: the caller does nothing";
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    EXPECT_FALSE(window->askSaveUnsavedInput());
    // No stores nothing and leaves the texts in their areas, which is why the Yes that follows can
    // store the same item.
    EXPECT_EQ(get_elq_count(), queued);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    EXPECT_FALSE(window->askSaveUnsavedInput());
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "Niezapisany element" : "Not Saved Element");
    // Stored, with the block tag defused so the queue file stays whole.
    EXPECT_NE(find_elq_by_qa("Kept question", "Kept [/q] answer", 0), nullptr);
    // A placeholder is no content: nothing to offer.
    window->questionArea->setText(polish() ? "Tutaj wpisz pytanie." : "Type question here.");
    EXPECT_FALSE(window->hasUnsavedInput());
}

TEST_P(InputTest, CommandsThatWouldReplaceATypedItemAskFirstAndCancelKeepsIt) {
    startInput();
    window->questionArea->setText("Unsaved question");
    window->answerArea->setText("Unsaved answer");
    const FXSelector commands[] = {vd_window::ID_STOP, vd_window::ID_REVIEW, vd_window::ID_NEW, vd_window::ID_FORCE,
                                   vd_window::ID_FIND, vd_window::ID_KNOWLEDGE_MANAGER};
    // Cancel leaves the window as it was, so one typed item serves all six commands in a row. The
    // id is printed with a failure to tell which command caused it.
    for (FXSelector id : commands) {
        size_t before = modals().shown().size();
        modals().arm(gui::ModalSeam::cancel());
        window->handle(app(), FXSEL(SEL_COMMAND, id), nullptr);
        ASSERT_EQ(modals().shown().size(), before + 1) << id;
        EXPECT_EQ(modals().shown().back().caption, polish() ? "Niezapisany element" : "Not Saved Element") << id;
        EXPECT_EQ(screenMode, SCREEN_INPUT) << id;
        EXPECT_STREQ(window->questionArea->getText().text(), "Unsaved question") << id;
        // The last command would open a window of its own, so an unchanged screen mode would not
        // be enough to show that it was held back.
        EXPECT_EQ(openKnowledgeManager, nullptr) << id;
    }
}

TEST_P(InputTest, PolishTextIsCutAtTheLimitOnCharacterBoundaries) {
    startInput();
    // "ż" is two bytes: the limit falls inside the last one that would fit.
    FXString longText;
    // Half the limit in two-byte letters fills it, and ten more go over it by about 20 bytes: a
    // limit of 1000, for example, would give 510 letters in 1020 bytes.
    for (int i = 0; i < NEW_ITEM_TEXT_LIMIT / 2 + 10; i++) longText += "ż";
    window->questionArea->setText(longText);
    typeInto(window->questionArea, "ę");
    window->answerArea->setText("Odpowiedź");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->storeTypedItemWithOk();
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "Maksymalna długość pytania" : "Maximum Question Length");
    elem_queue* stored = nullptr;
    // Relies on new items going to the end of the queue. The sample's own queued items already
    // make the result non-null, so it is the answer compared at the end that shows this is the new
    // item.
    for (elem_queue* q = queue_list; q; q = q->next) stored = q;
    ASSERT_NE(stored, nullptr);
    size_t length = strlen(stored->q);
    EXPECT_LE(length, static_cast<size_t>(NEW_ITEM_TEXT_LIMIT));
    // Keeping the last letter whole may cost one byte at most: a limit of 999 would leave 998
    // bytes, a limit of 1000 all 1000.
    EXPECT_GE(length, static_cast<size_t>(NEW_ITEM_TEXT_LIMIT - 1));
    EXPECT_EQ(length % 2, 0u) << "whole two-byte letters only";
    EXPECT_STREQ(stored->a, "Odpowiedź");
}

TEST_P(InputTest, DuplicatesAreAskedAboutAndAndViceVersaStoresBothWays) {
    // With this on, an equal question is enough to be asked about: the sample has "Capital of
    // Poland?" with the answer "Warsaw", and the one typed below differs.
    theApp->duplicate_all = 1;
    startInput();
    window->questionArea->setText("Capital of Poland?");
    window->answerArea->setText("Warsaw again");
    int queued = get_elq_count();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));  // discard
    window->storeTypedItemWithOk();
    EXPECT_EQ(get_elq_count(), queued);
    EXPECT_EQ(window->questionArea->getLength(), 0) << "discarded";
    window->questionArea->setText("Capital of Poland?");
    window->answerArea->setText("Warsaw again");
    modals().arm(gui::ModalSeam::cancel());  // edit: the texts stay
    window->storeTypedItemWithOk();
    EXPECT_STREQ(window->questionArea->getText().text(), "Capital of Poland?");
    // Off again for the second half, where no answer is armed and storing must go through without
    // a prompt.
    theApp->duplicate_all = 0;
    theApp->and_vice_versa = true;
    window->questionArea->setText("Dog");
    window->answerArea->setText("Pies");
    // The number is the id of the sample's "Capital of Poland?" item. The request waits in the
    // window until the next item is stored, which takes it over.
    window->stickRequest.softTo = 1700000002;
    window->storeTypedItemWithOk();
    elem_queue* forward = find_elq_by_qa("Dog", "Pies", 0);
    elem_queue* reverse = find_elq_by_qa("Pies", "Dog", 0);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(forward->sstick, 1700000002u) << "the pending stick goes to the first item only";
    EXPECT_EQ(reverse->sstick, 0u);
    // Cleared once used, or the next typed item would be tied to the same one.
    EXPECT_EQ(window->stickRequest.softTo, 0u);
    // One OK stored two items, and the one remembered as previous is the forward one, as typed.
    EXPECT_EQ(window->prevItem->queuedId, forward->id);
    theApp->and_vice_versa = false;
}

INSTANTIATE_TEST_SUITE_P(Languages, InputTest, ::testing::Values(1, 2));

}  // namespace

namespace {

// With categories in use, Input and Change Category ask the category chooser.
class CategoryChoiceTest : public MainWindowTest {
protected:
    // Looks up the index of Sciences in the loaded list instead of assuming its place. If it is
    // missing, the failed ASSERT keeps the test body from running.
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
        sciences = -1;
        for (int i = 0; i < categories_count; i++)
            if (strcmp(categories[i]->name, "Sciences") == 0) sciences = i;
        ASSERT_GE(sciences, 0);
    }
    // Answers the chooser with a category.
    void choose(int index) {
        // The answer runs later, when the dialog opens and choose() has long returned, so the
        // index is captured by value. The next modal window has to be the category chooser,
        // because the cast does not check it. The chooser selects by category id, while the tests
        // work with indexes, hence the conversion.
        modals().arm([index](FXTopWindow* dialog) {
            static_cast<catListDialog*>(dialog)->selectCategory(cat_id_by_index(index));
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
    }
    int sciences = -1;
};

TEST_F(CategoryChoiceTest, InputTypesIntoTheChosenCategory) {
    // Cancelling the chooser must leave the window idle; the same command is then sent again with
    // a category chosen.
    modals().arm(gui::ModalSeam::cancel());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INPUT), nullptr);
    EXPECT_EQ(screenMode, SCREEN_IDLE) << "cancelled";
    EXPECT_EQ(modals().shown()[0].caption, "Select a Category For New Items");
    choose(sciences);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INPUT), nullptr);
    ASSERT_EQ(screenMode, SCREEN_INPUT);
    EXPECT_EQ(window->inputCategory, sciences);
    window->questionArea->setText("Boiling point of water?");
    window->answerArea->setText("100 °C");
    window->storeTypedItemWithOk();
    // Searched for under the chosen category, so an item stored in another one would not pass.
    EXPECT_NE(find_elq_by_q("Boiling point of water?", sciences), nullptr);
}

TEST_F(CategoryChoiceTest, ChangeCategoryMovesTheShownItem) {
    // The sample puts this item into category 0, so a move to Sciences shows.
    elem* item = itemById(1700000002);
    // Sets up a shown item by hand, without going through a review: first the current item, then
    // the screen mode, then the question text.
    mainWindowState::currentElem = item;
    window->setScreenMode(SCREEN_SHOWN);
    window->showQuestion(item->q, 0);
    // The menu entry is not switched at once but as the event loop runs, so its state is waited
    // for, here and after the return to idle.
    EXPECT_TRUE(runUntil([&] { return window->menuEntry(vd_window::ID_CHANGE_CATEGORY)->isEnabled(); }));
    choose(sciences);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_CHANGE_CATEGORY), nullptr);
    EXPECT_EQ(modals().shown()[0].caption, "Select a New Category For Current Item");
    EXPECT_EQ(item->ctgr, sciences);
    // The flags are a bit set, so only the bit for item data is tested and others may be set
    // beside it.
    EXPECT_TRUE(window->autosaveFlags & SAVE_ITEM_DATA) << "the change is saved";
    window->returnToIdle(nullptr, nullptr, nullptr);
    EXPECT_TRUE(runUntil([&] { return !window->menuEntry(vd_window::ID_CHANGE_CATEGORY)->isEnabled(); }));
}

}  // namespace
