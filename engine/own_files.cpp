// The names of the database folder's own files, in one table.
#include "engine/own_files.h"
#include <cstring>
#include <strings.h>

namespace {

// Item stores, queue, lock, commit mark, network, log, the temporaries that
// saves write beside them, and the names under which earlier versions'
// import and quotes reader wrote their UTF-8 copies there.
const char* const kOwnNames[] = {"elements.bin", "elements.xml", "elements.tmp", "queue.txt",      "queue.tmp",
                                 "lockfile",     "save.commit",  "weights.bin",  "weights.tmp",    "user_cases.bin",
                                 "user_cases.tmp", "error.log",  "import.tmp",   "quotes.tmp"};
// Weekday backups and their temporaries start with this.
const char kBackupPrefix[] = "tessavoran_backup_";

bool starts_with_nocase(const char* s, size_t len, const char* prefix) {
    size_t n = strlen(prefix);
    return len >= n && strncasecmp(s, prefix, n) == 0;
}

}  // namespace

int is_own_file_name(const char* name, size_t len) {
    const char* base = name;
    for (size_t i = 0; i < len; i++)
        if (name[i] == '/' || name[i] == '\\') base = name + i + 1;
    size_t n = len - (size_t)(base - name);
    if (starts_with_nocase(base, n, kBackupPrefix)) return 1;
    for (const char* own : kOwnNames) {
        size_t k = strlen(own);
        if (starts_with_nocase(base, n, own) && (n == k || base[k] == '.')) return 1;
    }
    return 0;
}
