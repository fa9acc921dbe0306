// Drags in the knowledge manager with the real pointer through the X server:
// an item dropped onto a category moves there, one dropped onto an item of
// its category is stuck to it after the choice in the sticking dialog, one
// dropped onto an item of another category is refused. Screenshots of the
// window in English and in Polish.
#include <fxkeys.h>

#include <algorithm>
#include <memory>

#include "engine/categories.h"
#include "framework/my_dialog.h"
#include "knowledge_manager_fixture.h"

namespace {

class KnowledgeManagerDrag : public KnowledgeManagerTest {
protected:
    void openExpanded() {
        open();
        tree()->expandTree(entry("root"), true);
        tree()->expandTree(entry("Languages"), true);
        tree()->expandTree(entry("Zeta"), true);
        tree()->expandTree(entry("Late child"), true);
        settle();
    }
};

TEST_F(KnowledgeManagerDrag, PointerDragMovesAnItemIntoACategory) {
    openExpanded();
    tree()->setCurrentItem(entry("Late item"));
    drag("Late item", "Languages");
    EXPECT_EQ(parentLabel("Late item"), "Languages");
    EXPECT_EQ(lateItem->ctgr, categoryNamed("Languages"));
    EXPECT_EQ(iconOf(entry("Late child")), "empty");
    EXPECT_TRUE(engineMain()->autosaveFlags & SAVE_ITEM_DATA);
}

// A queued item moves as a learning item does, and the queue's file holds
// it in its new category.
TEST_F(KnowledgeManagerDrag, PointerDragMovesAQueuedItemIntoACategory) {
    openExpanded();
    tree()->setCurrentItem(entry("Zug"));
    drag("Zug", "Late child");
    EXPECT_EQ(parentLabel("Zug"), "Late child");
    EXPECT_TRUE(engineMain()->autosaveFlags & SAVE_QUEUE);
    delete window;
    window = nullptr;
    reload();
    ASSERT_NE(queuedWithQuestion("Zug"), nullptr);
    EXPECT_EQ(queuedWithQuestion("Zug")->ctgr, categoryNamed("Late child")) << "read back from queue.txt";
    ASSERT_NE(queuedWithQuestion("Brot"), nullptr);
    EXPECT_EQ(queuedWithQuestion("Brot")->ctgr, categoryNamed("Languages")) << "the other queued item stays";
}

// A click on an entry while the window opens on the item shown, before the
// window came to choose that item's entry (it does so once idle, and a large
// collection's filling keeps it busy for a while), holds: with the tree
// filled at once and in steps.
TEST_F(KnowledgeManagerDrag, PointerClickWhileTheWindowOpensHolds) {
    const int wholeFill = kmFillStep;
    std::shared_ptr<void> restore(nullptr, [wholeFill](void*) { kmFillStep = wholeFill; });
    for (int step : {wholeFill, 2}) {
        SCOPED_TRACE(step);
        kmFillStep = step;
        window = new knowledge_manager(main, hund, nullptr);
        window->execute(PLACEMENT_SCREEN);
        // Laid out as it was shown; the click waits in the queue before the
        // loop has run once.
        FXint x, y;
        ASSERT_TRUE(pointOf(entry("Zeta"), x, y, false));
        input().focus(window);
        input().moveTo(tree(), x, y);
        input().pressButton(1);
        input().releaseButton(1);
        EXPECT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Zeta"); }));
        EXPECT_TRUE(runUntil([&] { return !window->fillPending(); }));
        runUntilIdle();
        ASSERT_NE(tree()->getCurrentItem(), nullptr);
        EXPECT_EQ(tree()->getCurrentItem()->getText(), "Zeta");
        EXPECT_EQ(window->currentCategoryIndex(), categoryNamed("Zeta"));
        EXPECT_EQ(main->currentElem, nullptr) << "the main window shows the category, not Hund";
        delete window;
        window = nullptr;
        // No double click with the next round's click.
        runFor(app()->getClickSpeed() + 100);
    }
}

TEST_F(KnowledgeManagerDrag, PointerDragSticksAnItemAfterTheChoice) {
    openExpanded();
    modals().arm(gui::ModalSeam::send(my_dialog::ID_CHOICE2));
    drag("Apfel", "Katze");
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Sticking Items");
    EXPECT_EQ(modals().shown()[0].buttons,
              (std::vector<std::string>{"Stick Items Softly", "Stick Items Hardly", "Cancel Sticking Items"}));
    EXPECT_EQ(apfel->hstick, katze->id);
    EXPECT_EQ(apfel->sstick, 0u);
    EXPECT_EQ(parentLabel("Apfel"), "Languages");
    // Another category: refused.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    drag("Root question", "Katze");
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].texts[0], "Cannot stick items that are in different categories.");
    EXPECT_EQ(rootItem->sstick, 0u);
    EXPECT_EQ(rootItem->hstick, 0u);
}

// Drops of several entries and of categories, with the real pointer: two
// items onto another category move there and the categories they left show
// whether they still hold anything; a category dropped onto its own
// sub-category stays, onto another category it goes inside; a queued item
// onto another is stuck hard after the choice; a category dropped below the
// entries becomes a root, and merges with a root of its name. The files
// keep it all.
TEST_F(KnowledgeManagerDrag, PointerDropsMoveSticksAndMakeRoots) {
    openExpanded();
    tree()->expandTree(entry("Empty"), true);
    choose({"Apfel", "Late item"});
    drag("Apfel", "root");
    EXPECT_EQ(parentLabel("Apfel"), "root");
    EXPECT_EQ(parentLabel("Late item"), "root");
    EXPECT_EQ(apfel->ctgr, 0);
    EXPECT_EQ(iconOf(entry("Languages")), "category");
    EXPECT_EQ(iconOf(entry("Late child")), "empty");
    EXPECT_EQ(iconOf(entry("Zeta")), "empty");

    choose({"Languages"});
    drag("Languages", "Deeper");
    EXPECT_EQ(parentLabel("Languages"), "root");
    EXPECT_EQ(parentLabel("Deeper"), "Empty");
    choose({"Empty"});
    drag("Empty", "Zeta");
    EXPECT_EQ(parentLabel("Empty"), "Zeta");
    EXPECT_STREQ(get_cat(get_cat(categoryNamed("Empty"))->parent)->name, "Zeta");

    modals().arm(gui::ModalSeam::send(my_dialog::ID_CHOICE2));
    choose({"Brot"});
    drag("Brot", "Zug");
    EXPECT_EQ(brot->hstick, zug->id);
    EXPECT_EQ(zug->hstick, 0u);

    find_or_add_cat("Empty", -1);
    window->fillTree(-1, nullptr, nullptr);
    choose({"Late child"});
    dragBelowTheEntries(entry("Late child"));
    EXPECT_EQ(parentLabel("Late child"), "");
    int count = get_cat_count();
    FXTreeItem* nested = nullptr;
    for (FXTreeItem* e : allEntries())
        if (knowledge_manager::entryLabel(e) == "Empty" && e->getParent()) nested = e;
    ASSERT_NE(nested, nullptr);
    tree()->killSelection(true);
    tree()->selectItem(nested, true);
    tree()->setCurrentItem(nested, false);
    dragBelowTheEntries(nested);
    EXPECT_EQ(get_cat_count(), count - 1);
    std::vector<std::string> roots = childLabels(nullptr);
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"Empty", "Late child", "Zeta", "root"}));
    delete window;
    window = nullptr;
    reload();
    EXPECT_EQ(itemWithQuestion("Apfel")->ctgr, 0);
    EXPECT_EQ(queuedWithQuestion("Brot")->hstick, queuedWithQuestion("Zug")->id);
    EXPECT_TRUE(is_root_cat(categoryNamed("Late child")));
}

// Keys reach the window's commands through its accelerator table.
TEST_F(KnowledgeManagerDrag, ShiftDeleteFromTheKeyboardDeletesWithoutAsking) {
    openExpanded();
    tree()->killSelection(true);
    tree()->selectItem(entry("Brot"), true);
    tree()->setCurrentItem(entry("Brot"));
    input().focus(window);
    tree()->setFocus();
    settle();
    input().tapKey(KEY_Delete, SHIFTMASK);
    EXPECT_TRUE(runUntil([&] { return entry("Brot") == nullptr; }));
    EXPECT_EQ(queuedWithQuestion("Brot"), nullptr);
    EXPECT_TRUE(modals().shown().empty());
}

TEST_F(KnowledgeManagerDrag, ScreenshotInEnglish) {
    openExpanded();
    click("Hund <img> animal");
    settle();
    std::string path = screenshot("knowledge_manager_en", window);
    EXPECT_FALSE(path.empty());
}

class KnowledgeManagerPolish : public KnowledgeManagerDrag {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(KnowledgeManagerPolish, ScreenshotInPolish) {
    openExpanded();
    EXPECT_EQ(window->getTitle(), "Menedżer bazy nauki Tessavoran");
    window->getFilterList()->setCurrentItem(4);
    window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)4);
    settle();
    std::string path = screenshot("knowledge_manager_pl", window);
    EXPECT_FALSE(path.empty());
}

}  // namespace
