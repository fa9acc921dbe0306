// Day numbers, the ring of recently shown items, the review selection and
// the choice of the next item to review or to learn.
#pragma once
#include "engine/items.h"

#define RECENT_ELEMS 14

extern int new_day_hour;    // hour (0-23, local time) at which a new day number begins; 3 by default
extern int new_day_minute;  // minute (0-59) of that hour; 30 by default
// The items shown most recently; null marks a free slot, and an item stands
// in at most one slot.
extern elem* recent_elems[RECENT_ELEMS];
// Index of the slot written last; the slot after it (wrapping) holds the oldest.
extern int recent_pos;
// The review selection: items of the chosen categories, sized for all items.
extern elem** selected_elems;
extern int selected_count;  // entries of selected_elems in use

// The day number (days since time_of_start, new days beginning at the new
// day time) of Unix time t, or of now when t is 0.
u16 day_number(time_t t);
// The same counted from another database's start.
u16 day_number_from(time_t start, time_t t);
// The day number of the moment t (not 0), given when day 0 begins
// (day_start(0)): for many moments, each without a calendar conversion.
u16 day_number_after(time_t firstDay, time_t t);
// The moment (Unix seconds) at which day number `day` begins: the new-day
// hour (less 24 from 24:00 on) and minute of the start's calendar date,
// plus whole days.
time_t day_start(int day);
void set_new_day_time(int hour, int minute);
int anything_due();
int count_due_within(int n, const int* set);
elem* push_recent_elem(elem* e);
void select_elems(const int* set);
void remove_from_selection(elem* e);
int get_selection_count();
elem* choose_random_selected();
elem* choose_next_elem(const int* set, int ahead);
elem* choose_elem(const int* set, int ahead, int mix);
// Five ints per category (see make_cat_stats) then -1; the caller frees it.
int* make_cat_stats();
elem_queue* choose_elq(const int* set, int random);
int random_below(int n);

void schedule_reset();
