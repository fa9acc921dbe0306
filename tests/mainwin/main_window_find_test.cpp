// Find in the real main window: typing into the areas restarts the live
// search, whose count reaches the status line in each match mode; Regex
// with Ignore case lowers the items' texts as it lowers the pattern; a bad
// regular expression says why, and so does one whose match over a long item
// reaches its bound, which is on the work of the whole item; the bar's
// options change only in Find; OK keeps the query for the next Find; an
// import while Find shows counts again; every way out of Find ends the live
// search, which never writes over another screen's status line, nor over
// Find's own when the user comes back, and closes a list its bar popped up;
// items deleted between two steps of OK's look for the first match are not
// read again.
#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "collection/knowledge_manager.h"
#include "collection/search_results.h"
#include "engine/categories.h"
#include "framework/button_push.h"
#include "framework/item_search.h"
#include "framework/progress_dialog.h"
#include "framework/search_panel.h"
#include "gui/list_wheel.h"
#include "main_window_fixture.h"
#include "mainwin/import_dialog.h"
#include "menu_clicks.h"
#include "temp_dir.h"

#include <fxkeys.h>
#include <functional>
#include <vector>
#include <X11/Xlib.h>

namespace {

class FindTest : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\nwidth=760\nheight=480\nx=0\ny=0\n"; }

    std::string status() { return window->statusLine->getNormalText().text(); }
    // Types into an area as the user does, then waits for the count.
    void typeAndCount(myText* area, const char* text, const std::string& expected) {
        area->setText(FXString(text), TRUE);
        window->handle(area, FXSEL(SEL_CHANGED, area == window->questionArea ? vd_window::ID_QUESTION_AREA
                                                                            : vd_window::ID_ANSWER_AREA),
                       nullptr);
        EXPECT_TRUE(runUntil([&] { return status() == expected; }))
            << text << ": " << status() << " mode " << theApp->searchMode << " q [" << window->questionArea->getText().text()
            << "] a [" << window->answerArea->getText().text() << "]";
    }
    // Real keys into the question area of Find, then the live search's end with `count` in the status line.
    void typeQuery(const char* query, const std::string& count) {
        input().focus(window);
        input().click(window->questionArea);
        input().type(query);
        EXPECT_TRUE(runUntil([&] {
            return window->questionArea->getText() == query && status() == count &&
                   !app()->hasChore(window, vd_window::ID_SEARCH) &&
                   !app()->hasChore(window, vd_window::ID_SEARCH_CONTINUE);
        })) << query << ": " << status();
    }
};

TEST_F(FindTest, LiveSearchInEveryModeAndABadPattern) {
    openWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    EXPECT_EQ(screenMode, SCREEN_FIND);
    EXPECT_TRUE(window->searchBar->shown());
    EXPECT_EQ(window->okButton->getText(), "Find");
    EXPECT_EQ(status(), "Type string to find, then press \"Find\".");
    struct Case {
        int mode;
        const char* question;
        const char* answer;
        const char* expected;
    };
    const Case cases[] = {
        {0, "queued", "", "2 matches."},             // questions of both queued items, any case
        {0, "h2o", "", "1 matches."},                // markup is not searched
        {0, ".", "", "0 matches."},                  // a literal dot
        {1, "^(capital|later)", "", "2 matches."},
        {1, "(", "", "0 matches. Error in question regex: Unmatched parenthesis."},
        {2, "Wasrsaw", "", "1 matches."},           // one letter too many
        {3, "warsaw", "", "1 matches."},
        {3, "", "second answer", "1 matches."},
    };
    for (const Case& c : cases) {
        theApp->searchMode = c.mode;
        window->answerArea->setText(c.answer);
        typeAndCount(window->questionArea, c.question, c.expected);
    }
    screenshot("find_en", window);

    // Scope: learning items only, then queued items only, through the bar.
    theApp->searchMode = 0;
    window->answerArea->setText("");
    typeAndCount(window->questionArea, "a", "5 matches.");
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_SCOPE), (void*)(FXival)1);
    EXPECT_TRUE(runUntil([&] { return status() == "3 matches."; })) << status();
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_SCOPE), (void*)(FXival)2);
    EXPECT_TRUE(runUntil([&] { return status() == "2 matches."; })) << status();

    // OK keeps the query; Find again puts it back.
    window->findOk();
    EXPECT_EQ(window->findQuestion, "a");
    window->showIdleText(nullptr);
    bool ignoreCase = !theApp->searchCaseSensitive;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_IGNORE_CASE), nullptr);
    EXPECT_EQ(!theApp->searchCaseSensitive, ignoreCase);  // not in Find: no change
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    EXPECT_EQ(window->questionArea->getText(), "a");
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_IGNORE_CASE), nullptr);
    EXPECT_EQ(!theApp->searchCaseSensitive, !ignoreCase);
}

// The Categories toggle limits the search to the chosen categories and,
// pressed again, to none.
TEST_F(FindTest, CategoriesLimitTheSearch) {
    openWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    typeAndCount(window->questionArea, "?", "2 matches.");
    int sciences = find_category_by_name_or_path("Sciences");
    modals().arm([&](FXTopWindow* d) {
        catListDialog* chooser = static_cast<catListDialog*>(d);
        chooser->getList()->killSelection();
        chooser->selectCategory(cat_id_by_index(sciences));
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_CATEGORIES), nullptr);
    EXPECT_EQ(modals().shown().at(0).caption, "Select categories");
    ASSERT_NE(window->searchCategories, nullptr);
    EXPECT_TRUE(runUntil([&] { return status() == "1 matches."; })) << status();
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_CATEGORIES), nullptr);
    EXPECT_EQ(window->searchCategories, nullptr);
    EXPECT_TRUE(runUntil([&] { return status() == "2 matches."; })) << status();
}

// The chosen categories are kept by id: a category deleted before them
// renumbers the rest, and the search still looks where the user chose.
TEST_F(FindTest, ChosenCategoriesOutliveARenumbering) {
    openWindow(makeSample());
    int arts = find_or_add_cat("Arts", -1);
    int music = find_or_add_cat("Music", arts);
    new_elq("Who wrote Mazurkas?", "Chopin", music);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    modals().arm([&](FXTopWindow* d) {
        catListDialog* chooser = static_cast<catListDialog*>(d);
        chooser->getList()->killSelection();
        chooser->selectCategory(cat_id_by_index(music));
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SEARCH_CATEGORIES), nullptr);
    typeAndCount(window->questionArea, "?", "1 matches.");
    // Sciences, which stands before Music, goes with its items.
    window->setStatusText("");
    delete_cat_by_id(cat_id_by_index(find_category_by_name_or_path("Sciences")));
    ASSERT_NE(find_category_by_name_or_path("Music"), music);
    typeAndCount(window->questionArea, "Mazurkas", "1 matches.");
    window->questionArea->setText("?");
    window->findOk();
    ASSERT_NE(window->searchResults, nullptr);
    EXPECT_EQ(static_cast<search_results*>(window->searchResults)->getList()->getNumItems(), 1);
    window->searchResults->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_TRUE(runUntil([&] { return window->searchResults == nullptr; }));
    // With every chosen category gone the search covers all of them again.
    window->setStatusText("");
    delete_cat_by_id(cat_id_by_index(find_category_by_name_or_path("Arts")));
    typeAndCount(window->questionArea, "?", "1 matches.");  // Capital of Poland?
    EXPECT_EQ(window->searchCategories, nullptr);
}

// The question takes half the item area in Find, whatever its query holds
// and whether the panes are autoscaled or not.
TEST_F(FindTest, TheQuestionTakesHalfTheItemArea) {
    openWindow(makeSample());
    for (bool autoscale : {false, true}) {
        if (theApp->qaautoscaling != autoscale)
            window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_QA_AUTOSCALE), nullptr);
        window->showIdleText(nullptr);
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        settle();
        FXWindow* itemFrame = window->searchBar->getParent();
        int expected = (itemFrame->getHeight() - window->searchBar->getHeight()) / 2 - 1;
        EXPECT_NEAR(window->questionPane->getHeight(), expected, 3) << autoscale;
        EXPECT_NEAR(window->answerPane->getHeight(), window->questionPane->getHeight(), 6) << autoscale;
    }
}

// Real keys typed into the question area reach the live search.
TEST_F(FindTest, TypedKeysCountMatches) {
    openWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    settle();
    input().focus(window);
    input().click(window->questionArea);
    input().type("capital");
    EXPECT_TRUE(runUntil([&] { return status() == "1 matches."; })) << status();
    window->findOk();
    ASSERT_NE(window->searchResults, nullptr);
    EXPECT_EQ(static_cast<search_results*>(window->searchResults)->getList()->getNumItems(), 1);
}

// Find by its key, Regex chosen on the bar by the wheel, a pattern typed:
// with "Ignore case" (on at first) the item's text is lowered as the
// pattern is, Polish capitals too, so "^zaż" finds "Zażółć gęślą" and
// "ZAŻÓŁĆ"; Return lists them. "Ignore case" clicked off on the bar's menu:
// the pattern finds neither, and "^Zaż" only the first.
TEST_F(FindTest, RegexIgnoringCaseLowersTheItemsText) {
    openWindow(makeFolder([] {
        addItem(1700000001, "Zażółć gęślą", "jaźń", 0, 0);
        addItem(1700000002, "ZAŻÓŁĆ", "capitals", 0, 0);
        addItem(1700000003, "Zebra", "koń", 0, 0);
    }));
    ASSERT_FALSE(theApp->searchCaseSensitive);
    input().focus(window);
    input().tapKey(KEY_f, CONTROLMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    settle();
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), gui::findWidget<FXListBox>(window->searchBar), FIND_REGEX));
    typeQuery("^zaż", "2 matches.");
    input().tapKey(KEY_Return);
    ASSERT_TRUE(runUntil([&] { return window->searchResults && window->searchResults->shown(); }));
    FXList* rows = static_cast<search_results*>(window->searchResults)->getList();
    ASSERT_TRUE(runUntil([&] { return rows->getNumItems() == 2; })) << rows->getNumItems();
    input().focus(window->searchResults);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return !window->searchResults && screenMode == SCREEN_FIND; }));

    // The bar's "..." menu, "Ignore case" clicked off.
    FXMenuTitle* options = gui::findWidget<FXMenuTitle>(window->searchBar);
    ASSERT_NE(options, nullptr);
    input().focus(window);
    input().click(options);
    ASSERT_TRUE(runUntil([&] { return options->getMenu()->shown(); }));
    settle();
    FXWindow* ignoreCase = options->getMenu()->getFirst();
    ASSERT_EQ(static_cast<FXMenuCheck*>(ignoreCase)->getText(), "Ignore case");
    input().moveTo(ignoreCase);
    ASSERT_TRUE(runUntil([&] { return ignoreCase->hasFocus() || ignoreCase->isActive(); }));
    input().click(ignoreCase);
    ASSERT_TRUE(runUntil([] { return theApp->searchCaseSensitive; }));
    EXPECT_TRUE(runUntil([&] { return status() == "0 matches."; })) << status();
    window->questionArea->setText("");
    typeQuery("^Zaż", "1 matches.");
}

// Regex mode chosen on the bar with the real wheel, and a pattern typed that a
// backtracking matcher without a bound on its work takes minutes over on an
// item of 6,400 characters. The live search ends with the pattern's message;
// so does Return, whether its look for the first match meets the long item
// or, after a first match, the results' fill does, which then shows no list
// that would leave matches out.
TEST_F(FindTest, APatternTooComplexForALongItemEndsTheSearchWithItsMessage) {
    openWindow(makeFolder([] {
        addItem(1700000001, "Code 7", "Short answer", 0, 0);
        std::string text;
        for (int i = 0; i < 800; i++) text += "słowo 9 ";
        addItem(1700000002, text.c_str(), "Long answer", 0, 0);
    }));
    ASSERT_EQ(std::string(elem_list->q), "Code 7") << "the short item is searched first";
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_FIND));
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    settle();
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), gui::findWidget<FXListBox>(window->searchBar), FIND_REGEX));
    EXPECT_EQ(theApp->searchMode, FIND_REGEX);
    const std::string message = "The pattern is too complex.";
    // Typed, then Return once the live search has ended: its verdict first,
    // then Return's, from a status line emptied in between.
    auto typeAndReturn = [&](const char* pattern) {
        window->questionArea->setText("");
        typeQuery(pattern, message);
        window->setStatusText("");
        input().tapKey(KEY_Return);
        EXPECT_TRUE(runUntil([&] { return status() == message; })) << pattern << ": " << status();
        runUntilIdle();
        EXPECT_EQ(window->searchResults, nullptr) << pattern;
        EXPECT_EQ(screenMode, SCREEN_FIND) << pattern;
        EXPECT_EQ(status(), message) << pattern;
    };
    typeAndReturn(".*.*124989");
    typeAndReturn("Code|.*.*124989");  // "Code 7" matches first
    screenshot("find_too_complex_en", window);
}

// A text of about `length` characters, numbered words on one line as a long
// item holds them; "124989" is not among them.
std::string numberedWords(size_t length) {
    std::string text;
    for (int i = 1; text.size() < length; i++) text += "pozycja " + std::to_string(i * 7) + ", ";
    return text;
}

// An item of 8 KB: runs of 17 "x" between spaces, one "y" at its end.
std::string runsOfX() {
    std::string text;
    while (text.size() < 8000) text += std::string(17, 'x') + " ";
    return text + "y";
}

// Patterns whose match over one item costs more than the program allows a
// whole item, typed in Regex mode: "(x+x+)+y" over 8 KB of runs of "x" costs
// some 2^17 steps from each place in a run, within PCRE2's own limit at each
// and seconds over the item; ".*124989" over 3,000 characters of numbered
// words some 4,500,000 steps in all, within PCRE2's own limit of a whole
// match but not within the program's. Each ends the live search with the
// message.
TEST_F(FindTest, TheBoundIsOnTheWorkOfAWholeItem) {
    openWindow(makeFolder([] {
        addItem(1700000001, "Code 7", "Short answer", 0, 0);
        addItem(1700000002, runsOfX().c_str(), "Runs", 0, 0);
        addItem(1700000003, numberedWords(3000).c_str(), "Numbers", 0, 0);
    }));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_FIND));
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    settle();
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), gui::findWidget<FXListBox>(window->searchBar), FIND_REGEX));
    const std::string message = "The pattern is too complex.";
    typeQuery("(x+x+)+y", message);
    window->questionArea->setText("");
    typeQuery(".*124989", message);
    window->questionArea->setText("");
    typeQuery("x y$", "1 matches.");
}

// The import into the queue, the one change a user can make with Find on
// the screen, made from the menu once the live count has ended: the count
// starts again, and counts the items imported too.
TEST_F(FindTest, AnImportWhileFindShowsCountsAgain) {
    TempDir files;
    const std::string file = files.write("capitals.txt", "Capital of Spain?\tMadrid\nCapital of Italy?\tRome\n");
    openWindow(makeSample());
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_FIND));
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    settle();
    typeQuery("capital", "1 matches.");
    modals().arm([file](FXTopWindow* d) {
        static_cast<importDialog*>(d)->setFilename(file.c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::clickButton(input(), "Select"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_IMPORT_FILE));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_EQ(modals().shown().back().texts.at(0), "2 questions-and-answers have been imported to the queue.");
    EXPECT_EQ(screenMode, SCREEN_FIND);
    EXPECT_TRUE(runUntil([&] { return status() == "3 matches."; })) << status();
}

// The live search's clocks replaced: every reading moves both on by the same
// step, so the step sets how many items a slice looks at, however fast the
// machine.
class FindClockedTest : public FindTest {
protected:
    void stepClocks(clock_t step) {
        clockStep = step;
        now = 0;
        searchClock = searchWallClock = [] { return now += clockStep; };
    }
    void TearDown() override {
        searchClock = processorClock;
        searchWallClock = wallClock;
        steppedWorkHeld = false;
        FindTest::TearDown();
    }
    static clock_t now, clockStep;              // the clocks' reading, and how far each reading moves them
    clock_t (*processorClock)() = searchClock;  // the live search's clocks as the program reads them
    clock_t (*wallClock)() = searchWallClock;
};
clock_t FindClockedTest::now, FindClockedTest::clockStep;

// More learning items than a step or a slice of the search looks at: the
// sample and 2500 fillers, the last ten of which hold "marker". No text
// holds a "z".
class FindLargeTest : public FindClockedTest {
protected:
    static const int kFillers = 2500;
    // Offered backups a moment ago: not again at this start.
    std::string settings() const override {
        return FindTest::settings() + "backup_dialog_displayed=" + std::to_string(time(nullptr)) + "\n";
    }
    std::string makeLarge() {
        return makeFolder([] {
            int sciences = find_or_add_cat("Sciences", 0);
            addItem(1700000001, "What is <b>H2O</b>?", "Water", sciences, -1);
            addItem(1700000002, "Capital of Poland?", "Warsaw", 0, 0);
            for (int i = 0; i < kFillers; i++) {
                std::string q = (i < kFillers - 10 ? "Filler question " : "Late marker ") + std::to_string(i);
                addItem(1700100000 + i, q.c_str(), "Filler answer", 0, 5);
            }
            new_elq("Queued question", "Queued answer", 0);
        });
    }
    // The window on Find, a query that matches nothing typed, and Return
    // pressed with stepped work held at its first step: the progress dialog
    // that shows, pictured, is cancelled by a click on its button.
    void returnHeldAtTheFirstStep(const std::string& zeroCount, const std::string& picture, const char* cancel) {
        openWindow(makeLarge());
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        settle();
        typeQuery("zebra", zeroCount);
        steppedWorkHeld = true;
        modals().armProgress(gui::ModalSeam::screenshot(gui::screenshotFolder() + picture,
                                                        gui::ModalSeam::clickButton(input(), cancel)));
        input().tapKey(KEY_Return);
        ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 1u; })) << "no progress: the look went in one go";
        steppedWorkHeld = false;
        runUntilIdle();
    }
    // The held slice of the live search let go, and the search run out:
    // whether a count reached the status line meanwhile.
    bool countShownOnceLetGo() {
        window->letSearchGo(-1);
        bool counted = false;
        EXPECT_TRUE(runUntil([&] {
            counted = counted || status().find("matches") != std::string::npos;
            return !app()->hasChore(window, vd_window::ID_SEARCH_CONTINUE) &&
                   !app()->hasChore(window, vd_window::ID_SEARCH);
        }));
        runUntilIdle();
        return counted;
    }
    // The slices after the last start of the live search that went on where
    // the one before had stopped on its budget.
    int continuedSlices() {
        const std::vector<FXSelector>& chores = window->chores;
        int continued = 0;
        for (size_t i = chores.size(); i-- > 0 && chores[i] != vd_window::ID_SEARCH;)
            if (chores[i] == vd_window::ID_SEARCH_CONTINUE) continued++;
        return continued;
    }
    // The results window's rows: the ten late markers, sorted by their texts
    // from the last.
    void expectLateMarkersListed() {
        search_results* results = static_cast<search_results*>(window->searchResults);
        std::vector<std::string> rows, expected;
        for (int i = 0; i < results->getList()->getNumItems(); i++) rows.push_back(results->getList()->getItemText(i).text());
        for (int i = kFillers - 1; i >= kFillers - 10; i--) expected.push_back("[root] Late marker " + std::to_string(i));
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(results->getTitle(), "Matched Elements (10)");
    }
    void SetUp() override {
        FindClockedTest::SetUp();
        // Every reading of the clocks takes a millisecond: a slice of 20 ms
        // looks at about twenty items.
        stepClocks(CLOCKS_PER_SEC / 1000);
    }
};

// A query typed with real keys that matches nothing is counted in slices that
// each end on their budget in the middle of the items, and ends with its
// count; one that matches is counted as before.
TEST_F(FindLargeTest, TypedQueriesAreCountedInSlicesThatEndOnTheirBudget) {
    openWindow(makeLarge());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    settle();
    typeQuery("zebra", "0 matches.");
    EXPECT_GT(continuedSlices(), kFillers / 40) << "a slice that meets no match stops on its budget";
    window->questionArea->setText("");
    typeQuery("marker", "10 matches.");
    EXPECT_GT(continuedSlices(), kFillers / 40);
}

// A new item typed without a category to choose and stored with a grade,
// then Find over the large collection with a query in Similar mode that
// matches most items, typed with real keys, its count held in the middle.
class FindLeftTest : public FindLargeTest {
protected:
    std::string settings() const override { return FindLargeTest::settings() + "alwaysdefaultcat=1\n"; }
    // Real typing into an area, which gets the focus first; its text, a
    // placeholder selected by the window, is replaced.
    void typeInto(myText* area, const char* text) {
        input().focus(window);
        area->setFocus();
        ASSERT_TRUE(runUntil([&] { return area->hasFocus(); }));
        input().type(text);
        EXPECT_TRUE(runUntil([&] { return area->getText() == text; })) << area->getText().text();
    }
    static elem* typedItem() { return find_elem_by_qa("Zebra question", "Zebra answer", -1); }
    void typeAndGrade() {
        click(window->inputButton);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
        typeInto(window->questionArea, "Zebra question");
        typeInto(window->answerArea, "Zebra answer");
        click(window->gradeButtons[4]);
        ASSERT_TRUE(runUntil([] { return typedItem() != nullptr; }));
    }
    // Find with the query typed, and the count held a few slices on.
    void countHeldInFind() {
        theApp->searchMode = FIND_SIMILAR;
        window->searchSlicesLeft = 0;
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        settle();
        typeInto(window->questionArea, "filler question");
        ASSERT_TRUE(runUntil([&] { return window->searchHeld && !app()->hasChore(window, vd_window::ID_SEARCH); }));
        window->letSearchGo(3);
        ASSERT_TRUE(runUntil([&] { return window->searchHeld; }));
        ASSERT_EQ(status().find("matches"), std::string::npos) << "the count ended: " << status();
    }
};

// Every way out of Find in the middle of a count ends the live search: the
// screen that follows keeps its own status line, however many slices were
// still to come. The last way is Cancel Last Grade (Ctrl+Alt+Z) after a
// grade, which takes the item back to be graded again.
TEST_F(FindLeftTest, LeavingFindInTheMiddleOfACountEndsTheLiveSearch) {
    openWindow(makeLarge());
    ASSERT_NO_FATAL_FAILURE(typeAndGrade());
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::function<bool()> left;
    };
    const Way ways[] = {
        {"Escape", [&] { input().tapKey(KEY_Escape); }, [] { return screenMode == SCREEN_IDLE; }},
        {"the knowledge manager",
         [&] { ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_KNOWLEDGE_MANAGER)); },
         [] { return screenMode == SCREEN_BROWSE && openKnowledgeManager && openKnowledgeManager->shown(); }},
        {"Cancel Last Grade", [&] { input().tapKey(KEY_z, CONTROLMASK | ALTMASK); },
         [] { return screenMode == SCREEN_INPUT && typedItem() == nullptr; }},
    };
    for (const Way& way : ways) {
        ASSERT_NO_FATAL_FAILURE(countHeldInFind()) << way.name;
        input().focus(window);
        way.leave();
        ASSERT_TRUE(runUntil(way.left)) << way.name;
        runUntilIdle();
        const std::string ownStatus = status();
        // The slice that was to come next is let go, as if it were still due.
        EXPECT_FALSE(countShownOnceLetGo()) << way.name;
        EXPECT_EQ(status(), ownStatus) << way.name;
        if (openKnowledgeManager) {
            openKnowledgeManager->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            ASSERT_TRUE(runUntil([] { return openKnowledgeManager == nullptr; }));
        }
    }
    EXPECT_EQ(window->questionArea->getText(), "Zebra question") << "taken back to be graded again";
}

// A slice of the live search still due when Find is left by Escape, and
// Find entered again from the menu before the loop reaches the slice: it
// went with the Find that was left, and writes no count over the prompt of
// the one entered.
TEST_F(FindLargeTest, ASliceDueWhenFindIsLeftWritesNothingOnTheReturn) {
    openWindow(makeLarge());
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_FIND));
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    settle();
    const std::string prompt = status();
    ASSERT_EQ(prompt, "Type string to find, then press \"Find\".");
    window->searchHeldDue = true;
    window->searchSlicesLeft = 0;
    input().focus(window);
    input().type("filler");
    ASSERT_TRUE(runUntil([&] {
        return window->questionArea->getText() == "filler" && window->searchHeld &&
               !app()->hasChore(window, vd_window::ID_SEARCH);
    }));
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_FIND));
    ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_FIND && status() == prompt; })) << status();
    EXPECT_FALSE(countShownOnceLetGo()) << status();
    EXPECT_EQ(status(), prompt);
}

// Return in Find over many items: the first match is looked for a step at a
// time (held at its first step, the progress dialog shows, and Cancel there
// leaves Find as it was); no match says so, and late matches open the results
// with every one of them.
TEST_F(FindLargeTest, ReturnLooksForTheFirstMatchInSteps) {
    ASSERT_NO_FATAL_FAILURE(returnHeldAtTheFirstStep("0 matches.", "find_progress_en.png", "Cancel"));
    EXPECT_EQ(modals().shown()[0].caption, "Matched Elements");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Loading items...");
    EXPECT_EQ(window->searchResults, nullptr);
    EXPECT_EQ(status(), "0 matches.") << "cancelled: no verdict";
    EXPECT_EQ(screenMode, SCREEN_FIND);

    input().focus(window);
    input().tapKey(KEY_Return);
    EXPECT_TRUE(runUntil([&] { return status() == "No items matched. "; })) << status();
    EXPECT_EQ(window->searchResults, nullptr);

    window->questionArea->setText("");
    typeQuery("marker", "10 matches.");
    input().tapKey(KEY_Return);
    ASSERT_TRUE(runUntil([&] { return window->searchResults && window->searchResults->shown(); }));
    expectLateMarkersListed();
    EXPECT_EQ(modals().shown().size(), 1u) << "nothing asked on the looks after";
}

// Return held at the first step of its look for the first match while the
// items that step looked at are deleted through the main window: the look
// starts again over the items as they now stand and finds the late matches.
TEST_F(FindLargeTest, ItemsOfTheFirstStepDeletedUnderItsProgressAreNotReadAgain) {
    openWindow(makeLarge());
    // A step's worth added since the open, due before the folder's fillers:
    // the store allocates each on its own, so a read of one deleted shows.
    for (size_t i = 0; i < kFindItemsPerStep; i++)
        addItem(1700200000 + i, ("Early question " + std::to_string(i)).c_str(), "Early answer", 0, 2);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    settle();
    typeQuery("marker", "10 matches.");
    const int items = get_elem_count();
    steppedWorkHeld = true;
    // The step's items go by the deletion every window's Delete makes.
    modals().armProgress(gui::ModalSeam::letGo([&] {
        for (size_t i = 0; i < kFindItemsPerStep; i++) window->deleteItem(elem_list);
    }));
    input().tapKey(KEY_Return);
    ASSERT_TRUE(runUntil([&] { return window->searchResults && window->searchResults->shown(); }));
    EXPECT_EQ(get_elem_count(), items - int(kFindItemsPerStep));
    EXPECT_EQ(modals().shown().size(), 1u);
    expectLateMarkersListed();
}

class FindLargePolishTest : public FindLargeTest {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=2\nwidth=760\nheight=480\nx=0\ny=0\nbackup_dialog_displayed=" +
               std::to_string(time(nullptr)) + "\n";
    }
};

// The look for the first match speaks Polish.
TEST_F(FindLargePolishTest, ReturnShowsItsProgressInPolish) {
    ASSERT_NO_FATAL_FAILURE(returnHeldAtTheFirstStep("Pasujących elementów: 0", "find_progress_pl.png", "Anuluj"));
    EXPECT_EQ(modals().shown()[0].caption, "Pasujące elementy");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Wczytywanie elementów...");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Anuluj"});
    input().focus(window);
    input().tapKey(KEY_Return);
    EXPECT_TRUE(runUntil([&] { return status() == "Nie znaleziono pasujących elementów. "; })) << status();
}

class FindPolishTest : public FindTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\nwidth=760\nheight=480\nx=0\ny=0\n"; }
};

TEST_F(FindPolishTest, Screenshot) {
    openWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    typeAndCount(window->questionArea, "queued", "Pasujących elementów: 2");
    lookAt("find_pl", window, {"Kategorie", "Normalne", "Wszystkie", "Stop"});
}

}  // namespace

namespace {

// Whether the X server shows the window (xwininfo's "IsViewable").
bool viewableAtServer(FXApp* app, FXWindow* window) {
    if (!window->id()) return false;
    Display* display = static_cast<Display*>(app->getDisplay());
    XSync(display, False);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window->id(), &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

// Find ends while a list of its bar is popped up (the Mode or the Scope
// list, opened by a real click on its arrow, or up while the focus stays in
// the question area): the list goes with the bar, whichever way Find ends:
// Escape typed, or sent to the main window past the list's grab (a list
// with the focus takes the first either way), Stop as a command while the
// list is up, real clicks on Stop (a list up takes the first). No pane of
// either list is left viewable at the X server.
TEST_F(FindTest, EndingFindClosesAListItsBarPoppedUp) {
    openWindow(makeSample());
    // Repeats `act` until Find has ended, each time once the program has
    // handled it.
    auto untilFindEnds = [this](const std::function<void()>& act) {
        for (int tries = 0; tries < 3 && screenMode == SCREEN_FIND; tries++) {
            act();
            runUntilIdle();
        }
    };
    struct Way {
        const char* name;
        std::function<void()> endFind;
    } ways[] = {
        {"Escape typed", [&] { untilFindEnds([this] { input().tapKey(KEY_Escape); }); }},
        {"Escape reaching the main window past the list",
         [&] {
             untilFindEnds([this] {
                 FXEvent event{};
                 event.type = SEL_KEYPRESS;
                 event.code = KEY_Escape;
                 window->handle(window, FXSEL(SEL_KEYPRESS, 0), &event);
                 event.type = SEL_KEYRELEASE;
                 window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &event);
             });
         }},
        {"Stop as a command", [&] { window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr); }},
        {"clicks on Stop", [&] { untilFindEnds([this] { input().click(window->stopButton); }); }},
    };
    for (int list = 0; list < 2; list++)
        for (bool focusStays : {false, true})
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(way.name) + (list ? ", Scope list" : ", Mode list") +
                             (focusStays ? " up, the focus in the question area" : " opened by a click"));
                input().focus(window);
                input().tapKey(KEY_f, CONTROLMASK);
                ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
                settle();
                std::vector<FXListBox*> boxes;
                gui::findWidget(window->searchBar, [&](FXWindow* w) {
                    if (w->isMemberOf(FXMETACLASS(FXListBox))) boxes.push_back(static_cast<FXListBox*>(w));
                    return false;
                });
                ASSERT_EQ(boxes.size(), 2u);
                FXMenuButton* arrow = gui::findWidget<FXMenuButton>(boxes[list]);
                ASSERT_NE(arrow, nullptr);
                FXPopup* pane = arrow->getMenu();
                if (focusStays) {
                    // Up while the keys still go to the question area, as
                    // the list once stayed: posted with the focus left there.
                    window->questionArea->setFocus();
                    arrow->handle(arrow, FXSEL(SEL_COMMAND, FXWindow::ID_POST), nullptr);
                } else {
                    input().click(arrow);
                }
                ASSERT_TRUE(runUntil([&] { return pane->shown() && viewableAtServer(app(), pane); }));
                way.endFind();
                ASSERT_TRUE(runUntil([] { return screenMode != SCREEN_FIND; }));
                runUntilIdle();
                for (FXListBox* box : boxes) {
                    FXPopup* p = gui::findWidget<FXMenuButton>(box)->getMenu();
                    EXPECT_FALSE(p->shown());
                    EXPECT_FALSE(viewableAtServer(app(), p));
                }
                EXPECT_FALSE(window->searchBar->shown());
            }
}
