// Weekday backup archives (minizip): one per database folder and weekday,
// written to a temporary beside it and renamed over last week's when whole
// and synced.
#include "engine/backup.h"
#include "engine/background_save.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The archive's file as minizip opens it, with its own modes, close-on-exec.
static voidpf open_archive_file(voidpf, const void* filename, int mode) {
    const char* how;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        how = "rbe";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        how = "r+be";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        how = "wbe";
    else
        return nullptr;
    return filename ? fopen(static_cast<const char*>(filename), how) : nullptr;
}

// Results of add_file_to_backup.
enum { STORED = 0, MISSING = 1, NO_ARCHIVE = 2, FAILED = 3 };

int add_file_to_backup(const char* archive, const char* entry, const char* path, char* buffer, int create) {
    FILE* src = fopen(path, "rbe");
    if (!src) {
        if (errno != ENOENT) log_error("ERROR: cannot read \"%s\" for the backup; %s\n", path, strerror(errno));
        return MISSING;
    }
    // The first piece is read before the archive is touched, so a file that
    // cannot be read leaves no entry behind and the others are still stored.
    size_t n = fread(buffer, 1, BACKUP_COPY_SIZE, src);
    if (ferror(src)) {
        log_error("ERROR: cannot read \"%s\" for the backup; %s\n", path, strerror(errno));
        fclose(src);
        return MISSING;
    }
    zlib_filefunc64_def files;
    fill_fopen64_filefunc(&files);
    files.zopen64_file = open_archive_file;
    zipFile zf = zipOpen2_64(archive, create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP, nullptr, &files);
    if (!zf) {
        fclose(src);
        return NO_ARCHIVE;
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
        for (; ok && n > 0; n = fread(buffer, 1, BACKUP_COPY_SIZE, src))
            ok = zipWriteInFileInZip(zf, buffer, (unsigned)n) == ZIP_OK;
        ok = ok && !ferror(src);
        if (zipCloseFileInZip(zf) == ZIP_OK && ok) result = STORED;
    }
    if (fclose(src) != 0) log_error("Cannot close \"%s\"; %s\n", path, strerror(errno));
    if (zipClose(zf, nullptr) != ZIP_OK) result = FAILED;
    return result;
}

int make_backup_zip(const char* folder) {
    // The archive takes the files a save under way is still replacing.
    background_save_settle();
    time_t now = vd_now();
    struct tm local;
    localtime_r(&now, &local);
    const char* weekday = weekday_names[local.tm_wday];
    std::string name;
    if (!archive_name(folder, weekday, name)) return 2;
    // The temporary a killed backup left is taken over only when it is one:
    // a file another put under its name, a link above all, is left alone.
    // The archive's library writes the temporary by its name; its descriptor
    // holds it meanwhile.
    replacing_file archive;
    if (archive.open(name, (name + ".tmp").c_str()) < 0) return 2;

    std::vector<char> buffer(BACKUP_COPY_SIZE);
    const char* const entries[] = {"queue.txt", "elements.bin", "user_cases.bin"};
    int failures = 0;
    bool stored = false, broken = false, no_archive = false;
    for (const char* entry : entries) {
        // Training cases exist only once the user has some: whether they
        // could be stored does not count.
        bool counts = entry != entries[2];
        char* path = data_dir_path(entry);
        // The first file stored creates the archive anew, so nothing of last
        // week's archive is carried over.
        int r = add_file_to_backup(archive.temporary().c_str(), entry, path, buffer.data(), !stored);
        // A file that is there but cannot be read is missing from the archive,
        // which is still made from the others.
        if (r == MISSING && counts && access(path, F_OK) == 0) failures++;
        free(path);
        stored = stored || r == STORED;
        if (r == NO_ARCHIVE || r == FAILED) {
            // The archive itself failed and may be broken.
            broken = true;
            if (counts) failures++;
        }
        no_archive = no_archive || r == NO_ARCHIVE;
    }
    if (broken && failures == 0) failures = 1;
    if (no_archive) failures = 2;
    // A broken archive must not replace last week's whole one, and with
    // nothing to store last week's stays too: the temporary goes with archive.
    if (stored && !broken) {
        if (int error = archive.commit(0666)) {
            log_error("ERROR: cannot rename \"%s\" to \"%s\"; %s\n", archive.temporary().c_str(), name.c_str(),
                      strerror(error));
            failures = 2;
        }
    }
    return failures;
}
