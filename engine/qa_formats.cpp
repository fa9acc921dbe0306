// Q:/A: (SuperMemo-7), tab-delimited and CSV files: the format guess, the
// importers into the queue and the exporters of a category set.
#include "engine/qa_formats.h"
#include "engine/categories.h"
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
// without its byte-order mark; closes the file when done. A line stays valid
// until the next line is read into the same one of the `buffers` buffers.
class import_lines {
public:
    import_lines(FILE* f, const char* path, int buffers = 1)
        : f_(f), path_(path), line_(buffers, nullptr), cap_(buffers, 0) {}
    ~import_lines() {
        for (char* line : line_) free(line);
        close_read_stream(f_, path_);
    }
    import_lines(const import_lines&) = delete;
    import_lines& operator=(const import_lines&) = delete;
    // The next line, read into the buffer of that index; null at the end of the file.
    char* next(int buffer = 0) {
        ssize_t len = getline(&line_[buffer], &cap_[buffer], f_);
        if (len < 0) return nullptr;
        char* line = line_[buffer];
        if (len > 0 && line[len - 1] == '\n') line[len - 1] = 0;
        if (first_) strip_utf8_bom(line);
        first_ = false;
        return line;
    }

private:
    FILE* f_;
    const char* path_;
    std::vector<char*> line_;  // the line buffers, from getline
    std::vector<size_t> cap_;  // their sizes in bytes
    bool first_ = true;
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
    import_lines lines(f, path, kAhead);
    elq_texts ahead[kAhead];
    // The next pair into ahead[slot], read into that slot's buffer; false at the end.
    auto read_pair = [&](int slot) {
        while (char* line = lines.next(slot)) {
            char* tab = strchr(line, '\t');
            if (!tab) continue;
            *tab = 0;
            char* answer = tab + 1;  // further tabs stay in the answer
            char* end = remove_carriage_returns(answer);
            ahead[slot] = {line, (size_t)(tab - line), answer, (size_t)(end - answer), category};
            expect_elq(&ahead[slot]);
            return true;
        }
        return false;
    };
    int count = 0, pending = 0;
    while (pending < kAhead && read_pair(pending)) pending++;
    bool more = pending == kAhead;
    for (int slot = 0; pending > 0; slot = (slot + 1) % kAhead) {
        if (new_expected_elq(ahead[slot])) count++;
        more = more && read_pair(slot);
        if (!more) pending--;
    }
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

static int export_items(const char* path, const int* set, void (*write_item)(FILE*, const char*, const char*)) {
    if (!elem_list && !queue_list) return -1;
    int failure;
    FILE* f = create_export_file(path, &failure);
    if (!f) return failure;
    int count = 0;
    for (elem* e = elem_list; e; e = e->next)
        if (cat_in_set(set, e->ctgr)) {
            write_item(f, e->q, e->a);
            count++;
        }
    for (elem_queue* q = queue_list; q; q = q->next)
        if (cat_in_set(set, q->ctgr)) {
            write_item(f, q->q, q->a);
            count++;
        }
    return finish_export_file(f, path, count);
}

int tn_export_csv(const char* path, const int* set) { return export_items(path, set, write_csv_row); }
int tn_export_tab(const char* path, const int* set) { return export_items(path, set, write_tab_row); }
int tn_export_sm(const char* path, const int* set) { return export_items(path, set, write_sm_item); }
