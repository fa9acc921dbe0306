// Foreign windows are read straight from the X server: the children of the
// root window, their map state and their titles.
#include "gui/foreign_windows.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <time.h>
#include <unistd.h>

namespace gui {

namespace {

Display* xdisplay(FXApp* app) {
    return static_cast<Display*>(app->getDisplay());
}

// The window's title: the UTF-8 _NET_WM_NAME when set, else WM_NAME.
std::string titleOf(Display* d, Window w) {
    // False makes the server create an atom it does not know yet, so utf8 is never None and cannot
    // equal the type None reported for an absent property.
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 16384 bytes of title are read. A property of
    // another type still gives Success, but with no data, hence the check of the type.
    if (XGetWindowProperty(d, w, netName, 0, 4096, False, utf8, &type, &format, &count, &left, &data) == Success &&
        data && type == utf8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    if (!title.empty()) return title;
    XTextProperty text;
    if (XGetWMName(d, w, &text) && text.value) {
        char** list = nullptr;
        int n = 0;
        // A positive result counts characters that could not be converted; such a title is still
        // taken, and only negative results are errors.
        if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && list && n > 0) title = list[0];
        if (list) XFreeStringList(list);
        XFree(text.value);
    }
    return title;
}

// Windows come and go while they are listed; one gone in between is no error.
int ignoreErrors(Display*, XErrorEvent*) {
    // Xlib ignores this value. The request that failed returns zero to its caller, which then
    // skips the window.
    return 0;
}

// While it lives, X errors are ignored: the windows listed may go at any time.
struct QuietErrors {
    explicit QuietErrors(Display* display) : d(display) {
        // Errors of requests sent earlier arrive now, while the former handler is still in place
        // to see them.
        XSync(d, False);
        previous = XSetErrorHandler(ignoreErrors);
    }
    ~QuietErrors() {
        // Errors may arrive long after their request, so the last ones are fetched before the
        // former handler returns.
        XSync(d, False);
        XSetErrorHandler(previous);
    }
    Display* d;
    XErrorHandler previous;
};

// A window with its place on the screen: (dx, dy) plus its place in its parent.
ForeignWindow placed(Window id, const XWindowAttributes& a, int dx, int dy) {
    ForeignWindow w;
    w.id = id;
    w.x = dx + a.x;
    w.y = dy + a.y;
    w.width = a.width;
    w.height = a.height;
    return w;
}

long long nowMs() {
    // The monotonic clock keeps deadlines right when the system time is changed. 2 s and 500000000
    // ns give 2500.
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::vector<ForeignWindow> shownTopWindows(FXApp* app) {
    Display* d = xdisplay(app);
    std::vector<ForeignWindow> shown;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    QuietErrors quiet(d);
    // The children come in stacking order, bottom first, which waitForWindow relies on to find the
    // topmost.
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) count = 0;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
        shown.push_back(placed(children[i], a, 0, 0));
        shown.back().title = titleOf(d, children[i]);
    }
    if (children) XFree(children);
    return shown;
}

std::vector<ForeignWindow> lastMenuPaneEntries(FXApp* app) {
    Display* d = xdisplay(app);
    std::vector<ForeignWindow> entries;
    QuietErrors quiet(d);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, pane = 0;
    unsigned int count = 0;
    // Starting at -1 lets a pane at the screen's left edge, x = 0, count too.
    int paneX = -1, paneY = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) count = 0;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect) continue;
        if (a.x > paneX) {
            pane = children[i];
            paneX = a.x;
            paneY = a.y;
        }
    }
    if (children) XFree(children);
    children = nullptr;
    if (pane && XQueryTree(d, pane, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                entries.push_back(placed(children[i], a, paneX, paneY));
        }
        if (children) XFree(children);
    }
    // The server listed the entries by stacking, which says nothing of their order on the screen.
    std::sort(entries.begin(), entries.end(), [](const ForeignWindow& a, const ForeignWindow& b) { return a.y < b.y; });
    return entries;
}

namespace {

// Walks the tree depth first; (x, y) is the parent's place on the screen. With the top at (100,
// 50), a child at (10, 20) and its child at (5, 5), the last one stands at (115, 75).
void findLargest(Display* d, Window parent, int x, int y, long limit, ForeignWindow& best) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        long area = static_cast<long>(a.width) * a.height;
        // A window over the limit is passed over but still searched below. Of equal areas the
        // first met stays, so a parent wins over a child that fills it.
        if (area <= limit && area > static_cast<long>(best.width) * best.height) best = placed(children[i], a, x, y);
        findLargest(d, children[i], x + a.x, y + a.y, limit, best);
    }
    if (children) XFree(children);
}

}  // namespace

ForeignWindow largestInside(FXApp* app, const ForeignWindow& top) {
    Display* d = xdisplay(app);
    ForeignWindow best;
    QuietErrors quiet(d);
    // A 500 by 400 top gives a limit of 160000: a 500 by 330 frame is too large, a 400 by 400 list
    // still counts. A top with id 0 fails the query and gives id 0 back.
    findLargest(d, top.id, top.x, top.y, static_cast<long>(top.width) * top.height * 4 / 5, best);
    return best;
}

ForeignWindow waitForWindow(FXApp* app, const std::function<bool(const std::string&)>& match, int timeoutMs) {
    long long end = nowMs() + timeoutMs;
    // The deadline is checked after a look, so even a timeout of 0 looks once. The sleep does not
    // run the application's event loop: only windows of other processes can make progress
    // meanwhile.
    for (;;) {
        std::vector<ForeignWindow> shown = shownTopWindows(app);
        for (auto w = shown.rbegin(); w != shown.rend(); ++w)
            if (match(w->title)) return *w;
        if (nowMs() > end) return ForeignWindow();
        usleep(20000);
    }
}

bool waitWindowGone(FXApp* app, const std::function<bool(const std::string&)>& match, int timeoutMs) {
    long long end = nowMs() + timeoutMs;
    for (;;) {
        bool seen = false;
        for (const ForeignWindow& w : shownTopWindows(app)) seen = seen || match(w.title);
        // A window that has not appeared yet also counts as gone, so wait for it to show before
        // waiting for its end.
        if (!seen) return true;
        if (nowMs() > end) return false;
        usleep(20000);
    }
}

std::string screenPicture(FXApp* app) {
    Display* d = xdisplay(app);
    std::vector<ForeignWindow> shown = shownTopWindows(app);
    // The box starts inside out, so with no window shown it stays empty and the picture is an
    // empty string.
    int left = DisplayWidth(d, DefaultScreen(d)), top = DisplayHeight(d, DefaultScreen(d)), right = 0, bottom = 0;
    std::string picture;
    for (const ForeignWindow& w : shown) {
        // The box is clipped to the screen, because XGetImage fails for a part of the root that
        // lies outside it. A window at x = -20, 300 wide, covers 0 to 280.
        left = std::min(left, std::max(0, w.x));
        top = std::min(top, std::max(0, w.y));
        right = std::max(right, std::min(DisplayWidth(d, DefaultScreen(d)), w.x + w.width));
        bottom = std::max(bottom, std::min(DisplayHeight(d, DefaultScreen(d)), w.y + w.height));
        // Ids in stacking order and places make a move or a restacking count even where the pixels
        // stay the same.
        picture += std::to_string(w.id) + "@" + std::to_string(w.x) + "," + std::to_string(w.y) + " ";
    }
    if (right <= left || bottom <= top) return picture;
    XImage* image = XGetImage(d, DefaultRootWindow(d), left, top, right - left, bottom - top, AllPlanes, ZPixmap);
    if (!image) return picture;
    // The length is given explicitly because pixel data holds zero bytes.
    picture.append(image->data, static_cast<size_t>(image->bytes_per_line) * (bottom - top));
    XDestroyImage(image);
    return picture;
}

bool waitScreenStill(FXApp* app, int intervalMs, int timeoutMs) {
    long long end = nowMs() + timeoutMs;
    std::string last = screenPicture(app);
    for (;;) {
        usleep(intervalMs * 1000);
        std::string now = screenPicture(app);
        if (now == last) return true;
        if (nowMs() > end) return false;
        // Each look is compared with the one just before it, not with the first: pictures A, B, B
        // end the wait after two intervals.
        last.swap(now);
    }
}

// Take `before` ahead of the input that should change the screen; taken later, it may already hold
// the change, and the wait runs to its timeout.
bool waitScreenChange(FXApp* app, const std::string& before, int timeoutMs) {
    long long end = nowMs() + timeoutMs;
    while (screenPicture(app) == before) {
        if (nowMs() > end) return false;
        usleep(20000);
    }
    return true;
}

std::function<bool(const std::string&)> titleIs(const std::string& title) {
    // The title is captured by value, since the matcher may outlive the argument.
    return [title](const std::string& t) { return t == title; };
}

std::function<bool(const std::string&)> titleHas(const std::string& part) {
    // An empty part matches every title, untitled windows included.
    return [part](const std::string& t) { return t.find(part) != std::string::npos; };
}

}  // namespace gui
