// What a user of a window waits for, as the GUI benchmarks measure it: how
// long the program's windows go without repainting (a progress dialog's
// windows among them), the processor time the program's own thread spent,
// and other work keeping every processor busy.
#pragma once
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fx.h>

#include "framework/app.h"
#include "support/busy_load.h"

// Measures the longest time any shown window of the program went without
// repainting. A thread of its own, on connections of its own to the X
// server, exposes a spot of each of the program's shown windows every few
// milliseconds (as a window moved away would) and watches through the
// RECORD extension for the program to draw on that spot's window again: the
// time from an exposure to the drawing is a stall, however the program
// spent it (a long step, a modal loop that lets no events through, a
// progress dialog that is not repainted). An exposure whose spot another
// window comes to cover before it is answered ends there, counted up to
// then: what covers it is measured in its place. Measures nothing when the
// server has no RECORD extension (stop() then gives -1).
//
// One window can be watched apart: its exposures go to a widget of it that
// the windows it opens leave uncovered (the main window's status line), so
// that it stays measured while a dialog stands over its middle, and its own
// longest stall is kept beside that of every window.
class stallMeter {
public:
    explicit stallMeter(myApp* app);
    ~stallMeter();
    // Starts a measurement; `watched`, when given, is the widget whose
    // top-level window is watched apart, exposed at the widget's middle.
    // The thread's first exposures go out at once, but a stall counts only
    // from an exposure sent: run the event loop until repaintedSince(the
    // start) before acting, so that the measurement covers the action whole.
    void start(FXWindow* watched = nullptr);
    // Ends it: the longest stall in milliseconds (an exposure still not
    // answered counts up to now); stallsOver gets how many were over 100 ms,
    // stallCpuMs the processor time the thread that called start() spent in
    // the longest stall: far less than the stall, the program was waiting
    // for a processor, not working.
    double stop(int* stallsOver = nullptr, double* stallCpuMs = nullptr);
    // Of the last measurement: the watched window's longest stall in
    // milliseconds, and how many of its exposures were answered (none: a
    // window covered it throughout, and its stall says nothing).
    double watchedStall() const { return recorded ? watchedLongest : -1; }
    int watchedExposures() const { return watchedAnswered; }
    // Of the last measurement: the longest stretch of the program thread's
    // own processor time between two passes of its event loop, in ms (the
    // application's passMeter): unlike a stall, it does not swell with the
    // machine's load, nor hide a step among many.
    double passCpuMs() const { return longestPass; }
    // Whether every window the measurement exposes has answered an exposure
    // sent at `t` or later (true when the server does not record).
    bool repaintedSince(std::chrono::steady_clock::time_point t) const;

private:
    stallMeter(const stallMeter&);
    stallMeter& operator=(const stallMeter&);
    void run();

    myApp* app;                        // the program, whose event loop's passes are measured
    std::string displayName;           // the program's X display
    unsigned long programClient = 0;   // an X resource id of the program's connection, naming it to RECORD
    std::thread thread;                // the measuring thread while a measurement runs
    std::atomic<bool> running{false};  // false asks the thread to end
    double longest = 0;                // the result of the last measurement, in ms, written by the thread
    double longestCpu = 0;             // the program thread's processor time in that stall, ms
    clockid_t programCpu = 0;          // the processor-time clock of the thread that started the measurement
    int over = 0;                      // stalls over 100 ms in it
    bool recorded = false;             // whether the server records requests
    unsigned long watchedTop = 0;      // the X window of the watched top-level window, 0 for none
    unsigned long watchedSpot = 0;     // the X window of the widget it is exposed at
    double watchedLongest = 0;         // the watched window's longest stall in the last measurement, ms
    double longestPass = 0;            // the longest stretch between two passes of the event loop in it, ms
    int watchedAnswered = 0;           // its exposures answered in it
    // The oldest of the windows' latest answered exposures, when each was
    // sent, in steady-clock nanoseconds; written by the thread.
    std::atomic<long long> roundAnswered{0};
};

// The processor time the calling thread has used, in milliseconds: the
// program's work on its one thread, without the measuring threads'.
double threadCpuMs();
