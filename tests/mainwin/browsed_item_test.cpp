// The knowledge manager's rows on the main window's screen, chosen with the
// real pointer: a row becomes the main window's shown item, the corrections
// typed into it are kept when another row is chosen or the window closes,
// and a category chosen leaves no item shown.
#include "collection/knowledge_manager.h"
#include "main_window_fixture.h"

#include <fxkeys.h>

namespace {

class BrowsedItemTest : public MainWindowTest {
protected:
    // The main window at the left edge, with room beside it for the knowledge manager.
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\nwidth=760\nheight=520\nx=0\ny=0\n"; }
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
    std::string question() const { return window->questionArea->getText().text(); }
    std::string answer() const { return window->answerArea->getText().text(); }
};

TEST_F(BrowsedItemTest, RowsBecomeTheShownItemAndKeepTheirCorrections) {
    openWindow(makeSample());
    // Its menu entry, by the keys of the menu and the entry.
    input().focus(window);
    input().tapKey(KEY_l, ALTMASK);
    ASSERT_TRUE(runUntil([this] { return window->menuEntry(vd_window::ID_KNOWLEDGE_MANAGER)->getParent()->shown(); }));
    input().tapKey(KEY_k, ALTMASK);
    ASSERT_TRUE(runUntil([] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
    knowledge_manager* km = openKnowledgeManager;
    km->position(window->getX() + window->getWidth() + 10, 0, 500, 600);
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
    EXPECT_EQ(window->statusLine->getText(), "Knowledge Manager browsing mode.");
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

}  // namespace
