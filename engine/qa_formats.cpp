// Q:/A: (SuperMemo-7), tab-delimited and CSV files: the format guess, the
// importers into the queue and the rows the export writes.
#include "engine/qa_formats.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

static const size_t kTextLimit = MAX_TEXT_CREATE;
static const int kFieldBuffer = 8192;

void strip_utf8_bom(char* line) {
    if ((unsigned char)line[0] == 0xEF && (unsigned char)line[1] == 0xBB && (unsigned char)line[2] == 0xBF)
        memmove(line, line + 3, strlen(line + 3) + 1);
}

char* remove_carriage_returns(char* text) {
    char* out = text;
    for (char* in = text; *in; in++)
        if (*in != '\r') *out++ = *in;
    *out = 0;
    return out;
}

int detect_import_format(const char* path) {
    FILE* f = fopen(path, "rt");
    if (!f) return IMPORT_FORMAT_UNKNOWN;
    // Pieces of at most 255 bytes: a long line arrives as several pieces.
    char piece[256];
    int result = IMPORT_FORMAT_UNKNOWN;
    bool first = true, decided = false;
    while (!decided && fgets(piece, sizeof piece, f)) {
        strip_utf8_bom(piece);
        if (first) {
            first = false;
            if (strncmp(piece, "Q:", 2) == 0) {
                result = IMPORT_FORMAT_QA;
                break;
            }
            const char* tab = piece[0] ? strchr(piece + 1, '\t') : nullptr;
            if (tab && tab[1]) {
                result = IMPORT_FORMAT_TAB;
                break;
            }
        }
        if (strncmp(piece, "<category", 9) == 0 || strncmp(piece, "<q>", 3) == 0) {
            result = IMPORT_FORMAT_TAGGED;
            decided = true;
        } else if (strchr(piece, ',')) {
            result = IMPORT_FORMAT_CSV;
        }
    }
    close_read_stream(f, path);
    return result;
}

// On the lent buffer: a stream's own buffer would be a fresh allocation per
// import, and one of that size first makes the C library sweep every small
// block it holds freed.
static FILE* open_import_file(const char* path, const char* importer) {
    FILE* f = open_io_stream(path, "rt");
    if (!f) log_error("ERROR: %s(): cannot open \"%s\" file; %s\n", importer, path, strerror(errno));
    return f;
}

// The lines of an open import file without their line feeds, the first one
// without its byte-order mark; closes the file when done. The file is read
// a large block at a time and each line handed out where it lies in the
// block, so a line costs no copy of its own. Lines handed out stay valid
// while the reader is asked for lines that next_is_buffered() promised.
class import_lines {
public:
    import_lines(FILE* f, const char* path) : f_(f), path_(path), block_(kFirstBlock) {}
    ~import_lines() { close_read_stream(f_, path_); }
    import_lines(const import_lines&) = delete;
    import_lines& operator=(const import_lines&) = delete;
    // Whether the next line lies whole in the block already: reading it
    // then moves nothing and reads nothing from the file.
    bool next_is_buffered() {
        if (!feed_) feed_ = (char*)memchr(&block_[pos_], '\n', end_ - pos_);
        return feed_ || eof_;
    }
    // The next line, ended by a null byte in place of its line feed; null at
    // the end of the file.
    char* next() {
        while (!next_is_buffered()) refill();
        if (pos_ == end_) return nullptr;
        char* line = &block_[pos_];
        // The last line may have no line feed: the block keeps a byte spare for its end.
        char* stop = feed_ ? feed_ : &block_[end_];
        *stop = 0;
        pos_ = feed_ ? stop - &block_[0] + 1 : end_;
        feed_ = nullptr;
        if (first_) strip_utf8_bom(line);
        first_ = false;
        return line;
    }

private:
    static const size_t kFirstBlock = 1 << 20;  // bytes read from the file at once, unless a line is longer
    // Moves the unread rest to the block's start and reads more behind it;
    // a line longer than the block doubles it. A read that fails ends the
    // file, as for any reader of lines.
    void refill() {
        memmove(&block_[0], &block_[pos_], end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        if (end_ + 1 >= block_.size()) block_.resize(block_.size() * 2);
        size_t got = fread(&block_[end_], 1, block_.size() - 1 - end_, f_);
        end_ += got;
        eof_ = got == 0;
    }

    FILE* f_;
    const char* path_;
    std::vector<char> block_;  // what was read from the file, one byte more than it may hold
    size_t pos_ = 0;           // offset in block_ of the next line
    size_t end_ = 0;           // bytes of block_ read from the file
    char* feed_ = nullptr;     // the next line's line feed when already found, else null
    bool eof_ = false;         // the file has no more bytes
    bool first_ = true;        // no line was handed out yet
};

// About how many lines a file about to be read from its start holds, judged
// by its size and the lines of its first block, so that a large import does
// not read its file twice; the file is left at its start again. A file whose
// first block is far denser than the rest is not taken at its word beyond a
// few million lines: the index grows past that as the lines come. *bytes is
// the file's size, 0 when not known.
static size_t estimate_lines(FILE* f, size_t* bytes) {
    const size_t kMostEstimated = 1 << 22;
    static char block[1 << 16];
    struct stat st;
    size_t got = fread(block, 1, sizeof block, f);
    rewind(f);
    size_t lines = 1;
    for (const char* p = block; (p = (const char*)memchr(p, '\n', block + got - p)); p++) lines++;
    bool sized = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    *bytes = sized ? (size_t)st.st_size : 0;
    if (got < sizeof block || !sized) return lines;
    return (size_t)std::min((double)lines * (double)st.st_size / (double)got + 1, (double)kMostEstimated);
}

static void append_capped(std::string& text, const char* more) {
    if (text.size() < kTextLimit) text.append(more, strnlen(more, kTextLimit - text.size()));
}

static int queue_pair(std::string& question, std::string& answer, int category) {
    remove_carriage_returns(&question[0]);
    remove_carriage_returns(&answer[0]);
    return new_elq(question.c_str(), answer.c_str(), category) ? 1 : 0;
}

int tn_import_sm(const char* path, int category) {
    FILE* f = open_import_file(path, "tn_import_sm");
    if (!f) return 0;
    import_lines lines(f, path);
    std::string question, answer;
    int state = 0, count = 0;
    while (char* line = lines.next()) {
        // The tag and the blank after it are not part of the text.
        const char* text = strlen(line) < 3 ? "" : line + 3;
        if (state == 0) {
            if (line[0] == 'Q') {
                question.clear();
                append_capped(question, text);
                state = 1;
            }
        } else if (state == 1) {
            if (line[0] == 'Q') {
                append_capped(question, "\n");
                append_capped(question, text);
            } else if (line[0] == 'A') {
                answer.clear();
                append_capped(answer, text);
                state = 2;
            }
        } else if (line[0] == 'A') {
            append_capped(answer, "\n");
            append_capped(answer, text);
        } else {
            count += queue_pair(question, answer, category);
            if (strncmp(line, "Q:", 2) == 0) {
                log_error("WARNING: tn_import_sm(): Whoa. \"Q:\" just after an \"A:\", I will read it, but I'm "
                          "not sure the file has the right format.\n");
                question.clear();
                append_capped(question, text);
                state = 1;
            } else {
                state = 0;
            }
        }
    }
    if (state == 1) log_error("ERROR: tn_import_sm(): lack of \"A:\"; corrupted SM file?\n");
    if (state == 2) count += queue_pair(question, answer, category);
    return count;
}

int tn_import(const char* path, int category) {
    std::string queue_file = std::string(path_to_data_dir) + "queue.txt";
    if (queue_file == path) {
        log_error("ERROR: tn_import(): f_in_name the same as QUEUE_FILE, aborting!\n");
        return 0;
    }
    FILE* f = open_import_file(path, "tn_import");
    if (!f) return 0;
    // A pair's texts with their null bytes take no more than its line with
    // its tab and line feed, and one byte more for the file's last line.
    size_t bytes;
    size_t lines_ahead = estimate_lines(f, &bytes);
    expect_queue_appends(lines_ahead, bytes ? bytes + 1 : 0);
    // Pairs are read several lines ahead of their appends, and the duplicate
    // check's memory for each is fetched meanwhile: at a million lines that
    // check waits on memory more than anything else. Each pair is still
    // checked and queued in the file's order, behind every pair before it.
    const int kAhead = 8;
    import_lines lines(f, path);
    elq_texts ahead[kAhead];  // pairs read and not yet queued, the oldest at ahead[oldest]
    int oldest = 0, pending = 0, count = 0;
    auto queue_oldest = [&] {
        if (new_expected_elq(ahead[oldest])) count++;
        oldest = (oldest + 1) % kAhead;
        pending--;
    };
    for (;;) {
        // Pairs read lie in the reader's block: they go before it moves.
        if (pending == kAhead || (pending && !lines.next_is_buffered())) {
            queue_oldest();
            continue;
        }
        char* line = lines.next();
        if (!line) break;
        char* tab = strchr(line, '\t');
        if (!tab) continue;
        *tab = 0;
        char* answer = tab + 1;  // further tabs stay in the answer
        char* end = remove_carriage_returns(answer);
        elq_texts& pair = ahead[(oldest + pending++) % kAhead];
        pair = {line, (size_t)(tab - line), answer, (size_t)(end - answer), category};
        expect_elq(&pair);
    }
    while (pending) queue_oldest();
    end_queue_appends();
    return count;
}

// Each field consumes its own separator, so a separator right at the start of
// a field is an empty field. Only blank lines before a record are passed over.
int read_csv_field(FILE* f, char* buffer, int record_start) {
    int c = fgetc(f);
    while (record_start && (c == '\n' || c == '\r')) c = fgetc(f);
    if (c == EOF) return 1;
    int stored = 0;
    auto store = [&](int ch) {
        if (stored >= kFieldBuffer - 1) return false;
        buffer[stored++] = (char)ch;
        return true;
    };
    if (c == '"') {
        for (;;) {
            c = fgetc(f);
            if (c == EOF) break;
            if (c == '"') {
                c = fgetc(f);
                if (c == '"') {
                    if (!store(c)) return -1;
                    continue;
                }
                while (c == '\r') c = fgetc(f);
                if (c != ',' && c != '\n' && c != EOF) ungetc(c, f);
                break;
            }
            if (!store(c)) return -1;
        }
    } else {
        while (c != ',' && c != '\n' && c != EOF) {
            if (!store(c)) return -1;
            c = fgetc(f);
        }
    }
    buffer[stored] = 0;
    return 0;
}

int tn_import_csv(const char* path, int category) {
    // The cannot-open message is the Q:/A: importer's own.
    FILE* f = open_import_file(path, "tn_import_sm");
    if (!f) return 0;
    // A byte-order mark must go before the first field, which may be quoted.
    char mark[3];
    if (fread(mark, 1, 3, f) != 3 || memcmp(mark, "\xEF\xBB\xBF", 3) != 0) rewind(f);
    std::string question(kFieldBuffer, '\0'), answer(kFieldBuffer, '\0');
    int count = 0;
    while (read_csv_field(f, &question[0], 1) == 0) {
        if (read_csv_field(f, &answer[0], 0) != 0) break;
        remove_carriage_returns(&question[0]);
        remove_carriage_returns(&answer[0]);
        if (new_elq(question.c_str(), answer.c_str(), category)) count++;
    }
    close_read_stream(f, path);
    return count;
}

static void write_csv_field(FILE* f, const char* text) {
    if (!strpbrk(text, ",\n\"")) {
        fputs(text, f);
        return;
    }
    fputc('"', f);
    for (const char* p = text; *p; p++) {
        if (*p == '"') fputc('"', f);
        fputc(*p, f);
    }
    fputc('"', f);
}

void write_csv_row(FILE* f, const char* question, const char* answer) {
    write_csv_field(f, question);
    fputc(',', f);
    write_csv_field(f, answer);
    fputc('\n', f);
}

void write_tab_row(FILE* f, const char* question, const char* answer) {
    fprintf(f, "%s\t%s\n", question, answer);
}

// Every line of the text gets the tag; the line feeds between them stay.
static void write_sm_lines(FILE* f, const char* tag, const char* text) {
    fputs(tag, f);
    for (const char* p = text; *p; p++) {
        fputc(*p, f);
        if (*p == '\n') fputs(tag, f);
    }
    fputc('\n', f);
}

void write_sm_item(FILE* f, const char* question, const char* answer) {
    write_sm_lines(f, "Q: ", question);
    write_sm_lines(f, "A: ", answer);
    fputc('\n', f);
}
