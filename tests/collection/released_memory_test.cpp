// The helper that frees what windows hand back after a search: the caller
// goes on while it is freed, it is freed in the order handed over, off the
// caller's thread, on a thread that takes none of the signals the main
// window waits for and blocks none of the faults, and the program's end
// waits until it is.
#include "collection/released_memory.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/gui_app.h"
#include "latch.h"
#include "patience.h"
#include "temp_dir.h"

namespace {

// What the helper freed: each piece's number, the thread that freed it,
// whether that thread let the signals the main window waits for through and
// whether it blocked a fault its own code may raise.
struct freeings {
    std::mutex lock;
    std::vector<int> numbers;
    std::vector<std::thread::id> threads;
    bool signalsTaken = false;
    bool faultsBlocked = false;
    latch all;     // opened once `expected` pieces are freed
    size_t expected = 0;
};

// A piece of memory that writes its freeing down, once `gate` (when given)
// opens.
class piece : public releasedMemory {
public:
    piece(int n, freeings& f, latch* g = nullptr) : number(n), freed(f), gate(g) {}
    ~piece() {
        if (gate) gate->wait();
        bool last;
        {
            std::lock_guard<std::mutex> held(freed.lock);
            freed.numbers.push_back(number);
            freed.threads.push_back(std::this_thread::get_id());
            sigset_t blocked;
            pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
            for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) freed.signalsTaken |= !sigismember(&blocked, sig);
            for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
                freed.faultsBlocked |= sigismember(&blocked, sig) == 1;
            last = freed.numbers.size() == freed.expected;
        }
        // Opened once freed.lock is let go: the test's end, which the
        // opening allows, takes the record and its lock away at once.
        if (last) freed.all.open();
    }

private:
    int number;
    freeings& freed;
    latch* gate;
};

TEST(ReleasedMemory, FreedInOrderOffTheCallersThreadWhileItGoesOn) {
    freeings freed;
    freed.expected = 3;
    latch gate;
    releaseOnHelper(std::unique_ptr<releasedMemory>(new piece(1, freed, &gate)));
    releaseOnHelper(std::unique_ptr<releasedMemory>(new piece(2, freed)));
    // Containers moved out of their owner, left empty there.
    std::vector<std::unique_ptr<piece>> owned;
    owned.emplace_back(new piece(3, freed));
    releaseOnHelper(std::move(owned));
    EXPECT_TRUE(owned.empty());
    {
        std::lock_guard<std::mutex> held(freed.lock);
        EXPECT_TRUE(freed.numbers.empty()) << "the caller waited for the freeing";
    }
    gate.open();
    ASSERT_TRUE(freed.all.wait());
    EXPECT_EQ(freed.numbers, (std::vector<int>{1, 2, 3}));
    for (std::thread::id thread : freed.threads) EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_FALSE(freed.signalsTaken) << "the helper could take the signal that ends the program";
    EXPECT_FALSE(freed.faultsBlocked) << "a fault on the helper would skip the fatal-error log";
}

// Names the file a piece freed at the program's end writes, for the child.
const char* const kFreedFile = "TESSAVORAN_TEST_FREED_AT_EXIT";

// Opened as the child program starts to end; made before the helper, so
// that it outlives it.
latch ending;

TEST(ReleasedMemory, ProgramEndWaitsForWhatIsLeft) {
    TempDir dir;
    const std::string freedFile = dir.file("freed");
    EXPECT_EQ(gui::runTestsInChild("ReleasedMemoryAtExit.*", {{kFreedFile, freedFile}}), 0);
    EXPECT_EQ(read_file(freedFile), "freed");
}

// A piece whose freeing waits until the program ends, then writes the file
// down; a program that did not wait for the helper would end first.
class pieceFreedAtExit : public releasedMemory {
public:
    ~pieceFreedAtExit() {
        if (ending.wait()) write_file(getenv(kFreedFile), "freed");
    }
};

TEST(ReleasedMemoryAtExit, HandsOverAndEnds) {
    if (!getenv(kFreedFile)) GTEST_SKIP() << "run by ReleasedMemory.ProgramEndWaitsForWhatIsLeft";
    releaseOnHelper(std::unique_ptr<releasedMemory>(new pieceFreedAtExit));
    // Registered once the helper runs: called before the end waits for it.
    atexit([] { ending.open(); });
}

}  // namespace
