// What a user of a window waits for, as the GUI benchmarks measure it: how
// long the program's windows go without repainting (a progress dialog's
// windows among them), the processor time the program's own thread spent,
// and other work keeping every processor busy.
#pragma once
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fx.h>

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
class stallMeter {
public:
    explicit stallMeter(FXApp* app);
    ~stallMeter();
    // Starts a measurement.
    void start();
    // Ends it: the longest stall in milliseconds (an exposure still not
    // answered counts up to now); stallsOver gets how many were over 100 ms,
    // stallCpuMs the processor time the thread that called start() spent in
    // the longest stall: far less than the stall, the program was waiting
    // for a processor, not working.
    double stop(int* stallsOver = nullptr, double* stallCpuMs = nullptr);

private:
    stallMeter(const stallMeter&);
    stallMeter& operator=(const stallMeter&);
    void run();

    std::string displayName;           // the program's X display
    unsigned long programClient = 0;   // an X resource id of the program's connection, naming it to RECORD
    std::thread thread;                // the measuring thread while a measurement runs
    std::atomic<bool> running{false};  // false asks the thread to end
    double longest = 0;                // the result of the last measurement, in ms, written by the thread
    double longestCpu = 0;             // the program thread's processor time in that stall, ms
    clockid_t programCpu = 0;          // the processor-time clock of the thread that started the measurement
    int over = 0;                      // stalls over 100 ms in it
    bool recorded = false;             // whether the server records requests
};

// The processor time the calling thread has used, in milliseconds: the
// program's work on its one thread, without the measuring threads'.
double threadCpuMs();

// Other work keeping the processors busy while it exists: `loops`
// processes that only spin, at the normal priority.
class busyLoad {
public:
    explicit busyLoad(int loops);
    ~busyLoad();

private:
    busyLoad(const busyLoad&);
    busyLoad& operator=(const busyLoad&);
    std::vector<pid_t> children;  // the spinning processes, ended by their ids
};
