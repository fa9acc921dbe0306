// Bell notices of the X keyboard extension.
#include "gui/bell_counter.h"
#include "gui/input_lock.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace gui {

BellCounter::BellCounter(FXApp* app) : app_(app) {
    holdServerInput();
    Display* appDisplay = static_cast<Display*>(app->getDisplay());
    int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    Display* d = XkbOpenDisplay(DisplayString(appDisplay), &eventBase_, &error, &major, &minor, &reason);
    display_ = d;
    if (d) {
        XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(d, False);
    }
}

BellCounter::~BellCounter() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
    releaseServerInput();
}

int BellCounter::count() {
    Display* d = static_cast<Display*>(display_);
    if (!d) return -1;
    // The application's requests reach the server first, then a round trip
    // on this connection collects every notice they caused.
    XSync(static_cast<Display*>(app_->getDisplay()), False);
    XSync(d, False);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == eventBase_ && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify) rung_++;
    }
    return rung_;
}

}  // namespace gui
