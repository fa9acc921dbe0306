// Files written whole under a fixed temporary name and renamed into place:
// the temporary's making and safe take-over, its lock, its sync (here or on
// a helper thread), the permissions it takes, and the move.
#include "engine/replacing_file.h"
#include "engine/file_io.h"
#include "engine/helper_thread.h"
#include "engine/paths.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// How many names ("<temporary>", "<temporary>1", ...) are tried.
const int kTemporaryNames = 100;
// How often one name is tried again when it changed hands while it was looked at.
const int kNameAttempts = 8;
// How long sync_ended waits for the sync before the caller has its turn.
const auto kSyncWait = std::chrono::milliseconds(5);

// Whether the temporary's name `name` itself (no link followed) still names the file open as fd.
bool names_file(const std::string& name, int fd) { return name_holds_open_file(name.c_str(), fd, false); }

// The temporary named after `target`: its name with the suffix, the name cut
// short where the two, numbered, would not make a file name the system takes.
std::string temporary_after(const std::string& target) {
    const size_t component = target.rfind('/') + 1;  // 0 when there is no '/'
    const size_t room = NAME_MAX - (sizeof TEMPORARY_SUFFIX - 1) - 2;
    return target.substr(0, component + std::min(target.size() - component, room)) + TEMPORARY_SUFFIX;
}

// Takes a lock on the temporary open for writing as fd, which holds it until
// the descriptor is closed: true when it is taken; otherwise
// *held_by_another tells whether a writer under way holds it (false: the
// file system has no such locks).
bool lock_temporary(int fd, bool* held_by_another) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    *held_by_another = errno == EAGAIN || errno == EACCES;
    return false;
}

// Outcome of one try at a temporary's name.
enum name_try {
    TAKEN,     // the temporary is made and locked
    NOT_OURS,  // what has the name is no leftover: the next name is tried
    AGAIN,     // the name changed hands meanwhile, or was freed: it is tried again
    FAILED,    // the temporary cannot be made (errno says why)
};

// Removes what a writer killed on its way left under `name`: a regular file
// of this user with no other name, that no writer under way holds locked
// and that the name still holds once it is locked. No writer that can tell
// whether another holds it takes it; without locks, none can.
name_try clear_leftover(const std::string& name) {
    struct stat named, held;
    if (lstat(name.c_str(), &named) != 0) return errno == ENOENT ? AGAIN : NOT_OURS;
    if (!S_ISREG(named.st_mode) || named.st_uid != geteuid() || named.st_nlink != 1) return NOT_OURS;
    // Not blocking, should a pipe come under the name after it was looked at.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? AGAIN : NOT_OURS;
    bool another = false;
    name_try result = NOT_OURS;
    if (fstat(fd, &held) != 0)
        result = NOT_OURS;
    else if (held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        result = AGAIN;
    else if (held.st_nlink == 1 && lock_temporary(fd, &another))
        result = !names_file(name, fd) || unlink(name.c_str()) == 0 ? AGAIN : NOT_OURS;
    close(fd);
    return result;
}

// Makes the temporary `name`, or clears the leftover there for the next try:
// its descriptor in *fd, locked, empty and for its owner alone.
name_try try_name(const std::string& name, int* fd) {
    *fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (*fd < 0) return errno == EEXIST ? clear_leftover(name) : FAILED;
    // Another writer may take the new file for a leftover between its
    // making and its lock: it is then that writer's.
    bool another = false;
    if ((lock_temporary(*fd, &another) || !another) && names_file(name, *fd)) return TAKEN;
    close(*fd);
    *fd = -1;
    return AGAIN;
}

// The permission bits a new file is given: mode less the file-creation mask.
mode_t less_creation_mask(mode_t mode) {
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
    return mode & ~(mode_t)mask;
}

// Gives the temporary, open as fd, the name `to` without taking it from a
// file that has it, also on a file system without links: 0, or the errno
// of the failed step (EEXIST: the name is taken).
int place_unless_taken(const std::string& temporary, int fd, const std::string& to) {
    // A link is refused a name that is taken, so a file that came meanwhile stays.
    if (link(temporary.c_str(), to.c_str()) == 0) {
        if (names_file(temporary, fd)) unlink(temporary.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    // A file system without links (FAT): the name is looked at, then taken.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(temporary.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Makes a rename or removal in the folder of `path` durable.
void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The errno of a failed sync of fd; 0 once it is synced (or cannot be: a
// file system without syncs).
int sync_error_of(int fd) { return fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0; }

}  // namespace

// A temporary's sync on a helper thread, with a descriptor of its own that
// the thread closes; a writer dropped meanwhile leaves the thread to end by
// itself.
struct replacing_file::background_sync {
    std::mutex lock;             // guards the fields below
    std::condition_variable cv;  // told when the thread ends
    bool ended = false;          // the file is synced and the descriptor closed
    int error = 0;               // errno of a failed sync or close; 0 when none failed

    void run(int fd) {
        int failed = sync_error_of(fd);
        if (close(fd) != 0 && !failed) failed = errno;
        std::lock_guard<std::mutex> hold(lock);
        error = failed;
        ended = true;
        cv.notify_all();
    }
};

replacing_file::replacing_file() = default;

replacing_file::~replacing_file() { drop(); }

int replacing_file::open(const std::string& target, const char* temporary) {
    drop();
    target_ = target;
    const std::string base = temporary ? temporary : temporary_after(target);
    for (int k = 0; k < kTemporaryNames; k++) {
        const std::string name = k ? base + std::to_string(k) : base;
        name_try tried = AGAIN;
        for (int attempt = 0; attempt < kNameAttempts && tried == AGAIN; attempt++) tried = try_name(name, &fd_);
        if (tried == TAKEN) {
            name_ = name;
            return fd_;
        }
        if (tried == FAILED) return -1;
    }
    errno = EEXIST;
    return -1;
}

int replacing_file::sync() {
    if (fd_ < 0) return EBADF;
    while (!sync_ended()) {
    }
    if (!synced_) sync_error_ = sync_error_of(fd_);
    synced_ = true;
    return sync_error_;
}

void replacing_file::start_sync() {
    if (fd_ < 0 || synced_ || background_) return;
    off_thread_ = true;
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        sync_error_ = errno;
        synced_ = true;
        return;
    }
    auto sync = std::make_shared<background_sync>();
    try {
        start_helper_thread("file sync", [sync, fd] { sync->run(fd); }).detach();
    } catch (const std::system_error&) {
        sync->run(fd);  // no thread to be had: here and now
    }
    background_ = sync;
}

bool replacing_file::sync_ended() {
    if (!background_) return true;
    {
        std::unique_lock<std::mutex> hold(background_->lock);
        if (!background_->cv.wait_for(hold, kSyncWait, [this] { return background_->ended; })) return false;
        sync_error_ = background_->error;
    }
    synced_ = true;
    background_.reset();
    return true;
}

int replacing_file::commit(mode_t mode, permissions p, bool replace, const std::string& as) {
    if (fd_ < 0) return EBADF;
    const std::string& to = as.empty() ? target_ : as;
    // A file that cannot be given the permissions it is to have (those of
    // the file it replaces, or those asked) does not take the name: one that
    // holds a secret would be readable by others, and the old file stays.
    struct stat old;
    int error = 0;
    if (p == EXACTLY)
        error = fchmod(fd_, mode) == 0 ? 0 : errno;
    else if (lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        error = keep_permissions(to.c_str(), fd_);
    else
        error = fchmod(fd_, less_creation_mask(mode)) == 0 ? 0 : errno;
    if (error) return error;
    if ((error = sync())) return error;
    // A writer that wrote by the name (the toolkit's, the archive's) must have reached this file.
    if (!names_file(name_, fd_)) return ESTALE;
    error = replace ? (rename(name_.c_str(), to.c_str()) == 0 ? 0 : errno) : place_unless_taken(name_, fd_, to);
    if (error) return error;
    if (!off_thread_) sync_folder_of(to);
    release();
    return 0;
}

void replacing_file::drop() {
    if (fd_ >= 0 && names_file(name_, fd_)) unlink(name_.c_str());
    release();
}

void replacing_file::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    name_.clear();
    synced_ = false;
    sync_error_ = 0;
    background_.reset();
    off_thread_ = false;
}

int write_whole_file(const std::string& target, const void* bytes, size_t n, mode_t mode, const char* temporary,
                     whole_file_step* step) {
    replacing_file file;
    whole_file_step at = OPENING_TEMPORARY;
    int error = file.open(target, temporary) < 0 ? errno : 0;
    if (!error) {
        at = WRITING_TEMPORARY;
        write_fully(file.fd(), bytes, n, &error);
    }
    if (!error) {
        at = SYNCING_TEMPORARY;
        error = file.sync();
    }
    if (!error) {
        at = PLACING_TEMPORARY;
        error = file.commit(mode);
    }
    if (step) *step = at;
    return error;
}

int copy_whole_file(int source, const std::string& target, bool replace, whole_file_step* step) {
    replacing_file copy;
    whole_file_step at = OPENING_TEMPORARY;
    int error = copy.open(target) < 0 ? errno : 0;
    if (!error) {
        at = WRITING_TEMPORARY;
        std::vector<char> block(1 << 16);
        for (size_t got = 0; !error;) {
            ssize_t n = pread_fully(source, block.data(), block.size(), got, &error);
            if (!error && n > 0) write_fully(copy.fd(), block.data(), (size_t)n, &error);
            if ((size_t)n < block.size()) break;
            got += (size_t)n;
        }
    }
    if (!error) {
        at = SYNCING_TEMPORARY;
        error = copy.sync();
    }
    if (!error) {
        at = PLACING_TEMPORARY;
        error = copy.commit(0666, replacing_file::KEEP_OLD, replace);
    }
    if (step) *step = at;
    return error;
}
