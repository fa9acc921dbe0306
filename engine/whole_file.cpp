// The file written whole or not at all: its temporary (made private,
// locked, taken over from a killed writer), the temporary's sync on a thread
// of its own, and its move to the target's name.
#include "engine/whole_file.h"
#include "engine/helper_thread.h"
#include "engine/log.h"
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// How long synced() waits for the sync before the caller has its turn.
const auto kSyncWait = std::chrono::milliseconds(5);
// The stream buffer of the temporary: large writes, few calls.
const size_t kBufferSize = 1 << 16;
// How many names beside the target are tried for the temporary.
const int kTemporaryNames = 100;
// The permission bits a file keeps when it is replaced.
const mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// A written file's sync, run on a thread of its own with a descriptor of
// its own; a writer dropped meanwhile leaves the thread to end by itself.
struct file_sync {
    std::mutex lock;             // guards the fields below
    std::condition_variable cv;  // told when the thread ends
    bool ended = false;          // the file is synced and the descriptor closed
    int error = 0;               // errno of a failed sync or close; 0 when none failed
};

void sync_and_close(int fd, file_sync* sync) {
    int error = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    std::lock_guard<std::mutex> hold(sync->lock);
    sync->error = error;
    sync->ended = true;
    sync->cv.notify_all();
}

std::shared_ptr<file_sync> start_sync(int fd) {
    auto sync = std::make_shared<file_sync>();
    try {
        start_helper_thread("export sync", [sync, fd] { sync_and_close(fd, sync.get()); }).detach();
    } catch (const std::system_error&) {
        sync_and_close(fd, sync.get());  // no thread to be had: here and now
    }
    return sync;
}

// The name of the temporary beside path, the k-th tried: a name no other
// program makes, so that one left there is one of this program's writers.
std::string temporary_name(const std::string& path, int k) {
    return path + ".tessavoran-part" + (k ? std::to_string(k) : std::string());
}

// Whether `name` still names the file open as fd (and not another file put
// there meanwhile).
bool names_file(const std::string& name, int fd) {
    struct stat named, held;
    return lstat(name.c_str(), &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// Takes a lock on the temporary open as fd for as long as the writer holds
// it: true when it is taken; otherwise *held_by_another says whether another
// writer holds it (false: the file system has no such locks).
bool lock_temporary(int fd, bool* held_by_another) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    *held_by_another = errno == EAGAIN || errno == EACCES;
    return false;
}

// Removes the temporary a writer killed on its way left under `name`: a
// regular file of this user with no other name, that no writer under way
// holds locked. It is looked at by its name before it is opened (no device
// or pipe is ever opened), then by its descriptor. True once the name is
// free.
bool clear_left_temporary(const std::string& name) {
    struct stat named, held;
    if (lstat(name.c_str(), &named) != 0) return errno == ENOENT;
    if (!S_ISREG(named.st_mode) || named.st_uid != geteuid() || named.st_nlink != 1) return false;
    const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    bool another = false;
    const bool cleared = fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
                         held.st_nlink == 1 && lock_temporary(fd, &another) && names_file(name, fd) &&
                         unlink(name.c_str()) == 0;
    close(fd);
    return cleared;
}

// A new file under `name`, readable and writable by its owner alone.
int make_private(const std::string& name) {
    return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The temporary beside path under the first name free or left by a killed
// writer (its name in *name), made anew and locked: its descriptor, which
// the writer keeps until the temporary is renamed or removed; -1, errno
// saying why, when none can be had.
int create_temporary(const std::string& path, std::string* name) {
    for (int k = 0; k < kTemporaryNames; k++) {
        *name = temporary_name(path, k);
        int fd = make_private(*name);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            if (!clear_left_temporary(*name)) continue;
            fd = make_private(*name);
            if (fd < 0 && errno != EEXIST) return -1;
            if (fd < 0) continue;
        }
        // Another writer may take a file over between its making and its
        // lock: it is then that writer's.
        bool another = false;
        if ((lock_temporary(fd, &another) || !another) && names_file(*name, fd)) return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The permission bits of a file made anew: every read and write but those
// the process's file-creation mask takes away.
mode_t new_file_mode() {
    // The mask is read, not set and put back: for that moment it would hold
    // for the files other threads make.
    unsigned mask = 0;
    bool known = false;
    if (FILE* status = fopen("/proc/self/status", "re")) {
        char line[256];
        while (!known && fgets(line, sizeof line, status)) known = sscanf(line, "Umask: %o", &mask) == 1;
        fclose(status);
    }
    if (!known) {
        mask = umask(022);
        umask((mode_t)mask);
    }
    return 0666 & ~(mode_t)mask;
}

// Gives the whole temporary, open as fd, the target's name: 0, -2 when a
// file has the name and may not be replaced, -3 when the move failed (errno
// says why). It gets the permissions of the regular file it replaces, or
// those of a new file, before it takes the name.
int move_to_target(const std::string& temporary, int fd, const std::string& path, bool replace) {
    if (!names_file(temporary, fd)) {
        errno = ENOENT;
        return -3;
    }
    struct stat target;
    const bool replacing = replace && lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    fchmod(fd, replacing ? target.st_mode & kPermissionBits : new_file_mode());
    if (replace) return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : -3;
    // A link is refused a name that is taken, so a file that came meanwhile stays.
    if (link(temporary.c_str(), path.c_str()) == 0) {
        if (names_file(temporary, fd)) unlink(temporary.c_str());
        return 0;
    }
    if (errno == EEXIST) return -2;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return -3;
    // A file system without links (FAT): the name is looked at, then taken.
    if (lstat(path.c_str(), &target) == 0) {
        errno = EEXIST;
        return -2;
    }
    return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : -3;
}

}  // namespace

struct whole_file::state {
    std::string path;                 // the target
    bool replace;                     // a file of the target's name may be replaced
    std::string temporary;            // the temporary's name; empty while there is none
    int held = -1;                    // the temporary's descriptor, holding its lock while it has the name; -1 for none
    FILE* file = nullptr;             // its stream while it is written
    std::unique_ptr<char[]> buffer;   // the stream's buffer, kBufferSize bytes
    std::shared_ptr<file_sync> sync;  // its sync, once closed, until the sync is seen to end
    int error = 0;                    // errno of the first failure of the file; 0 while none

    state(const std::string& p, bool r) : path(p), replace(r) {}
};

whole_file::whole_file(const std::string& path, bool replace) : s(new state(path, replace)) {}

whole_file::~whole_file() { drop(); }

int whole_file::open() {
    drop();
    s->error = 0;
    struct stat st;
    if (!s->replace && lstat(s->path.c_str(), &st) == 0) {
        errno = EEXIST;
        return -2;
    }
    s->held = create_temporary(s->path, &s->temporary);
    if (s->held < 0) {
        s->temporary.clear();
        return -3;
    }
    const int fd = fcntl(s->held, F_DUPFD_CLOEXEC, 0);
    s->file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!s->file) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        drop();
        errno = error;
        return -3;
    }
    s->buffer.reset(new char[kBufferSize]);
    setvbuf(s->file, s->buffer.get(), _IOFBF, kBufferSize);
    return 0;
}

FILE* whole_file::stream() const { return s->file; }

void whole_file::close() {
    if (!s->file) return;
    if (fflush(s->file) != 0 || ferror(s->file)) s->error = errno ? errno : EIO;
    // The sync's own descriptor, which its thread closes.
    const int fd = s->error ? -1 : fcntl(fileno(s->file), F_DUPFD_CLOEXEC, 0);
    if (!s->error && fd < 0) s->error = errno;
    if (fclose(s->file) != 0 && !s->error) s->error = errno;
    s->file = nullptr;
    s->buffer.reset();
    if (s->error) {
        if (fd >= 0) ::close(fd);
        return;
    }
    s->sync = start_sync(fd);
}

bool whole_file::synced() {
    if (!s->sync) return true;
    {
        std::unique_lock<std::mutex> hold(s->sync->lock);
        if (!s->sync->cv.wait_for(hold, kSyncWait, [this] { return s->sync->ended; })) return false;
        s->error = s->sync->error;
    }
    s->sync.reset();
    return true;
}

int whole_file::commit() {
    close();
    while (!synced()) {
    }
    int result;
    if (s->held < 0) {
        s->error = EBADF;
        result = -3;
    } else if (s->error) {
        log_error("Cannot close \"%s\"; %s\n", s->path.c_str(), strerror(s->error));
        result = -3;
    } else if ((result = move_to_target(s->temporary, s->held, s->path, s->replace)) == 0) {
        s->temporary.clear();
    } else {
        s->error = errno;
        if (result == -3)
            log_error("Cannot rename \"%s\" to \"%s\"; %s\n", s->temporary.c_str(), s->path.c_str(),
                      strerror(s->error));
    }
    const int error = s->error;
    drop();
    errno = error;
    return result;
}

void whole_file::drop() {
    if (s->file) fclose(s->file);
    s->file = nullptr;
    s->buffer.reset();
    s->sync.reset();
    if (!s->temporary.empty() && names_file(s->temporary, s->held)) unlink(s->temporary.c_str());
    s->temporary.clear();
    if (s->held >= 0) ::close(s->held);
    s->held = -1;
}
