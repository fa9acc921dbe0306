// Finding the top-level window of another running copy of the program by
// the process id it stores in its "_NET_WM_PID" property, and asking the
// window manager to bring that window forward.
#pragma once
#include <X11/Xlib.h>

struct WindowsMatchingPid {
    // Searches depth first from root for a window whose "_NET_WM_PID" is pid.
    WindowsMatchingPid(Display* display, Window root, unsigned long pid);

    Display* display;    // the X display searched
    Atom pidAtom;        // "_NET_WM_PID", None when no client ever set one
    unsigned long pid;   // the process id searched for
    Window result;       // the first window found, 0 when none

private:
    void search(Window w);
};

// A _NET_ACTIVE_WINDOW request for window to the root window, then the
// window mapped and raised. Without a window manager the request does
// nothing and nothing fails.
void activateWindow(Display* display, Window window);

// Sets "_NET_WM_PID" of window to this process's id.
void setWindowPid(Display* display, Window window);
