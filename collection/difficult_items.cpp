// Thresholds, lifetime, sort keys and export of the difficult items manager.
#include "collection/difficult_items.h"

#include <algorithm>
#include <cmath>

#include "engine/qa_formats.h"
#include "engine/tagged_text.h"

u32 itemLifetime(const elem* e, time_t now) { return (u32)((u32)now - e->id) / 86400; }

bool isDifficult(const elem* e, const difficultThresholds& t, time_t now) {
    if (t.enabled[THRESHOLD_REVIEWS] && !(e->rp > t.value[THRESHOLD_REVIEWS])) return false;
    if (t.enabled[THRESHOLD_INTERVAL] && !(e->ivl < t.value[THRESHOLD_INTERVAL])) return false;
    if (t.enabled[THRESHOLD_GRADE] && !(e->gr < t.value[THRESHOLD_GRADE])) return false;
    if (t.enabled[THRESHOLD_LIFETIME] && !((long long)itemLifetime(e, now) > t.value[THRESHOLD_LIFETIME]))
        return false;
    return true;
}

float approximateDifficulty(const elem* e) {
    if (e->ivl == 0) return e->rp > 0 ? INFINITY : 0.0f;
    return (float)e->rp / (float)e->ivl;
}

namespace {

template <class T>
int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int compareDifficult(const elem* a, const elem* b, int key, bool ascending) {
    int c;
    switch (key) {
    case SORT_REVIEWS: c = order(a->rp, b->rp); break;
    case SORT_INTERVAL: c = order(a->ivl, b->ivl); break;
    case SORT_LIFETIME: c = order(b->id, a->id); break;  // the smaller id lives longer
    case SORT_GRADE: c = order(a->gr, b->gr); break;
    default: c = order(approximateDifficulty(a), approximateDifficulty(b));
    }
    return ascending ? c : -c;
}

void sortDifficult(std::vector<elem*>& items, int key, bool ascending) {
    std::stable_sort(items.begin(), items.end(),
                     [key, ascending](const elem* a, const elem* b) { return compareDifficult(a, b, key, ascending) < 0; });
}

int writeDifficultExport(FILE* f, const std::vector<elem*>& items, int format) {
    int previous = -1;
    for (const elem* e : items) {
        switch (format) {
        case EXPORT_TN:
            if (previous != e->ctgr) {
                if (previous >= 0) fputs("</category>\n\n\n", f);
                write_block_start(f, e->ctgr);
            }
            write_qa(f, e->q, e->a);
            break;
        case EXPORT_SM: write_sm_item(f, e->q, e->a); break;
        case EXPORT_TAB: write_tab_row(f, e->q, e->a); break;
        default: write_csv_row(f, e->q, e->a);
        }
        previous = e->ctgr;
    }
    if (format == EXPORT_TN && previous >= 0) fputs("</category>\n\n", f);
    return (int)items.size();
}
