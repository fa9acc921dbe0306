// A full disk as the tests bring it about: this process's file size limit,
// past which a write fails as one on a full disk does; and a user's
// `ulimit -f`, under which only the program's own handling of the signal
// that limit sends keeps a write past it from ending the program.
#pragma once
#include <cstdio>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// While it exists, no file this process writes grows past `bytes`: a write
// past that fails (EFBIG) instead of ending the process.
class fileSizeLimit {
public:
    // What becomes of the limit's signal (SIGXFSZ) meanwhile.
    enum signalTaking {
        IGNORED_HERE,        // ignored for the limit's time, as a full disk sends none
        AS_THE_PROGRAM_SETS  // left as the program's open set it: a program that does not ignore it ends
    };
    explicit fileSizeLimit(rlim_t bytes, signalTaking taking = IGNORED_HERE)
        : handler(signal(SIGXFSZ, SIG_IGN)) {
        // The handler is learnt by setting one: the program's is put back at once.
        if (taking == AS_THE_PROGRAM_SETS) signal(SIGXFSZ, handler);
        getrlimit(RLIMIT_FSIZE, &saved);
        const struct rlimit small = {bytes, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~fileSizeLimit() { lift(); }
    // Puts the limit back as it was before its time (a picture to take).
    void lift() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);
    }
    fileSizeLimit(const fileSizeLimit&) = delete;
    fileSizeLimit& operator=(const fileSizeLimit&) = delete;

private:
    struct rlimit saved;   // the limit to put back
    sighandler_t handler;  // the signal's handler to put back
};

// How a child process run under a file size limit ended.
struct limitedRun {
    bool exited = false;  // it ended by itself, with `status`
    int status = -1;      // its exit status when it exited
    int signal = 0;       // the signal that ended it otherwise (SIGXFSZ: the limit did)
};

// Runs `work` in a child process whose files may not grow past `bytes`, the
// limit's signal (SIGXFSZ) at its default action, as a shell's `ulimit -f`
// leaves it: only what the program's own set-up (vd_init) does about it keeps
// a write past the limit from ending the child. work's result is the
// child's exit status; no core is dumped.
inline limitedRun runUnderFileSizeLimit(rlim_t bytes, const std::function<int()>& work) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        signal(SIGXFSZ, SIG_DFL);
        sigset_t limitSignal;
        sigemptyset(&limitSignal);
        sigaddset(&limitSignal, SIGXFSZ);
        sigprocmask(SIG_UNBLOCK, &limitSignal, nullptr);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        const int status = work();
        fflush(nullptr);
        _exit(status);
    }
    limitedRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.exited = WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return run;
}
