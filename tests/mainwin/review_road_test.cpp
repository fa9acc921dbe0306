// The review road driven through the X server with real keys and clicks:
// the hidden answer revealed by typing its letters, digits typed into an item
// being edited, the grade buttons after an undone typed item, what the screen
// shows after the shown item is deleted or moved back to the queue, the
// knowledge manager beside the main window, where the focus goes after the
// Hint key, and the text areas' menu.
#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "engine/items.h"
#include "framework/button_push.h"
#include "framework/message_box.h"
#include "main_window_fixture.h"
#include "gui/later.h"
#include "mainwin/dif_panel.h"
#include <fxkeys.h>

namespace {

class ReviewRoad : public MainWindowTest {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(language()) + "\n" + extraSettings();
    }
    virtual int language() const { return 1; }
    virtual std::string extraSettings() const { return ""; }

    // Opens the window on a folder built by fill(), sized as a user's
    // window is, with the keyboard.
    void open(const std::function<void()>& fill) {
        openWindow(makeFolder(fill));
        window->resize(900, 700);
        input().focus(window);
        ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    }
    // A mode started with a click on its button, waiting for its question.
    void start(FXButton* modeButton, unsigned char mode) {
        click(modeButton);
        ASSERT_TRUE(runUntil([mode] { return screenMode == mode; }));
        ASSERT_TRUE(runUntil([this] { return window->okButton->isEnabled(); }));
    }
    // A review of one due item, with the keyboard on the answer area.
    void reviewOne(u32 id, const char* question, const char* answer) {
        open([=] { addItem(id, question, answer, 0, -1); });
        start(window->reviewButton, SCREEN_REVIEW);
        window->answerArea->setFocus();
        ASSERT_TRUE(runUntil([this] { return window->answerArea->hasFocus(); }));
    }
    void reveal() {
        click(window->okButton);
        ASSERT_TRUE(runUntil([this] { return window->answerShown == 1; }));
    }
    std::string answerText() const { return window->answerArea->getText().text(); }
    std::string questionText() const { return window->questionArea->getText().text(); }
    std::string statusText() const { return window->statusLine->getNormalText().text(); }
    // Keys typed, then the loop runs until cond holds.
    bool typeUntil(const std::string& keys, const std::function<bool()>& cond) {
        input().type(keys);
        return runUntil(cond);
    }
};

// One answer typed a piece at a time: after each piece the answer area shows
// the revealed part; a piece that does not match leaves it as it was.
struct typedStep {
    const char* keys;
    const char* shown;  // the answer area afterwards; null: the whole answer is revealed
};

struct typedCase {
    int language;
    const char* question;
    const char* answer;
    std::vector<typedStep> steps;
    const char* screenshotAfter;  // the step's keys after which the screen is taken
    const char* screenshot;
};

void PrintTo(const typedCase& c, std::ostream* os) { *os << c.answer; }

class TypedAnswer : public ReviewRoad, public ::testing::WithParamInterface<typedCase> {
protected:
    int language() const override { return GetParam().language; }
};

TEST_P(TypedAnswer, LettersOfTheHiddenAnswerRevealItAndOtherKeysKeepTheirShortcuts) {
    const typedCase& c = GetParam();
    reviewOne(1700000701, c.question, c.answer);
    // A question being edited takes the letters itself.
    input().tapKey(KEY_e, CONTROLMASK);
    ASSERT_TRUE(runUntil([this] { return window->questionArea->isEditable() && window->questionArea->hasFocus(); }));
    window->questionArea->setCursorPos(window->questionArea->getLength());
    std::string edited = questionText() + c.steps[0].keys;
    EXPECT_TRUE(typeUntil(c.steps[0].keys, [&] { return questionText() == edited; })) << questionText();
    EXPECT_EQ(answerText(), "") << "nothing revealed";
    input().tapKey(KEY_e, CONTROLMASK);
    ASSERT_TRUE(runUntil([this] { return !window->questionArea->isEditable(); }));
    for (const typedStep& step : c.steps) {
        if (step.shown) {
            EXPECT_TRUE(typeUntil(step.keys, [&] { return answerText() == step.shown; }))
                << "after \"" << step.keys << "\" the answer area shows \"" << answerText() << "\"";
            EXPECT_EQ(window->answerShown, 0);
        } else {
            EXPECT_TRUE(typeUntil(step.keys, [this] { return window->answerShown == 1; })) << step.keys;
            EXPECT_EQ(answerText(), c.answer);
        }
        if (std::string(step.keys) == c.screenshotAfter) {
            settle();
            screenshot(c.screenshot, window);
        }
    }
    EXPECT_EQ(statusText(), language() == 2 ? "Ocena? (na dziś została jeszcze jedna powtórka)."
                                             : "Grade? (one more review left for today).")
        << "revealed as OK reveals it";
    EXPECT_EQ(screenMode, SCREEN_REVIEW);
    EXPECT_EQ(itemById(1700000701)->rp, 0) << "typing grades nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TypedAnswer,
    ::testing::Values(
        // "x" is no shortcut and no letter of it; "h" is not the next letter
        // but the Hint key, which reveals one; the capital W matches the
        // small one.
        typedCase{1, "Capital of Poland?", "Warsaw", {{"w", "W"}, {"x", "W"}, {"h", "Wa"}, {"rs", "Wars"}, {"a", "Warsa"}, {"W", nullptr}},
                  "a", "typed_answer_en"},
        // Polish letters, capitals for small ones, and a blank that is a
        // letter of the answer rather than the OK key.
        typedCase{2, "Jak nazywa się ten gad?", "Żółw błotny", {{"ż", "Ż"}, {"ÓŁ", "Żół"}, {"w ", "Żółw "}, {"bł", "Żółw bł"}, {"OTNY", nullptr}},
                  "bł", "typed_answer_pl"}),
    [](const ::testing::TestParamInfo<typedCase>& info) { return info.param.language == 2 ? "Polish" : "English"; });

// Digits are the grade keys; in an item being edited they are its text, in
// both areas and in each mode that grades. Control with a digit still grades,
// and the edit goes with the graded item.
struct editedMode {
    unsigned char mode;
    const char* name;
};

void PrintTo(const editedMode& m, std::ostream* os) { *os << m.name; }

class DigitsWhileEditing : public ReviewRoad, public ::testing::WithParamInterface<editedMode> {};

TEST_P(DigitsWhileEditing, AreTextAndControlDigitsGrade) {
    unsigned char mode = GetParam().mode;
    open([] {
        addItem(1700000703, "Capital of Poland?", "Warsaw", 0, -1);
        new_elq("Queued question", "Queued answer", 0);
    });
    FXButton* modeButton = mode == SCREEN_REVIEW ? window->reviewButton
                           : mode == SCREEN_NEW  ? window->newButton
                                                 : window->forceButton;
    start(modeButton, mode);
    reveal();
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[4]->isEnabled(); }));
    elem* item = currentElem;
    elem_queue* queued = currentElq;
    std::string question = questionText(), answer = answerText();
    input().tapKey(KEY_e, CONTROLMASK);
    ASSERT_TRUE(runUntil([this] { return window->answerArea->isEditable() && window->questionArea->hasFocus(); }));
    window->questionArea->setCursorPos(window->questionArea->getLength());
    EXPECT_TRUE(typeUntil("4", [&] { return questionText() == question + "4"; })) << questionText();
    window->answerArea->setFocus();
    window->answerArea->setCursorPos(window->answerArea->getLength());
    EXPECT_TRUE(typeUntil("15", [&] { return answerText() == answer + "15"; })) << answerText();
    EXPECT_EQ(screenMode, mode);
    EXPECT_EQ(currentElem, item);
    EXPECT_EQ(currentElq, queued);
    EXPECT_EQ(window->answerShown, 1) << "nothing graded";
    // Control with a digit is the grade's other key.
    input().tapKey(KEY_3, CONTROLMASK);
    if (mode == SCREEN_NEW) {
        ASSERT_TRUE(runUntil([] { return queue_list == nullptr; }));
        elem* introduced = find_elem_by_qa((question + "4").c_str(), (answer + "15").c_str(), -1);
        ASSERT_NE(introduced, nullptr) << "the edits went with the item";
        EXPECT_EQ(introduced->gr, 3);
    } else {
        ASSERT_TRUE(runUntil([item] { return item->rp == 1; }));
        EXPECT_EQ(item->gr, 3);
        EXPECT_STREQ(item->q, (question + "4").c_str());
        EXPECT_STREQ(item->a, (answer + "15").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DigitsWhileEditing,
                         ::testing::Values(editedMode{SCREEN_REVIEW, "Review"}, editedMode{SCREEN_NEW, "New"},
                                           editedMode{SCREEN_FORCE, "Force"}),
                         [](const ::testing::TestParamInfo<editedMode>& info) { return info.param.name; });

class UndoneTypedItem : public ReviewRoad {
protected:
    std::string extraSettings() const override { return "alwaysdefaultcat=1\n"; }
};

// A typed item stored with a grade and taken back with Cancel Last Grade's
// key comes back with the grade buttons, and a grade stores it again.
TEST_F(UndoneTypedItem, ComesBackWithTheGradeButtons) {
    open([] { addItem(1700000704, "Capital of Poland?", "Warsaw", 0, 5); });
    start(window->inputButton, SCREEN_INPUT);
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[3]->isEnabled(); }));
    window->questionArea->setFocus();
    input().type("Dom");
    ASSERT_TRUE(runUntil([this] { return questionText() == "Dom"; })) << questionText();
    window->answerArea->setFocus();
    input().type("House");
    ASSERT_TRUE(runUntil([this] { return answerText() == "House"; })) << answerText();
    click(window->gradeButtons[3]);
    ASSERT_TRUE(runUntil([] { return find_elem_by_qa("Dom", "House", -1) != nullptr; }));
    // The pointer leaves the grade button it clicked: resting on one that
    // comes back, its help would take the status line read below.
    input().moveToScreen(window->getRoot()->getWidth() - 1, window->getRoot()->getHeight() - 1);
    input().tapKey(KEY_z, CONTROLMASK | ALTMASK);
    ASSERT_TRUE(runUntil([] { return find_elem_by_qa("Dom", "House", -1) == nullptr; }));
    EXPECT_EQ(screenMode, SCREEN_INPUT);
    EXPECT_EQ(questionText(), "Dom");
    EXPECT_EQ(answerText(), "House");
    EXPECT_EQ(statusText(), "Pick a grade: how well you remember the fact.");
    EXPECT_FALSE(window->okButton->shown()) << "OK would send the item to the queue";
    for (FXButton* b : window->gradeButtons) EXPECT_TRUE(b->shown());
    click(window->gradeButtons[4]);
    ASSERT_TRUE(runUntil([] { return find_elem_by_qa("Dom", "House", -1) != nullptr; }));
    EXPECT_EQ(find_elem_by_qa("Dom", "House", -1)->gr, 4);
    EXPECT_EQ(find_elq_by_qa("Dom", "House", -1), nullptr) << "nothing went to the queue";
}

// Delete (Ctrl+D) and Move To The Queue (Ctrl+Q) of the shown item: the
// difficult-item strip follows the next item, Force puts its own question
// text back, and Review running out shows the no-more-reviews screen.
class AfterRemoval : public ReviewRoad, public ::testing::WithParamInterface<int> {
protected:
    std::string extraSettings() const override { return "status_bar_verbosity=" + std::to_string(GetParam()) + "\n"; }
    // Three due items: two difficult ones with different figures, one not.
    void openThree() {
        open([] {
            addItem(1700000711, "First?", "One", 0, -3)->rp = 20;
            addItem(1700000712, "Second?", "Two", 0, -2)->rp = 30;
            addItem(1700000713, "Third?", "Three", 0, -1)->rp = 1;
        });
    }
    void removeShown(bool toQueue) {
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        u32 shown = currentElem->id;
        input().tapKey(toQueue ? KEY_q : KEY_d, CONTROLMASK);
        ASSERT_TRUE(runUntil([this, shown] { return itemById(shown) == nullptr; }));
        runUntilIdle();
    }
    // The strip shows exactly when the shown item is difficult, with its figures.
    void expectStripOfShownItem() {
        ASSERT_NE(currentElem, nullptr);
        bool difficult = currentElem->rp > 16;
        EXPECT_EQ(window->difficultPanel->shown(), difficult) << currentElem->q;
        if (difficult) {
            EXPECT_EQ(std::string(window->difficultPanel->reviewsLabel->getText().text()),
                      "Reviews: " + std::to_string(currentElem->rp));
        }
    }
};

TEST_P(AfterRemoval, ReviewShowsTheNextItemsStripAndEndsOnTheNoMoreReviewsScreen) {
    openThree();
    start(window->reviewButton, SCREEN_REVIEW);
    expectStripOfShownItem();
    removeShown(false);
    expectStripOfShownItem();
    removeShown(true);
    expectStripOfShownItem();
    removeShown(false);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_EQ(questionText(), "No more scheduled repetitions left for today.");
    EXPECT_FALSE(window->difficultPanel->shown());
}

TEST_P(AfterRemoval, ForceShowsItsQuestionTextAndTheNextItemsStrip) {
    openThree();
    start(window->forceButton, SCREEN_FORCE);
    const char* question = GetParam() == 2 ? "Forced reviews mode."
                                           : "Forced ahead-of-scheduled-time reviews mode. Press OK to see the answer.";
    for (bool toQueue : {false, true}) {
        reveal();
        ASSERT_NE(statusText(), question);
        removeShown(toQueue);
        EXPECT_EQ(screenMode, SCREEN_FORCE);
        EXPECT_EQ(statusText(), question) << "not the removed item's text";
        EXPECT_EQ(window->answerShown, 0);
        expectStripOfShownItem();
    }
}

INSTANTIATE_TEST_SUITE_P(Verbosity, AfterRemoval, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Verbosity" + std::to_string(info.param); });

// The shown item and the knowledge manager beside the main window: a
// category changed in the main window moves the item's entry in the
// manager's tree, and Input chooses the category the manager shows.
class BesideTheManager : public ReviewRoad {
protected:
    int sciences = -1;  // index of the category "Sciences"
    knowledge_manager* km = nullptr;

    void openWithManager() {
        open([] {
            int sciences = find_or_add_cat("Sciences", 0);
            addItem(1700000721, "What is H2O?", "Water", sciences, -1);
            addItem(1700000722, "Capital of Poland?", "Warsaw", 0, -1);
        });
        sciences = find_category_by_name_or_path("Sciences");
        ASSERT_GE(sciences, 0);
        input().tapKey(KEY_g, CONTROLMASK);
        ASSERT_TRUE(runUntil([this] { return openKnowledgeManager != nullptr; }));
        km = openKnowledgeManager;
        ASSERT_NE(km, nullptr);
        ASSERT_TRUE(runUntil([this] { return km->shown(); }));
        EXPECT_EQ(screenMode, SCREEN_BROWSE);
    }
    // A real click on a tree entry of the manager.
    void clickEntry(FXTreeItem* entry) {
        ASSERT_NE(entry, nullptr);
        FXTreeList* tree = km->getTree();
        tree->makeItemVisible(entry);
        input().focus(km);
        settle();
        FXint x = 0, y = 0;
        for (y = 0; y < tree->getHeight(); y++)
            if (tree->getItemAt(4, y) == entry) break;
        ASSERT_LT(y, tree->getHeight());
        y += tree->getItemHeight(entry) / 2;
        for (x = 0; x < tree->getWidth(); x++)
            if (tree->hitItem(entry, x, y) == 2) break;
        input().moveTo(tree, x + 6, y);
        input().pressButton(1);
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([tree, entry] { return tree->getCurrentItem() == entry; }));
        runUntilIdle();
    }
    // The chooser that the next command opens picks category index.
    void armChooserPicks(int index, int* preselected = nullptr) {
        modals().arm([index, preselected](FXTopWindow* dialog) {
            catListDialog* chooser = static_cast<catListDialog*>(dialog);
            if (preselected) *preselected = chooser->getChosenCategory();
            chooser->selectCategory(cat_id_by_index(index));
            chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
    }
};

TEST_F(BesideTheManager, ACategoryChangedInTheMainWindowMovesTheEntryInTheManagersTree) {
    openWithManager();
    elem* item = itemById(1700000722);
    // The manager fills the tree as categories open: open the root's entry.
    FXTreeItem* root = km->findCategoryEntryByIndex(0);
    ASSERT_NE(root, nullptr);
    km->getTree()->expandTree(root, true);
    ASSERT_TRUE(runUntil([&] { return km->findEntryByData(item) != nullptr; }));
    clickEntry(km->findEntryByData(item));
    ASSERT_TRUE(runUntil([item] { return currentElem == item; }));
    armChooserPicks(sciences);
    input().focus(window);
    input().tapKey(KEY_o, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return item->ctgr == sciences; }));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Select a New Category For Current Item");
    FXTreeItem* entry = km->findEntryByData(item);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getParent(), km->findCategoryEntryByIndex(sciences)) << "listed under its new category";
    EXPECT_EQ(km->getTree()->getCurrentItem(), entry);
    EXPECT_EQ(km->currentCategoryIndex(), sciences);
}

TEST_F(BesideTheManager, InputChoosesTheCategoryTheManagerShowsFirst) {
    openWithManager();
    clickEntry(km->findCategoryEntryByIndex(sciences));
    int preselected = -1;
    armChooserPicks(sciences, &preselected);
    input().focus(window);
    input().tapKey(KEY_i, ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
    EXPECT_EQ(preselected, sciences) << "the chooser came up on the manager's category";
    EXPECT_EQ(modals().shown()[0].caption, "Select a Category For New Items");
    EXPECT_TRUE(runUntil([this] { return openKnowledgeManager == nullptr; })) << "the manager closed";
    EXPECT_EQ(window->inputCategory, sciences);
}

// A key held down for a hint while another command moves the focus: the
// command's focus stays, so the next letters land where that command put it.
struct focusCommand {
    FXuint key, state;
    const char* name;
};

void PrintTo(const focusCommand& c, std::ostream* os) { *os << c.name; }

class HintKeyDown : public ReviewRoad, public ::testing::WithParamInterface<focusCommand> {
protected:
    std::string extraSettings() const override { return "alwaysdefaultcat=1\nvisual_confirmation=1\n"; }
};

TEST_P(HintKeyDown, DoesNotTakeTheFocusBackFromTheNextCommand) {
    reviewOne(1700000731, "Capital of Poland?", "Warsaw");
    input().pressKey(KEY_h);
    ASSERT_TRUE(runUntil([this] { return window->hintButton->getState() == STATE_DOWN; }));
    input().tapKey(GetParam().key, GetParam().state);
    input().releaseKey(KEY_h);
    ASSERT_TRUE(runUntil([this] { return window->questionArea->isEditable() && window->questionArea->hasFocus(); }));
    runFor(300);
    std::string answer = answerText();
    input().type("x");
    EXPECT_TRUE(runUntil([this] { return questionText().find('x') != std::string::npos; }))
        << "the question area kept the focus; question \"" << questionText() << "\"";
    EXPECT_EQ(answerText(), answer);
}

// The Hint key revealing the last letter: the answer comes as with OK, and
// the focus stays on the Good button that it went to, where Space grades.
TEST_F(ReviewRoad, HintKeyRevealingTheWholeAnswerLeavesTheFocusOnGood) {
    reviewOne(1700000732, "First letter?", "A");
    input().tapKey(KEY_h);
    ASSERT_TRUE(runUntil([this] { return window->answerShown == 1; }));
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[4]->isEnabled() && window->gradeButtons[4]->hasFocus(); }));
    input().tapKey(KEY_space);
    ASSERT_TRUE(runUntil([this] { return itemById(1700000732)->rp == 1; })) << "Space on Good grades";
    EXPECT_EQ(itemById(1700000732)->gr, 4);
}

INSTANTIATE_TEST_SUITE_P(Commands, HintKeyDown,
                         ::testing::Values(focusCommand{KEY_e, CONTROLMASK, "EditMode"},
                                           focusCommand{KEY_i, ALTMASK, "Input"}),
                         [](const ::testing::TestParamInfo<focusCommand>& info) { return info.param.name; });

// The text areas' menu: a still right click opens it and it takes the
// keyboard; a right drag opens nothing.
TEST_F(ReviewRoad, TheAreasMenuOpensOnAStillRightClickAndTakesTheKeyboard) {
    reviewOne(1700000741, "Capital of Poland?", "Warsaw");
    FXMenuPane* pane = window->questionPopup;
    bool popped = false;
    {
        gui::Later watcher(app(), 300, [&] {
            popped = pane->shown();
            if (popped) pane->popdown();
        });
        input().moveTo(window->questionArea, 20, 10);
        input().pressButton(3);
        input().moveTo(window->questionArea, 140, 40);
        input().releaseButton(3);
        runFor(600);
    }
    EXPECT_FALSE(popped) << "a right drag";
    bool seen = false;
    gui::Later escape(app(), [&] { return pane->shown(); }, [&] {
        seen = pane->shown();
        input().tapKey(KEY_Escape);
    });
    // Should the menu not take the key, it is closed for the test to go on.
    bool rescued = false;
    gui::Later rescue(app(), patienceMs, [&] {
        rescued = pane->shown();
        if (rescued) pane->popdown();
    });
    input().moveTo(window->questionArea, 20, 10);
    input().pressButton(3);
    input().releaseButton(3);
    ASSERT_TRUE(runUntil([&] { return seen; }));
    EXPECT_TRUE(runUntil([&] { return !pane->shown(); }));
    EXPECT_FALSE(rescued) << "Escape closes the menu";
    runUntilIdle();
    EXPECT_EQ(screenMode, SCREEN_REVIEW) << "Escape went to the menu, not to the window";
}

}  // namespace
