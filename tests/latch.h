// A latch between a test and a thread it holds: opened once, waited for at
// most patienceMs, so that a test that fails before it opens the latch still
// ends.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "patience.h"

class latch {
public:
    // Told under the lock: a waiter that wakes may end the latch at once.
    void open() {
        std::lock_guard<std::mutex> held(lock);
        opened = true;
        change.notify_all();
    }
    // False when the wait ran out.
    bool wait() {
        std::unique_lock<std::mutex> held(lock);
        return change.wait_for(held, std::chrono::milliseconds(patienceMs), [this] { return opened; });
    }

private:
    std::mutex lock;                  // guards opened
    std::condition_variable change;   // told when the latch opens
    bool opened = false;              // the latch is open
};
