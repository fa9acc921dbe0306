// Grading a review and the intervals it gives: the grade rule around the
// network's prediction, spreading over less busy days, the reviews-per-day
// limit, and creating items at their first grade.
#pragma once
#include "engine/items.h"

#define MAX_INTERVAL 2047

// The scheduler asks the network for intervals through this pointer
// (ann_interval by default), so that tests can put a fixed table in its place.
extern u16 (*ann_interval_hook)(u16 livl, u16 rllivl, u16 rp, u16 grade);

u16 grade_elem(elem* e, u16 grade);
u16 new_interval(u16 livl, u16 rllivl, u16 rp, u16 grade);
// The interval may lie beyond 2047 here: training targets pass through too.
int adjust_interval(u16 livl, u16 rllivl, u16 rp, u16 grade, int interval);
int spread_day(int low, int high);
int getReviewsForDay(int limit);
elem* new_elem(u16 grade, const char* q, const char* a, int ctgr);
elem* new_elem_next_id(u16 grade, const char* q, const char* a, int ctgr);
elem* introduce_elq(u16 grade, elem_queue* q);

void grading_reset();
