// The helper thread that frees the memory windows hand back after a search,
// started at the first hand-over and ended by the program's end once it has
// freed everything it was given.
#include "collection/released_memory.h"
#include "engine/helper_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

class memoryReleaser {
public:
    memoryReleaser() {}
    // The program's end: what is still held is freed before it goes on, so
    // that nothing is left to look like a leak and no thread outlives it.
    ~memoryReleaser() {
        {
            std::lock_guard<std::mutex> held(lock);
            ending = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
    }
    void add(std::unique_ptr<releasedMemory> memory) {
        std::unique_lock<std::mutex> held(lock);
        if (!thread.joinable()) {
            try {
                thread = start_helper_thread("releaser", [this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had: left unjoinable, for the test below.
            }
            if (!thread.joinable()) {
                // The caller waits for the freeing.
                held.unlock();
                memory.reset();
                return;
            }
        }
        waiting.push_back(std::move(memory));
        wake.notify_one();
    }

private:
    memoryReleaser(const memoryReleaser&);
    memoryReleaser& operator=(const memoryReleaser&);

    void run() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [this] { return ending || !waiting.empty(); });
            if (waiting.empty()) return;
            std::unique_ptr<releasedMemory> next = std::move(waiting.front());
            waiting.pop_front();
            // Freed unlocked: a window handing more over meanwhile is not held up.
            held.unlock();
            next.reset();
            held.lock();
        }
    }

    std::mutex lock;                                     // guards what follows but the thread
    std::condition_variable wake;                        // memory was handed over, or the program ends
    std::deque<std::unique_ptr<releasedMemory>> waiting; // handed over, not yet freed, in order
    bool ending = false;                                 // the program ends: free what is left, then stop
    std::thread thread;                                  // the freeing; not joinable before the first hand-over
};

memoryReleaser& releaser() {
    static memoryReleaser one;
    return one;
}

}  // namespace

void releaseOnHelper(std::unique_ptr<releasedMemory> memory) { releaser().add(std::move(memory)); }
