// The learning items and the queue: the two lists, their look-ups, ordered
// insertion (one record or a batch), movement between them, deletion (single
// and in one pass) and duplicate removal. Every link of both lists is made here.
#include "engine/items.h"
#include "engine/clock.h"
#include "engine/heap.h"
#include "engine/helper_thread.h"
#include "engine/id_table.h"
#include "engine/log.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <pthread.h>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

elem* elem_list = nullptr;
elem_queue* queue_list = nullptr;
int elem_count = 0;
int elq_count = 0;
u32 elq_next_id = 1;
elem* insert_cursor = nullptr;
time_t db_modified_time = 0;
time_t db_saved_time = 0;
time_t time_of_start = 0;
// Changes recorded so far; see get_db_change_count.
unsigned long db_change_count = 0;

namespace {
// Last queued item, where appends go; null while the queue is empty. Every
// link of the queue is made in this file, which keeps it current.
elem_queue* queue_tail = nullptr;

// Index beside the queue so that refusing a duplicate stays constant-time
// while a queue of any size is loaded. Built on first need, whole or a part
// at a time (index_queue_some); dropped when queued texts may have changed in
// place (mark_db_modified, swaps).
struct QueueIndex {
    bool valid = false;  // false until built, and after texts may have changed
    // Queued items by hash of category, question and answer. Its slots lie in
    // ordinary pages: built a part at a time between a window's events, it
    // would otherwise clear a huge page whole at each first touch, every one
    // of them in its first part.
    ProbeTable<size_t, elem_queue> by_key{false};
    // While it is built a part at a time: the next queued item to enter, the
    // items before it entered; null when no building is under way.
    elem_queue* next = nullptr;
    unsigned long entered_at = 0;  // the change count when the last part was entered
};
QueueIndex qindex;

// A record named in the stick index: a queued item's id when queued, else a
// learning item's. No record is found by id 0, so none is entered under it:
// {0, false} marks the index's empty slots.
struct stick_ref {
    u32 id;       // the record's id
    bool queued;  // the record is a queued item
    bool operator==(const stick_ref& other) const { return id == other.id && queued == other.queued; }
};

// Linked items and queued items by id, and who is stuck to whom, so that the
// windows find an item, or the items stuck to it, without a walk whatever
// the size. Built by walks of both lists on first need, or ahead on threads
// of their own once an open has loaded the lists; from then on kept by every
// link and unlink made here and told of stick partners set later
// (note_elem_sticks); dropped, to be built afresh, when a list is replaced or
// changed wholesale.
struct ItemIndexes {
    bool valid = false;           // false until built, and after a wholesale change
    IdTable<elem> items;          // linked items by id: the first in list order where ids repeat
    IdTable<elem_queue> queued;   // queued items by id
    std::unordered_set<u32> shared_ids;  // ids named by more than one linked item: looked up by a walk
    // Records by the partner ids they had when noted, hard or soft, several
    // to a partner. An entry whose record has since gone or changed partner
    // is skipped on reading.
    ProbeMap<u32, stick_ref> by_partner;
};

void index_sticks(ItemIndexes& ix, u32 id, bool queued, u32 hstick, u32 sstick) {
    if (!id) return;
    if (hstick) ix.by_partner.insert(hstick, {id, queued});
    if (sstick && sstick != hstick) ix.by_partner.insert(sstick, {id, queued});
}

// Entries index_sticks makes for a record.
template <class T>
size_t stick_entries(const T* r) {
    return r->id ? (r->hstick != 0) + (r->sstick && r->sstick != r->hstick) : 0;
}

void index_elem_id(ItemIndexes& ix, elem* e) {
    if (!ix.items.insert_unique(e->id, e) && e->id && ix.items.find(e->id) != e) ix.shared_ids.insert(e->id);
}

void index_elem(ItemIndexes& ix, elem* e) {
    index_elem_id(ix, e);
    index_sticks(ix, e->id, false, e->hstick, e->sstick);
}

void index_elq(ItemIndexes& ix, elem_queue* q) {
    ix.queued.insert_unique(q->id, q);
    index_sticks(ix, q->id, true, q->hstick, q->sstick);
}

// Calls each(r) for the records of a list from `head` on, in list order,
// and ahead(a) some records before each(a): for a slot of a table to be
// fetched while the records before it are entered, as a loaded list lies in
// memory in list order and a walk would otherwise wait on each slot in turn.
template <class T, class Ahead, class Each>
void walk_ahead(T* head, Ahead ahead, Each each) {
    const int kAhead = 16;  // records between a fetch and its use
    T* on = head;
    for (int k = 0; k < kAhead && on; k++, on = on->next) ahead(on);
    for (T* r = head; r; r = r->next) {
        if (on) {
            ahead(on);
            on = on->next;
        }
        each(r);
    }
}

// Indexes the ids of the linked items from `items` on, `item_count` of
// them, and of the queued items from `queued` on, `queued_count` of them,
// into ix's empty tables of ids.
void index_ids(ItemIndexes* ix, elem* items, int item_count, elem_queue* queued, int queued_count) {
    ix->items.reserve(item_count);
    walk_ahead(items, [ix](const elem* e) { ix->items.prefetch(e->id); }, [ix](elem* e) { index_elem_id(*ix, e); });
    ix->queued.reserve(queued_count);
    walk_ahead(queued, [ix](const elem_queue* q) { ix->queued.prefetch(q->id); },
               [ix](elem_queue* q) { ix->queued.insert_unique(q->id, q); });
}

// Indexes who is stuck to whom in both lists, from `items` and `queued` on,
// into ix's empty table of partners: the entries are counted first, so that
// the table is sized for them at once.
void index_partners(ItemIndexes* ix, elem* items, elem_queue* queued) {
    size_t entries = 0;
    for (const elem* e = items; e; e = e->next) entries += stick_entries(e);
    for (const elem_queue* q = queued; q; q = q->next) entries += stick_entries(q);
    ix->by_partner.reserve(entries);
    auto fetch = [ix](const auto* r) {
        if (r->hstick) ix->by_partner.prefetch(r->hstick);
        if (r->sstick) ix->by_partner.prefetch(r->sstick);
    };
    walk_ahead(items, fetch, [ix](const elem* e) { index_sticks(*ix, e->id, false, e->hstick, e->sstick); });
    walk_ahead(queued, fetch, [ix](const elem_queue* q) { index_sticks(*ix, q->id, true, q->hstick, q->sstick); });
}

// The store's indexes. Built on first use: a folder may be opened before
// this file's objects would be constructed (from another object's
// constructor). Never destroyed, like the day index's tables: a process at
// its end need not free a million entries one by one, and they stay
// reachable from here.
ItemIndexes*& store_indexes() {
    static ItemIndexes* indexes = new ItemIndexes;
    return indexes;
}

// The indexes being built after an open (build_item_indexes_ahead) on two
// threads of their own at once, the ids on one and the partners on the
// other. While they run they read the lists' links and their records' ids
// and partners: nothing changes those, nor frees a record, before
// settle_indexes_ahead has taken the indexes over.
struct IndexesAhead {
    std::thread ids;               // the ids being indexed; not joinable when no building runs
    std::thread partners;          // the partners being indexed, likewise
    ItemIndexes* built = nullptr;  // what they build, theirs alone until they are joined
    pid_t process = 0;             // the process they run in
};
// Built on first use, as the indexes are; replaced, the old one left as it
// is, in a process forked while a building ran, which has not its threads.
IndexesAhead*& indexes_ahead() {
    static IndexesAhead* ahead = new IndexesAhead;
    return ahead;
}

// Waits for the indexes being built ahead, if any, and makes them the
// store's: called before anything reads or changes the store's indexes,
// before the lists, or the ids and partners of their records, change, and
// before this process forks. A process forked otherwise (by a bare clone)
// while they were built has not the threads building them: it builds its
// own on first need instead.
void settle_indexes_ahead() {
    IndexesAhead*& ahead = indexes_ahead();
    if (!ahead->built) return;
    if (ahead->process != getpid()) {
        ahead = new IndexesAhead;
        return;
    }
    ahead->ids.join();
    ahead->partners.join();
    ItemIndexes* built = ahead->built;
    ahead->built = nullptr;
    built->valid = true;
    delete store_indexes();
    store_indexes() = built;
}

ItemIndexes& item_indexes_raw() {
    settle_indexes_ahead();
    return *store_indexes();
}

// Ids whose items a load notes as it hands each record to the list (see
// watch_loaded_ids), and what the last load met of them.
struct LoadWatch {
    std::vector<u32> ids;    // sorted, each once; empty = nothing watched
    std::vector<elem*> met;  // records of the ids, in list order, as the last load met them
    // met is the list's: a load completed and no item was linked, unlinked
    // or renumbered since.
    bool valid = false;
};
// Built on first use, as the indexes above are.
LoadWatch& load_watch() {
    static LoadWatch* watch = new LoadWatch;
    return *watch;
}

// The list changed after the load: what it met may no longer be in it.
void load_watch_drop() { load_watch().valid = false; }

void item_indexes_drop() {
    load_watch_drop();
    ItemIndexes& ix = item_indexes_raw();
    if (!ix.valid) return;
    ix.valid = false;
    ix.items.clear();
    ix.queued.clear();
    ix.shared_ids.clear();
    ix.by_partner.clear();
}

ItemIndexes& item_indexes() {
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) return ix;
    index_ids(&ix, elem_list, elem_count, queue_list, elq_count);
    index_partners(&ix, elem_list, queue_list);
    ix.valid = true;
    return ix;
}

void index_link_elem(elem* e) {
    load_watch_drop();
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) index_elem(ix, e);
}

void index_unlink_elem(const elem* e) {
    load_watch_drop();
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) ix.items.erase(e->id, e);
}

void index_link_elq(elem_queue* q) {
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) index_elq(ix, q);
}

void index_unlink_elq(const elem_queue* q) {
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) ix.queued.erase(q->id, q);
}

// Index beside the item list so that placing an item by day, taking one out
// and counting a day's items need not walk the list from its head. Keyed by
// the day each item was linked under (elem::lday); every link of the list is
// made in this file, which keeps it current. It only chooses where a walk
// starts: the list's order stays what walks from the head would give.
const int kDays = 65536;
elem* day_last[kDays];                 // last item of each day's run in the list; null = none known
int day_items[kDays];                  // items linked under each day
// Items that had no interval (ivl 0) when linked, by day, in no order;
// built on first use like the category chains below.
std::unordered_map<u16, std::vector<elem*>>& fresh_by_day_table() {
    static auto* table = new std::unordered_map<u16, std::vector<elem*>>;
    return *table;
}
// Enters e, linked under day d, among the day's fresh items when it has no
// interval; its place there is kept in it, so that it leaves in one step.
void fresh_add(elem* e, u16 d) {
    e->lfresh = 0;
    if (e->ivl != 0) return;
    std::vector<elem*>& fresh = fresh_by_day_table()[d];
    fresh.push_back(e);
    e->lfresh = (u32)fresh.size();
}

// Takes e, linked under day d, out of the day's fresh items: the last of
// them takes its place.
void fresh_remove(elem* e, u16 d) {
    if (!e->lfresh) return;
    std::vector<elem*>& fresh = fresh_by_day_table()[d];
    size_t at = e->lfresh - 1;
    // A place that does not hold it (the record changed outside the store) is looked for.
    if (at >= fresh.size() || fresh[at] != e) at = (size_t)(std::find(fresh.begin(), fresh.end(), e) - fresh.begin());
    if (at < fresh.size()) {
        fresh[at] = fresh.back();
        fresh[at]->lfresh = (u32)at + 1;
        fresh.pop_back();
    }
    e->lfresh = 0;
}
u32 link_seq = 0;                      // links made so far: each item's lseq
uint64_t day_used[kDays / 64];         // bit per day with items
// Running sums over day_items (a binary indexed tree, entry i covering the
// days below i down to i minus its lowest set bit), so that the items due up
// to a day are counted in a few steps however many there are: the status
// bar asks after every grade.
int day_sums[kDays + 1];
// False while the tables above hold nothing but zeros, as in a fresh
// process: clearing them then would give their untouched pages memory.
bool day_tables_written = false;

void day_sums_add(u16 day, int delta) {
    day_tables_written = true;
    for (int i = day + 1; i <= kDays; i += i & -i) day_sums[i] += delta;
}

// Due items per category (by elem::lctgr) among the items linked under days
// up to due_upto; meaningless while due_upto is -1 (not counted).
std::vector<int> due_per_cat;
int due_upto = -1;

// Items by the category (high half) and day (low half) they are counted
// under, each chain in list order through elem::cnext: choosing within one
// category visits its own items alone.
struct cat_run {
    elem* first = nullptr;  // null only while the chain is being built
    elem* last = nullptr;
    // Items joined it out of list order (moved in from another category):
    // put in order when the chain is next read.
    bool unordered = false;
};
typedef std::unordered_map<u32, cat_run> cat_run_table;
// Chains a walk over the list built, by key in the walk's order, not yet
// entered in the table: they are entered on its first use, which a run of
// the command line that deletes no item never makes (tens of thousands of
// entries at a million items).
std::vector<std::pair<u32, cat_run>>& pending_runs() {
    static auto* pending = new std::vector<std::pair<u32, cat_run>>;
    return *pending;
}
// Built on first use: a folder may be opened before this file's objects
// would be constructed (from another object's constructor).
cat_run_table& cat_runs_table() {
    static cat_run_table* table = new cat_run_table;
    std::vector<std::pair<u32, cat_run>>& pending = pending_runs();
    if (pending.empty()) return *table;
    table->reserve(table->size() + pending.size());
    for (auto& entry : pending) {
        cat_run& whole = (*table)[entry.first];
        const cat_run& run = entry.second;
        // A day met again (a list out of order) continues its chains.
        if (whole.last) {
            whole.last->cnext = run.first;
            run.first->cprev = whole.last;
            whole.last = run.last;
        } else {
            whole = run;
        }
    }
    std::vector<std::pair<u32, cat_run>>().swap(pending);
    return *table;
}

u32 run_key(const elem* e) { return (u32)e->lctgr << 16 | e->lday; }

// Joins e to the end of its chain: it was linked behind every item of its day.
void run_append(elem* e, cat_run& run) {
    e->cnext = nullptr;
    e->cprev = run.last;
    (run.last ? run.last->cnext : run.first) = e;
    run.last = e;
}

// Takes e out of its chain; false, and nothing changed, for a record found
// in none (one never linked).
bool run_remove(elem* e) {
    auto found = cat_runs_table().find(run_key(e));
    if (found == cat_runs_table().end()) return false;
    cat_run& run = found->second;
    if (e->cprev ? e->cprev->cnext != e : run.first != e) return false;
    (e->cprev ? e->cprev->cnext : run.first) = e->cnext;
    (e->cnext ? e->cnext->cprev : run.last) = e->cprev;
    e->cnext = e->cprev = nullptr;
    if (!run.first) cat_runs_table().erase(found);
    return true;
}

// Joins e to its chain. Its place in list order (by lseq) is found when
// the chain is read (run_order): a walk to it here, for each of many items
// moved into one category, would cost the chain's length per item.
void run_insert(elem* e) {
    cat_run& run = cat_runs_table()[run_key(e)];
    if (run.last && run.last->lseq > e->lseq) run.unordered = true;
    run_append(e, run);
}

// Puts a chain that items joined out of order in list order again.
void run_order(cat_run& run) {
    if (!run.unordered) return;
    run.unordered = false;
    std::vector<elem*> chain;
    for (elem* e = run.first; e; e = e->cnext) chain.push_back(e);
    std::sort(chain.begin(), chain.end(), [](const elem* x, const elem* y) { return x->lseq < y->lseq; });
    run = cat_run();
    for (elem* e : chain) run_append(e, run);
}

// All items per category (by elem::lctgr), due or not; meaningless while
// items_counted is false (not counted since the list or the category numbers
// last changed wholesale). The status bar sums them for a forced review.
std::vector<int> items_per_cat;
bool items_counted = false;

void count_item(const elem* e, int delta) {
    if (!items_counted) return;
    if (e->lctgr >= items_per_cat.size()) items_per_cat.resize(e->lctgr + 1);
    items_per_cat[e->lctgr] += delta;
}

// Counts a linked item under category ctgr from now on. The due counts are
// the caller's to move.
void recount_category(elem* e, u16 ctgr) {
    if (e->lctgr == ctgr) return;
    bool chained = run_remove(e);
    count_item(e, -1);
    e->lctgr = ctgr;
    count_item(e, 1);
    if (chained) run_insert(e);
}

void count_due(const elem* e, int delta) {
    if (e->lctgr >= due_per_cat.size()) due_per_cat.resize(e->lctgr + 1);
    due_per_cat[e->lctgr] += delta;
}

void day_index_clear() {
    load_watch_drop();
    due_upto = -1;
    items_counted = false;
    fresh_by_day_table().clear();
    pending_runs().clear();
    cat_runs_table().clear();
    if (!day_tables_written) return;
    memset(day_last, 0, sizeof day_last);
    memset(day_items, 0, sizeof day_items);
    memset(day_used, 0, sizeof day_used);
    memset(day_sums, 0, sizeof day_sums);
    day_tables_written = false;
}

// Records e, just linked behind prev (null: at the head) and in front of
// e->next, under its day. With kept_seq it goes back to the place it had
// in its day (its lseq), else it stands behind every item of its day.
void day_index_add(elem* e, elem* prev, bool kept_seq = false) {
    e->lprev = prev;
    if (e->next) e->next->lprev = e;
    u16 d = e->lday = e->tmtrpt;
    e->lctgr = e->ctgr;
    // An item is linked behind every item of its day, or back where it
    // stood among them: the counter gives the list's order within a day.
    if (!kept_seq) e->lseq = ++link_seq;
    day_items[d]++;
    day_sums_add(d, 1);
    fresh_add(e, d);
    if (d <= due_upto) count_due(e, 1);
    count_item(e, 1);
    day_used[d / 64] |= 1ull << (d % 64);
    if (!e->next || e->next->lday != d) day_last[d] = e;
    if (kept_seq)
        run_insert(e);
    else
        run_append(e, cat_runs_table()[run_key(e)]);
    index_link_elem(e);
}

// Forgets e, just unlinked from behind prev (null: from the head).
void day_index_remove(elem* e, elem* prev) {
    u16 d = e->lday;
    if (day_items[d] > 0) day_sums_add(d, -1);
    fresh_remove(e, d);
    if (d <= due_upto) count_due(e, -1);
    count_item(e, -1);
    run_remove(e);
    index_unlink_elem(e);
    if (--day_items[d] <= 0) {
        day_items[d] = 0;
        day_used[d / 64] &= ~(1ull << (d % 64));
        day_last[d] = nullptr;
    } else if (day_last[d] == e) {
        day_last[d] = prev && prev->lday == d ? prev : nullptr;
    }
}

}  // namespace

// The day index of the list, built over its items met one by one in list
// order, behind each other, into the store's emptied tables: the category
// chains are made per category and day rather than per item, and wait to
// be entered in their table until it is first used.
struct day_index_build {
    elem* first = nullptr;  // the item met first; null before it
    elem* prev = nullptr;   // the item met last; null before the first
    u32 seq;                // the last lseq given
    // The chains of the day being walked, by category.
    std::vector<cat_run> day_runs;
    std::vector<u16> touched;  // categories with a chain in day_runs
    int day_count = 0;         // items met of the day being walked

    explicit day_index_build(u32 seq_before) : seq(seq_before) {}

    // The day's items are all met (the last of them is prev): its chains
    // wait to be entered, its counts are entered.
    void close_day(u16 day) {
        for (u16 c : touched) {
            pending_runs().push_back({(u32)c << 16 | day, day_runs[c]});
            day_runs[c] = cat_run();
        }
        touched.clear();
        day_tables_written = true;
        day_items[day] += day_count;
        day_used[day / 64] |= 1ull << (day % 64);
        day_last[day] = prev;
        day_count = 0;
    }

    // Meets e and the items after it, next(x) naming the one after x (null
    // ends them). The walk's own state lies in locals rather than in
    // members, which every store into an item could be taken to change.
    template <class Next>
    void add_all(elem* e, Next next) {
        elem* last = prev;
        u32 last_seq = seq;
        int count = day_count;
        for (; e; e = next(e)) {
            u16 day = e->tmtrpt, c = e->ctgr;
            if (last && last->lday != day) {
                prev = last;
                day_count = count;
                close_day(last->lday);
                count = 0;
            }
            if (c >= day_runs.size()) day_runs.resize(c + 1);
            cat_run& run = day_runs[c];
            if (!run.first) touched.push_back(c);
            run_append(e, run);
            e->lprev = last;
            if (!last) first = e;
            e->lday = day;
            e->lctgr = c;
            e->lseq = ++last_seq;
            fresh_add(e, day);
            count++;
            last = e;
        }
        prev = last;
        seq = last_seq;
        day_count = count;
    }

    // Every item is met.
    void finish() {
        if (prev) close_day(prev->lday);
        if (seq > link_seq) link_seq = seq;
    }
};

// Makes the running sums once the day index is built: only the days with
// items are visited.
void day_sums_build() {
    for (int word = 0; word < kDays / 64; word++)
        for (uint64_t bits = day_used[word]; bits; bits &= bits - 1) {
            int day = word * 64 + __builtin_ctzll(bits);
            day_sums_add((u16)day, day_items[day]);
        }
}

namespace {

void day_index_rebuild() {
    day_index_clear();
    day_index_build build(link_seq);
    build.add_all(elem_list, [](elem* e) { return e->next; });
    build.finish();
    day_sums_build();
}

// The last item of the latest day with items up to `day`; null when there is
// none or it is not known.
elem* day_index_last_up_to(int day) {
    if (day < 0) return nullptr;
    int word = day / 64;
    uint64_t bits = day_used[word] & (day % 64 == 63 ? ~0ull : (2ull << (day % 64)) - 1);
    while (!bits) {
        if (--word < 0) return nullptr;
        bits = day_used[word];
    }
    return day_last[word * 64 + 63 - __builtin_clzll(bits)];
}

// Told of items that leave the list for good; null = nobody listens.
elems_gone_fn elems_gone_hook = nullptr;

// Cheap when already dropped: a learning session records a change per grade.
void queue_index_drop() {
    if (!qindex.valid && !qindex.next) return;
    qindex.valid = false;
    qindex.next = nullptr;
    qindex.by_key.clear();
}

// Enters up to `records` more queued items into the index (see
// index_queue_some); a building begins with room for `more` appends beyond
// the queue: a table made small and replaced at once would be freed beside
// the heap's top, where freeing it makes the C library sweep every small
// block it holds freed (millions, once a large queue was emptied).
bool queue_index_part(size_t records, size_t more) {
    QueueIndex& ix = qindex;
    if (ix.valid) return true;
    if (!ix.next || ix.entered_at != db_change_count) {
        ix.by_key.clear();
        ix.by_key.reserve(elq_count + more);
        ix.next = queue_list;
        ix.entered_at = db_change_count;
    }
    // The table's pages first, a part's share at a time.
    const size_t kReadiedPerRecord = 64;  // bytes of the table readied in the place of entering a record
    if (ix.next && !ix.by_key.ready_some(records < SIZE_MAX / kReadiedPerRecord ? records * kReadiedPerRecord : SIZE_MAX))
        return false;
    // Each item's slot is fetched some items ahead of its entry, its key
    // kept meanwhile: a walk would otherwise wait on each slot in turn.
    const size_t kAhead = 16;
    size_t keys[kAhead];
    elem_queue* on = ix.next;
    size_t fetched = 0;
    for (; on && fetched < kAhead && fetched < records; on = on->next, fetched++) {
        keys[fetched] = queue_key(on->ctgr, on->q, on->a);
        ix.by_key.prefetch(keys[fetched]);
    }
    elem_queue* q = ix.next;
    for (size_t n = 0; n < fetched; n++, q = q->next) {
        ix.by_key.insert(keys[n % kAhead], q);
        if (on && fetched < records) {
            keys[fetched % kAhead] = queue_key(on->ctgr, on->q, on->a);
            ix.by_key.prefetch(keys[fetched % kAhead]);
            on = on->next;
            fetched++;
        }
    }
    ix.next = q;
    ix.entered_at = db_change_count;
    if (q) return false;
    ix.valid = true;
    return true;
}

// Built whole when first needed, with room for `more` appends beyond the
// queue when the building begins here.
QueueIndex& queue_index(size_t more = 0) {
    queue_index_part(SIZE_MAX, more);
    return qindex;
}

// key: rec's queue_key when the caller has it, else null.
void queue_index_add(elem_queue* rec, const size_t* key) {
    if (qindex.valid) qindex.by_key.insert(key ? *key : queue_key(rec->ctgr, rec->q, rec->a), rec);
}

// A record not found under its texts' key had them changed in place.
void queue_index_forget(elem_queue* rec) {
    if (qindex.valid && !qindex.by_key.erase(queue_key(rec->ctgr, rec->q, rec->a), rec)) queue_index_drop();
}

// Whether a queued record is linked in the queue, by its back link.
bool elq_linked(const elem_queue* rec) { return rec->qprev ? rec->qprev->next == rec : queue_list == rec; }

// Takes a linked queued record out of the queue's links alone.
void unlink_elq_record(elem_queue* rec) {
    (rec->qprev ? rec->qprev->next : queue_list) = rec->next;
    (rec->next ? rec->next->qprev : queue_tail) = rec->qprev;
    rec->next = rec->qprev = nullptr;
}

// The step between the order numbers of neighbours as the queue is
// numbered afresh or grows at its tail: room for many records linked
// between two neighbours before the queue has to be numbered afresh.
const uint64_t kQueueOrderStep = uint64_t(1) << 24;

// Numbers the queue afresh from its head, when a record linked in the middle
// found no room between its neighbours' numbers.
void number_queue_afresh() {
    uint64_t n = 0;
    for (elem_queue* q = queue_list; q; q = q->next) q->qorder = n += kQueueOrderStep;
}

// Gives a record just linked an order number between its neighbours'. A
// record put back where it stood keeps its own: records put back one by one
// behind one neighbour (a run of deletions taken back) would otherwise halve
// one gap each, and number the whole queue afresh every few dozen.
void order_linked_elq(elem_queue* rec) {
    uint64_t low = rec->qprev ? rec->qprev->qorder : 0;
    if (!rec->next) {
        rec->qorder = low + kQueueOrderStep;
        return;
    }
    uint64_t high = rec->next->qorder;
    if (rec->qorder > low && rec->qorder < high) return;
    if (high > low + 1)
        rec->qorder = low + (high - low) / 2;
    else
        number_queue_afresh();
}

// Links a queued record directly behind `before` (null: at the head), links alone.
void link_elq_behind(elem_queue* rec, elem_queue* before) {
    rec->qprev = before;
    rec->next = before ? before->next : queue_list;
    (before ? before->next : queue_list) = rec;
    (rec->next ? rec->next->qprev : queue_tail) = rec;
    order_linked_elq(rec);
}

// Links a queued record at the tail and gives it the next id; key: its
// queue_key when the caller has it, else null.
elem_queue* link_at_tail(elem_queue* rec, const size_t* key) {
    settle_indexes_ahead();
    rec->next = nullptr;
    rec->qprev = queue_tail;
    if (queue_tail)
        queue_tail->next = rec;
    else
        queue_list = rec;
    queue_tail = rec;
    order_linked_elq(rec);
    queue_index_add(rec, key);
    rec->id = elq_next_id++;
    elq_count++;
    index_link_elq(rec);
    db_change_count++;
    return rec;
}

// The change stamp alone, for the store's own operations, which keep the
// queue's index in step themselves.
void stamp_change(time_t when) {
    db_modified_time = when == DB_CHANGED_NOW ? vd_now() : when;
    db_change_count++;
}

void tell_elems_gone(const elem* one, const std::unordered_set<const elem*>* many) {
    if (elems_gone_hook) elems_gone_hook(one, many);
}

// The blocks of the load the list came from; kept here until the list is
// emptied, which also keeps them reachable to the end of the process.
load_blocks list_blocks;

void release_list_blocks() {
    heap_block_free(list_blocks.records, list_blocks.record_bytes, list_blocks.records_mapped);
    heap_block_free(list_blocks.texts, list_blocks.text_bytes, list_blocks.texts_mapped);
    list_blocks = load_blocks();
}

// A block that a large import's queued records, or their texts, are carved
// from one after another: a million records and texts from the C library
// would land wherever the previous queue's were freed, in an order that
// makes every allocation wait on memory, and on fresh pages one by one.
struct carved_block {
    size_t bytes = 0;     // its size
    bool mapped = false;  // heap_block's flag for it
    size_t used = 0;      // bytes carved from its start so far
    size_t live = 0;      // records or texts carved from it and not yet freed
};
typedef std::map<const char*, carved_block> carved_table;
// The carved blocks by start. A block goes when the last record or text
// carved from it is freed. Built on first use and never destroyed, like the
// indexes above.
carved_table& carved_blocks() {
    static carved_table* blocks = new carved_table;
    return *blocks;
}
// The blocks the running import carves its records and its texts from; the
// table's end when none.
carved_table::iterator carving_records = carved_blocks().end(), carving_texts = carved_blocks().end();
// Blocks smaller than this are not worth their own: such an import's
// records and texts come from the C library one by one.
const size_t kLeastCarved = 2u << 20;

carved_table::iterator no_block() { return carved_blocks().end(); }

carved_table::iterator new_carved_block(size_t bytes) {
    if (bytes < kLeastCarved) return no_block();
    carved_block b;
    b.bytes = bytes;
    void* start = heap_block(bytes, &b.mapped);
    return carved_blocks().emplace((const char*)start, b).first;
}

// n zeroed bytes from the block, or null when it has no room.
void* carve(carved_table::iterator block, size_t n) {
    if (block == no_block() || block->second.bytes - block->second.used < n) return nullptr;
    void* p = (char*)block->first + block->second.used;
    block->second.used += n;
    block->second.live++;
    return p;
}

void release_if_unused(carved_table::iterator block) {
    if (block == no_block() || block->second.live || block == carving_records || block == carving_texts) return;
    heap_block_free((void*)block->first, block->second.bytes, block->second.mapped);
    carved_blocks().erase(block);
}

// Takes back a record or text carved from a block: false when p was not.
bool free_carved(const void* p) {
    carved_table& blocks = carved_blocks();
    if (blocks.empty() || !p) return false;
    auto block = blocks.upper_bound((const char*)p);
    if (block == blocks.begin()) return false;
    --block;
    if (!in_block(p, block->first, block->second.used)) return false;
    block->second.live--;
    release_if_unused(block);
    return true;
}

// The watches alive, the last begun first; null while none watches.
record_watch* record_watches = nullptr;
}  // namespace

// Notes a record about to be freed in every watch that listens.
void note_records_freed(const void* record);

namespace {

// An item or a queued item with its texts.
template <class T>
void free_record(T* r) {
    if (!r) return;
    if (record_watches) note_records_freed(r);
    free_item_text(r->q);
    free_item_text(r->a);
    if (!in_block(r, list_blocks.records, list_blocks.record_bytes) && !free_carved(r)) free(r);
}

template <class T>
void free_chain(T*& head) {
    while (head) {
        T* next = head->next;
        free_record(head);
        head = next;
    }
}

// The first record of a list with this question (and answer, unless null)
// in the category, or in any when it is -1.
template <class T>
T* find_by_texts(T* head, const char* q, const char* a, int ctgr) {
    for (T* r = head; r; r = r->next)
        if ((ctgr == -1 || r->ctgr == ctgr) && !strcmp(r->q, q) && (!a || !strcmp(r->a, a))) return r;
    return nullptr;
}
}  // namespace

size_t queue_key(u16 ctgr, std::string_view q, std::string_view a) {
    std::hash<std::string_view> h;
    size_t k = h(q) * 31 + h(a);
    return k * 65599 + ctgr;
}

elem* next_elem(elem* e) { return e ? e->next : elem_list; }
elem_queue* next_elq(elem_queue* q) { return q ? q->next : queue_list; }
int get_elem_count() { return elem_count; }
int get_elq_count() { return elq_count; }
int get_total_count() { return elem_count + elq_count; }

int count_elems_on_day(u16 day) { return day_items[day]; }

std::vector<elem*> fresh_elems_on_day(u16 day, const elem* from) {
    std::vector<elem*> out;
    auto found = fresh_by_day_table().find(day);
    if (found == fresh_by_day_table().end()) return out;
    for (elem* e : found->second)
        if (!from || e->lseq >= from->lseq) out.push_back(e);
    std::sort(out.begin(), out.end(), [](const elem* x, const elem* y) { return x->lseq < y->lseq; });
    return out;
}

const int* due_items_per_category(u16 today, int count) {
    if (due_upto != today) {
        due_per_cat.assign(count, 0);
        for (elem* e = elem_list; e && e->lday <= today; e = e->next) {
            recount_category(e, e->ctgr);
            count_due(e, 1);
        }
        due_upto = today;
    }
    if ((int)due_per_cat.size() < count) due_per_cat.resize(count);
    return due_per_cat.data();
}

const int* items_per_category(int count) {
    if (!items_counted) {
        // One walk: a large list costs a cache miss per item.
        items_per_cat.assign(count, 0);
        for (elem* e = elem_list; e; e = e->next) {
            if (e->lctgr != e->ctgr) {
                bool due = e->lday <= due_upto;
                if (due) count_due(e, -1);
                recount_category(e, e->ctgr);
                if (due) count_due(e, 1);
            }
            if (e->lctgr >= items_per_cat.size()) items_per_cat.resize(e->lctgr + 1);
            items_per_cat[e->lctgr]++;
        }
        items_counted = true;
    }
    if ((int)items_per_cat.size() < count) items_per_cat.resize(count);
    return items_per_cat.data();
}

void forget_due_per_category() {
    due_upto = -1;
    items_counted = false;
}

void renumber_record_categories(const std::vector<int>& new_index) {
    auto renumbered = [&new_index](u16 c) { return c < new_index.size() && new_index[c] >= 0 ? (u16)new_index[c] : c; };
    for (elem* e = elem_list; e; e = e->next) {
        const u16 ctgr = renumbered(e->ctgr), lctgr = renumbered(e->lctgr);
        if (ctgr != e->ctgr) e->ctgr = ctgr;
        if (lctgr != e->lctgr) e->lctgr = lctgr;
    }
    for (elem_queue* q = queue_list; q; q = q->next) {
        const u16 ctgr = renumbered(q->ctgr);
        if (ctgr != q->ctgr) q->ctgr = ctgr;
    }
    // The chains follow their items' numbers; two joined on one day make
    // one chain, put in list order when it is next read.
    cat_run_table& table = cat_runs_table();
    cat_run_table moved;
    moved.reserve(table.size());
    for (auto& entry : table) {
        const u32 key = (u32)renumbered((u16)(entry.first >> 16)) << 16 | (entry.first & 0xFFFF);
        cat_run& whole = moved[key];
        const cat_run& run = entry.second;
        if (!whole.last) {
            whole = run;
            continue;
        }
        whole.last->cnext = run.first;
        run.first->cprev = whole.last;
        whole.last = run.last;
        whole.unordered = true;
    }
    table.swap(moved);
    auto follow = [&](std::vector<int>& counts) {
        std::vector<int> old(counts.size(), 0);
        old.swap(counts);
        for (size_t c = 0; c < old.size(); c++) {
            const u16 to = renumbered((u16)c);
            if (to >= counts.size()) counts.resize(to + 1);
            counts[to] += old[c];
        }
    };
    if (items_counted) follow(items_per_cat);
    if (due_upto >= 0) follow(due_per_cat);
}

void set_elem_category(elem* e, int ctgr) {
    bool counted = e->lday <= due_upto;
    if (counted) count_due(e, -1);
    e->ctgr = (u16)ctgr;
    recount_category(e, (u16)ctgr);
    if (counted) count_due(e, 1);
}

elem* last_elem_up_to_day(int day) { return day_index_last_up_to(day); }

elem* first_elem_of_category_on_day(int ctgr, u16 day) {
    auto found = cat_runs_table().find((u32)ctgr << 16 | day);
    if (found == cat_runs_table().end()) return nullptr;
    run_order(found->second);
    return found->second.first;
}

int next_day_with_items(int day, int last) {
    if (day < 0) day = 0;
    if (last >= kDays) last = kDays - 1;
    if (day > last) return -1;
    int word = day / 64;
    uint64_t bits = day_used[word] & (~0ull << (day % 64));
    while (!bits) {
        if (++word > last / 64) return -1;
        bits = day_used[word];
    }
    int found = word * 64 + __builtin_ctzll(bits);
    return found <= last ? found : -1;
}

int count_elems_up_to_day(int day) {
    if (day < 0) return 0;
    int count = 0;
    for (int i = day >= kDays ? kDays : day + 1; i > 0; i -= i & -i) count += day_sums[i];
    return count;
}

std::vector<elem*> elem_list_cuts(int parts) {
    std::vector<elem*> cuts;
    if (!elem_list) return cuts;
    cuts.push_back(elem_list);
    for (int k = 1; k < parts; k++) {
        const int target = (int)((long long)elem_count * k / parts);
        // The first day by which that many items are linked.
        int low = 0, high = kDays - 1;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (count_elems_up_to_day(mid) >= target)
                high = mid;
            else
                low = mid + 1;
        }
        elem* last = day_index_last_up_to(low);
        if (last && last->next && last->next != cuts.back()) cuts.push_back(last->next);
    }
    return cuts;
}

bool in_block(const void* p, const void* block, size_t bytes) {
    return block && (const char*)p >= (const char*)block && (const char*)p < (const char*)block + bytes;
}

void free_item_text(char* text) {
    if (!in_block(text, list_blocks.texts, list_blocks.text_bytes) && !free_carved(text)) free(text);
}

void adopt_queue_blocks(const load_blocks& blocks, size_t records, size_t texts) {
    auto adopt = [](void* start, size_t bytes, bool mapped, size_t live) {
        if (!live) {
            heap_block_free(start, bytes, mapped);
            return;
        }
        carved_block block;
        block.bytes = block.used = bytes;
        block.mapped = mapped;
        block.live = live;
        carved_blocks().emplace((const char*)start, block);
    };
    adopt(blocks.records, blocks.record_bytes, blocks.records_mapped, records);
    adopt(blocks.texts, blocks.text_bytes, blocks.texts_mapped, texts);
}

void free_elem_record(elem* e) { free_record(e); }
void free_elq_record(elem_queue* q) { free_record(q); }

time_t mark_db_modified(time_t when) {
    queue_index_drop();
    stamp_change(when);
    return db_modified_time;
}

time_t mark_db_modified_time() {
    db_modified_time = vd_now();
    return db_modified_time;
}

void mark_db_saved(time_t when) { db_saved_time = when; }

void set_time_of_start(time_t start) { time_of_start = start; }

void shift_elem_days(int days) {
    settle_indexes_ahead();
    for (elem* e = elem_list; e; e = e->next) {
        e->tmtrpt = (u16)(e->tmtrpt + days);
        e->stmtrpt = (u16)(e->stmtrpt + days);
    }
    insert_cursor = nullptr;
    day_index_rebuild();
}

void set_elems_gone_hook(elems_gone_fn hook) { elems_gone_hook = hook; }

time_t get_db_modified_time() { return db_modified_time; }

unsigned long get_db_change_count() { return db_change_count; }

elem* find_elem_by_id(u32 id) {
    if (id == 0) return nullptr;
    ItemIndexes& ix = item_indexes();
    if (ix.shared_ids.empty() || !ix.shared_ids.count(id)) {
        elem* e = ix.items.find(id);
        if (!e || e->id == id) return e;
    }
    for (elem* e = elem_list; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

elem_queue* find_elq_by_id(u32 id) {
    if (id == 0) return nullptr;
    elem_queue* q = item_indexes().queued.find(id);
    if (!q || q->id == id) return q;
    for (q = queue_list; q; q = q->next)
        if (q->id == id) return q;
    return nullptr;
}

void note_elem_sticks(const elem* e) {
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) index_sticks(ix, e->id, false, e->hstick, e->sstick);
}

void note_elq_sticks(const elem_queue* q) {
    ItemIndexes& ix = item_indexes_raw();
    if (ix.valid) index_sticks(ix, q->id, true, q->hstick, q->sstick);
}

void clear_elem_stick(elem* e, u32 elem::*kind) {
    settle_indexes_ahead();
    e->*kind = 0;
}

void forget_item_indexes() { item_indexes_drop(); }

void build_item_indexes_ahead() {
    if (item_indexes_raw().valid || (!elem_list && !queue_list)) return;
    // A fork waits for the building, as the store's operations do: a
    // process forked from this one has its indexes whole and no thread
    // behind it, and the building is not slowed by copying every page of
    // them it writes once the fork shares them.
    static const int settled_at_forks = pthread_atfork(settle_indexes_ahead, nullptr, nullptr);
    (void)settled_at_forks;
    IndexesAhead& ahead = *indexes_ahead();
    ItemIndexes* built = new ItemIndexes;
    try {
        ahead.ids = start_helper_thread("item ids", [built, items = elem_list, n = elem_count, queued = queue_list,
                                                     queued_n = elq_count] { index_ids(built, items, n, queued, queued_n); });
        ahead.partners = start_helper_thread(
            "item partners", [built, items = elem_list, queued = queue_list] { index_partners(built, items, queued); });
        ahead.built = built;
        ahead.process = getpid();
    } catch (const std::system_error&) {
        // No threads to be had: the indexes are built at their first use.
        if (ahead.ids.joinable()) ahead.ids.join();
        delete built;
    }
}

void find_stuck_to(u32 partner, u32 elem::*kind, std::vector<elem*>* items, std::vector<elem_queue*>* queued) {
    u32 elem_queue::*queued_kind = kind == &elem::hstick ? &elem_queue::hstick : &elem_queue::sstick;
    if (partner == 0) return;
    ItemIndexes& ix = item_indexes();
    std::vector<stick_ref> refs;
    ix.by_partner.each(partner, [&refs](const stick_ref& r) { refs.push_back(r); });
    // Entries gone stale (record deleted, partner changed, noted twice) go
    // as they are met.
    std::vector<stick_ref> kept;
    for (const stick_ref& r : refs) {
        elem* e = r.queued ? nullptr : find_elem_by_id(r.id);
        elem_queue* q = r.queued ? find_elq_by_id(r.id) : nullptr;
        bool stuck =
            e ? e->hstick == partner || e->sstick == partner : q && (q->hstick == partner || q->sstick == partner);
        if (!stuck || std::find(kept.begin(), kept.end(), r) != kept.end()) {
            ix.by_partner.erase(partner, r);
            continue;
        }
        kept.push_back(r);
        if (e && e->*kind == partner) items->push_back(e);
        if (q && q->*queued_kind == partner) queued->push_back(q);
    }
}

int find_by_id(u32 id, elem** e, elem_queue** q) {
    elem* found = find_elem_by_id(id);
    if (found) {
        if (e) *e = found;
        return 1;
    }
    elem_queue* fq = find_elq_by_id(id);
    if (e) *e = nullptr;
    if (q) *q = fq;
    return fq ? 2 : 0;
}

elem* find_elem_by_qa(const char* q, const char* a, int ctgr) { return find_by_texts(elem_list, q, a, ctgr); }

elem* find_elem_by_q(const char* q, int ctgr) { return find_by_texts(elem_list, q, nullptr, ctgr); }

elem_queue* find_elq_by_qa(const char* q, const char* a, int ctgr) { return find_by_texts(queue_list, q, a, ctgr); }

elem_queue* find_elq_by_q(const char* q, int ctgr) { return find_by_texts(queue_list, q, nullptr, ctgr); }

namespace {
// A copy of the text, ended by a null byte: carved from the block when it
// has room, else from the heap.
char* copy_text(std::string_view text, carved_table::iterator block = no_block()) {
    char* p = (char*)carve(block, text.size() + 1);
    if (!p) p = (char*)xmalloc(text.size() + 1);
    memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return p;
}

// Whether an item of these texts is queued under key already.
bool queued_already(u16 ctgr, std::string_view q, std::string_view a, size_t key) {
    auto same = [&](const elem_queue* o) { return o->ctgr == ctgr && o->q == q && o->a == a; };
    return queue_index().by_key.find_if(key, same) != nullptr;
}

// Appends a record refused by no duplicate check, its key given, as a change.
elem_queue* queue_checked(elem_queue* rec, const size_t& key) {
    link_at_tail(rec, &key);
    stamp_change(DB_CHANGED_NOW);
    return rec;
}
}  // namespace

char* strdup_max(const char* text, int limit) {
    if (!text) text = "";
    return copy_text({text, strnlen(text, limit > 0 ? (size_t)limit - 1 : 0)});
}

elem_queue* append_elq(elem_queue* rec) {
    size_t key = queue_key(rec->ctgr, rec->q, rec->a);
    return queued_already(rec->ctgr, rec->q, rec->a, key) ? nullptr : queue_checked(rec, key);
}

elem_queue* append_read_elq(elem_queue* rec) { return link_at_tail(rec, nullptr); }

void expect_elq(elq_texts* texts) {
    const size_t most = MAX_TEXT_CREATE - 1;
    texts->qlen = std::min(texts->qlen, most);
    texts->alen = std::min(texts->alen, most);
    texts->key = queue_key((u16)texts->ctgr, {texts->q, texts->qlen}, {texts->a, texts->alen});
    if (qindex.valid) qindex.by_key.prefetch(texts->key);
}

bool index_queue_some(size_t records) { return queue_index_part(records, 0); }

void expect_queue_appends(size_t count, size_t text_bytes) {
    QueueIndex& ix = queue_index(count);
    ix.by_key.reserve(ix.by_key.size() + count);
    end_queue_appends();
    carving_records = new_carved_block(count * sizeof(elem_queue));
    carving_texts = new_carved_block(text_bytes);
}

void end_queue_appends() {
    auto records = carving_records, texts = carving_texts;
    carving_records = carving_texts = no_block();
    release_if_unused(records);
    release_if_unused(texts);
}

void move_elq_behind(elem_queue* anchor, elem_queue* moved) {
    settle_indexes_ahead();
    if (anchor == moved || !elq_linked(moved)) return;
    unlink_elq_record(moved);
    link_elq_behind(moved, anchor);
}

bool elq_before(const elem_queue* x, const elem_queue* y) { return x->qorder < y->qorder; }

elem_queue* new_expected_elq(const elq_texts& texts) {
    std::string_view q(texts.q, texts.qlen), a(texts.a, texts.alen);
    u16 ctgr = (u16)texts.ctgr;
    if (queued_already(ctgr, q, a, texts.key)) return nullptr;
    elem_queue* rec = (elem_queue*)carve(carving_records, sizeof(elem_queue));
    if (!rec) rec = (elem_queue*)xcalloc(1, sizeof(elem_queue));
    rec->q = copy_text(q, carving_texts);
    rec->a = copy_text(a, carving_texts);
    rec->ctgr = ctgr;
    return queue_checked(rec, texts.key);
}

elem_queue* new_elq(const char* q, const char* a, int ctgr) {
    if (!q) q = "";
    if (!a) a = "";
    elq_texts texts{q, strlen(q), a, strlen(a), ctgr};
    expect_elq(&texts);
    return new_expected_elq(texts);
}

// The item in front of e in the list (null when e is the head), found from
// the end of the day before e's; false when e is not linked.
static bool find_prev_elem(elem* e, elem** prev) {
    // The store's own link first; a list linked elsewhere since is walked.
    if (e->lprev ? e->lprev->next == e : elem_list == e) {
        *prev = e->lprev;
        return true;
    }
    elem* p = day_index_last_up_to((int)e->lday - 1);
    if (p && p != e) {
        while (p->next && p->next != e && p->next->lday <= e->lday) p = p->next;
        if (p->next == e) {
            *prev = p;
            return true;
        }
    }
    p = nullptr;
    for (elem* at = elem_list; at; p = at, at = at->next)
        if (at == e) {
            *prev = p;
            return true;
        }
    return false;
}

// unlink_elem without recording a change.
static elem* unlink_quietly(elem* e) {
    settle_indexes_ahead();
    elem* prev;
    if (!find_prev_elem(e, &prev)) return nullptr;
    (prev ? prev->next : elem_list) = e->next;
    if (e->next) e->next->lprev = prev;
    e->next = nullptr;
    day_index_remove(e, prev);
    if (insert_cursor == e) insert_cursor = nullptr;
    return e;
}

elem* unlink_elem(elem* e) {
    stamp_change(DB_CHANGED_NOW);
    return unlink_quietly(e);
}

void insert_elem_sorted(elem* e) {
    settle_indexes_ahead();
    if (!e) {
        insert_cursor = nullptr;
        return;
    }
    if (!elem_list || e->tmtrpt < elem_list->tmtrpt) {
        e->next = elem_list;
        elem_list = e;
        day_index_add(e, nullptr);
        return;
    }
    // Any item of the list not due after e is a sound start: the walk ends
    // behind the last item due on e's day or earlier.
    elem* at = elem_list;
    elem* known = day_index_last_up_to(e->tmtrpt);
    if (known && known != e && known->tmtrpt <= e->tmtrpt)
        at = known;
    else if (insert_cursor && insert_cursor != e && insert_cursor->tmtrpt <= e->tmtrpt)
        at = insert_cursor;
    while (at->next && at->next->tmtrpt <= e->tmtrpt) at = at->next;
    e->next = at->next;
    at->next = e;
    day_index_add(e, at);
    insert_cursor = e;
}

void add_new_elem(elem* e) {
    insert_elem_sorted(e);
    elem_count++;
}

void merge_elems_by_day(std::vector<elem*>& batch, const std::unordered_set<const elem*>* linked) {
    settle_indexes_ahead();
    // A few records among many are placed one by one, each where the day
    // index points, rather than by a pass over the whole list.
    if (batch.size() * 8 < (size_t)elem_count) {
        std::stable_sort(batch.begin(), batch.end(), [](const elem* x, const elem* y) { return x->tmtrpt < y->tmtrpt; });
        int added = 0;
        for (elem* e : batch)
            if (!(linked && linked->count(e) && unlink_quietly(e))) added++;
        for (elem* e : batch) insert_elem_sorted(e);
        elem_count += added;
        insert_cursor = nullptr;
        return;
    }
    size_t relinked = 0;
    if (linked && !linked->empty()) {
        // Linked records stand in the list once each; the walk ends at the last one.
        for (elem** link = &elem_list; *link && relinked < linked->size();) {
            if (linked->count(*link)) {
                *link = (*link)->next;
                relinked++;
            } else {
                link = &(*link)->next;
            }
        }
    }
    std::stable_sort(batch.begin(), batch.end(), [](const elem* x, const elem* y) { return x->tmtrpt < y->tmtrpt; });
    elem* rest = elem_list;
    elem** tail = &elem_list;
    size_t k = 0;
    while (rest || k < batch.size()) {
        if (k < batch.size() && (!rest || batch[k]->tmtrpt < rest->tmtrpt)) {
            *tail = batch[k++];
        } else {
            *tail = rest;
            rest = rest->next;
        }
        tail = &(*tail)->next;
    }
    *tail = nullptr;
    elem_count += (int)(batch.size() - relinked);
    insert_cursor = nullptr;
    day_index_rebuild();
    for (elem* e : batch)
        if (!(linked && linked->count(e))) index_link_elem(e);
}

void take_elem_contents(elem* linked, elem* record) {
    index_unlink_elem(linked);
    free_item_text(linked->q);
    free_item_text(linked->a);
    // The record takes the linked one's place in the list and in the counts.
    elem* next = linked->next;
    u16 lday = linked->lday, lctgr = linked->lctgr;
    u32 lfresh = linked->lfresh;
    u32 lseq = linked->lseq;
    u32 lsel = linked->lsel;
    elem* lprev = linked->lprev;
    elem* cnext = linked->cnext;
    elem* cprev = linked->cprev;
    int ctgr = record->ctgr;
    *linked = *record;
    linked->next = next;
    linked->lday = lday;
    linked->lctgr = lctgr;
    linked->lfresh = lfresh;
    linked->lseq = lseq;
    linked->lsel = lsel;
    linked->lprev = lprev;
    linked->cnext = cnext;
    linked->cprev = cprev;
    set_elem_category(linked, ctgr);
    index_link_elem(linked);
    free(record);
}

list_loader::list_loader() {
    erase_memory_after_ll();
    day_index_clear();
    load_watch().met.clear();
    build_ = new day_index_build(link_seq);
}

list_loader::~list_loader() {
    // Dropped before it completed, it leaves the day index empty with the list.
    if (!completed_) day_index_clear();
    delete build_;
}

void list_loader::add(elem* records, size_t n) {
    if (!n) return;
    if (build_->prev) build_->prev->next = records;
    elem* end = records + n;
    auto link_next = [end](elem* e) { return e->next = e + 1 != end ? e + 1 : nullptr; };
    LoadWatch& watch = load_watch();
    if (watch.ids.empty()) {
        build_->add_all(records, link_next);
    } else {
        // The watched ids are looked for while the walk has each record at
        // hand: a walk of its own would fetch every record again. Most
        // records lie outside the ids' range: two comparisons rather than a
        // look-up each.
        u32 lowest = watch.ids.front(), span = watch.ids.back() - lowest;
        build_->add_all(records, [&watch, lowest, span, link_next](elem* e) {
            if (e->id - lowest <= span && std::binary_search(watch.ids.begin(), watch.ids.end(), e->id))
                watch.met.push_back(e);
            return link_next(e);
        });
    }
    count_ += (int)n;
}

void list_loader::complete(const load_blocks& blocks) {
    load_watch().valid = !load_watch().ids.empty();
    build_->finish();
    day_sums_build();
    list_blocks = blocks;
    elem_list = build_->first;
    elem_count = count_;
    completed_ = true;
}

void reinsert_elem(elem* e) {
    unlink_elem(e);
    insert_elem_sorted(e);
}

void restore_elem_schedule(elem* e, const elem* saved) {
    e->tmtrpt = saved->tmtrpt;
    e->stmtrpt = saved->stmtrpt;
    e->livl = saved->livl;
    e->rllivl = saved->rllivl;
    e->ivl = saved->ivl;
    e->rp = saved->rp;
    e->gr = saved->gr;
    reinsert_elem(e);
}

elem* delete_elem(elem* e) {
    tell_elems_gone(e, nullptr);
    elem* following = e->next;
    if (unlink_elem(e)) elem_count--;
    free_record(e);
    insert_cursor = nullptr;
    return following;
}

elem_queue* delete_elq(elem_queue* rec) {
    settle_indexes_ahead();
    stamp_change(DB_CHANGED_NOW);
    elem_queue* following = rec->next;
    if (elq_linked(rec)) {
        unlink_elq_record(rec);
        elq_count--;
        queue_index_forget(rec);
        index_unlink_elq(rec);
    }
    free_record(rec);
    return following;
}

void count_db_change() { db_change_count++; }

void note_elem_gone(const elem* e) { tell_elems_gone(e, nullptr); }

bool take_out_elem(elem* e, elem** prev) {
    settle_indexes_ahead();
    elem* before;
    if (!find_prev_elem(e, &before)) return false;
    unlink_quietly(e);
    elem_count--;
    db_change_count++;
    *prev = before;
    return true;
}

void put_back_elem(elem* e, bool prev_known, elem* prev) {
    settle_indexes_ahead();
    db_change_count++;
    elem_count++;
    // Behind prev only where that keeps the list in order: by day, and
    // within a day by link order. prev, when not null, is a linked item.
    auto before = [](const elem* x, const elem* y) {
        return x->lday != y->lday ? x->lday < y->lday : x->lseq < y->lseq;
    };
    e->lday = e->tmtrpt;
    elem* after = !prev_known ? nullptr : prev ? prev->next : elem_list;
    bool fits = prev_known && (!prev || (prev->lprev ? prev->lprev->next == prev : elem_list == prev)) &&
                (!prev || before(prev, e)) && (!after || before(e, after));
    if (!fits) {
        insert_elem_sorted(e);
        return;
    }
    e->next = after;
    (prev ? prev->next : elem_list) = e;
    day_index_add(e, prev, true);
}

bool take_out_elq(elem_queue* q, elem_queue** prev) {
    settle_indexes_ahead();
    if (!elq_linked(q)) return false;
    *prev = q->qprev;
    unlink_elq_record(q);
    elq_count--;
    queue_index_forget(q);
    index_unlink_elq(q);
    db_change_count++;
    return true;
}

void put_back_elq(elem_queue* q, bool prev_known, elem_queue* prev) {
    settle_indexes_ahead();
    link_elq_behind(q, prev_known ? prev : queue_tail);
    elq_count++;
    queue_index_add(q, nullptr);
    index_link_elq(q);
    db_change_count++;
}

void set_elq_category(elem_queue* q, int ctgr) {
    queue_index_forget(q);
    q->ctgr = (u16)ctgr;
    queue_index_add(q, nullptr);
    db_change_count++;
}

void set_elq_texts(elem_queue* q, char* question, char* answer) {
    queue_index_forget(q);
    q->q = question;
    q->a = answer;
    queue_index_add(q, nullptr);
    db_change_count++;
}

int delete_elems_if(bool (*pred)(const elem*, void*), void* ctx) {
    settle_indexes_ahead();
    elem** link = &elem_list;
    std::vector<elem*> unlinked;
    while (*link) {
        elem* e = *link;
        if (pred(e, ctx)) {
            *link = e->next;
            unlinked.push_back(e);
        } else {
            link = &e->next;
        }
    }
    if (unlinked.empty()) return 0;
    if (elems_gone_hook) {
        std::unordered_set<const elem*> doomed(unlinked.begin(), unlinked.end());
        tell_elems_gone(nullptr, &doomed);
    }
    for (elem* e : unlinked) {
        index_unlink_elem(e);
        free_record(e);
    }
    elem_count -= (int)unlinked.size();
    insert_cursor = nullptr;
    day_index_rebuild();
    stamp_change(DB_CHANGED_NOW);
    return (int)unlinked.size();
}

int delete_elqs_if(bool (*pred)(const elem_queue*, void*), void* ctx) {
    settle_indexes_ahead();
    int deleted = 0;
    elem_queue* last_kept = nullptr;
    elem_queue** link = &queue_list;
    while (*link) {
        elem_queue* r = *link;
        if (pred(r, ctx)) {
            *link = r->next;
            index_unlink_elq(r);
            free_record(r);
            deleted++;
        } else {
            r->qprev = last_kept;
            last_kept = r;
            link = &r->next;
        }
    }
    if (deleted == 0) return 0;
    queue_tail = last_kept;
    elq_count -= deleted;
    queue_index_drop();
    stamp_change(DB_CHANGED_NOW);
    return deleted;
}

elem_queue* new_elq_of(const elem* e) {
    elem_queue* rec = new_elq(e->q, e->a, e->ctgr);
    if (!rec) return nullptr;
    rec->hstick = e->hstick;
    rec->sstick = e->sstick;
    note_elq_sticks(rec);
    return rec;
}

elem_queue* elem_to_queue(elem* e) {
    elem_queue* rec = new_elq_of(e);
    delete_elem(e);
    return rec;
}

record_watch::record_watch() : next_watch(record_watches) { record_watches = this; }

record_watch::~record_watch() {
    record_watch** link = &record_watches;
    while (*link != this) link = &(*link)->next_watch;
    *link = next_watch;
}

void note_records_freed(const void* record) {
    for (record_watch* w = record_watches; w; w = w->next_watch)
        if (w->listening) w->gone.insert(record);
}

void swap_qa_in_cats(const std::vector<int>& ctgrs) {
    std::vector<char> chosen;
    for (int c : ctgrs)
        if (c >= 0 && c <= 0xFFFF) {
            if ((size_t)c >= chosen.size()) chosen.resize(c + 1, 0);
            chosen[c] = 1;
        }
    if (chosen.empty()) return;
    auto in = [&chosen](u16 ctgr) { return ctgr < chosen.size() && chosen[ctgr]; };
    for (elem* e = elem_list; e; e = e->next)
        if (in(e->ctgr)) std::swap(e->q, e->a);
    bool touched = false;
    for (elem_queue* r = queue_list; r; r = r->next)
        if (in(r->ctgr)) {
            std::swap(r->q, r->a);
            touched = true;
        }
    if (touched) queue_index_drop();
}

void erase_memory_after_ll() {
    settle_indexes_ahead();
    db_change_count++;
    tell_elems_gone(nullptr, nullptr);
    free_chain(elem_list);
    release_list_blocks();
    elem_count = 0;
    insert_cursor = nullptr;
    day_index_clear();
    item_indexes_drop();
}

void free_queue() {
    settle_indexes_ahead();
    db_change_count++;
    free_chain(queue_list);
    queue_tail = nullptr;
    elq_count = 0;
    queue_index_drop();
    item_indexes_drop();
}

void clear_items() {
    erase_memory_after_ll();
    free_queue();
    elq_next_id = 1;
}

namespace {
// The ids sorted, each once.
std::vector<u32> distinct_ids(std::vector<u32> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
}  // namespace

void watch_loaded_ids(const std::vector<u32>& ids) {
    LoadWatch& watch = load_watch();
    watch = LoadWatch();
    watch.ids = distinct_ids(ids);
}

bool watched_loaded_items(const std::vector<u32>& ids, std::vector<elem*>* items) {
    LoadWatch& watch = load_watch();
    if (!watch.valid || distinct_ids(ids) != watch.ids) return false;
    *items = watch.met;
    return true;
}

void items_reset() {
    watch_loaded_ids({});
    clear_items();
    db_modified_time = 0;
    db_saved_time = 0;
    time_of_start = 0;
}
