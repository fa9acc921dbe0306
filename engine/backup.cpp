// Weekday backup archives (minizip): one per database folder and weekday,
// written to a temporary beside it and renamed over last week's when whole.
#include "engine/backup.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <minizip/zip.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define BACKUP_COPY_SIZE 32768
#define MAX_ARCHIVE_NAME 511

static const char* const weekday_names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                            "thursday", "friday", "saturday"};

// "<folder>/tessavoran_backup_<db folder with separators as '-'>_<weekday>.zip";
// false when it would not fit.
static bool archive_name(const char* folder, const char* weekday, std::string& out) {
    std::string db = path_to_data_dir;
    size_t last = db.find_last_of("/\\");
    db = last == std::string::npos ? std::string() : db.substr(0, last);
    for (char& c : db)
        if (c == '/' || c == '\\') c = '-';
    size_t n = strlen(folder);
    out = folder;
    if (n == 0 || folder[n - 1] != '/') out += '/';
    out += "tessavoran_backup_" + db + "_" + weekday + ".zip";
    return out.size() <= MAX_ARCHIVE_NAME;
}

enum { STORED = 0, MISSING = 1, FAILED = 3 };

// Adds one file of the database folder under its bare name, deflated at
// level 1 and dated with its modification time.
static int add_file_to_backup(zipFile zf, const char* entry, std::vector<char>& buffer) {
    char* path = data_dir_path(entry);
    FILE* src = fopen(path, "rb");
    if (!src) {
        int missing = errno == ENOENT;
        free(path);
        return missing ? MISSING : FAILED;
    }
    struct stat st;
    zip_fileinfo info;
    memset(&info, 0, sizeof info);
    if (fstat(fileno(src), &st) == 0) {
        struct tm local;
        localtime_r(&st.st_mtime, &local);
        info.tmz_date.tm_sec = local.tm_sec;
        info.tmz_date.tm_min = local.tm_min;
        info.tmz_date.tm_hour = local.tm_hour;
        info.tmz_date.tm_mday = local.tm_mday;
        info.tmz_date.tm_mon = local.tm_mon;
        info.tmz_date.tm_year = local.tm_year + 1900;
    }
    int zip64 = st.st_size >= 0xffffffffLL;
    int result = FAILED;
    if (zipOpenNewFileInZip64(zf, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, zip64) == ZIP_OK) {
        bool ok = true;
        size_t n;
        while (ok && (n = fread(buffer.data(), 1, buffer.size(), src)) > 0)
            ok = zipWriteInFileInZip(zf, buffer.data(), (unsigned)n) == ZIP_OK;
        ok = ok && !ferror(src);
        if (zipCloseFileInZip(zf) == ZIP_OK && ok) result = STORED;
    }
    if (fclose(src) != 0) log_error("Cannot close \"%s\"; %s\n", path, strerror(errno));
    free(path);
    return result;
}

static bool flush_to_disk(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

int make_backup_zip(const char* folder) {
    time_t now = vd_now();
    struct tm local;
    localtime_r(&now, &local);
    std::string name;
    if (!archive_name(folder, weekday_names[local.tm_wday], name)) return 2;
    std::string temporary = name + ".tmp";

    zipFile zf = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return 2;
    std::vector<char> buffer(BACKUP_COPY_SIZE);
    int failures = (add_file_to_backup(zf, "queue.txt", buffer) == FAILED) +
                   (add_file_to_backup(zf, "elements.bin", buffer) == FAILED);
    // Training cases exist only once the user has some; their absence is normal.
    if (add_file_to_backup(zf, "user_cases.bin", buffer) == FAILED && failures == 0) failures = 1;
    if (zipClose(zf, nullptr) != ZIP_OK || !flush_to_disk(temporary.c_str())) failures = 2;
    if (failures == 0 && rename(temporary.c_str(), name.c_str()) != 0) {
        log_error("ERROR: cannot rename \"%s\" to \"%s\"; %s\n", temporary.c_str(), name.c_str(), strerror(errno));
        failures = 2;
    }
    // A broken archive must not replace last week's whole one.
    if (failures) unlink(temporary.c_str());
    return failures;
}
