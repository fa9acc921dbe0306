// The store's look-ups by id and by stick partner, which answer from indexes
// kept beside the lists: after every kind of change they must answer as a
// walk of the lists would.
#include "engine/bin_format.h"
#include "engine/grading.h"
#include "engine/id_table.h"
#include "engine/sticks.h"
#include "engine_fixture.h"
#include "temp_dir.h"
#include <algorithm>
#include <functional>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

// What a walk of the lists finds: the first record with the id.
elem* walked_elem(u32 id) {
    for (elem* e = next_elem(nullptr); e; e = next_elem(e))
        if (id && e->id == id) return e;
    return nullptr;
}

elem_queue* walked_elq(u32 id) {
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q))
        if (id && q->id == id) return q;
    return nullptr;
}

bool in_set(const elem* e, void* set) { return static_cast<std::unordered_set<u32>*>(set)->count(e->id) != 0; }
bool queued_in_set(const elem_queue* q, void* set) {
    return static_cast<std::unordered_set<u32>*>(set)->count(q->id) != 0;
}

class ItemIndexTest : public EngineTest {
protected:
    // Every id from 0 to `upto` and the ones named, looked up both ways.
    void expect_walk_agrees(u32 upto, std::initializer_list<u32> more = {}) {
        std::vector<u32> ids;
        for (u32 id = 0; id <= upto; id++) ids.push_back(id);
        ids.insert(ids.end(), more);
        for (u32 id : ids) {
            EXPECT_EQ(find_elem_by_id(id), walked_elem(id)) << "item id " << id;
            EXPECT_EQ(find_elq_by_id(id), walked_elq(id)) << "queued id " << id;
        }
    }
};

TEST_F(ItemIndexTest, LookUpsByIdFollowEveryChangeOfTheLists) {
    for (u32 id = 1; id <= 30; id++) add_elem("q", "a", static_cast<u16>(id % 7), 1000 + id);
    for (int i = 0; i < 10; i++) new_elq(("queued " + std::to_string(i)).c_str(), "a", 0);
    expect_walk_agrees(12, {1001, 1015, 1030, 1031});  // builds the index

    struct step {
        const char* what;
        std::function<void()> change;
    };
    const step steps[] = {
        {"an item deleted", [] { delete_elem(find_elem_by_id(1005)); }},
        {"a queued item deleted", [] { delete_elq(find_elq_by_id(3)); }},
        {"an item moved to the queue", [] { elem_to_queue(find_elem_by_id(1010)); }},
        {"a queued item graded into learning", [] { introduce_elq(4, find_elq_by_id(4)); }},
        {"an item rescheduled", [] {
             elem* e = find_elem_by_id(1020);
             e->tmtrpt = 3;
             reinsert_elem(e);
         }},
        {"a new item with an id already used", [] { add_elem("twin", "a", 0, 1025); }},
        {"the first of the twins deleted", [] { delete_elem(walked_elem(1025)); }},
        {"an item given another record's contents and id", [] {
             take_elem_contents(find_elem_by_id(1012), newTestRecord(5000, "taken", "a"));
         }},
        {"items deleted in one pass", [] {
             std::unordered_set<u32> doomed = {1001, 1002, 1030};
             delete_elems_if(in_set, &doomed);
         }},
        {"queued items deleted in one pass", [] {
             std::unordered_set<u32> doomed = {1, 2, 9};
             delete_elqs_if(queued_in_set, &doomed);
         }},
        {"a batch merged by day", [] {
             std::vector<elem*> batch;
             for (u32 id = 6000; id < 6040; id++)
                 batch.push_back(newTestRecord(id, "merged", "a", 0, static_cast<u16>(id % 5)));
             batch.push_back(find_elem_by_id(1014));
             std::unordered_set<const elem*> linked = {batch.back()};
             merge_elems_by_day(batch, &linked);
         }},
        {"the queue emptied", [] { free_queue(); }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        expect_walk_agrees(12, {1005, 1010, 1012, 1014, 1020, 1025, 5000, 6000, 6039});
    }
    EXPECT_EQ(find_elem_by_id(1012), nullptr);
    EXPECT_STREQ(find_elem_by_id(5000)->q, "taken");
}

// What a walk of the list finds of the ids: every item of them, in list order.
std::vector<elem*> walked_items(const std::vector<u32>& ids) {
    std::vector<elem*> out;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e))
        if (std::find(ids.begin(), ids.end(), e->id) != ids.end()) out.push_back(e);
    return out;
}

// A load watched for a set of ids notes what a walk of the list finds of
// them; asked for another set, or once the list has changed, it answers
// nothing rather than what may be stale.
TEST_F(ItemIndexTest, ALoadNotesTheWatchedItemsAsAWalkFindsThem) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.slashed() + "elements.bin";
    add_elem("thirty", "a", 1, 30);
    add_elem("twenty", "a", 2, 20);
    add_elem("ten", "a", 2, 10);
    add_elem("twenty again", "a", 3, 20);
    add_elem("forty", "a", 4, 40);
    ASSERT_EQ(save_bin(path.c_str()), 0);
    const std::vector<u32> ids = {30, 20, 99, 20};
    watch_loaded_ids(ids);

    struct step {
        const char* what;
        std::function<void()> change;
        bool changed;  // the list differs from the load's
    };
    const step steps[] = {
        {"nothing", [] {}, false},
        {"a watched item deleted", [] { delete_elem(walked_elem(30)); }, true},
        {"another item deleted", [] { delete_elem(walked_elem(40)); }, true},
        {"an item of a watched id added", [] { add_elem("new twenty", "a", 0, 20); }, true},
        {"an item rescheduled", [] {
             elem* e = walked_elem(10);
             e->tmtrpt = 0;
             reinsert_elem(e);
         }, true},
        {"items deleted in one pass", [] {
             std::unordered_set<u32> doomed = {10};
             delete_elems_if(in_set, &doomed);
         }, true},
        {"ids changed in place", [] {
             walked_elem(10)->id = 99;
             forget_item_indexes();
         }, true},
        {"a batch merged by day", [] {
             std::vector<elem*> batch = {newTestRecord(20, "merged", "a", 0, 0)};
             merge_elems_by_day(batch);
         }, true},
    };
    std::vector<elem*> met;
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        erase_memory_after_ll();
        ASSERT_EQ(load_bin(path.c_str()), 0);
        ASSERT_TRUE(watched_loaded_items(ids, &met));
        EXPECT_EQ(met, walked_items(ids));
        EXPECT_EQ(met.size(), 3u);
        EXPECT_FALSE(watched_loaded_items({20, 30}, &met));
        s.change();
        bool answered = watched_loaded_items(ids, &met);
        EXPECT_EQ(answered, !s.changed);
        if (answered) {
            EXPECT_EQ(met, walked_items(ids));
        }
    }
    watch_loaded_ids({});
    erase_memory_after_ll();
    ASSERT_EQ(load_bin(path.c_str()), 0);
    EXPECT_FALSE(watched_loaded_items({}, &met));
    EXPECT_FALSE(watched_loaded_items(ids, &met));
}

TEST_F(ItemIndexTest, RepeatedIdsNameTheFirstItemInListOrder) {
    elem* later = add_elem("later", "a", 5, 77);
    expect_walk_agrees(0, {77});
    elem* earlier = add_elem("earlier", "a", 2, 77);
    EXPECT_EQ(find_elem_by_id(77), earlier);
    delete_elem(earlier);
    EXPECT_EQ(find_elem_by_id(77), later);
}

// Who is stuck to whom, as a walk of both lists would tell it.
std::vector<u32> walked_stuck_to(u32 partner, bool hard) {
    std::vector<u32> ids;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e))
        if ((hard ? e->hstick : e->sstick) == partner) ids.push_back(e->id);
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q))
        if ((hard ? q->hstick : q->sstick) == partner) ids.push_back(q->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<u32> indexed_stuck_to(u32 partner, bool hard) {
    std::vector<elem*> items;
    std::vector<elem_queue*> queued;
    find_stuck_to(partner, hard ? &elem::hstick : &elem::sstick, &items, &queued);
    std::vector<u32> ids;
    for (elem* e : items) ids.push_back(e->id);
    for (elem_queue* q : queued) ids.push_back(q->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(ItemIndexTest, StickPartnersFollowSticksUnsticksAndDeletions) {
    std::mt19937 rng(11);
    std::vector<u32> ids;
    for (u32 id = 2000; id < 2040; id++) {
        add_elem("q", "a", static_cast<u16>(rng() % 9), id);
        ids.push_back(id);
    }
    for (int i = 0; i < 15; i++) ids.push_back(new_elq(("queued " + std::to_string(i)).c_str(), "a", 0)->id);
    indexed_stuck_to(2000, true);  // builds the index
    for (int round = 0; round < 400; round++) {
        u32 id = ids[rng() % ids.size()], partner = ids[rng() % ids.size()];
        elem* e = nullptr;
        elem_queue* q = nullptr;
        switch (rng() % 6) {
        case 0: set_hstick(id, partner); break;
        case 1: set_sstick(id, partner); break;
        case 2:  // unstuck in place, as the windows do
            if (find_by_id(id, &e, &q) == 1) e->hstick = e->sstick = 0;
            else if (q) q->hstick = q->sstick = 0;
            break;
        case 3:
            if ((e = find_elem_by_id(id)) && rng() % 4 == 0) delete_elem(e);
            break;
        case 4:
            if ((q = find_elq_by_id(id)) && rng() % 4 == 0) ids.push_back(introduce_elq(3, q)->id);
            break;
        case 5:
            if ((e = find_elem_by_id(id)) && rng() % 4 == 0 && (q = elem_to_queue(e))) ids.push_back(q->id);
            break;
        }
        for (u32 target : {id, partner})
            for (bool hard : {true, false})
                ASSERT_EQ(indexed_stuck_to(target, hard), walked_stuck_to(target, hard))
                    << "round " << round << ", partner " << target << (hard ? " hard" : " soft");
    }
}

TEST_F(ItemIndexTest, LastStuckIsTheLastInListOrderWithTheQueueAfterTheList) {
    elem* target = add_elem("target", "a", 0, 3000);
    elem* soon = add_elem("soon", "a", 1, 3001);
    elem* late = add_elem("late", "a", 8, 3002);
    elem* same_day_later = add_elem("same day, linked later", "a", 1, 3003);
    for (elem* e : {late, same_day_later, soon}) set_sstick(e->id, target->id);
    elem* item;
    elem_queue* queued;
    last_stuck_to(target->id, &elem::sstick, &item, &queued);
    EXPECT_EQ(item, late);
    EXPECT_EQ(queued, nullptr);
    delete_elem(late);
    last_stuck_to(target->id, &elem::sstick, &item, &queued);
    EXPECT_EQ(item, same_day_later);

    elem_queue* first = new_elq("first queued", "a", 0);
    elem_queue* second = new_elq("second queued", "a", 0);
    set_sstick(second->id, target->id);
    set_sstick(first->id, target->id);
    last_stuck_to(target->id, &elem::sstick, &item, &queued);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(queued, second);
    last_stuck_to(target->id, &elem::hstick, &item, &queued);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(queued, nullptr);
}

// The table against a plain map through many inserts and erases, with ids
// that crowd into few slots, so that every way an erase can leave a gap in a
// probe run is met.
TEST(ProbeTableTest, AnswersAsAPlainMapThroughInsertsAndErases) {
    std::mt19937 rng(5);
    for (u32 spread : {40u, 400u, 100000u}) {
        IdTable<int> table;
        std::unordered_map<u32, int*> plain;
        std::vector<int> records(spread + 1);
        for (int round = 0; round < 20000; round++) {
            u32 id = 1 + rng() % spread;
            int* rec = &records[id];
            if (rng() % 3) {
                bool fresh = !plain.count(id);
                EXPECT_EQ(table.insert_unique(id, rec), fresh);
                plain.emplace(id, rec);
            } else {
                table.erase(id, rec);
                plain.erase(id);
            }
            u32 probe = 1 + rng() % spread;
            auto found = plain.find(probe);
            ASSERT_EQ(table.find(probe), found == plain.end() ? nullptr : found->second)
                << "spread " << spread << ", round " << round;
        }
        for (u32 id = 1; id <= spread; id++) {
            auto found = plain.find(id);
            ASSERT_EQ(table.find(id), found == plain.end() ? nullptr : found->second);
        }
    }
}

// A large table's block is mapped rather than allocated: entries survive
// the growth from an allocated block into a mapped one, and the table is
// cleared, reserved and filled again, each block going back the way it came.
TEST(ProbeTableTest, EntriesSurviveGrowthIntoAMappedBlockAndAClear) {
    const u32 count = 200000;
    std::vector<int> records(count + 1);
    IdTable<int> table;
    for (int pass = 0; pass < 2; pass++) {
        if (pass) table.reserve(count);
        for (u32 id = 1; id <= count; id++) ASSERT_TRUE(table.insert_unique(id, &records[id]));
        EXPECT_EQ(table.size(), count);
        for (u32 id = 1; id <= count; id++) ASSERT_EQ(table.find(id), &records[id]) << "pass " << pass;
        EXPECT_EQ(table.find(count + 1), nullptr);
        table.clear();
        EXPECT_EQ(table.find(1), nullptr);
    }
}

TEST(ProbeTableTest, AnEraseForAnotherRecordLeavesTheEntry) {
    IdTable<int> table;
    int a = 1, b = 2;
    table.insert_unique(7, &a);
    EXPECT_FALSE(table.erase(7, &b));
    EXPECT_EQ(table.find(7), &a);
    EXPECT_FALSE(table.insert_unique(7, &b));
    EXPECT_EQ(table.find(7), &a);
}

// The queue's duplicate index enters records of equal text hashes side by
// side: each must stay findable while others of its key come and go.
TEST(ProbeTableTest, RecordsSharingAKeyAreFoundUntilTheirOwnErase) {
    std::mt19937 rng(9);
    ProbeTable<size_t, int> table;
    std::vector<int> records(300);
    std::unordered_multimap<size_t, int*> plain;
    for (int round = 0; round < 2000; round++) {
        size_t key = rng() % 7 * 0x100000001ull;
        int* rec = &records[rng() % records.size()];
        auto range = plain.equal_range(key);
        auto entered = std::find_if(range.first, range.second,
                                    [&](const std::pair<const size_t, int*>& p) { return p.second == rec; });
        if (entered == range.second) {
            table.insert(key, rec);
            plain.emplace(key, rec);
        } else {
            EXPECT_TRUE(table.erase(key, rec));
            plain.erase(entered);
        }
        // The key just changed, and every key now and then.
        for (size_t k = 0; k < 7; k++) {
            size_t probe = k * 0x100000001ull;
            if (probe != key && round % 100) continue;
            std::unordered_set<const int*> held;
            auto in = plain.equal_range(probe);
            for (auto p = in.first; p != in.second; ++p) held.insert(p->second);
            for (int& r : records)
                ASSERT_EQ(table.find_if(probe, [&](const int* x) { return x == &r; }) == &r, held.count(&r) == 1)
                    << "round " << round;
        }
    }
    EXPECT_EQ(table.size(), plain.size());
}

}  // namespace
