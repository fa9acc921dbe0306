// The permission change and the sync as the system makes them, unless a test
// arms one to fail with an errno: a file system that refuses either is hard
// to come by. The engine's tests stand in for the C library's fchmod and
// fsync (replacing_file_test.cpp defines them), which call the library's own
// while nothing is armed.
#pragma once
#include <atomic>

// The errno fchmod and fsync fail with; 0 while they are the system's.
extern std::atomic<int> fchmodFault, fsyncFault;

// Arms one of the faults while it exists.
struct armedFault {
    armedFault(std::atomic<int>& fault, int error) : fault(fault) { fault = error; }
    ~armedFault() { fault = 0; }
    armedFault(const armedFault&) = delete;
    armedFault& operator=(const armedFault&) = delete;
    std::atomic<int>& fault;
};
