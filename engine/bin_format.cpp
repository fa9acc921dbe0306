// elements.bin: writer and reader of the compact category-and-item store.
// The reader takes damaged files: every length and index is checked, a file
// cut short is rejected whole, bad parent links become roots.
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/damaged_files.h"
#include "engine/file_io.h"
#include "engine/heap.h"
#include "engine/helper_thread.h"
#include "engine/items.h"
#include "engine/le_bytes.h"
#include "engine/log.h"
#include "engine/read_ahead.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#define MAX_CTGR_LEN 128
#define MAX_TEXT 8191

// ---- writing ----

namespace {
struct bin_writer {
    gathered_writer out;
    explicit bin_writer(FILE* f) : out(f) {}
    void u16v(unsigned v) {
        unsigned char b[2];
        le_put16(b, (uint16_t)v);
        out.bytes(b, 2);
    }
    void u32v(u32 v) {
        unsigned char b[4];
        le_put32(b, v);
        out.bytes(b, 4);
    }
    // A length-prefixed text; null is length 0. Lengths cannot pass 65535.
    void text(const char* s) {
        size_t n = s ? strlen(s) : 0;
        if (n > 0xFFFF) n = 0xFFFF;
        u16v((unsigned)n);
        if (n) out.bytes(s, n);
    }
};
}  // namespace

int save_bin(const char* path) {
    sort_cats();
    FILE* f = open_temporary_stream(path);
    if (!f) {
        log_error("ERROR: cannot save %s; %s\n", path, strerror(errno));
        return 1;
    }
    bin_writer w(f);
    w.u16v(BIN_FORMAT_VERSION);
    w.u32v((u32)time_of_start);
    w.u16v(categories_count);
    for (int i = 0; i < categories_count; i++) {
        category* c = categories[i];
        if (c->name && strlen(c->name) > MAX_CTGR_LEN - 1) c->name[MAX_CTGR_LEN - 1] = 0;
        w.u16v(c->parent);
        w.text(c->name);
        w.u32v(c->qbgclr);
        w.u32v(c->abgclr);
        w.u32v(c->qfntclr);
        w.u32v(c->afntclr);
        w.text(c->qimg);
        w.text(c->aimg);
        w.text(c->qfont);
        w.text(c->afont);
    }
    for (elem* e = elem_list; e && !ferror(f); e = e->next) {
        w.u16v(e->tmtrpt);
        w.u16v(e->stmtrpt);
        w.u16v(e->ctgr);
        w.u32v(e->id);
        w.text(e->q);
        w.text(e->a);
        w.u16v(e->livl);
        w.u16v(e->rllivl);
        w.u16v(e->ivl);
        w.u16v(e->rp);
        w.u16v(e->gr);
        w.u32v(e->sstick);
        w.u32v(e->hstick);
    }
    w.out.flush();
    return close_written_stream(f, path, "ERROR: cannot close \"%s\"; %s\n");
}

// ---- reading ----

namespace {
// Bytes of an item record with empty texts.
const size_t kMinRecord = 32;
// Bytes that may be read behind any text of the reader's window, and
// written behind the last text in the block the texts are copied to.
const unsigned kTextSlack = 64;

// Bytes the item record at p takes, as far as the `have` bytes there tell:
// more than have while a text's length or the record's end lies beyond them.
size_t record_needs(const unsigned char* p, size_t have) {
    if (have < 14) return 14;
    size_t q = le_get16(p + 10);
    if (have < 14 + q) return 14 + q;
    return kMinRecord + q + le_get16(p + 12 + q);
}

// Bytes of the item record at p when it lies whole before end; 0 when not.
size_t whole_record(const unsigned char* p, const unsigned char* end) {
    size_t have = (size_t)(end - p);
    size_t bytes = record_needs(p, have);
    return bytes <= have ? bytes : 0;
}

// Reads the file in large pieces through one window and hands out fields
// from memory: one stdio call per field made the reading, not the disk, the
// cost of a load. Only the item texts are kept, copied into a block of their
// own: every page of fresh memory costs the kernel a clearing, so the bytes
// around them are never given any, and the window's few pages, read again
// and again, stay in the processor's cache. A regular file is read up to the
// size it had when opened; anything else is read whole at once. The window
// has kTextSlack bytes beyond its end, for copy_text. A large file is read
// ahead on a thread of its own, and the window is then the piece it read,
// with what was left of the one before copied in front. A reader of a part
// of the file reads from where the part starts.
struct bin_reader {
    int fd;
    bool ok = true;
    bool failed = false;              // a read of the file failed; error tells why
    int error = 0;                    // errno of the failed read
    size_t size = 0;                  // offset the reading ends at: the file's size, or the part's end
    unsigned char* window = nullptr;  // the piece of the file at hand: capacity bytes owned, or ahead's
    size_t capacity = 0;              // bytes of window allocated
    size_t base = 0;                  // file offset of window[0]
    size_t filled = 0;                // bytes of window read
    size_t pos = 0;                   // next byte of window to hand out
    std::unique_ptr<read_ahead> ahead;  // the reading thread of a large file; null when the window is read here
    // Bytes of the window of a large file: more than any field, which is at
    // most 65535 bytes, and few enough to stay in the processor's cache and
    // to cost few fresh pages. A record longer than the window, which no
    // save writes, is read field by field.
    static const size_t kWindow = read_ahead::kPiece;
    // A file from this size on is read ahead.
    static const size_t kReadAhead = 2u << 20;
    // Bytes a window can be asked for at once: the longest record.
    static const size_t kLongest = kMinRecord + 2 * 65535;

    explicit bin_reader(FILE* f) : fd(fileno(f)) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            read_part(0, (size_t)st.st_size);
            return;
        }
        capacity = 1 << 16;
        window = (unsigned char*)xmalloc(capacity + kTextSlack);
        for (;;) {
            if (filled == capacity) {
                unsigned char* more = (unsigned char*)xmalloc(capacity * 2 + kTextSlack);
                memcpy(more, window, filled);
                free(window);
                window = more;
                capacity *= 2;
            }
            size_t got = fread(window + filled, 1, capacity - filled, f);
            if (got == 0) break;
            filled += got;
        }
        if (ferror(f)) {
            failed = true;
            error = errno;
        }
        size = filled;
    }
    // The bytes of the regular file `file` from offset `from` up to `end`.
    bin_reader(int file, size_t from, size_t end) : fd(file) { read_part(from, end); }
    ~bin_reader() {
        if (!ahead) free(window);
    }
    void read_part(size_t from, size_t end) {
        base = from;
        size = end;
        if (end - from >= kReadAhead) {
            ahead.reset(new read_ahead(fd, from, end, kLongest, kTextSlack));
            if (ahead->reading()) return;
            ahead.reset();
        }
        capacity = end - from < kWindow ? end - from + 1 : kWindow;
        window = (unsigned char*)xmalloc(capacity + kTextSlack);
    }
    // Closes the file f the reader reads, once the reading ahead has ended:
    // its thread reads until stopped. Nothing is read after.
    void close(FILE* f, const char* path) {
        if (ahead) {
            ahead.reset();
            window = nullptr;
        }
        close_read_stream(f, path);
    }
    bin_reader(const bin_reader&) = delete;
    bin_reader& operator=(const bin_reader&) = delete;

    // Moves what is left of the window to its start and reads behind it, up
    // to the window's end or the size read; reading ahead, the next piece
    // read becomes the window, what was left copied in front of it.
    void refill() {
        if (ahead) {
            if (failed) return;
            size_t n;
            unsigned char* start = ahead->next(window + pos, filled - pos, &n, &error);
            if (!start) {
                failed = true;
                return;
            }
            window = start;
            base += pos;
            filled = n;
            pos = 0;
            return;
        }
        memmove(window, window + pos, filled - pos);
        base += pos;
        filled -= pos;
        pos = 0;
        if (!failed && filled < capacity && base + filled < size) {
            filled += pread_fully(fd, window + filled, std::min(capacity - filled, size - base - filled), base + filled,
                                  &error);
            failed = error != 0;
        }
    }
    // True when the next n bytes are at hand.
    bool ensure(size_t n) {
        if (filled - pos < n) refill();
        return filled - pos >= n;
    }
    // True when the next item record lies whole in the window, read ahead
    // as far as it takes; false, and nothing handed out, when the file does
    // not hold it whole (the file ends inside it).
    bool record_at_hand() {
        for (size_t need; (need = record_needs(window + pos, filled - pos)) > filled - pos;)
            if (!ensure(need)) return false;
        return true;
    }
    // The next n bytes, valid until the next call; null once short.
    const unsigned char* take(size_t n) {
        if (ok && filled - pos < n) refill();
        if (!ok || filled - pos < n) {
            ok = false;
            return nullptr;
        }
        const unsigned char* p = window + pos;
        pos += n;
        return p;
    }
    // True at the end of the file, where a record could start.
    bool at_end() {
        if (pos == filled) refill();
        return pos == filled && !failed;
    }
    // File offset of the next byte.
    size_t offset() const { return base + pos; }
    bool bytes(void* dst, size_t n) {
        const unsigned char* p = n ? take(n) : nullptr;
        if (p) memcpy(dst, p, n);
        return ok;
    }
    unsigned u16v() {
        const unsigned char* p = take(2);
        return p ? le_get16(p) : 0;
    }
    u32 u32v() {
        const unsigned char* p = take(4);
        return p ? le_get32(p) : 0;
    }
    // A length-prefixed text of up to 65535 bytes, valid until the next
    // call; its length in *n (0 once short).
    const char* text(unsigned* n) {
        *n = u16v();
        const unsigned char* p = take(*n);
        if (!p) *n = 0;
        return (const char*)p;
    }
    // Bytes of the file not yet handed out.
    size_t left() const { return size - (base + pos); }
    // The most item records the rest of the file can hold: each takes at
    // least kMinRecord bytes.
    size_t most_records() const { return left() / kMinRecord; }
};

// Copies a text of n bytes to *to, ended at its first zero byte or after
// MAX_TEXT bytes (counted in *cut when it had to be cut), and moves *to
// behind it. A text of up to kTextSlack bytes is copied as kTextSlack
// bytes, a few moves rather than a call: the bytes behind the text are
// read, and written behind its copy, where the next text goes or slack
// remains.
char* copy_text(char** to, const char* text, unsigned n, long* cut) {
    char* s = *to;
    if (n <= kTextSlack) memcpy(s, text, kTextSlack);
    else memcpy(s, text, n);
    s[n] = 0;
    if (n > MAX_TEXT) {
        if (strnlen(s, MAX_TEXT + 1) > MAX_TEXT) ++*cut;
        s[MAX_TEXT] = 0;
    }
    *to += n + 1;
    return s;
}

// A text of the file as a string of its own, cut at the first zero byte.
char* text_copy(const char* text, unsigned n, unsigned limit) {
    size_t len = text ? strnlen(text, n < limit ? n : limit) : 0;
    char* s = (char*)xmalloc(len + 1);
    if (len) memcpy(s, text, len);
    s[len] = 0;
    return s;
}

void set_text(char** field, const char* text, unsigned n) {
    if (!n) return;
    free(*field);
    *field = text_copy(text, n, n);
}

void log_fixed_cat(int pos, int index) {
    log_error("Warning: categoriesMap[%d]==%d, curCat=%d, catName=[%s] (seems like there is a problem "
              "with category data, but it will be automatically fixed)\n",
              pos, index, index, categories[index]->name ? categories[index]->name : "");
}

// Parent links pointing forward were only recorded while reading; link them
// now. One naming no record becomes a root; where links form a cycle, the
// category whose link pointed forward becomes a root.
void link_forward_parents(const std::vector<std::pair<int, u16>>& forward, const std::vector<int>& map) {
    int n = categories_count;
    std::vector<char> linked_forward(n, 0);
    for (auto& fw : forward) {
        int c = map[fw.first];
        if (fw.second < map.size() && map[fw.second] != c) {
            categories[c]->parent = (u16)map[fw.second];
            linked_forward[c] = 1;
        } else {
            log_fixed_cat(fw.first, c);
        }
    }
    // 0 unvisited, 1 on the current path, 2 known to reach a root.
    std::vector<char> state(n, 0);
    std::vector<int> path;
    for (int s = 0; s < n; s++) {
        for (int c = s; state[c] == 0;) {
            state[c] = 1;
            path.push_back(c);
            int p = categories[c]->parent;
            if (p == c) break;
            if (state[p] == 1) {
                size_t k = path.size() - 1;
                while (path[k] != p) k--;
                int cut = c;
                for (; k < path.size(); k++)
                    if (linked_forward[path[k]]) cut = path[k];
                categories[cut]->parent = (u16)cut;
                log_fixed_cat(cut, cut);
                break;
            }
            c = p;
        }
        for (int k : path) state[k] = 2;
        path.clear();
    }
    set_cats_sorted(0);
}

// The fields of an item record lying whole in memory, handed out as
// bin_reader hands them out, without its checks: a record at a time is
// decoded from the window rather than a field at a time.
struct record_fields {
    const unsigned char* p;  // the next field
    bool ok = true;          // always: the record lies whole
    unsigned u16v() {
        unsigned v = le_get16(p);
        p += 2;
        return v;
    }
    u32 u32v() {
        u32 v = le_get32(p);
        p += 4;
        return v;
    }
    const char* text(unsigned* n) {
        *n = u16v();
        const char* t = (const char*)p;
        p += *n;
        return t;
    }
};

// The file's category numbers as the items name them: map[n] is the index
// of the category read as number n, for n below known.
struct cat_numbers {
    const int* map;
    unsigned known;   // numbers mapped: those read, at most n_cats
    unsigned n_cats;  // categories the file says it holds
};

// Where a decoding of item records puts them, and what it put there.
struct item_store {
    elem* records = nullptr;  // the place of the records, one after another
    size_t room = 0;          // records it has room for
    char* texts = nullptr;    // where their texts go, one after another
    // The stretches of the blocks above that are this decoding's to fill,
    // from records and texts on: null for one not mapped by heap_block.
    void* stretches[heap_ahead::kBlocks] = {nullptr, nullptr};
    size_t stretch_bytes[heap_ahead::kBlocks] = {0, 0};
    size_t count = 0;          // records decoded
    char* text_end = nullptr;  // the end of the texts copied
    long cut = 0;              // texts cut to the limit
    size_t end_offset = 0;     // the file offset of the first record not decoded
};

// Decodes one item record from `fields` (a bin_reader or record_fields)
// into e, its texts copied to *text_end and those cut counted in *cut; what
// is odd is mended and logged. Quiet, a record that would be mended or
// logged is not decoded. False at a record the file's bytes cannot make,
// and quiet at one that would need a message. `start` is the record's
// offset in the file.
template <bool Quiet, class Fields>
bool decode_record(Fields& f, elem* e, char** text_end, long* cut, size_t start, const char* path,
                   cat_numbers cats) {
    e->tmtrpt = (u16)f.u16v();
    e->stmtrpt = f.u16v();
    unsigned ctgr = f.u16v();
    if (ctgr < cats.known) {
        e->ctgr = (u16)cats.map[ctgr];
    } else {
        if (Quiet) return false;
        log_error("WARNING: e->ctgr=%d, while there are only %d categories. i.e., element had been "
                  "associated with non-existing category, it will be moved to default (first root) "
                  "category\n",
                  (int)ctgr, (int)cats.n_cats);
        e->ctgr = 0;
    }
    e->id = f.u32v();
    // Every item is saved with an id; a record without one (as in a run of
    // zero bytes) means the file is damaged from here on.
    if (f.ok && e->id == 0) {
        if (!Quiet) log_error("ERROR: %s holds an item record without an id at byte %ld.\n", path, (long)start);
        return false;
    }
    auto take_text = [&](char** t) {
        unsigned n;
        const char* text = f.text(&n);
        if (f.ok) *t = copy_text(text_end, text, n, cut);
    };
    take_text(&e->q);
    take_text(&e->a);
    e->livl = f.u16v();
    e->rllivl = f.u16v();
    e->ivl = f.u16v();
    e->rp = f.u16v();
    e->gr = f.u16v();
    e->sstick = f.u32v();
    e->hstick = f.u32v();
    if (!f.ok) return false;
    if (e->rp > 127) e->rp = 127;
    if (e->ivl > 2047) {
        if (Quiet) return false;
        log_error("WARNING: e->ivl out of scale (%hu), correcting\n", e->ivl);
        e->ivl = 2047;
    }
    return true;
}

// Tells the pages' readying what the records and texts to come take,
// reckoned from what the `records` records and `text_bytes` bytes of text
// decoded so far took for the `read` bytes read, `left` bytes being left:
// no page past it is readied, and a few the reckoning falls short by are
// faulted by the decoding itself. `count` records and the texts up to
// text_end fill the store now.
static void ready_pages_ahead(heap_ahead& pages, const item_store& at, double read, double left, size_t count,
                              size_t records, const char* text_end, size_t text_bytes) {
    size_t used[] = {count * sizeof(elem), (size_t)(text_end - at.texts)};
    size_t more[] = {(size_t)(records * sizeof(elem) / read * left), (size_t)(text_bytes / read * left)};
    pages.filled(used, more);
}

// Decodes the item records from r's offset up to `stop` (the first record
// to pass it is decoded whole) or the file's end into `at`, handed to
// `sink` (the list, or what hands them to it) in the file's order. Quiet
// (decoding a later part of the file on another thread), the decoding ends
// once `abandoned` is set. False at a record the file's bytes cannot make
// (r.ok is false then), and quiet at one that would need a message.
template <bool Quiet, class Sink>
bool read_items(bin_reader& r, const char* path, cat_numbers cats, item_store& at, size_t stop, Sink& sink,
                const std::atomic<bool>* abandoned) {
    elem* const records = at.records;
    char* text_end = at.text_end;
    size_t count = at.count;
    const size_t first_offset = r.offset(), first_count = count;
    char* const first_text = text_end;
    heap_ahead pages(at.stretches, at.stretch_bytes);
    bool whole = true;
    while (r.offset() < stop && !r.at_end()) {
        // The records lying whole in the window are decoded one after
        // another and handed to the list together, while they are still in
        // the processor's cache. Where they are and where their texts go lie
        // in locals: every byte of text stored could otherwise be taken to
        // change the reader's fields.
        while (count < at.room && r.offset() < stop && r.record_at_hand()) {
            if (Quiet && abandoned->load(std::memory_order_relaxed)) {
                whole = false;
                break;
            }
            const size_t first = count;
            const unsigned char* const from = r.window + r.pos;
            const unsigned char* p = from;
            const unsigned char* end = r.window + std::min(r.filled, stop - r.base);
            char* texts = text_end;
            for (size_t bytes; count < at.room && (bytes = whole_record(p, end)) != 0; p += bytes, count++) {
                // Where the records and texts a few on go is fetched ahead:
                // the first store to a line not in the processor's cache
                // otherwise waits for it.
                __builtin_prefetch(&records[count + 6], 1);
                __builtin_prefetch(texts + 384, 1);
                record_fields fields{p};
                char* const record_texts = texts;
                if (!decode_record<Quiet>(fields, &records[count], &texts, &at.cut, r.base + (size_t)(p - r.window),
                                          path, cats)) {
                    texts = record_texts;
                    r.ok = false;
                    break;
                }
            }
            text_end = texts;
            r.pos = (size_t)(p - r.window);
            sink.add(&records[first], count - first);
            if (!r.ok || p == from) break;
            const double read = (double)(r.offset() - first_offset), left = (double)(std::min(stop, r.size) - r.offset());
            ready_pages_ahead(pages, at, read, left, count, count - first_count, text_end,
                              (size_t)(text_end - first_text));
        }
        if (!r.ok || !whole || r.at_end() || r.offset() >= stop) break;
        // What is left cannot be a whole record.
        if (count == at.room) {
            r.ok = false;
            break;
        }
        // A record the window cannot hold whole (cut short by the file's
        // end, or longer than any save writes), or the one passing `stop`,
        // is read field by field.
        const size_t start = r.offset();
        char* const record_texts = text_end;
        if (!decode_record<Quiet>(r, &records[count], &text_end, &at.cut, start, path, cats)) {
            text_end = record_texts;
            at.count = count;
            at.text_end = text_end;
            at.end_offset = start;
            r.ok = false;
            return false;
        }
        sink.add(&records[count], 1);
        count++;
    }
    at.count = count;
    at.text_end = text_end;
    at.end_offset = r.offset();
    return r.ok && whole;
}

// A large file's item records are decoded in two parts at once, the later
// one on a thread of its own: at a million items the decoding of the whole
// file is the open's longest wait. The later part starts where a record is
// guessed to start; the loading thread, which decodes the earlier part,
// takes the later part's records only when its own records end exactly
// there, and when the later part met no record that needs a message (its
// messages would come out of the file's order). Otherwise it decodes the
// rest itself.
const size_t kSplitFrom = 16u << 20;   // bytes of item records from which a file is decoded in two parts
const double kEarlierShare = 0.5;      // of the bytes, the share the loading thread decodes
const size_t kProbe = 64u << 10;       // bytes looked at for where a record starts
const int kProbeRecords = 16;          // records that must follow one another from where one is guessed to start

// Whether the record at p, of up to `have` bytes, is one a save writes: a
// known category, an id, texts without a zero byte, an interval and
// repetitions in their range. Its bytes in *bytes.
bool saved_record_at(const unsigned char* p, size_t have, unsigned known_cats, size_t* bytes) {
    *bytes = record_needs(p, have);
    if (*bytes > have || le_get16(p + 4) >= known_cats || le_get32(p + 6) == 0) return false;
    size_t q = le_get16(p + 10), a = le_get16(p + 12 + q);
    const unsigned char* tail = p + 14 + q + a;
    return !memchr(p + 12, 0, q) && !memchr(p + 14 + q, 0, a) && le_get16(tail + 4) <= 2047 &&
           le_get16(tail + 6) <= 127;
}

// Where an item record is guessed to start at or soon after offset `from`
// of the file, before `end`: the first offset from which kProbeRecords
// records a save writes follow one another, or such records reach the end.
// 0 when none is found in the bytes looked at.
size_t guess_record_start(int fd, size_t from, size_t end, unsigned known_cats) {
    std::vector<unsigned char> probe(std::min(kProbe, end - from));
    int error = 0;
    const size_t got = pread_fully(fd, probe.data(), probe.size(), from, &error);
    if (got < probe.size()) return 0;
    for (size_t c = 0; c < got; c++) {
        size_t at = c, bytes;
        int records = 0;
        while (records < kProbeRecords && from + at < end && saved_record_at(&probe[at], got - at, known_cats, &bytes)) {
            at += bytes;
            records++;
        }
        if (records == kProbeRecords || (records > 0 && from + at == end)) return from + c;
    }
    return 0;
}

// The later part of a file's item records, decoded on a thread of its own.
// The loading thread hands its records to the list as they come, once its
// own are handed.
struct later_part {
    int fd;
    size_t from, end;                    // the part's offsets in the file
    const char* path;                    // the file, as messages name it
    cat_numbers cats;                    // the file's category numbers
    item_store at;                       // where the part's records go
    std::atomic<bool> abandoned{false};  // the loading thread no longer wants the part
    std::mutex lock;                     // guards what follows but the thread
    std::condition_variable wake;        // more records were decoded, or the decoding ended
    size_t decoded = 0;                  // records decoded, from at.records on
    bool done = false;                   // the decoding ended
    bool whole = false;                  // it ended at the file's end, every record as a save writes it
    bool waited_for = false;             // the loading thread waits for records
    std::thread thread;                  // the decoding; not joinable when none could be had

    later_part(int file, size_t part_from, size_t part_end, const char* file_path, cat_numbers numbers)
        : fd(file), from(part_from), end(part_end), path(file_path), cats(numbers) {}

    void run() {
        bin_reader r(fd, from, end);
        bool read = read_items<true>(r, path, cats, at, end, *this, &abandoned) && r.at_end();
        std::lock_guard<std::mutex> held(lock);
        whole = read;
        done = true;
        if (waited_for) wake.notify_one();
    }
    // The decoding's sink: n more records were decoded.
    void add(elem*, size_t n) {
        std::lock_guard<std::mutex> held(lock);
        decoded += n;
        if (waited_for) wake.notify_one();
    }
    // Hands the part's records to `list` as they are decoded, until the
    // decoding ends; true when it ended at the file's end. Where it ended
    // early, at.end_offset is the first record it left.
    bool hand_over(list_loader& list) {
        for (size_t taken = 0;;) {
            std::unique_lock<std::mutex> held(lock);
            while (decoded == taken && !done) {
                waited_for = true;
                wake.wait(held);
                waited_for = false;
            }
            size_t now = decoded;
            bool ended = done;
            held.unlock();
            list.add(at.records + taken, now - taken);
            taken = now;
            if (ended) break;
        }
        thread.join();
        return whole;
    }
    void abandon() {
        abandoned = true;
        thread.join();
    }
};

// The reader stands behind the file's version: -1 when it is this format's,
// else what load_bin returns, its message logged.
int refuse_version(bin_reader& r, const char* path) {
    unsigned version = r.u16v();
    if (!r.ok && r.failed) {
        log_error("ERROR: cannot read %s; %s\n", path, strerror(r.error));
        return LOAD_UNREADABLE;
    }
    if (!r.ok || version != BIN_FORMAT_VERSION) {
        log_error("WARNING: Old format of binary file detected (or binary file corrupted) \"%s\", I will try "
                  "to read elements.xml instead if possible.\n",
                  path);
        set_time_of_start(vd_now());
        return 1;
    }
    return -1;
}

// What the file's category records gave.
struct file_categories {
    std::vector<int> map;                      // map[n]: the index of the category read as number n
    std::vector<std::pair<int, u16>> forward;  // numbers whose parent's number lies ahead, with that number
    bool too_long = false;                     // a name was longer than a save writes: the file is rejected
};

// Reads the n_cats category records into the emptied category array.
void read_categories(bin_reader& r, unsigned n_cats, file_categories* read) {
    for (unsigned i = 0; i < n_cats && r.ok; i++) {
        unsigned p = r.u16v();
        unsigned len = r.u16v();
        // The message keeps its old wording, but the file is only rejected:
        // elements.xml may still hold the database, and vd_init ends the
        // process itself when neither file can be read.
        if (len > MAX_CTGR_LEN + 1) {
            log_error("FATAL ERROR: load_bin(): len(=%hu) > (MAX_CTGR_LEN + 1)\n", (unsigned short)len);
            read->too_long = true;
            break;
        }
        char name[MAX_CTGR_LEN + 2] = {0};
        r.bytes(name, len);
        if (!r.ok) break;
        name[len] = 0;
        int parent = p < i ? read->map[p] : -1;
        if (p > i) read->forward.push_back({(int)i, (u16)p});
        bool fresh = categories_count == 0 && (!name[0] || name[0] == '\n');
        int index = find_or_add_cat_checked(name, parent);
        read->map.push_back(index);
        if (index != (int)i || fresh) log_fixed_cat(i, index);
        category* c = categories[index];
        c->qbgclr = r.u32v();
        c->abgclr = r.u32v();
        c->qfntclr = r.u32v();
        c->afntclr = r.u32v();
        char** texts[4] = {&c->qimg, &c->aimg, &c->qfont, &c->afont};
        for (char** t : texts) {
            unsigned n;
            const char* text = r.text(&n);
            set_text(t, text, n);
        }
    }
}

// Where the item records of a file go: the blocks, and where a later part
// decoded on a thread of its own starts in the file and in them.
struct item_places {
    load_blocks blocks;
    size_t split = 0;          // the later part's offset in the file; 0 = decoded in one part
    size_t later_records = 0;  // the later part's records from this many bytes into the records' block
    size_t later_texts = 0;    // its texts from this many bytes into the texts' block
    size_t room = 0;           // records the records' block has room for
};

// A large file is decoded in two parts when a record is found to start
// near where the later part would. The records in one array, the texts in
// one block, the later part's from a huge page on past the most the earlier
// part can take. Both are sized for the most the file can hold; the pages
// of the stretches left unused are never touched, so they cost no memory.
item_places place_items(const bin_reader& r, bool items_follow, cat_numbers cats) {
    item_places at;
    const size_t first = r.offset();
    if (items_follow && r.size - first >= kSplitFrom)
        at.split =
            guess_record_start(r.fd, first + (size_t)((double)(r.size - first) * kEarlierShare), r.size, cats.known);
    const size_t split = at.split;
    at.later_records = split ? heap_huge_pages((split - first) / kMinRecord * sizeof(elem)) : 0;
    at.later_texts = split ? heap_huge_pages(split - first + kTextSlack) : 0;
    const size_t later_room = split ? (r.size - split) / kMinRecord + 1 : 0;
    at.room = !items_follow ? 0 : split ? at.later_records / sizeof(elem) + later_room : r.most_records();
    load_blocks& blocks = at.blocks;
    blocks.record_bytes = (at.room ? at.room : 1) * sizeof(elem);
    blocks.records = heap_block(blocks.record_bytes, &blocks.records_mapped);
    // A record of the file takes more bytes than its texts with their ends;
    // copy_text's slack follows.
    blocks.text_bytes = !items_follow ? 1 : at.later_texts + (r.size - (split ? split : first)) + 1 + kTextSlack;
    blocks.texts = heap_block(blocks.text_bytes, &blocks.texts_mapped);
    return at;
}

// A decoding's place from `records` and `texts` bytes into the blocks on,
// with room for `count` records, `record_bytes` and `text_bytes` of the
// blocks its own.
item_store store_at(const load_blocks& blocks, size_t records, size_t texts, size_t count, size_t record_bytes,
                    size_t text_bytes) {
    item_store at;
    at.records = (elem*)((char*)blocks.records + records);
    at.texts = at.text_end = (char*)blocks.texts + texts;
    at.room = count;
    if (blocks.records_mapped) at.stretches[0] = at.records;
    if (blocks.texts_mapped) at.stretches[1] = at.texts;
    at.stretch_bytes[0] = record_bytes;
    at.stretch_bytes[1] = text_bytes;
    return at;
}

// Decodes the item records into their places and hands them to the list in
// the file's order: in two parts at once where a later part was placed and
// a thread can be had, else in one. A failure is left in r.
void read_file_items(bin_reader& r, const char* path, cat_numbers cats, const item_places& places,
                     list_loader& list) {
    const load_blocks& blocks = places.blocks;
    const size_t split = places.split;
    item_store at = store_at(blocks, 0, 0, places.room, blocks.record_bytes, blocks.text_bytes);
    later_part part(r.fd, split, r.size, path, cats);
    if (split) {
        const size_t later_bytes = blocks.record_bytes - places.later_records;
        part.at = store_at(blocks, places.later_records, places.later_texts, later_bytes / sizeof(elem), later_bytes,
                           blocks.text_bytes - places.later_texts);
        try {
            part.thread = start_helper_thread("item decoder", [&part] { part.run(); });
            at = store_at(blocks, 0, 0, places.later_records / sizeof(elem), places.later_records, places.later_texts);
        } catch (const std::system_error&) {
            // No thread to be had: the file is decoded in one part.
        }
    }
    bool read = read_items<false>(r, path, cats, at, part.thread.joinable() ? split : r.size, list, nullptr);
    if (part.thread.joinable()) {
        if (read && r.offset() == split) {
            if (!part.hand_over(list)) {
                // From the record that needs a message on, the part is
                // decoded here, after what was handed over.
                bin_reader rest(r.fd, part.at.end_offset, r.size);
                read_items<false>(rest, path, cats, part.at, r.size, list, nullptr);
                r.ok = rest.ok;
                r.failed = rest.failed;
                r.error = rest.error;
            }
            at.cut += part.at.cut;
        } else {
            // The guess was wrong (or the earlier part cannot be read):
            // the rest is decoded here, over what the later part left,
            // the earlier part's place reaching over the whole blocks.
            part.abandon();
            at.room = places.room;
            at.stretch_bytes[0] = blocks.record_bytes;
            at.stretch_bytes[1] = blocks.text_bytes;
            if (read) read_items<false>(r, path, cats, at, r.size, list, nullptr);
        }
    }
    for (long i = 0; i < at.cut; i++) count_cut_text();
}

// Ends the load once everything is read: the list made of the records, or,
// where the file could not be read whole, nothing kept, with its message.
int finish_load(bin_reader& r, FILE* f, const char* path, bool too_long, const load_blocks& blocks,
                list_loader& list) {
    if (!r.ok && r.failed) {
        log_error("ERROR: cannot read %s; %s\n", path, strerror(r.error));
        heap_block_free(blocks.records, blocks.record_bytes, blocks.records_mapped);
        heap_block_free(blocks.texts, blocks.text_bytes, blocks.texts_mapped);
        free_categories();
        r.close(f, path);
        return LOAD_UNREADABLE;
    }
    if (!r.ok || too_long) {
        note_damaged_file(path);
        if (!too_long)
            log_error("ERROR: a problem while reading binary file format was detected.\nPossible reasons:\n\t1. "
                      "Bug in Tessavoran core related to load/save binary file format routines (unlikely).\n\t2. "
                      "I/O error (e.g., failure of disk).\n\t3. Data wasn't fully saved on last Tessavoran exit "
                      "(e.g., sudden lack of power supply while writting database).\nTherefore I can't read %s; I "
                      "will try to load the database version in XML format.\n",
                      path);
        heap_block_free(blocks.records, blocks.record_bytes, blocks.records_mapped);
        heap_block_free(blocks.texts, blocks.text_bytes, blocks.texts_mapped);
        free_categories();
        set_time_of_start(vd_now());
        r.close(f, path);
        return 1;
    }
    r.close(f, path);
    if (categories_count == 0) create_root_cat();
    list.complete(blocks);
    return 0;
}

}  // namespace

int load_bin(const char* path) {
    if (elem_list) {
        log_error("WARNING: load_bin(): List is not empty! I will call erase_memory_after_ll() myself.\n");
        erase_memory_after_ll();
    }
    FILE* f = open_io_stream(path, "rb");
    if (!f) {
        set_time_of_start(vd_now());
        return 1;
    }
    bin_reader r{f};
    int refused = refuse_version(r, path);
    if (refused >= 0) {
        r.close(f, path);
        return refused;
    }
    set_time_of_start(r.u32v());
    unsigned n_cats = r.u16v();
    if (categories_count) free_categories();
    file_categories read;
    read_categories(r, n_cats, &read);
    bool items_follow = r.ok && !read.too_long;
    cat_numbers cats{read.map.data(), (unsigned)std::min<size_t>(n_cats, read.map.size()), n_cats};
    item_places places = place_items(r, items_follow, cats);
    list_loader list;
    if (items_follow) {
        if (categories_count < n_cats)
            log_error("Warning: %d category/categories data was superflous in elements.bin\n",
                      (int)(n_cats - categories_count));
        if (!read.forward.empty()) link_forward_parents(read.forward, read.map);
        else set_cats_sorted(1);
        read_file_items(r, path, cats, places, list);
    }
    return finish_load(r, f, path, read.too_long, places.blocks, list);
}
