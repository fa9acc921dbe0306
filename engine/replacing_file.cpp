// Files written whole under a fixed temporary name and renamed into place:
// the temporary's making and safe take-over, its lock, and the move.
#include "engine/replacing_file.h"
#include "engine/file_io.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How many names ("<temporary>", "<temporary>1", ...) are tried.
const int kTemporaryNames = 100;
// How often one name is tried again when it changed hands while it was opened.
const int kNameAttempts = 8;

// Whether `name` still names the file open as fd.
bool names_file(const std::string& name, int fd) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The temporary named after `target`: its name with the suffix, the name cut
// short where the two, numbered, would not make a file name the system takes.
std::string temporary_after(const std::string& target) {
    const size_t component = target.rfind('/') + 1;  // 0 when there is no '/'
    const size_t room = NAME_MAX - (sizeof TEMPORARY_SUFFIX - 1) - 2;
    return target.substr(0, component + std::min(target.size() - component, room)) + TEMPORARY_SUFFIX;
}

// Outcome of one try at a temporary's name.
enum name_try { TAKEN, NOT_OURS, CHANGED_HANDS, FAILED };

// Makes the temporary `name`, or opens the one a killed writer left there:
// a regular file of this user with one name, that no writer holds locked,
// and still the file of that name once locked. Its descriptor in *fd,
// locked, empty and for its owner alone.
name_try try_name(const std::string& name, int* fd) {
    bool made = true;
    *fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (*fd < 0 && errno == EEXIST) {
        made = false;
        // Not blocking: a pipe under the name must not hold the writer.
        *fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (*fd < 0) return errno == ENOENT ? CHANGED_HANDS : NOT_OURS;
    }
    if (*fd < 0) return FAILED;
    struct stat held;
    bool another = false;
    name_try result = TAKEN;
    if (fstat(*fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != geteuid() || held.st_nlink != 1)
        result = NOT_OURS;
    else if (!lock_temporary(*fd, &another) && (another || !made))
        result = NOT_OURS;
    else if (!names_file(name, *fd))
        result = CHANGED_HANDS;  // renamed or removed by the writer that had it
    else if (ftruncate(*fd, 0) != 0 || fchmod(*fd, 0600) != 0 || fcntl(*fd, F_SETFL, 0) != 0)
        result = FAILED;
    if (result == TAKEN) return TAKEN;
    const int error = errno;
    close(*fd);
    *fd = -1;
    errno = error;
    return result;
}

// The permission bits a new file is given: mode less the file-creation mask.
mode_t less_creation_mask(mode_t mode) {
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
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

}  // namespace

bool lock_temporary(int fd, bool* held_by_another) {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    *held_by_another = errno == EAGAIN || errno == EACCES;
    return false;
}

int place_unless_taken(const std::string& temporary, const std::string& to) {
    if (link(temporary.c_str(), to.c_str()) == 0) return unlink(temporary.c_str()) == 0 ? 0 : errno;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    // A file system without links (FAT): the name is looked at, then taken.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(temporary.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int replacing_file::open(const std::string& target, const char* temporary) {
    drop();
    target_ = target;
    const std::string base = temporary ? temporary : temporary_after(target);
    for (int k = 0; k < kTemporaryNames; k++) {
        const std::string name = k ? base + std::to_string(k) : base;
        name_try tried = CHANGED_HANDS;
        for (int attempt = 0; attempt < kNameAttempts && tried == CHANGED_HANDS; attempt++) tried = try_name(name, &fd_);
        if (tried == TAKEN) {
            name_ = name;
            return fd_;
        }
        if (tried == FAILED) return -1;
    }
    errno = EEXIST;
    return -1;
}

int replacing_file::commit(mode_t mode, permissions p, bool replace, const std::string& as) {
    if (fd_ < 0) return EBADF;
    const std::string& to = as.empty() ? target_ : as;
    struct stat old;
    if (p == EXACTLY)
        fchmod(fd_, mode);
    else if (lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        keep_permissions(to.c_str(), fd_);
    else
        fchmod(fd_, less_creation_mask(mode));
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return errno;
    // A writer that wrote by the name (the toolkit's) must have reached this file.
    if (!names_file(name_, fd_)) return ESTALE;
    const int error = replace ? (rename(name_.c_str(), to.c_str()) == 0 ? 0 : errno) : place_unless_taken(name_, to);
    if (error) return error;
    sync_folder_of(to);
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
        if (fsync(file.fd()) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    }
    if (!error) {
        at = PLACING_TEMPORARY;
        error = file.commit(mode);
    }
    if (step) *step = at;
    return error;
}

int copy_whole_file(const std::string& source, const std::string& target, bool replace, whole_file_step* step) {
    replacing_file copy;
    whole_file_step at = OPENING_SOURCE;
    // Not blocking, so that a pipe under the source's name is refused, not waited on.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    int error = in < 0 ? errno : fstat(in, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (!error && fcntl(in, F_SETFL, 0) != 0) error = errno;
    if (!error) {
        at = OPENING_TEMPORARY;
        if (copy.open(target) < 0) error = errno;
    }
    if (!error) {
        at = WRITING_TEMPORARY;
        std::vector<char> block(1 << 16);
        for (size_t got = 0; !error;) {
            ssize_t n = pread_fully(in, block.data(), block.size(), got, &error);
            if (!error && n > 0) write_fully(copy.fd(), block.data(), (size_t)n, &error);
            if ((size_t)n < block.size()) break;
            got += (size_t)n;
        }
    }
    if (in >= 0) close(in);
    if (!error) {
        at = PLACING_TEMPORARY;
        error = copy.commit(0666, replacing_file::KEEP_OLD, replace);
    }
    if (step) *step = at;
    return error;
}
