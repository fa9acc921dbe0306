// The spinning processes of a busy load, ended with the benchmark program
// however it ends.
#include "support/busy_load.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One spinning process, a program of its own as other work is, started
// without a copy of the benchmark's address space: a fork would leave every
// page of the program's (a million items' worth) to be written again first
// through a fault, and copied while the child shares it, costs no other work
// on the machine brings. Its id, or -1.
pid_t startSpinner() {
    pid_t child = vfork();
    if (child == 0) {
        // Ended with the benchmark, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

}  // namespace

busyLoad::busyLoad(int loops) {
    for (int i = 0; i < loops; i++) {
        pid_t child = startSpinner();
        if (child > 0) children.push_back(child);
    }
}

busyLoad::~busyLoad() {
    for (pid_t child : children) kill(child, SIGKILL);
    for (pid_t child : children) waitpid(child, nullptr, 0);
}

std::unique_ptr<busyLoad> busyLoadIf(bool busy) {
    return std::unique_ptr<busyLoad>(busy ? new busyLoad(16) : nullptr);
}
