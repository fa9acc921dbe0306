// A helper thread takes none of the signals sent to the process, blocks none
// of the faults its own code may raise, and leaves the mask of the thread
// that started it as it was.
#include "engine/helper_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "signal_masks.h"
#include "temp_dir.h"

namespace {

TEST(HelperThread, BlocksTheAsynchronousSignalsAndNoFault) {
    // The starting thread blocks a signal of its own and a fault: the helper
    // has its own mask whatever the caller's, and the caller keeps its own.
    sigset_t callers, before;
    sigemptyset(&callers);
    sigaddset(&callers, SIGUSR2);
    sigaddset(&callers, SIGBUS);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &callers, &before), 0);
    const std::string callerBefore = read_file("/proc/thread-self/status");
    std::string status, name;
    start_helper_thread("test helper", [&] {
        status = read_file("/proc/thread-self/status");
        name = read_file("/proc/thread-self/comm");
    }).join();
    const std::string callerAfter = read_file("/proc/thread-self/status");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    const unsigned long long mask = statusMask(status, "SigBlk:");
    for (const helperSignal& s : helperSignals) EXPECT_EQ(maskHas(mask, s.signal), s.blocked) << strsignal(s.signal);
    EXPECT_EQ(name, "test helper\n");
    const unsigned long long callerMask = statusMask(callerAfter, "SigBlk:");
    EXPECT_EQ(callerMask, statusMask(callerBefore, "SigBlk:")) << "the caller's mask changed";
    EXPECT_TRUE(maskHas(callerMask, SIGUSR2) && maskHas(callerMask, SIGBUS));
}

}  // namespace
