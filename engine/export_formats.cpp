// The exports: whole categories written a slice at a time into a temporary
// that a thread of its own syncs before it takes the target's name (the
// one-go export is the same slices in a row), and the chosen-items writer;
// both on the formats' own row writers.
#include "engine/export_formats.h"
#include "engine/categories.h"
#include "engine/file_io.h"
#include "engine/helper_thread.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/qa_formats.h"
#include "engine/replacing_file.h"
#include "engine/tagged_text.h"
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Records looked at, or items written, in one slice: well under a
// millisecond of items of users' sizes.
const size_t kSliceRecords = 1024;
// How long a slice waits for the sync before the caller has its turn.
const auto kSyncWait = std::chrono::milliseconds(5);
// The stream buffer of the temporary: large writes, few calls.
const size_t kBufferSize = 1 << 16;
// How many names beside the target are tried for the temporary.
const int kTemporaryNames = 100;

typedef void (*row_writer)(FILE*, const char*, const char*);

// The writer of one item in a format without category blocks; null for
// the tagged text.
row_writer rows_of(exportFormat format) {
    switch (format) {
    case EXPORT_SM: return write_sm_item;
    case EXPORT_TAB: return write_tab_row;
    case EXPORT_CSV: return write_csv_row;
    default: return nullptr;
    }
}

// A written file's sync, run on a thread of its own with a descriptor of
// its own, so that the disk's pace never holds a slice; an export dropped
// meanwhile leaves the thread to end by itself.
struct file_sync {
    std::mutex lock;             // guards the fields below
    std::condition_variable cv;  // told when the thread ends
    bool ended = false;          // the file is synced and the descriptor closed
    int error = 0;               // errno of a failed sync or close; 0 when none failed
};

void sync_and_close(int fd, file_sync* sync) {
    int error = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    std::lock_guard<std::mutex> hold(sync->lock);
    sync->error = error;
    sync->ended = true;
    sync->cv.notify_all();
}

std::shared_ptr<file_sync> start_sync(int fd) {
    auto sync = std::make_shared<file_sync>();
    try {
        start_helper_thread("export sync", [sync, fd] { sync_and_close(fd, sync.get()); }).detach();
    } catch (const std::system_error&) {
        sync_and_close(fd, sync.get());  // no thread to be had: here and now
    }
    return sync;
}

// The name of the export's temporary beside path, the k-th tried: a name no
// other program makes, so that one left there is an export's own.
std::string temporary_name(const std::string& path, int k) {
    return path + ".tessavoran-part" + (k ? std::to_string(k) : std::string());
}

// Opens the temporary an earlier export left under this name, when it is
// one an export killed on its way left: a regular file of this user with no
// other name, that no export under way holds locked. Its descriptor, locked,
// and emptied; -1 when it is none such.
int take_over_temporary(const std::string& name) {
    const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat held, named;
    bool another = false;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() && held.st_nlink == 1 &&
        lock_temporary(fd, &another) && lstat(name.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino && ftruncate(fd, 0) == 0)
        return fd;
    close(fd);
    return -1;
}

// The temporary beside path under the first name free or left by a killed
// export (its name in *name), locked through *lock, a descriptor of its
// own that the export keeps until the temporary is renamed or removed; null,
// errno saying why, when none can be had.
FILE* create_temporary(const std::string& path, std::string* name, int* lock) {
    for (int k = 0; k < kTemporaryNames; k++) {
        *name = temporary_name(path, k);
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) return nullptr;
            fd = take_over_temporary(*name);
            if (fd < 0) continue;
        } else {
            bool another = false;
            if (!lock_temporary(fd, &another) && another) {
                // Another export took it over between its making and the lock.
                close(fd);
                continue;
            }
        }
        *lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        FILE* f = *lock >= 0 ? fdopen(fd, "w") : nullptr;
        if (f) return f;
        const int error = errno;
        unlink(name->c_str());
        if (*lock >= 0) close(*lock);
        *lock = -1;
        close(fd);
        errno = error;
        return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

// Gives the synced temporary the target's name: 0, -2 when a file has the
// name and may not be replaced, -3 when the move failed (errno says why).
// A file replaced keeps its permissions (lock: the temporary's descriptor).
int move_to_target(const std::string& temporary, int lock, const std::string& path, bool replace) {
    if (replace) {
        keep_permissions(path.c_str(), lock);
        return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : -3;
    }
    // A file that came meanwhile under the name stays.
    const int error = place_unless_taken(temporary, path);
    errno = error;
    return !error ? 0 : error == EEXIST ? -2 : -3;
}

}  // namespace

struct category_export::slices {
    // Where the export is: the lists grouped (the tagged text), the items
    // written, the file synced, all done.
    enum stage { GROUPING, WRITING, SYNCING, DONE };

    exportFormat format;                  // the format written
    std::string path;                     // the target
    bool every_category;                  // no set was given: every item is exported
    std::vector<int> set;                 // the categories chosen, ended by -1
    bool replace;                         // a file of the target's name may be replaced
    std::string temporary;                // the temporary's name; empty while there is none
    int lock = -1;                        // a descriptor of the temporary holding its lock while it has the name; -1 for none
    FILE* file = nullptr;                 // the temporary while it is written
    std::unique_ptr<char[]> buffer;       // its stream's buffer, kBufferSize bytes
    std::shared_ptr<file_sync> sync;      // its sync, once written
    int error = 0;                        // errno of the first failure of the file; 0 while none
    int count = 0;                        // items written
    stage at = DONE;                      // what the next slice does
    std::vector<char> chosen;             // by category index: the category's items are exported

    // The formats without blocks: the learning items, then the queued ones.
    elem* next_item = nullptr;            // the learning item the next slice looks at first
    elem_queue* next_queued = nullptr;    // the same of the queue, once the learning items are written

    // The tagged text: the lists grouped by category, the blocks in the
    // order of the category tree, and the place in the block being written.
    std::optional<ctgr_bucketing<elem_queue>> queued_grouping;  // while the queue is grouped
    std::optional<ctgr_bucketing<elem>> learning_grouping;      // while the learning items are
    ctgr_buckets<elem_queue> queued;      // the queued items by category
    ctgr_buckets<elem> learning;          // the learning items by category
    std::vector<int> blocks;              // c: the block of category index c opens; ~c: its items, and it closes
    size_t block_at = 0;                  // the entry of blocks being written
    int item_at = 0;                      // the item of that block's category next: its queued ones, then its learning ones
    stick_groups groups;                  // the stick groups open in that block

    slices(exportFormat f, const char* p, const int* s, bool r)
        : format(f), path(p), every_category(!s), replace(r) {
        for (; s && *s != -1; s++) set.push_back(*s);
        set.push_back(-1);
    }

    // Drops what a begun export holds: the file, its sync (which ends by
    // itself), the temporary.
    void drop() {
        if (file) fclose(file);
        file = nullptr;
        buffer.reset();
        sync.reset();
        if (!temporary.empty()) remove(temporary.c_str());
        temporary.clear();
        release_lock();
        queued_grouping.reset();
        learning_grouping.reset();
        queued = {};
        learning = {};
        at = DONE;
    }

    // Lets go of the temporary, once it is renamed or removed.
    void release_lock() {
        if (lock >= 0) close(lock);
        lock = -1;
    }

    // The categories whose items go out, and the blocks of the tagged text:
    // every block on the way down to a chosen category opens, with items
    // only from the chosen categories and those below them.
    void plan() {
        const int n = categories_count;
        const int* chosen_set = every_category ? nullptr : set.data();
        chosen.assign(n, 0);
        if (format != EXPORT_TN) {
            for (int c = 0; c < n; c++) chosen[c] = (char)cat_in_set(chosen_set, c);
            next_item = elem_list;
            next_queued = queue_list;
            at = WRITING;
            return;
        }
        std::vector<char> listed(n, 0), ancestor(n, 0);
        for (const int* s = chosen_set; s && *s != -1; s++)
            if (*s >= 0 && *s < n) listed[*s] = 1;
        for (int c = 0; c < n; c++) {
            if (!listed[c]) continue;
            int k = c;
            for (int steps = 0; steps < n; steps++) {
                int p = categories[k]->parent;
                if (p == k || p >= n || ancestor[p]) break;
                ancestor[k = p] = 1;
            }
        }
        blocks.clear();
        cat_tree tree = build_cat_tree();
        for (int root : tree.roots)
            walk_cat_tree(
                tree, root,
                [&](int c) {
                    int p = categories[c]->parent;
                    chosen[c] = every_category || listed[c] || (p != c && p < n && chosen[p]);
                    if (!chosen[c] && !ancestor[c]) return false;
                    blocks.push_back(c);
                    return true;
                },
                [&](int c) { blocks.push_back(~c); });
        queued_grouping.emplace(queue_list, n);
        learning_grouping.emplace(elem_list, n);
        block_at = 0;
        item_at = 0;
        groups = stick_groups();
        at = GROUPING;
    }

    bool exported(int ctgr) const { return every_category || (ctgr < (int)chosen.size() && chosen[ctgr]); }

    // Groups a slice of the lists; true once both are grouped.
    bool group() {
        if (!queued_grouping->take(kSliceRecords) || !learning_grouping->take(kSliceRecords)) return false;
        queued = queued_grouping->result();
        learning = learning_grouping->result();
        queued_grouping.reset();
        learning_grouping.reset();
        return true;
    }

    // Writes up to `budget` items of the blocks; true once all are written.
    bool write_blocks(size_t budget) {
        for (; block_at < blocks.size(); block_at++) {
            const int b = blocks[block_at];
            if (b >= 0) {
                write_block_start(file, b);
                continue;
            }
            const int c = ~b;
            if (chosen[c]) {
                const int first_queued = queued.first[c], queued_n = queued.first[c + 1] - first_queued;
                const int first_learning = learning.first[c] - queued_n;
                for (; item_at < queued_n + learning.first[c + 1] - learning.first[c]; item_at++, count++) {
                    if (!budget--) return false;
                    if (item_at < queued_n) {
                        const int i = first_queued + item_at;
                        write_queued_item(file, queued.items[i], item_at + 1 < queued_n ? queued.items[i + 1] : nullptr,
                                          &groups);
                    } else {
                        const elem* e = learning.items[first_learning + item_at];
                        write_qa(file, e->q, e->a);
                    }
                }
            }
            fputs("</category>\n\n", file);
            item_at = 0;
            groups = stick_groups();
        }
        return true;
    }

    // Looks at up to `budget` items of the lists, writing those of the
    // chosen categories; true once all are looked at.
    bool write_rows(size_t budget) {
        const row_writer write = rows_of(format);
        return write_rows_of(next_item, budget, write) && write_rows_of(next_queued, budget, write);
    }

    // The same over one list, from `next` on, which it moves along.
    template <class record>
    bool write_rows_of(record*& next, size_t& budget, row_writer write) {
        for (; next; next = next->next) {
            if (!budget--) return false;
            if (exported(next->ctgr)) {
                write(file, next->q, next->a);
                count++;
            }
        }
        return true;
    }

    // The last bytes handed over and the stream closed; the sync starts on
    // a descriptor of its own.
    void close_file() {
        if (fflush(file) != 0 || ferror(file)) error = errno ? errno : EIO;
        const int fd = error ? -1 : dup(fileno(file));
        if (!error && fd < 0) error = errno;
        if (fclose(file) != 0 && !error) error = errno;
        file = nullptr;
        buffer.reset();
        if (error) {
            if (fd >= 0) close(fd);
            at = DONE;
            return;
        }
        sync = start_sync(fd);
        at = SYNCING;
    }

    // Waits a moment for the sync; true once it has ended.
    bool synced() {
        std::unique_lock<std::mutex> hold(sync->lock);
        if (!sync->cv.wait_for(hold, kSyncWait, [this] { return sync->ended; })) return false;
        error = sync->error;
        return true;
    }
};

category_export::category_export(exportFormat format, const char* path, const int* set, bool replace)
    : state(new slices(format, path, set, replace)) {}

category_export::~category_export() { state->drop(); }

int category_export::begin() {
    slices& s = *state;
    s.drop();
    s.count = 0;
    s.error = 0;
    if (!elem_list && !queue_list) return -1;
    struct stat st;
    if (!s.replace && lstat(s.path.c_str(), &st) == 0) {
        errno = EEXIST;
        return -2;
    }
    s.file = create_temporary(s.path, &s.temporary, &s.lock);
    if (!s.file) {
        s.temporary.clear();
        return -3;
    }
    s.buffer.reset(new char[kBufferSize]);
    setvbuf(s.file, s.buffer.get(), _IOFBF, kBufferSize);
    s.plan();
    return 0;
}

bool category_export::step() {
    slices& s = *state;
    switch (s.at) {
    case slices::GROUPING:
        if (s.group()) s.at = slices::WRITING;
        return true;
    case slices::WRITING:
        if (s.format == EXPORT_TN ? s.write_blocks(kSliceRecords) : s.write_rows(kSliceRecords)) s.close_file();
        return true;
    case slices::SYNCING:
        if (!s.synced()) return true;
        s.sync.reset();
        s.at = slices::DONE;
        return false;
    case slices::DONE: break;
    }
    return false;
}

int category_export::finish() {
    slices& s = *state;
    while (step()) {
    }
    int result = s.count;
    if (s.error) {
        log_error("Cannot close \"%s\"; %s\n", s.path.c_str(), strerror(s.error));
        result = -3;
    } else if ((result = move_to_target(s.temporary, s.lock, s.path, s.replace)) == 0) {
        s.temporary.clear();
        s.release_lock();
        result = s.count;
    } else {
        s.error = errno;
        if (result == -3)
            log_error("Cannot rename \"%s\" to \"%s\"; %s\n", s.temporary.c_str(), s.path.c_str(), strerror(s.error));
    }
    s.drop();
    errno = s.error;
    return result;
}

int export_categories(exportFormat format, const char* path, const int* set) {
    category_export job(format, path, set, false);
    const int begun = job.begin();
    return begun < 0 ? begun : job.finish();
}

// Each format's own name for the export, declared beside its reader.
int tn_export_tn(const char* path, const int* set) { return export_categories(EXPORT_TN, path, set); }
int tn_export_sm(const char* path, const int* set) { return export_categories(EXPORT_SM, path, set); }
int tn_export_tab(const char* path, const int* set) { return export_categories(EXPORT_TAB, path, set); }
int tn_export_csv(const char* path, const int* set) { return export_categories(EXPORT_CSV, path, set); }

void item_export_writer::write(const char* question, const char* answer, int category) {
    if (format == EXPORT_TN) {
        if (written == 0 || category != last_category) {
            if (written > 0) fputs("</category>\n\n\n", file);
            write_block_start(file, category);
        }
        write_qa(file, question, answer);
    } else if (row_writer rows = rows_of(format)) {
        rows(file, question, answer);
    } else {
        return;
    }
    last_category = category;
    written++;
}

void item_export_writer::finish() {
    if (format == EXPORT_TN && written > 0) fputs("</category>\n\n", file);
}
