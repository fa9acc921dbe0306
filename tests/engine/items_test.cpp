// The item and queue lists: ordered insertion, look-ups, queue refusal of
// duplicates, movement back to the queue, deletion and duplicate removal.
#include "engine/duplicate_removal.h"
#include "engine_fixture.h"
#include <cstring>
#include <unordered_set>

using Strings = std::vector<std::string>;

// An item due on the same day as others goes behind the last of them, wherever the insertion
// cursor stands. Here x3 must land behind a3, b3 and c3 and ahead of d5, both with no cursor and
// with one that has already passed day 3.
TEST_F(EngineTest, InsertionPutsAnItemAfterEveryEqualDay) {
    struct Case {
        const char* name;
        bool cursor_far_ahead;  // cursor left on an item due later than the new one
    } cases[] = {{"cursor cleared", false}, {"cursor above the item", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_reset();
        add_elem("d5", "", 5);
        add_elem("a3", "", 3);
        add_elem("b3", "", 3);
        elem* late = add_elem("e9", "", 9);
        add_elem("c3", "", 3);
        // A cursor on e9 is beyond the place where x3 belongs, so an insertion that only walked on
        // from it would put x3 behind day 9 and break the day order.
        if (c.cursor_far_ahead)
            insert_cursor = late;
        else
            insert_elem_sorted(nullptr);
        add_elem("x3", "", 3);
        // Day 1 is earlier than every linked item, so this one covers insertion at the head of the
        // list.
        add_elem("first", "", 1);
        EXPECT_EQ(questions(), (Strings{"first", "a3", "b3", "c3", "x3", "d5", "e9"}));
    }
}

TEST_F(EngineTest, InsertionRecordsNoChangeButUnlinkDoes) {
    // With the clock fixed at 5000, the modified time tells the two outcomes apart: 0 means that
    // no change was recorded, 5000 that one was.
    vd_set_now(5000);
    elem* e = add_elem("q", "a", 1);
    EXPECT_EQ(get_db_modified_time(), 0);
    elem stray{};
    // The stray record is in no list, so nothing is unlinked and the result is null, yet the
    // change is still recorded. The count and the list must stay as they were.
    EXPECT_EQ(unlink_elem(&stray), nullptr);
    EXPECT_EQ(get_db_modified_time(), 5000);
    EXPECT_EQ(get_elem_count(), 1);
    EXPECT_EQ(next_elem(nullptr), e);
}

TEST_F(EngineTest, ReinsertAndRestoreFollowTheDay) {
    elem* a = add_elem("a", "", 1);
    add_elem("b", "", 2);
    add_elem("c", "", 3);
    // This is a plain struct copy: its text pointers are the same ones that a holds, so nothing
    // may be freed through it. It keeps day 1 and interval 0 for the restore below.
    elem saved = *a;
    a->tmtrpt = 3;
    a->ivl = 7;
    reinsert_elem(a);
    // Moved from day 1 to day 3, a goes behind c, which was already on that day.
    EXPECT_EQ(questions(), (Strings{"b", "c", "a"}));
    restore_elem_schedule(a, &saved);
    EXPECT_EQ(questions(), (Strings{"a", "b", "c"}));
    EXPECT_EQ(a->ivl, 0);
    EXPECT_EQ(get_elem_count(), 3);
}

// The batch is ordered by day with equal days kept in batch order, then placed behind the linked
// items of the same day. In the second case b3 is the only item left in place: n3 and m3 follow
// it, c1 comes ahead of n1 on day 1, and a5 stands between days 3 and 9.
TEST_F(EngineTest, BatchMergeSortsByDayAndPlacesAfterEqualDays) {
    struct Case {
        const char* name;
        bool relink;      // move a3 and c5 as well, to days 5 and 1
        Strings expected;
    } cases[] = {
        {"new records only", false, {"n1", "a3", "b3", "n3", "m3", "c5", "n9"}},
        {"linked records too", true, {"c1", "n1", "b3", "n3", "m3", "a5", "n9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_reset();
        vd_set_now(5000);
        elem* a = add_elem("a3", "", 3);
        add_elem("b3", "", 3);
        elem* c5 = add_elem("c5", "", 5);
        auto fresh = [](const char* q, u16 day) { return newTestRecord(0, q, "", 0, day); };
        std::vector<elem*> batch = {fresh("n9", 9), fresh("n3", 3), fresh("n1", 1), fresh("m3", 3)};
        std::unordered_set<const elem*> linked;
        if (c.relink) {
            a->tmtrpt = 5;
            c5->tmtrpt = 1;
            // A record owns its texts on the heap, so the old one is freed and the new one is a
            // heap copy. The new names carry the new days, which makes the expected order
            // readable.
            free(a->q);
            a->q = xstrdup("a5");
            free(c5->q);
            c5->q = xstrdup("c1");
            // Ahead of the new ones: among equal days the batch keeps its order.
            batch.insert(batch.begin(), {c5, a});
            // These two are in the list already. Naming them lets the merge move them instead of
            // linking and counting them a second time, so the total is 3 + 4 = 7 in both cases.
            linked = {a, c5};
        }
        merge_elems_by_day(batch, c.relink ? &linked : nullptr);
        EXPECT_EQ(questions(), c.expected);
        EXPECT_EQ(get_elem_count(), 7);
        // Like a single insertion, the merge leaves the modified time alone, although the clock
        // stands at 5000.
        EXPECT_EQ(get_db_modified_time(), 0);
    }
}

// Records may carry id 0, but a look-up of 0 must not return them, since 0 stands for no record.
// The combined look-up returns 0 for no match, 1 for an item and 2 for a queued item.
TEST_F(EngineTest, IdZeroNamesNothing) {
    add_elem("zero", "", 1, 0);
    elem* e = add_elem("e", "", 1, 77);
    elem_queue* q = new_elq("queued", "", 0);
    ASSERT_NE(q, nullptr);
    q->id = 0;

    EXPECT_EQ(find_elem_by_id(0), nullptr);
    EXPECT_EQ(find_elq_by_id(0), nullptr);
    elem* fe = e;
    elem_queue* fq = q;
    // Both pointers start out non-null, so the checks below prove that a miss clears them.
    EXPECT_EQ(find_by_id(0, &fe, &fq), 0);
    EXPECT_EQ(fe, nullptr);
    EXPECT_EQ(fq, nullptr);

    // When an item matches, the queue pointer is not written. A caller that gets 1 must not read
    // it unless it was set beforehand.
    elem_queue* untouched = q;
    EXPECT_EQ(find_by_id(77, &fe, &untouched), 1);
    EXPECT_EQ(fe, e);
    EXPECT_EQ(untouched, q);

    q->id = 5;
    forget_item_indexes();  // the id was changed in place
    fe = e;
    EXPECT_EQ(find_by_id(5, &fe, &fq), 2);
    EXPECT_EQ(fe, nullptr);
    EXPECT_EQ(fq, q);
}

// Category -1 matches any category, while 0 is a category like the others: a2 is in category 2, so
// asking for it under 0 finds nothing. With -1, the look-up by question alone gives the day 1
// item, the first in the list.
TEST_F(EngineTest, LookUpsByTextHonourTheCategory) {
    add_elem("q", "a1", 1, 1, 0);
    elem* in_two = add_elem("q", "a2", 2, 2, 2);
    EXPECT_EQ(find_elem_by_qa("q", "a2", -1), in_two);
    EXPECT_EQ(find_elem_by_qa("q", "a2", 0), nullptr);
    EXPECT_EQ(find_elem_by_q("q", 2), in_two);
    EXPECT_STREQ(find_elem_by_q("q", -1)->a, "a1");
    new_elq("x", "y", 3);
    EXPECT_NE(find_elq_by_qa("x", "y", 3), nullptr);
    EXPECT_EQ(find_elq_by_qa("x", "y", 1), nullptr);
    EXPECT_NE(find_elq_by_q("x", -1), nullptr);
}

TEST_F(EngineTest, StrdupMaxCutsAtTheLimit) {
    struct Case {
        size_t length, kept;
    } cases[] = {{0, 0}, {8189, 8189}, {8190, 8190}, {8191, 8190}, {9000, 8190}};
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        char* copy = strdup_max(text.c_str(), MAX_TEXT_CREATE);
        EXPECT_EQ(strlen(copy), c.kept) << c.length;
        free(copy);
    }
    // A queued item's question is cut at the same 8190 characters as the direct copy above.
    elem_queue* q = new_elq(std::string(9000, 'q').c_str(), "a", 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(strlen(q->q), 8190u);
}

// A duplicate is an item with equal question, answer and category; a difference in any one of them
// lets it in.
TEST_F(EngineTest, QueueRefusesAnEqualItemInTheSameCategory) {
    vd_set_now(7000);
    elem_queue* first = new_elq("q", "a", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(new_elq("q", "a", 1), nullptr);
    elem_queue* other = new_elq("q", "a", 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->id, 2u);
    EXPECT_NE(new_elq("q", "b", 1), nullptr);
    EXPECT_EQ(get_elq_count(), 3);
    // The refused item used up no id: three accepted items took 1, 2 and 3, so the next is 4.
    EXPECT_EQ(elq_next_id, 4u);
    EXPECT_EQ(get_db_modified_time(), 7000);
}

TEST_F(EngineTest, QueueRefusalSeesRecordsAppendedByAReader) {
    vd_set_now(7000);
    new_elq("a", "1", 0);
    // The first append recorded a change; clearing the time shows whether the reader's appends
    // record one of their own.
    db_modified_time = 0;
    // A file reader appends what it read, duplicates included, as no change.
    for (const char* q : {"b", "b"}) {
        elem_queue* read = newTestQueuedRecord(q, "2");
        EXPECT_EQ(append_read_elq(read), read);
    }
    EXPECT_EQ(get_db_modified_time(), 0);
    EXPECT_EQ(get_elq_count(), 3);
    // A reader's append skips the refusal, so b is in the queue twice, but it must still be known
    // to later refusals.
    EXPECT_EQ(new_elq("b", "2", 0), nullptr);
    ASSERT_NE(new_elq("c", "3", 0), nullptr);
    EXPECT_EQ(queued_questions(), (Strings{"a", "b", "b", "c"}));
    Strings ids;
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q)) ids.push_back(std::to_string(q->id));
    EXPECT_EQ(ids, (Strings{"1", "2", "3", "4"}));
}

TEST_F(EngineTest, QueueRefusalFollowsTextsChangedInPlace) {
    elem_queue* q = new_elq("old", "a", 0);
    free(q->q);
    q->q = xstrdup("new");
    // Writing to the text directly tells the duplicate check nothing. Marking the store modified
    // makes it drop what it kept of the old texts; without that, "new" could slip in and "old" be
    // refused.
    mark_db_modified();
    EXPECT_EQ(new_elq("new", "a", 0), nullptr);
    EXPECT_NE(new_elq("old", "a", 0), nullptr);
}

TEST_F(EngineTest, DeletingTheLastQueuedItemKeepsAppendsInOrder) {
    new_elq("a", "", 0);
    elem_queue* b = new_elq("b", "", 0);
    // Deletion returns the following record, null here because b was last. The queue's end must
    // move back to a, or c would be appended behind a deleted record.
    EXPECT_EQ(delete_elq(b), nullptr);
    new_elq("c", "", 0);
    elem_queue* a = next_elq(nullptr);
    EXPECT_EQ(delete_elq(a)->q, std::string("c"));
    new_elq("d", "", 0);
    EXPECT_EQ(queued_questions(), (Strings{"c", "d"}));
    EXPECT_EQ(get_elq_count(), 2);
}

TEST_F(EngineTest, ElemToQueueCarriesSticksAndDropsTheItemEvenWhenRefused) {
    elem* e = add_elem("q", "a", 4, 100, 0);
    e->hstick = 5;
    e->sstick = 6;
    e->rp = 3;
    elem_queue* q = elem_to_queue(e);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->hstick, 5u);
    EXPECT_EQ(q->sstick, 6u);
    EXPECT_EQ(get_elem_count(), 0);

    elem* again = add_elem("q", "a", 4, 101, 0);
    // The queue already holds this question and answer in category 0, so the result is null, but
    // the item is gone from the list all the same. Null therefore doesn't mean that the item was
    // kept.
    EXPECT_EQ(elem_to_queue(again), nullptr);
    EXPECT_EQ(get_elem_count(), 0);
    EXPECT_EQ(next_elem(nullptr), nullptr);
    EXPECT_EQ(get_elq_count(), 1);
}

TEST_F(EngineTest, DeleteClearsRingSelectionAndCursor) {
    elem* a = add_elem("a", "", 1);
    elem* b = add_elem("b", "", 1);
    elem* c = add_elem("c", "", 1);
    select_elems(nullptr);
    push_recent_elem(b);
    push_recent_elem(a);
    insert_cursor = c;
    // Deletion returns the next item in the list. The ring's newest entry goes back to b, and the
    // insertion cursor is cleared even though it stood on c, not on the deleted item.
    EXPECT_EQ(delete_elem(a), b);
    EXPECT_EQ(get_selection_count(), 2);
    EXPECT_EQ(selected_elems[0], c);  // the last entry took a's place
    EXPECT_EQ(selected_elems[1], b);
    for (elem* r : recent_elems) {
        EXPECT_NE(r, a);
    }
    EXPECT_EQ(recent_elems[recent_pos - 1], b);
    EXPECT_EQ(insert_cursor, nullptr);
    EXPECT_EQ(get_elem_count(), 2);
}

// Items 1, 3, 5, 7 and 9 go, being in category 1, and so do queued items 0 and 3, being in
// category 0. The ring and the selection must hold no deleted item afterwards.
TEST_F(EngineTest, BulkDeletionSweepsListsRingAndSelection) {
    for (int i = 0; i < 10; i++) add_elem(std::to_string(i).c_str(), "", (u16)i, 100 + i, (u16)(i % 2));
    for (int i = 0; i < 6; i++) new_elq(std::to_string(i).c_str(), "", i % 3);
    select_elems(nullptr);
    for (elem* e = elem_list; e; e = e->next) push_recent_elem(e);
    auto odd_item = [](const elem* e, void*) { return e->ctgr == 1; };
    auto first_cat = [](const elem_queue* q, void*) { return q->ctgr == 0; };
    EXPECT_EQ(delete_elems_if(odd_item, nullptr), 5);
    EXPECT_EQ(delete_elqs_if(first_cat, nullptr), 2);
    EXPECT_EQ(questions(), (Strings{"0", "2", "4", "6", "8"}));
    EXPECT_EQ(queued_questions(), (Strings{"1", "2", "4", "5"}));
    EXPECT_EQ(get_elem_count(), 5);
    EXPECT_EQ(get_elq_count(), 4);
    EXPECT_EQ(get_selection_count(), 5);
    for (int i = 0; i < get_selection_count(); i++) EXPECT_EQ(selected_elems[i]->ctgr, 0);
    for (elem* r : recent_elems) {
        // Ring slots may be empty after the sweep, so null entries are passed over.
        if (r) {
            EXPECT_EQ(r->ctgr, 0);
        }
    }
    // An append after the sweep checks that the queue's end still points at its last record, here
    // "5".
    ASSERT_NE(new_elq("6", "", 1), nullptr);
    EXPECT_EQ(queued_questions().back(), "6");
}

// Of items with equal texts the one with the highest rp stays. With 5, 1 and 9, the winner over 1
// still has to give way to 9, so two are deleted.
TEST_F(EngineTest, RemoveElemDuplicatesKeepsTheMostReviewed) {
    struct Row {
        const char* q;
        u16 ctgr, rp;
    };
    struct Case {
        const char* name;
        int any_category;
        std::vector<Row> rows;
        int deleted;
        std::vector<u16> surviving_rp;
    } cases[] = {
        {"lower rp goes across categories", 1, {{"x", 0, 2}, {"x", 1, 5}}, 1, {5}},
        {"categories kept apart without the flag", 0, {{"x", 0, 2}, {"x", 1, 5}}, 0, {2, 5}},
        {"the survivor meets the next one", 1, {{"x", 0, 5}, {"x", 0, 1}, {"x", 0, 9}}, 2, {9}},
        {"distinct texts stay", 1, {{"x", 0, 1}, {"y", 0, 1}}, 0, {1, 1}},
        {"a single item", 1, {{"x", 0, 1}}, 0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_reset();
        u32 id = 1;
        for (const Row& r : c.rows) add_elem(r.q, "same", 1, id++, r.ctgr, r.rp);
        EXPECT_EQ(remove_elem_duplicates(c.any_category), c.deleted);
        std::vector<u16> rps;
        for (elem* e = elem_list; e; e = e->next) rps.push_back(e->rp);
        // Sorted so that the comparison depends on which items survive and not on their order in
        // the list.
        std::sort(rps.begin(), rps.end());
        EXPECT_EQ(rps, c.surviving_rp);
        EXPECT_EQ(get_elem_count(), (int)c.surviving_rp.size());
    }
}

// The queue accepts the same texts once per category, so nothing is a duplicate until categories
// are ignored. Then one of the three q/a items stays beside q/b, and a second run finds nothing.
TEST_F(EngineTest, RemoveElqDuplicatesHonoursTheFlag) {
    new_elq("q", "a", 0);
    new_elq("q", "a", 1);
    new_elq("q", "a", 2);
    new_elq("q", "b", 2);
    EXPECT_EQ(remove_elq_duplicates(0), 0);
    EXPECT_EQ(remove_elq_duplicates(1), 2);
    EXPECT_EQ(get_elq_count(), 2);
    EXPECT_EQ(remove_elq_duplicates(1), 0);
}

TEST_F(EngineTest, SwapQaInCategoryTouchesOnlyThoseCategories) {
    vd_set_now(9000);
    add_elem("q0", "a0", 1, 1, 0);
    add_elem("q1", "a1", 1, 2, 1);
    add_elem("q2", "a2", 1, 3, 2);
    new_elq("k1", "v1", 1);
    db_modified_time = 0;
    // No record is in category 57, which must do no harm.
    swap_qa_in_cats({1, 2, 57});
    EXPECT_EQ(questions(), (Strings{"q0", "a1", "a2"}));
    EXPECT_EQ(queued_questions(), (Strings{"v1"}));
    EXPECT_EQ(get_db_modified_time(), 0);
    // The swap records no change, yet the duplicate check must already know the swapped texts:
    // v1/k1 now equals the queued item.
    EXPECT_EQ(new_elq("v1", "k1", 1), nullptr);
}

TEST_F(EngineTest, EraseAndFreeEmptyBothLists) {
    elem* e = add_elem("a", "", 1);
    push_recent_elem(e);
    new_elq("q", "", 0);
    erase_memory_after_ll();
    free_queue();
    EXPECT_EQ(get_total_count(), 0);
    EXPECT_EQ(next_elem(nullptr), nullptr);
    EXPECT_EQ(next_elq(nullptr), nullptr);
    for (elem* r : recent_elems) EXPECT_EQ(r, nullptr);
    // The same texts are accepted again, so emptying the queue also emptied what the duplicate
    // check remembered.
    EXPECT_NE(new_elq("q", "", 0), nullptr);
}
