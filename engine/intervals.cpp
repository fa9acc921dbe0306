// Interval arithmetic: the network's prediction adjusted by the grade rule
// and spread over less busy days.
#include "engine/intervals.h"
#include "engine/schedule.h"

#include <algorithm>
#include <vector>

// Turns a predicted interval into the one to schedule. new_interval asks the hook, which must be
// set first, then lets adjust_interval compare that with the neighbouring grades' predictions.
// Only a prediction this leaves unchanged is spread by spread_day, and the drawn day is adjusted
// again.
u16 (*ann_interval_hook)(u16, u16, u16, u16) = nullptr;

int float_to_days(float v) {
    // Negated so that NaN, which fails every comparison, also returns here.
    if (!(v >= 0.0f)) return 0;
    if (v >= 65535.0f) return 65535;
    return (int)v;
}

u16 new_interval(u16 livl, u16 rllivl, u16 rp, u16 grade) {
    int e = ann_interval_hook(livl, rllivl, rp, grade);
    int f = adjust_interval(livl, rllivl, rp, grade, e);
    if (f == e) {
        int low = float_to_days((float)e * 0.9f + 0.5f);
        int high = std::min(float_to_days((float)e * 1.1f + 0.5f), MAX_INTERVAL);
        // For e = 20 the range is 18 to 22; for e = 4 both ends are 4, so e stays.
        f = low < high ? adjust_interval(livl, rllivl, rp, grade, spread_day(low, high)) : e;
    }
    return (u16)std::min(std::max(f, 0), MAX_INTERVAL);
}

int adjust_interval(u16 livl, u16 rllivl, u16 rp, u16 grade, int e) {
    int steps = e <= 15 ? 3 : e / 4;
    int hi = grade <= 4 ? ann_interval_hook(livl, rllivl, rp, grade + 1) : 0;
    int lo = grade >= 1 ? ann_interval_hook(livl, rllivl, rp, grade - 1) : 0;
    for (int k = 0; k < steps; k++) {
        if (grade <= 4 && e > hi) e--;
        if (grade >= 1 && e < lo) e++;
    }
    if (grade == 0 && e != 0 && e == hi) e--;
    if (grade == 5 && e <= MAX_INTERVAL && e == lo) e++;

    for (int k = 0; k < 3 && grade <= 1 && e > rllivl; k++) e--;
    for (int k = 0; k < 3 && grade == 4 && e < rllivl; k++) e++;
    for (int k = 0; k < 3 && grade == 5 && e <= rllivl; k++) e++;
    // These grades lack one neighbour, whose 0 would pull the mean below down.
    if (grade == 0 || grade >= 5) return e;
    return (int)((float)(2 * e + (lo + hi) / 2) * 0.33333334f);
}

int spread_day(int low, int high) {
    if (high <= low) return low;
    int today = day_number(0);
    int first = today + low, last = today + high;
    std::vector<int> count(high - low + 1, 0);
    // Days past 0xFFFF keep a count of 0; the cast would wrap them to early days.
    for (int d = first; d <= last && d <= 0xFFFF; d++) count[d - first] = count_elems_on_day((u16)d);
    int busiest = *std::max_element(count.begin(), count.end());
    // The busiest day keeps a weight of 5, so the total is never 0.
    int total = 0;
    for (int c : count) total += busiest - c + 5;
    int r = random_below(total), running = 0;
    for (size_t d = 0; d < count.size(); d++) {
        // Counts 2 and 0 weigh 5 and 7: r = 4 picks the first day, r = 5 the second.
        running += busiest - count[d] + 5;
        if (running > r) return low + (int)d;
    }
    return high;
}
