// The import of one exchange: the server's changes are read and checked
// whole before any of them touches the database, so a broken stream changes
// nothing.
#pragma once
#include "engine/items.h"

struct pending_change {
    unsigned char type;   // 0 = freed
    void* data;
    u16 count;
};
void free_internal_pending_change_data(pending_change* pc);

// Reads the server's changes, weights and cases from `socket` and, only when
// all of it arrived and passed the checks, applies them (start time `start`,
// modification time `modified`). Raises net_exception on a broken or
// inconsistent stream; the database is then as it was.
void netsync_import(int socket, u32 start, u32 modified);
