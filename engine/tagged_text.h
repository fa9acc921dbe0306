// The tagged text format: queue.txt of the database folder, and the export
// and import of categories with their queued items, stick groups and media.
#pragma once
#include "engine/items.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class import_reader;
class text_file;
struct import_made;

// Writes the whole queue to queue.txt of the open folder (through queue.tmp,
// renamed over it). 0 when written; 1 after logging (queue.txt is kept).
int save_queue();
// The same text written whole (synced) to path, with nothing renamed: the
// folder's full save commits it together with elements.bin.
int write_queue_file(const char* path);
// Appends the items of a tagged text file to the queue; items outside every
// category block go to category. Returns the number appended. Items lost to
// damage are counted in the log and the file is noted as damaged.
int append_queue(const char* path, int category);
// The same; *unreadable (when not null) is set when the file exists but
// cannot be opened or read.
int append_queue_checked(const char* path, int category, int* unreadable);
// A queue file being read on a helper thread. The reading touches nothing
// shared, so the caller may load other files meanwhile; what it found enters
// the queue only in finish_queue_reading, on the caller's thread.
struct queue_reading;
// Starts reading the file at path (at once, on the caller's thread, when no
// thread can be started).
queue_reading* start_queue_reading(const char* path);
// Waits for the reading to end and appends what it found as
// append_queue_checked does, with its result and messages; frees reading.
int finish_queue_reading(queue_reading* reading, int category, int* unreadable);
// Waits for the reading to end and frees it, entering nothing: for an open
// that stops before the queue's turn.
void discard_queue_reading(queue_reading* reading);
// Import: records a change of the database, then append_queue. The
// engine's interface for an import in one go; the Import command reads a
// part at a time (open_tagged_import).
int tn_import_tn(const char* path, int category);
// The reader of that import, to be run a part at a time (queue_import); the
// file outlives it. Until the file is read, a step reads `pieces_a_line`
// pieces of it (lines, or parts of a long one) for each line it is asked
// for: a piece is read and parsed in a small part of the time an item takes
// to enter.
std::unique_ptr<import_reader> open_tagged_import(text_file& file, int category, size_t pieces_a_line = 8);
// export_categories in the tagged text format: the engine's interface for
// an export in one go; the windows run it a slice at a time (category_export).
int tn_export_tn(const char* path, const int* set);
// One item of a category block: "<q>question</q>", "<a>answer</a>", an empty line.
void write_qa(FILE* f, const char* q, const char* a);
// The stick groups open while a category block's queued items are written.
struct stick_groups {
    bool hard = false;  // a <hs> group is open
    bool soft = false;  // a <ss> group is open
};
// Queued item p of a category block, s the block's next queued item (null
// after its last): an item stuck to the one right after it opens a group of
// that stick (or goes on in the open one), an item of an open group without
// a partner of its stick ends the group, and a partner that does not follow
// gets a line of its own.
void write_queued_item(FILE* f, const elem_queue* p, const elem_queue* s, stick_groups* open);
// The line opening the block of category index c (an empty name when c is
// no category), and an empty line.
void write_block_start(FILE* f, int c);
// Copies the media that question and answer name by relative path from
// folder into the open database folder; existing files are never overwritten.
// The files and folders made are added to `made` when given.
void copy_file(const char* question, const char* answer, const char* folder, import_made* made = nullptr);

// The answer's closing "</a>" in line, passing over those that close a web
// link opened earlier in the same line; null when there is none.
const char* find_answer_end(const char* line);
// The decimal id at text (0 when there is none or it does not fit 32 bits).
u32 parse_stick_id(const char* text);
