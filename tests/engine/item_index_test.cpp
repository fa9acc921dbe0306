// The store's look-ups by id and by stick partner, which answer from indexes
// kept beside the lists: after every kind of change they must answer as a
// walk of the lists would.
#include "engine/bin_format.h"
#include "engine/dbfolder.h"
#include "engine/duplicate_removal.h"
#include "engine/grading.h"
#include "engine/id_table.h"
#include "engine/merge.h"
#include "engine/sticks.h"
#include "engine/tagged_text.h"
#include "engine_fixture.h"
#include "patience.h"
#include "temp_dir.h"
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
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
             forget_item_indexes();
             walked_elem(10)->id = 99;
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
            if (find_by_id(id, &e, &q) == 1) {
                clear_elem_stick(e, &elem::hstick);
                clear_elem_stick(e, &elem::sstick);
            } else if (q) {
                q->hstick = q->sstick = 0;
            }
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

// The queue's duplicate index built a record at a time, as the windows'
// long steps build it, gets whole, over an empty queue as over a large one,
// and then refuses every queued item's duplicate.
TEST_F(ItemIndexTest, TheQueueIndexBuiltInPartsGetsWholeAndRefusesDuplicates) {
    for (int queued : {0, 3000}) {
        engine_reset();
        for (int i = 0; i < queued; i++)
            ASSERT_NE(new_elq(("question " + std::to_string(i)).c_str(), "answer", i % 3), nullptr);
        // Texts that may have changed in place: the index the appends kept goes.
        mark_db_modified();
        size_t parts = 1;
        for (; !index_queue_some(1); parts++) ASSERT_LT(parts, 100000u) << queued << " queued";
        for (int i = 0; i < queued; i++)
            ASSERT_EQ(new_elq(("question " + std::to_string(i)).c_str(), "answer", i % 3), nullptr) << i;
        EXPECT_NE(new_elq("question 0", "answer", 2), nullptr) << queued << " queued";
        EXPECT_EQ(get_elq_count(), queued + 1);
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

// ---- The look-ups built ahead by an open ----

// Every answer of the look-ups beside what a walk of the lists gives: by id
// for every id the records carry or name, for 0 and for one nobody has, and
// who is stuck to each of them, hard and soft. Empty when all agree. The
// walk is made once, into maps: a walk per id would take minutes under the
// thread checker.
std::string look_ups_against_walks() {
    std::unordered_map<u32, elem*> items;
    std::unordered_map<u32, elem_queue*> queued;
    std::map<std::pair<u32, bool>, std::vector<u32>> stuck;  // (partner, hard): ids of the records stuck to it
    std::set<u32> ids = {0, 4000000000u};
    for (elem* e = next_elem(nullptr); e; e = next_elem(e)) {
        items.emplace(e->id, e);
        stuck[{e->hstick, true}].push_back(e->id);
        stuck[{e->sstick, false}].push_back(e->id);
        ids.insert({e->id, e->hstick, e->sstick});
    }
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q)) {
        queued.emplace(q->id, q);
        stuck[{q->hstick, true}].push_back(q->id);
        stuck[{q->sstick, false}].push_back(q->id);
        ids.insert({q->id, q->hstick, q->sstick});
    }
    std::string faults;
    for (u32 id : ids) {
        auto item = items.find(id);
        auto queued_item = queued.find(id);
        if (find_elem_by_id(id) != (id && item != items.end() ? item->second : nullptr))
            faults += " item " + std::to_string(id) + ";";
        if (find_elq_by_id(id) != (id && queued_item != queued.end() ? queued_item->second : nullptr))
            faults += " queued item " + std::to_string(id) + ";";
        for (bool hard : {true, false}) {
            std::vector<u32>& walked = stuck[{id, hard}];
            std::sort(walked.begin(), walked.end());
            if (id && indexed_stuck_to(id, hard) != walked)
                faults += std::string(hard ? " hard" : " soft") + " partners of " + std::to_string(id) + ";";
        }
    }
    return faults;
}

// A folder of its own that an open loads, the look-ups then built ahead on
// threads of their own while the test goes on at once, as a window does.
class IndexesAheadTest : public EngineTest {
protected:
    TempDir dir;
    std::string folder = dir.slashed();

    // Saves the folder with `items` learning items and `queued` queued items:
    // every hundredth item sharing the id of the one before it; about a
    // third of the others stuck, hard or soft, to an earlier item, to a
    // queued item or to an id nobody has; queued items in groups stuck to the
    // one queued behind them, as the queue file keeps them, or to an item.
    void save_folder(int items, int queued) {
        ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
        std::mt19937 rng(3);
        const int words = find_or_add_cat("Words", -1), verbs = find_or_add_cat("Verbs", words);
        std::vector<u32> ids;
        for (int i = 0; i < items; i++) {
            bool shared = i % 100 == 99, before_shared = i % 100 == 98;
            u32 id = shared ? ids.back() : 2000000 + 3 * i;
            std::string q = "question " + std::to_string(i);
            elem* e = addTestItem(id, q.c_str(), "answer", i % 3 ? words : verbs, (u16)(rng() % 40), (u16)(rng() % 90));
            if (!shared && !before_shared && !ids.empty() && rng() % 3 == 0) {
                u32 partners[] = {ids[rng() % ids.size()], (u32)(1 + rng() % queued), 999};
                (rng() % 2 ? e->hstick : e->sstick) = partners[rng() % 3];
            }
            ids.push_back(id);
        }
        elem_queue* previous = nullptr;
        for (int i = 0; i < queued; i++) {
            std::string q = "queued " + std::to_string(i);
            elem_queue* added = new_elq(q.c_str(), "answer", i % 2 ? words : verbs);
            if (previous && rng() % 3 == 0) (rng() % 2 ? previous->hstick : previous->sstick) = added->id;
            else if (rng() % 5 == 0) added->sstick = ids[rng() % ids.size()];
            previous = added;
        }
        mark_db_modified();
        ASSERT_EQ(vd_deinit(0), 0);
        engine_reset();
    }

    // Another folder, with items and queued items stuck among themselves
    // and to the open one's, to be merged into it, and its queue file to be
    // imported.
    std::string other_folder() {
        std::string other = dir.file("other/");
        std::string faults = buildTestDatabase(other, [] {
            for (u32 i = 0; i < 300; i++) {
                std::string q = "merged " + std::to_string(i);
                elem* e = addTestItem(3000000 + i, q.c_str(), "answer", 0, (u16)(i % 30), 5);
                if (i % 4 == 1) e->hstick = 3000000 + i - 1;
                if (i % 4 == 2) e->sstick = 2000000 + 3 * i;
            }
            elem_queue* previous = nullptr;
            for (int i = 0; i < 100; i++) {
                std::string q = "merged queued " + std::to_string(i);
                elem_queue* added = new_elq(q.c_str(), "answer", 0);
                if (previous && i % 3 == 0) previous->hstick = added->id;
                previous = added;
            }
        });
        EXPECT_EQ(faults, "");
        return other;
    }

    // Opens the folder with the look-ups built ahead (or at first use).
    void open(int flags = 0, bool ahead = true) {
        engine_reset();
        ASSERT_EQ(vd_init(folder.c_str(), ahead), flags);
    }
};

// However the items came (elements.bin, elements.xml, the older XML form),
// the look-ups built ahead answer as walks of the lists do, and so do those
// built at their first use.
TEST_F(IndexesAheadTest, BuiltAheadTheyAnswerAsWalksOfTheLists) {
    save_folder(3000, 900);
    const std::string bin = read_file(folder + "elements.bin");
    std::string older = "<vindra core_version=\"5\" time_of_start=\"1500000000\">\n<category name=\"Words\">\n";
    for (int i = 0; i < 3000; i++)
        older += "<item id=\"" + std::to_string(i % 100 == 99 ? 2000000 + 3 * (i - 1) : 2000000 + 3 * i) +
                 "\" tm_t_rpt=\"" + std::to_string(i % 40) + "\" ctgr=\"Words\">\n<Q>older " + std::to_string(i) +
                 "</Q>\n<A>a</A>\n</item>\n";
    older += "</tessavoran>\n";
    const std::string xml = read_file(folder + "elements.xml");
    struct loaded_from {
        const char* what;
        std::string bin, xml;  // the item files' bytes, an empty one missing
        int flags;             // what the open tells
    };
    const loaded_from cases[] = {
        {"elements.bin", bin, xml, 0},
        {"elements.xml", "", xml, VD_XML_LOADED},
        {"the older elements.xml", "", older, VD_XML_LOADED},
    };
    for (const loaded_from& c : cases) {
        SCOPED_TRACE(c.what);
        unlink((folder + "elements.bin").c_str());
        if (!c.bin.empty()) write_file(folder + "elements.bin", c.bin);
        write_file(folder + "elements.xml", c.xml);
        for (bool ahead : {true, false}) {
            open(c.flags, ahead);
            ASSERT_GT(get_elem_count(), 2900);
            ASSERT_EQ(get_elq_count(), 900);
            EXPECT_EQ(look_ups_against_walks(), "") << (ahead ? "built ahead" : "built at first use");
        }
    }
}

// Whatever a command does first after the open, while the look-ups may still
// be in the making, the look-ups answer as walks of the lists do after it.
TEST_F(IndexesAheadTest, ChangesRightAfterTheOpenAreIndexed) {
    save_folder(3000, 900);
    const std::string other = other_folder();
    auto first_stuck = [] {
        elem* e = next_elem(nullptr);
        while (e && !e->hstick) e = next_elem(e);
        return e;
    };
    struct change {
        const char* what;
        std::function<void()> make;
    };
    const change changes[] = {
        {"an item stored", [] { new_elem(4, "stored", "answer", 0); }},
        {"an item deleted", [] { delete_elem(next_elem(next_elem(nullptr))); }},
        {"a queued item deleted", [] { delete_elq(next_elq(nullptr)); }},
        {"a queued item introduced", [] { introduce_elq(3, next_elq(nullptr)); }},
        {"an item sent back to the queue", [first_stuck] { elem_to_queue(first_stuck()); }},
        {"an item stuck to a queued item", [] { set_hstick(next_elem(nullptr)->id, next_elq(nullptr)->id); }},
        {"a queued item stuck to the last one", [] {
             elem_queue* last = next_elq(nullptr);
             while (next_elq(last)) last = next_elq(last);
             set_sstick(next_elq(nullptr)->id, last->id);
         }},
        {"an item unstuck in a window", [first_stuck] { clear_elem_stick(first_stuck(), &elem::hstick); }},
        {"an item rescheduled", [first_stuck] {
             elem* e = first_stuck();
             e->tmtrpt = 7;
             reinsert_elem(e);
         }},
        {"items deleted in one pass", [] {
             delete_elems_if([](const elem* e, void*) { return e->id % 2 == 0; }, nullptr);
         }},
        {"queued items deleted in one pass", [] {
             delete_elqs_if([](const elem_queue* q, void*) { return q->id % 3 == 0; }, nullptr);
         }},
        {"duplicate items removed", [] {
             add_elem("question 5", "answer", 3, 77);
             remove_elem_duplicates(1);
         }},
        {"a batch merged by day", [] {
             std::vector<elem*> batch;
             for (u32 id = 6000; id < 6400; id++)
                 batch.push_back(newTestRecord(id, "batch", "answer", 0, static_cast<u16>(id % 9)));
             batch.back()->hstick = 6000;
             merge_elems_by_day(batch);
         }},
        {"an item given another record's contents", [] {
             elem* record = newTestRecord(5000, "taken", "answer");
             record->sstick = 2000000;
             take_elem_contents(next_elem(nullptr), record);
         }},
        {"ids renumbered in place", [] {
             forget_item_indexes();
             next_elem(nullptr)->id = 78;
         }},
        {"a folder merged", [other] { EXPECT_EQ(merge_database(other.c_str()), MERGE_DONE); }},
        {"a queue file imported", [other] { EXPECT_EQ(append_queue((other + "queue.txt").c_str(), 0), 100); }},
        {"the folder closed and opened again", [this] {
             EXPECT_EQ(vd_deinit(0), 0);
             EXPECT_EQ(vd_init(folder.c_str()), 0);
         }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        open();
        c.make();
        EXPECT_EQ(look_ups_against_walks(), "");
    }
}

// A process forked while the look-ups are in the making (as a save written
// in the background is) waits for them, so that the process forked has them
// whole and no thread behind: both answer as walks of their lists do, before
// a change and after it, and neither waits for ever.
TEST_F(IndexesAheadTest, AProcessForkedMeanwhileHasThemWhole) {
    save_folder(3000, 900);
    open();
    pid_t child = fork();
    if (child == 0) {
        alarm(patienceMs / 1000);
        bool agree = look_ups_against_walks().empty();
        delete_elem(next_elem(nullptr));
        _exit(agree && look_ups_against_walks().empty() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(look_ups_against_walks(), "");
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

// Readied a part at a time, a table stays empty and answers as before; its
// readying ends once the whole block had it, begins anew with the next
// block, and has nothing to do once the table is cleared.
TEST(ProbeTableTest, ReadiedInPartsItStaysEmptyAndAnswers) {
    const u32 count = 200000;
    const size_t part = 64 << 10;
    std::vector<int> records(count + 1);
    IdTable<int> table;
    for (int pass = 0; pass < 2; pass++) {
        table.reserve(count);
        size_t parts = 1;
        for (; !table.ready_some(part); parts++) ASSERT_LT(parts, 10000u) << "pass " << pass;
        // 200,000 entries take 2^19 slots of 16 bytes: 8 MiB.
        EXPECT_EQ(parts, (size_t)(8 << 20) / part) << "pass " << pass;
        EXPECT_TRUE(table.ready_some(part));
        for (u32 id = 1; id <= count; id++) ASSERT_EQ(table.find(id), nullptr) << "pass " << pass;
        for (u32 id = 1; id <= count; id += 7) ASSERT_TRUE(table.insert_unique(id, &records[id]));
        for (u32 id = 1; id <= count; id++)
            ASSERT_EQ(table.find(id), id % 7 == 1 ? &records[id] : nullptr) << "pass " << pass;
        table.clear();
        EXPECT_TRUE(table.ready_some(part)) << "an empty table has nothing to ready";
    }
    // A table smaller than a page is readied by one touch, and asked again
    // reaches past its end nowhere.
    IdTable<int> small;
    small.reserve(3);
    for (int ask = 0; ask < 3; ask++) EXPECT_TRUE(small.ready_some(part)) << "ask " << ask;
    small.insert_unique(5, &records[5]);
    EXPECT_EQ(small.find(5), &records[5]);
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
