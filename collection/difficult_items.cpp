// Thresholds, lifetime and sort keys of the difficult items manager.
#include "collection/difficult_items.h"

#include <algorithm>
#include <cmath>


u32 itemLifetime(const elem* e, time_t now) { return (u32)((u32)now - e->id) / 86400; }

bool isDifficult(const elem* e, const difficultThresholds& t, time_t now) {
    // The comparisons are strict: with the default 16 and 16, an item with rp 17 and ivl 15
    // passes, one with rp 16 does not.
    if (t.enabled[THRESHOLD_REVIEWS] && !(e->rp > t.value[THRESHOLD_REVIEWS])) return false;
    if (t.enabled[THRESHOLD_INTERVAL] && !(e->ivl < t.value[THRESHOLD_INTERVAL])) return false;
    if (t.enabled[THRESHOLD_GRADE] && !(e->gr < t.value[THRESHOLD_GRADE])) return false;
    // Widened to a signed type, as a negative threshold compared with a u32 would turn into a huge
    // number.
    if (t.enabled[THRESHOLD_LIFETIME] && !((long long)itemLifetime(e, now) > t.value[THRESHOLD_LIFETIME]))
        return false;
    return true;
}

float approximateDifficulty(const elem* e) {
    // Handled before the division, since 0 / 0 would give NaN, which has no place in a sort order.
    if (e->ivl == 0) return e->rp > 0 ? INFINITY : 0.0f;
    return (float)e->rp / (float)e->ivl;
}

double difficultSortValue(const elem* e, int key) {
    switch (key) {
    case SORT_REVIEWS: return e->rp;
    case SORT_INTERVAL: return e->ivl;
    // Id 1000 gives -1000, above the -2000 of id 2000, so descending order puts the older item
    // first.
    case SORT_LIFETIME: return -(double)e->id;
    case SORT_GRADE: return e->gr;
    default: return approximateDifficulty(e);
    }
}

int compareDifficult(const elem* a, const elem* b, int key, bool ascending) {
    double x = difficultSortValue(a, key), y = difficultSortValue(b, key);
    // Compared rather than subtracted: two infinite difficulties count as equal.
    int c = x < y ? -1 : (y < x ? 1 : 0);
    return ascending ? c : -c;
}

void sortDifficult(std::vector<elem*>& items, int key, bool ascending) {
    // With a null step nothing can cancel the sort, so its result is ignored.
    sortDifficult(items, [](elem* e) { return e; }, key, ascending, nullptr);
}
