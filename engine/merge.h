// Merging another database folder into the open one: its categories, learning
// items, queued items and training cases.
#pragma once

enum {
    MERGE_DONE = 0,
    MERGE_NO_DATABASE = 1,     // elements.xml missing, unreadable or without its header
    MERGE_NEWER_VERSION = 2,   // saved by a core version above 12
    MERGE_CORRUPTED = 3,       // an older-format file without its header
    MERGE_BAD_QUESTION = 4,
    MERGE_BAD_ANSWER = 5,
    MERGE_SAME_FOLDER = 6,     // the folder is the open database itself
};

// folder ends in '/'. Nothing is written into it; what was merged before a
// failure stays merged. The caller requests a save afterwards.
int merge_database(const char* folder);
