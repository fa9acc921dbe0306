// Merging another database folder into the open one: its categories, learning
// items, queued items and training cases.
#pragma once
#include <cstddef>
#include <memory>

enum {
    MERGE_GOES_ON = -1,        // a merge in parts has parts left (folder_merge)
    MERGE_DONE = 0,
    MERGE_NO_DATABASE = 1,     // elements.xml missing, unreadable or without its header
    MERGE_NEWER_VERSION = 2,   // saved by a core version above 12
    MERGE_CORRUPTED = 3,       // an older-format file without its header
    MERGE_BAD_QUESTION = 4,
    MERGE_BAD_ANSWER = 5,
    MERGE_SAME_FOLDER = 6,     // the folder is the open database itself
};

// folder ends in '/'. Nothing is written into it; what was merged before a
// failure stays merged. The caller requests a save afterwards. The window
// merges in parts (folder_merge); this one-go merge is the tests' oracle of
// those parts and the benchmarks' measure of the merge's own work.
int merge_database(const char* folder);

// A merge done a part at a time, so that a window can answer between the
// parts. First the other folder's elements.xml and user_cases.bin are read,
// which changes nothing here; then what they hold joins this database: its
// categories, its items (a part at a time), its queue.txt (the same), and
// last, in the part that ends the merge, its training cases. Until that
// part, take_back() leaves this database as it was. merge_database is the
// same merge in one part.
class folder_merge {
public:
    explicit folder_merge(const char* folder);
    ~folder_merge();
    folder_merge(const folder_merge&) = delete;
    folder_merge& operator=(const folder_merge&) = delete;
    // Does the next part: about `amount` lines read, or records joined.
    // MERGE_GOES_ON while parts are left, then the merge's result code,
    // which later calls give again.
    int step(size_t amount);
    // Whether the parts now joining change this database.
    bool joining() const;
    // Takes back what was joined: the items leave the list (those still in
    // it), the queued items the queue (and the media copied for them go),
    // this database's days and start come back if they moved for the
    // other's start, and when nothing else changed the database since the
    // join began, the categories made go, those changed get their colours,
    // fonts and images back, and the change time is the one from before.
    // The merge ends there.
    void take_back();

private:
    struct state;
    std::unique_ptr<state> s;  // the merge's stage, what it read and what it joined
};
