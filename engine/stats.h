// Statistics computed on request: the overall record, per-category counts,
// histograms of repetitions and intervals, reviews per day, items added per day.
#pragma once
#include "engine/items.h"

struct db_stats {
    u32 items;
    u32 categories;
    u16 today;
    u16 max_ivl, min_ivl, mean_ivl;
    u16 max_livl, min_livl, mean_livl;
    u16 max_rllivl, min_rllivl, mean_rllivl;
    u16 max_rp;
    float mean_grade;
    float mean_rp;
    u32 sum_rp;
    u32 cases;
    u32 user_cases;
    float test_error;
    float retention;
    float items_per_day;
    u32 time_of_start;
};

void get_stats(db_stats* s);
// 2 x category count ints, freed by the caller: the first half counts each
// category's learning and queued items with all its descendants', the second
// half the category's alone.
int* count_all_per_cat();
// Adds each item's rp (tables of at least 128 entries) and ivl (2048); an
// rp or ivl beyond its table counts in the last entry. The counts are 32-bit:
// one bin can hold every item of a large collection.
void count_rp_ivl(u32* rp_table, u32* ivl_table);
int count_due_between(u16 first, u16 last, elem** cursor);
void make_added_per_day();
// Items created on that day number, from make_added_per_day's table; 0
// outside day 0 to today.
u32 get_added_on_day(int day);

void stats_reset();
