// The removal of exact duplicates in steps against the removal it replaced,
// which sorted every record by its texts in one go: the same records go, the
// rest stay in their order, whatever the steps' size, and a change to the
// lists between two steps is met as the lists then stand.
#include "engine/duplicate_removal.h"
#include "engine_fixture.h"

#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The removal as it was, word for word: the oracle.
namespace before {
template <class T>
int compare_texts(const T* x, const T* y, bool any_category) {
    if (!any_category && x->ctgr != y->ctgr) return x->ctgr < y->ctgr ? -1 : 1;
    int c = strcmp(x->q, y->q);
    return c ? c : strcmp(x->a, y->a);
}

template <class T>
int by_texts_any(const void* x, const void* y) {
    return compare_texts(*(T* const*)x, *(T* const*)y, true);
}

template <class T>
int by_category_and_texts(const void* x, const void* y) {
    return compare_texts(*(T* const*)x, *(T* const*)y, false);
}

template <class T>
std::vector<T*> sorted_records(T* head, bool any_category) {
    std::vector<T*> all;
    for (T* r = head; r; r = r->next) all.push_back(r);
    qsort(all.data(), all.size(), sizeof(T*), any_category ? by_texts_any<T> : by_category_and_texts<T>);
    return all;
}

template <class T>
bool marked(const T* r, void* ctx) {
    return static_cast<std::unordered_set<const T*>*>(ctx)->count(r) != 0;
}

int remove_elem_duplicates(int any_category) {
    if (!(elem_list && elem_list->next)) return 0;
    std::vector<elem*> all = sorted_records(elem_list, any_category != 0);
    std::unordered_set<const elem*> doomed;
    for (size_t i = all.size(); i-- > 1;) {
        elem* earlier = all[i - 1];
        elem* later = all[i];
        if (compare_texts(earlier, later, any_category != 0) != 0) continue;
        if (later->rp > earlier->rp) {
            doomed.insert(earlier);
            all[i - 1] = later;
        } else {
            doomed.insert(later);
        }
    }
    if (doomed.empty()) return 0;
    return delete_elems_if(marked<elem>, &doomed);
}

int remove_elq_duplicates(int any_category) {
    if (!(queue_list && queue_list->next)) return 0;
    std::vector<elem_queue*> all = sorted_records(queue_list, any_category != 0);
    std::unordered_set<const elem_queue*> doomed;
    for (size_t i = all.size(); i-- > 1;)
        if (compare_texts(all[i - 1], all[i], any_category != 0) == 0) doomed.insert(all[i]);
    if (doomed.empty()) return 0;
    return delete_elqs_if(marked<elem_queue>, &doomed);
}
}  // namespace before

// A collection drawn from the seed, the same each time: texts from a small
// pool, so that many repeat, in a few categories, with reviews of a few
// values, so that groups hold equal ones; and queued items likewise (a
// file's reader appends them, duplicates included).
void drawCollection(unsigned seed, int items) {
    engine_reset();
    std::mt19937 random(seed);
    const char* texts[] = {"kot", "pies", "dom", "kot ", "Kot", "", "dom\n"};
    auto text = [&] { return std::string(texts[random() % 7]) + (random() % 3 ? "" : "<b>x</b>"); };
    for (int i = 0; i < items; i++) {
        const std::string q = text(), a = text();
        elem* e = addTestItem(100 + (u32)i, q.c_str(), a.c_str(), (int)(random() % 3), (u16)(random() % 9));
        e->rp = (u16)(random() % 4);
    }
    for (int i = 0; i < items / 2; i++) {
        const std::string q = text(), a = text();
        append_read_elq(newTestQueuedRecord(q.c_str(), a.c_str(), (int)(random() % 3)));
    }
}

// The ids left in each list, in list order.
std::vector<u32> itemIds() {
    std::vector<u32> ids;
    for (elem* e = elem_list; e; e = e->next) ids.push_back(e->id);
    return ids;
}
std::vector<u32> queuedIds() {
    std::vector<u32> ids;
    for (elem_queue* q = queue_list; q; q = q->next) ids.push_back(q->id);
    return ids;
}

// Runs the removal in steps of a random size up to `most`; the number of
// records it removed.
int removeInSteps(bool queue, bool anyCategory, std::mt19937& random, size_t most) {
    duplicate_removal removal(queue, anyCategory);
    while (removal.step(1 + random() % most)) {
    }
    return removal.removed();
}

}  // namespace

TEST_F(EngineTest, DuplicateRemovalInStepsAgreesWithTheSortedRemoval) {
    std::mt19937 random(17);
    for (unsigned seed = 0; seed < 60; seed++)
        for (bool queue : {false, true})
            for (int any : {0, 1}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + (queue ? " queue" : " items") + " any " +
                             std::to_string(any));
                const int items = (int)(seed % 5 == 0 ? seed / 5 : 40 + seed * 3);
                drawCollection(seed, items);
                const int expected = queue ? before::remove_elq_duplicates(any) : before::remove_elem_duplicates(any);
                const std::vector<u32> left = queue ? queuedIds() : itemIds();
                drawCollection(seed, items);
                const int removed = removeInSteps(queue, any != 0, random, seed % 2 ? 7 : 400);
                EXPECT_EQ(removed, expected);
                EXPECT_EQ(queue ? queuedIds() : itemIds(), left);
                EXPECT_EQ(queue ? get_elq_count() : get_elem_count(), (int)left.size());
                // The one-go removal the tests and the command line call gives the same.
                drawCollection(seed, items);
                EXPECT_EQ(queue ? remove_elq_duplicates(any) : remove_elem_duplicates(any), expected);
                EXPECT_EQ(queue ? queuedIds() : itemIds(), left);
            }
}

// A change between two steps, while the records are looked at or while the
// duplicates found are deleted: the removal begins again over the lists as
// they then stand and leaves what the sorted removal leaves of them; nothing
// it had found and that the change freed is touched (the sanitizers' build
// would tell).
TEST_F(EngineTest, DuplicateRemovalMeetsAChangeBetweenItsSteps) {
    struct Case {
        const char* name;
        bool queue;
        int stepsBefore;  // steps of 10 records taken before the change: looking at 300 items takes 30
    } cases[] = {
        {"items, while looking", false, 5},
        {"items, while deleting", false, 31},
        {"queue, while looking", true, 5},
        {"queue, while deleting", true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change: every record with an odd id deleted, some of them
        // found by the steps so far, and a new duplicate of the first left.
        auto change = [&c] {
            if (c.queue) {
                for (elem_queue* q = queue_list; q;) q = q->id % 2 ? delete_elq(q) : q->next;
                append_read_elq(newTestQueuedRecord(queue_list->q, queue_list->a, queue_list->ctgr));
            } else {
                for (elem* e = elem_list; e;) e = e->id % 2 ? delete_elem(e) : e->next;
                elem* copy = addTestItem(9999, elem_list->q, elem_list->a, elem_list->ctgr, elem_list->tmtrpt);
                copy->rp = 50;
            }
        };
        // The steps before the change, the same in both runs.
        auto stepsThenChange = [&c, &change](duplicate_removal& removal) {
            drawCollection(3, 300);
            for (int k = 0; k < c.stepsBefore; k++) ASSERT_TRUE(removal.step(10)) << "step " << k;
            change();
        };
        duplicate_removal first(c.queue, true);
        stepsThenChange(first);
        const int expected = c.queue ? before::remove_elq_duplicates(1) : before::remove_elem_duplicates(1);
        const std::vector<u32> left = c.queue ? queuedIds() : itemIds();
        ASSERT_GT(expected, 0);

        duplicate_removal removal(c.queue, true);
        stepsThenChange(removal);
        const int removedBefore = removal.removed();
        while (removal.step(10)) {
        }
        EXPECT_EQ(c.queue ? queuedIds() : itemIds(), left);
        EXPECT_EQ(removal.removed(), removedBefore + expected);
    }
}
