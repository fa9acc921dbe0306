// What a synchronisation moves besides the raw connection: checksums and
// summaries of the open database, the id index and queue summary that answer
// the server's look-ups, and the reading, checking and applying of changes.
#pragma once
#include "engine/ann.h"
#include "engine/items.h"
#include "netclient/channel.h"
#include <vector>

#define NET_WEIGHTS_BYTES (ANN_WEIGHTS * 4)
#define UCASE_BYTES 20

u32 crc_text(const char* text);
u32 crc_elem_fields(const elem* e);
u32 crc_categories();

struct queue_summary_entry {
    u32 qhash;
    u32 ahash;
    u16 ctgr;
    elem_queue* item;   // null once an import has claimed it for deletion
};
int compare_queue_summary(const queue_summary_entry& x, const queue_summary_entry& y);

// Items of the summary: with_rp adds the review counts (automatic mode).
// The queue part rebuilds the queue summary; the id index is built first so
// the ids sent are unique.
void netsync_sendSummary(ccs_stream* s, int with_rp);
void netsync_sendQueueSummary(ccs_stream* s);
const std::vector<queue_summary_entry>& get_queue_summary();

void build_id_index();
int id_index_insert(elem* e);
elem* id_index_find(u32 id);

elem* ccr_getElem(ccr_stream* s);
category** ccr_getCategories(ccr_stream* s, u16* count);
ucase** netsync_receiveUcases(int socket, int* count);

struct pending_change {
    unsigned char type;   // 0 = freed
    void* data;
    u16 count;
    pending_change* next;
};
void free_internal_pending_change_data(pending_change* pc);

// The import of one exchange: reads the server's changes, weights and cases
// from `socket` and, only when all of it arrived and passed the checks,
// applies them (start time `start`, modification time `modified`). Raises
// net_exception on a broken or inconsistent stream; the database is then as
// it was.
void netsync_import(int socket, u32 start, u32 modified);
// The export: answers the server's requests, then sends the user's cases,
// ann_flag and the weights.
void netsync_export(int socket, unsigned char ann_flag);

// Frees the id index (deleting the items an import marked), the queue
// summary and the media scan.
void free_sync_state();
// Installs the deferred jobs of a synchronisation in the connection's idle work.
void install_sync_jobs();
