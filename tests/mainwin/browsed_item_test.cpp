// The knowledge manager's rows on the main window's screen, chosen with the
// real pointer: a row becomes the main window's shown item, the corrections
// typed into it are kept when another row is chosen or the window closes,
// and a category chosen leaves no item shown; the item's category changed
// from the main window moves its row into its new category's order; the
// Edit button puts the row on the main window in edit mode; the category of
// the item shown when the manager opens stands sorted; the manager's fill
// goes on safely over a collection changed between two of its steps, and a
// large category's sort in steps over a label corrected between two of them.
#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "collection/knowledge_manager.h"
#include "engine/clock.h"
#include "gui/find_widget.h"
#include "gui/list_wheel.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"

#include <algorithm>
#include <fxkeys.h>

namespace {

class BrowsedItemTest : public MainWindowTest {
protected:
    // The main window at the left edge, with room beside it for the knowledge manager.
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(language()) + "\nwidth=760\nheight=520\nx=0\ny=0\n";
    }
    virtual int language() const { return 1; }
    // A real click on the label of a knowledge manager's entry; false when
    // the entry has no point on the screen.
    bool clickEntry(FXTreeList* tree, FXTreeItem* entry) {
        tree->makeItemVisible(entry);
        settle();
        for (FXint y = 0; y < tree->getHeight(); y++)
            for (FXint x = 0; x < tree->getWidth() && tree->getItemAt(x, y) == entry; x++)
                if (tree->hitItem(entry, x, y) == 2) {
                    input().focus(tree->getShell());
                    input().moveTo(tree, x + 6, y + 3);
                    input().pressButton(1);
                    input().releaseButton(1);
                    return true;
                }
        return false;
    }
    // The entry of the item or category once the tree holds it.
    FXTreeItem* entryOf(knowledge_manager* km, u32 itemId) {
        FXTreeItem* entry = nullptr;
        runUntil([&] { return (entry = km->findEntryById(itemId)) != nullptr; });
        return entry;
    }
    // File > Knowledge Manager by the keys of the menu and the entry; the
    // window beside the main window, null when it did not come.
    knowledge_manager* openManagerByKeys() {
        input().focus(window);
        input().tapKey(KEY_l, ALTMASK);
        if (!runUntil([this] { return window->menuEntry(vd_window::ID_KNOWLEDGE_MANAGER)->getParent()->shown(); }))
            return nullptr;
        input().tapKey(KEY_k, ALTMASK);
        if (!runUntil([] { return openKnowledgeManager && openKnowledgeManager->shown(); })) return nullptr;
        openKnowledgeManager->position(window->getX() + window->getWidth() + 10, 0, 500, 600);
        return openKnowledgeManager;
    }
    std::string question() const { return window->questionArea->getText().text(); }
    std::string answer() const { return window->answerArea->getText().text(); }
};

TEST_F(BrowsedItemTest, RowsBecomeTheShownItemAndKeepTheirCorrections) {
    openWindow(makeSample());
    knowledge_manager* km = openManagerByKeys();
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(screenMode, SCREEN_BROWSE);

    elem* capital = itemById(1700000002);
    FXTreeItem* capitalEntry = entryOf(km, capital->id);
    ASSERT_NE(capitalEntry, nullptr);
    ASSERT_TRUE(clickEntry(km->getTree(), capitalEntry));
    ASSERT_TRUE(runUntil([&] { return currentElem == capital; }));
    EXPECT_EQ(currentElq, nullptr);
    EXPECT_EQ(screenMode, SCREEN_BROWSE);
    EXPECT_EQ(question(), "Capital of Poland?");
    EXPECT_EQ(answer(), "Warsaw");
    EXPECT_TRUE(window->answerArea->isEditable());

    // A correction typed into the answer is written into the item when
    // another row is chosen.
    input().focus(window);
    input().click(window->answerArea);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type("!");
    ASSERT_TRUE(runUntil([&] { return answer() == "Warsaw!"; })) << answer();
    elem* later = itemById(1700000003);
    ASSERT_TRUE(clickEntry(km->getTree(), entryOf(km, later->id)));
    ASSERT_TRUE(runUntil([&] { return currentElem == later; }));
    EXPECT_STREQ(capital->a, "Warsaw!");
    EXPECT_EQ(answer(), "Not yet");

    // A category chosen: no item shown, new items would go into it; the
    // item's answer and formatting buttons are gone, the areas read-only,
    // and the category's figures take the question area.
    int sciences = find_category_by_name_or_path("Sciences");
    ASSERT_TRUE(clickEntry(km->getTree(), km->findCategoryEntryByIndex(sciences)));
    ASSERT_TRUE(runUntil([&] { return currentElem == nullptr; }));
    EXPECT_EQ(currentElq, nullptr);
    EXPECT_EQ(window->currentCategoryIndex(), sciences);
    EXPECT_EQ(answer(), "");
    EXPECT_FALSE(window->questionArea->isEditable());
    EXPECT_FALSE(window->answerArea->isEditable());
    EXPECT_FALSE(window->formatButtons[1]->shown()) << "bold";
    EXPECT_EQ(window->statusLine->getNormalText(), "Knowledge Manager browsing mode.");
    EXPECT_TRUE(runUntil([&] { return question().rfind("Knowledge Manager.\nCategory: Sciences\n", 0) == 0; }))
        << question();

    // The window closed by its key with an item shown: the correction of
    // the question is kept, and the main window is idle with no item shown.
    ASSERT_TRUE(clickEntry(km->getTree(), entryOf(km, later->id)));
    ASSERT_TRUE(runUntil([&] { return currentElem == later; }));
    input().focus(window);
    input().click(window->questionArea);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type("?");
    ASSERT_TRUE(runUntil([&] { return question() == "Later?"; })) << question();
    input().focus(km);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
    EXPECT_STREQ(later->q, "Later?");
    EXPECT_EQ(currentElem, nullptr);
    EXPECT_EQ(currentElq, nullptr);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
}

// Review by its key, then the knowledge manager by its menu keys: the
// category of the item under review opens sorted ("Q & A second zebra"
// first: a blank sorts before ":"), and the sort orders chosen by the wheel
// over the list arrange it again.
TEST_F(BrowsedItemTest, TheShownItemsCategoryOpensSortedAndFollowsTheSortOrder) {
    openWindow(makeFolder(
        [] {
            int quiz = find_or_add_cat("Quiz", 0);
            addItem(1700000301, "Q & A: cat and mouse", "c", quiz, 0);
            addItem(1700000302, "Q & A second zebra", "z", quiz, 5);
        },
        "quiz"));
    input().focus(window);
    ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    input().tapKey(KEY_r, ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    elem* shown = currentElem;
    ASSERT_EQ(shown->id, 1700000301u);
    knowledge_manager* km = openManagerByKeys();
    ASSERT_NE(km, nullptr);
    ASSERT_TRUE(runUntil([&] { return km->getTree()->getCurrentItem() == km->findEntryById(shown->id); }));
    FXTreeItem* quiz = km->findCategoryEntryByIndex(find_category_by_name_or_path("Quiz"));
    auto rows = [quiz] {
        std::vector<std::string> out;
        for (FXTreeItem* e = quiz->getFirst(); e; e = e->getNext()) out.push_back(knowledge_manager::entryLabel(e).text());
        return out;
    };
    const std::vector<std::string> alphabetically = {"Q & A second zebra", "Q & A: cat and mouse"};
    EXPECT_TRUE(quiz->isExpanded());
    EXPECT_EQ(rows(), alphabetically);
    settle();
    input().focus(km);
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), km->getSortList(), 2));
    EXPECT_EQ(km->getSortList()->getItemText(2), "By time of adding");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Q & A: cat and mouse", "Q & A second zebra"}));
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), km->getSortList(), 0));
    EXPECT_EQ(km->getSortList()->getItemText(0), "Alphabetically");
    EXPECT_EQ(rows(), alphabetically);
    input().focus(km);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
}

// Edit > Change Item Category in the main window, for an item chosen in the
// manager: its row joins the other category's rows in their order.
TEST_F(BrowsedItemTest, ACategoryChangedInTheMainWindowKeepsTheManagersOrder) {
    openWindow(makeFolder(
        [] {
            int from = find_or_add_cat("From", 0);
            int to = find_or_add_cat("To", 0);
            addItem(1700000101, "Moved", "m", from, 3);
            addItem(1700000102, "StayB", "s", to, 3);
            addItem(1700000103, "Zeta stays", "z", to, 3);
        },
        "order"));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    ASSERT_TRUE(runUntil([] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
    knowledge_manager* km = openKnowledgeManager;
    km->position(window->getX() + window->getWidth() + 10, 0, 500, 600);
    int to = find_category_by_name_or_path("To");
    FXTreeItem* toEntry = km->findCategoryEntryByIndex(to);
    ASSERT_NE(toEntry, nullptr);
    km->getTree()->expandTree(toEntry, true);
    auto rowsOfTo = [toEntry] {
        std::vector<std::string> rows;
        for (FXTreeItem* e = toEntry->getFirst(); e; e = e->getNext()) rows.push_back(knowledge_manager::entryLabel(e).text());
        return rows;
    };
    ASSERT_TRUE(runUntil([&] { return rowsOfTo().size() == 2; }));
    ASSERT_EQ(rowsOfTo(), (std::vector<std::string>{"StayB", "Zeta stays"})) << "alphabetically";

    elem* moved = itemById(1700000101);
    ASSERT_TRUE(clickEntry(km->getTree(), entryOf(km, moved->id)));
    ASSERT_TRUE(runUntil([&] { return currentElem == moved; }));
    modals().arm([to](FXTopWindow* dialog) {
        catListDialog* chooser = static_cast<catListDialog*>(dialog);
        chooser->getList()->killSelection();
        chooser->selectCategory(cat_id_by_index(to));
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_CHANGE_CATEGORY));
    ASSERT_TRUE(runUntil([&] { return moved->ctgr == to; }));
    EXPECT_EQ(rowsOfTo(), (std::vector<std::string>{"Moved", "StayB", "Zeta stays"}));
    EXPECT_EQ(km->getTree()->getCurrentItem(), km->findEntryById(moved->id));
}

// The knowledge manager's fill held between two of its steps, its globals
// given back after the test.
class ManagerFillTest : public BrowsedItemTest {
protected:
    void TearDown() override {
        kmFillStep = savedStep;
        kmFillHeld = false;
        BrowsedItemTest::TearDown();
    }
    // The labels of the item entries under entry, in any order.
    static void itemLabels(FXTreeItem* entry, std::vector<std::string>& out) {
        for (; entry; entry = entry->getNext()) {
            if (!knowledge_manager::isCategoryEntry(entry)) out.push_back(knowledge_manager::entryLabel(entry).text());
            itemLabels(entry->getFirst(), out);
        }
    }
    const int savedStep = kmFillStep;
};

// The manager opened by its menu keys fills its tree a record a step, held
// after a few steps; then, within one second (the clock held), every learning
// item the fill has not reached goes, the one it is to go on at among them,
// and as many come. The change time, the counts and the heads are as the step
// left them, yet the records the fill stood at are freed: it goes on from the
// lists as they now stand and lists every item there is, once.
TEST_F(ManagerFillTest, TheFillGoesOnSafelyAfterItsRecordIsDeletedAndAnotherAddedInOneSecond) {
    openWindow(makeFolder([] { addItem(1700000001, "First", "a", 0, -1); }, "fill"));
    // Added since the open, each on its own allocation: a read of one freed shows.
    for (u32 i = 0; i < 50; i++) addItem(1700000100 + i, ("Early " + std::to_string(i)).c_str(), "a", 0, 3);
    vd_set_now(time(nullptr));
    mark_db_modified();
    kmFillStep = 1;
    kmFillHeld = true;
    knowledge_manager* km = openManagerByKeys();
    ASSERT_NE(km, nullptr);
    for (int step = 0; step < 5; step++) km->runPendingWork();
    ASSERT_TRUE(km->fillPending());
    const elem* head = elem_list;
    const elem_queue* queued = queue_list;
    const int counts[2] = {get_elem_count(), get_elq_count()};
    const time_t modified = get_db_modified_time();

    // The items the fill has not reached go by the deletion every window's
    // Delete makes.
    std::vector<elem*> unreached;
    for (elem* e = elem_list; e; e = e->next)
        if (!km->findEntryByData(e)) unreached.push_back(e);
    ASSERT_FALSE(unreached.empty());
    ASSERT_NE(unreached.front(), elem_list) << "the fill has not begun: the head would tell a change";
    for (elem* e : unreached) window->deleteItem(e);
    for (u32 i = 0; i < unreached.size(); i++) addItem(1700000200 + i, ("Late " + std::to_string(i)).c_str(), "a", 0, 4);
    mark_db_modified();
    ASSERT_EQ(elem_list, head);
    ASSERT_EQ(queue_list, queued);
    ASSERT_EQ(get_elem_count(), counts[0]);
    ASSERT_EQ(get_elq_count(), counts[1]);
    ASSERT_EQ(get_db_modified_time(), modified);

    kmFillHeld = false;
    km->runPendingWork();
    ASSERT_TRUE(runUntil([&] { return !km->fillPending(); }));
    std::vector<std::string> listed, there;
    itemLabels(km->getTree()->getFirstItem(), listed);
    for (const elem* e = elem_list; e; e = e->next) there.push_back(e->q);
    for (const elem_queue* q = queue_list; q; q = q->next) there.push_back(q->q);
    std::sort(listed.begin(), listed.end());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(listed, there);
    input().focus(km);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
}

// A large category opened by its box is sorted a step at a time; held
// after the first step, which took the key of its first entry, that entry is
// chosen, its question corrected by keys in the main window and another
// entry chosen, which stores the correction. The steps begin again from the
// labels as they now stand: the category ends in alphabetical order, the
// corrected entry last.
TEST_F(ManagerFillTest, AnEntryRelabelledWhileItsCategorySortsInStepsEndsInItsPlace) {
    openWindow(makeFolder(
        [] {
            int big = find_or_add_cat("Big", 0);
            for (u32 i = 0; i < 60; i++) {
                char question[16];
                snprintf(question, sizeof question, "Entry %02u", i);
                addItem(1700000100 + i, question, "a", big, 3);
            }
        },
        "sorting"));
    knowledge_manager* km = openManagerByKeys();
    ASSERT_NE(km, nullptr);
    ASSERT_TRUE(runUntil([&] { return !km->fillPending(); }));
    FXTreeList* tree = km->getTree();
    FXTreeItem* big = km->findCategoryEntryByIndex(find_category_by_name_or_path("Big"));
    ASSERT_NE(big, nullptr);
    for (FXTreeItem* e = big->getParent(); e; e = e->getParent()) tree->expandTree(e, true);
    ASSERT_FALSE(big->isExpanded());
    auto labels = [big] {
        std::vector<std::string> out;
        for (FXTreeItem* e = big->getFirst(); e; e = e->getNext())
            out.push_back(knowledge_manager::entryLabel(e).text());
        return out;
    };

    // The box of "Big" clicked with the steps held: one step of the sort.
    kmFillStep = 1;
    kmFillHeld = true;
    tree->makeItemVisible(big);
    settle();
    FXint y = 0, x = 0;
    while (y < tree->getHeight() && tree->getItemAt(4, y) != big) y++;
    y += tree->getItemHeight(big) / 2;
    while (x < tree->getWidth() && tree->hitItem(big, x, y) != 3) x++;
    ASSERT_LT(x, tree->getWidth());
    input().focus(km);
    input().moveTo(tree, x, y);
    input().pressButton(1);
    input().releaseButton(1);
    ASSERT_TRUE(runUntil([&] { return big->isExpanded(); }));
    ASSERT_TRUE(km->fillPending()) << "sorted in steps";

    // The entry whose key the step took, corrected in the main window.
    FXTreeItem* first = big->getFirst();
    elem* corrected = knowledge_manager::entryItem(first);
    ASSERT_NE(corrected, nullptr);
    ASSERT_STREQ(corrected->q, "Entry 00");
    ASSERT_TRUE(clickEntry(tree, first));
    ASSERT_TRUE(runUntil([&] { return currentElem == corrected; }));
    input().focus(window);
    input().click(window->questionArea);
    input().tapKey(KEY_Home, CONTROLMASK);
    input().type("zz ");
    ASSERT_TRUE(runUntil([&] { return question() == "zz Entry 00"; })) << question();
    ASSERT_TRUE(clickEntry(tree, km->findEntryById(1700000130)));
    ASSERT_TRUE(runUntil([&] { return currentElem && currentElem->id == 1700000130; }));
    EXPECT_STREQ(corrected->q, "zz Entry 00");
    ASSERT_TRUE(km->fillPending()) << "the sort ended before the correction";

    kmFillHeld = false;
    km->runPendingWork();
    ASSERT_TRUE(runUntil([&] { return !km->fillPending(); }));
    std::vector<std::string> now = labels(), sorted = now;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(now.size(), 60u);
    EXPECT_EQ(now, sorted);
    EXPECT_EQ(now.back(), "zz Entry 00");
    input().focus(km);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
}

// The knowledge manager's Edit button: the chosen row goes to the main
// window whole and in edit mode, as the main window's own Edit Mode puts
// it: the formatting buttons of editing (not Input's and-vice-versa), the
// focus in the question, the answer counted as shown (so that Save keeps
// its corrections), no hint letters left over, "Save" on OK and the prompt.
class KnowledgeManagerEditTest : public BrowsedItemTest, public ::testing::WithParamInterface<int> {
protected:
    int language() const override { return GetParam(); }
    const char* text(const char* english, const char* polish) const { return GetParam() == 2 ? polish : english; }
};

TEST_P(KnowledgeManagerEditTest, EditButtonGivesTheWholeEditStep) {
    openWindow(makeSample());
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_KNOWLEDGE_MANAGER));
    ASSERT_TRUE(runUntil([] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
    knowledge_manager* km = openKnowledgeManager;
    km->position(window->getX() + window->getWidth() + 10, 0, 500, 600);
    elem* capital = itemById(1700000002);
    ASSERT_TRUE(clickEntry(km->getTree(), entryOf(km, capital->id)));
    ASSERT_TRUE(runUntil([&] { return currentElem == capital; }));
    // The user was in the answer last, and a hint had revealed letters.
    input().focus(window);
    input().click(window->answerArea);
    ASSERT_TRUE(runUntil([&] { return window->answerArea->hasFocus(); }));
    window->hintLetters = 3;

    input().focus(km);
    input().click(gui::findButton(km, text("Edit", "Edytuj")));
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
    settle();
    EXPECT_EQ(screenMode, SCREEN_EDIT);
    EXPECT_EQ(currentElem, capital);
    EXPECT_FALSE(window->formatButtons[0]->shown()) << "and-vice-versa belongs to Input";
    for (int i = 1; i < 8; i++) EXPECT_TRUE(window->formatButtons[i]->shown()) << i;
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_TRUE(window->answerArea->isEditable());
    EXPECT_EQ(window->answerShown, 1);
    EXPECT_EQ(window->hintLetters, 0);
    EXPECT_EQ(window->okButton->getText(), text("Save", "Zapisz"));
    EXPECT_EQ(window->statusLine->getNormalText(),
              text("Correct element, then press \"Save\".", "Popraw element, następnie przyciśnij \"Zapisz\"."));
    screenshot(std::string("km_edit_") + text("en", "pl"), window);

    // Typed keys go into the question; Save keeps both corrections.
    input().focus(window);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type("!");
    ASSERT_TRUE(runUntil([&] { return question() == "Capital of Poland?!"; })) << question();
    input().click(window->answerArea);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type("a");
    ASSERT_TRUE(runUntil([&] { return answer() == "Warsawa"; })) << answer();
    ASSERT_TRUE(runUntil([&] { return window->okButton->isEnabled(); }));
    input().click(window->okButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    EXPECT_EQ(question(), text("Changes have been saved.", "Zmiany zostały zapisane."));
    EXPECT_STREQ(capital->q, "Capital of Poland?!");
    EXPECT_STREQ(capital->a, "Warsawa");
}

INSTANTIATE_TEST_SUITE_P(Languages, KnowledgeManagerEditTest, ::testing::Values(1, 2));

}  // namespace
