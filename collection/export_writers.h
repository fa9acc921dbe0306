// The writers with which the collection windows export chosen items to a text
// file, one item at a time, in the four formats of the program.
#pragma once
#include <cstdio>

// The export formats, in the order the windows list them.
enum exportFormat { EXPORT_TN = 0, EXPORT_SM = 1, EXPORT_TAB = 2, EXPORT_CSV = 3 };

// "Q: " and the question, every line of it starting with "Q: ", then a line
// feed; the answer likewise with "A: ".
void writeQuestionLines(FILE* f, const char* question);
void writeAnswerLines(FILE* f, const char* answer);

// Writes items one after another. The tagged format opens a category block
// named by the category's own name before the first item and whenever the
// category changes, and closes the last one at finish().
struct itemExportWriter {
    FILE* file;                       // the open output file
    exportFormat format;              // how each item is written
    int lastCategory = -1;            // category index of the last item written, -1 before the first
    int written = 0;                  // items written so far

    itemExportWriter(FILE* f, exportFormat fmt) : file(f), format(fmt) {}
    void write(const char* question, const char* answer, int categoryIndex, const char* categoryName);
    void finish();
};
