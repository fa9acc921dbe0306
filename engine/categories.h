// The category array and its tree: parents precede children once sorted.
#pragma once
#include "engine/items.h"
#include <string>
#include <unordered_map>
#include <vector>

// The categories by index; a database always holds at least one.
extern category** categories;
// Number of categories in use.
extern u16 categories_count;
// Entries allocated in categories; grows by 64.
extern int cat_capacity;
// The last category id handed out; a new category gets the next one.
extern u16 cat_id_counter;
// 1 while every parent is known to stand before its children, else 0.
extern int cats_sorted;
// One flag byte per category index with which a file writer can mark the
// categories it has written; null while none is allocated.
extern unsigned char* cat_written;
// Categories examined by name look-ups since the start: the measure of how a
// reader's look-ups grow with the table.
extern unsigned long cat_lookup_steps;

u16 get_cat_count();
int is_valid_cat_index(int index);
int is_root_cat(int index);
category* get_cat(int index);
int cat_index_by_id(u16 id);
u16 cat_id_by_index(int index);
int cat_name_exists(const char* name, int parent);
int cat_in_set(const int* set, int index);
int find_or_add_cat(const char* name, int parent);
// Renames a category, the name cleaned as find_or_add_cat cleans it: 0 when
// renamed (the database marked changed), 1 when a sibling (for a root:
// another root) already bears the name, -1 for no category or a name that
// means none.
int rename_cat(int index, const char* name);

// The longest category name, in bytes.
#define MAX_CAT_NAME 127
// The name as a category stores it, into clean (MAX_CAT_NAME + 1 bytes): cut
// at a line feed and to MAX_CAT_NAME bytes, double quotes made single. False
// for a name that means no category.
bool clean_cat_name(const char* name, char* clean);

// find_or_add_cat for a reader that names many categories in one pass: the
// same answers from a hash of (parent, name) instead of a walk over the table
// per name. It follows categories appended after it was made; it must not
// outlive any other change of the table (deletion, move, rename, sort).
struct cat_name_index {
    std::unordered_map<std::string, int> by_name;   // (-1 or parent index, name) -> the highest such index
    int indexed = 0;                                // categories[0 .. indexed) are in by_name
    void catch_up();
    int find_or_add(const char* name, int parent);
};
// For code that sets parents itself (a file reader): whether every parent is
// now known to stand before its children (1) or not (0).
void set_cats_sorted(int sorted);
void create_root_cat();
void swap_cats(int i, int j);
void sort_cats();
int delete_cat_by_id(u16 id);
int delete_cat(int index);
// Deletes the categories of the ids, each with its sub-categories, their
// items and queued items, as delete_cat_by_id deletes one, in one pass over
// each list that deletes and one that renumbers, whatever their number; an
// id of no category is passed over.
void delete_cats_by_ids(const std::vector<u16>& ids);
// Marks in `going` (a byte per category index) the categories at or below
// those already marked; each chain of parents is walked once.
void mark_subtrees(std::vector<char>& going);
// Drops the categories from index `first` to the table's end, which no item
// is in (those an import created, taken back); the first category stays.
void drop_cats_from(int first);
int make_cat_root(int index);
int make_cat_root_by_id(u16 id);
int make_cat_child(int parent, int child);
int make_cat_child_by_id(u16 parent_id, u16 child_id);
int merge_same_named_cat(int index);
void free_categories();
// Frees the table and takes `table` (count categories, allocated with malloc,
// parents checked) in its place, as received from the server.
void adopt_categories(category** table, int count);
// Frees the written flags (closing a database).
void drop_cat_written_flags();

// Frees the array and leaves the single category "root", as a new database has.
void categories_reset();

#define CATEGORY_NOT_FOUND (-1)
#define CATEGORY_AMBIGUOUS (-2)

// The index of the category that a typed name denotes. A name that exactly one
// category bears wins; a name without "/" borne by several categories is
// ambiguous; otherwise the name is read as a "/"-separated path from a root,
// where among equal names under one parent the highest index wins.
int find_category_by_name_or_path(const char* name);
