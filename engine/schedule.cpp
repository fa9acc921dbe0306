// Day numbers, the ring of recently shown items, the review selection, the
// per-category table and the choice of the next item to review or to learn.
#include "engine/schedule.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/log.h"
#include <cstdlib>
#include <cstring>
#include <vector>

int new_day_hour = 3;
int new_day_minute = 30;
elem* recent_elems[RECENT_ELEMS];
int recent_pos = 0;
elem** selected_elems = nullptr;
int selected_count = 0;

#define POOL_SIZE 7
#define FRESH_SECONDS 1200

// The new-day moment of the start's calendar date, plus whole days; an hour
// earlier while summer time is in force now, as day numbers always counted.
static time_t day_start_from(time_t start, int day) {
    time_t now = vd_now();
    struct tm now_tm, start_tm;
    localtime_r(&now, &now_tm);
    localtime_r(&start, &start_tm);
    start_tm.tm_hour = new_day_hour - (now_tm.tm_isdst > 0 ? 1 : 0);
    start_tm.tm_min = new_day_minute;
    start_tm.tm_sec = 0;
    return mktime(&start_tm) + (time_t)day * 86400;
}

time_t day_start(int day) { return day_start_from(time_of_start, day); }

u16 day_number(time_t t) { return day_number_from(time_of_start, t); }

u16 day_number_from(time_t start, time_t t) {
    if (t == 0) t = vd_now();
    return (u16)((long long)(t - day_start_from(start, 0)) / 86400);
}

void set_new_day_time(int hour, int minute) {
    new_day_hour = hour;
    new_day_minute = minute;
}

void get_new_day_time(int* hour, int* minute) {
    *hour = new_day_hour;
    *minute = new_day_minute;
}

int anything_due() { return elem_list && elem_list->tmtrpt <= day_number(0); }

int count_due_within(int n, const int* set) {
    int limit = day_number(0) + n;
    if (!set) return count_elems_up_to_day(limit);
    int count = 0;
    for (elem* e = elem_list; e && e->tmtrpt <= limit; e = e->next)
        if (cat_in_set(set, e->ctgr)) count++;
    return count;
}

elem* push_recent_elem(elem* e) {
    for (elem*& slot : recent_elems)
        if (slot == e) slot = nullptr;
    recent_pos = (recent_pos + 1) % RECENT_ELEMS;
    recent_elems[recent_pos] = e;
    return e;
}

void select_elems(const int* set) {
    free(selected_elems);
    int n = 0;
    for (elem* e = elem_list; e; e = e->next) n++;
    selected_elems = (elem**)xcalloc(n ? n : 1, sizeof(elem*));
    selected_count = 0;
    for (elem* e = elem_list; e; e = e->next)
        if (cat_in_set(set, e->ctgr)) selected_elems[selected_count++] = e;
}

namespace {
// Items that leave the list leave the selection and the ring with them.
void forget_gone_elems(const elem* one, const std::unordered_set<const elem*>* many) {
    if (one) {
        remove_from_selection(const_cast<elem*>(one));
        for (elem*& slot : recent_elems)
            if (slot == one) slot = nullptr;
    } else if (many) {
        int kept = 0;
        for (int i = 0; i < selected_count; i++)
            if (!many->count(selected_elems[i])) selected_elems[kept++] = selected_elems[i];
        selected_count = kept;
        for (elem*& slot : recent_elems)
            if (slot && many->count(slot)) slot = nullptr;
    } else {
        for (elem*& slot : recent_elems) slot = nullptr;
        selected_count = 0;
    }
}

// The item store tells the schedule of deletions from the start on.
struct WatchDeletions {
    WatchDeletions() { set_elems_gone_hook(forget_gone_elems); }
} watch_deletions;
}  // namespace

void remove_from_selection(elem* e) {
    for (int i = 0; i < selected_count; i++)
        if (selected_elems[i] == e) {
            selected_elems[i] = selected_elems[--selected_count];
            return;
        }
}

int get_selection_count() { return selected_count; }

int random_below(int n) {
    return (int)((unsigned)rand() / ((unsigned)2147483647 / (unsigned)n + 1));
}

elem* choose_random_selected() {
    if (!elem_list || selected_count == 0) return nullptr;
    return selected_elems[random_below(selected_count)];
}

static bool in_ring(const elem* e) {
    for (elem* r : recent_elems)
        if (r == e) return true;
    return false;
}

// 0: no recent item mirrors e; 1: one's question or answer is e's other side;
// 2: one recent item is e with its sides exchanged.
static int mirror_kind(const elem* e) {
    int kind = 0;
    for (elem* r : recent_elems) {
        if (!r) continue;
        bool qa = strcmp(r->q, e->a) == 0;
        bool aq = strcmp(r->a, e->q) == 0;
        if (qa && aq) return 2;
        if (qa || aq) kind = 1;
    }
    return kind;
}

elem* choose_next_elem(const int* set, int ahead) {
    u16 today = day_number(0);
    time_t now = vd_now();
    if (!elem_list || (!ahead && elem_list->tmtrpt > today)) return nullptr;
    std::vector<elem*> pool_a, pool_b, pool_c;
    int n = 0;
    elem* chosen = nullptr;
    bool skipped_overdue = false;
    for (elem* e = elem_list; e; e = e->next) {
        if (e->tmtrpt > today) {
            if (!ahead) break;
            // Past today nothing is taken at once, so a full first pool decides.
            if (pool_a.size() == POOL_SIZE && n > 0) break;
        }
        if (pool_a.size() == POOL_SIZE) {
            // Once the first pool is full only a new item of today taken at
            // once can change the choice: items due earlier are passed over.
            if (e->tmtrpt < today && !skipped_overdue) {
                skipped_overdue = true;
                elem* before_today = last_elem_up_to_day(today - 1);
                if (before_today && before_today->tmtrpt < today) e = before_today;
                continue;
            }
            if (e->tmtrpt != today || e->ivl != 0) continue;
        }
        if (set && !cat_in_set(set, e->ctgr)) continue;
        n++;
        if (in_ring(e)) continue;
        std::vector<elem*>* pool;
        int mirror = mirror_kind(e);
        if (mirror)
            pool = mirror == 2 ? &pool_c : &pool_b;
        else if ((time_t)e->id + FRESH_SECONDS > now)
            pool = &pool_b;
        else if (e->tmtrpt == today && e->ivl == 0) {
            chosen = e;
            break;
        } else
            pool = &pool_a;
        if (pool->size() < POOL_SIZE) pool->push_back(e);
    }
    if (n == 0) return nullptr;
    if (!chosen) {
        for (auto* pool : {&pool_a, &pool_b, &pool_c})
            if (!pool->empty()) {
                chosen = (*pool)[random_below((int)pool->size())];
                break;
            }
    }
    if (!chosen) {
        for (int k = 1; k <= RECENT_ELEMS && !chosen; k++) {
            elem* r = recent_elems[(recent_pos + k) % RECENT_ELEMS];
            if (r && cat_in_set(set, r->ctgr) && (ahead || r->tmtrpt <= today)) chosen = r;
        }
        if (!chosen) return nullptr;
    }
    return push_recent_elem(chosen);
}

// The table of make_cat_stats; with due_only, only its due columns (2 and 3)
// and the sub-category counts are filled, from the due items alone.
static int* cat_table(bool due_only) {
    sort_cats();
    int count = categories_count;
    int* table = (int*)xcalloc((size_t)count * 5 + 1, sizeof(int));
    table[count * 5] = -1;
    std::vector<int> own_items(count), own_queued(count);
    u16 today = day_number(0);
    for (elem_queue* q = due_only ? nullptr : queue_list; q; q = q->next)
        if (q->ctgr < count) own_queued[q->ctgr]++;
    for (elem* e = elem_list; e; e = e->next) {
        if (due_only && e->tmtrpt > today) break;
        if (e->ctgr >= count) continue;
        own_items[e->ctgr]++;
        if (e->tmtrpt <= today) table[e->ctgr * 5 + 2]++;
    }
    for (int c = count - 1; c >= 0; c--) {
        int* row = table + c * 5;
        row[0] += own_items[c];
        row[1] += own_queued[c];
        int parent = categories[c]->parent;
        if (parent == c || parent >= count) continue;
        int* up = table + parent * 5;
        up[0] += row[0];
        up[1] += row[1];
        up[3] += row[2] + row[3];
        up[4] += row[4] + 1;
    }
    return table;
}

int* make_cat_stats() { return cat_table(false); }

namespace {
struct CategoryWalk {
    const int* stats;
    const int* set;
    std::vector<std::vector<int>> children;

    // Sub-categories first, each before its parent, in index order.
    int find_due(int c) const {
        for (int child : children[c]) {
            if (stats[child * 5 + 3] > 0) {
                int found = find_due(child);
                if (found >= 0) return found;
            }
            if (stats[child * 5 + 2] > 0 && cat_in_set(set, child)) return child;
        }
        return -1;
    }
};
}  // namespace

elem* choose_elem(const int* set, int ahead, int mix) {
    if (mix) return choose_next_elem(set, ahead);
    // Sorting may renumber the categories; the set follows them by id.
    std::vector<u16> ids;
    if (set)
        for (const int* s = set; *s != -1; s++) ids.push_back(cat_id_by_index(*s));
    int* stats = cat_table(true);
    std::vector<int> sorted_set;
    if (set) {
        for (size_t i = 0; i < ids.size(); i++) {
            int index = cat_index_by_id(ids[i]);
            sorted_set.push_back(index >= 0 ? index : set[i]);
        }
        sorted_set.push_back(-1);
    }
    const int* active = set ? sorted_set.data() : nullptr;

    CategoryWalk walk{stats, active, std::vector<std::vector<int>>(categories_count)};
    for (int c = 0; c < categories_count; c++) {
        int parent = categories[c]->parent;
        if (parent != c && parent < categories_count) walk.children[parent].push_back(c);
    }
    int found = -1;
    for (int r = 0; r < categories_count && found < 0; r++) {
        if (categories[r]->parent != r) continue;
        if (stats[r * 5 + 3] > 0) found = walk.find_due(r);
        if (found < 0 && stats[r * 5 + 2] > 0 && cat_in_set(active, r)) found = r;
    }
    free(stats);
    if (found < 0) return nullptr;
    int one[2] = {found, -1};
    return choose_next_elem(one, 0);
}

elem_queue* choose_elq(const int* set, int random) {
    int n = 0;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (cat_in_set(set, q->ctgr)) {
            if (!random) return q;
            n++;
        }
    if (n == 0) return nullptr;
    int pick = random_below(n);
    for (elem_queue* q = queue_list; q; q = q->next)
        if (cat_in_set(set, q->ctgr) && pick-- == 0) return q;
    return nullptr;
}

void schedule_reset() {
    for (elem*& slot : recent_elems) slot = nullptr;
    recent_pos = 0;
    free(selected_elems);
    selected_elems = nullptr;
    selected_count = 0;
    new_day_hour = 3;
    new_day_minute = 30;
}
