// The tagged text format: writers of queue.txt and of the export, and the
// reader that appends such a file to the queue, stick groups and media
// included: a scan of the file that touches nothing shared, then the entering
// of what it found into the store; the scan may run on a helper thread while
// the open loads the item file. Stick groups never reach past the category
// block they open in.
#include "engine/tagged_text.h"
#include "engine/background_save.h"
#include "engine/categories.h"
#include "engine/damaged_files.h"
#include "engine/dbfolder.h"
#include "engine/encoding.h"
#include "engine/file_io.h"
#include "engine/heap.h"
#include "engine/helper_thread.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/queue_import.h"
#include "engine/replacing_file.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define MAX_TEXT 8191
#define LINE_PIECE 8192

static const char QUEUE_HEADER[] =
    "queue.txt\n"
    "Here are items (if any) that are waiting for introduction into learning process.\n"
    "Lines that don't begin with <q>, <a> or <category\n"
    "are ignored (unless a tag is already opened).\n"
    "Tessavoran DELETES element taken from this file (so it goes to the learning process only once).\n"
    "Format:\n"
    "\t<q>Question?</q>\n"
    "\t<a>An answer!</a>\n"
    "\n"
    "\t<q>questions\n"
    "\tand answers</q>\n"
    "\t<a>can\n"
    "\tbe\n"
    "\tmulti-line</q>\n"
    "\n"
    "\t<category name=\"blah\">\n"
    "\titem(s) here\n"
    "\t</category>\n"
    "\n"
    "Items without category go into default category (i.e. the first category that is listed in any dialog with categories).\n"
    "This file should be saved using UTF-8 encoding.\n"
    "\n";

// ---- writing ----

void write_qa(FILE* f, const char* q, const char* a) {
    fputs("<q>", f);
    fputs(q ? q : "", f);
    fputs("</q>\n<a>", f);
    fputs(a ? a : "", f);
    fputs("</a>\n\n", f);
}

void write_queued_item(FILE* f, const elem_queue* p, const elem_queue* s, stick_groups* open) {
    bool h_next = p->hstick && s && s->id == p->hstick;
    bool s_next = p->sstick && s && s->id == p->sstick;
    if (!open->hard && h_next) {
        fputs("<hs>\n\n", f);
        open->hard = true;
    }
    if (!open->soft && s_next) {
        fputs("<ss>\n\n", f);
        open->soft = true;
    }
    if (p->hstick && !h_next) fprintf(f, "<hstick=%lu>\n", (unsigned long)p->hstick);
    else if (p->sstick && !s_next) fprintf(f, "<sstick=%lu>\n", (unsigned long)p->sstick);
    write_qa(f, p->q, p->a);
    if (open->hard && !p->hstick) {
        fputs("</hs>\n\n", f);
        open->hard = false;
    }
    if (open->soft && !p->sstick) {
        fputs("</ss>\n\n", f);
        open->soft = false;
    }
}

// One category's queued items in queue order.
static void write_cat_queue_items(const ctgr_buckets<elem_queue>& b, int c, FILE* f, int* count) {
    stick_groups open;
    for (int i = b.first[c]; i < b.first[c + 1]; i++, ++*count)
        write_queued_item(f, b.items[i], i + 1 < b.first[c + 1] ? b.items[i + 1] : nullptr, &open);
}

void write_block_start(FILE* f, int c) {
    const category* cat = get_cat(c);
    fprintf(f, "<category name=\"%s\">\n\n", cat && cat->name ? cat->name : "");
}

int write_queue_file(const char* tmp) {
    FILE* f = open_temporary_stream(tmp);
    if (!f) {
        log_error("ERROR: can't open queue.txt file for writing.\n");
        return 1;
    }
    fputs(QUEUE_HEADER, f);
    if (queue_list && categories_count == 0) create_root_cat();
    int n = categories_count;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr >= n) {
            log_error("Element in queue has invalid category, moving it to first main category (elq->ctgr=%d, "
                      "Categories=%d)\n",
                      q->ctgr, n);
            q->ctgr = 0;
        }
    ctgr_buckets<elem_queue> b = bucket_by_ctgr(queue_list, n);
    cat_tree tree = build_cat_tree();
    std::vector<int> subtree(n, 0);
    for (int root : tree.roots)
        walk_cat_tree(
            tree, root, [](int) { return true; },
            [&](int c) {
                subtree[c] += b.first[c + 1] - b.first[c];
                int p = categories[c]->parent;
                if (p != c && p < n) subtree[p] += subtree[c];
            });
    int count = 0;
    for (int root : tree.roots)
        walk_cat_tree(
            tree, root,
            [&](int c) {
                if (subtree[c] < 1) return false;
                write_block_start(f, c);
                return true;
            },
            [&](int c) {
                write_cat_queue_items(b, c, f, &count);
                fputs("</category>\n\n", f);
            });
    if (close_written_stream(f, tmp, "Cannot close \"%s\"; %s\n")) {
        remove(tmp);
        return 1;
    }
    return 0;
}

int save_queue() {
    background_save_settle();
    const std::string tmp = folder_file("queue.tmp");
    if (write_queue_file(tmp.c_str())) return 1;
    if (!replace_by_temporary("queue.tmp", "queue.txt")) return 0;
    remove(tmp.c_str());
    return 1;
}

// ---- media ----

// The text between the first open tag and the next close tag, or "".
static std::string extract_tag_content(const char* text, const char* open, const char* close) {
    const char* s = text ? strstr(text, open) : nullptr;
    if (!s) return "";
    s += strlen(open);
    const char* e = strstr(s, close);
    return e ? std::string(s, e) : "";
}

// The source is opened once, and only a regular file: a pipe of its name
// would keep the import waiting for a writer. The copy takes its name only
// once whole: one cut off, even by a kill, must not leave a part that every
// later import takes for the file and never copies again.
static void copy_one(const std::string& name, const char* folder, import_made* made) {
    if (name.empty() || name[0] == '/') return;
    char* dst = safe_join(path_to_data_dir, name.c_str());
    char* src = dst ? safe_join(folder, name.c_str()) : nullptr;
    if (src && !file_exists(dst)) {
        const int in = open_regular_file(src);
        if (in >= 0) {
            create_dirs_for_fname(dst, made ? &made->folders : nullptr);
            whole_file_step step;
            const int error = copy_whole_file(in, dst, false, &step);
            if (!error) {
                if (made) made->files.push_back(dst);
            } else if (step == OPENING_TEMPORARY) {
                log_error("%s(), cannot open dstFileName(%s)\n", "copy_file", dst);
            } else if (error != EEXIST) {
                log_error("Cannot close \"%s\"; %s\n", dst, strerror(error));
            }
            close(in);
        } else if (errno == 0) {  // there, but no regular file
            log_error("%s(), cannot open srcFileName(%s)\n", "copy_file", src);
        }
    }
    free(src);
    free(dst);
}

void copy_file(const char* question, const char* answer, const char* folder, import_made* made) {
    for (const char* text : {question, answer}) {
        copy_one(extract_tag_content(text, "<img>", "</img>"), folder, made);
        copy_one(extract_tag_content(text, "<snd>", "</snd>"), folder, made);
    }
}

// ---- reading ----

namespace {
// Whether the zero-ended s starts with the tag.
template <size_t N>
bool opens_with(const char* s, const char (&tag)[N]) {
    for (size_t i = 0; i < N - 1; i++)
        if (s[i] != tag[i]) return false;
    return true;
}

// Which tag ends an answer: the first "</a>" that closes no web link the
// answer opened before it. Told the answer's tags in turn.
struct answer_end_rule {
    bool in_link = false;  // a web link is open
    // Whether the tag at hand ends the answer; opens(tag) tells whether it is tag.
    template <class Opens>
    bool ends_at(Opens opens) {
        if (opens("<a href=")) {
            in_link = true;
        } else if (opens("</a>")) {
            if (!in_link) return true;
            in_link = false;
        }
        return false;
    }
};
}  // namespace

const char* find_answer_end(const char* line) {
    answer_end_rule rule;
    for (const char* p = strchr(line, '<'); p; p = strchr(p + 1, '<'))
        if (rule.ends_at([p](const auto& tag) { return opens_with(p, tag); })) return p;
    return nullptr;
}

u32 parse_stick_id(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    unsigned long long v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        v = v * 10 + (*text - '0');
        if (v > 0xFFFFFFFFull) return 0;
    }
    return (u32)v;
}

// What the reading of a tagged text file found, in the file's order, before
// anything of it enters the store: the items with their texts, the category
// blocks opened and closed, and what is to be logged and counted. It keeps
// no table of its own beside the records: they are chained in the file's
// order and carry what the entering needs to know of them in fields the
// entering sets anew.
struct queue_scan {
    // A category block opened or closed between two items.
    struct mark {
        size_t items;  // items read before it
        u32 name;      // an opening: index of the category's name in names
        bool open;     // an opening; else a closing
    };
    // Until the record is entered, its id tells whether a group sticks it
    // to the item read after it, and its partners are those named on their
    // own lines before it.
    static const u32 kHardNext = 1, kSoftNext = 2;
    elem_queue* first = nullptr;      // the items read, chained through next in the file's order; owned until entered
    elem_queue* last = nullptr;       // the item read last; null before the first
    size_t items = 0;                 // items in the chain
    std::vector<mark> marks;          // the category blocks opened and closed, in the file's order
    std::vector<std::string> names;   // names of the categories opened
    // The records' array and the texts' block the items were made in, sized
    // for the most the file can hold; owned until entered.
    load_blocks blocks;
    size_t records_used = 0;          // records of the array taken
    size_t text_used = 0;             // bytes of the texts' block taken
    size_t texts_in_block = 0;        // texts of the block that items read hold
    bool opened = false;              // the file could be opened
    int open_errno = 0;               // why it could not be opened
    int read_errno = 0;               // a read failed with it; 0 = read to its end
    int end_state = 0;                // the reader's state at the file's end; 0 = no item left unfinished
    int skipped = 0;                  // items lost to damage
    long cut = 0;                     // texts cut to the item text limit

    queue_scan() = default;
    queue_scan(const queue_scan&) = delete;
    queue_scan& operator=(const queue_scan&) = delete;
    // Frees what was not entered: a record or a text that did not fit the
    // blocks was allocated on its own.
    ~queue_scan() {
        while (first) {
            elem_queue* rec = first;
            first = rec->next;
            for (char* t : {rec->q, rec->a})
                if (!in_texts(t)) free(t);
            if (!in_block(rec, blocks.records, blocks.record_bytes)) free(rec);
        }
        heap_block_free(blocks.records, blocks.record_bytes, blocks.records_mapped);
        heap_block_free(blocks.texts, blocks.text_bytes, blocks.texts_mapped);
    }

    bool in_texts(const void* p) const { return in_block(p, blocks.texts, blocks.text_bytes); }

    // A zeroed record, from the array while it has room.
    elem_queue* new_record() {
        if (records_used < blocks.record_bytes / sizeof(elem_queue))
            return (elem_queue*)blocks.records + records_used++;
        return (elem_queue*)xcalloc(1, sizeof(elem_queue));
    }
    // Chains an item read behind the others.
    void add(elem_queue* rec) {
        (last ? last->next : first) = rec;
        last = rec;
        items++;
    }
    // Room for a text of n bytes and its zero, from the block while it has room.
    char* text_room(size_t n) {
        if (blocks.text_bytes - text_used > n) {
            char* t = (char*)blocks.texts + text_used;
            text_used += n + 1;
            texts_in_block++;
            return t;
        }
        return (char*)xmalloc(n + 1);
    }
};

namespace {
// Bytes past a piece's end that a tag compare or a scan of the buffer may
// read; they lie within the buffer.
const size_t kTagReach = 16;

// Whether s starts with tag: the compared bytes may pass the piece's end, by
// fewer than kTagReach bytes, where a zero or a line end stops any match.
template <size_t N>
bool starts(const char* s, const char (&tag)[N]) {
    static_assert(N <= kTagReach, "tag longer than the padding after a file");
    return memcmp(s, tag, N - 1) == 0;
}

// Whether the N - 1 bytes at s, all before limit, are the tag.
template <size_t N>
bool tag_at(const char* s, const char* limit, const char (&tag)[N]) {
    return (size_t)(limit - s) >= N - 1 && memcmp(s, tag, N - 1) == 0;
}

// The first '<', line end or zero byte at or after s, before limit; limit
// when there is none. Whole blocks are compared at once: they may reach
// fewer than kTagReach bytes past limit.
const char* next_mark(const char* s, const char* limit) {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<'), newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    for (; s < limit; s += 16) {
        __m128i v = _mm_loadu_si128((const __m128i*)s);
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, newline)),
                                    _mm_cmpeq_epi8(v, zero));
        if (unsigned mask = (unsigned)_mm_movemask_epi8(hits)) return std::min(s + __builtin_ctz(mask), limit);
    }
    return limit;
#else
    for (; s < limit; s++)
        if (*s == '<' || *s == '\n' || *s == '\0') return s;
    return limit;
#endif
}

// The end of the piece that s lies in: past its line end, else limit.
const char* piece_end(const char* s, const char* limit) {
    if (s < limit && *s == '\n') return s + 1;
    const char* nl = (const char*)memchr(s, '\n', limit - s);
    return nl ? nl + 1 : limit;
}

// Parses the file's lines as they would come from read_line in pieces of
// LINE_PIECE bytes at most, each looked at once as it is found: the texts
// are copied once, into the scan's blocks, and nothing of the store is
// looked at. A search within a piece stops at its first zero byte, as one
// over a zero-ended line would.
class queue_parser {
public:
    // size: the file's bytes, when known; 0 when not.
    queue_parser(queue_scan& s, size_t size) : s_(s) {
        // Each text with its zero is no longer than the bytes it was read
        // from with its opening tag. Items of fewer bytes than kItemBytes
        // (a short question and answer with their tags) may outnumber the
        // records' room; what does not fit is allocated on its own.
        const size_t kItemBytes = 32;
        s_.blocks.record_bytes = (size / kItemBytes + 1) * sizeof(elem_queue);
        s_.blocks.records = heap_block(s_.blocks.record_bytes, &s_.blocks.records_mapped);
        s_.blocks.text_bytes = size + 1;
        s_.blocks.texts = heap_block(s_.blocks.text_bytes, &s_.blocks.texts_mapped);
    }

    // Parses the piece that starts at line: it ends after the first line
    // end before limit, else at limit, which is LINE_PIECE - 1 bytes on or
    // the file's end. At least kTagReach bytes of the buffer follow limit,
    // the first of them a zero at the file's end. Returns the piece's end.
    char* piece(char* line, char* limit) {
        if (first_line_) {
            first_line_ = false;
            if (starts(line, "\xEF\xBB\xBF")) line += 3;
        }
        switch (state_) {
        case 0:
            // Every line that means something here is a tag; most others are the blank ones between items.
            if (line[0] != '<') return (char*)piece_end(line, limit);
            if (starts(line, "<q>")) return question(line + 3, limit);
            return other_tag(line, (char*)piece_end(line, limit));
        case 1:
            return question(line, limit);
        case 2:
            // A question before the pending one's answer is lost.
            if (starts(line, "<q>")) s_.skipped++;
            if (!starts(line, "<a>")) return (char*)piece_end(line, limit);
            return answer(line + 3, limit);
        default:
            return answer(line, limit);
        }
    }

    void finish() {
        end_groups();
        s_.end_state = state_;
        if (state_ != 0) s_.skipped++;
        if (question_ && s_.in_texts(question_)) s_.texts_in_block--;
        else free(question_);
        question_ = nullptr;
    }

private:
    queue_scan& s_;
    int state_ = 0;               // 0 between items, 1 in a question, 2 awaiting the answer, 3 in it
    std::string q_, a_;           // the texts gathered over lines so far
    char* question_ = nullptr;    // the finished question of the item being read
    u32 hstick_ = 0, sstick_ = 0; // partners named on their own lines for the next item
    bool hard_ = false, soft_ = false;  // a hard (soft) group is open
    bool first_line_ = true;      // no piece parsed yet

    // Appends text, keeping the whole within one byte over the item text
    // limit, the byte that tells the text was cut. A line that a text runs
    // on past loses its carriage returns (its line end in a CR-LF file); the
    // text before a closing tag stands as it is.
    static void append_capped(std::string& acc, const char* s, size_t n, bool drop_cr) {
        const char* end = s + n;
        // A run up to the next carriage return to drop goes in at once.
        while (s < end && acc.size() <= MAX_TEXT) {
            const char* cr = drop_cr ? (const char*)memchr(s, '\r', end - s) : nullptr;
            const char* run_end = cr ? cr : end;
            acc.append(s, std::min((size_t)(run_end - s), MAX_TEXT + 1 - acc.size()));
            s = cr ? cr + 1 : end;
        }
    }

    // The n bytes at s as a text of the item.
    char* copy_bytes(const char* s, size_t n) {
        char* t = s_.text_room(n);
        memcpy(t, s, n);
        t[n] = '\0';
        return t;
    }

    // A text as an item keeps it: cut to the limit (and counted), and ending
    // at its first zero byte.
    char* copy_text(const char* s, size_t n) {
        if (n > MAX_TEXT) {
            n = MAX_TEXT;
            s_.cut++;
        }
        if (const char* zero = (const char*)memchr(s, '\0', n)) n = zero - s;
        return copy_bytes(s, n);
    }

    // The text gathered in acc with its last run, the n bytes at s, which end
    // at the closing tag a search stopping at a zero byte found; acc is
    // emptied, keeping its room. A text on one line is copied straight: it
    // holds no zero byte and fits in the limit.
    char* finish_text(std::string& acc, const char* s, size_t n) {
        if (acc.empty()) return copy_bytes(s, n);
        append_capped(acc, s, n, false);
        char* t = copy_text(acc.data(), acc.size());
        acc.clear();
        return t;
    }

    // A group still open where its block ends (or the file does) would stick
    // its last item to whatever comes next: that partner is dropped.
    void end_groups() {
        if (s_.last) {
            if (hard_) s_.last->id &= ~queue_scan::kHardNext;
            if (soft_) s_.last->id &= ~queue_scan::kSoftNext;
        }
        hard_ = soft_ = false;
    }

    void mark(bool open, u32 name) { s_.marks.push_back({s_.items, name, open}); }

    // A line between items that opens with a tag other than a question's,
    // parsed zero-ended at its end.
    char* other_tag(char* line, char* end) {
        char kept = *end;
        *end = '\0';
        if (starts(line, "</category>")) {
            mark(false, 0);
            end_groups();
        } else if (starts(line, "</hs>")) {
            if (s_.last) s_.last->id &= ~queue_scan::kHardNext;
            hard_ = false;
        } else if (starts(line, "</ss>")) {
            if (s_.last) s_.last->id &= ~queue_scan::kSoftNext;
            soft_ = false;
        } else if (starts(line, "<category name=")) {
            const char* p = line + 15;
            if (*p == '"') p++;
            const char* e = strchr(p, '"');
            if (!e) e = strchr(p, '>');
            if (!e) e = p + strcspn(p, "\r\n");
            s_.names.emplace_back(p, e);
            mark(true, (u32)(s_.names.size() - 1));
            end_groups();
        } else if (starts(line, "<hs>")) {
            hard_ = true;
        } else if (starts(line, "<ss>")) {
            soft_ = true;
        } else if (starts(line, "<hstick=")) {
            hstick_ = parse_stick_id(line + 8);
        } else if (starts(line, "<sstick=")) {
            sstick_ = parse_stick_id(line + 8);
        }
        *end = kept;
        return end;
    }

    // A piece of a question from text on: up to its closing tag the question
    // is finished, else the piece is gathered.
    char* question(char* text, char* limit) {
        for (const char* s = next_mark(text, limit); s < limit; s = next_mark(s + 1, limit)) {
            if (*s != '<') return gather(q_, text, s, limit, 1);
            if (tag_at(s, limit, "</q>")) {
                question_ = finish_text(q_, text, s - text);
                state_ = 2;
                return (char*)piece_end(s + 4, limit);
            }
        }
        return gather(q_, text, limit, limit, 1);
    }

    // A piece of an answer from text on: up to its closing tag, passing over
    // those that close a web link opened earlier in the piece, the item is
    // complete, else the piece is gathered.
    char* answer(char* text, char* limit) {
        answer_end_rule rule;
        for (const char* s = next_mark(text, limit); s < limit; s = next_mark(s + 1, limit)) {
            if (*s != '<') return gather(a_, text, s, limit, 3);
            if (rule.ends_at([s, limit](const auto& tag) { return tag_at(s, limit, tag); })) {
                complete(finish_text(a_, text, s - text));
                // The blank line that mostly follows an item changes
                // nothing between items: it is passed at once (the
                // byte after the buffer's data is a zero).
                char* end = (char*)piece_end(s + 4, limit);
                return end + (*end == '\n');
            }
        }
        return gather(a_, text, limit, limit, 3);
    }

    // The piece from text to its end, found from stop (its line end, a zero
    // byte or limit) on, runs on to the next line: it goes into acc and the
    // reader stays in (or enters) state.
    char* gather(std::string& acc, char* text, const char* stop, char* limit, int state) {
        char* end = (char*)piece_end(stop, limit);
        append_capped(acc, text, end - text, true);
        state_ = state;
        return end;
    }

    // The item whose answer is this is complete.
    void complete(char* answer) {
        elem_queue* rec = s_.new_record();
        rec->q = question_;
        rec->a = answer;
        question_ = nullptr;
        rec->hstick = hstick_;
        rec->sstick = sstick_;
        // A partner named on its own line wins over the group's next item.
        rec->id = (hard_ && !hstick_ ? queue_scan::kHardNext : 0) | (soft_ && !sstick_ ? queue_scan::kSoftNext : 0);
        s_.add(rec);
        hstick_ = sstick_ = 0;
        state_ = 0;
    }
};

// The file's text read in chunks and parsed, a few pieces at a time; the
// scan's errors are set. A file that cannot be read is left alone.
class file_scan {
public:
    file_scan(text_file& file, queue_scan& s) : s_(s), reading_(file) {
        if (!reading_.ready()) {
            s.open_errno = file.open_errno();
            done_ = true;
            return;
        }
        s.opened = true;
        parser_.reset(new queue_parser(s, file.utf8_size()));
        buf_.resize(kChunk + LINE_PIECE + kTagReach);
    }
    file_scan(const file_scan&) = delete;
    file_scan& operator=(const file_scan&) = delete;

    // Parses up to `pieces` more pieces; true once the file is parsed.
    bool some(size_t pieces) {
        if (done_) return true;
        // A chunk stays in the processor's cache while it is parsed, and
        // costs few fresh pages. A piece is parsed once its end is in the
        // buffer: a whole piece's bytes, or the file's end; what is left is
        // moved to the front and continued.
        char* const data = buf_.data();
        for (size_t parsed = 0;;) {
            while (at_ < filled_ && (at_end_ || filled_ - at_ >= kPiece)) {
                if (parsed++ == pieces) return false;
                at_ = parser_->piece(data + at_, data + std::min(filled_, at_ + kPiece)) - data;
            }
            if (at_end_) break;
            memmove(data, data + at_, filled_ - at_);
            filled_ -= at_;
            at_ = 0;
            const size_t got = reading_.read(data + filled_, kChunk);
            filled_ += got;
            if (got < kChunk) {
                at_end_ = true;
                s_.read_errno = reading_.failed();
            }
            data[filled_] = '\0';
        }
        parser_->finish();
        done_ = true;
        return true;
    }

private:
    static const size_t kChunk = 64u << 10, kPiece = LINE_PIECE - 1;
    queue_scan& s_;                          // what the reading finds
    text_reading reading_;                   // the file's text
    std::unique_ptr<queue_parser> parser_;   // the parser of its pieces
    std::vector<char> buf_;                  // a chunk read, with room for a piece's rest and the tags' reach
    size_t filled_ = 0;                      // bytes of buf_ read
    size_t at_ = 0;                          // the next piece's offset in buf_
    bool at_end_ = false;                    // the text has no more bytes
    bool done_ = false;                      // the text is parsed, or cannot be read
};

// A queue file (the folder's own, or one to append) is read whatever it is.
void scan_file(const char* path, queue_scan& s) {
    text_file file(path, false);
    file_scan(file, s).some(SIZE_MAX);
}

// What a scan found entered into the store, in the file's order, a few items
// at a time; the records and texts are the store's from the start, and those
// not entered are freed with this.
class scan_entry {
public:
    scan_entry(queue_scan& s, const char* path, int category, int* unreadable, import_made* made)
        : s_(s), path_(path), category_(category), unreadable_(unreadable), made_(made) {
        if (!s.opened) {
            if (unreadable) *unreadable = s.open_errno != ENOENT;
            done_ = true;
            return;
        }
        const char* slash = strrchr(path, '/');
        folder_ = slash ? std::string(path, slash + 1) : std::string("./");
        copy_media_ = path_to_data_dir[0] && !same_path(folder_.c_str(), path_to_data_dir);
        for (long i = 0; i < s.cut; i++) count_cut_text();
        adopt_queue_blocks(s.blocks, s.records_used, s.texts_in_block);
        s.blocks = load_blocks();
        mark_ = s.marks.begin();
    }
    ~scan_entry() {
        while (s_.first) {
            elem_queue* e = s_.first;
            s_.first = e->next;
            free_elq_record(e);
        }
        s_.last = nullptr;
    }
    scan_entry(const scan_entry&) = delete;
    scan_entry& operator=(const scan_entry&) = delete;

    // Enters up to `items` more items; true once all are, the reading's
    // problems logged.
    bool some(size_t items) {
        if (done_) return true;
        for (size_t n = 0;; item_++) {
            for (; mark_ != s_.marks.end() && mark_->items == item_; ++mark_) {
                if (mark_->open) {
                    blocks_.push_back(find_or_add_cat_checked(s_.names[mark_->name].c_str(),
                                                              blocks_.empty() ? -1 : blocks_.back(), &names_));
                } else if (blocks_.empty()) {
                    log_error("WARNING: excessive </category> tag detected.\n");
                } else {
                    blocks_.pop_back();
                }
            }
            elem_queue* e = s_.first;
            if (!e) break;
            if (n++ == items) return false;
            s_.first = e->next;
            if (!blocks_.empty()) {
                e->ctgr = (u16)blocks_.back();
            } else {
                if (categories_count == 0) create_root_cat();
                e->ctgr = category_ >= 0 && category_ < categories_count ? (u16)category_ : 0;
            }
            if (copy_media_) copy_file(e->q, e->a, folder_.c_str(), made_);
            bool hard_next = e->id & queue_scan::kHardNext, soft_next = e->id & queue_scan::kSoftNext;
            u32 hstick = e->hstick, sstick = e->sstick;
            e->id = e->hstick = e->sstick = 0;
            append_read_elq(e);
            e->hstick = hard_next ? e->id + 1 : hstick;
            e->sstick = soft_next ? e->id + 1 : sstick;
            note_elq_sticks(e);
            appended_++;
        }
        s_.last = nullptr;
        if (s_.end_state != 0) log_error("%s(), state=%d\n", "append_queue", s_.end_state);
        if (s_.read_errno) {
            log_error("ERROR: cannot read %s; %s\n", path_.c_str(), strerror(s_.read_errno));
            if (unreadable_) *unreadable_ = 1;
        }
        note_skipped_records(path_.c_str(), s_.skipped);
        done_ = true;
        return true;
    }
    // Items entered so far.
    int appended() const { return appended_; }

private:
    queue_scan& s_;                              // what the reading found; its records not yet entered
    std::string path_;                           // the file read
    int category_;                               // the category of items outside every block
    int* unreadable_;                            // set when the file cannot be read; may be null
    import_made* made_;                          // where the media files copied are told; may be null
    std::string folder_;                         // the file's folder, where its media lie
    bool copy_media_ = false;                    // the media are copied into the database folder
    std::vector<int> blocks_;                    // the category blocks open, innermost last
    cat_name_index names_;                       // the categories by name, as blocks open
    std::vector<queue_scan::mark>::const_iterator mark_;  // the next block opened or closed
    size_t item_ = 0;                            // items passed so far
    int appended_ = 0;                           // items entered so far
    bool done_ = false;                          // every item is entered, or there was none to read
};

// Enters what the scan found into the store, in the file's order.
int enter_scan(queue_scan& s, const char* path, int category, int* unreadable) {
    scan_entry entry(s, path, category, unreadable, nullptr);
    entry.some(SIZE_MAX);
    return entry.appended();
}

// The tagged text imported: the file read and parsed a few pieces at a
// time, then its items entered a few at a time. The database's change is
// recorded at the start, as the one-go import records it.
class tagged_import : public import_reader {
public:
    tagged_import(text_file& file, int category, size_t pieces_a_line)
        : path_(file.path()), category_(category), pieces_a_line_(pieces_a_line), scan_(file, s_) {}
    // The entry goes before the scan it enters.
    ~tagged_import() override { entry_.reset(); }

    bool step(size_t wanted) override {
        if (!begun_) {
            mark_db_modified();
            begun_ = true;
        }
        if (!entry_) {
            if (!scan_.some(wanted > SIZE_MAX / pieces_a_line_ ? SIZE_MAX : wanted * pieces_a_line_)) return false;
            entry_.reset(new scan_entry(s_, path_.c_str(), category_, nullptr, &made));
        }
        const bool done = entry_->some(wanted);
        count = entry_->appended();
        return done;
    }

private:
    std::string path_;                  // the file imported
    int category_;                      // the category of items outside every block
    size_t pieces_a_line_;              // pieces read for each line a step asks for
    queue_scan s_;                      // what the reading finds
    file_scan scan_;                    // the reading
    std::unique_ptr<scan_entry> entry_; // the entering, once the file is read
    bool begun_ = false;                // the first part was taken
};
}  // namespace

int append_queue(const char* path, int category) { return append_queue_checked(path, category, nullptr); }

int append_queue_checked(const char* path, int category, int* unreadable) {
    queue_scan s;
    scan_file(path, s);
    return enter_scan(s, path, category, unreadable);
}

std::unique_ptr<import_reader> open_tagged_import(text_file& file, int category, size_t pieces_a_line) {
    return std::unique_ptr<import_reader>(new tagged_import(file, category, pieces_a_line));
}

struct queue_reading {
    std::string path;   // the file read
    queue_scan scan;    // what the reading found; the caller's once joined
    std::thread thread; // the reading, when it got a thread of its own
};

queue_reading* start_queue_reading(const char* path) {
    queue_reading* r = new queue_reading;
    r->path = path;
    try {
        r->thread = start_helper_thread("queue reader", [r] { scan_file(r->path.c_str(), r->scan); });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read here and now.
        scan_file(r->path.c_str(), r->scan);
    }
    return r;
}

void discard_queue_reading(queue_reading* r) {
    if (r->thread.joinable()) r->thread.join();
    delete r;
}

int finish_queue_reading(queue_reading* r, int category, int* unreadable) {
    if (r->thread.joinable()) r->thread.join();
    int appended = enter_scan(r->scan, r->path.c_str(), category, unreadable);
    discard_queue_reading(r);
    return appended;
}

int tn_import_tn(const char* path, int category) {
    text_file file(path);
    tagged_import reader(file, category, 1);
    return import_whole(reader);
}
