// OK in the real main window's Find opens the search results beside it:
// rows chosen with the real pointer show their items, corrections typed on
// the real keyboard are stored in the engine, the main window's Delete goes
// through the list, Escape returns to Find, and Show it leaves the item in
// edit mode until Save.
#include "collection/search_results.h"
#include "engine/categories.h"
#include "framework/message_box.h"
#include "framework/search_panel.h"
#include "main_window_fixture.h"

#include <fxkeys.h>

namespace {

class SearchResultsWindowTest : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\nsplash=0\nwidth=700\nheight=480\nx=0\ny=0\n"; }

    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
        app()->reg().writeIntEntry("Search Results", "xpos", 720);
        app()->reg().writeIntEntry("Search Results", "ypos", 10);
        app()->reg().writeIntEntry("Search Results", "width", 550);
    }
    // Find with a question typed, then OK.
    void find(const char* question) {
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        window->questionArea->setText(question);
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
        runUntilIdle();
    }
    search_results* results() { return static_cast<search_results*>(window->searchResults); }
    std::string status() { return window->statusLine->getNormalText().text(); }
    // A real left click on a row of the list.
    void clickRow(int row) {
        FXList* list = results()->getList();
        input().moveTo(list, 40, list->getItemHeight(0) * row + list->getItemHeight(0) / 2);
        input().pressButton(1);
        input().releaseButton(1);
    }
};

TEST_F(SearchResultsWindowTest, OkInFindOpensTheMatchesAndTheRealRoad) {
    find("?");
    ASSERT_NE(results(), nullptr);
    FXList* list = results()->getList();
    ASSERT_EQ(list->getNumItems(), 2);
    EXPECT_EQ(results()->getTitle(), "Matched Elements (2)");
    EXPECT_EQ(window->findQuestion, "?");
    EXPECT_EQ(screenMode, SCREEN_BROWSE);
    EXPECT_FALSE(window->searchBar->shown());
    EXPECT_TRUE(runUntil([&] { return !window->okButton->isEnabled(); }));
    // Descending by category and question: "[root] ..." before "[root/Sciences] ...".
    EXPECT_EQ(std::string(list->getItemText(0).text()), "[root] Capital of Poland?");
    EXPECT_EQ(std::string(list->getItemText(1).text()), "[root/Sciences] What is H2O?");
    elem* capital = itemById(1700000002);
    elem* water = itemById(1700000001);
    EXPECT_EQ(currentElem, capital);
    EXPECT_EQ(window->answerArea->getText(), "Warsaw");
    settle();
    screenshot("search_results_main_en");

    // The pointer chooses the other row; the keyboard corrects its answer.
    input().focus(results());
    clickRow(1);
    ASSERT_TRUE(runUntil([&] { return currentElem == water; }));
    EXPECT_EQ(window->questionArea->getText(), "What is H2O?");
    input().focus(window);
    input().click(window->answerArea);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type(" (H2O)");
    ASSERT_TRUE(runUntil([&] { return window->answerArea->getText() == "Water (H2O)"; }))
        << window->answerArea->getText().text();
    input().focus(results());
    clickRow(0);
    ASSERT_TRUE(runUntil([&] { return currentElem == capital; }));
    EXPECT_STREQ(water->a, "Water (H2O)");

    // The main window's Delete removes the shown match through the list.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_DELETE_ITEM), nullptr);
    EXPECT_EQ(itemById(1700000002), nullptr);
    EXPECT_EQ(list->getNumItems(), 1);
    EXPECT_EQ(currentElem, water);
    EXPECT_EQ(results()->getTitle(), "Matched Elements (1)");

    // Escape in the list: back to Find with the query, the window deleted.
    input().focus(results());
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return window->searchResults == nullptr; }));
    EXPECT_EQ(screenMode, SCREEN_FIND);
    EXPECT_EQ(window->questionArea->getText(), "?");
    EXPECT_TRUE(window->searchBar->shown());
    EXPECT_EQ(currentElem, nullptr);
    ASSERT_TRUE(runUntil([&] { return status() == "1 matches."; })) << status();
    EXPECT_TRUE(runUntil([&] { return window->okButton->isEnabled(); }));
}

TEST_F(SearchResultsWindowTest, NothingMatchedOpensNothing) {
    find("nothing like it");
    EXPECT_EQ(window->searchResults, nullptr);
    EXPECT_EQ(status(), "No items matched. ");
    EXPECT_EQ(screenMode, SCREEN_FIND);
}

TEST_F(SearchResultsWindowTest, ShowItLeavesTheItemInEditModeUntilSave) {
    theApp->searchScope = 2;
    find("queued");
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->getList()->getNumItems(), 2);
    input().focus(results());
    clickRow(0);
    ASSERT_TRUE(runUntil([&] { return results()->getShowButton()->isEnabled(); }));
    input().click(results()->getShowButton());
    ASSERT_TRUE(runUntil([&] { return window->searchResults == nullptr; }));
    EXPECT_EQ(screenMode, SCREEN_EDIT);
    ASSERT_NE(currentElq, nullptr);
    EXPECT_EQ(window->okButton->getText(), "Save");
    // OK, held while the list was open, is free again; the question area
    // has the keyboard.
    ASSERT_TRUE(runUntil([&] { return window->okButton->isEnabled(); }));
    elem_queue* shown = currentElq;
    input().focus(window);
    input().tapKey(KEY_End, CONTROLMASK);
    input().type(", corrected");
    ASSERT_TRUE(runUntil([&] { return window->questionArea->getText().find(", corrected") >= 0; }))
        << window->questionArea->getText().text();
    std::string corrected = window->questionArea->getText().text();
    input().click(window->okButton);
    ASSERT_TRUE(runUntil([&] { return screenMode != SCREEN_EDIT; }));
    EXPECT_EQ(std::string(shown->q), corrected);
}

class SearchResultsWindowPolishTest : public SearchResultsWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\nsplash=0\nwidth=700\nheight=480\nx=0\ny=0\n"; }
};

TEST_F(SearchResultsWindowPolishTest, Looks) {
    find("?");
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->getTitle(), "Pasujące elementy (2)");
    EXPECT_EQ(status(), "Ewentualne zmiany zostaną zachowane.");
    settle();
    screenshot("search_results_main_pl");
}

}  // namespace
