// The in-memory store of the open database: learning items, the queue of
// items not yet introduced, and the record types every other part reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/address_set.h"

typedef uint16_t u16;
typedef uint32_t u32;

#define MAX_TEXT_CREATE 8191   // strdup_max limit when texts are created
#define MAX_TEXT_LOAD 8192     // texts read from files hold at most 8191 bytes

struct elem {
    elem* next;     // next item of elem_list, in due order; null ends the list
    char* q;        // question markup, owned; at most 8191 bytes before its zero
    char* a;        // answer markup, owned; same limit
    u32 id;         // creation time in Unix seconds, made unique; 0 names no item
    u16 tmtrpt;     // day number (days since time_of_start) of the next repetition; the list's sort key
    u16 stmtrpt;    // day number of the next repetition as set by the last review that was not ahead of schedule
    u16 ctgr;       // index of the item's category in categories; change it with set_elem_category
    u16 livl;       // interval in days that the item had when it was last graded, 0-2047
    u16 rllivl;     // days that had really passed between the previous review and the last grading, 0-2047
    u16 ivl;        // current interval in days, 0-2047
    u16 rp;         // reviews that were not ahead of schedule, at most 127
    u16 gr;         // last grade, 0 (worst) to 5 (best)
    u16 lday;       // day the store linked the item under (its tmtrpt then); the store's day index keys on it
    u16 lctgr;      // category the store counts the item under (its ctgr when linked or last counted)
    u32 lfresh;     // 0 when the item had an interval when linked; else (ivl 0) 1 + its place among its day's fresh items
    u32 sstick;     // id of the soft-stick partner (item or queued item), 0 = none
    u32 hstick;     // id of the hard-stick partner, 0 = none
    u32 lseq;       // when the store linked the item, counted in links: list order within a day
    u32 lsel;       // 1 + its place in the review selection (schedule.cpp) while it stands there; else anything
    elem* lprev;    // the item in front of it when the store last linked around it; checked before use
    elem* cnext;    // the next item of its category (lctgr) linked under its day (lday), in list order
    elem* cprev;    // the one in front of it there; null for the first
};
// (cnext and cprev are in list order once first_elem_of_category_on_day has
// handed out the chain's first item: the store puts a chain in order when it
// is read, not at each move of an item into it.)

struct elem_queue {
    elem_queue* next;  // next queued item in insertion order; null ends the queue
    char* q;           // question markup, owned; same limits as elem's
    char* a;           // answer markup, owned
    u32 id;            // id from elq_next_id, given when appended; lives only in memory
    u16 ctgr;          // index of the item's category in categories
    u32 sstick;        // id of the soft-stick partner, 0 = none
    u32 hstick;        // id of the hard-stick partner, 0 = none
    elem_queue* qprev; // the queued item in front of it, null for the head; kept by the store, which alone links the queue
    uint64_t qorder;   // grows from the queue's head to its tail (linked records only); kept by the store, see elq_before
};

struct category {
    char* name;  // at most 127 bytes, no line feed and no double quote
    // Colours 0xAABBGGRR (red in the low byte) of the question background,
    // answer background, question font and answer font; 0 = unset, the
    // nearest ancestor's colour applies.
    u32 qbgclr, abgclr, qfntclr, afntclr;
    u16 id;       // id from cat_id_counter, unique while the database is open; stored in no file
    u16 parent;   // index of the parent category; a root is its own parent
    char* qimg;   // file name of the image shown beside the category's questions, owned; null = unset
    char* aimg;   // file name of the image shown beside the category's answers, owned; null = unset
    char* qfont;  // toolkit font description for the category's questions, owned; null = unset
    char* afont;  // toolkit font description for the category's answers, owned; null = unset
};

// Category indices ended by -1; a null set stands for all categories.
typedef int* cat_set;

// Head of the items, sorted by tmtrpt; an item inserted later stands after
// those of the same day already there. Only this store links it.
extern elem* elem_list;
// Head of the queued items, in insertion order. Only this store links it.
extern elem_queue* queue_list;
extern int elem_count;  // number of items in elem_list
extern int elq_count;   // number of queued items in queue_list
// Id the next appended queued item gets; 1 after a folder opens.
extern u32 elq_next_id;
// The item placed by the last ordered insertion, where the next insertion
// starts looking; null = from the head.
extern elem* insert_cursor;
// Unix time (seconds) of the last change to items, queue or categories; 0
// while the open database was never changed nor loaded from a file.
extern time_t db_modified_time;
// The change time (Unix seconds) that the last full save or the load covered;
// changes are unsaved while it differs from db_modified_time.
extern time_t db_saved_time;
// Unix time (seconds) the database was created; its calendar day is day 0.
extern time_t time_of_start;

// The record after e (q) in its list; the head for null; null after the last.
elem* next_elem(elem* e);
elem_queue* next_elq(elem_queue* q);
int get_elem_count();   // learning items in the list
int get_elq_count();    // queued items
int get_total_count();  // both together

// Passed to mark_db_modified for a change made now.
#define DB_CHANGED_NOW ((time_t)-1)
// The one record that the database changed, which every writer makes: at
// `when` (Unix seconds; a load stamps the time of the file it read, the
// synchronisation the server's time), or now. It also makes the next queue
// append re-read the queue, since queued texts may have changed in place:
// call it once after a loop of changes rather than per record.
time_t mark_db_modified(time_t when = DB_CHANGED_NOW);
// Records the change time alone, now, for a caller whose record of a change
// stands though it changed nothing the store holds (a text read out as
// markup, a window opened): the next close saves as after any change, but
// the change count, which tells caches and stepped work that what they read
// has changed, stays where it is.
time_t mark_db_modified_time();
time_t get_db_modified_time();  // the change time, as the engine's interface hands it out
// Changes recorded so far (by mark_db_modified, the store's own operations,
// a queue append and every clearing of the lists): unlike the change time, it
// moves with every change, even within one second, and nothing resets it, so
// a cache tied to a count never outlives what it copied.
unsigned long get_db_change_count();
// Records that a full save or a load covered the changes up to `when` (Unix seconds).
void mark_db_saved(time_t when);
// Sets the creation time (Unix seconds) that day numbers count from.
void set_time_of_start(time_t start);
// Moves every learning item's repetition days (tmtrpt and stmtrpt) on by
// `days`, in 16-bit arithmetic, as when the database's start moves back as
// many days; the store's index of items by day follows.
void shift_elem_days(int days);

// Items linked under day number `day`, as the store's day index counts them.
int count_elems_on_day(u16 day);
// Items linked under day numbers 0 to `day`: the items due by that day,
// counted without a walk of the list.
int count_elems_up_to_day(int day);
// The last item linked under the latest day up to `day` that has items; null
// when there is none. A starting point for walks: its tmtrpt is what counts.
elem* last_elem_up_to_day(int day);
// Items linked under day number `day` that had no interval (ivl 0) then,
// those linked at `from` or after it in the list (from: an item of that day,
// or null for all), in list order.
std::vector<elem*> fresh_elems_on_day(u16 day, const elem* from);
// Per category index (at least `count` entries), the items due by `today`
// (tmtrpt not after it) of that very category. Counted once a day and kept
// up to date as the store links and unlinks items; the table stays the
// store's and lives until the next call.
const int* due_items_per_category(u16 today, int count);
// Per category index (at least `count` entries), all learning items of that
// very category, due or not. Counted on first need and kept up to date as
// the store links, unlinks and moves items; the table stays the store's and
// lives until the next call.
const int* items_per_category(int count);
// Up to `parts` items that cut the list into runs of about as many items
// each, in list order, the head first: a run goes from one to the next (the
// last to the list's end). Found through the day index, without a walk;
// fewer where a day's run is longer than a part. Empty for an empty list.
std::vector<elem*> elem_list_cuts(int parts);
// The first item of category `ctgr` (as the store counts it) linked under
// `day`; the others follow in list order through elem::cnext. Null when none.
elem* first_elem_of_category_on_day(int ctgr, u16 day);
// The first day from `day` to `last` under which items are linked; -1 when
// there is none.
int next_day_with_items(int day, int last);
// The kept counts above no longer hold (categories renumbered or merged):
// the next call counts afresh.
void forget_due_per_category();
// Moves a linked item to another category, keeping the store's counts right.
void set_elem_category(elem* e, int ctgr);
// The categories were numbered anew (some closed up over, some joined to
// others): every item and queued item of category k goes to category
// new_index[k] (k past the table's end, or a negative new_index[k], stays),
// in one pass over each list that writes only the records whose number
// changes, and the store's counts and chains by category follow without
// being counted again.
void renumber_record_categories(const std::vector<int>& new_index);

// Look-ups by id through the store's index, without a walk; where ids
// repeat, the first item in list order.
elem* find_elem_by_id(u32 id);
elem_queue* find_elq_by_id(u32 id);
// A linked item's (queued item's) stick partners were set: the store's
// index of who is stuck to whom learns of them. Clearing a partner needs no
// word.
void note_elem_sticks(const elem* e);
void note_elq_sticks(const elem_queue* q);
// Clears a linked item's stick partner of a kind (&elem::hstick or
// &elem::sstick) in place, as a window unsticks the item it holds.
void clear_elem_stick(elem* e, u32 elem::*kind);
// Ids of linked records are about to be changed in place: the store indexes
// afresh on next need.
void forget_item_indexes();
// The lists were just loaded: the look-ups above are built on threads of
// their own, to be ready before a window first asks them, rather than by the
// first call that needs them. The store takes them over, waiting for what is
// left, in its first operation that asks them or changes the lists, or
// when the process forks. Until then those threads read the lists, so a
// linked record's id or partner is changed in place only after
// forget_item_indexes or by clear_elem_stick.
void build_item_indexes_ahead();
// The learning items and the queued items whose stick partner of a kind
// (&elem::hstick or &elem::sstick) is `partner`, each once, in no order.
void find_stuck_to(u32 partner, u32 elem::*kind, std::vector<elem*>* items, std::vector<elem_queue*>* queued);
// The learning item (1, in *e) or else the queued item (2, in *q) of the
// id; 0 when neither has it. Either pointer may be null.
int find_by_id(u32 id, elem** e, elem_queue** q);
// The first record, in list order, with this question and answer (or
// question alone) in category ctgr, or in any when ctgr is -1: a walk of
// the list.
elem* find_elem_by_qa(const char* q, const char* a, int ctgr);
elem* find_elem_by_q(const char* q, int ctgr);
elem_queue* find_elq_by_qa(const char* q, const char* a, int ctgr);
elem_queue* find_elq_by_q(const char* q, int ctgr);
// The hash of a category and texts that the queue's duplicate check looks
// records up by (the duplicate removal too).
size_t queue_key(u16 ctgr, std::string_view q, std::string_view a);

// Queues a new item with copies of the texts (cut at MAX_TEXT_CREATE); null,
// and nothing kept, when an equal item is queued already.
elem_queue* new_elq(const char* q, const char* a, int ctgr);
// The duplicate check of new_elq and of the importers looks queued items up
// in an index of the queue, built on its first need after a change: in one
// go, long at a large queue. This builds it a part at a time instead, for a
// caller whose windows answer between the parts: it enters up to `records`
// more queued items and is true once the index is whole. A call after other
// work goes on where the last stopped, or begins again when the database
// changed meanwhile (its change count).
bool index_queue_some(size_t records);
// About `count` queued items, with about `text_bytes` bytes of texts (each
// text's null byte counted), are about to be appended with new_elq or
// new_expected_elq (an import): the queue's duplicate index is sized for
// them at once rather than grown step by step, and a large import's records
// and texts are carved one after another from blocks of their own until
// end_queue_appends. Such records and texts are freed as any others
// (free_elq_record, free_item_text); a block goes with the last of them.
void expect_queue_appends(size_t count, size_t text_bytes);
// The appends expect_queue_appends announced are over.
void end_queue_appends();
// The texts of an item to be queued by new_expected_elq, not necessarily
// ended by a null byte.
struct elq_texts {
    const char* q;    // the question's bytes
    size_t qlen;      // their count
    const char* a;    // the answer's bytes
    size_t alen;      // their count
    int ctgr;         // the category index
    size_t key = 0;   // the duplicate check's key, set by expect_elq
};
// An item of these texts is likely to be queued soon (an import reading
// ahead): the lengths are cut as new_elq cuts them, the key is set, and the
// queue's duplicate index starts fetching what its check will look at, so
// that a long import waits less on memory.
void expect_elq(elq_texts* texts);
// new_elq for texts that expect_elq has been given.
elem_queue* new_expected_elq(const elq_texts& texts);
// Links a queued record (texts owned) at the tail with the next queued id;
// null, nothing linked, when an equal item is queued already.
elem_queue* append_elq(elem_queue* q);
// Appends a queued record as a file reader hands it over: no duplicate is
// refused and no change is recorded. The record gets the next queued id.
elem_queue* append_read_elq(elem_queue* q);
// Moves a queued record directly behind anchor (both linked in the queue).
void move_elq_behind(elem_queue* anchor, elem_queue* moved);
// Whether linked queued record x stands in front of linked record y in the
// queue, told without a walk.
bool elq_before(const elem_queue* x, const elem_queue* y);
// A queued item of the item's texts, category and stick partners at the
// queue's tail (new_elq); null, and nothing queued, when an equal item is
// queued already. The item stays where it is.
elem_queue* new_elq_of(const elem* e);
// Moves a learning item back to the queue with its texts, category and
// sticks (new_elq_of): the new queued item, or null when an equal one was
// queued already (the learning item is deleted either way).
elem_queue* elem_to_queue(elem* e);
// Unlinks and frees the item, the elems-gone hook told first; the item that
// followed it.
elem* delete_elem(elem* e);
// Unlinks and frees the queued item; the one that followed it.
elem_queue* delete_elq(elem_queue* q);
// Takes a linked item out of the list, uncounted and not freed, as a change;
// the item, or null when it was not linked.
elem* unlink_elem(elem* e);
// Links an item behind every item due on its day or earlier (tmtrpt); null
// only forgets where the last insertion stood.
void insert_elem_sorted(elem* e);
// insert_elem_sorted for a record not yet in the list, which is counted.
void add_new_elem(elem* e);
// An item whose day changed moved to its place by the new day.
void reinsert_elem(elem* e);
// Joins a batch of records to the list in one pass: the batch is sorted
// stably by day and merged, each record landing after every item due on its
// day or earlier, as one insertion after another would place it. Records of
// the batch that are already linked are named in `linked` and taken out
// first; the others are new and counted. No change is recorded: loading is
// none, and other callers record their own.
void merge_elems_by_day(std::vector<elem*>& batch, const std::unordered_set<const elem*>* linked = nullptr);
// Gives a linked item the texts and fields of an unlinked record, which is
// freed; the item keeps its place until merged back by day.
void take_elem_contents(elem* linked, elem* record);
// Memory a loader made its records and their texts in, two blocks from
// heap_block: the records' array and the texts' bytes. Handed over to the
// store with the list, it goes as a whole when the list is emptied; records
// and texts inside it are never freed one by one.
struct load_blocks {
    void* records = nullptr;       // the records' block, null = none
    size_t record_bytes = 0;       // its size in bytes
    bool records_mapped = false;   // heap_block's flag for it
    void* texts = nullptr;         // the texts' block, null = none
    size_t text_bytes = 0;         // its size in bytes
    bool texts_mapped = false;     // heap_block's flag for it
};
// p lies in the `bytes` bytes at block (a null block holds nothing).
bool in_block(const void* p, const void* block, size_t bytes);
// The list as a loader makes it from a file. Made before the first record
// is read, it empties the list; the loader then hands it the records one by
// one in list order, each linked behind the one before and indexed while it
// is at hand rather than in a second walk of a million records, and
// complete() makes them the list, with the blocks: a record or text made in
// one is freed with it. Dropped before that, it leaves the list empty and
// the records unreferenced.
class list_loader {
public:
    list_loader();
    ~list_loader();
    list_loader(const list_loader&) = delete;
    list_loader& operator=(const list_loader&) = delete;
    // The n records lying one after another from `records` follow the
    // record added before them (or open the list), in that order.
    void add(elem* records, size_t n = 1);
    void complete(const load_blocks& blocks);

private:
    struct day_index_build* build_;  // the records' day index, made in the store's tables as they come
    int count_ = 0;                  // records added
    bool completed_ = false;         // complete() made the records the list
};
// Ids whose items the loads from now on note as they hand each record to
// the list, so that a caller after a few ids of a large list need not walk
// it once more; an empty set watches nothing.
void watch_loaded_ids(const std::vector<u32>& ids);
// The items of the watched ids (the same set as given to watch_loaded_ids)
// that the last load met, in list order, repeated ids each time. False when
// no load made the list since, the set differs, or an item was linked,
// unlinked or renumbered since the load: the caller walks the list then.
bool watched_loaded_items(const std::vector<u32>& ids, std::vector<elem*>* items);
// Frees an item's or a queued item's text that is being replaced or
// dropped; one lying in a loader's block stays (null does nothing).
void free_item_text(char* text);
// A reader of a queue file made the records it appends (with
// append_read_elq) and their texts in these blocks, `records` records and
// `texts` texts in all: each is freed as any other (free_elq_record,
// free_item_text), and a block goes with the last of them.
void adopt_queue_blocks(const load_blocks& blocks, size_t records, size_t texts);
// Gives a linked item the schedule and grading fields of `saved` back and
// moves it to its place by that day (an undone grade).
void restore_elem_schedule(elem* e, const elem* saved);
// The question and answer of every learning and queued item of the
// categories (indices) exchange places, in one walk of the lists.
void swap_qa_in_cats(const std::vector<int>& ctgrs);
// Frees every learning item, and the loader's blocks, as a change.
void erase_memory_after_ll();
// Frees every queued item, as a change.
void free_queue();
// Empties both lists as an opened folder starts: queued ids count from 1 again.
void clear_items();
// A heap copy of text (null as empty) cut to at most limit - 1 bytes.
char* strdup_max(const char* text, int limit);
// Free one record with its texts (null does nothing); for records that were
// never linked into a list, or were taken out of it.
void free_elem_record(elem* e);
void free_elq_record(elem_queue* q);

// The store's part of a change of chosen records made in parts
// (chosen_change): a record taken out of its list stays whole, out of the
// counts and look-ups, and goes back where it stood. None records a change
// time; each moves the change count.
// A record changed in place where no look-up of the store reads (an item's
// texts): the change count moves, for the readers that cache what they read.
void count_db_change();
// The item left the list for good: the elems-gone hook is told, before the
// caller frees it. Told of many items one by one, the hook's part costs the
// same per item whatever the lists' and the set's sizes, where a set of
// them would first have to be built.
void note_elem_gone(const elem* e);
// Takes a linked item out of the list; *prev is the item that stood in
// front of it (null: it was the head). False, nothing done, when it is not
// linked.
bool take_out_elem(elem* e, elem** prev);
// Puts an item taken out back: behind prev (null: at the head) when
// prev_known and that keeps the list's order (by day, and within its day
// where it stood), so that it stands exactly where it was; else behind
// every item of its day. prev, when known and not null, is a linked item.
void put_back_elem(elem* e, bool prev_known, elem* prev);
// Takes a linked queued item out of the queue, as take_out_elem.
bool take_out_elq(elem_queue* q, elem_queue** prev);
// Puts a queued item taken out back behind prev (null: at the head) when
// prev_known, else at the tail; it keeps its id.
void put_back_elq(elem_queue* q, bool prev_known, elem_queue* prev);
// A linked queued item moved to another category in place; the queue's
// duplicate index follows.
void set_elq_category(elem_queue* q, int ctgr);
// A linked queued item given other texts in place (the old ones stay the
// caller's); the queue's duplicate index follows.
void set_elq_texts(elem_queue* q, char* question, char* answer);

// Bulk deletion in one pass over each list: every item and queued item for
// which the predicate holds is deleted as delete_elem/delete_elq would.
// Returns the number deleted.
int delete_elems_if(bool (*pred)(const elem*, void*), void* ctx);
int delete_elqs_if(bool (*pred)(const elem_queue*, void*), void* ctx);

// Tells whether the store freed a record (an item or a queued item, by its
// address) since the watch began: for whoever holds records' addresses (a
// window's rows, a change made in parts) while the program's events run,
// and asks of each, when its turn comes, whether it is still the record it
// named, without reading it. An address the store freed counts as freed
// even when a new record has taken it since; a record unlinked and linked
// again within one operation of the store (a grade moving an item) is not
// freed. Watches may overlap; while none lives, freeing a record costs one
// test more.
class record_watch {
public:
    record_watch();
    ~record_watch();
    record_watch(const record_watch&) = delete;
    record_watch& operator=(const record_watch&) = delete;
    // Whether the store freed the record since the watch began (or since
    // forget()).
    bool freed(const void* record) const { return gone.contains(record); }
    // The watcher's own frees (it knows of them) are not noted while off.
    void listen(bool on) { listening = on; }
    // The frees noted so far are forgotten: from now on, as new.
    void forget() { gone.clear(); }
    // The same, the frees noted handed over, for a watcher that asks of
    // them a while longer.
    address_set take_freed() { return std::move(gone); }
    // The watcher takes up the record now at this address (one the store
    // made after freeing another there): it counts as freed again only once
    // the store frees it.
    void renew(const void* record) { gone.erase(record); }

private:
    friend void note_records_freed(const void* record);
    address_set gone;                       // the addresses freed while listening
    record_watch* next_watch = nullptr;     // the watch begun before this one and still alive, or null
    bool listening = true;                  // whether frees are noted
};

// Told of items that leave the list for good, before they are freed: the one
// item delete_elem takes (many null), the set a bulk deletion takes (one
// null), or every item when both are null. Whoever keeps item pointers of
// its own (the review selection, the ring of recent items) registers here.
typedef void (*elems_gone_fn)(const elem* one, const std::unordered_set<const elem*>* many);
void set_elems_gone_hook(elems_gone_fn hook);

// Empties both lists and forgets the change, save and start times, as at
// the program's start.
void items_reset();
