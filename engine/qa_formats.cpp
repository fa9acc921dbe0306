// Q:/A: (SuperMemo-7), tab-delimited and CSV files: the format guess, the
// importers into the queue and the rows the export writes.
#include "engine/qa_formats.h"
#include "engine/encoding.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/queue_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

bool import_format_guess::step(size_t pieces) {
    // Pieces of at most 255 bytes: a long line arrives as several pieces.
    char piece[256];
    for (size_t read = 0; read < pieces; read++) {
        if (!fgets(piece, sizeof piece, f_)) return true;
        strip_utf8_bom(piece);
        if (first_) {
            first_ = false;
            if (strncmp(piece, "Q:", 2) == 0) {
                format_ = IMPORT_FORMAT_QA;
                return true;
            }
            const char* tab = piece[0] ? strchr(piece + 1, '\t') : nullptr;
            if (tab && tab[1]) {
                format_ = IMPORT_FORMAT_TAB;
                return true;
            }
        }
        if (strncmp(piece, "<category", 9) == 0 || strncmp(piece, "<q>", 3) == 0) {
            format_ = IMPORT_FORMAT_TAGGED;
            return true;
        }
        if (strchr(piece, ',')) format_ = IMPORT_FORMAT_CSV;
    }
    return false;
}

int detect_import_format(const char* path) {
    text_file file(path);
    FILE* f = file.open_stream();
    if (!f) return IMPORT_FORMAT_UNKNOWN;
    import_format_guess guess(f);
    guess.step(SIZE_MAX);
    close_read_stream(f, path);
    return guess.format();
}

// On the lent buffer: a stream's own buffer would be a fresh allocation per
// import, and one of that size first makes the C library sweep every small
// block it holds freed.
static FILE* open_import_file(text_file& file, const char* importer) {
    FILE* f = file.open_stream();
    if (!f)
        log_error("ERROR: %s(): cannot open \"%s\" file; %s\n", importer, file.path().c_str(), file.why_unreadable());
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
// by its size (`bytes`, 0 when not known) and the lines of its first block,
// so that a large import does not read its file twice; the file is left at
// its start again. A file whose first block is far denser than the rest is
// not taken at its word beyond a few million lines: the index grows past
// that as the lines come.
static size_t estimate_lines(FILE* f, size_t bytes) {
    const size_t kMostEstimated = 1 << 22;
    static char block[1 << 16];
    size_t got = fread(block, 1, sizeof block, f);
    rewind(f);
    size_t lines = 1;
    for (const char* p = block; (p = (const char*)memchr(p, '\n', block + got - p)); p++) lines++;
    if (got < sizeof block || !bytes) return lines;
    return (size_t)std::min((double)lines * (double)bytes / (double)got + 1, (double)kMostEstimated);
}

static void append_capped(std::string& text, const char* more) {
    if (text.size() < kTextLimit) text.append(more, strnlen(more, kTextLimit - text.size()));
}

static int queue_pair(std::string& question, std::string& answer, int category) {
    remove_carriage_returns(&question[0]);
    remove_carriage_returns(&answer[0]);
    return new_elq(question.c_str(), answer.c_str(), category) ? 1 : 0;
}

namespace {
// The Q:/A: text: a run of question lines, then a run of answer lines, then
// a line of any other kind.
class sm_import : public import_reader {
public:
    sm_import(text_file& file, int category) : category_(category) {
        if (FILE* f = open_import_file(file, "tn_import_sm")) lines_.reset(new import_lines(f, file.path().c_str()));
    }

    bool step(size_t wanted) override {
        if (!lines_) return true;
        for (size_t read = 0; read < wanted; read++) {
            char* line = lines_->next();
            if (!line) return finish();
            take(line);
        }
        return false;
    }

private:
    void take(char* line) {
        // The tag and the blank after it are not part of the text.
        const char* text = strlen(line) < 3 ? "" : line + 3;
        if (state_ == 0) {
            if (line[0] == 'Q') {
                question_.clear();
                append_capped(question_, text);
                state_ = 1;
            }
        } else if (state_ == 1) {
            if (line[0] == 'Q') {
                append_capped(question_, "\n");
                append_capped(question_, text);
            } else if (line[0] == 'A') {
                answer_.clear();
                append_capped(answer_, text);
                state_ = 2;
            }
        } else if (line[0] == 'A') {
            append_capped(answer_, "\n");
            append_capped(answer_, text);
        } else {
            count += queue_pair(question_, answer_, category_);
            if (strncmp(line, "Q:", 2) == 0) {
                log_error("WARNING: tn_import_sm(): Whoa. \"Q:\" just after an \"A:\", I will read it, but I'm "
                          "not sure the file has the right format.\n");
                question_.clear();
                append_capped(question_, text);
                state_ = 1;
            } else {
                state_ = 0;
            }
        }
    }

    bool finish() {
        if (state_ == 1) log_error("ERROR: tn_import_sm(): lack of \"A:\"; corrupted SM file?\n");
        if (state_ == 2) count += queue_pair(question_, answer_, category_);
        lines_.reset();
        return true;
    }

    int category_;                         // the target category index
    std::unique_ptr<import_lines> lines_;  // the file's lines; null once done, or when it cannot be opened
    std::string question_, answer_;        // the item being read
    int state_ = 0;                        // 0 between items, 1 in its question, 2 in its answer
};

// Tab-delimited text: a pair a line, the question before its first tab.
class tab_import : public import_reader {
public:
    tab_import(text_file& file, int category) : category_(category) {
        std::string queue_file = std::string(path_to_data_dir) + "queue.txt";
        if (same_path(queue_file.c_str(), file.path().c_str())) {
            log_error("ERROR: tn_import(): f_in_name the same as QUEUE_FILE, aborting!\n");
            return;
        }
        FILE* f = open_import_file(file, "tn_import");
        if (!f) return;
        // A pair's texts with their null bytes take no more than its line with
        // its tab and line feed, and one byte more for the file's last line.
        const size_t bytes = file.utf8_size();
        size_t lines_ahead = estimate_lines(f, bytes);
        expect_queue_appends(lines_ahead, bytes ? bytes + 1 : 0);
        lines_.reset(new import_lines(f, file.path().c_str()));
    }
    ~tab_import() override {
        if (lines_) end_queue_appends();
    }

    bool step(size_t wanted) override {
        if (!lines_) return true;
        // Pairs are read several lines ahead of their appends, and the
        // duplicate check's memory for each is fetched meanwhile: at a
        // million lines that check waits on memory more than anything else.
        // Each pair is still checked and queued in the file's order, behind
        // every pair before it; none waits past the part.
        for (size_t read = 0;;) {
            // Pairs read lie in the reader's block: they go before it moves.
            if (pending_ == kAhead || (pending_ && (read == wanted || !lines_->next_is_buffered()))) {
                queue_oldest();
                continue;
            }
            if (read == wanted) return false;
            char* line = lines_->next();
            if (!line) break;
            read++;
            char* tab = strchr(line, '\t');
            if (!tab) continue;
            *tab = 0;
            char* answer = tab + 1;  // further tabs stay in the answer
            char* end = remove_carriage_returns(answer);
            elq_texts& pair = ahead_[(oldest_ + pending_++) % kAhead];
            pair = {line, (size_t)(tab - line), answer, (size_t)(end - answer), category_};
            expect_elq(&pair);
        }
        while (pending_) queue_oldest();
        end_queue_appends();
        lines_.reset();
        return true;
    }

private:
    static const int kAhead = 8;  // pairs read ahead of their appends

    void queue_oldest() {
        if (new_expected_elq(ahead_[oldest_])) count++;
        oldest_ = (oldest_ + 1) % kAhead;
        pending_--;
    }

    int category_;                         // the target category index
    std::unique_ptr<import_lines> lines_;  // the file's lines; null once done, or when it cannot be read
    elq_texts ahead_[kAhead];              // pairs read and not yet queued, the oldest at ahead_[oldest_]
    int oldest_ = 0;                       // see ahead_
    int pending_ = 0;                      // pairs in ahead_
};
}  // namespace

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

namespace {
// CSV: records of a question field and an answer field.
class csv_import : public import_reader {
public:
    csv_import(text_file& file, int category) : path_(file.path()), category_(category) {
        // The cannot-open message is the Q:/A: importer's own.
        f_ = open_import_file(file, "tn_import_sm");
        if (!f_) return;
        // A byte-order mark must go before the first field, which may be quoted.
        char mark[3];
        if (fread(mark, 1, 3, f_) != 3 || memcmp(mark, "\xEF\xBB\xBF", 3) != 0) rewind(f_);
        question_.assign(kFieldBuffer, '\0');
        answer_.assign(kFieldBuffer, '\0');
    }
    ~csv_import() override {
        if (f_) close_read_stream(f_, path_.c_str());
    }

    bool step(size_t wanted) override {
        if (!f_) return true;
        for (size_t read = 0; read < wanted; read++) {
            if (read_csv_field(f_, &question_[0], 1) != 0 || read_csv_field(f_, &answer_[0], 0) != 0) {
                close_read_stream(f_, path_.c_str());
                f_ = nullptr;
                return true;
            }
            remove_carriage_returns(&question_[0]);
            remove_carriage_returns(&answer_[0]);
            if (new_elq(question_.c_str(), answer_.c_str(), category_)) count++;
        }
        return false;
    }

private:
    std::string path_;               // the file's path, for the log
    int category_;                   // the target category index
    FILE* f_ = nullptr;              // the file; null once done, or when it cannot be opened
    std::string question_, answer_;  // the fields' buffers
};
}  // namespace

std::unique_ptr<import_reader> open_qa_import(text_file& file, int format, int category) {
    if (format == IMPORT_FORMAT_QA) return std::unique_ptr<import_reader>(new sm_import(file, category));
    if (format == IMPORT_FORMAT_TAB) return std::unique_ptr<import_reader>(new tab_import(file, category));
    return std::unique_ptr<import_reader>(new csv_import(file, category));
}

int tn_import_sm(const char* path, int category) {
    text_file file(path);
    sm_import reader(file, category);
    return import_whole(reader);
}

int tn_import(const char* path, int category) {
    text_file file(path);
    tab_import reader(file, category);
    return import_whole(reader);
}

int tn_import_csv(const char* path, int category) {
    text_file file(path);
    csv_import reader(file, category);
    return import_whole(reader);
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
