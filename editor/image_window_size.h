// The size of the full-size image window and of the image in it, worked out
// from the image's and the screen's sizes without a display.
#pragma once

// Room kept free below a window as tall as the screen, for the title bar and
// a panel.
const int imageWindowScreenMargin = 60;
// The window for an image that could not be loaded.
const int emptyImageWindowWidth = 320;
const int emptyImageWindowHeight = 200;

struct imageWindowLayout {
    int windowWidth, windowHeight;  // the window's inside, in pixels
    int imageWidth, imageHeight;    // the image as shown; smaller than loaded when scaled
    bool scaled;                    // the image must be scaled down to imageWidth x imageHeight
};

// With fit on, an image larger than the screen (less the margin below) is
// scaled down, keeping its proportions, and the window takes the image's
// size; with fit off the image keeps its size and the window is no larger
// than the screen, scrolling the rest. A zero or negative image size means no
// image: a small empty window.
imageWindowLayout imageWindowLayoutFor(int imageWidth, int imageHeight, int screenWidth, int screenHeight, bool fit);
