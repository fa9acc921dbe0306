// Saves written by a child process: forked, it holds the parent's memory as
// it was at the fork (the kernel copies a page only once either side writes
// to it), writes it with the foreground save's own writers and leaves with
// _exit; the parent reaps it and takes the outcome from its exit status.
#include "engine/background_save.h"
#include "engine/categories.h"
#include "engine/damaged_files.h"
#include "engine/descriptors.h"
#include "engine/dbfolder.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit status: kReported when it reports at all, the parts that
// failed in the low bits and, from kKeptShift on, the damaged files it kept.
// A child that ends any other way (a fatal signal's handler exits with 1)
// wrote nothing that can be relied on.
const int kReported = 0x40;
const int kKeptShift = 3;
// The folder's files that a save keeps, when read as damaged, before it
// replaces them; bit i of the kept files is name i.
const char* const kReplaced[] = {"elements.bin", "elements.xml", "queue.txt"};

pid_t child = 0;       // the process writing the save under way; 0 when none
int child_parts = 0;   // the parts it writes
bool ended = false;    // a save has ended and its outcome is not yet taken
int ended_failed = 0;  // the parts that save did not write
int carried = 0;       // failed parts of an outcome not taken before the next save began

}  // namespace

// The files of kReplaced noted as damaged, as bits.
static int damaged_noted() {
    int bits = 0;
    for (int i = 0; i < 3; i++)
        if (damaged_file_noted(folder_file(kReplaced[i]).c_str())) bits |= 1 << i;
    return bits;
}

int save_parts(int what) {
    const int items = what & (BG_SAVE_ITEMS_BIN | BG_SAVE_ITEMS);
    if (items && (what & BG_SAVE_QUEUE)) {
        // An item learned or put back moves between the two files: they
        // are committed as one step, as the exit's save commits them.
        switch (save_queue_and_items(!(what & BG_SAVE_ITEMS))) {
        case 0: return 0;
        case 2: return BG_SAVE_ITEMS;  // all but elements.xml
        default: return what;          // nothing, or not yet in place
        }
    }
    int failed = 0;
    if ((what & BG_SAVE_ITEMS_BIN) && save_elements(1)) failed |= BG_SAVE_ITEMS_BIN;
    if ((what & BG_SAVE_ITEMS) && save_elements(0)) failed |= BG_SAVE_ITEMS;
    if ((what & BG_SAVE_QUEUE) && save_queue()) failed |= BG_SAVE_QUEUE;
    return failed;
}

[[noreturn]] static void write_in_child(int what) {
    // A fatal end must not run the parent's exit handlers or flush its
    // buffers a second time.
    end_process_at_once();
    // The parent's own handlers of these signals serve its event loop, which
    // never runs here: a signal sent to the child ends it, and its save
    // counts as failed. The engine's fatal-signal handlers stay.
    struct sigaction plain;
    memset(&plain, 0, sizeof plain);
    sigemptyset(&plain.sa_mask);
    plain.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGCHLD}) sigaction(sig, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The display, the server's connection and the like are the parent's;
    // the folder's lock stays held here too, so that no other copy of the
    // program opens the folder before this save is done, should the parent
    // end first.
    close_descriptors_but(folder_lock_descriptor());
    int before = damaged_noted();
    int failed = save_parts(what);
    _exit(kReported | failed | (before & ~damaged_noted()) << kKeptShift);
}

// The outcome from the child's status (known false: it could not be had).
static void take_status(int status, bool known) {
    int code = known && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    if (code & kReported) {
        ended_failed = code & BG_SAVE_ALL;
        for (int i = 0; i < 3; i++)
            if (code >> kKeptShift & 1 << i) forget_damaged_file(folder_file(kReplaced[i]).c_str());
    } else {
        ended_failed = child_parts;
        if (!known)
            log_error("ERROR: the save in the background (process %d) cannot be waited for; %s\n", (int)child,
                      strerror(errno));
        else if (WIFSIGNALED(status))
            log_error("ERROR: the save in the background (process %d) was ended by signal %d before it finished.\n",
                      (int)child, WTERMSIG(status));
        else
            log_error("ERROR: the save in the background (process %d) ended with status %d before it finished.\n",
                      (int)child, code);
    }
    ended_failed |= carried;
    carried = 0;
    ended = true;
    child = 0;
}

// Reaps the child once it has ended, waiting for it when `wait`; true when
// no child is writing any more.
static bool reap(bool wait) {
    while (child) {
        int status = 0;
        pid_t got = waitpid(child, &status, wait ? 0 : WNOHANG);
        if (got == 0) return false;
        if (got < 0 && errno == EINTR) continue;
        take_status(status, got == child);
    }
    return true;
}

void background_save_start(int what) {
    background_save_settle();
    carried = ended ? ended_failed : 0;
    ended = false;
    // As the foreground save begins, and before the fork, so that the
    // parent's categories are in the order the files give them.
    sort_cats();
    // What the parent's streams hold goes out once, before the child has a
    // copy of it.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) write_in_child(what);
    if (pid < 0) {
        log_error("WARNING: cannot start a process to save in the background (%s); saving now.\n", strerror(errno));
        ended_failed = save_parts(what) | carried;
        carried = 0;
        ended = true;
        return;
    }
    child = pid;
    child_parts = what;
}

int background_save_outcome(int* failed, bool wait) {
    if (!child && !ended) return -1;
    if (!reap(wait)) return 0;
    *failed = ended_failed;
    ended = false;
    ended_failed = 0;
    return 1;
}

bool background_save_writing() { return !reap(false); }

void background_save_settle() { reap(true); }

void background_save_reset() {
    reap(true);
    ended = false;
    ended_failed = 0;
    carried = 0;
}
