// Image and sound files of the database folder: which of them the database
// refers to, the list the server gets, the uploads it asks for and the
// downloads it sends.
#pragma once
#include "engine/items.h"
#include <string>
#include <vector>

struct media_file {
    std::string name;   // relative to the database folder, no leading '/'
    std::string path;   // as found by the folder walk
    u16 name_length;
    u32 size;
    u32 mtime;
};

class sync_breaks;

extern u32 media_size_limit;
extern int media_too_big;
extern std::vector<media_file> media_files;

void set_media_size_limit(int kib);
int get_media_too_big_count();
void collect_media_refs(const char* text);
int is_media_referenced(const char* relative_path);
// With `breaks` (a synchronisation's scan), the windows answer between
// parts of the walk over the items.
int scan_media_files(sync_breaks* breaks = nullptr);
// With `breaks` (a freeing kind's: see sync_breaks), the windows answer
// between parts of a large scan's freeing.
void free_media_scan(sync_breaks* breaks = nullptr);

// 1 done, 2 aborted, 3 failed. Each listed file is uploaded at most once;
// the downloads are refused whole when their names exceed the reply bounds.
int netsync_media(int* received, int* sent, int* too_big, int shrink_above_kib);
// Receives `size` bytes into `path` (null: a name that was refused, the bytes
// are only consumed). 0 written, 1 not written (bytes consumed), 2 error.
// A file is replaced only once all its bytes arrived.
int receiveFile(int socket, const char* path, int size, int overwrite);
