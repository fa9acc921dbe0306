// Drags in the knowledge manager with the real pointer through the X server:
// an item dropped onto a category moves there, one dropped onto an item of
// its category is stuck to it after the choice in the sticking dialog, one
// dropped onto an item of another category is refused. Screenshots of the
// window in English and in Polish.
#include <fxkeys.h>

#include <memory>

#include "framework/my_dialog.h"
#include "knowledge_manager_fixture.h"

namespace {

class KnowledgeManagerDrag : public KnowledgeManagerTest {
protected:
    // A point on the entry's label, in the tree's coordinates; scrolled to
    // and drawn first unless `show` is false.
    bool pointOf(FXTreeItem* e, FXint& x, FXint& y, bool show = true) {
        if (show) {
            tree()->makeItemVisible(e);
            settle();
        }
        for (y = 0; y < tree()->getHeight(); y++)
            if (tree()->getItemAt(4, y) == e) break;
        if (y >= tree()->getHeight()) return false;
        y += tree()->getItemHeight(e) / 2;
        for (x = 0; x < tree()->getWidth(); x++)
            if (tree()->hitItem(e, x, y) == 2) {
                x += 6;
                return true;
            }
        return false;
    }
    // Presses on one entry, moves in steps and releases over the other once
    // the tree, as the drop target, has accepted the drag there.
    void drag(const std::string& from, const std::string& onto) {
        FXint fx, fy, tx, ty;
        ASSERT_TRUE(pointOf(entry(from), fx, fy)) << from;
        ASSERT_TRUE(pointOf(entry(onto), tx, ty)) << onto;
        input().focus(window);
        settle();
        input().moveTo(tree(), fx, fy);
        input().pressButton(1);
        runUntilIdle();
        for (int step = 1; step <= 8; step++) {
            input().moveTo(tree(), fx + (tx - fx) * step / 8, fy + (ty - fy) * step / 8);
            runUntilIdle();
        }
        ASSERT_TRUE(runUntil([&] { return app()->getDragWindow() != nullptr; })) << "the drag began";
        input().moveTo(tree(), tx + 1, ty);
        settleDrag();
        ASSERT_NE(tree()->didAccept(), DRAG_REJECT) << "accepted over " << onto;
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return app()->getDragWindow() == nullptr; })) << "the drag ended";
        runUntilIdle();
    }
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
