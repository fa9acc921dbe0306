// The files of the open folder that were found damaged when they were read,
// and keeping each of them beside its name before a save replaces it.
#include "engine/damaged_files.h"
#include "engine/items.h"
#include "engine/log.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

// Paths of the files read as damaged and not yet kept by a save.
static std::set<std::string> damaged;

void note_skipped_records(const char* path, int skipped) {
    if (skipped <= 0) return;
    log_error("WARNING: %d damaged record(s) skipped while reading %s\n", skipped, path);
    damaged.insert(path);
}

void note_damaged_file(const char* path) { damaged.insert(path); }

// Texts cut by readers since the process started.
static long texts_cut = 0;

void count_cut_text() { texts_cut++; }

long cut_texts_so_far() { return texts_cut; }

void note_cut_texts(const char* path, long cut) {
    if (cut <= 0) return;
    log_error("WARNING: %ld text(s) longer than the limit of %d bytes cut while reading %s\n", cut, MAX_TEXT_CREATE,
              path);
    damaged.insert(path);
}

// A copy made with O_EXCL, for file systems without hard links. 0 when the
// copy is whole, EEXIST when the name is taken, else the errno.
static int copy_exclusive(const char* from, const char* to) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        int err = errno;
        close(in);
        return err;
    }
    char block[65536];
    ssize_t n;
    int err = 0;
    while ((n = read(in, block, sizeof block)) > 0)
        if (write(out, block, (size_t)n) != n) {
            err = errno ? errno : EIO;
            break;
        }
    if (n < 0) err = errno;
    if (!err && fsync(out) != 0 && errno != EINVAL) err = errno;
    if (close(out) != 0 && !err) err = errno;
    close(in);
    if (err) unlink(to);
    return err;
}

int keep_damaged_file(const char* path) {
    auto it = damaged.find(path);
    if (it == damaged.end()) return 0;
    if (access(path, F_OK) != 0) {
        damaged.erase(it);
        return 0;
    }
    std::string kept = std::string(path) + ".damaged";
    for (int n = 2;; n++) {
        int err = link(path, kept.c_str()) == 0 ? 0 : errno;
        if (err && err != EEXIST) err = copy_exclusive(path, kept.c_str());
        if (!err) break;
        if (err != EEXIST) {
            log_error("ERROR: cannot keep the damaged file %s as %s; %s; it is not replaced.\n", path, kept.c_str(),
                      strerror(err));
            return 1;
        }
        kept = std::string(path) + ".damaged-" + std::to_string(n);
    }
    log_error("WARNING: %s was damaged when it was read; it is kept as %s\n", path, kept.c_str());
    damaged.erase(it);
    return 0;
}

int damaged_file_noted(const char* path) { return damaged.count(path) != 0; }

void forget_damaged_file(const char* path) { damaged.erase(path); }

void damaged_files_reset() { damaged.clear(); }
