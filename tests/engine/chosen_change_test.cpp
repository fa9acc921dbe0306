// A change of chosen records made in parts: between its operations the
// store's lists, counts and look-ups are right; its take-back gives back the
// collection as it was, record by record and in order; its commit gives what
// the single-record functions give one after another (the oracle), with
// one word to the elems-gone hook; and the same over random sequences.
#include "engine/chosen_change.h"
#include "engine_fixture.h"
#include "engine/sticks.h"
#include "store_state.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <unordered_set>

namespace {

const u16 kToday = 30;
const int kCategories = 4;

// One record as the collection holds it, its address beside its contents.
struct recordState {
    const void* address;
    u32 id;
    std::string q, a;
    int ctgr;
    u16 tmtrpt, ivl;
    u32 sstick, hstick;
    bool operator==(const recordState& o) const {
        return address == o.address && id == o.id && q == o.q && a == o.a && ctgr == o.ctgr && tmtrpt == o.tmtrpt &&
               ivl == o.ivl && sstick == o.sstick && hstick == o.hstick;
    }
};

// The whole collection: both lists in order, the counts, the next queued
// id and the change time.
struct collectionState {
    std::vector<recordState> items, queued;
    int item_count, queued_count;
    u32 next_queued_id;
    time_t modified;
};

collectionState capture() {
    collectionState s;
    for (elem* e = elem_list; e; e = e->next)
        s.items.push_back({e, e->id, e->q, e->a, e->ctgr, e->tmtrpt, e->ivl, e->sstick, e->hstick});
    for (elem_queue* q = queue_list; q; q = q->next)
        s.queued.push_back({q, q->id, q->q, q->a, q->ctgr, 0, 0, q->sstick, q->hstick});
    s.item_count = get_elem_count();
    s.queued_count = get_elq_count();
    s.next_queued_id = elq_next_id;
    s.modified = get_db_modified_time();
    return s;
}

// The collection's contents as text, addresses left out: two collections
// built alike compare equal after the same operations.
std::string contents() {
    std::ostringstream o;
    for (elem* e = elem_list; e; e = e->next)
        o << "item " << e->id << " [" << e->q << "|" << e->a << "] c" << e->ctgr << " d" << e->tmtrpt << " i" << e->ivl
          << " s" << e->sstick << " h" << e->hstick << "\n";
    for (elem_queue* q = queue_list; q; q = q->next)
        o << "queued " << q->id << " [" << q->q << "|" << q->a << "] c" << q->ctgr << " s" << q->sstick << " h"
          << q->hstick << "\n";
    o << "counts " << get_elem_count() << " " << get_elq_count() << " next " << elq_next_id << "\n";
    return o.str();
}

void expect_same_collection(const collectionState& before, const collectionState& now, const std::string& what) {
    ASSERT_EQ(now.items.size(), before.items.size()) << what;
    for (size_t i = 0; i < before.items.size(); i++)
        EXPECT_TRUE(now.items[i] == before.items[i]) << what << ": item " << i << " (id " << before.items[i].id
                                                     << ") differs or moved";
    ASSERT_EQ(now.queued.size(), before.queued.size()) << what;
    for (size_t i = 0; i < before.queued.size(); i++)
        EXPECT_TRUE(now.queued[i] == before.queued[i]) << what << ": queued item " << i << " (id "
                                                       << before.queued[i].id << ") differs or moved";
    EXPECT_EQ(now.item_count, before.item_count) << what;
    EXPECT_EQ(now.queued_count, before.queued_count) << what;
    EXPECT_EQ(now.next_queued_id, before.next_queued_id) << what;
    EXPECT_EQ(now.modified, before.modified) << what;
}

// A collection of `items` items over a few days (many to a day, some
// without an interval), in four categories, some stuck to each other, and
// `queued` queued items, some with an item's texts in its category (so that
// moving that item to the queue meets a duplicate), some stuck.
void build(int items, int queued, unsigned seed) {
    engine_reset();
    for (int c = 1; c < kCategories; c++) find_or_add_cat(("c" + std::to_string(c)).c_str(), -1);
    std::mt19937 random(seed);
    for (int i = 0; i < items; i++) {
        std::string q = "question " + std::to_string(i);
        elem* e = addTestItem(1000 + (u32)i, q.c_str(), ("answer " + std::to_string(i % 7)).c_str(),
                              (int)(random() % kCategories), (u16)(kToday - 3 + random() % 6),
                              (u16)(random() % 3 == 0 ? 0 : 1 + random() % 9));
        if (i > 2 && random() % 5 == 0) e->hstick = 1000 + (u32)(random() % i);
        if (i > 2 && random() % 7 == 0) e->sstick = 1000 + (u32)(random() % i);
        note_elem_sticks(e);
    }
    int i = 0;
    for (elem* e = elem_list; e && i < queued; e = e->next, i++) {
        // Every third one the item's own texts and category: a duplicate.
        elem_queue* q = i % 3 == 0 ? new_elq(e->q, e->a, e->ctgr)
                                   : new_elq(("queued " + std::to_string(i)).c_str(), "queued answer", i % kCategories);
        if (q && i % 4 == 1) q->hstick = e->id;
        if (q) note_elq_sticks(q);
    }
    db_modified_time = 1700000000;
}

// An operation of a command, on a record named by its place in its list
// as the collection was built (looked up by id when its turn comes).
enum opKind { REMOVE_ITEM, REMOVE_QUEUED, MOVE_ITEM, MOVE_QUEUED, TO_QUEUE, TEXTS_ITEM, TEXTS_QUEUED, APPEND };
struct chosenOp {
    opKind kind;
    u32 id;  // the record's id (items from 1000, queued items from 1)
    int arg; // the category for moves and appends, a number for texts
};

elem* item_of(u32 id) { return find_elem_by_id(id); }
elem_queue* queued_of(u32 id) { return find_elq_by_id(id); }

std::string text_for(const chosenOp& o, char side) { return std::string(1, side) + " new " + std::to_string(o.arg); }

// The operation through the change; false when its record is gone.
bool apply(chosen_change& change, const chosenOp& o) {
    switch (o.kind) {
    case REMOVE_ITEM:
        if (!item_of(o.id)) return false;
        change.remove_item(item_of(o.id));
        return true;
    case REMOVE_QUEUED:
        if (!queued_of(o.id)) return false;
        change.remove_queued(queued_of(o.id));
        return true;
    case MOVE_ITEM:
        if (!item_of(o.id)) return false;
        change.move_item(item_of(o.id), o.arg);
        return true;
    case MOVE_QUEUED:
        if (!queued_of(o.id)) return false;
        change.move_queued(queued_of(o.id), o.arg);
        return true;
    case TO_QUEUE:
        if (!item_of(o.id)) return false;
        change.to_queue(item_of(o.id));
        return true;
    case TEXTS_ITEM:
        if (!item_of(o.id)) return false;
        change.replace_texts(item_of(o.id), text_for(o, 'q').c_str(), text_for(o, 'a').c_str());
        return true;
    case TEXTS_QUEUED:
        if (!queued_of(o.id)) return false;
        change.replace_texts(queued_of(o.id), text_for(o, 'q').c_str(), text_for(o, 'a').c_str());
        return true;
    case APPEND: change.append_queued(text_for(o, 'q').c_str(), text_for(o, 'a').c_str(), o.arg); return true;
    }
    return false;
}

// The same operation by the single-record functions the windows called.
void apply_one_by_one(const chosenOp& o) {
    switch (o.kind) {
    case REMOVE_ITEM:
        if (item_of(o.id)) delete_elem(item_of(o.id));
        break;
    case REMOVE_QUEUED:
        if (queued_of(o.id)) delete_elq(queued_of(o.id));
        break;
    case MOVE_ITEM:
        if (item_of(o.id)) set_elem_category(item_of(o.id), o.arg);
        break;
    case MOVE_QUEUED:
        if (queued_of(o.id)) {
            queued_of(o.id)->ctgr = (u16)o.arg;
            mark_db_modified();
        }
        break;
    case TO_QUEUE:
        if (item_of(o.id)) elem_to_queue(item_of(o.id));
        break;
    case TEXTS_ITEM:
    case TEXTS_QUEUED: {
        if (o.kind == TEXTS_ITEM ? !item_of(o.id) : !queued_of(o.id)) break;
        char*& q = o.kind == TEXTS_ITEM ? item_of(o.id)->q : queued_of(o.id)->q;
        char*& a = o.kind == TEXTS_ITEM ? item_of(o.id)->a : queued_of(o.id)->a;
        free_item_text(q);
        free_item_text(a);
        q = xstrdup(text_for(o, 'q').c_str());
        a = xstrdup(text_for(o, 'a').c_str());
        mark_db_modified();
        break;
    }
    case APPEND: new_elq(text_for(o, 'q').c_str(), text_for(o, 'a').c_str(), o.arg); break;
    }
}

class ChosenChangeTest : public EngineTest {};

// Each case mixes one kind of operation with others; the records are named
// by id (items 1000 on, in the order they were made; queued items 1 on).
struct opCase {
    const char* name;
    std::vector<chosenOp> ops;
};
const opCase kCases[] = {
    {"deletions from the middle, the head and the tail of both lists",
     {{REMOVE_ITEM, 1005, 0}, {REMOVE_QUEUED, 1, 0}, {REMOVE_ITEM, 1006, 0}, {REMOVE_QUEUED, 30, 0},
      {REMOVE_QUEUED, 2, 0}, {REMOVE_ITEM, 1000, 0}, {REMOVE_ITEM, 1039, 0}}},
    {"neighbours deleted in list order and against it",
     {{REMOVE_ITEM, 1010, 0}, {REMOVE_ITEM, 1011, 0}, {REMOVE_ITEM, 1013, 0}, {REMOVE_ITEM, 1012, 0},
      {REMOVE_QUEUED, 10, 0}, {REMOVE_QUEUED, 12, 0}, {REMOVE_QUEUED, 11, 0}}},
    {"category changes of items and queued items, one moved twice",
     {{MOVE_ITEM, 1001, 1}, {MOVE_ITEM, 1002, 1}, {MOVE_QUEUED, 3, 2}, {MOVE_ITEM, 1001, 3}, {REMOVE_ITEM, 1004, 0},
      {MOVE_QUEUED, 4, 0}}},
    {"items to the queue, some meeting a queued duplicate, with deletions between",
     {{TO_QUEUE, 1003, 0}, {TO_QUEUE, 1020, 0}, {REMOVE_QUEUED, 5, 0}, {TO_QUEUE, 1021, 0}, {REMOVE_ITEM, 1022, 0},
      {TO_QUEUE, 1023, 0}}},
    {"texts replaced, then the record deleted or moved",
     {{TEXTS_ITEM, 1007, 1}, {TEXTS_QUEUED, 7, 2}, {TEXTS_ITEM, 1008, 3}, {REMOVE_ITEM, 1008, 0},
      {MOVE_QUEUED, 7, 3}, {TO_QUEUE, 1007, 0}}},
    {"appends, one a duplicate of another, one of an existing queued item, then one deleted",
     {{APPEND, 0, 1}, {APPEND, 0, 1}, {APPEND, 0, 2}, {REMOVE_QUEUED, 31, 0}, {APPEND, 0, 3}, {MOVE_ITEM, 1030, 2}}},
};

// Taken back whole, or a part at a time (an operation, or three, a part),
// the store's state right between the parts.
TEST_F(ChosenChangeTest, TakeBackGivesTheCollectionBackRecordByRecord) {
    for (const opCase& c : kCases)
        for (size_t part : {(size_t)SIZE_MAX, (size_t)1, (size_t)3}) {
            build(40, 30, 7);
            const collectionState before = capture();
            const std::string what = std::string(c.name) + ", parts of " + std::to_string(part);
            {
                chosen_change change;
                while (!change.prepare(8)) {
                }
                for (const chosenOp& o : c.ops) {
                    apply(change, o);
                    expect_kept_state_matches_the_list(kCategories, kToday);
                }
                const std::string applied = contents();
                size_t parts = 1;
                for (; !change.take_back_some(part); parts++) expect_kept_state_matches_the_list(kCategories, kToday);
                expect_kept_state_matches_the_list(kCategories, kToday);
                if (part == 1 && c.ops.size() > 1) EXPECT_GT(parts, 1u) << what;
                // Whole again, the change is empty: committing it changes nothing.
                change.commit();
                change.take_back();
            }
            expect_same_collection(before, capture(), what);
            if (HasFailure()) return;
        }
}

// A record named by its address stays right where ids repeat: the change
// moved and retexted the second of two items of one id (a look-up by id
// finds the first), and the others' change between two parts of the
// take-back (a queued item added, an item the change moved deleted) makes
// it ask after each record. The second is restored; the one the others
// freed is left alone, whatever has its address now.
TEST_F(ChosenChangeTest, TakeBackAfterOthersAsksAfterRecordsByAddressWhereIdsRepeat) {
    build(30, 10, 5);
    elem* twin = addTestItem(1007, "the second of id 1007", "its answer", 1, kToday + 10);
    ASSERT_NE(find_elem_by_id(1007), twin) << "the look-up by id finds the first";
    elem* gone = item_of(1010);
    const int category = twin->ctgr;
    chosen_change change;
    change.move_item(twin, (category + 1) % kCategories);
    change.replace_texts(twin, "changed", "texts");
    change.move_item(gone, (gone->ctgr + 1) % kCategories);
    change.remove_item(item_of(1011));
    ASSERT_FALSE(change.take_back_some(1));
    // Others, between two parts.
    delete_elem(gone);
    new_elq("grabbed", "meanwhile", 0);
    EXPECT_TRUE(change.still_there(twin));
    EXPECT_FALSE(change.still_there(gone));
    while (!change.take_back_some(1)) {
    }
    expect_kept_state_matches_the_list(kCategories, kToday);
    EXPECT_EQ(twin->ctgr, category);
    EXPECT_EQ(std::string(twin->q), "the second of id 1007");
    EXPECT_EQ(std::string(twin->a), "its answer");
    EXPECT_NE(item_of(1011), nullptr);
    EXPECT_EQ(item_of(1010), nullptr);
}

// The store tells a watch of every record it frees, by address, as long as
// it lives and listens: deleted one by one or in a batch, items and queued
// items; the watcher's own frees while it does not listen are not noted.
// Watches may overlap.
TEST_F(ChosenChangeTest, AWatchHearsOfTheRecordsTheStoreFrees) {
    build(20, 10, 3);
    elem* kept = item_of(1001);
    elem* one = item_of(1002);
    elem_queue* queued = queued_of(3);
    elem* batch = item_of(1004);
    elem* own = item_of(1005);
    record_watch first;
    delete_elem(one);
    {
        record_watch second;
        delete_elq(queued);
        std::unordered_set<const elem*> doomed{batch};
        delete_elems_if([](const elem* e, void* d) { return static_cast<std::unordered_set<const elem*>*>(d)->count(e) > 0; },
                        &doomed);
        second.listen(false);
        delete_elem(own);
        EXPECT_FALSE(second.freed(one)) << "freed before the watch began";
        EXPECT_TRUE(second.freed(queued));
        EXPECT_TRUE(second.freed(batch));
        EXPECT_FALSE(second.freed(own)) << "freed while it did not listen";
    }
    for (const void* freed : {(const void*)one, (const void*)queued, (const void*)batch, (const void*)own})
        EXPECT_TRUE(first.freed(freed));
    EXPECT_FALSE(first.freed(kept));
    first.forget();
    EXPECT_FALSE(first.freed(one));
}

TEST_F(ChosenChangeTest, CommitGivesWhatTheOneByOneFunctionsGive) {
    for (const opCase& c : kCases) {
        build(40, 30, 7);
        for (const chosenOp& o : c.ops) apply_one_by_one(o);
        const std::string expected = contents();

        build(40, 30, 7);
        chosen_change change;
        for (const chosenOp& o : c.ops) apply(change, o);
        change.commit();
        EXPECT_EQ(contents(), expected) << c.name;
        EXPECT_NE(get_db_modified_time(), 1700000000) << c.name << ": the commit recorded no change";
        expect_kept_state_matches_the_list(kCategories, kToday);
        if (HasFailure()) return;
    }
}

// A commit in parts: between them the lists read as after the operations,
// a take-back does nothing, and the change is recorded at the last part
// only; the end is what the one-by-one functions give. A change dropped
// part way through its commit is committed whole.
TEST_F(ChosenChangeTest, CommitInPartsIsPastTheTakeBack) {
    for (const opCase& c : kCases) {
        build(40, 30, 7);
        for (const chosenOp& o : c.ops) apply_one_by_one(o);
        const std::string expected = contents();
        for (bool dropped : {false, true}) {
            build(40, 30, 7);
            {
                chosen_change change;
                for (const chosenOp& o : c.ops) apply(change, o);
                const std::string applied = contents();
                // Some operations record a change of their own (a queued item made).
                db_modified_time = 1700000000;
                const bool whole = change.commit_some(1);
                change.take_back();
                EXPECT_EQ(contents(), applied) << c.name << ": taken back part way through the commit";
                if (!dropped && !whole) {
                    EXPECT_EQ(get_db_modified_time(), 1700000000) << c.name << ": recorded before its end";
                    while (!change.commit_some(1)) EXPECT_EQ(contents(), applied) << c.name;
                }
            }
            EXPECT_EQ(contents(), expected) << c.name << (dropped ? ", dropped" : "");
            EXPECT_NE(get_db_modified_time(), 1700000000) << c.name << ": the commit recorded no change";
            expect_kept_state_matches_the_list(kCategories, kToday);
            if (HasFailure()) return;
        }
    }
}

// A change dropped without commit is taken back.
TEST_F(ChosenChangeTest, ADroppedChangeIsTakenBack) {
    build(20, 10, 3);
    const collectionState before = capture();
    {
        chosen_change change;
        change.remove_item(item_of(1004));
        change.to_queue(item_of(1005));
        change.remove_queued(queued_of(2));
    }
    expect_same_collection(before, capture(), "dropped");
}

// A run of queued items deleted and taken back stands where it stood under
// the order numbers it had, the others' untouched: put back one by one
// behind one neighbour, each halving one gap, they ran out of room within a
// few dozen and the whole queue was numbered afresh, again and again.
TEST_F(ChosenChangeTest, ARunOfQueuedItemsTakenBackKeepsTheQueuesOrderNumbers) {
    build(120, 120, 5);
    std::vector<std::pair<const elem_queue*, uint64_t>> numbers;
    for (elem_queue* q = queue_list; q; q = q->next) numbers.push_back({q, q->qorder});
    ASSERT_GT(numbers.size(), 100u);
    {
        chosen_change change;
        for (size_t k = 10; k < 90; k++) change.remove_queued(const_cast<elem_queue*>(numbers[k].first));
        while (!change.take_back_some(7)) {
        }
    }
    std::vector<std::pair<const elem_queue*, uint64_t>> after;
    for (elem_queue* q = queue_list; q; q = q->next) after.push_back({q, q->qorder});
    EXPECT_TRUE(after == numbers);
}

// The commit tells the hook of each item that left, before they are
// freed: the forced review's selection and the ring of recent items forget
// them (deleted and moved to the queue alike), and keep the others.
TEST_F(ChosenChangeTest, CommitTellsTheScheduleOfTheItemsThatLeft) {
    build(20, 5, 3);
    select_elems(nullptr);
    ASSERT_EQ(get_selection_count(), 20);
    push_recent_elem(item_of(1003));
    chosen_change change;
    change.remove_item(item_of(1003));
    change.to_queue(item_of(1004));
    change.move_item(item_of(1005), 2);
    EXPECT_EQ(get_selection_count(), 20) << "told before the commit";
    change.commit();
    EXPECT_EQ(get_selection_count(), 18);
    for (int i = 0; i < 200; i++) {
        elem* chosen = choose_random_selected();
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->id != 1003 && chosen->id != 1004);
    }
}

// What left is read before the commit: in the order it left, deleted or
// moved, with its texts.
TEST_F(ChosenChangeTest, TellsWhatLeftInOrder) {
    build(20, 5, 3);
    chosen_change change;
    change.remove_queued(queued_of(2));
    change.to_queue(item_of(1006));
    change.move_item(item_of(1007), 1);
    change.remove_item(item_of(1008));
    std::vector<chosen_change::leaving> left = change.left();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(left[0].queued && left[0].deleted && left[0].id == 2);
    EXPECT_TRUE(!left[1].queued && !left[1].deleted && left[1].id == 1006);
    EXPECT_EQ(std::string(left[1].q), "question 6");
    EXPECT_TRUE(!left[2].queued && left[2].deleted && left[2].id == 1008);
    // Read a few operations at a time, the same records in the same order.
    for (size_t part : {1, 2, 4}) {
        std::vector<chosen_change::leaving> parts;
        size_t next = 0;
        int reads = 1;
        while (!change.left_some(&next, part, &parts)) reads++;
        ASSERT_EQ(parts.size(), left.size()) << part;
        for (size_t i = 0; i < left.size(); i++)
            EXPECT_TRUE(parts[i].id == left[i].id && parts[i].queued == left[i].queued &&
                        parts[i].deleted == left[i].deleted && parts[i].q == left[i].q)
                << part << " " << i;
        EXPECT_EQ(reads, part == 1 ? 5 : part == 2 ? 3 : 2) << part;
    }
    EXPECT_EQ(change.changed_kinds(), CHANGED_ITEM_LIST | CHANGED_QUEUE | CHANGED_ITEM_DATA);
    change.commit();
    EXPECT_EQ(change.changed_kinds(), 0);
}

// Others changed the database between two parts (a chore deleted items,
// among them the one in front of a deleted item, and queued one): the
// take-back restores this change's records, leaves what the others did,
// and keeps the change time they left.
TEST_F(ChosenChangeTest, TakeBackAfterOthersChangedLeavesTheirChanges) {
    build(30, 10, 5);
    elem* removed = item_of(1012);
    ASSERT_NE(removed->lprev, nullptr);
    const u32 front = removed->lprev->id;
    elem_queue* removed_queued = queued_of(4);
    const u32 queued_front = removed_queued->qprev->id;
    chosen_change change;
    change.remove_item(removed);
    change.remove_queued(removed_queued);
    change.move_item(item_of(1013), 3);
    const int category_before = item_of(1014)->ctgr;
    change.move_item(item_of(1014), (category_before + 1) % kCategories);
    // The others: the item in front, an item this change moved, a queued
    // item in front, and a new queued item.
    delete_elem(item_of(front));
    delete_elem(item_of(1013));
    delete_elq(queued_of(queued_front));
    new_elq("grabbed", "meanwhile", 0);
    const time_t theirs = get_db_modified_time();
    change.take_back();
    expect_kept_state_matches_the_list(kCategories, kToday);
    EXPECT_EQ(item_of(1012), removed);
    EXPECT_EQ(queued_of(4), removed_queued);
    EXPECT_EQ(item_of(1014)->ctgr, category_before);
    EXPECT_EQ(item_of(front), nullptr);
    EXPECT_EQ(item_of(1013), nullptr);
    EXPECT_NE(find_elq_by_qa("grabbed", "meanwhile", 0), nullptr);
    EXPECT_EQ(get_db_modified_time(), theirs);
    EXPECT_EQ(get_elem_count(), 28);
}

// Random commands over random collections: after each operation the
// store's state holds; the take-back gives the collection back; the commit
// gives what the one-by-one functions give.
TEST_F(ChosenChangeTest, RandomCommandsAgreeWithTheOneByOneFunctions) {
    for (unsigned seed = 1; seed <= 60; seed++) {
        std::mt19937 random(seed);
        const int items = 5 + (int)(random() % 60), queued = (int)(random() % 40);
        std::vector<chosenOp> ops;
        const int count = 1 + (int)(random() % 40);
        for (int i = 0; i < count; i++) {
            opKind kind = (opKind)(random() % 8);
            bool onQueued = kind == REMOVE_QUEUED || kind == MOVE_QUEUED || kind == TEXTS_QUEUED;
            u32 id = onQueued ? 1 + (u32)(random() % (queued + 4)) : 1000 + (u32)(random() % items);
            ops.push_back({kind, id, (int)(random() % kCategories)});
        }
        build(items, queued, seed);
        const collectionState before = capture();
        {
            chosen_change change;
            for (const chosenOp& o : ops) {
                apply(change, o);
                expect_kept_state_matches_the_list(kCategories, kToday);
            }
            change.take_back();
        }
        expect_kept_state_matches_the_list(kCategories, kToday);
        expect_same_collection(before, capture(), "seed " + std::to_string(seed));

        for (const chosenOp& o : ops) apply_one_by_one(o);
        const std::string expected = contents();
        build(items, queued, seed);
        chosen_change change;
        for (const chosenOp& o : ops) apply(change, o);
        change.commit();
        EXPECT_EQ(contents(), expected) << "seed " << seed;
        expect_kept_state_matches_the_list(kCategories, kToday);
        if (HasFailure()) return;
    }
}

}  // namespace
