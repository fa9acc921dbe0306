// Checksums, summaries, the id index and queue summary, and the import and
// export streams of a synchronisation. An import is read and checked whole
// before any of it touches the database, so a broken stream changes nothing.
#include "netclient/sync_data.h"
#include "engine/categories.h"
#include "engine/log.h"
#include "netclient/connection.h"
#include "netclient/media_sync.h"
#include "netclient/reply_limits.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <zlib.h>

namespace {

// Ordered by the id's low 12 bits first, then by the whole id.
struct IdOrder {
    // For example, 0x1001 comes before 0x0002, because 1 is less than 2 in the low bits; 0x0001
    // and 0x1001 tie there and the whole ids decide. Without that second comparison the map would
    // take such ids for one key.
    bool operator()(u32 x, u32 y) const {
        u32 kx = x & 0xFFF, ky = y & 0xFFF;
        return kx != ky ? kx < ky : x < y;
    }
};
// An indexed item, which belongs to the database and not to the index, and whether an import asked
// for its deletion. The deletion itself waits for free_sync_state.
struct id_node {
    elem* item;
    bool delete_mark;
};
std::map<u32, id_node, IdOrder> id_index;
// Filled and sorted by netsync_sendQueueSummary, which must run before find_queue_entry can find
// anything. A null item marks an entry claimed by a deletion; its key stays so that the order
// holds.
std::vector<queue_summary_entry> queue_summary;

// Received cases are bounded so that a hostile count cannot exhaust memory.
const int kMaxReceivedCases = 4 * 1024 * 1024;
// Exception numbers of the checks this module adds to the stream reading.
const int kNamedTwice = 12645;
const int kItemWithoutId = 12646;
const int kTooManyChanges = 12647;
const int kBadCategoryTable = 12660;
const int kWeightsShort = 12690;
const int kUnknownItemAsked = 12719;
const int kUnknownQueuedAsked = 12720;
const int kWeightsNotSent = 12730;

[[noreturn]] void raise(int nr) { throw net_exception{nr}; }

// Passing the last result back in as `crc` continues one checksum over several pieces; 0 starts a
// new one.
u32 crc_bytes(u32 crc, const void* p, size_t n) { return (u32)crc32(crc, (const Bytef*)p, (uInt)n); }

// An item's scheduling fields as the checksum and the export carry them:
// the eight u16 fields from tmtrpt to gr, then sstick and hstick.
const int ELEM_FIELD_BYTES = 24;
// The u16 fields take bytes 0 to 15, sstick 16 to 19 and hstick 20 to 23, little-endian on every
// machine. ccr_getElem reads the same fields in the same order behind the id, so the two must
// change together.
void put_elem_fields(unsigned char* b, const elem* e) {
    const u16 f[8] = {e->tmtrpt, e->stmtrpt, e->ctgr, e->livl, e->rllivl, e->ivl, e->rp, e->gr};
    for (int i = 0; i < 8; i++) le_put16(b + 2 * i, f[i]);
    le_put32(b + 16, e->sstick);
    le_put32(b + 20, e->hstick);
}

// Cuts in place to at most MAX_TEXT_CREATE - 1 bytes, which leaves room for the terminator.
void cut_text(char* text) {
    if (strlen(text) > MAX_TEXT_CREATE - 1) text[MAX_TEXT_CREATE - 1] = 0;
}

bool summary_less(const queue_summary_entry& x, const queue_summary_entry& y) {
    return compare_queue_summary(x, y) < 0;
}

// The first summary entry with the key that is still unclaimed; -1 none with
// the key, -2 all with the key already claimed.
int find_queue_entry(u32 qh, u32 ah, u16 ctgr) {
    // The binary search relies on the order of summary_less. Queued items may share a key: with
    // two such entries, the first deletion claims one, the second the other, and a third gets -2.
    queue_summary_entry key{qh, ah, ctgr, nullptr};
    auto range = std::equal_range(queue_summary.begin(), queue_summary.end(), key, summary_less);
    if (range.first == range.second) return -1;
    for (auto it = range.first; it != range.second; ++it)
        if (it->item) return (int)(it - queue_summary.begin());
    return -2;
}

// A text as the wire carries it: u16 length, then the bytes.
void append_text(std::string& out, const char* text) {
    size_t n = strlen(text);
    // The length field has 16 bits, so a longer text is cut to 65535 bytes; otherwise the stated
    // length and the bytes behind it would disagree.
    if (n > 0xFFFF) n = 0xFFFF;
    unsigned char b[2];
    le_put16(b, (u16)n);
    out.append((const char*)b, 2);
    out.append(text, n);
}

// Category strings travel behind one length byte; longer ones are cut.
void send_short_string(ccs_stream* s, const char* text) {
    // A null text travels as length 0, and ccr_getCategories turns an empty image or font string
    // back into null.
    size_t n = text ? strlen(text) : 0;
    if (n > 255) n = 255;
    ccs_put8(s, (unsigned)n);
    ccs_putBytes(s, text, (int)n);
}

// The order of the fields is the one ccr_getCategories reads: name, four colours, parent, then the
// image and font strings.
void send_categories(ccs_stream* s) {
    ccs_put16(s, categories_count);
    for (int i = 0; i < categories_count; i++) {
        const category* c = categories[i];
        send_short_string(s, c->name);
        for (u32 colour : {c->qbgclr, c->abgclr, c->qfntclr, c->afntclr}) ccs_put32(s, colour);
        ccs_put16(s, c->parent);
        for (const char* t : {c->qimg, c->aimg, c->qfont, c->afont}) send_short_string(s, t);
    }
}

char* get_short_string(ccr_stream* s) {
    unsigned n = ccr_get8(s);
    char* text = (char*)xmalloc(n + 1);
    try {
        ccr_get(s, text, (int)n);
    } catch (...) {
        // Nothing else holds the buffer yet, so it is freed here before the exception goes on.
        free(text);
        throw;
    }
    text[n] = 0;
    return text;
}

// Takes a half-read table too: slots not reached are null, and so are strings not yet read,
// because ccr_getCategories allocates both zeroed.
void free_category_array(category** cats, int count) {
    if (!cats) return;
    for (int i = 0; i < count; i++) {
        if (!cats[i]) continue;
        for (char* t : {cats[i]->name, cats[i]->qimg, cats[i]->aimg, cats[i]->qfont, cats[i]->afont}) free(t);
        free(cats[i]);
    }
    free(cats);
}

// A table the engine can live with: at least one category, every parent
// inside the table, and every chain of parents ending in a root.
const char* category_table_fault(category** cats, int count) {
    if (count < 1) return "no category";
    // This must come before the walk below, which uses the parents as indexes.
    for (int i = 0; i < count; i++)
        if (cats[i]->parent >= count) return "a parent outside the table";
    std::vector<unsigned char> state((size_t)count, 0);   // 0 new, 1 on the current walk, 2 reaches a root
    std::vector<int> walk;
    for (int i = 0; i < count; i++) {
        walk.clear();
        int at = i;
        // A root is its own parent. With parents {0, 0, 1}, category 1 stops at root 0 and
        // category 2 stops at 1, already known to reach it. With parents {1, 0}, the walk goes 0,
        // 1 and back to 0, whose state is 1: a cycle. Settled categories are not walked again, so
        // long chains cost no repeated work.
        while (state[at] == 0 && cats[at]->parent != at) {
            state[at] = 1;
            walk.push_back(at);
            at = cats[at]->parent;
        }
        if (state[at] == 1) return "a cycle of parents";
        state[at] = 2;
        for (int w : walk) state[w] = 2;
    }
    return nullptr;
}

// Owns the data of the changes until they are applied. apply_changes sets a change's type to 0
// once its data has a new owner, so the destructor frees just the rest; when an import raises
// while reading, that is everything read so far.
struct pending_list {
    std::vector<pending_change> changes;
    ~pending_list() {
        for (pending_change& pc : changes) free_internal_pending_change_data(&pc);
    }
};

// Holds the cases between their arrival and replace_user_cases, and frees them if an exception
// comes in between.
struct received_cases {
    ucase** cases = nullptr;
    int count = 0;
    ~received_cases() {
        for (int i = 0; i < count; i++) free(cases[i]);
        free(cases);
    }
};

struct queue_key_block {
    u32 qhash, ahash;
    u16 ctgr;
    elem_queue* item;   // the queued item the key named when it arrived
};

void named_twice(const char* what, unsigned long which) {
    log_error("netsync: the server named %s %lu twice\n", what, which);
    raise(kNamedTwice);
}

// The 2 counts the two terminators.
size_t texts_size(const char* q, const char* a) { return strlen(q) + strlen(a) + 2; }

size_t category_table_size(category** cats, int count) {
    size_t n = 0;
    for (int i = 0; i < count; i++) {
        n += sizeof(category);
        for (const char* t : {cats[i]->name, cats[i]->qimg, cats[i]->aimg, cats[i]->qfont, cats[i]->afont})
            if (t) n += strlen(t) + 1;
    }
    return n;
}

// Reads the commands into `list` until 5 or 6 ended them.
void collect_changes(ccr_stream* r, pending_list& list) {
    // Commands 1 and 3 share this set, so one import can change or delete an id but not both. Two
    // new items with the same id are caught here as well; id_index knows neither, so both would
    // otherwise join the list.
    std::unordered_set<u32> named_ids;
    reply_budget budget("netsync", kTooManyChanges);
    for (;;) {
        unsigned cmd = ccr_get8(r);
        pending_change pc{(unsigned char)cmd, nullptr, 0, nullptr};
        switch (cmd) {
        case 1: {
            elem* e = ccr_getElem(r);
            pc.data = e;
            // The list owns the record before the budget and the duplicate check can raise, so
            // either way it is freed.
            list.changes.push_back(pc);
            budget.add(sizeof(elem) + texts_size(e->q, e->a));
            if (!named_ids.insert(e->id).second) named_twice("item", e->id);
            break;
        }
        case 2: {
            elem_queue* q = (elem_queue*)xcalloc(1, sizeof(elem_queue));
            pc.data = q;
            // Pushed before its fields are read: if the stream breaks off, the list frees the
            // zeroed, partly filled record.
            list.changes.push_back(pc);
            q->ctgr = ccr_get16(r);
            ccr_getString(r, &q->q);
            ccr_getString(r, &q->a);
            cut_text(q->q);
            cut_text(q->a);
            budget.add(sizeof(elem_queue) + texts_size(q->q, q->a));
            break;
        }
        case 3: {
            u32 id = ccr_get32(r);
            budget.add(0);
            if (!named_ids.insert(id).second) named_twice("item", id);
            // The id itself sits in the pointer field. No block is allocated, and
            // free_internal_pending_change_data leaves this type's data alone.
            pc.data = (void*)(uintptr_t)id;
            list.changes.push_back(pc);
            break;
        }
        case 4: {
            u16 ctgr = ccr_get16(r);
            u32 qh = ccr_get32(r), ah = ccr_get32(r);
            budget.add(0);
            int entry = find_queue_entry(qh, ah, ctgr);
            if (entry == -2) named_twice("queued item with checksum", qh);
            // An unknown key is logged and passed over, while a key whose entries are all claimed
            // ends the import.
            if (entry == -1) {
                log_error("netsync: queued item %08x/%08x of category %u not found.\n", qh, ah, ctgr);
                break;
            }
            // The item pointer is kept beside the key because several queued items can share that
            // key; the pointer says which one to delete.
            queue_key_block* key = (queue_key_block*)xmalloc(sizeof(queue_key_block));
            *key = {qh, ah, ctgr, queue_summary[(size_t)entry].item};
            queue_summary[(size_t)entry].item = nullptr;   // claimed: a second deletion cannot reach it
            pc.data = key;
            list.changes.push_back(pc);
            break;
        }
        case 5: {
            u16 count = 0;
            category** cats = ccr_getCategories(r, &count);
            pc.data = cats;
            pc.count = count;
            list.changes.push_back(pc);
            budget.add(category_table_size(cats, count));
            // The table is judged while reading, because apply_changes frees the old table before
            // installing this one and could not go back.
            const char* fault = category_table_fault(cats, count);
            if (fault) {
                log_error("netsync: the server's category table is unusable: %s\n", fault);
                raise(kBadCategoryTable);
            }
            break;
        }
        case 6:
            break;
        default:
            log_error("default case in %s, command=%d\n", "netsync", (int)cmd);
            raise(12643);
        }
        // A category table ends the commands as 6 does, so an import holds at most one and it is
        // applied after the item and queue changes.
        if (cmd > 4) return;
    }
}

bool id_index_marked(const elem* e) {
    // The pointer must match as well as the id: the mark belongs to the indexed item, not to
    // another one that carries the same id.
    auto it = id_index.find(e->id);
    return it != id_index.end() && it->second.item == e && it->second.delete_mark;
}

// Items whose category is not in the table go to the first category; those
// about to be deleted are left alone.
void settle_categories() {
    // Category numbers are indexes from 0. With a new table of 3 categories, an item of category 5
    // goes to 0 and one of category 2 stays.
    int moved = 0, moved_queued = 0;
    for (elem* e = elem_list; e; e = e->next)
        if (e->ctgr >= categories_count && !id_index_marked(e)) {
            e->ctgr = 0;
            moved++;
        }
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr >= categories_count) {
            q->ctgr = 0;
            moved_queued++;
        }
    if (moved + moved_queued) {
        log_error("netsync: %d items named a category that does not exist; they were moved to the first one.\n",
                  moved + moved_queued);
        mark_db_modified();
    }
}

// Puts the changed and the new items (in arrival order) into the due-ordered
// list in one merge: each lands after every item due on the same day or
// earlier, as one insertion after another would place it.
void place_items(std::vector<elem*>& placed, const std::unordered_set<elem*>& moved) {
    if (placed.empty()) return;
    // Changed items are unlinked first, since their due day may have moved, and the merge links
    // them again. New items are not in the list yet.
    if (!moved.empty()) {
        elem** link = &elem_list;
        while (*link) {
            if (moved.count(*link))
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
        mark_db_modified();
    }
    // A stable sort keeps the arrival order among items due on the same day.
    std::stable_sort(placed.begin(), placed.end(), [](const elem* x, const elem* y) { return x->tmtrpt < y->tmtrpt; });
    elem* rest = elem_list;
    elem* head = nullptr;
    elem** tail = &head;
    size_t k = 0;
    while (rest || k < placed.size()) {
        elem* next;
        // The list must already be in due order. The <= lets present items go first on equal days:
        // a list due on 3, 5, 5, 8 with placed items due on 5 and 4 becomes 3, 4, 5, 5, the placed
        // 5, then 8.
        if (rest && (k == placed.size() || rest->tmtrpt <= placed[k]->tmtrpt)) {
            next = rest;
            rest = rest->next;
        } else {
            next = placed[k++];
        }
        *tail = next;
        tail = &next->next;
    }
    *tail = nullptr;
    elem_list = head;
    insert_cursor = nullptr;
}

// The gathered items go in one call, with a set lookup for each item asked about. Clearing the set
// afterwards keeps pointers to deleted items from matching at a later flush.
void flush_queue_deletions(std::unordered_set<const elem_queue*>& doomed) {
    if (doomed.empty()) return;
    delete_elqs_if([](const elem_queue* q, void* ctx) { return ((std::unordered_set<const elem_queue*>*)ctx)->count(q) > 0; },
                   &doomed);
    doomed.clear();
}

// Walks the changes in arrival order, but only gathers the list placements and queue deletions,
// which are then carried out together after the loop. Type 0 marks a change whose data has been
// handed over or needs no freeing, so pending_list does not free it again.
void apply_changes(pending_list& list, const unsigned char* weights, received_cases& cases) {
    std::vector<elem*> placed;
    std::unordered_set<elem*> moved;
    std::unordered_set<const elem_queue*> doomed;
    for (pending_change& pc : list.changes) {
        switch (pc.type) {
        case 1: {
            elem* e = (elem*)pc.data;
            auto it = id_index.find(e->id);
            if (it != id_index.end()) {
                // The present record is overwritten where it stands, so the pointer in id_index
                // stays valid. Its list link is saved around the copy, which would overwrite it.
                // The new texts now belong to `old`, so only the empty shell `e` is freed.
                elem* old = it->second.item;
                free(old->q);
                free(old->a);
                elem* keep_next = old->next;
                *old = *e;
                old->next = keep_next;
                free(e);
                moved.insert(old);
                placed.push_back(old);
            } else {
                // A new item is counted here but linked into elem_list only by place_items; it
                // gets no entry in id_index.
                elem_count++;
                placed.push_back(e);
            }
            pc.type = 0;
            break;
        }
        case 2: {
            elem_queue* q = (elem_queue*)pc.data;
            // A refused append is tried once more after the deletions gathered so far have been
            // carried out. If it is refused again, the item is freed and the import goes on.
            if (!append_elq(q)) {
                flush_queue_deletions(doomed);
                if (!append_elq(q)) free_internal_pending_change_data(&pc);
            }
            pc.type = 0;
            break;
        }
        case 3: {
            u32 id = (u32)(uintptr_t)pc.data;
            // The item is only marked, so the pointers in id_index and elem_list stay good until
            // free_sync_state removes it.
            auto it = id_index.find(id);
            if (it != id_index.end())
                it->second.delete_mark = true;
            else
                log_error("netsync_deleteNormalItem(%ld): item not found.\n", (long)id);
            pc.type = 0;
            break;
        }
        case 4: {
            queue_key_block* key = (queue_key_block*)pc.data;
            doomed.insert(key->item);
            free_internal_pending_change_data(&pc);
            break;
        }
        case 5:
            // The array read from the stream becomes the live table, and type 0 below keeps
            // pending_list from freeing it.
            free_categories();
            categories = (category**)pc.data;
            categories_count = pc.count;
            cat_capacity = pc.count;
            cats_sorted = 0;
            // ccr_getCategories numbered the new categories 1 to count, so the counter must not
            // stay below count.
            if (cat_id_counter < pc.count) cat_id_counter = pc.count;
            pc.type = 0;
            break;
        }
    }
    // The order matters: settle_categories needs the new category table in place and walks
    // elem_list, so it would miss new items that place_items has not linked yet.
    flush_queue_deletions(doomed);
    place_items(placed, moved);
    settle_categories();
    if (!install_ann_weights_le(weights))
        log_error("netsync: the server's network weights are not numbers; the local weights stay.\n");
    replace_user_cases(cases.cases, cases.count);
    // The array now belongs to the network's cases; emptying the holder keeps its destructor from
    // freeing it.
    cases.cases = nullptr;
    cases.count = 0;
}

}  // namespace

// The text must not be null. The terminator is not part of the checksum, and an empty text gives
// 0.
u32 crc_text(const char* text) { return crc_bytes(0, text, strlen(text)); }

u32 crc_elem_fields(const elem* e) {
    unsigned char b[ELEM_FIELD_BYTES];
    put_elem_fields(b, e);
    return crc_bytes(0, b, sizeof b);
}

// One running checksum from the last category to the first. Both this order and the byte layout
// are part of the value that netsync_sendSummary sends, so changing either gives another checksum
// for the same table. Ids are left out, and a null string counts like an empty one.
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

// The hashes are compared, not subtracted, because the difference of two u32 values need not fit
// an int. Category numbers are small enough to subtract: 3 against 7 gives -4.
int compare_queue_summary(const queue_summary_entry& x, const queue_summary_entry& y) {
    if (x.qhash != y.qhash) return x.qhash < y.qhash ? -1 : 1;
    if (x.ahash != y.ahash) return x.ahash < y.ahash ? -1 : 1;
    return (int)x.ctgr - (int)y.ctgr;
}

// The count goes ahead of the entries, so the queue is walked once to count and again to send.
// Each entry also keeps its item's pointer, which lets later requests by checksum find the item.
void netsync_sendQueueSummary(ccs_stream* s) {
    queue_summary.clear();
    int n = 0;
    for (elem_queue* q = queue_list; q; q = q->next) n++;
    queue_summary.reserve((size_t)n);
    ccs_put32(s, (u32)n);
    for (elem_queue* q = queue_list; q; q = q->next) {
        queue_summary_entry entry{crc_text(q->q), crc_text(q->a), q->ctgr, q};
        queue_summary.push_back(entry);
        ccs_put32(s, entry.qhash);
        ccs_put32(s, entry.ahash);
        ccs_put16(s, entry.ctgr);
    }
    // Sorting waits until all is sent, so the wire carries the queue's own order. Being stable, it
    // keeps entries with equal keys in that order too, and the earliest is claimed first.
    std::stable_sort(queue_summary.begin(), queue_summary.end(), summary_less);
}

void netsync_sendSummary(ccs_stream* s, int with_rp) {
    // Work still pending is finished first. Building the index can give items with a shared id new
    // ids, so it has to come before any id is sent.
    if (pending_build_id_index) {
        build_id_index();
        pending_build_id_index = 0;
    }
    if (pending_crc_categories) {
        categories_crc = crc_categories();
        pending_crc_categories = 0;
    }
    int n = 0;
    for (elem* e = elem_list; e; e = e->next) n++;
    ccs_put32(s, (u32)n);
    for (elem* e = elem_list; e; e = e->next) {
        // A record takes 16 bytes: the id and three checksums of 4 bytes each. With rp, its 2
        // bytes follow the id and make it 18.
        unsigned char b[18];
        int at = 0;
        le_put32(b, e->id);
        at = 4;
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

const std::vector<queue_summary_entry>& get_queue_summary() { return queue_summary; }

// In the first pass the first holder of each id keeps it; the others wait until every id in use is
// known, so a new number cannot collide with an item further down. With ids 5, 5, 6, 5 the second
// item tries 6, finds it taken and gets 7; the last goes on from 8 and gets it.
void build_id_index() {
    id_index.clear();
    std::vector<elem*> set_aside;
    for (elem* e = elem_list; e; e = e->next)
        if (id_index_insert(e)) set_aside.push_back(e);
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

// emplace leaves an existing entry as it is, so the first holder of an id stays; 1 means the id
// was taken and `e` was not entered.
int id_index_insert(elem* e) { return id_index.emplace(e->id, id_node{e, false}).second ? 0 : 1; }

elem* id_index_find(u32 id) {
    auto it = id_index.find(id);
    return it == id_index.end() ? nullptr : it->second.item;
}

// Reads the question, the answer and then 28 bytes: the id and the 24 bytes that put_elem_fields
// lays out. The record starts zeroed, so it can be freed at whatever point the stream breaks off.
elem* ccr_getElem(ccr_stream* s) {
    elem* e = (elem*)xcalloc(1, sizeof(elem));
    try {
        ccr_getString(s, &e->q);
        ccr_getString(s, &e->a);
        unsigned char b[28];
        ccr_get(s, b, sizeof b);
        e->id = le_get32(b);
        u16* f[8] = {&e->tmtrpt, &e->stmtrpt, &e->ctgr, &e->livl, &e->rllivl, &e->ivl, &e->rp, &e->gr};
        for (int i = 0; i < 8; i++) *f[i] = le_get16(b + 4 + 2 * i);
        e->sstick = le_get32(b + 20);
        e->hstick = le_get32(b + 24);
    } catch (...) {
        free_elem_record(e);
        throw;
    }
    // Every item has an id; the item files take a record without one for
    // damage, so such an item must never reach the database.
    if (e->id == 0) {
        free_elem_record(e);
        log_error("netsync: the server sent an item without an id\n");
        raise(kItemWithoutId);
    }
    cut_text(e->q);
    cut_text(e->a);
    // Values beyond what the engine ever stores would upset the scheduler.
    e->ivl = std::min<u16>(e->ivl, 2047);
    // Values out of range are lowered, not refused: an rp of 200 becomes 127.
    e->rp = std::min<u16>(e->rp, 127);
    e->gr = std::min<u16>(e->gr, 5);
    return e;
}

// The stream carries no ids: each category gets its position plus one, while `parent` stays an
// index from 0. The caller owns the table and frees it with free_category_array.
category** ccr_getCategories(ccr_stream* s, u16* count) {
    u16 n = ccr_get16(s);
    // At least one slot is allocated, so an empty table is still a real array;
    // category_table_fault then refuses it.
    category** cats = (category**)xcalloc(n ? n : 1, sizeof(category*));
    try {
        for (int i = 0; i < n; i++) {
            category* c = (category*)xcalloc(1, sizeof(category));
            // Entered in the array before its strings are read, so the catch below frees it with
            // the rest.
            cats[i] = c;
            c->id = (u16)(i + 1);
            c->name = get_short_string(s);
            // Names follow the rules of names typed locally.
            c->name[strcspn(c->name, "\n")] = 0;
            if (strlen(c->name) > 127) c->name[127] = 0;
            for (char* p = c->name; *p; p++)
                if (*p == '"') *p = '\'';
            u32* colours[4] = {&c->qbgclr, &c->abgclr, &c->qfntclr, &c->afntclr};
            for (u32* colour : colours) *colour = ccr_get32(s);
            c->parent = ccr_get16(s);
            char** strings[4] = {&c->qimg, &c->aimg, &c->qfont, &c->afont};
            for (char** t : strings) {
                *t = get_short_string(s);
                if (!**t) {
                    free(*t);
                    *t = nullptr;
                }
            }
        }
    } catch (...) {
        free_category_array(cats, n);
        throw;
    }
    *count = n;
    return cats;
}

// Returns an array the caller owns, or null with a count of 0 when the stated size is 0. Data
// passes from the socket through `in`, inflate and `out` into single records; whatever raises on
// the way, `owner` and `got` release the zlib state and the records.
ucase** netsync_receiveUcases(int socket, int* count) {
    *count = 0;
    unsigned char size_bytes[4];
    if (read_netdata(socket, size_bytes, 4) != 4) raise(11129);
    u32 remaining = le_get32(size_bytes);
    if (remaining == 0) return nullptr;

    z_stream z;
    memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) raise(11127);
    struct inflate_owner {
        z_stream* z;
        ~inflate_owner() { inflateEnd(z); }
    } owner{&z};
    received_cases got;
    int capacity = 0;
    unsigned char in[1024], out[4096];
    int held = 0;   // bytes of an incomplete case at the start of `out`
    bool ended = false;
    while (!ended) {
        if (z.avail_in) memmove(in, z.next_in, z.avail_in);
        z.next_in = in;
        u32 room = (u32)sizeof in - z.avail_in;
        // Never asks for more than the stated size, since a read beyond it would take bytes that
        // belong to what follows on the socket.
        u32 want = std::min(room, remaining);
        if (want > 0) {
            if (read_netdata(socket, in + z.avail_in, (int)want) != (int)want) raise(11153);
            z.avail_in += want;
            remaining -= want;
        }
        z.next_out = out + held;
        z.avail_out = (uInt)(sizeof out - held);
        int r = inflate(&z, Z_SYNC_FLUSH);
        switch (r) {
        case Z_NEED_DICT: raise(11171);
        case Z_DATA_ERROR: raise(11173);
        case Z_MEM_ERROR: raise(11175);
        case Z_STREAM_ERROR: raise(11165);
        case Z_BUF_ERROR:
            if (remaining == 0 && want == 0) raise(11153);   // the stated size ended before the stream
            break;
        case Z_STREAM_END: ended = true; break;
        }
        // Counts from the start of `out`, so the bytes held over from the last round are included.
        int have = (int)(sizeof out - z.avail_out);
        int whole = have / UCASE_BYTES;
        for (int k = 0; k < whole; k++) {
            // Checked before the record is allocated, so the limit itself is allowed and the first
            // case beyond it raises.
            if (got.count >= kMaxReceivedCases) {
                log_error("netsync: more training cases than %d arrived\n", kMaxReceivedCases);
                raise(11198);
            }
            if (got.count == capacity) {
                capacity += 4097;
                ucase** grown = (ucase**)realloc(got.cases, (size_t)capacity * sizeof(ucase*));
                if (!grown) {
                    log_error("FATAL ERROR: cannot allocate memory\n");
                    exit(1);
                }
                got.cases = grown;
            }
            ucase* c = (ucase*)xmalloc(sizeof(ucase));
            ann_get_floats_le(c->v, out + k * UCASE_BYTES, 5);
            got.cases[got.count++] = c;
        }
        // With 50 bytes in `out`, two cases are taken and the last 10 bytes wait at the front for
        // the rest of the third.
        held = have - whole * UCASE_BYTES;
        memmove(out, out + whole * UCASE_BYTES, (size_t)held);
    }
    if (held) raise(11197);
    // The stream may end early with input left in the buffer or still on the socket; the message
    // adds the two.
    if (remaining || z.avail_in) {
        log_error("netsync: the training cases ended %u bytes before their stated size\n", remaining + z.avail_in);
        raise(11196);
    }
    *count = got.count;
    ucase** result = got.cases;
    got.cases = nullptr;
    got.count = 0;
    return result;
}

// Frees according to the type, then resets the change to type 0, so a second call on it does
// nothing.
void free_internal_pending_change_data(pending_change* pc) {
    switch (pc->type) {
    case 0:
    case 3:
        break;
    case 1:
        free_elem_record((elem*)pc->data);
        break;
    case 2:
        free_elq_record((elem_queue*)pc->data);
        break;
    case 4:
        free(pc->data);
        break;
    case 5:
        free_category_array((category**)pc->data, pc->count);
        break;
    default:
        log_error("default case in %s, pc->type=%d\n", "free_internal_pending_change_data", pc->type);
    }
    pc->type = 0;
    pc->data = nullptr;
}

void netsync_import(int socket, u32 start, u32 modified) {
    pending_list list;
    {
        // The reader is closed before the weights and cases, which are read from the socket
        // directly and not through it.
        ccr_stream r;
        ccr_init(&r, socket);
        collect_changes(&r, list);
        ccr_deinit(&r);
    }
    unsigned char raw[NET_WEIGHTS_BYTES];
    if (read_netdata(socket, raw, NET_WEIGHTS_BYTES) != NET_WEIGHTS_BYTES) raise(kWeightsShort);
    received_cases cases;
    cases.cases = netsync_receiveUcases(socket, &cases.count);

    // The times are set before the changes, so a mark_db_modified call made while applying them
    // comes later and is not overwritten.
    time_of_start = start;
    db_modified_time = modified;
    apply_changes(list, raw, cases);
}

// Answers the server's requests until command 6, then adds the user's cases and `ann_flag` to the
// same stream, and last sends the weights by themselves. The lookups use id_index and
// queue_summary, so the summary must have been sent first.
void netsync_export(int socket, unsigned char ann_flag) {
    ccr_stream r;
    ccs_stream s;
    ccr_init(&r, socket);
    ccs_init(&s, socket, 0);
    for (;;) {
        unsigned req = ccr_get8(&r);
        if (req == 6) break;
        switch (req) {
        case 1: {
            u32 id = ccr_get32(&r);
            unsigned flags = ccr_get8(&r);
            elem* e = id_index_find(id);
            if (!e) {
                log_error("netsync: the server asked for item %u, which is not here\n", id);
                raise(kUnknownItemAsked);
            }
            // One answer goes to the compressor in one piece.
            std::string answer;
            // The flags add up and the parts keep a fixed order: 5 asks for the scheduling fields
            // and the answer text, 3 for the fields and the question.
            if (flags & 1) {
                unsigned char b[ELEM_FIELD_BYTES];
                put_elem_fields(b, e);
                answer.append((const char*)b, sizeof b);
            }
            if (flags & 2) append_text(answer, e->q);
            if (flags & 4) append_text(answer, e->a);
            ccs_putBytes(&s, answer.data(), (int)answer.size());
            break;
        }
        case 2: {
            u16 ctgr = ccr_get16(&r);
            u32 qh = ccr_get32(&r), ah = ccr_get32(&r);
            int entry = find_queue_entry(qh, ah, ctgr);
            // Either negative result leaves no item to read from, so both end the export.
            if (entry < 0) {
                log_error("netsync: the server asked for queued item %08x/%08x, which is not here\n", qh, ah);
                raise(kUnknownQueuedAsked);
            }
            const elem_queue* q = queue_summary[(size_t)entry].item;
            std::string answer;
            append_text(answer, q->q);
            append_text(answer, q->a);
            unsigned char b[2];
            le_put16(b, q->ctgr);
            answer.append((const char*)b, 2);
            ccs_putBytes(&s, answer.data(), (int)answer.size());
            break;
        }
        case 5:
            send_categories(&s);
            break;
        default:
            log_error("default case in %s, command=%d\n", "netsync", (int)req);
            raise(12718);
        }
    }
    // Runs before the cases are counted, so that the count sent matches the cases that follow it.
    if (pending_clean_ucases) {
        is_it_bad_ucase();
        pending_clean_ucases = 0;
    }
    // The built-in cases stand at the front of the array and are not sent: with 100 of them among
    // 130, `own` is 30 and sending starts at index 100.
    int own = ucases && ucases_count > builtin_ucases_count ? ucases_count - builtin_ucases_count : 0;
    ccs_put32(&s, (u32)own);
    for (int i = 0; i < own; i++) {
        unsigned char b[UCASE_BYTES];
        ann_put_floats_le(b, ucases[builtin_ucases_count + i]->v, 5);
        ccs_sendData(&s, b, UCASE_BYTES);
    }
    ccs_put8(&s, ann_flag);
    // The weights bypass the stream `s`, so it is finished first to keep its bytes ahead of
    // theirs.
    ccs_finish(&s);
    unsigned char raw[NET_WEIGHTS_BYTES];
    ann_put_floats_le(raw, ann_weights, ANN_WEIGHTS);
    if (send_netdata(socket, raw, NET_WEIGHTS_BYTES) != NET_WEIGHTS_BYTES) raise(kWeightsNotSent);
    ccr_deinit(&r);
}

// Carries out the deletions that an import only marked; until this call those items stay in the
// database.
void free_sync_state() {
    std::unordered_set<const elem*> doomed;
    for (auto& node : id_index)
        if (node.second.delete_mark) doomed.insert(node.second.item);
    // The index is emptied before the items are deleted, so it never points to freed records.
    id_index.clear();
    if (!doomed.empty())
        delete_elems_if([](const elem* e, void* ctx) { return ((std::unordered_set<const elem*>*)ctx)->count(e) > 0; },
                        &doomed);
    queue_summary.clear();
    // clear alone keeps the vector's memory; this asks for it to be given back.
    queue_summary.shrink_to_fit();
    free_media_scan();
}

// The index, the category checksum and the cleaning of cases are the same steps that
// netsync_sendSummary and netsync_export run themselves while the matching pending flag is set.
void install_sync_jobs() {
    set_net_idle_job(NET_JOB_ID_INDEX, build_id_index);
    set_net_idle_job(NET_JOB_CRC_CATEGORIES, [] { categories_crc = crc_categories(); });
    set_net_idle_job(NET_JOB_SCAN_MEDIA, [] { scan_media_files(); });
    set_net_idle_job(NET_JOB_CLEAN_UCASES, is_it_bad_ucase);
}
