// The category array and its tree: parents precede children once sorted.
#pragma once
#include "engine/items.h"
#include <string>
#include <unordered_map>

extern category** categories;
extern u16 categories_count;
extern int cat_capacity;
extern u16 cat_id_counter;
extern int cats_sorted;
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
void create_root_cat();
void swap_cats(int i, int j);
void sort_cats();
int delete_cat_by_id(u16 id);
int delete_cat(int index);
int make_cat_root(int index);
int make_cat_root_by_id(u16 id);
int make_cat_child(int parent, int child);
int make_cat_child_by_id(u16 parent_id, u16 child_id);
int merge_same_named_cat(int index);
void free_categories();
void clear_cat_written_flags();

// Frees the array and leaves the single category "root", as a new database has.
void categories_reset();
