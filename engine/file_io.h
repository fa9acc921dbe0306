// Plumbing shared by the engine's file readers and writers: the one 16 KiB
// stdio buffer they lend to their main stream, closing a written file with
// every write checked, a line reader, and the category-tree walk they share.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct stat;

#define IO_BUFFER_SIZE 16384

// Result of the item file loaders when the file exists but reading it
// failed (as opposed to 1: damaged or of another version).
#define LOAD_UNREADABLE 2

// Lent to one main stream at a time; a second stream opened while it is
// lent falls back to the C library's own buffer. Allocated on first use and
// freed by file_io_reset, so opening and closing a folder need not manage it.
extern char* io_buffer;

// fopen with the mode, close-on-exec, lent io_buffer when it is free.
FILE* open_io_stream(const char* path, const char* mode);
// Opens a temporary of the database folder's own save (elements.tmp,
// queue.tmp) for writing, emptied, with io_buffer lent; a link under its
// name is never followed. These temporaries are not replacing_file's: the
// save puts them in place itself, the queue and the items together behind
// its commit mark (dbfolder.cpp). Null, errno saying why, when it cannot.
FILE* open_temporary_stream(const char* path);
// Gives a stream just opened io_buffer when it is free, as open_io_stream
// does; the stream.
FILE* lend_io_buffer(FILE* f);
// Whether the opening of a file follows a symbolic link at its name.
enum link_at_name {
    FOLLOW_LINK,  // the file the link leads to is opened: a file the user named
    REFUSE_LINK   // a link is refused (ELOOP): a file of the program's own at a name of its folder
};
// Opens the file at path for reading, its opening never waiting on a pipe's
// writer nor making it the program's terminal: a descriptor (close-on-exec)
// of the regular file it names, its status in *st when given. -1 otherwise,
// errno then the open's reason, or 0 when the path names anything but a
// regular file (a pipe or a device would keep its reader waiting).
int open_regular_file(const char* path, struct stat* st = nullptr, link_at_name link = FOLLOW_LINK);
// The same as a stream for reading, with io_buffer lent; null otherwise,
// errno as above.
FILE* open_regular_stream(const char* path);
// Closes a stream that was only read; a failed close is logged with
// "Cannot close \"%s\"; %s\n".
void close_read_stream(FILE* f, const char* path);
// Flushes, syncs and closes a written stream. Any failed write or a failed
// close logs close_format (a printf format taking the path and the system's
// reason) and gives 1; a complete write gives 0.
int close_written_stream(FILE* f, const char* path, const char* close_format);
void file_io_reset();
// Gives the file open as fd, written to take the place of the regular file
// at `replaced`, that file's permission bits, so that who may read a file
// stays as its owner chose when it is written anew; nothing when there is
// no such file. 0, or the errno of the failure: the file must then not
// take the name.
int keep_permissions(const char* replaced, int fd);
// The same for the file named `temporary`.
int keep_permissions(const char* replaced, const char* temporary);
// Reads n bytes of the file fd from `offset` into buf, in as many reads as
// it takes (an interrupted one is tried again). Fewer only at the file's end
// or where a read failed, its errno then in *error (left alone otherwise).
size_t pread_fully(int fd, void* buf, size_t n, size_t offset, int* error);
// Writes the n bytes of buf to the file fd, in as many writes as it takes (an
// interrupted one is tried again). False when a write failed, its errno (EIO
// when it told none) then in *error.
bool write_fully(int fd, const void* buf, size_t n, int* error);

// Bytes gathered in memory and handed to a stream in large writes: a stdio
// call per field made the writing, not the disk, the cost of a save. What is
// gathered reaches the stream on flush() (also before the object goes);
// anything written to the stream directly must come after a flush.
class gathered_writer {
public:
    explicit gathered_writer(FILE* f) : f_(f), pending_(new char[kSize]) {}
    ~gathered_writer() { flush(); }
    gathered_writer(const gathered_writer&) = delete;
    gathered_writer& operator=(const gathered_writer&) = delete;

    void bytes(const void* p, size_t n) {
        if (n > kSize - used_) {
            flush();
            if (n > kSize) {
                fwrite(p, 1, n, f_);
                return;
            }
        }
        memcpy(pending_.get() + used_, p, n);
        used_ += n;
    }
    void text(const char* s) { bytes(s, strlen(s)); }
    // A number in decimal, as printf's %lu writes it.
    void number(unsigned long v) {
        char digits[24];
        char* p = digits + sizeof digits;
        do *--p = char('0' + v % 10);
        while (v /= 10);
        bytes(p, digits + sizeof digits - p);
    }
    void flush() {
        if (used_) fwrite(pending_.get(), 1, used_, f_);
        used_ = 0;
    }

private:
    static const size_t kSize = 1 << 17;  // bytes gathered at most before they go to the stream
    FILE* f_;                             // the stream written to
    std::unique_ptr<char[]> pending_;     // bytes not yet handed to it: used_ of kSize
    size_t used_ = 0;                     // bytes of pending_ filled
};

// Reads one line (up to and including '\n') of at most size-1 bytes into buf.
// Returns its length, 0 at end of file, -1 on a read error.
int read_line(FILE* f, char* buf, int size);

// find_or_add_cat that always yields a valid index: an empty name while no
// category exists first creates "root" (index 0), which the name then means.
// A reader that names many categories passes its look-up index.
struct cat_name_index;
int find_or_add_cat_checked(const char* name, int parent, cat_name_index* index = nullptr);

// The category forest as child lists in ascending index order, built once so
// writers visit it without rescanning the array per category.
struct cat_tree {
    std::vector<int> roots;
    std::vector<int> first;     // children of c: child[first[c] .. first[c+1])
    std::vector<int> child;
};
cat_tree build_cat_tree();

// Depth-first walk from a root without recursion (trees can be deep).
// enter(c) returns true to visit c's children and then call leave(c).
template <class Enter, class Leave>
void walk_cat_tree(const cat_tree& t, int root, Enter enter, Leave leave) {
    if (!enter(root)) return;
    std::vector<std::pair<int, int>> stack{{root, t.first[root]}};
    while (!stack.empty()) {
        auto& top = stack.back();
        int c = top.first;
        if (top.second < t.first[c + 1]) {
            int k = t.child[top.second++];
            if (enter(k)) stack.push_back({k, t.first[k]});
        } else {
            stack.pop_back();
            leave(c);
        }
    }
}

// Records of a list (elem or elem_queue) grouped by category in list order:
// bucket c is items[first[c] .. first[c+1]). Records whose category is not
// below count are left out.
template <class T>
struct ctgr_buckets {
    std::vector<int> first;
    std::vector<T*> items;
};

// The grouping built a slice at a time, for work that must let a window
// answer between slices: the list is walked twice, once to count each
// category's records, once to place them. The list must not change
// between slices.
template <class T>
class ctgr_bucketing {
public:
    ctgr_bucketing(T* head, int count) : head_(head), at_(head), count_(count) { b_.first.assign(count + 2, 0); }
    // Takes up to `records` more steps of the walks; true once the buckets are whole.
    bool take(size_t records) {
        for (;;) {
            if (!at_) {
                if (placing_) return true;
                for (int c = 0; c < count_; c++) b_.first[c + 2] += b_.first[c + 1];
                b_.items.resize(b_.first[count_ + 1]);
                placing_ = true;
                at_ = head_;
                continue;
            }
            if (!records--) return false;
            if (at_->ctgr < count_) {
                if (placing_)
                    b_.items[b_.first[at_->ctgr + 1]++] = at_;
                else
                    b_.first[at_->ctgr + 2]++;
            }
            at_ = at_->next;
        }
    }
    // The whole buckets, once take() said so.
    ctgr_buckets<T> result() {
        b_.first.pop_back();
        return std::move(b_);
    }

private:
    ctgr_buckets<T> b_;     // being built: first[c + 2] counts, then first[c + 1] places
    T* head_;               // the list's head
    T* at_;                 // the next record of the walk under way; null at its end
    int count_;             // the categories
    bool placing_ = false;  // the second walk is under way
};

// The same grouping in one go.
template <class T>
ctgr_buckets<T> bucket_by_ctgr(T* head, int count) {
    ctgr_bucketing<T> b(head, count);
    b.take(SIZE_MAX);
    return b.result();
}
