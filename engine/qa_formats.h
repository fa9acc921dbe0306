// The foreign question/answer text formats: SuperMemo-7 Q:/A: text,
// tab-delimited text and CSV. Format guess, import into the queue, export.
#pragma once
#include <cstdio>
#include <memory>

class import_reader;
class text_file;

enum {
    IMPORT_FORMAT_UNKNOWN = -1,
    IMPORT_FORMAT_TAGGED = 1,
    IMPORT_FORMAT_QA = 2,
    IMPORT_FORMAT_TAB = 3,
    IMPORT_FORMAT_CSV = 4,
};

// Guesses the format of an import file in one go: one of the codes above.
// The engine's interface for the guess; the Import command takes it a part
// at a time (import_format_guess), so that its window answers meanwhile.
int detect_import_format(const char* path);
// The same guess a part at a time, over a stream of the file's text from
// its start (which stays the caller's).
class import_format_guess {
public:
    explicit import_format_guess(FILE* f) : f_(f) {}
    // Reads up to `pieces` more pieces of the file (lines, or parts of a long
    // one); true once the format is known.
    bool step(size_t pieces);
    // One of the codes above, once step() said it is known.
    int format() const { return format_; }

private:
    FILE* f_;                               // the file's text
    int format_ = IMPORT_FORMAT_UNKNOWN;    // the guess so far
    bool first_ = true;                     // no piece was read yet
};

// Each adds the file's pairs as queued items of the category index and
// returns the number of queued items created (equal items already queued are
// refused by new_elq). The file's text is taken for UTF-8. The engine's
// interface for imports in one go; the Import command runs the same readers
// a part at a time (open_qa_import).
int tn_import_sm(const char* path, int category);
int tn_import(const char* path, int category);  // tab-delimited
int tn_import_csv(const char* path, int category);
// The reader of those imports for the format (IMPORT_FORMAT_QA, _TAB or
// _CSV), to be run a part at a time (queue_import); the file outlives it.
std::unique_ptr<import_reader> open_qa_import(text_file& file, int format, int category);

// export_categories in each format: the learning items, then the queued
// items, of a category set (null = all). The engine's interface for exports
// in one go; the windows run them a slice at a time (category_export).
int tn_export_csv(const char* path, const int* set);
int tn_export_tab(const char* path, const int* set);
int tn_export_sm(const char* path, const int* set);

// One CSV record: question, comma, answer, line feed. A field holding a
// comma, a line feed or a double quote is quoted with its quotes doubled.
void write_csv_row(FILE* f, const char* question, const char* answer);
// One tab-delimited record: question, tab, answer, line feed.
void write_tab_row(FILE* f, const char* question, const char* answer);
// One Q:/A: item: every line of the question after "Q: ", every line of the
// answer after "A: ", then an empty line.
void write_sm_item(FILE* f, const char* question, const char* answer);
// Reads one CSV field into an 8192-byte buffer. record_start is 1 for the
// first field of a record, where blank lines are passed over. Returns 0 for a
// field read, 1 at end of file before a field, -1 when the field did not fit.
int read_csv_field(FILE* f, char* buffer, int record_start = 1);

void strip_utf8_bom(char* line);
// Takes out every carriage return; the text's new end (its null byte).
char* remove_carriage_returns(char* text);
