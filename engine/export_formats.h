// The text formats the program exports to, listed once: the windows offer
// them in this order, and every export writes its items through the writers
// here, whole categories or chosen items alike.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/whole_file.h"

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
// then the queued items. The file is whole or absent: see export_job.
int export_categories(exportFormat format, const char* path, const int* set);

// An export written a slice at a time, so that a window can answer between
// slices, into a whole_file beside the target ("<name>.tessavoran-part")
// that takes the target's name only once written and synced: an export
// cancelled or killed on its way leaves the target as it was. Slices read
// the lists as they stood when the export began, so after any change to the
// database between slices begin() must start it again.
class export_job {
public:
    virtual ~export_job();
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

protected:
    // `replace`: a file of the target's name is replaced once the export is
    // whole; without it such a file ends the export (-2).
    export_job(const char* path, bool replace);
    // Plans the export over the lists as they now stand: false when there
    // is nothing to export.
    virtual bool plan() = 0;
    // Writes the next slice of what is planned to file: true once all is
    // written.
    virtual bool write_slice(FILE* file) = 0;

    int count = 0;  // items written

private:
    export_job(const export_job&);
    export_job& operator=(const export_job&);
    // Where the export is: the items written, the file synced, all done.
    enum stage { WRITING, SYNCING, DONE };

    whole_file file;   // the file written
    stage at = DONE;   // what the next step does
};

// The export of whole categories in slices: export_categories' file.
class category_export : public export_job {
public:
    category_export(exportFormat format, const char* path, const int* set, bool replace);
    ~category_export();

private:
    bool plan() override;
    bool write_slice(FILE* file) override;
    struct slices;
    std::unique_ptr<slices> state;  // the walk of the lists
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

// An item as the export of chosen items writes it: its texts as stored
// (markup and media tags included) and its category's index.
struct exported_item {
    const char* question;  // the question's text
    const char* answer;    // the answer's text
    int category;          // the category's index
};

// The items a window chose, as the export of chosen items reads them:
// `gather` takes them as the window now holds them, at the export's start
// and again when a change to the database starts it again, and says at how
// many places to look; `item` gives the item at a place, or false to pass
// it over (a row not chosen, an item gone meanwhile).
struct chosen_items {
    std::function<size_t()> gather;
    std::function<bool(size_t place, exported_item* out)> item;
};

// The export of chosen items in slices, written as item_export_writer
// writes them, in the order of their places. Nothing chosen makes an empty
// file.
class chosen_export : public export_job {
public:
    chosen_export(exportFormat format, const char* path, bool replace, const chosen_items& items);

private:
    bool plan() override;
    bool write_slice(FILE* file) override;

    chosen_items items;         // where the items come from
    item_export_writer writer;  // the items' writer, its stream set at each slice
    size_t places = 0;          // the places gathered
    size_t next = 0;            // the place the next slice looks at first
};
