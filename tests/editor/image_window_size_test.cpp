// Sizes of the full-size image window.
#include "editor/image_window_size.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of image sizes through the layout function for one screen and checks all five
// results, with and without fitting.
TEST(ImageWindowSize, FitAndScrollOnA1280x1024Screen) {
    struct Case {
        int w, h;
        bool fit;
        // In order: window width and height, image width and height, then whether the image was
        // scaled.
        imageWindowLayout expected;
    };
    // The window gets at most 1280 x 964 here. Fitting 10000 x 10000 takes the factor 964/10000
    // and gives 964 x 964; without fitting the image keeps its size and the window stops at the
    // limit.
    const Case cases[] = {
        // factor min(964/2000, 1280/3000) in single precision
        {3000, 2000, true, {1280, 853, 1280, 853, true}},
        {3000, 2000, false, {1280, 964, 3000, 2000, false}},
        {800, 600, true, {800, 600, 800, 600, false}},
        {800, 600, false, {800, 600, 800, 600, false}},
        {10000, 10000, true, {964, 964, 964, 964, true}},
        {10000, 10000, false, {1280, 964, 10000, 10000, false}},
        {1280, 964, true, {1280, 964, 1280, 964, false}},
        {20000, 1, true, {1280, 1, 1280, 1, true}},  // never scaled to nothing
    };
    for (const Case& c : cases) {
        imageWindowLayout l = imageWindowLayoutFor(c.w, c.h, 1280, 1024, c.fit);
        EXPECT_EQ(l.windowWidth, c.expected.windowWidth) << c.w << "x" << c.h << " fit " << c.fit;
        EXPECT_EQ(l.windowHeight, c.expected.windowHeight) << c.w << "x" << c.h << " fit " << c.fit;
        EXPECT_EQ(l.imageWidth, c.expected.imageWidth) << c.w << "x" << c.h << " fit " << c.fit;
        EXPECT_EQ(l.imageHeight, c.expected.imageHeight) << c.w << "x" << c.h << " fit " << c.fit;
        EXPECT_EQ(l.scaled, c.expected.scaled) << c.w << "x" << c.h << " fit " << c.fit;
    }
}

}  // namespace
