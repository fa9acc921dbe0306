// Screenshots read the screen back from the X server and go out through the
// toolkit's PNG writer.
#include "gui/screenshot.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <FXPNGImage.h>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace gui {

namespace {

// The lowest set bit's position and the width of a colour mask.
void maskShape(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    // A zero mask has no set bit for the loop below to stop at, so it leaves both results at 0.
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        bits++;
    }
}

// Scales a sample to 0..255. Wide ones drop their low bits (10 bits: 1023 >> 2 = 255); narrow ones
// are stretched (5 bits: 16 * 255 / 31 = 131).
FXuchar channel(unsigned long pixel, int shift, int bits) {
    unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return bits >= 8 ? static_cast<FXuchar>(v >> (bits - 8)) : static_cast<FXuchar>(v * 255 / ((1ul << bits) - 1));
}

}  // namespace

bool saveScreenshot(FXApp* app, const std::string& path, FXWindow* window) {
    app->repaint();
    // Waits until the X server has handled the drawing, since the pixels are read back from it.
    app->flush(true);
    Display* display = static_cast<Display*>(app->getDisplay());
    int x = 0, y = 0;
    int w = DisplayWidth(display, DefaultScreen(display));
    int h = DisplayHeight(display, DefaultScreen(display));
    if (window) {
        window->translateCoordinatesTo(x, y, window->getRoot(), 0, 0);
        w = window->getWidth();
        h = window->getHeight();
    }
    return saveScreenArea(app, path, x, y, w, h);
}

bool saveScreenArea(FXApp* app, const std::string& path, int x, int y, int w, int h) {
    Display* display = static_cast<Display*>(app->getDisplay());
    Window root = DefaultRootWindow(display);
    // The far edges come from x and y before these are raised to 0: x = -10 with w = 100 gives
    // right = 90 and a width of 90, not 100.
    int right = std::min(DisplayWidth(display, DefaultScreen(display)), x + w);
    int bottom = std::min(DisplayHeight(display, DefaultScreen(display)), y + h);
    x = std::max(0, x);
    y = std::max(0, y);
    w = right - x;
    h = bottom - y;
    // Nothing of the area is on the screen; XGetImage would raise an X error for an empty size.
    if (w <= 0 || h <= 0) return false;
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return false;
    int rs, rb, gs, gb, bs, bb;
    maskShape(image->red_mask, rs, rb);
    maskShape(image->green_mask, gs, gb);
    maskShape(image->blue_mask, bs, bb);
    std::vector<FXColor> pixels(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++) {
            unsigned long p = XGetPixel(image, col, row);
            pixels[static_cast<size_t>(row) * w + col] =
                FXRGB(channel(p, rs, rb), channel(p, gs, gb), channel(p, bs, bb));
        }
    // The pixels are copied out by now, so the returns below have no image to free.
    XDestroyImage(image);
    FXFileStream stream;
    if (!stream.open(path.c_str(), FXStreamSave)) return false;
    bool ok = fxsavePNG(stream, pixels.data(), w, h);
    // Closed first, so that the stream is closed even when the PNG writer failed.
    return stream.close() && ok;
}

std::string screenshotFolder() {
    const char* chosen = getenv("TESSAVORAN_SCREENSHOTS");
    std::string folder = chosen && *chosen ? chosen : std::string(TESSAVORAN_TEST_BINARY_DIR) + "/screenshots";
    if (folder.back() != '/') folder += '/';
    // The result is ignored, as the folder may already exist; only the last level of the path is
    // created.
    mkdir(folder.c_str(), 0755);
    return folder;
}

}  // namespace gui
