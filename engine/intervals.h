// Interval arithmetic: the network's prediction adjusted by the grade rule
// and spread over less busy days. Grading schedules with it, and the network
// checks its own training targets against it.
#pragma once
#include "engine/items.h"

#define MAX_INTERVAL 2047

// The intervals come from the network through this pointer (the network puts
// ann_interval here as it starts up), so that tests can put a fixed table in
// its place.
extern u16 (*ann_interval_hook)(u16 livl, u16 rllivl, u16 rp, u16 grade);

u16 new_interval(u16 livl, u16 rllivl, u16 rp, u16 grade);
// The interval may lie beyond 2047 here: training targets pass through too.
int adjust_interval(u16 livl, u16 rllivl, u16 rp, u16 grade, int interval);
// A day offset within [low, high] drawn with a weight for each day that
// grows as fewer items are due on it.
int spread_day(int low, int high);
// Days from a computed float: 0 for negatives and NaN, at most 65535.
int float_to_days(float v);
