// The stick cache and the sets of stuck items.
#include "framework/stick_lookup.h"

#include "engine/chosen_change.h"
#include "engine/sticks.h"
#include "engine_records.h"

#include <functional>

namespace {

class StickLookup : public EngineRecords {
protected:
    void SetUp() override {
        EngineRecords::SetUp();
        stickCache.id = 0;
        vd_set_now(1700000000);
    }
};

TEST_F(StickLookup, LastMatchWinsAndQueuedItemsAfterLearningOnes) {
    elem* x = addItem("X", 1000000);
    addItem("first", 1000001, 1, x->id);
    addItem("second", 1000002, 2, x->id);
    addItem("hard", 1000003, 3, 0, x->id);
    unsigned long from = 0;
    EXPECT_STREQ(softStuckFrom(x->id, &from), "second");
    EXPECT_EQ(from, 1000002ul);
    EXPECT_STREQ(hardStuckFrom(x->id, &from), "hard");
    EXPECT_EQ(from, 1000003ul);

    elem_queue* q = addQueued("queued", x->id);
    EXPECT_STREQ(softStuckFrom(x->id, &from), "queued");
    EXPECT_EQ(from, q->id);
    EXPECT_EQ(softStuckFrom(1000003, &from), nullptr);
    EXPECT_EQ(from, q->id);  // untouched without a result
    EXPECT_EQ(softStuckFrom(0, nullptr), nullptr);
}

TEST_F(StickLookup, NewStickAndDeletedPartnerSeenByTheNextLookUp) {
    elem* x = addItem("X", 1000000);
    elem* a = addItem("A", 1000001, 1);
    EXPECT_EQ(softStuckFrom(x->id, nullptr), nullptr);

    // A stick made in a later second than the fill.
    vd_set_now(1700000005);
    set_sstick(a->id, x->id);
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "A");

    // The same second as the fill.
    elem* b = addItem("B", 1000002, 2);
    set_sstick(b->id, x->id);
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "B");

    // An explicit reset after an in-place change that marks nothing.
    vd_set_now(1700000010);
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "B");
    vd_set_now(1700000011);
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "B");
    b->sstick = 0;
    stickCache.id = 0;
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "A");

    // The text handed out stays readable after its item is deleted.
    const char* text = softStuckFrom(x->id, nullptr);
    delete_elem(a);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(softStuckFrom(x->id, nullptr), nullptr);
}

// A change stamped with the very time the fill saw, as a load stamps the
// time of the file it read: the next look-up sees it all the same.
TEST_F(StickLookup, AChangeStampedWithTheTimeTheFillSawIsSeen) {
    elem* x = addItem("X", 1000000);
    elem* a = addItem("A", 1000001, 1);
    const time_t stamped = mark_db_modified();
    vd_set_now(stamped + 5);
    EXPECT_EQ(softStuckFrom(x->id, nullptr), nullptr);
    set_sstick(a->id, x->id);
    mark_db_modified(stamped);
    EXPECT_STREQ(softStuckFrom(x->id, nullptr), "A");
}

// A command over chosen rows changes them a part at a time, a window's
// update between two parts: each look-up sees the parts done so far, the
// question of a stuck record changed in place among them.
TEST_F(StickLookup, LookUpsBetweenThePartsOfACommandSeeWhatItChanged) {
    elem* x = addItem("X", 1000000);
    addQueued("A", 0, x->id);
    elem_queue* b = addQueued("B", 0, x->id);
    addQueued("unstuck");
    elem_queue* c = addQueued("C", 0, x->id);
    elem* learning = addItem("learning", 1000001, 1, 0, x->id);
    unsigned long from = 0;
    EXPECT_STREQ(hardStuckFrom(x->id, &from), "C");

    chosen_change change;
    while (!change.prepare(2)) {}
    const struct {
        const char* what;
        std::function<void()> part;
        const char* expected;
        u32 fromId;  // 0: the last queued record's
    } parts[] = {
        {"C's question replaced", [&] { change.replace_texts(c, "C again", "answer"); }, "C again", c->id},
        {"C deleted", [&] { change.remove_queued(c); }, "B", b->id},
        {"B moved", [&] { change.move_queued(b, 0); }, "B", b->id},
        {"the learning item queued", [&] { change.to_queue(learning); }, "learning", 0},
    };
    for (const auto& p : parts) {
        p.part();
        EXPECT_STREQ(hardStuckFrom(x->id, &from), p.expected) << p.what;
        unsigned long expectedFrom = p.fromId;
        if (!expectedFrom)
            for (elem_queue* q = queue_list; q; q = q->next) expectedFrom = q->id;
        EXPECT_EQ(from, expectedFrom) << p.what;
    }
    change.take_back();
    EXPECT_STREQ(hardStuckFrom(x->id, &from), "C");
    EXPECT_EQ(from, c->id);
}

}  // namespace
