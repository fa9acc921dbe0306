// The X side of the single-instance rule: the running copy's window is found
// by its process id and raised.
#include "mainwin/windows_matching_pid.h"
#include "engine/log.h"
#include <X11/Xatom.h>
#include <cstdio>
#include <unistd.h>

// Windows may vanish while the tree is walked; Xlib's default handler would
// end the process on the BadWindow that follows.
static int ignoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value; returning at all is what matters, since the failed call then
    // reports failure to its caller and the walk goes on.
    return 0;
}

WindowsMatchingPid::WindowsMatchingPid(Display* display, Window root, unsigned long pid)
    : display(display), pidAtom(None), pid(pid), result(0) {
    // True means the atom is only looked up, not created. If it does not exist, no window can
    // carry the property, and result stays 0 without a search.
    pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        log_error("no _NET_WM_PID atom\n");
        return;
    }
    // Errors of requests sent earlier still reach the previous handler. The second XSync does the
    // same for the search: its late errors arrive while ignoreXError is in place.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreXError);
    search(root);
    XSync(display, False);
    XSetErrorHandler(previous);
}

void WindowsMatchingPid::search(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, hence the cast
        // to unsigned long.
        if (type == XA_CARDINAL && format == 32 && items >= 1 && *reinterpret_cast<unsigned long*>(data) == pid)
            result = w;
        XFree(data);
    }
    if (result) return;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    // A window that has vanished fails here and only its own subtree is skipped.
    if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count && !result; i++) search(children[i]);
    if (children) XFree(children);
}

void activateWindow(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.window = window;
    event.xclient.format = 32;
    // A zero return means only that the event could not be encoded; it does not tell whether a
    // window manager acted on it.
    if (!XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                    &event))
        fprintf(stderr, "Cannot send %s event.\n", "_NET_ACTIVE_WINDOW");
    XMapRaised(display, window);
}

void setWindowPid(Display* display, Window window) {
    // Kept in an unsigned long because Xlib reads format 32 property data as longs; a pointer to a
    // plain pid_t would be too short.
    unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
}
