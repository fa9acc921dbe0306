// Checksums and summaries of the open database, and the id index and queue
// summary built while sending them.
#include "netclient/sync_summary.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/heap.h"
#include "engine/id_table.h"
#include "netclient/connection.h"
#include "netclient/media_sync.h"
#include "netclient/sync_breaks.h"
#include "netclient/sync_records.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <zlib.h>

namespace {

// Every item of the open database by id, built before a summary is sent and
// freed with the rest of the sync state: one table in one block, freed in
// one go whatever the size. Filled a part at a time between the windows'
// events, its slots lie in ordinary pages, each cleared at its first touch:
// a huge page is cleared whole, and the first part touches every one.
IdTable<elem> id_index{false};
// The items of the id index an import marked for deletion.
std::unordered_set<elem*> marked_items;
// The queued items as last sent, sorted by their key for the server's look-ups.
// Its entries lie in one block from heap_block, freed whole: a block of a
// million entries given back to the C library's heap would first make it
// sweep every small block it holds freed.
struct summary_block {
    queue_summary_entry* entries = nullptr;  // `count` of them, room for `capacity`
    size_t count = 0;
    size_t capacity = 0;
    bool mapped = false;                     // heap_block's flag for the block

    void make(size_t n) {
        release();
        if (n) entries = static_cast<queue_summary_entry*>(heap_block(n * sizeof(queue_summary_entry), &mapped));
        capacity = n;
    }
    void release() {
        if (entries) heap_block_free(entries, capacity * sizeof(queue_summary_entry), mapped);
        entries = nullptr;
        count = capacity = 0;
    }
    queue_summary_entry* begin() { return entries; }
    queue_summary_entry* end() { return entries + count; }
};
summary_block queue_summary;

u32 crc_bytes(u32 crc, const void* p, size_t n) { return (u32)crc32(crc, (const Bytef*)p, (uInt)n); }

bool summary_less(const queue_summary_entry& x, const queue_summary_entry& y) {
    return compare_queue_summary(x, y) < 0;
}

// std::stable_sort's order, reached a step at a time with the windows
// answering between: runs sorted, then merged two by two.
void sort_queue_summary(sync_breaks& breaks) {
    const size_t n = queue_summary.count, run = 16384;
    auto at = [n](size_t i) { return queue_summary.begin() + std::min(i, n); };
    for (size_t i = 0; i < n; i += run) {
        std::stable_sort(at(i), at(i + run), summary_less);
        breaks.take();
    }
    for (size_t width = run; width < n; width *= 2)
        for (size_t i = 0; i + width < n; i += 2 * width) {
            std::inplace_merge(at(i), at(i + width), at(i + 2 * width), summary_less);
            breaks.take();
        }
}

}  // namespace

u32 crc_text(const char* text) { return crc_bytes(0, text, strlen(text)); }

u32 crc_elem_fields(const elem* e) {
    unsigned char b[ELEM_FIELD_BYTES];
    put_elem_fields(b, e);
    return crc_bytes(0, b, sizeof b);
}

u32 crc_categories() {
    u32 crc = 0;
    for (int i = categories_count - 1; i >= 0; i--) {
        const category* c = categories[i];
        if (c->name) crc = crc_bytes(crc, c->name, strlen(c->name));
        unsigned char b[18];
        const u32 colours[4] = {c->qbgclr, c->abgclr, c->qfntclr, c->afntclr};
        for (int k = 0; k < 4; k++) le_put32(b + 4 * k, colours[k]);
        le_put16(b + 16, c->parent);
        crc = crc_bytes(crc, b, sizeof b);
        for (const char* t : {c->qimg, c->aimg, c->qfont, c->afont})
            if (t) crc = crc_bytes(crc, t, strlen(t));
    }
    return crc;
}

int compare_queue_summary(const queue_summary_entry& x, const queue_summary_entry& y) {
    if (x.qhash != y.qhash) return x.qhash < y.qhash ? -1 : 1;
    if (x.ahash != y.ahash) return x.ahash < y.ahash ? -1 : 1;
    return (int)x.ctgr - (int)y.ctgr;
}

void netsync_sendQueueSummary(ccs_stream* s) {
    const int n = get_elq_count();
    queue_summary.make((size_t)n);
    ccs_put32(s, (u32)n);
    sync_breaks breaks;
    // As many as the count sent, which the store keeps with the queue.
    for (elem_queue* q = queue_list; q && queue_summary.count < queue_summary.capacity; q = q->next) {
        queue_summary_entry entry{crc_text(q->q), crc_text(q->a), q->ctgr, q};
        queue_summary.entries[queue_summary.count++] = entry;
        ccs_put32(s, entry.qhash);
        ccs_put32(s, entry.ahash);
        ccs_put16(s, entry.ctgr);
        breaks.offer();
    }
    sort_queue_summary(breaks);
}

void netsync_sendSummary(ccs_stream* s, int with_rp) {
    if (pending_build_id_index) {
        build_id_index();
        pending_build_id_index = 0;
    }
    if (pending_crc_categories) {
        categories_crc = crc_categories();
        pending_crc_categories = 0;
    }
    // As many as the count sent, which the store keeps with the list.
    int left = get_elem_count();
    ccs_put32(s, (u32)left);
    sync_breaks breaks;
    for (elem* e = elem_list; e && left > 0; e = e->next, left--, breaks.offer()) {
        unsigned char b[18];
        le_put32(b, e->id);
        int at = 4;
        if (with_rp) {
            le_put16(b + at, e->rp);
            at += 2;
        }
        le_put32(b + at, crc_text(e->q));
        le_put32(b + at + 4, crc_text(e->a));
        le_put32(b + at + 8, crc_elem_fields(e));
        ccs_sendData(s, b, at + 12);
    }
    netsync_sendQueueSummary(s);
    ccs_put32(s, categories_crc);
}

const queue_summary_entry* get_queue_summary(size_t* count) {
    *count = queue_summary.count;
    return queue_summary.entries;
}

void build_id_index() {
    id_index.clear();
    id_index.reserve((size_t)get_elem_count());
    std::vector<elem*> set_aside;
    sync_breaks breaks;
    for (elem* e = elem_list; e; e = e->next, breaks.offer())
        if (id_index_insert(e)) set_aside.push_back(e);
    if (!set_aside.empty()) forget_item_indexes();
    // Several items may share one id; each search goes on from where the
    // last one for that id stopped.
    std::unordered_map<u32, u32> next_try;
    for (elem* e : set_aside) {
        u32 original = e->id;
        auto hint = next_try.find(original);
        e->id = hint != next_try.end() ? hint->second : original + 1;
        while (id_index_insert(e)) e->id++;
        next_try[original] = e->id + 1;
    }
}

int id_index_insert(elem* e) { return id_index.insert_unique(e->id, e) ? 0 : 1; }

elem* id_index_find(u32 id) { return id_index.find(id); }

int find_queue_entry(u32 qh, u32 ah, u16 ctgr) {
    queue_summary_entry key{qh, ah, ctgr, nullptr};
    auto range = std::equal_range(queue_summary.begin(), queue_summary.end(), key, summary_less);
    if (range.first == range.second) return -1;
    for (auto it = range.first; it != range.second; ++it)
        if (it->item) return (int)(it - queue_summary.begin());
    return -2;
}

elem_queue* claim_queue_entry(int entry) {
    elem_queue* q = queue_summary.entries[entry].item;
    queue_summary.entries[entry].item = nullptr;
    return q;
}

bool id_index_mark_deleted(u32 id) {
    elem* e = id_index.find(id);
    if (!e) return false;
    marked_items.insert(e);
    return true;
}

bool id_index_marked(const elem* e) { return !marked_items.empty() && marked_items.count(const_cast<elem*>(e)) > 0; }

void free_sync_state() {
    // One at a time, each unlinked where it stands, between breaks for the
    // windows: a pass over the whole list would hold them at a large one.
    sync_breaks breaks(sync_part::freeing);
    for (elem* e : marked_items) {
        delete_elem(e);
        breaks.offer();
    }
    marked_items.clear();
    id_index.clear();
    queue_summary.release();
    free_media_scan(&breaks);
}

void install_sync_jobs() {
    set_net_idle_job(NET_JOB_ID_INDEX, build_id_index);
    set_net_idle_job(NET_JOB_CRC_CATEGORIES, [] { categories_crc = crc_categories(); });
    set_net_idle_job(NET_JOB_SCAN_MEDIA, [] {
        sync_breaks breaks;
        scan_media_files(&breaks);
    });
    set_net_idle_job(NET_JOB_CLEAN_UCASES, is_it_bad_ucase);
}
