// The stall meter's thread and the thread's processor time.
// The thread has two connections of its own: one exposes spots of the
// program's windows and reads the window tree, the other receives what
// RECORD reports of the program's drawing requests.
#include "gui_support/stall_meter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>

namespace {

typedef std::chrono::steady_clock meterClock;

// How often each shown window is exposed again once it answered, and how
// often the list of the program's windows is read.
const auto kProbeEvery = std::chrono::milliseconds(10);
const auto kWindowsEvery = std::chrono::milliseconds(50);

double msBetween(meterClock::time_point a, meterClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One shown top-level window of the program and its exposure in flight.
struct probe {
    Window spot = 0;                     // the window exposed: under the top-level's (or watched widget's) middle
    meterClock::time_point sent;         // when it was exposed
    meterClock::time_point checked;      // when the spot was last seen uncovered
    double sentCpu = 0;                  // the program thread's processor time then, ms
    bool answered = true;                // whether the program drew on it since
    meterClock::time_point answeredAt;   // when
    meterClock::time_point answeredSent; // when the latest exposure the program answered was sent
};

// What the thread shares with RECORD's callback, which runs on the thread.
struct meterState {
    std::map<Window, probe> probes;  // by top-level window
    clockid_t programCpu;            // the program thread's processor-time clock
    double longest = 0;              // ms
    double longestCpu = 0;           // the program thread's processor time in the longest, ms
    int over = 0;                    // stalls over 100 ms
    Window watchedTop = 0;           // the top-level window watched apart, 0 for none
    double watchedLongest = 0;       // its longest stall, ms
    int watchedAnswered = 0;         // its exposures answered
};

double cpuMsOf(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void noteStall(meterState& s, Window top, const probe& p, meterClock::time_point end) {
    const double ms = msBetween(p.sent, end);
    if (top == s.watchedTop) s.watchedLongest = std::max(s.watchedLongest, ms);
    if (ms > s.longest) {
        s.longest = ms;
        s.longestCpu = cpuMsOf(s.programCpu) - p.sentCpu;
    }
    if (ms > 100) s.over++;
}

// A drawing request of the program: its first window answers an exposure of
// that window.
void onRecorded(XPointer closure, XRecordInterceptData* data) {
    meterState& s = *reinterpret_cast<meterState*>(closure);
    if (data->category == XRecordFromClient && data->data_len >= 3) {
        const unsigned char* request = data->data;
        uint32_t drawable;
        // CopyArea and CopyPlane draw on their second drawable.
        size_t at = request[0] == X_CopyArea || request[0] == 63 ? 8 : 4;
        memcpy(&drawable, request + at, 4);
        auto now = meterClock::now();
        for (auto& p : s.probes)
            if (!p.second.answered && p.second.spot == drawable) {
                p.second.answered = true;
                p.second.answeredAt = now;
                p.second.answeredSent = p.second.sent;
                if (p.first == s.watchedTop) s.watchedAnswered++;
                noteStall(s, p.first, p.second, now);
            }
    }
    XRecordFreeData(data);
}

// The window under the middle of `anchor` (a top-level window, or a widget
// of the top-level window `top`), as deep as it goes, that can be drawn on,
// with that middle in its coordinates; 0 when another window covers the
// middle (an exposure there would expose nothing).
Window spotOf(Display* d, Window top, Window anchor, int& x, int& y) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, anchor, &a) || a.map_state != IsViewable) return 0;
    Window root = DefaultRootWindow(d), spot = anchor, child = 0;
    x = a.width / 2;
    y = a.height / 2;
    int rx, ry;
    if (!XTranslateCoordinates(d, anchor, root, x, y, &rx, &ry, &child) ||
        !XTranslateCoordinates(d, root, root, rx, ry, &rx, &ry, &child) || child != top)
        return 0;
    for (;;) {
        int cx, cy;
        if (!XTranslateCoordinates(d, spot, spot, x, y, &cx, &cy, &child) || !child) break;
        XWindowAttributes c;
        if (!XGetWindowAttributes(d, child, &c) || c.c_class != InputOutput || c.map_state != IsViewable) break;
        x -= c.x + c.border_width;
        y -= c.y + c.border_width;
        spot = child;
    }
    return spot;
}

}  // namespace

stallMeter::stallMeter(myApp* a) : app(a) {
    Display* d = static_cast<Display*>(app->getDisplay());
    displayName = DisplayString(d);
    // Any resource id the program made names its connection.
    Pixmap p = XCreatePixmap(d, DefaultRootWindow(d), 1, 1, DefaultDepth(d, DefaultScreen(d)));
    programClient = p;
    XFreePixmap(d, p);
    XFlush(d);
    int major, minor;
    Display* check = XOpenDisplay(displayName.c_str());
    recorded = check && XRecordQueryVersion(check, &major, &minor);
    if (check) XCloseDisplay(check);
}

stallMeter::~stallMeter() {
    if (running) stop();
}

void stallMeter::start(FXWindow* watched) {
    if (running) stop();
    longest = 0;
    longestCpu = 0;
    over = 0;
    watchedTop = watched ? watched->getShell()->id() : 0;
    watchedSpot = watched ? watched->id() : 0;
    watchedLongest = 0;
    watchedAnswered = 0;
    roundAnswered = 0;
    pthread_getcpuclockid(pthread_self(), &programCpu);
    app->passes.start();
    if (!recorded) return;
    running = true;
    thread = std::thread([this] { run(); });
}

double stallMeter::stop(int* stallsOver, double* stallCpuMs) {
    if (running) {
        running = false;
        thread.join();
    }
    longestPass = app->passes.stop();
    if (stallsOver) *stallsOver = over;
    if (stallCpuMs) *stallCpuMs = longestCpu;
    return recorded ? longest : -1;
}

bool stallMeter::repaintedSince(std::chrono::steady_clock::time_point t) const {
    return !recorded || roundAnswered.load() >= std::chrono::nanoseconds(t.time_since_epoch()).count();
}

void stallMeter::run() {
    Display* control = XOpenDisplay(displayName.c_str());
    Display* data = XOpenDisplay(displayName.c_str());
    // The bits of a resource id that name its client.
    const XID clientBits = XRecordIdBaseMask(control);
    const XID base = programClient & clientBits;
    XRecordClientSpec client = base;
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_ClearArea;
    range->core_requests.last = X_ImageText16;
    XRecordContext context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
    XSync(control, False);
    meterState s;
    s.programCpu = programCpu;
    s.watchedTop = watchedTop;
    XRecordEnableContextAsync(data, context, onRecorded, reinterpret_cast<XPointer>(&s));
    auto windowsRead = meterClock::now() - kWindowsEvery;
    while (running) {
        XRecordProcessReplies(data);
        auto now = meterClock::now();
        if (now - windowsRead >= kWindowsEvery) {
            // The program's shown top-level windows; a window gone ends its
            // exposure in flight, as it has nothing left to repaint.
            windowsRead = now;
            Window root, parent, *children = nullptr;
            unsigned n = 0;
            std::map<Window, probe> shown;
            if (XQueryTree(control, DefaultRootWindow(control), &root, &parent, &children, &n)) {
                for (unsigned i = 0; i < n; i++) {
                    XWindowAttributes a;
                    if ((children[i] & clientBits) != base || !XGetWindowAttributes(control, children[i], &a) ||
                        a.map_state != IsViewable || a.c_class != InputOutput)
                        continue;
                    auto known = s.probes.find(children[i]);
                    shown[children[i]] = known == s.probes.end() ? probe() : known->second;
                }
                XFree(children);
            }
            s.probes.swap(shown);
        }
        for (auto& p : s.probes) {
            probe& pr = p.second;
            const Window anchor = p.first == watchedTop ? watchedSpot : p.first;
            int x, y;
            if (!pr.answered) {
                // A window the program maps over the spot after it was
                // found uncovered, before the exposure reached the server,
                // swallows the exposure: no drawing would ever answer it.
                // The wait so far counts; a spot still uncovered waits on.
                if (now - pr.checked < kProbeEvery) continue;
                pr.checked = now;
                if (spotOf(control, p.first, anchor, x, y) == pr.spot) continue;
                // Ended as if answered a while ago: the spot is exposed
                // anew as soon as it is uncovered.
                pr.answered = true;
                pr.answeredAt = now - kProbeEvery;
                noteStall(s, p.first, pr, now);
                continue;
            }
            if (now - pr.answeredAt < kProbeEvery) continue;
            pr.spot = spotOf(control, p.first, anchor, x, y);
            if (!pr.spot) continue;
            pr.sent = pr.checked = meterClock::now();
            pr.sentCpu = cpuMsOf(programCpu);
            pr.answered = false;
            XClearArea(control, pr.spot, x, y, 1, 1, True);
        }
        XFlush(control);
        // A covered window waits on nothing: it is left out until uncovered.
        meterClock::time_point oldest = now;
        for (auto& p : s.probes)
            if (p.second.spot) oldest = std::min(oldest, p.second.answeredSent);
        roundAnswered = std::chrono::nanoseconds(oldest.time_since_epoch()).count();
        pollfd wait = {ConnectionNumber(data), POLLIN, 0};
        poll(&wait, 1, 1);
    }
    auto end = meterClock::now();
    for (auto& p : s.probes)
        if (!p.second.answered) noteStall(s, p.first, p.second, end);
    XRecordDisableContext(control, context);
    XSync(control, False);
    XRecordProcessReplies(data);
    XRecordFreeContext(control, context);
    XFree(range);
    XCloseDisplay(data);
    XCloseDisplay(control);
    longest = s.longest;
    longestCpu = s.longestCpu;
    over = s.over;
    watchedLongest = s.watchedLongest;
    watchedAnswered = s.watchedAnswered;
}

double threadCpuMs() {
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}
