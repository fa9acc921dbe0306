// Stick partners: which stick a record keeps, the queue order a queued
// partner takes, and the look-ups of partners that are learning items.
#include "engine/sticks.h"
#include "engine_fixture.h"
#include <random>

namespace {
// Both fields are plain copies, so one expected value can be compared with a learning item or a
// queued record alike.
struct StickState {
    u32 hstick, sstick;
};

// The result of find_by_id tells which pointer was filled: 1 means the learning item in e, 2 the
// queued record in q. An id that is neither gives zeros, the same answer as a record without
// sticks.
StickState sticks_of(u32 id) {
    elem* e = nullptr;
    elem_queue* q = nullptr;
    switch (find_by_id(id, &e, &q)) {
    case 1: return {e->hstick, e->sstick};
    case 2: return {q->hstick, q->sstick};
    default: return {0, 0};
    }
}
}  // namespace

// For a learning item, setting one stick clears the other whatever the partner is. For a queued
// record the other stick survives only when the new partner is queued too: with 11 and 22 set,
// hard partner 3 gives 3 and 22, while hard partner 500 gives 500 and 0. Partner 0 clears both.
TEST_F(EngineTest, SettingAStickKeepsOrClearsTheOther) {
    enum Target { ITEM, QUEUED };
    enum Partner { NONE, LEARNING, QUEUED_PARTNER, MISSING };
    struct Case {
        const char* name;
        Target target;
        bool hard;
        Partner partner;
        StickState expected;  // with hstick 11 and sstick 22 set beforehand
    } cases[] = {
        {"item, soft replaces hard", ITEM, false, LEARNING, {0, 500}},
        {"item, hard replaces soft", ITEM, true, QUEUED_PARTNER, {3, 0}},
        {"item, clearing clears both", ITEM, true, NONE, {0, 0}},
        {"queued, queued partner keeps soft", QUEUED, true, QUEUED_PARTNER, {3, 22}},
        {"queued, queued partner keeps hard", QUEUED, false, QUEUED_PARTNER, {11, 3}},
        {"queued, learning partner clears soft", QUEUED, true, LEARNING, {500, 0}},
        {"queued, missing partner clears hard", QUEUED, false, MISSING, {0, 777}},
        {"queued, clearing clears both", QUEUED, false, NONE, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset in each round makes queue ids start at 1 again. The partner id 3 below relies
        // on that, and the ASSERT on q3 guards it.
        engine_reset();
        vd_set_now(100000);
        elem* item = add_elem("item", "", 1, 400);
        add_elem("partner", "", 1, 500);
        elem_queue* q1 = new_elq("q1", "", 0);
        new_elq("q2", "", 0);
        elem_queue* q3 = new_elq("q3", "", 0);
        ASSERT_EQ(q3->id, 3u);
        u32 target = c.target == ITEM ? item->id : q1->id;
        // No record has the id 777, yet the table expects it to be stored as given, so a setter
        // does not demand that the partner exists.
        u32 partner = c.partner == NONE ? 0 : c.partner == LEARNING ? 500 : c.partner == QUEUED_PARTNER ? 3 : 777;
        if (c.target == ITEM) {
            // The fields are written directly, so no rule of the setters has run before the one
            // call under test.
            item->hstick = 11;
            item->sstick = 22;
        } else {
            q1->hstick = 11;
            q1->sstick = 22;
        }
        // Cleared after the set-up, so that the 100000 expected below must come from the setter.
        // The clearing cases expect it as well: removing sticks counts as a change.
        db_modified_time = 0;
        (c.hard ? set_hstick : set_sstick)(target, partner);
        StickState got = sticks_of(target);
        EXPECT_EQ(got.hstick, c.expected.hstick);
        EXPECT_EQ(got.sstick, c.expected.sstick);
        EXPECT_EQ(get_db_modified_time(), 100000);
    }
}

// The partner leaves its place and goes in right after the item, while the others keep their
// relative order. Sticking 4 to 2 takes q2 out from behind q1 and puts it between q4 and q5.
TEST_F(EngineTest, AQueuedPartnerMovesDirectlyBehind) {
    struct Case {
        const char* name;
        u32 item, partner;
        std::vector<std::string> order;
    } cases[] = {
        {"three in between keep their order", 1, 5, {"q1", "q5", "q2", "q3", "q4", "q6"}},
        {"already behind stays", 1, 2, {"q1", "q2", "q3", "q4", "q5", "q6"}},
        {"a partner before the item moves after it", 4, 2, {"q1", "q3", "q4", "q2", "q5", "q6"}},
        {"the last one moves and appends still work", 2, 6, {"q1", "q2", "q6", "q3", "q4", "q5"}},
        {"behind the last one the partner becomes the last", 6, 2, {"q1", "q3", "q4", "q5", "q6", "q2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_reset();
        // After the reset the ids run from 1 to 6 like the numbers in the names, so the table can
        // use them directly.
        for (int i = 1; i <= 6; i++) new_elq(("q" + std::to_string(i)).c_str(), "", 0);
        set_hstick(c.item, c.partner);
        EXPECT_EQ(queued_questions(), c.order);
        // An append shows whether the end of the queue followed the move: once q6 has gone behind
        // q2, the new record must land behind q5.
        new_elq("q7", "", 0);
        EXPECT_EQ(queued_questions().back(), "q7");
        // Six records and one append: the move neither lost a record nor counted one twice.
        EXPECT_EQ(get_elq_count(), 7);
    }
}

// A refused call must leave everything alone: queue order, both sticks and the modification time.
TEST_F(EngineTest, StickingToItselfOrToNoIdChangesNothing) {
    vd_set_now(100000);
    new_elq("q1", "", 0);
    new_elq("q2", "", 0);
    elem* e = add_elem("item", "", 1, 900);
    // A hard stick accepted for this item would clear its soft one, so the 5 still there at the
    // end shows that the refusal came first.
    e->sstick = 5;
    db_modified_time = 0;
    set_hstick(1, 1);
    set_sstick(2, 2);
    set_hstick(900, 900);
    set_hstick(0, 2);
    EXPECT_EQ(queued_questions(), (std::vector<std::string>{"q1", "q2"}));
    EXPECT_EQ(sticks_of(1).hstick, 0u);
    EXPECT_EQ(sticks_of(2).sstick, 0u);
    EXPECT_EQ(e->hstick, 0u);
    EXPECT_EQ(e->sstick, 5u);
    EXPECT_EQ(get_db_modified_time(), 0);
}

TEST_F(EngineTest, PartnerLookUpsFindOnlyLearningItems) {
    time_of_start = 19000 * 86400LL;  // a midnight
    // Noon of the twentieth day after the start: 20.5 days count as day 20, well away from either
    // midnight.
    vd_set_now(time_of_start + 20 * 86400 + 12 * 3600);
    u16 today = day_number(0);
    ASSERT_EQ(today, 20);
    elem* e = add_elem("e", "", 1, 100);
    // With today at 20 this item falls on day 29 and the next on day 30. The soft look-up returns
    // the first and not the second; the hard look-up returns both, whatever their day.
    elem* soon = add_elem("soon", "", today + 9, 200);
    elem* later = add_elem("later", "", today + 10, 300);
    new_elq("queued", "", 0);

    struct Case {
        u32 hstick, sstick;
        elem *hard, *soft;
    } cases[] = {
        {200, 200, soon, soon},
        {300, 300, later, nullptr},
        {1, 1, nullptr, nullptr},  // the queued item's id
        {0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        e->hstick = c.hstick;
        e->sstick = c.sstick;
        EXPECT_EQ(get_hstick(e), c.hard) << c.hstick;
        EXPECT_EQ(get_due_sstick(e), c.soft) << c.sstick;
    }
    // Deleting a partner does not clean up the records stuck to it. The stored id stays 200 and
    // the look-up gives null, so callers must expect a set stick without a partner.
    e->hstick = 200;
    delete_elem(soon);
    EXPECT_EQ(get_hstick(e), nullptr);
    EXPECT_EQ(e->hstick, 200u);
}

namespace {
// The look-up as it was: the lists walked whole for the last record stuck
// to the partner, queued records counting after learning ones.
void last_stuck_by_walk(u32 partner, u32 elem::*kind, elem** item, elem_queue** queued) {
    *item = nullptr;
    *queued = nullptr;
    // The caller names the field through elem, and a member pointer fits one type only, so the
    // matching field of elem_queue is chosen here.
    u32 elem_queue::*queued_kind = kind == &elem::hstick ? &elem_queue::hstick : &elem_queue::sstick;
    // No early exit: each later match overwrites the earlier one, which leaves the last.
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->*queued_kind == partner) *queued = q;
    if (*queued) return;
    for (elem* e = elem_list; e; e = e->next)
        if (e->*kind == partner) *item = e;
}
}  // namespace

// Many queued records stuck to the same partners while the queue is
// reordered every way the store reorders it (partners moved behind their
// records, many of them behind one record, records taken out and put back,
// deleted, appended): the last stuck record is the one the walk finds.
TEST_F(EngineTest, LastStuckRecordIsTheOneAWalkOfTheListsFinds) {
    // Fixed seeds repeat the same sequence, so the seed and step in a failure message are enough
    // to replay it.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine_reset();
        std::mt19937 rng(seed);
        std::vector<u32> partners;
        // Ids from 1000000 up stay clear of the small queue ids, so one partner list can hold both
        // kinds.
        for (u32 i = 0; i < 12; i++) {
            elem* e = add_elem(("item " + std::to_string(i)).c_str(), "", (u16)(rng() % 5), 1000000 + i);
            partners.push_back(e->id);
        }
        for (int i = 0; i < 120; i++) new_elq(("queued " + std::to_string(i)).c_str(), "", 0);
        // The queue must not be empty here, as the count is the divisor. The deleting step keeps
        // at least 20 records.
        auto any_queued = [&]() -> elem_queue* {
            int n = (int)(rng() % get_elq_count());
            elem_queue* q = queue_list;
            while (n-- && q->next) q = q->next;
            return q;
        };
        for (int step = 0; step < 400; step++) {
            switch (rng() % 8) {
            case 0:  // a queued record stuck to a learning item: it stays where it is
            case 1: {
                u32 partner = partners[rng() % partners.size()];
                (rng() % 2 ? set_hstick : set_sstick)(any_queued()->id, partner);
                break;
            }
            case 2: {  // stuck to a queued partner, which moves directly behind it
                elem_queue* q = any_queued();
                elem_queue* p = any_queued();
                if (p != q) (rng() % 2 ? set_hstick : set_sstick)(q->id, p->id);
                // From now on this id is checked after each step and may be drawn as a partner
                // again. It stays in the list even if its record is deleted later.
                if (p != q && rng() % 2) partners.push_back(p->id);
                break;
            }
            case 3: {  // one record taking partner after partner directly behind it
                elem_queue* anchor = any_queued();
                // Each partner goes in front of the one before it: after p1 and p2 the order is
                // anchor, p2, p1. The insertions thus keep squeezing into the same spot.
                for (int k = 0; k < 30; k++) {
                    elem_queue* p = any_queued();
                    if (p != anchor) set_hstick(anchor->id, p->id);
                }
                break;
            }
            case 4: {  // taken out and put back, where it stood or at the tail
                elem_queue* q = any_queued();
                elem_queue* prev;
                // prev is filled by the taking out and describes the queue at that moment, so
                // nothing may change the queue before the record is put back.
                if (take_out_elq(q, &prev)) put_back_elq(q, rng() % 2, prev);
                break;
            }
            case 5:
                if (get_elq_count() > 20) delete_elq(any_queued());
                break;
            case 6: {
                elem_queue* q = new_elq(("later " + std::to_string(step)).c_str(), "", 0);
                if (q) set_sstick(q->id, partners[rng() % partners.size()]);
                break;
            }
            default: {  // a learning item stuck: only where no queued record is
                elem* e = elem_list;
                for (int n = (int)(rng() % get_elem_count()); n; n--) e = e->next;
                (rng() % 2 ? set_hstick : set_sstick)(e->id, partners[rng() % partners.size()]);
            }
            }
            // Checking after each step, for both kinds of stick, ties a mismatch to the operation
            // that caused it.
            for (u32 partner : partners)
                for (u32 elem::*kind : {&elem::hstick, &elem::sstick}) {
                    elem *item, *walked_item;
                    elem_queue *queued, *walked_queued;
                    last_stuck_to(partner, kind, &item, &queued);
                    last_stuck_by_walk(partner, kind, &walked_item, &walked_queued);
                    // Both results are compared, since a queued match must also leave the item
                    // null.
                    ASSERT_EQ(queued, walked_queued) << "step " << step << ", partner " << partner;
                    ASSERT_EQ(item, walked_item) << "step " << step << ", partner " << partner;
                }
        }
    }
}
