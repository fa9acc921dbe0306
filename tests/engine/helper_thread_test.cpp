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

#include "temp_dir.h"

namespace {

// A thread's mask from its /proc status line (bit n-1 standing for signal n).
unsigned long long maskIn(const std::string& status) {
    const size_t at = status.find("SigBlk:");
    return at == std::string::npos ? ~0ULL : strtoull(status.c_str() + at + 7, nullptr, 16);
}

bool has(unsigned long long mask, int sig) { return (mask >> (sig - 1) & 1) != 0; }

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

    const unsigned long long mask = maskIn(status);
    const struct {
        int signal;
        bool blocked;
    } signals[] = {
        {SIGTERM, true}, {SIGINT, true},  {SIGHUP, true},  {SIGQUIT, true}, {SIGALRM, true},  {SIGCHLD, true},
        {SIGUSR1, true}, {SIGUSR2, true}, {SIGPIPE, true}, {SIGWINCH, true}, {SIGIO, true},   {SIGRTMIN, true},
        {SIGSEGV, false}, {SIGBUS, false}, {SIGFPE, false}, {SIGILL, false}, {SIGABRT, false}, {SIGTRAP, false},
        {SIGSYS, false},
    };
    for (const auto& s : signals) EXPECT_EQ(has(mask, s.signal), s.blocked) << strsignal(s.signal);
    EXPECT_EQ(name, "test helper\n");
    EXPECT_EQ(maskIn(callerAfter), maskIn(callerBefore)) << "the caller's mask changed";
    EXPECT_TRUE(has(maskIn(callerAfter), SIGUSR2) && has(maskIn(callerAfter), SIGBUS));
}

}  // namespace
