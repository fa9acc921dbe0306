// The text formats the program exports to, listed once: the windows offer
// them in this order, and every export writes its items through the writers
// here, whole categories or chosen items alike.
#pragma once
#include <cstdio>

enum exportFormat {
    EXPORT_TN,   // tagged text: items in <category name="..."> blocks
    EXPORT_SM,   // Q:/A: lines
    EXPORT_TAB,  // question, tab, answer
    EXPORT_CSV,  // two CSV fields
    EXPORT_FORMAT_COUNT
};

// Exports the categories of set (null = all) to a new file in the format:
// the number of items written, -1 nothing to export, -2 the file exists, -3
// it cannot be created or written.
int export_categories(exportFormat format, const char* path, const int* set);

// Writes chosen items one after another, texts as stored (markup and media
// tags included). The tagged format opens a block named by the item's
// category before the first item and whenever the category changes, and
// closes the last one at finish().
struct item_export_writer {
    FILE* file;             // the open output file
    exportFormat format;    // how each item is written
    int last_category = -1; // category index of the last item written, -1 before the first
    int written = 0;        // items written so far

    item_export_writer(FILE* f, exportFormat fmt) : file(f), format(fmt) {}
    void write(const char* question, const char* answer, int category);
    void finish();
};
