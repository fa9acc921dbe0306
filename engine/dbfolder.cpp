// Opening, saving and releasing the database folder: the lock that keeps a
// second process out, the fatal-signal handlers, the choice of the item file
// to load, and saves that never leave the folder without a whole file.
#include "engine/dbfolder.h"
#include "engine/ann.h"
#include "engine/background_save.h"
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/damaged_files.h"
#include "engine/file_io.h"
#include "engine/heap.h"
#include "engine/items.h"
#include "engine/le_bytes.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void (*vd_close_server_hook)() = nullptr;

// The open lock file; its flock is what excludes a second process.
static int lock_fd = -1;

// ---------------------------------------------------------------- the lock

static void lockfile_path(char* out, size_t size) { snprintf(out, size, "%slockfile", path_to_data_dir); }

static int pid_from_bytes(const unsigned char b[4]) {
    return (int)le_get32(b);
}

int read_lockfile_pid() {
    char path[300];
    lockfile_path(path, sizeof path);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char b[4];
    ssize_t n = read(fd, b, 4);
    close(fd);
    return n == 4 ? pid_from_bytes(b) : 0;
}

// True when pid is a live process that looks like a copy of this program.
// A pid that is not positive, is our own, or names no process cannot be
// one: such a lock was left behind by a copy that ended. Only consulted
// where the file system has no flock.
static bool pid_is_running_copy(int pid) {
    if (pid <= 0 || pid == (int)getpid()) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/cmdline", pid);
    FILE* f = fopen(path, "re");
    if (!f) return true;
    char cmd[64] = {0};
    size_t n = fread(cmd, 1, sizeof cmd - 1, f);
    fclose(f);
    cmd[n] = '\0';
    return strstr(cmd, "tessavoran") || strstr(cmd, "TN") || strstr(cmd, "Tessavoran") || strstr(cmd, "tn");
}

static void report_running_copy(const char* path) {
    log_error("ERROR: Seems a copy of Tessavoran is already running\n\ttry deleting \"%s\" file if this is not true "
              "(e.g. previous copy of Tessavoran crashed)\n",
              path);
}

// Outcome of taking the lock file's flock.
enum flock_result {
    FLOCK_TAKEN,        // this process holds the folder now
    FLOCK_UNSUPPORTED,  // the file system has no flock: only the process id can tell
    FLOCK_HELD,         // another process holds the folder
    FLOCK_NO_FILE,      // the lock file cannot be created: the folder is not accessible
};

// Opens the lock file into *fd and takes its flock. The file may be replaced
// between open and flock (a closing copy deletes it), so the lock counts
// only when it sits on the file that the name still leads to.
static flock_result take_flock(const char* path, int* fd) {
    for (int attempt = 0; attempt < 16; attempt++) {
        *fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        // A folder this process may not write to can still be held by a
        // running copy: the lock is asked of the file as it can be read.
        if (*fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            int ro = open(path, O_RDONLY | O_CLOEXEC);
            int held = ro >= 0 && flock(ro, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (ro >= 0) close(ro);
            if (held) return FLOCK_HELD;
        }
        if (*fd < 0) return FLOCK_NO_FILE;
        if (flock(*fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return FLOCK_UNSUPPORTED;
            close(*fd);
            *fd = -1;
            return FLOCK_HELD;
        }
        if (name_holds_open_file(path, *fd, true)) return FLOCK_TAKEN;
        close(*fd);
    }
    *fd = -1;
    return FLOCK_NO_FILE;
}

// Takes the folder for this process. 0 when taken, else the vd_init flag.
// The flock alone says whether another copy holds the folder; the process
// id written into the file only lets a second copy find the running one.
static int lock_folder() {
    char path[300];
    lockfile_path(path, sizeof path);
    int fd;
    flock_result taken = take_flock(path, &fd);
    unsigned char b[4];
    if (taken == FLOCK_HELD ||
        (taken == FLOCK_UNSUPPORTED && pread(fd, b, 4, 0) == 4 && pid_is_running_copy(pid_from_bytes(b)))) {
        if (fd >= 0) close(fd);
        report_running_copy(path);
        return VD_LOCKED;
    }
    uint32_t pid = (uint32_t)getpid();
    unsigned char own[4];
    le_put32(own, pid);
    // Written before the file is cut to it: a file cut to nothing and then
    // closed has the file system start writing it out at once (ext4 does),
    // which every open and command-line run would wait for.
    if (fd < 0 || pwrite(fd, own, 4, 0) != 4 || ftruncate(fd, 4) != 0) {
        if (fd >= 0) close(fd);
        log_error("INFO: vd_init(): directory (%s) is not accessible.\n", path_to_data_dir);
        return VD_NOT_ACCESSIBLE;
    }
    lock_fd = fd;
    return 0;
}

int folder_lock_descriptor() { return lock_fd; }

static void release_lock() {
    if (lock_fd >= 0) close(lock_fd);
    lock_fd = -1;
}

int remove_lockfile() {
    char path[300];
    lockfile_path(path, sizeof path);
    int failed = 0;
    if (unlink(path) != 0) {
        log_error("Error while deleting lock file (%s); %s\n", path, strerror(errno));
        failed = 1;
    }
    release_lock();
    return failed;
}

// ----------------------------------------------------- fatal-signal handlers

// The handler may interrupt malloc or stdio, so it formats its log line by
// hand and writes it with write(2); the log path and the local time offset
// are prepared when the handlers are installed.
static char fatal_log_path[300];   // error.log of the open folder
static long fatal_utc_offset = 0;  // seconds the local time is ahead of UTC

static char* put_digits(char* p, long v, int width) {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < width);
    while (n > 0) *p++ = tmp[--n];
    return p;
}

static char* put_text(char* p, const char* s) {
    while (*s) *p++ = *s++;
    return p;
}

// "YYYY-MM-DD HH:MM:SS " of a local time given as seconds (civil calendar
// from a day count, valid for any date after 1970).
static char* put_stamp(char* p, long t) {
    long days = t / 86400, secs = t % 86400;
    long z = days + 719468, era = z / 146097, doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    long y = yoe + era * 400 + (m <= 2);
    p = put_digits(p, y, 4);
    *p++ = '-';
    p = put_digits(p, m, 2);
    *p++ = '-';
    p = put_digits(p, d, 2);
    *p++ = ' ';
    p = put_digits(p, secs / 3600, 2);
    *p++ = ':';
    p = put_digits(p, secs / 60 % 60, 2);
    *p++ = ':';
    p = put_digits(p, secs % 60, 2);
    *p++ = ' ';
    return p;
}

static void on_fatal_signal(int sig) {
    char line[256];
    char* p = put_stamp(line, (long)vd_now() + fatal_utc_offset);
    p = put_text(p, CORE_VERSION " ");
    char* message = p;
    p = put_text(p, "FATAL ERROR: Tesavoran received signal ");
    p = put_digits(p, sig, 1);
    p = put_text(p, " and exits now without saving anything.\n");
    int fd = database_open ? open(fatal_log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
        ssize_t ignored = write(fd, line, p - line);
        close(fd);
        ignored = write(2, message, p - message);
        (void)ignored;
    } else {
        ssize_t ignored = write(2, line, p - line);
        (void)ignored;
    }
    _exit(1);
}

static void on_trap_signal(int) {}

static void install_signal_handlers() {
    snprintf(fatal_log_path, sizeof fatal_log_path, "%serror.log", path_to_data_dir);
    time_t now = vd_now();
    struct tm local;
    localtime_r(&now, &local);
    fatal_utc_offset = local.tm_gmtoff;

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sa.sa_handler = on_fatal_signal;
    for (int sig : {SIGILL, SIGSEGV, SIGFPE, SIGABRT, SIGBUS}) sigaction(sig, &sa, nullptr);
    sa.sa_flags = 0;
    sa.sa_handler = on_trap_signal;
    sigaction(SIGTRAP, &sa, nullptr);
}

// A write to a socket the server closed (SIGPIPE), or one that passes the
// limit on the size of a file this process may write (SIGXFSZ, `ulimit -f`),
// fails with its error (EPIPE, EFBIG) instead of ending the process: its
// writer reports it as it does a full disk, the old file stays whole, and
// the window with every change since the last save stays. Set before the
// folder is taken, so that a program whose open fails and writes its
// options all the same does not end there either.
static void fail_writes_instead_of_ending() {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = SIG_IGN;
    for (int sig : {SIGPIPE, SIGXFSZ}) sigaction(sig, &sa, nullptr);
}

// ------------------------------------------------------------- the folder

static void set_data_dir(const char* path) {
    if (!path || !*path) {
        strcpy(path_to_data_dir, "data/");
        return;
    }
    size_t n = strlen(path);
    bool has_slash = path[n - 1] == '/';
    if (n + (has_slash ? 0 : 1) > sizeof path_to_data_dir - 1) {
        log_error("FATAL ERROR: set_data_dir(): path_to_data_dir too long\n");
        exit(1);
    }
    memcpy(path_to_data_dir, path, n);
    if (!has_slash) path_to_data_dir[n++] = '/';
    path_to_data_dir[n] = '\0';
}

// Makes the renames and removals in the folder durable.
static void sync_folder() {
    int fd = open(path_to_data_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int (*save_step_fault)(const char* name) = nullptr;

// Gives a written temporary the permissions of the folder's file it is to
// replace, so that who may read that file stays as its owner chose: 0, or 1
// (logged) when it cannot, and must then not take the file's name.
static int give_permissions(const char* temporary, const char* name) {
    std::string from = folder_file(temporary), to = folder_file(name);
    const int err = keep_permissions(to.c_str(), from.c_str());
    if (!err) return 0;
    log_error("ERROR: cannot give \"%s\" the permissions of \"%s\"; %s\n", from.c_str(), to.c_str(), strerror(err));
    return 1;
}

// Renames a temporary over the folder's file, keeping the old file first
// when it was read as damaged; 1, logged, when it cannot.
static int rename_temporary(const char* temporary, const char* name) {
    std::string from = folder_file(temporary), to = folder_file(name);
    if (keep_damaged_file(to.c_str())) return 1;
    int err = save_step_fault ? save_step_fault(name) : 0;
    if (!err && rename(from.c_str(), to.c_str()) != 0) err = errno;
    if (!err) return 0;
    log_error("ERROR: cannot rename \"%s\" to \"%s\"; %s\n", from.c_str(), to.c_str(), strerror(err));
    return 1;
}

int replace_by_temporary(const char* temporary, const char* name) {
    return give_permissions(temporary, name) || rename_temporary(temporary, name);
}

static void remove_temporary(const char* name) { unlink(folder_file(name).c_str()); }

// ------------------------------------------------------------------ saving
//
// Every file is written whole to its temporary, synced, and renamed over the
// old one, so a file of the folder is always either the old or the new one.
// A full save changes the queue and the binary item store together, which
// is why they do not go through replacing_file, whose writer puts one file
// in place by itself; the commit mark makes that pair one step: it is
// created only once both temporaries are complete, and from then on the save
// counts as made: what is left of its renames is finished by the next save
// or the next open.
// elements.xml is written only after that pair is in place, so it is never
// newer than the items and queue it goes with.

static const char* const COMMIT_MARK = "save.commit";
static const char* const committed_pairs[][2] = {{"queue.tmp", "queue.txt"}, {"elements.tmp", "elements.bin"}};

// Outcome of committing a save's temporaries.
enum commit_result {
    COMMIT_DONE,     // every temporary replaced its file
    COMMIT_FAILED,   // nothing replaced: the folder holds the old state, temporaries removed
    COMMIT_PENDING,  // committed, but a rename failed: the mark and the rest of the temporaries wait
};

// Finishes the renames of a committed save. 0 when none was pending or it
// is finished now; 1 (logged) when its files are still not in place.
static int finish_committed_save() {
    std::string mark = folder_file(COMMIT_MARK);
    if (access(mark.c_str(), F_OK) != 0) return 0;
    int failed = 0;
    for (auto& pair : committed_pairs)
        if (!failed && access(folder_file(pair[0]).c_str(), F_OK) == 0) failed = rename_temporary(pair[0], pair[1]);
    sync_folder();
    if (!failed && unlink(mark.c_str()) != 0) {
        log_error("ERROR: cannot delete \"%s\"; %s\n", mark.c_str(), strerror(errno));
        failed = 1;
    }
    sync_folder();
    if (failed)
        log_error("ERROR: a save made earlier is not yet in place in %s; its new files wait there beside \"%s\".\n",
                  path_to_data_dir, COMMIT_MARK);
    return failed;
}

static commit_result commit_failed(bool with_queue) {
    remove_temporary("elements.tmp");
    if (with_queue) remove_temporary("queue.tmp");
    sync_folder();
    return COMMIT_FAILED;
}

// Renames the written temporaries (the queue's only when with_queue) over
// their files as one step.
static commit_result commit_temporaries(bool with_queue) {
    if (!with_queue) {
        if (replace_by_temporary("elements.tmp", "elements.bin")) return commit_failed(false);
        sync_folder();
        return COMMIT_DONE;
    }
    // Damaged files are kept, and the temporaries given the permissions of
    // the files they replace, before the step that replaces them can begin:
    // once committed, a save is put in place by its renames alone.
    for (auto& pair : committed_pairs)
        if (keep_damaged_file(folder_file(pair[1]).c_str()) || give_permissions(pair[0], pair[1]))
            return commit_failed(true);
    std::string mark = folder_file(COMMIT_MARK);
    int err = save_step_fault ? save_step_fault(COMMIT_MARK) : 0;
    int fd = err ? -1 : open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        log_error("ERROR: cannot save %s; %s\n", mark.c_str(), strerror(err ? err : errno));
        return commit_failed(true);
    }
    close(fd);
    sync_folder();
    for (auto& pair : committed_pairs)
        if (rename_temporary(pair[0], pair[1])) {
            sync_folder();
            log_error("ERROR: the save could not be finished; the new queue and items wait in %s beside \"%s\" and "
                      "are put in place by the next save or the next start.\n",
                      path_to_data_dir, COMMIT_MARK);
            return COMMIT_PENDING;
        }
    sync_folder();
    unlink(mark.c_str());
    sync_folder();
    return COMMIT_DONE;
}

// A full save starts from a clean temporary; one left by an interrupted save
// is dropped.
static int drop_leftover_temporary() {
    std::string tmp = folder_file("elements.tmp");
    struct stat st;
    if (lstat(tmp.c_str(), &st) != 0) return 0;
    log_error("WARNING: elements.tmp already exists, deleting it.\n");
    if (remove(tmp.c_str()) == 0) return 0;
    log_error("ERROR: Can't delete elements.tmp; %s; Tessavoran database won't be updated on disk!\n",
              strerror(errno));
    return 1;
}

// The item files, with the queue's temporary (already written) committed
// together with elements.bin when with_queue: a save_queue_and_items result.
static int save_item_files(int bin_only, bool with_queue) {
    sort_cats();
    if (!bin_only && drop_leftover_temporary()) {
        if (with_queue) remove_temporary("queue.tmp");
        return 1;
    }
    std::string tmp = folder_file("elements.tmp");
    if (save_bin(tmp.c_str())) {
        commit_failed(with_queue);
        return 1;
    }
    commit_result committed = commit_temporaries(with_queue);
    if (committed == COMMIT_FAILED) return 1;
    if (committed == COMMIT_PENDING) return 3;
    if (bin_only) return 0;
    if (save_xml(tmp.c_str()) || replace_by_temporary("elements.tmp", "elements.xml")) {
        remove_temporary("elements.tmp");
        return 2;
    }
    sync_folder();
    return 0;
}

int save_elements(int bin_only) {
    background_save_settle();
    return finish_committed_save() ? 1 : save_item_files(bin_only, false);
}

// A change stamps db_modified_time with its second, so a saved mark equal to
// the current second could hide a change made later in that same second; the
// mark is therefore kept before the current second.
static time_t saved_mark(time_t changed) {
    time_t now = vd_now();
    return changed < now ? changed : now - 1;
}

int db_has_unsaved_changes() { return db_modified_time != db_saved_time; }

int last_save_result = 0;

int save_queue_and_items(int bin_only) {
    background_save_settle();
    if (finish_committed_save()) return 1;
    sort_cats();
    std::string queue_tmp = folder_file("queue.tmp");
    return write_queue_file(queue_tmp.c_str()) ? 1 : save_item_files(bin_only, true);
}

int save_all(int fast) {
    time_t changed = db_modified_time;
    int result = save_queue_and_items(fast);
    // Committed, the queue and the items count as saved: what waits of the
    // renames the next save or the next open puts in place.
    if (result == 3) result = 2;
    // With 2 the queue and the items are saved; only elements.xml lags.
    if (result != 1) mark_db_saved(saved_mark(changed));
    last_save_result = result;
    return result;
}

// ----------------------------------------------------------------- loading

// The queue file's reading while the open loads the item file; null
// otherwise. An open that stops meanwhile lets it end first.
static queue_reading* queue_being_read = nullptr;

// An open that cannot go on ends the process; the lock file it wrote goes,
// so the folder is left as it was found.
[[noreturn]] static void quit_open() {
    if (queue_being_read) discard_queue_reading(queue_being_read);
    queue_being_read = nullptr;
    unlink(folder_file("lockfile").c_str());
    exit(1);
}

[[noreturn]] static void cannot_read(const char* which) {
    log_error("FATAL ERROR: cannot read %s, yet stat() returned that %s exists;\neither I don't have read+write access "
              "to the file or the file is blocked because another application opened it in write-mode or there was a "
              "problem reading the file;\nI'm quitting now.\n",
              which, which);
    quit_open();
}

[[noreturn]] static void cannot_read_both() {
    log_error("FATAL ERROR: cannot read elements.bin nor elements.xml, yet stat() returned that the files exist;\n"
              "either I don't have read+write access to the files or files are blocked because another application "
              "opened them in write-mode or there were problems during reading of the files;\nI'm quitting now.\n");
    quit_open();
}

// A file of the folder that exists must be readable: one taken as missing
// or empty would be replaced by the next save. Ends the open otherwise.
static void check_readable(const char* name) {
    std::string path = folder_file(name);
    struct stat st;
    const char* reason = nullptr;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        reason = strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? strerror(EISDIR) : "not a regular file";
    } else {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) reason = strerror(errno);
        else close(fd);
    }
    if (!reason) return;
    log_error("ERROR: cannot read %s; %s\n", path.c_str(), reason);
    cannot_read(name);
}

// Bytes of a file of the folder; 0 when it cannot be seen.
static size_t folder_file_size(const char* name) {
    struct stat st;
    return stat(folder_file(name).c_str(), &st) == 0 ? (size_t)st.st_size : 0;
}

// Reads one item file: 0 loaded, 1 damaged or of another version (the other
// file may be tried). A read error ends the open.
static int load_item_file(int (*loader)(const char*), const char* name) {
    std::string path = folder_file(name);
    long cut = cut_texts_so_far();
    int result = loader(path.c_str());
    if (result == LOAD_UNREADABLE) cannot_read(name);
    note_cut_texts(path.c_str(), cut_texts_so_far() - cut);
    return result;
}

// Loads the newer item file (elements.xml only when clearly newer, so that a
// hand edit wins) and returns the vd_init flags; *loaded_time is the time of
// the file read, 0 for a new database.
static int load_item_files(time_t* loaded_time) {
    time_t b = data_file_mtime("elements.bin"), x = data_file_mtime("elements.xml");
    check_readable("elements.bin");
    check_readable("elements.xml");
    auto bin = [] { return load_item_file(load_bin, "elements.bin"); };
    auto xml = [] { return load_item_file(load_xml, "elements.xml"); };
    *loaded_time = b;
    int flags = 0;
    if (b == 0 && x == 0) {
        set_time_of_start(vd_now());
        create_root_cat();
        return VD_NEW_DATABASE;
    } else if (b == 0) {
        if (xml()) cannot_read("elements.xml");
        *loaded_time = x;
        flags = VD_XML_LOADED;
    } else if (x == 1) {
        if (bin()) cannot_read("elements.bin");
        flags = VD_XML_MARKED;
    } else if (b < x - 8) {
        if (xml() && bin()) cannot_read_both();
        *loaded_time = x;
    } else if (bin() && xml()) {
        cannot_read_both();
    }
    return flags;
}

// C++ allocations that fail end the process with a message, as xmalloc's do.
static void on_out_of_memory() {
    log_error("Out of memory, cannot allocate more memory.\n");
    end_process(1);
}

int vd_init(const char* path, bool indexes_ahead) {
    background_save_reset();
    fail_writes_instead_of_ending();
    set_data_dir(path);
    int flags = lock_folder();
    if (flags) return flags;
    log_hold_until_folder();

    install_signal_handlers();
    std::set_new_handler(on_out_of_memory);
    damaged_files_reset();

    if (finish_committed_save()) {
        log_error("FATAL ERROR: the folder %s holds a save that cannot be put in place; I'm quitting now.\n",
                  path_to_data_dir);
        quit_open();
    }
    // With no save awaiting its renames, the temporaries are what saves
    // killed before their commit (or while writing elements.xml, or the
    // training cases and the network's weights) left: nothing reads them, and
    // they would stay for good.
    for (const char* temporary : {"queue.tmp", "elements.tmp", "user_cases.tmp", "weights.tmp"})
        remove_temporary(temporary);
    clear_items();
    free_categories();
    time_t loaded_time;
    // The records take up to about twice the bytes of the files they come from.
    heap_expect(2 * (std::max(folder_file_size("elements.bin"), folder_file_size("elements.xml")) +
                     folder_file_size("queue.txt")));
    // The queue file is read while the item file loads; its items enter the
    // queue after the item file's, as they always have.
    queue_being_read = start_queue_reading(folder_file("queue.txt").c_str());
    flags = load_item_files(&loaded_time);
    if (categories_count == 0) create_root_cat();
    check_readable("queue.txt");
    int unreadable = 0;
    long cut = cut_texts_so_far();
    finish_queue_reading(queue_being_read, 0, &unreadable);
    queue_being_read = nullptr;
    note_cut_texts(folder_file("queue.txt").c_str(), cut_texts_so_far() - cut);
    heap_expect_end();
    if (unreadable) cannot_read("queue.txt");
    // Reading the files is no change of the database.
    time_t loaded_mark = loaded_time ? saved_mark(loaded_time) : 0;
    mark_db_modified(loaded_mark);
    mark_db_saved(loaded_mark);
    if (indexes_ahead) build_item_indexes_ahead();

    database_open = 1;
    log_set_folder(path_to_data_dir);
    return flags;
}

// ----------------------------------------------------------------- closing

int vd_deinit(int fast, bool exiting) {
    if (!database_open) {
        log_error("WARNING: called vd_deinit(%d) on unitialized database!\n", fast);
        return 1;
    }
    background_save_settle();
    if (db_has_unsaved_changes() && save_all(fast)) return 2;
    if (!fast) {
        if (!exiting) erase_memory_after_ll();
        is_it_bad_ucase();
        save_user_cases();
        if (nn_ready) {
            save_weights();
            free_ann();
        }
        if (!exiting) free_queue();
        remove_lockfile();
        file_io_reset();
        if (!exiting) free_categories();
    } else {
        remove_lockfile();
    }
    // The look-ups go with the folder; one being built is waited for, so
    // that no thread outlives the open.
    forget_item_indexes();
    damaged_files_reset();
    background_save_reset();
    database_open = 0;
    log_set_folder(nullptr);
    drop_cat_written_flags();
    if (vd_close_server_hook) vd_close_server_hook();
    return 0;
}

void dbfolder_reset() {
    background_save_reset();
    release_lock();
    save_step_fault = nullptr;
    last_save_result = 0;
    vd_close_server_hook = nullptr;
}
