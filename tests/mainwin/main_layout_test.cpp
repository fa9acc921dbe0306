// The main window's geometry arithmetic, without a display.
#include <gtest/gtest.h>

#include "mainwin/main_layout.h"
#include "mainwin/vd_window.h"

TEST(GradeButtonHeights, ShareTheColumnByWeightAndAlwaysAddUp) {
    struct row {
        int weights[6];
        int available;
        int expected[6];
    } rows[] = {
        // The default weights over 450 pixels: Null takes the rounding rest.
        {{7, 7, 8, 9, 10, 9}, 450, {63, 63, 72, 81, 90, 81}},
        {{1, 1, 1, 1, 1, 1}, 100, {15, 17, 17, 17, 17, 17}},
        // All weights zero count as equal weights.
        {{0, 0, 0, 0, 0, 0}, 60, {10, 10, 10, 10, 10, 10}},
        // A negative weight counts as nothing.
        {{1, -5, 1, 1, 1, 1}, 50, {10, 0, 10, 10, 10, 10}},
        // Null with weight 0 after buttons that round up: never below 0.
        {{0, 1, 1, 1, 1, 1}, 8, {0, 0, 2, 2, 2, 2}},
        // A column shorter than the Stop button: no room at all.
        {{7, 7, 8, 9, 10, 9}, -30, {0, 0, 0, 0, 0, 0}},
        {{7, 7, 8, 9, 10, 9}, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        int heights[6];
        gradeButtonHeights(r.weights, r.available, heights);
        int sum = 0;
        for (int g = 0; g < 6; g++) {
            EXPECT_EQ(heights[g], r.expected[g]) << "available " << r.available << ", button " << g;
            EXPECT_GE(heights[g], 0);
            sum += heights[g];
        }
        EXPECT_EQ(sum, r.available > 0 ? r.available : 0);
    }
}

TEST(ModeButtons, OverflowAndPaddingShrinkStepByStepToSix) {
    // Review (two of Force's height), Input, New and Force, Input and New at padding 6.
    modeButtonsMetrics all = {true, true, true, true, 30, 30, 30, 6, 6};
    // 2*30 + (30+28) + (30+28) + 30 = 206 at full padding.
    struct row {
        modeButtonsMetrics m;
        int column;
        int overflow;
        int padding;
    } rows[] = {
        {all, 206, 0, 20},
        {all, 300, 0, 20},
        {all, 203, 3, 19},   // a quarter of 3 is 0: one pixel less
        {all, 186, 20, 15},  // 20 / 4
        {all, 100, 106, 6},  // never below 6
        // Without New the overflow is halved.
        {{true, true, false, true, 30, 30, 30, 20, 20}, 120, 0, 20},
        {{true, true, false, true, 30, 30, 30, 20, 20}, 110, 10, 15},
        // A padding already at 20 adds nothing; Review hidden adds nothing.
        {{false, true, true, false, 30, 70, 70, 20, 20}, 100, 40, 10},
    };
    for (const row& r : rows) {
        int over = modeButtonsOverflow(r.m, r.column);
        EXPECT_EQ(over, r.overflow) << "column " << r.column;
        EXPECT_EQ(modeButtonPadding(over, r.m.newShown), r.padding) << "column " << r.column;
    }
}

TEST(QuestionPaneAutoscale, FollowsContentAnswerAndOptions) {
    struct row {
        questionPaneMetrics m;
        int height;
    } rows[] = {
        // Answer hidden: as high as the question, at most the frame.
        {{400, 80, 300, 20, false, false, false}, 80},
        {{400, 900, 300, 20, false, false, false}, 400},
        // Answer hidden with the answer pane auto-hidden: the whole frame.
        {{400, 80, 300, 20, false, false, true}, 400},
        // Answer shown, both fit: the question's own height.
        {{400, 80, 300, 20, false, true, false}, 80},
        // Both too tall: the answer gets its room, the question keeps a line.
        {{400, 200, 300, 20, false, true, false}, 98},
        {{400, 200, 390, 20, false, true, false}, 20},
        // Typing or finding: half the frame.
        {{400, 80, 300, 20, true, true, false}, 198},
    };
    for (const row& r : rows)
        EXPECT_EQ(autoscaledQuestionHeight(r.m), r.height)
            << "q " << r.m.questionContent << " a " << r.m.answerContent;
}

TEST(ImagePlacement, PositionOptionAlignsTheView) {
    EXPECT_EQ(vd_window::imageAlignment(1), static_cast<FXuint>(IMAGEVIEW_TOP));
    EXPECT_EQ(vd_window::imageAlignment(3), static_cast<FXuint>(IMAGEVIEW_BOTTOM));
    EXPECT_EQ(vd_window::imageAlignment(2), 0u);
    EXPECT_EQ(vd_window::imageAlignment(0), 0u);
}

TEST(FirstStart, HeightLeavesRoomForAnItemWithinTheScreen) {
    struct row {
        int natural, room, expected;
    } rows[] = {
        {200, 884, 480},  // a roomy screen
        {200, 400, 400},  // a small one: what is below the top edge
        {200, 150, 200},  // never below the natural height
        {520, 884, 520},  // a natural height above the default stands
    };
    for (const row& r : rows) EXPECT_EQ(firstStartHeight(r.natural, r.room), r.expected) << r.natural << " " << r.room;
}
