// Plumbing shared by the engine's file readers and writers: the lent stdio
// buffer, checked closing of written files, line reading, the category walk.
#include "engine/file_io.h"
#include "engine/categories.h"
#include "engine/log.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens, closes, reads and writes files for the engine and builds the category tree. The openers
// pass their new stream through lend_io_buffer, which records one borrower at a time, and both
// closers give the buffer back through release_and_close. A borrowing stream closed by a bare
// fclose would leave the owner set, so later streams would go without the buffer. Failures come
// back as return values, with the reason in errno or an error argument, or are logged by the
// closers.
char* io_buffer = nullptr;
// The stream io_buffer is lent to; null while it is free.
static FILE* io_buffer_owner = nullptr;

FILE* open_io_stream(const char* path, const char* mode) {
    char closing[8];  // the mode, close-on-exec
    // Turns "rb" into "rbe". Modes of up to six characters fit; a longer one would lose the added
    // e.
    snprintf(closing, sizeof closing, "%se", mode);
    FILE* f = fopen(path, closing);
    return f ? lend_io_buffer(f) : nullptr;
}

FILE* open_temporary_stream(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "w");
    if (!f) {
        // close may overwrite errno, and the caller needs the reason fdopen gave.
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    return lend_io_buffer(f);
}

FILE* lend_io_buffer(FILE* f) {
    if (!io_buffer_owner) {
        if (!io_buffer) io_buffer = (char*)xmalloc(IO_BUFFER_SIZE);
        // setvbuf has to come before any other operation on the stream, so lend right after
        // opening.
        setvbuf(f, io_buffer, _IOFBF, IO_BUFFER_SIZE);
        io_buffer_owner = f;
    }
    return f;
}

int open_regular_file(const char* path, struct stat* st, link_at_name link) {
    struct stat own;
    if (!st) st = &own;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link == REFUSE_LINK ? O_NOFOLLOW : 0));
    if (fd < 0) return -1;
    // Three outcomes share err: a positive errno when fstat failed, 0 for something other than a
    // regular file, -1 for success.
    const int err = fstat(fd, st) != 0 ? errno : S_ISREG(st->st_mode) ? -1 : 0;
    if (err >= 0) {
        close(fd);
        errno = err;
        return -1;
    }
    // A regular file's reads never wait: the flag only served the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* open_regular_stream(const char* path) {
    const int fd = open_regular_file(path);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "r");
    if (!f) {
        const int err = errno;
        close(fd);
        errno = err;
        return nullptr;
    }
    return lend_io_buffer(f);
}

static int release_and_close(FILE* f) {
    // Compared before fclose, after which f is no longer a valid pointer.
    if (f == io_buffer_owner) io_buffer_owner = nullptr;
    return fclose(f);
}

void close_read_stream(FILE* f, const char* path) {
    if (release_and_close(f) != 0)
        log_error("Cannot close \"%s\"; %s\n", path, strerror(errno));
}

int close_written_stream(FILE* f, const char* path, const char* close_format) {
    // ferror also catches a write that failed earlier, when errno may no longer tell why; EIO then
    // stands in for a zero errno.
    int failed = fflush(f) != 0 || ferror(f);
    int err = failed ? (errno ? errno : EIO) : 0;
    // EINVAL and EROFS mean the descriptor cannot be synced at all, so they do not count as a
    // failed write.
    if (!failed && fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS) {
        failed = 1;
        err = errno;
    }
    // The close runs even after a failure, but the first error is the one reported.
    if (release_and_close(f) != 0 && !failed) {
        failed = 1;
        err = errno;
    }
    if (failed) log_error(close_format, path, strerror(err));
    return failed;
}

// A stream still holding the buffer must be closed first, since this frees the memory under it.
void file_io_reset() {
    free(io_buffer);
    io_buffer = nullptr;
    io_buffer_owner = nullptr;
}

int keep_permissions(const char* replaced, int fd) {
    struct stat st;
    if (lstat(replaced, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // The mask drops the set-user-ID, set-group-ID and sticky bits: 04755 becomes 0755.
    return fchmod(fd, st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0 ? 0 : errno;
}

int keep_permissions(const char* replaced, const char* temporary) {
    const int fd = open(temporary, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    const int error = keep_permissions(replaced, fd);
    close(fd);
    return error;
}

int read_line(FILE* f, char* buf, int size) {
    int n = 0;
    while (n < size - 1) {
#if defined(__GLIBC__)
        // What the stream has buffered is scanned and copied at once: byte by
        // byte, the reading of a large queue costs more than its parsing.
        if (f->_IO_read_ptr < f->_IO_read_end) {
            // One byte of buf stays reserved for the terminating zero.
            size_t want = std::min((size_t)(f->_IO_read_end - f->_IO_read_ptr), (size_t)(size - 1 - n));
            const char* from = f->_IO_read_ptr;
            const char* end = (const char*)memchr(from, '\n', want);
            size_t took = end ? (size_t)(end - from) + 1 : want;
            memcpy(buf + n, from, took);
            f->_IO_read_ptr += took;
            n += (int)took;
            if (end) break;
            continue;
        }
#endif
        // Under glibc this is reached only with an empty buffer; the call refills it, and the next
        // pass copies in bulk again.
        int c = getc_unlocked(f);
        if (c == EOF) break;
        buf[n++] = (char)c;
        if (c == '\n') break;
    }
    buf[n] = 0;
    // Bytes read before an error are still returned as a line.
    if (n == 0 && ferror(f)) return -1;
    return n;
}

int find_or_add_cat_checked(const char* name, int parent, cat_name_index* index) {
    if (categories_count == 0 && (!name[0] || name[0] == '\n')) create_root_cat();
    return index ? index->find_or_add(name, parent) : find_or_add_cat(name, parent);
}

cat_tree build_cat_tree() {
    cat_tree t;
    int n = categories_count;
    std::vector<int> parent(n);
    // The two extra slots let counts become offsets in place. With 1 and 2 under root 0, first[2]
    // counts 2 and the sums give 0,0,2,2,2; placing moves first[1] from 0 to 2, and dropping the
    // last slot leaves 0,2,2,2, so the children of 0 are child[0..2).
    t.first.assign(n + 2, 0);
    for (int c = 0; c < n; c++) {
        int p = categories[c]->parent;
        // A category that is its own parent, or whose parent is out of range, becomes a root.
        if (p == c || p >= n) {
            parent[c] = -1;
            t.roots.push_back(c);
        } else {
            parent[c] = p;
            t.first[p + 2]++;
        }
    }
    for (int c = 0; c < n; c++) t.first[c + 2] += t.first[c + 1];
    t.child.resize(t.first[n + 1]);
    for (int c = 0; c < n; c++)
        if (parent[c] >= 0) t.child[t.first[parent[c] + 1]++] = c;
    t.first.pop_back();
    return t;
}

size_t pread_fully(int fd, void* buf, size_t n, size_t offset, int* error) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = pread(fd, (char*)buf + got, n - got, (off_t)(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) *error = errno;
        if (r <= 0) break;
        got += (size_t)r;
    }
    return got;
}

bool write_fully(int fd, const void* buf, size_t n, int* error) {
    for (size_t done = 0; done < n;) {
        ssize_t w = write(fd, (const char*)buf + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, because retrying it could loop forever.
        if (w <= 0) {
            *error = w < 0 ? errno : EIO;
            return false;
        }
        done += (size_t)w;
    }
    return true;
}
