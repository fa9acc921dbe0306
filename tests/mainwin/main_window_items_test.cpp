// The shown item written back, deleted (with the images only it used) and
// moved back to the queue from every screen mode, in the real main window.
#include "editor/img_delete_dialog.h"
#include "engine/items.h"
#include "framework/message_box.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "mainwin/item_texts.h"
#include "../temp_dir.h"
#include <unistd.h>

namespace {

// Runs item commands against the sample database in a real main window. Each test puts a mode's
// state on the screen with show(), arms the answers for the dialogs to come, then sends the
// command or calls the window's method directly. The arming has to come first, because the dialog
// is answered while the command is still running. The results are read from the engine's item and
// queue lists, from the window's text areas and, for images, from the disk.
class ItemsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
    }
    // The screen of a mode showing an item, as the mode's command leaves it.
    void show(unsigned char mode, elem* item, elem_queue* queued, bool answer = false) {
        // Going idle first clears what an earlier show() in the same test left behind; the item
        // and queue record are set after it so that they are in place when the mode changes.
        window->returnToIdle(nullptr, nullptr, nullptr);
        mainWindowState::currentElem = item;
        mainWindowState::currentElq = queued;
        window->setScreenMode(mode);
        // The item's question wins over the queue record's, and with neither the area is empty.
        // With answer set, one of the two must be given, since the queue record is then read
        // without a check.
        window->showQuestion(item ? item->q : queued ? queued->q : "", 0);
        if (answer) {
            window->showAnswer(item ? item->a : queued->a);
            window->answerShown = 1;
        }
    }
    // Arms one answer for one dialog, so each command that asks needs its own call just before it.
    void yes() { modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES)); }
    // Replaces an item's text.
    static void setText(char*& stored, const char* text) {
        // The reference lets the item's own pointer be replaced. The old text is freed before the
        // copy is made, so text must not point into it.
        free_item_text(stored);
        stored = strdup(text);
    }
    void send(FXSelector id) { window->handle(app(), FXSEL(SEL_COMMAND, id), nullptr); }
    // Asks the window's update handler at once: the idle updates may lag on a busy machine.
    bool enabled(FXSelector id) {
        FXWindow* entry = window->menuEntry(id);
        // The entry is passed as the sender, so the handler enables or disables that very entry
        // and its state can be read straight afterwards.
        window->handle(entry, FXSEL(SEL_UPDATE, id), nullptr);
        return entry->isEnabled();
    }
};

TEST_F(ItemsTest, DeleteGoesOnWithTheModesNextItemOrEnds) {
    elem* first = itemById(1700000001);
    elem* second = itemById(1700000002);
    show(SCREEN_REVIEW, first, nullptr);
    EXPECT_TRUE(enabled(vd_window::ID_DELETE_ITEM));
    yes();
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(modals().shown().back().caption, "Deleting Current Item");
    EXPECT_EQ(itemById(1700000001), nullptr);
    EXPECT_EQ(currentElem, second) << "the next due item";
    EXPECT_EQ(screenMode, SCREEN_REVIEW);
    EXPECT_STREQ(window->questionArea->getText().text(), "Capital of Poland?");
    yes();
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(screenMode, SCREEN_IDLE) << "no more reviews";

    // With no item, the head of the queue is what gets deleted. queue_list is read again after the
    // deletion, so the check compares with the new head. The second deletion empties the sample's
    // queue and ends the mode.
    show(SCREEN_NEW, nullptr, queue_list);
    int queued = get_elq_count();
    yes();
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(get_elq_count(), queued - 1);
    EXPECT_EQ(currentElq, queue_list);
    yes();
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "No more items left in the queue.");

    // The answer No keeps the item.
    elem* later = itemById(1700000003);
    // This mode has no next item to go on to, so after Yes the screen turns idle with a message
    // instead of another question.
    show(SCREEN_SHOWN, later, nullptr, true);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(itemById(1700000003), later);
    yes();
    send(vd_window::ID_DELETE_ITEM);
    EXPECT_EQ(itemById(1700000003), nullptr);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_STREQ(window->questionArea->getText().text(), "Item deleted.");
}

TEST_F(ItemsTest, DeleteAsksNothingWhereItHasNoItemToDelete) {
    elem* item = itemById(1700000002);
    const unsigned char quiet[] = {SCREEN_INPUT, SCREEN_FIND, SCREEN_ADDING, SCREEN_PUBLISH};
    for (unsigned char mode : quiet) {
        // Input and Find get no item, while the other two modes do have one set, so there the mode
        // alone must keep the command from deleting it.
        show(mode, mode == SCREEN_INPUT || mode == SCREEN_FIND ? nullptr : item, nullptr);
        send(vd_window::ID_DELETE_ITEM);
        EXPECT_EQ(itemById(1700000002), item) << int(mode);
    }
    // No answer was armed in the loop, and the list of shown dialogs proves that none of the four
    // modes asked.
    EXPECT_TRUE(modals().shown().empty());
    show(SCREEN_IDLE, nullptr, nullptr);
    EXPECT_FALSE(enabled(vd_window::ID_DELETE_ITEM));
    EXPECT_FALSE(enabled(vd_window::ID_MOVE_TO_QUEUE));
    show(SCREEN_BROWSE, nullptr, nullptr);
    EXPECT_FALSE(enabled(vd_window::ID_DELETE_ITEM)) << "nothing opened from another window";
}

TEST_F(ItemsTest, MoveToTheQueueResetsAndShowsTheNextQuestion) {
    theApp->qprependcatname = 2;
    elem* first = itemById(1700000001);
    show(SCREEN_REVIEW, first, nullptr);
    EXPECT_TRUE(enabled(vd_window::ID_MOVE_TO_QUEUE));
    int queued = get_elq_count();
    yes();
    send(vd_window::ID_MOVE_TO_QUEUE);
    EXPECT_EQ(modals().shown().back().caption, "Reset Current Item's Learning Data");
    // Moving is checked from both sides: the id is gone from the items, and the queue has grown by
    // one record with the same question.
    EXPECT_EQ(itemById(1700000001), nullptr);
    EXPECT_EQ(get_elq_count(), queued + 1);
    EXPECT_NE(find_elq_by_q("What is <b>H2O</b>?", -1), nullptr);
    EXPECT_STREQ(window->questionArea->getText().text(), "Capital of Poland?") << "Review: no category prefix";

    // Item 1700000001 has already left, so once this one moves too, only 1700000003 remains to be
    // shown next.
    show(SCREEN_FORCE, itemById(1700000002), nullptr);
    yes();
    send(vd_window::ID_MOVE_TO_QUEUE);
    ASSERT_NE(currentElem, nullptr);
    EXPECT_EQ(currentElem->id, 1700000003u);
    EXPECT_NE(window->questionArea->getText().find("Later"), -1);

    // A record that is still in the queue has nothing to move, so the entry is disabled.
    show(SCREEN_NEW, nullptr, queue_list);
    EXPECT_FALSE(enabled(vd_window::ID_MOVE_TO_QUEUE));
    show(SCREEN_EDIT, itemById(1700000003), nullptr, true);
    yes();
    send(vd_window::ID_MOVE_TO_QUEUE);
    EXPECT_EQ(get_elem_count(), 0);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
}

TEST_F(ItemsTest, SavingWritesWhatIsShownWithoutPrefixAndWithinTheLimit) {
    theApp->qprependcatname = 2;
    elem* item = itemById(1700000002);
    show(SCREEN_REVIEW, item, nullptr);
    window->questionArea->setText("[root] Capital of Poland, now?");
    // show() was called without the answer, so this text stands in a hidden area and must not
    // replace "Warsaw".
    window->answerArea->setText("edited while hidden");
    window->saveEditedItem(item, true);
    EXPECT_STREQ(item->q, "Capital of Poland, now?") << "the display's prefix is not stored";
    EXPECT_STREQ(item->a, "Warsaw") << "a hidden answer is not written back";
    EXPECT_FALSE(window->questionArea->isEditable());

    show(SCREEN_EDIT, item, nullptr, true);
    window->questionArea->setEditMode(true);
    FXString longAnswer;
    // Each letter takes two bytes in UTF-8, so half the limit plus five letters comes to at least
    // nine bytes over the limit.
    for (int i = 0; i < EDITED_TEXT_LIMIT / 2 + 5; i++) longAnswer += "ą";
    window->answerArea->setText(longAnswer);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->saveEditedItem(item, false);
    EXPECT_EQ(modals().shown().back().caption, "Maximum Answer Length");
    // strlen counts bytes, and whole two-byte letters always add up to an even number. The
    // equality therefore needs an odd EDITED_TEXT_LIMIT; an even one would break this check.
    EXPECT_EQ(strlen(item->a), static_cast<size_t>(EDITED_TEXT_LIMIT - 1)) << "whole letters only";

    elem_queue* queued = queue_list;
    show(SCREEN_BROWSE, nullptr, queued, true);
    window->questionArea->setEditMode(true);
    // A literal closing tag inside the answer would end the question field early in the stored
    // queue, so it is kept with square brackets.
    window->answerArea->setText("block </q> end");
    window->saveEditedQueueItem(queued, true);
    EXPECT_STREQ(queued->a, "block [/q] end") << "the queue file stays readable";
}

TEST_F(ItemsTest, ImagesOnlyTheDeletedItemUsedAreOfferedForDeletion) {
    write_file(db + "mine.png", "png");
    write_file(db + "shared.png", "png");
    std::string outside = gui().folder().slashed() + "outside.png";
    write_file(outside, "png");
    elem* item = itemById(1700000003);
    // The three files cover the three cases: mine.png is named by this item alone, shared.png also
    // by another item's answer, and outside.png by a path that climbs out of the database folder.
    setText(item->q, "Q<img>mine.png</img>");
    setText(item->a, "A<img>shared.png</img>");
    elem* other = itemById(1700000002);
    setText(other->a, "uses <img>shared.png</img>");
    elem* stranger = itemById(1700000001);
    setText(stranger->q, "Q<img>../outside.png</img>");

    // The last-grade record is made to point at the item about to be deleted, so the deletion has
    // to invalidate it.
    window->prevItem->valid = true;
    window->prevItem->kind = 1;
    window->prevItem->itemId = item->id;
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_YES));  // the one offer: mine.png
    // Called directly, the deletion skips the command's confirmation, so the image offer is the
    // only dialog expected.
    window->deleteItem(item);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Stale Image");
    EXPECT_NE(access((db + "mine.png").c_str(), F_OK), 0);
    EXPECT_EQ(access((db + "shared.png").c_str(), F_OK), 0) << "still used by another item";
    EXPECT_FALSE(window->prevItem->valid) << "Cancel Last Grade forgets a deleted item";

    window->deleteItem(stranger);
    EXPECT_EQ(modals().shown().size(), 1u) << "a file outside the database folder is never offered";
    EXPECT_EQ(access(outside.c_str(), F_OK), 0);
}

// Delete This Item, clicked in its menu, offers the deleted item's image
// a.png although another item names data.png: a reference is a media tag's
// whole path, not any text that ends with the name.
TEST_F(ItemsTest, AnImageIsNotUsedByAnItemWhosePathMerelyEndsWithItsName) {
    write_file(db + "a.png", "png");
    write_file(db + "data.png", "png");
    elem* item = itemById(1700000001);
    setText(item->q, "Q<img>a.png</img>");
    setText(itemById(1700000002)->a, "A<img>data.png</img>");
    show(SCREEN_REVIEW, item, nullptr);
    // The armed answers are used in order: Yes confirms the deletion, then No answers the image
    // offer.
    yes();
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));  // Stale Image: keep the file
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DELETE_ITEM));
    // The click is handled by the event loop, so the test waits until both dialogs have come and
    // no armed answer is left.
    ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 2 && modals().pending() == 0; }));
    EXPECT_EQ(modals().shown()[0].caption, "Deleting Current Item");
    EXPECT_EQ(modals().shown()[1].caption, "Stale Image");
    EXPECT_EQ(itemById(1700000001), nullptr);
    EXPECT_EQ(access((db + "a.png").c_str(), F_OK), 0);
}

}  // namespace
