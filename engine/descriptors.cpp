// The descriptors a forked child gives up: close_range where the kernel has
// it (5.9 on), else the list in /proc/self/fd, else every number up to the
// limit. Everything here is a plain system call: it runs in the child of a
// fork, where another thread of the parent may have held a lock of malloc or
// stdio at the fork.
#include "engine/descriptors.h"
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

int descriptor_closers_missing = 0;

// close_range over [3, ∞) but kept; false when the kernel has none.
static bool close_by_range(int kept) {
    if (descriptor_closers_missing >= 1) return false;
    if (kept > 3 && close_range(3, (unsigned)kept - 1, 0) != 0) return false;
    return close_range(kept < 3 ? 3U : (unsigned)kept + 1, ~0U, 0) == 0;
}

// The descriptor a name of /proc/self/fd stands for; -1 for "." and "..".
static int listed_descriptor(const char* name) {
    if (*name < '0' || *name > '9') return -1;
    int fd = 0;
    for (; *name >= '0' && *name <= '9'; name++) fd = fd * 10 + (*name - '0');
    return *name ? -1 : fd;
}

// Closes what /proc/self/fd lists; false when it cannot be read. A pass
// that closed something starts the listing again, since closing changes it.
static bool close_listed(int kept) {
    if (descriptor_closers_missing >= 2) return false;
    int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    alignas(struct dirent64) char entries[4096];
    for (;;) {
        long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(dir);
            return got == 0;
        }
        bool closed = false;
        for (long at = 0; at < got;) {
            const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            int fd = listed_descriptor(entry->d_name);
            if (fd < 3 || fd == dir || fd == kept) continue;
            close(fd);
            closed = true;
        }
        if (closed) lseek(dir, 0, SEEK_SET);
    }
}

void close_descriptors_but(int kept) {
    if (close_by_range(kept) || close_listed(kept)) return;
    struct rlimit open_files;
    rlim_t limit = getrlimit(RLIMIT_NOFILE, &open_files) == 0 ? open_files.rlim_cur : 1024;
    if (limit == RLIM_INFINITY || limit > (1 << 20)) limit = 1 << 20;
    for (rlim_t fd = 3; fd < limit; fd++)
        if ((int)fd != kept) close((int)fd);
}
