// Starting an outside program in the background without a shell: the
// arguments reach it exactly as given, and a program that cannot be started
// is reported, not taken for a success.
#include "framework/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

FXString findInPath(const char* program) {
    const char* path = getenv("PATH");
    if (!path || !*program) return FXString();
    for (const char* dir = path;;) {
        const char* end = strchr(dir, ':');
        size_t len = end ? size_t(end - dir) : strlen(dir);
        // An empty entry would mean the current folder; a program is never
        // picked up from wherever the process happens to stand.
        if (len > 0) {
            FXString candidate(dir, FXint(len));
            if (dir[len - 1] != '/') candidate.append('/');
            candidate.append(program);
            struct stat st;
            if (stat(candidate.text(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.text(), X_OK) == 0)
                return candidate;
        }
        if (!end) break;
        dir = end + 1;
    }
    return FXString();
}

// The child forks the program and leaves at once, so the program belongs to
// init and never waits as a zombie here. The pipe closes on a successful exec;
// otherwise the errno arrives through it.
bool spawnDetached(const char* program, const char* const* argv) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int e = errno;
                (void)!write(report[1], &e, sizeof e);
            }
            _exit(0);
        }
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            if (devnull > 2) close(devnull);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        execv(program, const_cast<char* const*>(argv));
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    close(report[1]);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return n == 0;
}
