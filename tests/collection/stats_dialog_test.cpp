// The statistics dialog on a collection whose figures are worked out by hand:
// the general text and the gauge read from the widgets, the pages switched by
// their buttons, the bars measured on screenshots of the canvases.
#include "collection/stats_dialog.h"

#include <string>
#include <vector>

#include "collection_fixture.h"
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

    // Shows page `page` by its button and paints it.
    void openPage(Stats& dialog, const char* button) {
        FXButton* tab = gui::findButton(&dialog, button);
        ASSERT_NE(tab, nullptr) << button;
        probe::push(tab);
        settle();
    }

    // The bar heights drawn in a canvas's screenshot, at the middle of each
    // bin's slot: the run of bar-coloured pixels up from the horizontal axis.
    std::vector<int> drawnBars(FXCanvas* canvas, const std::string& shot, int bins) {
        probe::Picture picture(app(), shot);
        EXPECT_TRUE(picture.loaded);
        int W = canvas->getWidth(), H = canvas->getHeight();
        int fh = app()->getNormalFont()->getFontHeight();
        int x0 = app()->getNormalFont()->getTextWidth(FXStringVal(maxCount)) + 4;
        float xs = (float)(W - 4 * x0) / (float)bins;
        std::vector<int> heights;
        for (int k = 0; k < bins; k++) {
            int x = (int)((k + 0.5f) * xs) + x0;
            int h = 0;
            while (H - fh - 1 - h >= 0 && picture.rgb(x, H - fh - 1 - h) == 0x303030u) h++;
            heights.push_back(h);
        }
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
    std::string shot = screenshot("stats_reviews_canvas_en", canvases[0]);
    // Bins 0, 1, 2 hold 1, 0 and 2 items.
    EXPECT_EQ(drawnBars(canvases[0], shot, 3),
              std::vector<int>({expectedBar(canvases[0], 1), 0, expectedBar(canvases[0], 2)}));
    screenshot("stats_reviews_en", &dialog);

    openPage(dialog, "Items\nIntervals");
    EXPECT_EQ(pages->getCurrent(), 2);
    shot = screenshot("stats_intervals_canvas_en", canvases[1]);
    // Bins 0 to 4 hold 0, 1, 0, 0 and 2 items.
    int one = expectedBar(canvases[1], 1), two = expectedBar(canvases[1], 2);
    EXPECT_EQ(drawnBars(canvases[1], shot, 5), std::vector<int>({0, one, 0, 0, two}));
    EXPECT_GT(one, 50) << "the canvas has room for tall bars";
    screenshot("stats_intervals_en", &dialog);

    openPage(dialog, "General");
    EXPECT_EQ(pages->getCurrent(), 0);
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
    std::string shot = screenshot("stats_intervals_40000", canvas);
    std::vector<int> bars = drawnBars(canvas, shot, 10);
    EXPECT_EQ(bars[7], expectedBar(canvas, 40000));
    EXPECT_EQ(bars[9], expectedBar(canvas, 1));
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
