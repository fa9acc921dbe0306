// Drags in the knowledge manager with the real pointer through the X server:
// an item dropped onto a category moves there, one dropped onto an item of
// its category is stuck to it after the choice in the sticking dialog, one
// dropped onto an item of another category is refused. Screenshots of the
// window in English and in Polish.
#include <fxkeys.h>

#include "framework/my_dialog.h"
#include "knowledge_manager_fixture.h"

namespace {

class KnowledgeManagerDrag : public KnowledgeManagerTest {
protected:
    // A point on the entry's label, in the tree's coordinates.
    bool pointOf(FXTreeItem* e, FXint& x, FXint& y) {
        tree()->makeItemVisible(e);
        settle();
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
    // Presses on one entry, moves in steps and releases over the other.
    void drag(const std::string& from, const std::string& onto) {
        FXint fx, fy, tx, ty;
        ASSERT_TRUE(pointOf(entry(from), fx, fy)) << from;
        ASSERT_TRUE(pointOf(entry(onto), tx, ty)) << onto;
        input().focus(window);
        settle();
        input().moveTo(tree(), fx, fy);
        runFor(50);
        input().pressButton(1);
        runFor(80);
        for (int step = 1; step <= 8; step++) {
            input().moveTo(tree(), fx + (tx - fx) * step / 8, fy + (ty - fy) * step / 8);
            runFor(30);
        }
        input().moveTo(tree(), tx + 1, ty);
        runFor(80);
        input().releaseButton(1);
        runFor(200);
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
