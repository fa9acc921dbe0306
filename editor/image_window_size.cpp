// Sizing of the full-size image window.
#include "editor/image_window_size.h"

#include "framework/path_utils.h"

#include <algorithm>

imageWindowLayout imageWindowLayoutFor(int imageWidth, int imageHeight, int screenWidth, int screenHeight, bool fit) {
    int maxW = std::min(screenWidth, imageWidth);
    int maxH = std::min(imageHeight, screenHeight - imageWindowScreenMargin);
    if (!fit) return {maxW, maxH, imageWidth, imageHeight, false};
    int w = imageWidth, h = imageHeight;
    bool scaled = fitSize(&w, &h, maxW, maxH);
    // A sliver of an image (say 10000 x 1) must still scale to a visible one.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {w, h, w, h, scaled};
}
