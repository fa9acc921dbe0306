// The engine's logger and allocator. Messages go to error.log of the open
// folder and to standard error; allocation failures end the process.
#include "engine/log.h"
#include "engine/clock.h"
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The folder whose error.log receives messages, ending in '/'; empty = none.
static char log_folder[256];
// Whether the lines logged while no folder is set are kept for the next one.
static bool holding = false;
// Those lines, time stamp and all, in the order they were logged (malloc'd:
// the logger runs when memory has run out, where new would call back into it).
static char* held = nullptr;
// Bytes of held.
static size_t held_bytes = 0;

static void drop_held() {
    free(held);
    held = nullptr;
    held_bytes = 0;
}

void log_hold_until_folder() {
    drop_held();
    holding = true;
}

void log_set_folder(const char* folder) {
    snprintf(log_folder, sizeof log_folder, "%s", folder ? folder : "");
    if (log_folder[0] && held_bytes) {
        char path[300];
        snprintf(path, sizeof path, "%serror.log", log_folder);
        if (FILE* f = fopen(path, "ae")) {
            fwrite(held, 1, held_bytes, f);
            fclose(f);
        }
    }
    drop_held();
    holding = false;
}

// The time stamp and version that begin a line of the log.
static void line_prefix(char* prefix, size_t size) {
    time_t now = vd_now();
    struct tm tmv;
    localtime_r(&now, &tmv);
    size_t n = strftime(prefix, size, "%Y-%m-%d %H:%M:%S ", &tmv);
    snprintf(prefix + n, size - n, "%s ", CORE_VERSION);
}

// Keeps the line for the folder being opened, when one is.
static void hold_line(const char* prefix, const char* format, va_list args) {
    if (!holding) return;
    va_list measure;
    va_copy(measure, args);
    int n = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    size_t p = strlen(prefix);
    if (n < 0) return;
    char* more = (char*)realloc(held, held_bytes + p + (size_t)n + 1);
    if (!more) return;  // told on standard error all the same
    held = more;
    memcpy(held + held_bytes, prefix, p);
    vsnprintf(held + held_bytes + p, (size_t)n + 1, format, args);
    held_bytes += p + (size_t)n;
}

void log_error(const char* format, ...) {
    char prefix[64];
    line_prefix(prefix, sizeof prefix);
    char path[300];
    FILE* f = nullptr;
    if (log_folder[0]) {
        snprintf(path, sizeof path, "%serror.log", log_folder);
        f = fopen(path, "ae");
    }
    FILE* out = f ? f : stderr;
    fputs(prefix, out);
    va_list args;
    va_start(args, format);
    vfprintf(out, format, args);
    va_end(args);
    fflush(out);
    if (!f) {
        va_start(args, format);
        hold_line(prefix, format, args);
        va_end(args);
        return;
    }

    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fflush(stderr);
    if (fclose(f) != 0) {
        // Going through the logger again would reopen the same failing file.
        fprintf(stderr, "Cannot close \"%s\"; %s\n", path, strerror(errno));
        fflush(stderr);
    }
}

// This process was forked to write a save: fatal ends leave with _exit.
static bool forked_writer = false;

void end_process_at_once() { forked_writer = true; }

void end_process(int status) {
    if (forked_writer) _exit(status);
    exit(status);
}

static void* allocate(size_t count, size_t size) {
    if (count == 0 || size == 0) count = size = 1;
    void* p = calloc(count, size);
    if (p) return p;
    sleep(1);
    p = calloc(count, size);
    if (p) return p;
    log_error("Out of memory, cannot allocate %zu bytes.\n", count * size);
    end_process(1);
}

void* xmalloc(size_t size) { return allocate(1, size); }

void* xcalloc(size_t count, size_t size) { return allocate(count, size); }

char* xstrdup(const char* text) {
    size_t n = strlen(text) + 1;
    char* p = (char*)xmalloc(n);
    memcpy(p, text, n);
    return p;
}
