// How long the window thread goes without coming back to the event loop, in
// its own processor time: a window answers no key, click or repaint for
// that long, whatever else the machine runs. The wall clock swells with the
// machine's load; this does not, so a step that walks a whole collection
// shows as what it is, even when a quiet machine hides it among many.
#pragma once

class passMeter {
public:
    // Marks a pass of the event loop (its entry to the wait for the next
    // event, and its return from it): the stretch since the last mark ends.
    // Costs one test while nothing measures.
    void mark() {
        if (measuring || tellOverMs > 0) markNow();
    }
    // Starts a measurement: the longest stretch from now on.
    void start();
    // Ends it: the longest stretch of the thread's own processor time
    // between two marks, in milliseconds.
    double stop();
    // The thread spent `ms` of processor time since the last mark on what
    // is not the program's (a benchmark's look at the program's state): it
    // is left out of the stretch under way.
    void discount(double ms) {
        if (lastCpuMs >= 0) lastCpuMs += ms;
    }
    // The debug option: every stretch over `ms` of processor time is told
    // on standard error; 0 tells none.
    void tellOver(double ms) { tellOverMs = ms; }

private:
    void markNow();

    bool measuring = false;   // whether start() runs a measurement
    double tellOverMs = 0;    // stretches over this many ms are told on stderr; 0: none
    double lastCpuMs = -1;    // the thread's processor time at the last mark, ms; -1: none yet
    double longestMs = 0;     // the longest stretch of the running measurement, ms of processor time
};
