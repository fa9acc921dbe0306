// The text formats the program exports to, listed once: the windows offer
// them in this order, and every export writes its items through the writers
// here, whole categories or chosen items alike.
#pragma once
#include <cstdio>
#include <memory>

enum exportFormat {
    EXPORT_TN,   // tagged text: items in <category name="..."> blocks
    EXPORT_SM,   // Q:/A: lines
    EXPORT_TAB,  // question, tab, answer
    EXPORT_CSV,  // two CSV fields
    EXPORT_FORMAT_COUNT
};

// Exports the categories of set (null = all) to a new file in the format:
// the number of items written, -1 nothing to export, -2 the file exists, -3
// it cannot be created or written (errno says why). The tagged text walks
// the category tree, each block with its queued items (stick groups kept)
// before its learning items; the other formats write the learning items,
// then the queued items. The file is whole or absent: see category_export.
int export_categories(exportFormat format, const char* path, const int* set);

// The same export written a slice at a time, so that a window can answer
// between slices. The items go to a temporary file beside the target
// ("<name>.tessavoran-part", numbered when an export under way holds it)
// that is synced and moved to the target's name only once whole: an export
// cancelled or killed on its way leaves the target as it was, and the
// temporary a killed one left is taken over by the next export of the name.
// A file replaced keeps its permissions. Slices read the lists as they stood
// when the export began, so after any change to the database between slices
// begin() must start it again.
class category_export {
public:
    // `replace`: a file of the target's name is replaced once the export is
    // whole; without it such a file ends the export (-2).
    category_export(exportFormat format, const char* path, const int* set, bool replace);
    // Removes a temporary not yet moved to the target.
    ~category_export();
    // Starts, or starts again over the lists as they now stand: 0, or -1
    // nothing to export, -2 the file exists, -3 no temporary can be created
    // beside it (errno says why).
    int begin();
    // Writes the next slice of a begun export, then syncs the file; false
    // once the file is whole and synced.
    bool step();
    // Ends a whole export: the number of items written, -2 when a file of
    // the target's name came meanwhile (without `replace`), -3 when a write,
    // the sync or the move failed (logged; errno says why). No temporary is
    // left either way.
    int finish();

private:
    category_export(const category_export&);
    category_export& operator=(const category_export&);
    struct slices;
    std::unique_ptr<slices> state;  // the export's file, walk and sync
};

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
