// Day numbers, the ring of recently shown items, the review selection, the
// per-category table and the choice of the next item to review or to learn.
#include "engine/schedule.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/log.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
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
// A new-day time of 24:00 to 29:59 falls in the night after a date and
// counts from that night, on the start's date as the time less 24 hours:
// counted a day later, the first day (to which all earlier moments count)
// spanned two dates, and a start more than a day before it wrapped the number.
static time_t day_start_from(time_t start, int day) {
    time_t now = vd_now();
    struct tm now_tm, start_tm;
    localtime_r(&now, &now_tm);
    localtime_r(&start, &start_tm);
    const int hour = new_day_hour >= 24 ? new_day_hour - 24 : new_day_hour;
    start_tm.tm_hour = hour - (now_tm.tm_isdst > 0 ? 1 : 0);
    start_tm.tm_min = new_day_minute;
    start_tm.tm_sec = 0;
    return mktime(&start_tm) + (time_t)day * 86400;
}

time_t day_start(int day) { return day_start_from(time_of_start, day); }

u16 day_number(time_t t) { return day_number_from(time_of_start, t); }

u16 day_number_from(time_t start, time_t t) {
    if (t == 0) t = vd_now();
    return day_number_after(day_start_from(start, 0), t);
}

u16 day_number_after(time_t firstDay, time_t t) { return (u16)((long long)(t - firstDay) / 86400); }

void set_new_day_time(int hour, int minute) {
    new_day_hour = hour;
    new_day_minute = minute;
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
        if (cat_in_set(set, e->ctgr)) {
            selected_elems[selected_count++] = e;
            e->lsel = (u32)selected_count;
        }
}

namespace {
// Whether e stands in the selection, by the place it keeps: an item that
// stands there stands at that place, so one found elsewhere does not.
bool in_selection(const elem* e) {
    return e->lsel >= 1 && e->lsel <= (u32)selected_count && selected_elems[e->lsel - 1] == e;
}

// Items that leave the list leave the selection and the ring with them.
void forget_gone_elems(const elem* one, const std::unordered_set<const elem*>* many) {
    if (one) {
        remove_from_selection(const_cast<elem*>(one));
        for (elem*& slot : recent_elems)
            if (slot == one) slot = nullptr;
    } else if (many) {
        if (many->size() * 4 < (size_t)selected_count) {
            // A few of many: each leaves from its place, the lowest last,
            // so that what takes a place is never one of them.
            std::vector<u32> places;
            for (const elem* e : *many)
                if (in_selection(e)) places.push_back(e->lsel);
            std::sort(places.begin(), places.end());
            for (auto at = places.rbegin(); at != places.rend(); ++at) remove_from_selection(selected_elems[*at - 1]);
        } else {
            // The rest keep their order.
            int kept = 0;
            for (int i = 0; i < selected_count; i++)
                if (!many->count(selected_elems[i])) {
                    selected_elems[kept] = selected_elems[i];
                    kept++;
                    selected_elems[kept - 1]->lsel = (u32)kept;
                }
            selected_count = kept;
        }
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
    // Its place, kept in it: each item deleted, graded or moved to the queue
    // leaves in one step, where a walk would cost the selection's length.
    if (!in_selection(e)) return;
    elem* last = selected_elems[--selected_count];
    selected_elems[e->lsel - 1] = last;
    last->lsel = e->lsel;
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

namespace {
size_t text_hash(const char* text) { return std::hash<std::string_view>()(text); }

// The texts of the recent items, hashed once per choice (items may have been
// edited since they were shown), so that weighing a candidate compares
// numbers and only compares texts whose hashes agree.
struct RecentTexts {
    size_t q[RECENT_ELEMS], a[RECENT_ELEMS];  // hashes of each slot's question and answer; unset for free slots

    RecentTexts() {
        for (int i = 0; i < RECENT_ELEMS; i++)
            if (const elem* r = recent_elems[i]) {
                q[i] = text_hash(r->q);
                a[i] = text_hash(r->a);
            }
    }
    // 0: no recent item mirrors e; 1: one's question or answer is e's other
    // side; 2: one recent item is e with its sides exchanged.
    int mirror_kind(const elem* e) const {
        size_t eq = text_hash(e->q), ea = text_hash(e->a);
        int kind = 0;
        for (int i = 0; i < RECENT_ELEMS; i++) {
            const elem* r = recent_elems[i];
            if (!r) continue;
            bool qa = q[i] == ea && strcmp(r->q, e->a) == 0;
            bool aq = a[i] == eq && strcmp(r->a, e->q) == 0;
            if (qa && aq) return 2;
            if (qa || aq) kind = 1;
        }
        return kind;
    }
};

// The weighing of candidates that both walks of the choice share: the first
// of today's new items taken at once, else a random one of the first pool
// that has any.
struct Candidates {
    const int* set;  // the categories to choose from; null = all
    u16 today;       // day number of now
    time_t now;      // Unix time of now
    std::vector<elem*> pool_a, pool_b, pool_c;  // ordinary, mirrored or just made, and reversed items
    int n = 0;                                   // items of the set weighed
    elem* chosen = nullptr;                      // the item taken at once, if any
    RecentTexts recent;                          // the recent items' texts, hashed

    explicit Candidates(const int* categories) : set(categories), today(day_number(0)), now(vd_now()) {}

    // Weighs one candidate; true when it is taken at once.
    bool consider(elem* e) {
        if (set && !cat_in_set(set, e->ctgr)) return false;
        n++;
        if (in_ring(e)) return false;
        std::vector<elem*>* pool;
        int mirror = recent.mirror_kind(e);
        if (mirror)
            pool = mirror == 2 ? &pool_c : &pool_b;
        else if ((time_t)e->id + FRESH_SECONDS > now)
            pool = &pool_b;
        else if (e->tmtrpt == today && e->ivl == 0) {
            chosen = e;
            return true;
        } else
            pool = &pool_a;
        if (pool->size() < POOL_SIZE) pool->push_back(e);
        return false;
    }
    bool first_pool_full() const { return pool_a.size() == POOL_SIZE; }
    // Of today's items without an interval linked at `from` or after it (an
    // item of today, or null for all of them), the first taken at once, save
    // `weighed`. Once the first pool is full nothing else can change the choice.
    void consider_fresh_of_today(const elem* from, const elem* weighed) {
        for (elem* fresh : fresh_elems_on_day(today, from))
            if (fresh != weighed && fresh->tmtrpt == today && fresh->ivl == 0 && consider(fresh)) return;
    }
    // The choice once the walk is over, pushed onto the ring; null when
    // nothing of the set was weighed.
    elem* decide(int ahead) {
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
};
}  // namespace

elem* choose_next_elem(const int* set, int ahead) {
    Candidates k(set);
    u16 today = k.today;
    if (!elem_list || (!ahead && elem_list->tmtrpt > today)) return nullptr;
    bool skipped_overdue = false;
    for (elem* e = elem_list; e; e = e->next) {
        if (e->tmtrpt > today) {
            if (!ahead) break;
            // Past today nothing is taken at once, so a full first pool decides.
            if (k.first_pool_full() && k.n > 0) break;
        }
        if (k.first_pool_full()) {
            // Once the first pool is full only a new item of today taken at
            // once can change the choice: items due earlier are passed over.
            if (e->tmtrpt < today && !skipped_overdue) {
                skipped_overdue = true;
                elem* before_today = last_elem_up_to_day(today - 1);
                if (before_today && before_today->tmtrpt < today) e = before_today;
                continue;
            }
            if (e->tmtrpt != today) continue;
            // Of the rest of today's run only the items without an interval
            // count, and the store knows them: the run is not walked. Past
            // today the full first pool decides.
            k.consider_fresh_of_today(e, nullptr);
            break;
        }
        if (k.consider(e)) break;
    }
    return k.decide(ahead);
}

// choose_next_elem for the due items of one category: the store chains each
// category's items by day, so the walk visits that category's items alone,
// in the same order.
static elem* choose_due_in_category(int ctgr) {
    int one[2] = {ctgr, -1};
    Candidates k(one);
    u16 today = k.today;
    if (!elem_list || elem_list->tmtrpt > today) return nullptr;
    elem* last = nullptr;  // the last item weighed
    for (int day = next_day_with_items(0, today); day >= 0 && !k.chosen && !k.first_pool_full();
         day = next_day_with_items(day + 1, today)) {
        for (elem* e = first_elem_of_category_on_day(ctgr, (u16)day); e; e = e->cnext) {
            last = e;
            if (k.consider(e) || k.first_pool_full()) break;
        }
    }
    if (!k.chosen && k.first_pool_full()) {
        if (last->tmtrpt == today)
            k.consider_fresh_of_today(last, last);
        else
            k.consider_fresh_of_today(nullptr, nullptr);
    }
    return k.decide(0);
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
    // The store keeps the items' counts as items move: neither choosing the
    // next item nor a category's figures walk the learning items, which at
    // a large collection costs a cache miss each.
    const int* own_due = due_items_per_category(today, count);
    for (int c = 0; c < count; c++) table[c * 5 + 2] = own_due[c];
    if (!due_only) {
        const int* all = items_per_category(count);
        own_items.assign(all, all + count);
        for (elem_queue* q = queue_list; q; q = q->next)
            if (q->ctgr < count) own_queued[q->ctgr]++;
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

// The next item of the first category, sub-categories before their parent,
// that has one due; `recounted` once the kept due counts were counted afresh.
static elem* choose_by_category(const int* set, bool recounted) {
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
    elem* chosen = nullptr;
    if (found >= 0) {
        chosen = choose_due_in_category(found);
    }
    // An item whose category was changed in place, not through
    // set_elem_category, leaves the kept counts wrong: before saying that
    // nothing is due, count afresh once.
    if (!chosen && !recounted) {
        forget_due_per_category();
        return choose_by_category(set, true);
    }
    return chosen;
}

elem* choose_elem(const int* set, int ahead, int mix) {
    return mix ? choose_next_elem(set, ahead) : choose_by_category(set, false);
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
