// Grading a review with the intervals the interval arithmetic gives, the
// reviews-per-day limit, and creating items at their first grade.
#pragma once
#include "engine/intervals.h"

u16 grade_elem(elem* e, u16 grade);
int getReviewsForDay(int limit);
elem* new_elem(u16 grade, const char* q, const char* a, int ctgr);
elem* new_elem_next_id(u16 grade, const char* q, const char* a, int ctgr);
elem* introduce_elq(u16 grade, elem_queue* q);

void grading_reset();
