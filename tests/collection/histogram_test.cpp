// The histogram plan worked out without a display: scales, bars, label steps
// and their places, with a made-up font 6 pixels a character and 13 high.
#include "collection/histogram.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const int fh = 13;
// Every character counts 6 pixels, so expected places can be worked out by hand: "37" is 12 wide
// and the caption "interval" 48.
const textWidthFunc width = [](const FXString& text) { return 6 * text.length(); };

// Plans with the fixed font above; a test names a canvas size only where the size matters to it.
histogramPlan plan(const std::vector<u32>& counts, int W = 600, int H = 400) {
    return planHistogram(counts.data(), (int)counts.size(), W, H, fh, width, "interval");
}

// Copies the label texts in order, so one comparison checks their number, order and wording.
std::vector<std::string> texts(const std::vector<histogramLabel>& labels) {
    std::vector<std::string> out;
    for (const histogramLabel& l : labels) out.push_back(l.text.text());
    return out;
}

TEST(HistogramPlan, LabelStepsFollowTheLargestCountAndTheNumberOfBins) {
    // Tops are paired on both sides of each change of step, such as 20 giving 1 and 21 giving 2,
    // so a limit moved by one fails here.
    const struct {
        u32 top;
        int step;
    } vertical[] = {{1, 1},    {20, 1},    {21, 2},    {50, 2},     {51, 10},    {100, 10},  {101, 20},
                    {200, 20}, {201, 50},  {500, 50},  {501, 100},  {1000, 100}, {1001, 200}, {3000, 200},
                    {3001, 500}, {6000, 500}, {6001, 1000}, {30000, 1000}, {30001, 5000}, {60000, 5000},
                    {60001, 10000}, {100000, 10000}};
    for (const auto& c : vertical) EXPECT_EQ(histogramVerticalStep(c.top), c.step) << c.top;
    const struct {
        int bins, step;
    } horizontal[] = {{1, 1},    {20, 1},   {21, 5},   {100, 5},  {101, 10},  {200, 10},  {201, 25},
                      {400, 25}, {401, 50}, {800, 50}, {801, 100}, {1500, 100}, {1501, 200}, {2048, 200}};
    for (const auto& c : horizontal) EXPECT_EQ(histogramHorizontalStep(c.bins), c.step) << c.bins;
}

TEST(HistogramPlan, OneFullBinMakesOneBarAcrossThePlotLabelledZero) {
    // The 127 zero counts after bin 0 must not widen the scale: the plan ends at the last
    // non-empty bin.
    std::vector<u32> counts(128);
    counts[0] = 37;
    histogramPlan p = plan(counts);

    EXPECT_EQ(p.bins, 1);
    EXPECT_EQ(p.top, 37u);
    // Two digits of "37" plus 4 pixels give 16, which leaves 600 - 64 = 536 for the bar's width.
    EXPECT_EQ(p.x0, 2 * 6 + 4);
    ASSERT_EQ(p.bars.size(), 1u);
    EXPECT_EQ(p.bars[0].x, p.x0) << "the bar starts at the vertical axis";
    EXPECT_EQ(p.bars[0].w, 600 - 4 * p.x0);
    EXPECT_EQ(p.bars[0].y, 3 * fh) << "the tallest bar reaches 3 font heights below the top";
    EXPECT_EQ(p.bars[0].y + p.bars[0].h, 400 - fh) << "bars stand on the horizontal axis";
    ASSERT_EQ(texts(p.horizontalLabels), std::vector<std::string>({"0"}));
    const histogramLabel& zero = p.horizontalLabels[0];
    // With x0 at 16 and a bar 536 wide, the middle is 16 + 268 = 284.
    EXPECT_EQ(zero.tickX, p.x0 + (600 - 4 * p.x0) / 2) << "label and tick under the bar's middle";
    EXPECT_EQ(zero.y, 400 - 2);
}

TEST(HistogramPlan, VerticalLabelsStepUpToTheTopOfTheScale) {
    std::vector<u32> counts = {20, 3};
    histogramPlan p = plan(counts);
    std::vector<std::string> expected;
    for (int v = 0; v <= 20; v++) expected.push_back(std::to_string(v));
    EXPECT_EQ(texts(p.verticalLabels), expected);
    const histogramLabel& twenty = p.verticalLabels.back();
    EXPECT_EQ(twenty.x + width("20"), p.x0 - 2) << "right-aligned against the axis";
    EXPECT_EQ(twenty.tickY, 3 * fh) << "the tick of the largest count is level with the tallest bar";

    // One more than 20 moves the step from 1 to 2, so the label after "0" becomes "2".
    counts[0] = 21;
    p = plan(counts);
    EXPECT_EQ(p.verticalStep, 2);
    EXPECT_EQ(p.verticalLabels[1].text, "2");
}

TEST(HistogramPlan, AdjacentBarsNeverLeaveAGap) {
    // 37 bins do not divide these plot widths evenly, so rounding shows; bars may overlap by a
    // pixel but not part.
    std::vector<u32> counts(37, 5);
    for (int W : {300, 401, 517, 640, 1000}) {
        histogramPlan p = plan(counts, W);
        ASSERT_EQ(p.bars.size(), 37u);
        for (size_t k = 1; k < p.bars.size(); k++)
            EXPECT_LE(p.bars[k].x, p.bars[k - 1].x + p.bars[k - 1].w) << "W " << W << " bar " << k;
    }
}

TEST(HistogramPlan, CountsBeyondSixteenBitsDrawUprightBars) {
    std::vector<u32> counts(2048);
    // Cut to 16 bits, 70000 would become 4464, less than the 35000 in bin 5.
    counts[0] = 70000;
    counts[5] = 35000;
    counts[9] = 100;
    histogramPlan p = plan(counts);

    EXPECT_EQ(p.bins, 10);
    EXPECT_EQ(p.top, 70000u);
    EXPECT_EQ(p.verticalStep, 10000);
    EXPECT_EQ(p.bars[0].y, 3 * fh);
    // Half the largest count must give half the height, 174 of 348, with one pixel allowed for
    // rounding.
    EXPECT_NEAR(p.bars[5].h, p.bars[0].h / 2, 1);
    for (const histogramBar& bar : p.bars) EXPECT_GE(bar.h, 0);
}

TEST(HistogramPlan, TinyOrEmptyCanvasesDrawNothingAndEnd) {
    std::vector<u32> counts(2048);
    counts[3] = 9;
    counts[2047] = 4;
    // Bars get the height less 4 * fh and the width less 4 * x0. At 52 high nothing is left, and
    // at 28 wide, with x0 at 10, the width is -12.
    const int sizes[][2] = {{0, 0}, {1, 1}, {600, 4 * fh}, {600, 4 * fh - 5}, {4 * 7, 400}, {10, 400}, {-5, -5}};
    for (const auto& s : sizes) {
        histogramPlan p = plan(counts, s[0], s[1]);
        EXPECT_TRUE(p.bars.empty()) << s[0] << "x" << s[1];
        EXPECT_TRUE(p.verticalLabels.empty());
        EXPECT_TRUE(p.horizontalLabels.empty());
    }
    // The smallest canvas with positive scales (x0 is 10) still plans in
    // bounded time: the labels climb half a font height above the top.
    histogramPlan p = plan(counts, 4 * 10 + 1, 4 * fh + 1);
    EXPECT_EQ(p.bars.size(), 2048u);
    EXPECT_LE(p.verticalLabels.size(), 64u);

    // Here the canvas is the default size, so it is the all-zero counts that leave nothing to
    // draw.
    std::vector<u32> empty(128);
    p = plan(empty);
    EXPECT_EQ(p.bins, 0);
    EXPECT_TRUE(p.bars.empty());
    EXPECT_TRUE(p.horizontalLabels.empty());
}

TEST(HistogramPlan, HorizontalLabelsStopShortOfTheCaption) {
    // 1501 is the lowest bin count that takes the step of 200.
    std::vector<u32> counts(1501, 1);
    histogramPlan p = plan(counts, 900);
    EXPECT_EQ(p.horizontalStep, 200);
    ASSERT_FALSE(p.horizontalLabels.empty());
    EXPECT_EQ(p.horizontalLabels[1].text, "200");
    // The limit is 900 - 2 - 96 = 802. The tick of 1400 falls near 812, so its label, 24 wide and
    // centred, starts near 800 and just fits.
    for (const histogramLabel& l : p.horizontalLabels) EXPECT_LE(l.x, 900 - 2 - 2 * width("interval"));
    EXPECT_EQ(p.horizontalLabels.back().text, "1400") << "1600 would pass the bins";
}

}  // namespace
