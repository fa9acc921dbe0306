// The marks of the event loop's passes, read from the thread's own
// processor-time clock.
#include "framework/pass_meter.h"

#include <time.h>

#include <cstdio>

namespace {

double clockMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

void passMeter::start() {
    measuring = true;
    longestMs = 0;
    lastCpuMs = clockMs(CLOCK_THREAD_CPUTIME_ID);
}

double passMeter::stop() {
    // The stretch under way when the measurement ends is part of it.
    markNow();
    measuring = false;
    return longestMs;
}

void passMeter::markNow() {
    const double cpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
    if (lastCpuMs >= 0) {
        const double stretch = cpu - lastCpuMs;
        if (measuring && stretch > longestMs) longestMs = stretch;
        if (tellOverMs > 0 && stretch > tellOverMs)
            fprintf(stderr, "The window thread spent %.1f ms of processor time away from the event loop.\n", stretch);
    }
    lastCpuMs = cpu;
}
