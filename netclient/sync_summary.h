// The checksums and summaries a synchronisation sends of the open database,
// and the id index and queue summary that answer the server's look-ups. This
// file owns both tables; the import and the export reach them through it.
#pragma once
#include "engine/items.h"
#include "netclient/channel.h"
#include <vector>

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
// The queue summary as last sent, sorted: `*count` entries.
const queue_summary_entry* get_queue_summary(size_t* count);
// The first summary entry with the key that is still unclaimed; -1 none with
// the key, -2 all with the key already claimed.
int find_queue_entry(u32 qh, u32 ah, u16 ctgr);
// Takes the queued item of an entry, so a second deletion cannot reach it.
elem_queue* claim_queue_entry(int entry);

void build_id_index();
int id_index_insert(elem* e);
elem* id_index_find(u32 id);
// Marks the item of `id` for deletion when the sync state is freed; false
// when no item has the id.
bool id_index_mark_deleted(u32 id);
bool id_index_marked(const elem* e);

// Frees the id index (deleting the items an import marked), the queue
// summary and the media scan.
void free_sync_state();
// Installs the deferred jobs of a synchronisation in the connection's idle work.
void install_sync_jobs();
