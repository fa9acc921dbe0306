// The histograms of the statistics dialog: where the bars, the scale labels
// and their ticks go on a canvas of a given size, worked out without a
// display, and the drawing of that plan.
#pragma once
#include <fx.h>
#include <functional>
#include <vector>

#include "engine/items.h"

struct histogramBar {
    int x, y, w, h;  // the filled rectangle, pixels from the canvas's top left
};

struct histogramLabel {
    FXString text;  // the value in decimal
    int x, y;       // left end of the text's baseline
    int tickX, tickY, tickX2, tickY2;  // the short tick beside it, a line
};

struct histogramPlan {
    int bins;   // 1 + the highest bin holding a count; 0 when every bin is empty
    u32 top;    // the largest count
    int x0;     // the vertical axis's x: the width of the largest count plus 4
    float xs;   // pixels per bin
    float ys;   // pixels per counted item
    int verticalStep;    // value between two labels of the vertical scale
    int horizontalStep;  // bins between two labels of the horizontal scale
    std::vector<histogramBar> bars;              // one per bin, zero-height for an empty one
    std::vector<histogramLabel> verticalLabels;    // counts, from 0 upwards
    std::vector<histogramLabel> horizontalLabels;  // bin numbers, from 0 rightwards
};

// The pixel width of a text in the font the histogram is drawn in.
typedef std::function<int(const FXString&)> textWidthFunc;

// The label steps: by the largest count and by the number of bins.
int histogramVerticalStep(u32 top);
int histogramHorizontalStep(int bins);

// The plan for `count` bins of counts on a W x H canvas whose font is fh
// pixels high; xCaption is the horizontal axis's caption, which the labels
// keep clear of. A canvas too small for a positive scale gets no bars and
// no labels.
histogramPlan planHistogram(const u32* counts, int count, int W, int H, int fh, const textWidthFunc& width,
                            const FXString& xCaption);

// Paints the histogram of `counts` over the whole of `dc`'s W x H area in the
// application's normal font: background, axes, bars, labels and the two
// captions ("items" up the vertical axis, xCaption under the horizontal one).
void drawHistogram(FXDC& dc, FXApp* app, int W, int H, const u32* counts, int count, const FXString& xCaption);
