// What makes a learning item difficult, without a window: the four
// thresholds, the lifetime and the five sort keys.
#pragma once
#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "engine/items.h"
#include "framework/sliced_sort.h"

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
// Descending (ascending false) puts the larger key first. The program sorts
// by difficultSortValue at once; this pair-wise order is the tests' statement
// of what that sort must give.
int compareDifficult(const elem* a, const elem* b, int key, bool ascending);
// The number a sort by the key compares, larger meaning "more" in the sense
// the descending order puts first: a smaller id is a longer lifetime.
double difficultSortValue(const elem* e, int key);
// A stable sort of items by compareDifficult.
void sortDifficult(std::vector<elem*>& items, int key, bool ascending);

// Records (items, or rows that hold them) sorted stably by compareDifficult
// of the item itemOf(record) gives. With a step, a slice at a time, step()
// called between the slices: a million items' keys are read from memory
// far apart, and sorting them takes longer than a frame; a false step stops
// the sort, the records left in no order, and it returns false.
template <class Record, class ItemOf>
bool sortDifficult(std::vector<Record>& records, ItemOf itemOf, int key, bool ascending,
                   const std::function<bool()>& step) {
    const size_t slice = 4096;
    std::vector<std::pair<double, Record>> keyed;
    keyed.reserve(records.size());
    for (size_t i = 0; i < records.size(); i++) {
        const double value = difficultSortValue(itemOf(records[i]), key);
        keyed.emplace_back(ascending ? value : -value, records[i]);
        if (step && (i + 1) % slice == 0 && !step()) return false;
    }
    auto less = [](const std::pair<double, Record>& x, const std::pair<double, Record>& y) { return x.first < y.first; };
    if (step) {
        if (!stableSortInSlices(keyed.begin(), keyed.end(), less, slice, step)) return false;
    } else {
        std::stable_sort(keyed.begin(), keyed.end(), less);
    }
    for (size_t i = 0; i < records.size(); i++) records[i] = keyed[i].second;
    return true;
}
