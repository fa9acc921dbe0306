// File names chosen by the server: confined to the database folder and kept
// off the database's own files.
#include "netclient/server_names.h"
#include "engine/log.h"
#include "engine/own_files.h"
#include "engine/paths.h"
#include <cstring>

char* server_file_path(const char* folder, const char* name, size_t len, name_refusals* refusals) {
    const char* why = nullptr;
    char* path = nullptr;
    // The own-file test comes first, and join_inside sees only names that pass it. When it returns
    // null it must have set `why`, which is copied into a string below.
    if (is_own_file_name(name, len))
        why = "it names one of the database's own files";
    else
        path = join_inside(folder, name, len, &why);
    if (path) return path;
    // Only the first refusal keeps its name and reason; later ones just raise the count. strnlen
    // stops the copy at a zero byte within `len`.
    if (refusals->count++ == 0) {
        refusals->first.assign(name, strnlen(name, len));
        refusals->first_why = why;
    }
    return nullptr;
}

void log_name_refusals(const name_refusals& refusals, const char* reply) {
    if (!refusals.count) return;
    log_error("Refused file names sent by the server in %s: %d, the first \"%s\" because %s; their data was "
              "skipped.\n",
              reply, refusals.count, refusals.first.c_str(), refusals.first_why.c_str());
}
