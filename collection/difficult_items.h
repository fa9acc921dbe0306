// What makes a learning item difficult, without a window: the four
// thresholds, the lifetime and the five sort keys.
#pragma once
#include <ctime>
#include <vector>

#include "engine/items.h"

enum {
    THRESHOLD_REVIEWS = 0,   // rp > value
    THRESHOLD_INTERVAL = 1,  // ivl < value
    THRESHOLD_GRADE = 2,     // gr < value
    THRESHOLD_LIFETIME = 3,  // lifetime > value
    THRESHOLD_COUNT = 4
};

// The thresholds in force: a disabled one does not count.
struct difficultThresholds {
    int value[THRESHOLD_COUNT] = {16, 16, 3, 100};              // each field's number
    bool enabled[THRESHOLD_COUNT] = {true, true, false, false};  // whether the field is enabled
};

// Whole days since the item was created; the difference of the two Unix
// times is taken as an unsigned 32-bit number of seconds, so an id ahead of
// the clock gives a lifetime of about 49,710 days.
u32 itemLifetime(const elem* e, time_t now);
// Every enabled threshold holds.
bool isDifficult(const elem* e, const difficultThresholds& t, time_t now);
// rp / ivl in single precision; an interval of 0 with reviews is infinitely
// difficult, one without reviews counts as 0.
float approximateDifficulty(const elem* e);

enum {
    SORT_DIFFICULTY = 0,  // approximate difficulty
    SORT_REVIEWS = 1,     // rp
    SORT_INTERVAL = 2,    // ivl
    SORT_LIFETIME = 3,    // id, a smaller id counting as a longer lifetime
    SORT_GRADE = 4,       // gr
    SORT_KEY_COUNT = 5
};

// Negative to put a before b, positive for after, 0 for equal keys.
// Descending (ascending false) puts the larger key first.
int compareDifficult(const elem* a, const elem* b, int key, bool ascending);
// A stable sort of items by compareDifficult.
void sortDifficult(std::vector<elem*>& items, int key, bool ascending);
