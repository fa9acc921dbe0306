// The windows of another program on the display. End-to-end tests run the
// real program as a child process and see it only through the X server: its
// top-level windows, their titles and where they stand. Real input then goes
// to them through RealInput::focusWindow and the key calls.
#pragma once
#include <fx.h>
#include "patience.h"
#include <functional>
#include <string>
#include <vector>

namespace gui {

struct ForeignWindow {
    unsigned long id = 0;  // the X window; 0 when none was found
    std::string title;     // UTF-8
    int x = 0, y = 0, width = 0, height = 0;  // on the screen
};

// The mapped top-level windows of the display that a window manager would
// manage (menus and tool tips left out), bottom to top.
std::vector<ForeignWindow> shownTopWindows(FXApp* app);

// The entries of the open menu pane furthest right (a cascade opens to the
// right of its parent): its shown child windows, separators included, top
// to bottom, with their places on the screen. Empty when no pane is open.
std::vector<ForeignWindow> lastMenuPaneEntries(FXApp* app);

// The largest shown window inside a top-level window that leaves a fifth of
// it free (the frames that hold the whole content do not count): the list of
// a file dialog, say. With its place on the screen; id 0 when none.
ForeignWindow largestInside(FXApp* app, const ForeignWindow& top);

// Waits until a shown top-level window's title satisfies match(); gives the
// topmost such window, or one with id 0 after timeoutMs.
ForeignWindow waitForWindow(FXApp* app, const std::function<bool(const std::string&)>& match,
                            int timeoutMs = patienceMs);
// Waits until no shown top-level window's title satisfies match(); false
// after timeoutMs.
bool waitWindowGone(FXApp* app, const std::function<bool(const std::string&)>& match, int timeoutMs = patienceMs);

// Waits until the screen stands still: two looks intervalMs apart show the
// same picture. The toolkit updates its widgets (enables a button, say) only
// once its event queue runs dry, so a program that is sent keys faster than
// a person types has seen them all once its windows stop changing. False
// after timeoutMs.
bool waitScreenStill(FXApp* app, int intervalMs = 250, int timeoutMs = patienceMs);

// The picture of the part of the screen the shown windows cover, with their
// places: two pictures are equal when nothing on the screen changed.
std::string screenPicture(FXApp* app);
// Waits until the screen differs from the picture `before`; false after
// timeoutMs.
bool waitScreenChange(FXApp* app, const std::string& before, int timeoutMs = patienceMs);

// Title matchers.
std::function<bool(const std::string&)> titleIs(const std::string& title);
std::function<bool(const std::string&)> titleHas(const std::string& part);

}  // namespace gui
