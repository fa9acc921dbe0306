// The size of the full-size image window and of the image in it, worked out
// from the image's and the screen's sizes without a display.
#pragma once

// Room kept free below a window as tall as the screen, for the title bar and
// a panel.
const int imageWindowScreenMargin = 60;

struct imageWindowLayout {
    int windowWidth, windowHeight;  // the window's inside, in pixels
    int imageWidth, imageHeight;    // the image as shown; smaller than loaded when scaled
    bool scaled;                    // the image must be scaled down to imageWidth x imageHeight
};

// With fit on, an image larger than the screen (less the margin below) is
// scaled down, keeping its proportions, and the window takes the image's
// size; with fit off the image keeps its size and the window is no larger
// than the screen, scrolling the rest. The image is at least 1 x 1.
imageWindowLayout imageWindowLayoutFor(int imageWidth, int imageHeight, int screenWidth, int screenHeight, bool fit);
