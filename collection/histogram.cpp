// The histograms of the statistics dialog: the plan of a histogram from its
// counts and the canvas size, and its drawing. Scales are single-precision
// and every conversion to a pixel truncates toward zero.
#include "collection/histogram.h"

#include "framework/language.h"

namespace {

const FXColor axisColor = FXRGB(170, 170, 170);
const FXColor barColor = FXRGB(48, 48, 48);
const FXColor tickColor = FXRGB(90, 90, 90);
const FXColor textColor = FXRGB(0, 0, 0);

FXString decimal(long value) { return FXStringVal((FXlong)value); }

// Bar positions come from the running product k * xs, not from adding widths, so rounding never
// accumulates. With xs = 2.4 the width is (int)2.9 = 2 and the offsets are 0, 2, 4, 7: bar 3 would
// leave pixel 6 bare, so it starts at 6 with width 3.
void planBars(histogramPlan& plan, const u32* counts, int H, int fh) {
    float bw = plan.xs + 0.5f;
    int barWidth = bw < 1.0f ? 1 : (int)bw;
    int rightEnd = 0;
    for (int k = 0; k < plan.bins; k++) {
        histogramBar bar;
        bar.x = (int)(k * plan.xs) + plan.x0;
        bar.w = barWidth;
        // The baseline is H - fh, one text line above the bottom. The height truncates, so a small
        // count can come out as zero: 2 items at ys = 0.4 give 0 pixels.
        bar.y = (H - fh) - (int)(counts[k] * plan.ys);
        bar.h = (H - fh) - bar.y;
        // Truncation can leave a one-pixel gap after the bar before; this bar
        // reaches back over it.
        if (k > 0 && rightEnd < bar.x) {
            bar.x--;
            bar.w++;
        }
        // Widening moves only the left edge, so this right end is the same with or without it.
        rightEnd = bar.x + bar.w;
        plan.bars.push_back(bar);
    }
}

void planVerticalLabels(histogramPlan& plan, int H, int fh, const textWidthFunc& width) {
    int half = fh / 2;
    // Ends only because ys is above zero and the step is at least 1. With H = 200, fh = 12 and top
    // = 40, ys is 3.8: value 40 lands at y = 42 and is kept, 42 lands at 34, under 3 * fh = 36,
    // and stops the walk. The lines above stay free for the caption.
    for (long v = 0;; v += plan.verticalStep) {
        int y = (int)((H - fh) + half - v * plan.ys);
        if (y < 3 * fh) break;
        histogramLabel label;
        label.text = decimal(v);
        label.x = plan.x0 - 2 - width(label.text);
        label.y = y - 2;
        label.tickX = plan.x0 - 1;
        label.tickX2 = plan.x0;
        label.tickY = label.tickY2 = y - half;
        plan.verticalLabels.push_back(label);
    }
}

void planHorizontalLabels(histogramPlan& plan, int W, int H, int fh, const textWidthFunc& width,
                          const FXString& xCaption) {
    // The caption starts at W - 2 minus its width; stopping one more caption width before that
    // keeps a label no wider than the caption from running into it.
    int limit = (W - 2) - 2 * width(xCaption);
    for (long v = 0;; v += plan.horizontalStep) {
        histogramLabel label;
        label.text = decimal(v);
        int half = (int)((width(label.text) + 1) * 0.5f);
        // The 0.5 aims at the middle of the bin. With x0 = 30, xs = 10 and a label 13 pixels wide,
        // half is 7, so bin 5 gets x = 23 + 55 = 78 and its tick at 85.
        int x = (int)((plan.x0 - half) + (v + 0.5f) * plan.xs);
        if (x > limit) break;
        label.x = x;
        label.y = H - 2;
        label.tickX = label.tickX2 = x + half;
        label.tickY = H - fh;
        label.tickY2 = H - fh + 1;
        plan.horizontalLabels.push_back(label);
    }
}

}  // namespace

int histogramVerticalStep(u32 top) {
    // Counts above 30000 in one bin come only with large collections; their
    // steps keep the labels apart as the smaller ones do.
    if (top > 60000) return 10000;
    if (top > 30000) return 5000;
    if (top > 6000) return 1000;
    if (top > 3000) return 500;
    if (top > 1000) return 200;
    if (top > 500) return 100;
    if (top > 200) return 50;
    if (top > 100) return 20;
    if (top > 50) return 10;
    // Tests run from the largest down, so the first match decides. A top of 50 is labelled by
    // twos, one of 51 by tens.
    if (top >= 21) return 2;
    return 1;
}

int histogramHorizontalStep(int bins) {
    if (bins > 1500) return 200;
    if (bins > 800) return 100;
    if (bins > 400) return 50;
    if (bins > 200) return 25;
    if (bins > 100) return 10;
    if (bins >= 21) return 5;
    return 1;
}

histogramPlan planHistogram(const u32* counts, int count, int W, int H, int fh, const textWidthFunc& width,
                            const FXString& xCaption) {
    histogramPlan plan = {};
    // Empty bins after the last used one are dropped, those between are kept: counts 0, 3, 0, 7, 0
    // give 4 bins and a top of 7.
    for (int k = 0; k < count; k++) {
        if (counts[k] > 0) plan.bins = k + 1;
        if (counts[k] > plan.top) plan.top = counts[k];
    }
    plan.x0 = width(decimal(plan.top)) + 4;
    plan.verticalStep = histogramVerticalStep(plan.top);
    plan.horizontalStep = histogramHorizontalStep(plan.bins);
    // With no counts top is 0 too, and both divisions below would be by zero. The axis position is
    // already set, so the axes can still be drawn.
    if (plan.bins == 0) return plan;
    // The bars start at x0 and end about three x0 short of the right edge: W = 400, x0 = 30 and 28
    // bins give 280 / 28 = 10 pixels a bin. Likewise the tallest bar stops about 3 * fh below the
    // top edge.
    plan.xs = (float)(W - 4 * plan.x0) / (float)plan.bins;
    plan.ys = (float)(H - 4 * fh) / (float)plan.top;
    // The label walks end only once they pass the canvas's edge, which a scale
    // of zero or less never does.
    if (plan.xs <= 0.0f || plan.ys <= 0.0f) return plan;
    planBars(plan, counts, H, fh);
    planVerticalLabels(plan, H, fh, width);
    planHorizontalLabels(plan, W, H, fh, width, xCaption);
    return plan;
}

void drawHistogram(FXDC& dc, FXApp* app, int W, int H, const u32* counts, int count, const FXString& xCaption) {
    FXFont* font = app->getNormalFont();
    int fh = font->getFontHeight();
    textWidthFunc width = [font](const FXString& text) { return font->getTextWidth(text); };
    histogramPlan plan = planHistogram(counts, count, W, H, fh, width, xCaption);

    dc.setForeground(app->getBackColor());
    dc.fillRectangle(0, 0, W, H);
    dc.setFont(font);

    dc.setForeground(axisColor);
    dc.drawLine(plan.x0, H - fh, W - 4, H - fh);
    dc.drawLine(plan.x0, H - fh, plan.x0, fh);
    // FXPoint holds 16-bit coordinates, hence the casts. The tip sits on the axis's end, the base
    // 10 pixels back and 3 to either side.
    FXPoint right[3] = {{(FXshort)(W - 4), (FXshort)(H - fh)},
                        {(FXshort)(W - 14), (FXshort)(H - fh + 3)},
                        {(FXshort)(W - 14), (FXshort)(H - fh - 3)}};
    dc.fillPolygon(right, 3);
    FXPoint up[3] = {{(FXshort)plan.x0, (FXshort)fh},
                     {(FXshort)(plan.x0 - 3), (FXshort)(fh + 10)},
                     {(FXshort)(plan.x0 + 3), (FXshort)(fh + 10)}};
    dc.fillPolygon(up, 3);

    dc.setForeground(barColor);
    // A bar ends on the pixel row just above the horizontal axis, but the first one starts at x0
    // and paints over that part of the vertical axis.
    for (const histogramBar& bar : plan.bars)
        if (bar.h > 0) dc.fillRectangle(bar.x, bar.y, bar.w, bar.h);

    for (const std::vector<histogramLabel>* labels : {&plan.verticalLabels, &plan.horizontalLabels}) {
        for (const histogramLabel& label : *labels) {
            dc.setForeground(textColor);
            dc.drawText(label.x, label.y, label.text);
            dc.setForeground(tickColor);
            dc.drawLine(label.tickX, label.tickY, label.tickX2, label.tickY2);
        }
    }
    dc.setForeground(textColor);
    dc.drawText(2, fh - 2, langText("items", "jednostki"));
    dc.drawText(W - 2 - width(xCaption), H - 2, xCaption);
}
