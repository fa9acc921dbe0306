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

void log_set_folder(const char* folder) { snprintf(log_folder, sizeof log_folder, "%s", folder ? folder : ""); }

static void write_prefix(FILE* f) {
    time_t now = vd_now();
    struct tm tmv;
    localtime_r(&now, &tmv);
    char stamp[64];
    strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &tmv);
    fprintf(f, "%s%s ", stamp, CORE_VERSION);
}

void log_error(const char* format, ...) {
    char path[300];
    FILE* f = nullptr;
    if (log_folder[0]) {
        snprintf(path, sizeof path, "%serror.log", log_folder);
        f = fopen(path, "a");
    }
    FILE* out = f ? f : stderr;
    write_prefix(out);
    va_list args;
    va_start(args, format);
    vfprintf(out, format, args);
    va_end(args);
    fflush(out);
    if (!f) return;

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

static void* allocate(size_t count, size_t size) {
    if (count == 0 || size == 0) count = size = 1;
    void* p = calloc(count, size);
    if (p) return p;
    sleep(1);
    p = calloc(count, size);
    if (p) return p;
    log_error("Out of memory, cannot allocate %zu bytes.\n", count * size);
    exit(1);
}

void* xmalloc(size_t size) { return allocate(1, size); }

void* xcalloc(size_t count, size_t size) { return allocate(count, size); }

char* xstrdup(const char* text) {
    size_t n = strlen(text) + 1;
    char* p = (char*)xmalloc(n);
    memcpy(p, text, n);
    return p;
}
