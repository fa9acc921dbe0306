// Names and texts longer than the room a window has for them, reached as a
// user reaches them: a long category name in the status bar leaves the
// status text in sight, and a list row whose question runs to thousands of
// bytes over many lines still shows its "[path]" and the question's start
// (the difficult items and the search results), in English and Polish.
#include "collection/search_results.h"
#include "framework/button_push.h"
#include "framework/widget_probe.h"
#include "gui/find_widget.h"
#include "gui/screenshot.h"
#include "language_fixture.h"
#include "menu_clicks.h"

#include <fxkeys.h>
#include <string>

namespace {

// 107 bytes: a category name near its longest (127).
const char* const LONG_CATEGORY =
    "Mathematics & Logic <basics> - sets, relations, functions, proofs by induction and the pigeonhole principle";

// 70 lines of 90 bytes: 6,300 bytes.
std::string longQuestion() {
    std::string text;
    for (int line = 0; line < 70; line++) {
        std::string row = "Line " + std::to_string(line) + " of a very long question ";
        text += row + std::string(89 - row.size(), 'x') + "\n";
    }
    return text;
}

class LongNames : public LanguageWindowTest {
protected:
    // No splash over the window the screenshots show.
    std::string moreSettings() const override { return "splash=0\n"; }
    void SetUp() override {
        LanguageWindowTest::SetUp();
        openWindow(makeFolder([] {
            int category = find_or_add_cat(LONG_CATEGORY, 0);
            addItem(1700000001, "Short question", "Short answer", category, 0);
            // Difficult: 17 reviews and a 3-day interval; not due.
            elem* hard = addItem(1700000002, longQuestion().c_str(), "Long answer", category, 5);
            hard->rp = 17;
        }));
    }

    // The dark pixels of a list's row in a picture of the window `shot` was
    // taken of: the row's text drawn in black on white.
    int inkInRow(const std::string& shot, FXWindow* window, FXList* list, int row) {
        probe::Picture picture(app(), shot);
        EXPECT_TRUE(picture.loaded) << shot;
        if (!picture.loaded) return 0;
        FXint x = 0, y = 0;
        list->translateCoordinatesTo(x, y, window, 0, 0);
        FXint height = list->getItemHeight(row), top = y + list->getYPosition() + row * height;
        int ink = 0;
        for (FXint py = top; py < top + height; py++)
            for (FXint px = x + 20; px < x + list->getWidth() - 20; px++) {
                unsigned rgb = picture.rgb(px, py);
                if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 80) ink++;
            }
        return ink;
    }

    // The row of the long question, -1 while there is none.
    static int longRow(FXList* list) {
        const FXString start = FXString("[root/") + LONG_CATEGORY + "] Line 0 ";
        for (int row = 0; row < list->getNumItems(); row++)
            if (list->getItemText(row).left(start.length()) == start) return row;
        return -1;
    }
};

TEST_P(LongNames, ALongCategoryNameLeavesTheStatusTextInSight) {
    click(window->reviewButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
    ASSERT_TRUE(runUntil([this] { return window->categoryFrame->shown(); }));
    settle();
    FXString shown = window->statusLine->getNormalText();
    ASSERT_EQ(shown, text("Press OK to see the answer (one review left).",
                          "Naciśnij OK, aby zobaczyć odpowiedź (została jedna powtórka)."));
    // The status line is as wide as its text, the category label keeps a
    // part of the bar, and the counters stay at its right end.
    EXPECT_GE(window->statusLine->getWidth(), window->statusLine->getFont()->getTextWidth(shown))
        << "status line " << window->statusLine->getWidth() << " of the bar's " << window->statusBar->getWidth();
    EXPECT_GT(window->categoryLabel->getWidth(), window->statusBar->getWidth() / 4);
    EXPECT_LE(window->countersFrame->getX() + window->countersFrame->getWidth(), window->statusBar->getWidth());
    EXPECT_EQ(std::string(window->categoryLabel->getText().text()), std::string("root/") + LONG_CATEGORY);
    screenshot("long_category_status_bar" + suffix(), window);
}

TEST_P(LongNames, ARowOfAVeryLongQuestionShowsItsPathAndStart) {
    // File > Difficult Items.
    const std::string difficultShot = gui::screenshotFolder() + "long_question_difficult" + suffix() + ".png";
    int ink = -1;
    modals().arm(gui::ModalSeam::screenshot(difficultShot, [&](FXTopWindow* d) {
        FXList* list = gui::findWidget<FXList>(d);  // the manager's one list
        int row = longRow(list);
        EXPECT_EQ(row, 0);
        if (row >= 0) ink = inkInRow(difficultShot, d, list, row);
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DIFFICULT_ITEMS));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_GT(ink, 50) << "the row is drawn blank";

    // Find, "Line 1" typed, OK clicked: the search results.
    input().focus(window);
    input().tapKey(KEY_f, CONTROLMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; }));
    input().click(window->questionArea);
    input().type("Line 1");
    ASSERT_TRUE(runUntil([this] { return window->questionArea->getText() == "Line 1"; }));
    click(window->okButton);
    ASSERT_TRUE(runUntil([this] { return window->searchResults && window->searchResults->shown(); }));
    search_results* results = static_cast<search_results*>(window->searchResults);
    FXList* list = results->getList();
    ASSERT_TRUE(runUntil([&] { return longRow(list) >= 0; }));
    settle();
    const std::string resultsShot = gui::screenshotFolder() + "long_question_search" + suffix() + ".png";
    ASSERT_TRUE(gui::saveScreenshot(app(), resultsShot, results));
    EXPECT_GT(inkInRow(resultsShot, results, list, longRow(list)), 50) << "the row is drawn blank";
}

INSTANTIATE_TEST_SUITE_P(Languages, LongNames, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 2 ? "Polish" : "English"; });

}  // namespace
