// The item picker on a real application: its entries and marks, OK following
// the selection, a real double click accepting, Cancel and Escape, and the
// place and size it opens at and keeps.
#include <fxkeys.h>

#include "framework/item_picker.h"
#include "dialog_test.h"
#include "gui/find_widget.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

class ItemPicker : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The pointers follow the order of the array, so row i of a picker shows entries[i]. They
        // point into the fixture, which outlives the pickers, as each test deletes its own before
        // it ends.
        for (pickItemStruct& e : entries) pointers.push_back(&e);
    }
    // The second value decides a row's mark: rows 0 and 2, with 0, share one icon, and rows 1 and
    // 3, with 1, share another.
    pickItemStruct entries[4] = {
        {"What is the capital of Poland?", 0, 1001},
        {"Zażółć gęślą jaźń", 1, 7},
        {"2 + 2 =", 0, 1002},
        {"A queued question", 1, 8},
    };
    std::vector<pickItemStruct*> pointers;
};

TEST_F(ItemPicker, EntriesInOrderWithTheirMarksAndOkFollowingTheSelection) {
    pickItem* picker = new pickItem(owner, "Pick Target Item", pointers);
    FXList* list = gui::findWidget<FXList>(picker);
    ASSERT_EQ(list->getNumItems(), 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(list->getItemText(i), entries[i].text);
    EXPECT_NE(list->getItemIcon(0), nullptr);
    EXPECT_NE(list->getItemIcon(0), list->getItemIcon(1));
    EXPECT_EQ(list->getItemIcon(0), list->getItemIcon(2));
    EXPECT_EQ(list->getItemIcon(1), list->getItemIcon(3));

    std::vector<bool> okEnabled;
    // The answer is only stored here and runs once execute() has the dialog open. It captures
    // locals by reference, so they must live until execute() returns.
    modals().arm([&](FXTopWindow* d) {
        FXButton* ok = gui::findButton(d, "OK");
        // The button's state is read only after update(), as it follows the selection in the
        // toolkit's update pass and not in the call that changes the selection.
        update();
        okEnabled.push_back(ok->isEnabled());
        list->setCurrentItem(2);
        update();
        okEnabled.push_back(ok->isEnabled());  // current but not selected
        list->selectItem(2);
        update();
        okEnabled.push_back(ok->isEnabled());
        list->killSelection();
        update();
        okEnabled.push_back(ok->isEnabled());
        // The row is chosen again because killing the selection left OK disabled, and the push
        // below has to accept.
        list->selectItem(2);
        update();
        probe::push(ok);
    });
    EXPECT_EQ(picker->execute(PLACEMENT_DEFAULT), 1u);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, false, true, false}));
    // The row is read after execute() has returned, so the picker must not be deleted before this.
    EXPECT_EQ(picker->getCurrentItem(), 2);
    EXPECT_EQ(modals().shown()[0].caption, "Pick Target Item");
    delete picker;
}

TEST_F(ItemPicker, RealDoubleClickAcceptsThatEntry) {
    probe::ServerInputHeld held;
    pickItem* picker = new pickItem(owner, "Pick Source Item", pointers);
    picker->resize(300, 200);
    probe::intoCorner(picker);
    FXList* list = gui::findWidget<FXList>(picker);
    modals().arm([&](FXTopWindow* d) {
        input().focus(d);
        FXint h = list->getItemHeight(0);
        // The middle of the fourth row: with rows of 20 pixels, 3 * 20 + 10 = 70, between 60 and
        // 80.
        input().moveTo(list, 40, 3 * h + h / 2);
        // Two clicks at one place with no wait between them make the double click. OK is never
        // pushed, so the 1 from execute() comes from them alone.
        for (int i = 0; i < 2; i++) {
            input().pressButton();
            input().releaseButton();
        }
    });
    EXPECT_EQ(picker->execute(PLACEMENT_DEFAULT), 1u);
    EXPECT_EQ(picker->getCurrentItem(), 3);
    delete picker;
}

TEST_F(ItemPicker, CancelAndEscapeChooseNothing) {
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
    } cases[] = {
        {"Cancel", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Cancel")); }},
        {"Escape", ModalSeam::key(KEY_Escape)},
    };
    for (const Case& c : cases) {
        pickItem* picker = new pickItem(owner, "Pick Target Item", pointers);
        modals().arm(c.answer);
        EXPECT_EQ(picker->execute(PLACEMENT_DEFAULT), 0u) << c.how;
        delete picker;
    }
}

TEST_F(ItemPicker, OpensAtTheDefaultPlaceAndKeepsWhereItWasClosed) {
    std::vector<pickItemStruct*> none;
    pickItem* first = new pickItem(owner, "Pick Target Item", none);
    modals().arm([](FXTopWindow* d) {
        EXPECT_EQ(d->getX(), 0);
        EXPECT_EQ(d->getY(), 0);
        EXPECT_EQ(d->getWidth(), 610);
        EXPECT_EQ(d->getHeight(), 460);
        // The dialog is moved and resized while open and then cancelled: its place and size are
        // kept even when nothing is chosen.
        d->position(30, 40, 500, 300);
        ModalSeam::cancel()(d);
    });
    EXPECT_EQ(first->execute(PLACEMENT_DEFAULT), 0u);
    delete first;
    FXRegistry& store = app()->reg();
    EXPECT_EQ(store.readIntEntry("Item Picker", "xpos", -1), 30);
    EXPECT_EQ(store.readIntEntry("Item Picker", "ypos", -1), 40);
    EXPECT_EQ(store.readIntEntry("Item Picker", "width", -1), 500);
    EXPECT_EQ(store.readIntEntry("Item Picker", "height", -1), 300);

    // This picker is never executed, so its place and size must already be taken from the registry
    // when it is constructed.
    pickItem* second = new pickItem(owner, "Pick Target Item", none);
    EXPECT_EQ(second->getX(), 30);
    EXPECT_EQ(second->getWidth(), 500);
    delete second;
    // A size that could show no window is taken as unset.
    store.writeIntEntry("Item Picker", "width", 0);
    store.writeIntEntry("Item Picker", "height", -5);
    pickItem* third = new pickItem(owner, "Pick Target Item", none);
    EXPECT_EQ(third->getWidth(), 610);
    EXPECT_EQ(third->getHeight(), 460);
    delete third;
}

}  // namespace
