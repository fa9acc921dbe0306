// The search results where a learning item's id repeats (a folder may hold
// twins of an id): Find lists both twins of a pair, and the row of either
// one is that record, by the real road. Chosen with a click, the row shows
// its own record; the Delete key, Move To The Queue from its pop-up menu
// and Change category by Ctrl+O act on it and leave its twin alone. A
// record another window deletes while the results are open loses its row
// at the next check, and its twin keeps its own. In English and Polish.
#include "collection/cat_list_dialog.h"
#include "collection/search_results.h"
#include "framework/item_list.h"
#include "framework/item_search.h"
#include "framework/message_box.h"
#include "fruit_roots_fixture.h"
#include "gui/popup_click.h"

#include <fxkeys.h>

#include <string>

namespace {

// The pairs Find lists: apple 003 and pear 03 share an id, as do apple 004
// and pear 04.
const int kPairs[] = {3, 4};
const char kQuery[] = "^(apple 00|pear 0)[34]$";

enum command { DELETE_ROW, MOVE_TO_QUEUE, CHANGE_CATEGORY, COMMANDS };
const char* const kNames[COMMANDS] = {"Delete", "Move To The Queue", "Change category"};

class SearchResultsTwinIdsTest : public FruitRootsTest {
protected:
    void SetUp() override {
        FruitRootsTest::SetUp();
        app()->reg().writeIntEntry("Search Results", "xpos", 770);
        app()->reg().writeIntEntry("Search Results", "ypos", 10);
        app()->reg().writeIntEntry("Search Results", "width", 480);
    }

    // The record of the question among the learning items, or null.
    static elem* itemOf(const std::string& question) {
        for (elem* e = elem_list; e; e = e->next)
            if (question == e->q) return e;
        return nullptr;
    }
    static bool queued(const std::string& question) {
        for (elem_queue* q = queue_list; q; q = q->next)
            if (question == q->q) return true;
        return false;
    }
    // The questions of a pair: the twin a look-up by the id finds first,
    // then the other one.
    static std::pair<std::string, std::string> twins(int pair) {
        const std::string apple = "apple 00" + std::to_string(pair), pear = "pear 0" + std::to_string(pair);
        const bool appleFirst = find_elem_by_id(itemOf(apple)->id) == itemOf(apple);
        return appleFirst ? std::make_pair(apple, pear) : std::make_pair(pear, apple);
    }

    search_results* results() { return static_cast<search_results*>(window->searchResults); }
    // The folder with twin ids opened, and Find by a regular expression:
    // both twins of each pair are rows.
    void findTwins(const std::string& name) {
        openWindow(fruitFolder(name, true));
        for (int pair : kPairs) {
            elem* apple = itemOf("apple 00" + std::to_string(pair));
            ASSERT_EQ(apple->id, itemOf("pear 0" + std::to_string(pair))->id);
        }
        theApp->searchMode = FIND_REGEX;
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        window->questionArea->setText(kQuery);
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
        ASSERT_TRUE(runUntil([&] { return results() && results()->shown(); }));
        ASSERT_EQ(results()->getList()->getNumItems(), 4);
    }
    // The row that shows the question, -1 when none does.
    int rowOf(const std::string& question) {
        itemList* list = results()->getList();
        for (int i = 0; i < list->getNumItems(); i++) {
            const std::string text = list->getItemText(i).text(), end = "] " + question;
            if (text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) return i;
        }
        return -1;
    }
    // A real click on the question's row, which it chooses and shows.
    void clickRow(const std::string& question) {
        itemList* list = results()->getList();
        const int row = rowOf(question);
        ASSERT_GE(row, 0) << question;
        input().focus(results());
        input().moveTo(list, 40, list->getItemHeight(0) * row + list->getItemHeight(0) / 2);
        input().pressButton(1);
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return list->getNumSelected() == 1 && list->isItemSelected(row); }));
    }
    // Escape closes the results back to Find; then the main window goes.
    void closeAll() {
        input().focus(results());
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return window->searchResults == nullptr; }));
        delete window;
        window = nullptr;
        forgetMainWindow();
        modals().disarm();
    }
};

// The second twin of each pair (the one a look-up by the id does not find)
// chosen by a click, then each command on it: the row shows that record,
// and the command changes it alone, its twin as it was.
TEST_P(SearchResultsTwinIdsTest, EachCommandActsOnTheChosenTwin) {
    for (int c = 0; c < COMMANDS; c++)
        for (int pair : kPairs) {
            SCOPED_TRACE(std::string(kNames[c]) + " of pair " + std::to_string(pair));
            findTwins("db" + std::to_string(c) + std::to_string(pair));
            const auto twin = twins(pair);
            elem* first = itemOf(twin.first);
            elem* second = itemOf(twin.second);
            const int firstCategory = first->ctgr, secondCategory = second->ctgr;
            ASSERT_NE(firstCategory, secondCategory);
            clickRow(twin.second);
            ASSERT_TRUE(runUntil([&] { return currentElem == first || currentElem == second; }));
            EXPECT_EQ(currentElem, second) << "the row shows its twin";
            EXPECT_STREQ(window->questionArea->getText().text(), twin.second.c_str());
            itemList* list = results()->getList();
            switch ((command)c) {
            case DELETE_ROW:
                modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
                input().tapKey(KEY_Delete);
                ASSERT_TRUE(runUntil([&] { return list->getNumItems() == 3; }));
                EXPECT_EQ(itemOf(twin.second), nullptr);
                EXPECT_EQ(itemOf(twin.first), first);
                EXPECT_EQ(rowOf(twin.second), -1);
                EXPECT_GE(rowOf(twin.first), 0);
                break;
            case MOVE_TO_QUEUE: {
                modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
                const std::string label = text("Move To The Queue", "Przenieś do kolejki");
                gui::PopupClick entry(app(), input(),
                                      [&](FXMenuCommand* m) { return m->getText() == label.c_str(); });
                input().moveTo(list, 40, list->getItemHeight(0) * rowOf(twin.second) + list->getItemHeight(0) / 2);
                // The click's own work done first (the row shown in the main
                // window, the focus handed to it), as a user's pause between
                // the two clicks lets it be.
                runUntilIdle();
                ASSERT_TRUE(entry.rightClickThrough(modals()));
                ASSERT_TRUE(runUntil([&] { return queued(twin.first) || queued(twin.second); }));
                EXPECT_TRUE(queued(twin.second));
                EXPECT_EQ(itemOf(twin.second), nullptr);
                EXPECT_EQ(itemOf(twin.first), first);
                EXPECT_FALSE(queued(twin.first));
                const matchRow* row = static_cast<const matchRow*>(list->getItem(rowOf(twin.second)));
                EXPECT_TRUE(row->queued) << "the row names the queued record";
                break;
            }
            case CHANGE_CATEGORY: {
                const int box = find_category_by_name_or_path("Box");
                modals().arm([box](FXTopWindow* d) {
                    static_cast<catListDialog*>(d)->selectCategory(cat_id_by_index(box));
                    d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                });
                input().tapKey(KEY_o, CONTROLMASK);
                ASSERT_TRUE(runUntil([&] { return first->ctgr == box || second->ctgr == box; }));
                EXPECT_EQ(second->ctgr, box);
                EXPECT_EQ(first->ctgr, firstCategory);
                EXPECT_NE(secondCategory, box);
                break;
            }
            default: break;
            }
            ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
            closeAll();
        }
}

// Another window deletes a record of each pair while the results are open
// (the second twin of one pair, the first of the other): each one's row
// leaves at the next check, its twin's row stays and still shows its twin.
TEST_P(SearchResultsTwinIdsTest, ARecordDeletedElsewhereLeavesItsTwinsRow) {
    findTwins("db");
    const auto three = twins(3), four = twins(4);
    elem* kept[] = {itemOf(three.first), itemOf(four.second)};
    delete_elem(itemOf(three.second));
    delete_elem(itemOf(four.first));
    itemList* list = results()->getList();
    ASSERT_TRUE(runUntil([&] { return list->getNumItems() == 2; })) << "the deleted records' rows stay";
    EXPECT_EQ(rowOf(three.second), -1);
    EXPECT_EQ(rowOf(four.first), -1);
    clickRow(three.first);
    ASSERT_TRUE(runUntil([&] { return currentElem == kept[0]; }));
    clickRow(four.second);
    ASSERT_TRUE(runUntil([&] { return currentElem == kept[1]; }));
    EXPECT_STREQ(window->questionArea->getText().text(), four.second.c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchResultsTwinIdsTest, ::testing::Values(1, 2));

}  // namespace
