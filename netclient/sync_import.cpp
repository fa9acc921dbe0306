// The import of one exchange. An import is read and checked whole before any
// of it touches the database, so a broken stream changes nothing.
#include "netclient/sync_import.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/log.h"
#include "netclient/reply_limits.h"
#include "netclient/sync_breaks.h"
#include "netclient/sync_cases.h"
#include "netclient/sync_records.h"
#include "netclient/sync_summary.h"
#include "netclient/connection.h"
#include "netclient/net_exceptions.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// A table the engine can live with: at least one category, every parent
// inside the table, and every chain of parents ending in a root.
const char* category_table_fault(category** cats, int count) {
    if (count < 1) return "no category";
    for (int i = 0; i < count; i++)
        if (cats[i]->parent >= count) return "a parent outside the table";
    std::vector<unsigned char> state((size_t)count, 0);   // 0 new, 1 on the current walk, 2 reaches a root
    std::vector<int> walk;
    for (int i = 0; i < count; i++) {
        walk.clear();
        int at = i;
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

struct pending_list {
    std::vector<pending_change> changes;
    ~pending_list() {
        for (pending_change& pc : changes) free_internal_pending_change_data(&pc);
    }
};

struct queue_key_block {
    u32 qhash, ahash;
    u16 ctgr;
    elem_queue* item;   // the queued item the key named when it arrived
};

void named_twice(const char* what, unsigned long which) {
    log_error("netsync: the server named %s %lu twice\n", what, which);
    net_raise(EXC_IMPORT_NAMED_TWICE);
}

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

// Reads the commands into `list` until 5 or 6 ended them; the windows
// answer between parts, also while the stream arrives faster than it is read.
void collect_changes(ccr_stream* r, pending_list& list) {
    std::unordered_set<u32> named_ids;
    reply_budget budget("netsync", EXC_IMPORT_TOO_MANY_CHANGES);
    sync_breaks breaks;
    for (;;) {
        unsigned cmd = ccr_get8(r);
        pending_change pc{(unsigned char)cmd, nullptr, 0};
        switch (cmd) {
        case 1: {
            elem* e = ccr_getElem(r);
            pc.data = e;
            list.changes.push_back(pc);
            budget.add(sizeof(elem) + texts_size(e->q, e->a));
            if (!named_ids.insert(e->id).second) named_twice("item", e->id);
            break;
        }
        case 2: {
            elem_queue* q = (elem_queue*)xcalloc(1, sizeof(elem_queue));
            pc.data = q;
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
            if (entry == -1) {
                log_error("netsync: queued item %08x/%08x of category %u not found.\n", qh, ah, ctgr);
                break;
            }
            queue_key_block* key = (queue_key_block*)xmalloc(sizeof(queue_key_block));
            *key = {qh, ah, ctgr, claim_queue_entry(entry)};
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
            const char* fault = category_table_fault(cats, count);
            if (fault) {
                log_error("netsync: the server's category table is unusable: %s\n", fault);
                net_raise(EXC_IMPORT_BAD_CATEGORY_TABLE);
            }
            break;
        }
        case 6:
            break;
        default:
            log_error("default case in %s, command=%d\n", "netsync", (int)cmd);
            net_raise(EXC_IMPORT_UNKNOWN_COMMAND);
        }
        if (cmd > 4) return;
        breaks.offer();
    }
}

// Items whose category is not in the table go to the first category; those
// about to be deleted are left alone. The lists are walked a part at a time.
void settle_categories(sync_breaks& breaks) {
    int moved = 0, moved_queued = 0;
    for (elem* e = elem_list; e; e = e->next) {
        if (e->ctgr >= categories_count && !id_index_marked(e)) {
            set_elem_category(e, 0);
            moved++;
        }
        breaks.offer();
    }
    for (elem_queue* q = queue_list; q; q = q->next) {
        if (q->ctgr >= categories_count) {
            q->ctgr = 0;
            moved_queued++;
        }
        breaks.offer();
    }
    if (moved + moved_queued) {
        log_error("netsync: %d items named a category that does not exist; they were moved to the first one.\n",
                  moved + moved_queued);
        mark_db_modified();
    }
}

// The changed and the new items of a part of the changes, in arrival order,
// waiting for their place in the due-ordered list. Placed at the end of each
// part, each lands after every item due on its day or earlier, as one
// insertion after another in arrival order would place it; the list is in
// order again whenever a window may read it.
struct item_placement {
    std::vector<elem*> placed;
    std::unordered_set<const elem*> moved;   // those of them that were linked already
    bool changed = false;                    // an item that was linked took the server's contents

    void place() {
        if (placed.empty()) return;
        changed = changed || !moved.empty();
        merge_elems_by_day(placed, &moved);
        // The readers that cache what they read learn of it before the
        // windows answer; the change itself is recorded once, at the end, as
        // recording it makes the next queued append index the queue anew.
        count_db_change();
        placed.clear();
        moved.clear();
    }
};

void apply_change(pending_change& pc, item_placement& items) {
    switch (pc.type) {
    case 1: {
        elem* e = (elem*)pc.data;
        elem* old = id_index_find(e->id);
        if (old) {
            take_elem_contents(old, e);
            items.moved.insert(old);
            items.placed.push_back(old);
        } else {
            items.placed.push_back(e);
        }
        pc.type = 0;
        break;
    }
    case 2:
        if (!append_elq((elem_queue*)pc.data)) free_internal_pending_change_data(&pc);
        pc.type = 0;
        break;
    case 3: {
        u32 id = (u32)(uintptr_t)pc.data;
        if (!id_index_mark_deleted(id)) log_error("netsync_deleteNormalItem(%ld): item not found.\n", (long)id);
        pc.type = 0;
        break;
    }
    case 4:
        // The queue is linked both ways: the item goes at once, and the
        // queue's duplicate index stays whole for the appends after it.
        delete_elq(((queue_key_block*)pc.data)->item);
        free_internal_pending_change_data(&pc);
        break;
    case 5:
        adopt_categories((category**)pc.data, pc.count);
        pc.type = 0;
        break;
    }
}

// Queued items entered into the queue's index between two breaks.
const size_t kQueueIndexPart = 16384;

// The changes in arrival order, in parts between which the windows answer;
// nothing else changes items meanwhile (the progress dialog is modal), and
// a Cancel there is not heeded here: the changes are applied whole.
void apply_changes(pending_list& list, const unsigned char* weights, received_cases& cases) {
    sync_breaks breaks;
    // The appends' duplicate check looks queued items up in an index of the
    // queue, which the first of them would build whole: built here in parts.
    bool appends = std::any_of(list.changes.begin(), list.changes.end(),
                               [](const pending_change& pc) { return pc.type == 2; });
    while (appends && !index_queue_some(kQueueIndexPart)) breaks.take();
    item_placement items;
    for (pending_change& pc : list.changes) {
        apply_change(pc, items);
        if (breaks.due()) {
            items.place();
            breaks.take();
        }
    }
    items.place();
    if (items.changed) mark_db_modified();
    settle_categories(breaks);
    if (!install_ann_weights_le(weights))
        log_error("netsync: the server's network weights are not numbers; the local weights stay.\n");
    replace_user_cases(cases.cases, cases.count);
    cases.cases = nullptr;
    cases.count = 0;
}

}  // namespace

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
        ccr_stream r;
        ccr_init(&r, socket);
        collect_changes(&r, list);
        ccr_deinit(&r);
    }
    unsigned char raw[NET_WEIGHTS_BYTES];
    if (read_netdata(socket, raw, NET_WEIGHTS_BYTES) != NET_WEIGHTS_BYTES) net_raise(EXC_IMPORT_WEIGHTS_SHORT);
    received_cases cases;
    cases.cases = netsync_receiveUcases(socket, &cases.count);

    set_time_of_start(start);
    mark_db_modified(modified);
    apply_changes(list, raw, cases);
}
