// The in-memory store of the open database: learning items, the queue of
// items not yet introduced, and the record types every other part reads.
#pragma once
#include <cstdint>
#include <ctime>

typedef uint16_t u16;
typedef uint32_t u32;

#define MAX_TEXT_CREATE 8191   // strdup_max limit when texts are created
#define MAX_TEXT_LOAD 8192     // texts read from files hold at most 8191 bytes

struct elem {
    elem* next;
    char* q;
    char* a;
    u32 id;
    u16 tmtrpt;
    u16 stmtrpt;
    u16 ctgr;
    u16 livl;
    u16 rllivl;
    u16 ivl;
    u16 rp;
    u16 gr;
    u32 sstick;
    u32 hstick;
};

struct elem_queue {
    elem_queue* next;
    char* q;
    char* a;
    u32 id;
    u16 ctgr;
    u32 sstick;
    u32 hstick;
};

struct category {
    char* name;
    u32 qbgclr, abgclr, qfntclr, afntclr;
    u16 id;
    u16 parent;
    char* qimg;
    char* aimg;
    char* qfont;
    char* afont;
};

// Category indices ended by -1; a null set stands for all categories.
typedef int* cat_set;

extern elem* elem_list;
extern elem_queue* queue_list;
// Readers that link records themselves raise these as they do.
extern int elem_count;
extern int elq_count;
extern u32 elq_next_id;
extern elem* insert_cursor;
extern time_t db_modified_time;
extern time_t db_saved_time;
extern time_t time_of_start;

elem* next_elem(elem* e);
elem_queue* next_elq(elem_queue* q);
int get_elem_count();
int get_elq_count();
int get_total_count();
// Records a change made directly to engine records. It also makes the next
// queue append re-read the queue, since queued texts may have changed in
// place: call it once after a loop of changes rather than per record.
time_t mark_db_modified();
time_t get_db_modified_time();

elem* find_elem_by_id(u32 id);
elem_queue* find_elq_by_id(u32 id);
int find_by_id(u32 id, elem** e, elem_queue** q);
elem* find_elem_by_qa(const char* q, const char* a, int ctgr);
elem* find_elem_by_q(const char* q, int ctgr);
elem_queue* find_elq_by_qa(const char* q, const char* a, int ctgr);
elem_queue* find_elq_by_q(const char* q, int ctgr);

elem_queue* new_elq(const char* q, const char* a, int ctgr);
elem_queue* append_elq(elem_queue* q);
elem_queue* elem_to_queue(elem* e);
elem* delete_elem(elem* e);
elem_queue* delete_elq(elem_queue* q);
elem* unlink_elem(elem* e);
void insert_elem_sorted(elem* e);
void reinsert_elem(elem* e);
void restore_elem_schedule(elem* e, const elem* saved);
void swap_qa_in_cat(int ctgr);
int remove_elem_duplicates(int any_category);
int remove_elq_duplicates(int any_category);
void erase_memory_after_ll();
void free_queue();
char* strdup_max(const char* text, int limit);
// Free one record with its texts (null does nothing); for records that were
// never linked into a list, or were taken out of it.
void free_elem_record(elem* e);
void free_elq_record(elem_queue* q);
// Frees a chain of unlinked records linked through next.
void free_elem_chain(elem* head);

// Bulk deletion in one pass over each list: every item and queued item for
// which the predicate holds is deleted as delete_elem/delete_elq would.
// Returns the number deleted.
int delete_elems_if(bool (*pred)(const elem*, void*), void* ctx);
int delete_elqs_if(bool (*pred)(const elem_queue*, void*), void* ctx);

void items_reset();
