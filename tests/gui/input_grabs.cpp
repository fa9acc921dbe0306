// Probing the X server's grabs from a connection of the probe's own.
#include "gui/input_grabs.h"

#include <X11/Xlib.h>

namespace gui {

InputGrabs inputGrabs(FXApp* app) {
    InputGrabs grabs;
    Display* own = XOpenDisplay(DisplayString(static_cast<Display*>(app->getDisplay())));
    if (!own) return grabs;
    Window root = DefaultRootWindow(own);
    grabs.keyboard = XGrabKeyboard(own, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == AlreadyGrabbed;
    grabs.pointer = XGrabPointer(own, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                 CurrentTime) == AlreadyGrabbed;
    XUngrabKeyboard(own, CurrentTime);
    XUngrabPointer(own, CurrentTime);
    XCloseDisplay(own);
    return grabs;
}

}  // namespace gui
