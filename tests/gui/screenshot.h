// Pictures of the screen for looking at windows: a cut-off label or an empty
// pane shows in them and in nothing a test reads.
#pragma once
#include <fx.h>
#include <string>

namespace gui {

// Saves a PNG of the window (its area of the screen, with whatever overlaps
// it), or of the whole screen when window is null, after painting what is
// pending. False when the picture could not be taken or written.
bool saveScreenshot(FXApp* app, const std::string& path, FXWindow* window = nullptr);
// Saves a PNG of an area of the screen (cut to the screen), as it stands.
bool saveScreenArea(FXApp* app, const std::string& path, int x, int y, int width, int height);

// The folder for screenshots: $TESSAVORAN_SCREENSHOTS when set, else
// "screenshots/" beside the test programs; created when missing, ends in '/'.
std::string screenshotFolder();

}  // namespace gui
