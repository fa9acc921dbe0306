// Writes cut short as a kill or a full disk cuts them, at a chosen size of
// the file being written, for the tests of what such a write leaves behind:
// the system's limit on the size of a file a process writes ends the write
// there, with the signal that kills the process or, the signal ignored,
// with the error a full disk gives (fileSizeLimit).
#pragma once
#include "file_size_limit.h"
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// From here on, a file this process writes past `bytes` kills it (SIGXFSZ),
// as a kill at that moment of the write would; no core is dumped.
inline void killWhenAFileGrowsPast(rlim_t bytes) {
    struct rlimit none = {0, 0}, limit = {bytes, bytes};
    setrlimit(RLIMIT_CORE, &none);
    signal(SIGXFSZ, SIG_DFL);
    sigset_t fault;
    sigemptyset(&fault);
    sigaddset(&fault, SIGXFSZ);
    sigprocmask(SIG_UNBLOCK, &fault, nullptr);
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `write` in a child process that is killed once a file it writes grows
// past `bytes`. True when the child was killed so. `quiet`, when given, is a
// lock another thread of this process holds whenever it may allocate (a
// loopback server's): held around the fork, so that the child, which has
// only this thread, never inherits a lock that thread held.
inline bool killedWhileWriting(rlim_t bytes, const std::function<void()>& write, std::mutex* quiet = nullptr) {
    fflush(nullptr);
    if (quiet) quiet->lock();
    const pid_t child = fork();
    if (quiet && child != 0) quiet->unlock();
    if (child == 0) {
        killWhenAFileGrowsPast(bytes);
        write();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}
