// An flock on a file named after the display. The lock belongs to the open
// file, so the process opens it once and counts its holds.
#include "gui/input_lock.h"
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace gui {

namespace {
int lockFile = -1;  // the open lock file while held, else -1
int holds = 0;      // holds taken by this process
}  // namespace

void holdServerInput() {
    if (holds++ > 0) return;
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    for (char& c : display)
        if (c == '/' || c == ':') c = '_';
    std::string path = "/tmp/.tessavoran-gui-input" + display + ".lock";
    lockFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFile >= 0) flock(lockFile, LOCK_EX);
}

void releaseServerInput() {
    if (holds == 0 || --holds > 0) return;
    if (lockFile >= 0) close(lockFile);
    lockFile = -1;
}

}  // namespace gui
