// A question/answer file imported into the queue a part at a time, so that
// a window can answer between the parts, and taken back whole when its user
// gives up. The one-go importers (tn_import and its kin) are the same
// readers run with no limit to a part.
#pragma once
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/items.h"

// What an import's reader made beside its queued items, for a take-back.
struct import_made {
    std::vector<std::string> files;    // media files copied into the database folder
    std::vector<std::string> folders;  // folders made for them, each after the one it lies in
};

// The part of an import that knows its format: it reads the file a part at
// a time and queues what it finds, in the file's order.
class import_reader {
public:
    virtual ~import_reader() = default;
    // Reads up to `lines` more lines of the file (a CSV file: records; the
    // tagged text, once read, enters up to that many of its items) and
    // queues their items; true once the file is done.
    virtual bool step(size_t lines) = 0;
    int count = 0;      // items queued so far
    import_made made;   // what else the import made so far
};

// Runs a reader to the file's end in one go: its count.
int import_whole(import_reader& reader);

class text_file;

// An import of a file of one of the IMPORT_FORMAT_* codes (qa_formats.h),
// items outside every category block going to the category index. The file
// outlives the import.
class queue_import {
public:
    queue_import(text_file& file, int format, int category);
    ~queue_import();
    queue_import(const queue_import&) = delete;
    queue_import& operator=(const queue_import&) = delete;
    // Reads and queues up to `lines` more lines; true once the file is done.
    bool step(size_t lines);
    // Items queued so far.
    int count() const { return reader->count; }
    // Takes back what the import queued and made so far: its items leave
    // the queue, the categories it created, the media files it copied and
    // the folders it made for them go (a folder only while nothing else lies
    // in it). When nothing else changed the database since the import's last
    // part, the database's change time is the one from before the import.
    void take_back();

private:
    std::unique_ptr<import_reader> reader;  // the format's reader
    u32 first_id;                  // the queued id the import's first item got or gets
    u32 end_id;                    // the queued id after the import's last item
    int categories_before;         // categories the database held before the import
    time_t modified_before;        // the database's change time before the import
    unsigned long changes_after;   // the database's change count after the import's last part
};
