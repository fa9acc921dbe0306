// The statistics dialog on a collection whose figures are worked out by hand:
// the general text and the gauge read from the widgets, the pages switched by
// their buttons, the bars measured on screenshots of the canvases.
#include "collection/stats_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "collection_fixture.h"
#include "framework/language.h"
#include "framework/widget_probe.h"

namespace {

class StatsDialogTest : public CollectionTest {
protected:
    // Three items last graded 5, 3 and 2 (retention 66%), with 0, 2 and 2
    // reviews and current intervals 1, 4 and 4; one queued item.
    void addKnownCollection() {
        addItem(100, 1, 0, 5);
        addItem(103, 4, 2, 3);
        addItem(104, 4, 2, 2);
        new_elq("queued", "answer", 0);
    }

    // Shows a page by its button and paints it, the dialog raised above
    // the windows of tests running beside this one.
    void openPage(Stats& dialog, const char* button) {
        FXButton* tab = gui::findButton(&dialog, button);
        ASSERT_NE(tab, nullptr) << button;
        probe::push(tab);
        input().focus(&dialog);
        settle();
    }

    // The bar heights drawn in a canvas, at the middle of each bin's slot:
    // the run of bar-coloured pixels up from the horizontal axis. Pictures
    // are taken again while a passing window may hide the bars expected.
    std::vector<int> drawnBars(FXCanvas* canvas, const std::string& name, const std::vector<int>& expected) {
        int W = canvas->getWidth(), H = canvas->getHeight();
        int fh = app()->getNormalFont()->getFontHeight();
        int x0 = app()->getNormalFont()->getTextWidth(FXStringVal(maxCount)) + 4;
        float xs = (float)(W - 4 * x0) / (float)expected.size();
        std::vector<int> heights;
        screenshotOf(name, canvas, [&](const std::string& path) {
            probe::Picture picture(app(), path);
            EXPECT_TRUE(picture.loaded);
            heights.clear();
            for (size_t k = 0; k < expected.size(); k++) {
                int x = (int)((k + 0.5f) * xs) + x0;
                int h = 0;
                while (H - fh - 1 - h >= 0 && picture.rgb(x, H - fh - 1 - h) == 0x303030u) h++;
                heights.push_back(h);
            }
            return heights == expected;
        });
        return heights;
    }
    int expectedBar(FXCanvas* canvas, unsigned count) {
        int fh = app()->getNormalFont()->getFontHeight();
        return (int)(count * ((float)(canvas->getHeight() - 4 * fh) / (float)maxCount));
    }

    unsigned maxCount = 2;
};

TEST_F(StatsDialogTest, FiguresGaugeAndHistogramsOfAKnownCollection) {
    addKnownCollection();
    Stats dialog(main);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    settle();

    EXPECT_EQ(dialog.getTitle(), "Statistics");
    EXPECT_EQ(dialog.getWidth(), 630);
    EXPECT_EQ(dialog.getHeight(), 440);
    FXText* text = gui::findWidget<FXText>(&dialog);
    ASSERT_NE(text, nullptr);
    std::string general = text->getText().text();
    EXPECT_EQ(general.substr(0, general.find("\n\nMax")),
              "First run: 2020-09-14 00:00\nItems: 3; in queue: 1; categories: 1; days: 100\nNew items per day: 0.03");
    EXPECT_NE(general.find("Current max/min/mean interval computed by ANN: 4/1/3 days\n"), std::string::npos);
    EXPECT_NE(general.find("Sum of all scheduled-and-executed reviews: 4\n"), std::string::npos);
    EXPECT_NE(general.find("Mean number of reviews per item: 1.33\nMean grade: 3.33\n"), std::string::npos);
    EXPECT_TRUE(text->isEditable() == false);
    EXPECT_EQ(text->getSelBackColor(), FXRGB(100, 100, 100));
    FXProgressBar* gauge = gui::findWidget<FXProgressBar>(&dialog);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getProgress(), 66u);
    EXPECT_EQ(gauge->getTotal(), 100u);
    FXButton* close = gui::findButton(&dialog, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(probe::focused(&dialog), close) << "Close is where the dialog puts the keyboard focus";
    screenshot("stats_general_en", &dialog);

    FXSwitcher* pages = gui::findWidget<FXSwitcher>(&dialog);
    std::vector<FXCanvas*> canvases = probe::all<FXCanvas>(&dialog);
    ASSERT_EQ(canvases.size(), 2u);

    openPage(dialog, "Items\nReviews");
    EXPECT_EQ(pages->getCurrent(), 1);
    EXPECT_EQ(gui::findButton(&dialog, "Items\nReviews")->getState(), STATE_ENGAGED) << "the shown page's button is down";
    // Bins 0, 1, 2 hold 1, 0 and 2 items.
    std::vector<int> bars = {expectedBar(canvases[0], 1), 0, expectedBar(canvases[0], 2)};
    EXPECT_EQ(drawnBars(canvases[0], "stats_reviews_canvas_en", bars), bars);
    screenshot("stats_reviews_en", &dialog);

    openPage(dialog, "Items\nIntervals");
    EXPECT_EQ(pages->getCurrent(), 2);
    // Bins 0 to 4 hold 0, 1, 0, 0 and 2 items.
    int one = expectedBar(canvases[1], 1), two = expectedBar(canvases[1], 2);
    bars = {0, one, 0, 0, two};
    EXPECT_EQ(drawnBars(canvases[1], "stats_intervals_canvas_en", bars), bars);
    EXPECT_GT(one, 50) << "the canvas has room for tall bars";
    screenshot("stats_intervals_en", &dialog);

    openPage(dialog, "General");
    EXPECT_EQ(pages->getCurrent(), 0);
}

// The reviews chart of a 100-item and of a 100,000-item collection, in
// English and Polish, its page opened by a click. On the screen every bar
// starts right of the widest number of the vertical scale, so no bar covers
// a number, and no number is cut at the chart's left edge.
TEST_F(StatsDialogTest, ReviewsBarsStayRightOfTheScaleNumbers) {
    const int fh = app()->getNormalFont()->getFontHeight();
    const unsigned background = probe::rgbOf(app()->getBackColor());
    int added = 0;
    for (int items : {100, 100000}) {
        // A third of the items never reviewed, the rest spread over 1 to 22 reviews.
        for (; added < items; added++) addItem(100, 1, added % 3 == 0 ? 0 : 1 + added % 22, 4);
        for (int language : {1, 2}) {
            interfaceLanguage = language;
            const std::string name =
                "stats_reviews_" + std::to_string(items) + (language == 2 ? "_pl" : "_en");
            Stats dialog(main);
            dialog.create();
            dialog.show(PLACEMENT_OWNER);
            FXButton* tab = gui::findButton(&dialog, langText("Items\nReviews", "Jednostki\nPowtórki"));
            ASSERT_NE(tab, nullptr);
            input().focus(&dialog);
            settle();
            input().click(tab);
            FXSwitcher* pages = gui::findWidget<FXSwitcher>(&dialog);
            ASSERT_TRUE(runUntil([&] { return pages->getCurrent() == 1; })) << name;
            FXCanvas* canvas = probe::all<FXCanvas>(&dialog)[0];
            const int W = canvas->getWidth(), H = canvas->getHeight();
            int barLeft = W, labelLeft = W, labelRight = -1;
            screenshotOf(name + "_canvas", canvas, [&](const std::string& path) {
                probe::Picture picture(app(), path);
                EXPECT_TRUE(picture.loaded);
                // The vertical axis, below its arrow; the bars stand on the horizontal one.
                int axis = 0;
                while (axis < W && picture.rgb(axis, 2 * fh) != 0xAAAAAAu) axis++;
                barLeft = 0;
                while (barLeft < W && picture.rgb(barLeft, H - fh - 1) != 0x303030u) barLeft++;
                // The numbers: ink left of the axis's ticks, between the caption and the axis.
                labelLeft = W;
                labelRight = -1;
                for (int y = fh; y < H - fh; y++)
                    for (int x = 0; x < axis - 1; x++)
                        if (picture.rgb(x, y) != background) {
                            labelLeft = std::min(labelLeft, x);
                            labelRight = std::max(labelRight, x);
                        }
                return axis < W && barLeft < W && labelRight >= 0;
            });
            screenshot(name, &dialog);
            EXPECT_GE(labelRight, 0) << name << ": no numbers left of the axis";
            EXPECT_LT(labelRight, barLeft) << name << ": a bar covers the scale's numbers";
            EXPECT_GT(labelLeft, 0) << name << ": a number is cut at the left edge";
        }
    }
    interfaceLanguage = 1;
}

TEST_F(StatsDialogTest, ABinOfMoreThanSixteenBitsOfItemsDrawsAFullBar) {
    for (int i = 0; i < 40000; i++) addItem(120, 7, 1, 4);
    addItem(121, 9, 3, 4);
    maxCount = 40000;
    Stats dialog(main);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    openPage(dialog, "Items\nIntervals");
    FXCanvas* canvas = probe::all<FXCanvas>(&dialog)[1];
    std::vector<int> bars(10);
    bars[7] = expectedBar(canvas, 40000);
    bars[9] = expectedBar(canvas, 1);
    EXPECT_EQ(drawnBars(canvas, "stats_intervals_40000", bars), bars);
    EXPECT_GT(bars[7], 200);
}

TEST_F(StatsDialogTest, SmallestWindowPaintsAndReturns) {
    addKnownCollection();
    Stats dialog(main);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    openPage(dialog, "Items\nReviews");
    dialog.resize(1, 1);
    settle();
    dialog.resize(120, 90);
    settle();
    dialog.resize(630, 440);
    settle();
    EXPECT_EQ(gui::findWidget<FXSwitcher>(&dialog)->getCurrent(), 1);
}

TEST_F(StatsDialogTest, CloseEndsTheDialog) {
    addKnownCollection();
    Stats dialog(main);
    modals().arm([](FXTopWindow* shown) { probe::push(gui::findButton(shown, "Close")); });
    EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 1u) << "Close accepts";
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Statistics");
}

class StatsDialogPolish : public StatsDialogTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(StatsDialogPolish, PagesInPolish) {
    addKnownCollection();
    Stats dialog(main);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    settle();
    EXPECT_EQ(dialog.getTitle(), "Statystyki bazy nauki");
    EXPECT_EQ(gui::findWidget<FXText>(&dialog)->getText().find("Elementów: 3; w kolejce: 1;"), 40);
    EXPECT_NE(gui::findButton(&dialog, "Zamknij"), nullptr);
    screenshot("stats_general_pl", &dialog);
    openPage(dialog, "Jednostki\nPowtórki");
    screenshot("stats_reviews_pl", &dialog);
    openPage(dialog, "Jednostki\nInterwały");
    screenshot("stats_intervals_pl", &dialog);
}

}  // namespace
