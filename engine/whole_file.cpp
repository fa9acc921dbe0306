// The file written whole or not at all through a stream: the stream on the
// replacing_file's temporary, and the outcome told as the exports tell it.
#include "engine/whole_file.h"
#include "engine/log.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream buffer of the temporary: large writes, few calls.
const size_t kBufferSize = 1 << 16;

}  // namespace

whole_file::whole_file(const std::string& path, bool replace) : path_(path), replace_(replace) {}

whole_file::~whole_file() { drop(); }

int whole_file::open() {
    drop();
    error_ = 0;
    struct stat st;
    if (!replace_ && lstat(path_.c_str(), &st) == 0) {
        errno = EEXIST;
        return -2;
    }
    if (file_.open(path_) < 0) return -3;
    // The stream's own descriptor: closing it leaves the temporary held.
    const int fd = fcntl(file_.fd(), F_DUPFD_CLOEXEC, 0);
    stream_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!stream_) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        drop();
        errno = error;
        return -3;
    }
    buffer_.reset(new char[kBufferSize]);
    setvbuf(stream_, buffer_.get(), _IOFBF, kBufferSize);
    return 0;
}

void whole_file::close() {
    if (!stream_) return;
    if (fflush(stream_) != 0 || ferror(stream_)) error_ = errno ? errno : EIO;
    if (fclose(stream_) != 0 && !error_) error_ = errno;
    stream_ = nullptr;
    buffer_.reset();
    if (!error_) file_.start_sync();
}

int whole_file::commit() {
    close();
    while (!synced()) {
    }
    int result = -3;
    int error = file_.fd() < 0 ? EBADF : error_ ? error_ : file_.sync();
    if (error) {
        if (error != EBADF) log_error("Cannot close \"%s\"; %s\n", path_.c_str(), strerror(error));
    } else if ((error = file_.commit(0666, replacing_file::KEEP_OLD, replace_)) == 0) {
        result = 0;
    } else if (error == EEXIST && !replace_) {
        result = -2;
    } else {
        // The rename failed, or giving the new file the old one's permissions did.
        log_error("Cannot put \"%s\" in place of \"%s\"; %s\n", file_.temporary().c_str(), path_.c_str(),
                  strerror(error));
    }
    drop();
    errno = error;
    return result;
}

void whole_file::drop() {
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    buffer_.reset();
    file_.drop();
}
