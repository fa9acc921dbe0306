// The application of an import's changes, made in parts between which the
// windows answer, beside the way it was applied in one go before: queued
// items deleted as they come rather than when an append is refused, and the
// changed items placed a part at a time. Drawn mixes of every kind of
// change, with deletions of queued items alternating with queued items sent
// again, must leave the database exactly as the one-go application did, and
// the database must be in order at every break for the windows.
#include "engine/engine.h"
#include "netclient/sync_breaks.h"
#include "sync_fixture.h"
#include <algorithm>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace {

// One change as the server sends it.
struct change {
    int type;          // the command: 1 item, 2 queued item, 3 item deletion, 4 queued deletion
    u32 id;            // 1, 3: the item's id
    u16 day;           // 1: the item's next repetition
    u16 ctgr;          // 1, 2: the category
    std::string q, a;  // 1, 2: the texts
    int queued;        // 4: the queued item's place in the queue as built
    u32 hstick;        // 1: the hard stick partner
};

const u32 kFirstId = 5000;
const int kItems = 150, kQueued = 80;

// The same database for the same seed: items over a month of days in two
// categories, some stuck to the one before, and a queue of distinct items.
void build_db(unsigned seed) {
    std::mt19937 rng(seed);
    time_of_start = 1600000000;
    db_modified_time = 1700000000;
    int words = find_or_add_cat("Words", 0);
    for (int i = 0; i < kItems; i++) {
        elem* e = addTestItem(kFirstId + (u32)i, ("q" + std::to_string(i)).c_str(), "a", (u16)(rng() % 2 ? words : 0),
                              (u16)(rng() % 30), 3);
        if (i && rng() % 3 == 0) e->hstick = kFirstId + (u32)i - 1;
        note_elem_sticks(e);
    }
    for (int i = 0; i < kQueued; i++) new_elq(("queued " + std::to_string(i)).c_str(), "b", (int)(rng() % 2 ? words : 0));
}

std::vector<elem_queue*> queue_as_built() {
    std::vector<elem_queue*> out;
    for (elem_queue* q = queue_list; q; q = q->next) out.push_back(q);
    return out;
}

// A mix of every kind of change; each id and each queued item named once.
// Half of the changes are deletions of queued items each followed by a
// queued item that is queued already: one not deleted, one of those
// deleted (taken again once the deletion is done), or a new one twice.
std::vector<change> draw_changes(unsigned seed) {
    std::mt19937 rng(seed * 7919);
    std::vector<elem_queue*> queue = queue_as_built();
    std::vector<int> order(queue.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
    std::shuffle(order.begin(), order.end(), rng);
    std::unordered_set<u32> named;
    std::vector<int> deleted;
    std::vector<change> out;
    size_t next_deleted = 0;
    u32 new_id = kFirstId + 10000;
    for (int n = 0; n < 160; n++) {
        switch (rng() % 4) {
        case 0:
        case 1: {
            if (next_deleted >= order.size() / 2) break;
            int gone = order[next_deleted++];
            deleted.push_back(gone);
            out.push_back({4, 0, 0, 0, "", "", gone, 0});
            int again = rng() % 3 == 0 ? deleted[rng() % deleted.size()] : order[order.size() - 1 - rng() % (order.size() / 2)];
            out.push_back({2, 0, 0, queue[again]->ctgr, queue[again]->q, queue[again]->a, -1, 0});
            break;
        }
        case 2: {
            std::string q = "new queued " + std::to_string(rng() % 20);
            out.push_back({2, 0, 0, (u16)(rng() % 2), q, "c", -1, 0});
            break;
        }
        default: {
            u32 id = rng() % 4 == 0 ? new_id++ : kFirstId + (u32)(rng() % (kItems + 5));
            if (!named.insert(id).second) break;
            if (rng() % 3 == 0)
                out.push_back({3, id, 0, 0, "", "", -1, 0});
            else
                out.push_back({1, id, (u16)(rng() % 35), (u16)(rng() % 2), "changed " + std::to_string(id), "d", -1,
                               rng() % 4 == 0 ? kFirstId + (u32)(rng() % kItems) : 0});
        }
        }
    }
    return out;
}

std::string wire(const std::vector<change>& changes) {
    std::vector<elem_queue*> queue = queue_as_built();
    std::string out;
    for (const change& c : changes) {
        out += (char)c.type;
        switch (c.type) {
        case 1:
            out += le16((u16)c.q.size()) + c.q + le16((u16)c.a.size()) + c.a + le32(c.id);
            for (u16 field : {c.day, c.day, c.ctgr, (u16)2, (u16)2, (u16)3, (u16)1, (u16)4}) out += le16(field);
            out += le32(0) + le32(c.hstick);
            break;
        case 2:
            out += le16(c.ctgr) + le16((u16)c.q.size()) + c.q + le16((u16)c.a.size()) + c.a;
            break;
        case 3:
            out += le32(c.id);
            break;
        case 4: {
            const elem_queue* q = queue[(size_t)c.queued];
            out += le16(q->ctgr) + le32(crc_text(q->q)) + le32(crc_text(q->a));
            break;
        }
        }
    }
    return out;
}

// The application as it was, in one go: a deletion of a queued item waited
// until an append was refused, which then deleted every waiting one in a
// pass over the whole queue; the items were placed after every change.
void apply_in_one_go(const std::vector<change>& changes) {
    build_id_index();
    std::vector<elem_queue*> queue = queue_as_built();
    std::vector<elem*> placed;
    std::unordered_set<const elem*> moved;
    std::unordered_set<const elem_queue*> doomed;
    std::unordered_set<u32> deleted_ids;
    auto flush = [&] {
        if (doomed.empty()) return;
        delete_elqs_if([](const elem_queue* q, void* set) {
            return static_cast<std::unordered_set<const elem_queue*>*>(set)->count(q) > 0;
        }, &doomed);
        doomed.clear();
    };
    for (const change& c : changes) {
        switch (c.type) {
        case 1: {
            elem* e = (elem*)xcalloc(1, sizeof(elem));
            e->q = xstrdup(c.q.c_str());
            e->a = xstrdup(c.a.c_str());
            e->id = c.id;
            e->tmtrpt = e->stmtrpt = c.day;
            e->ctgr = c.ctgr;
            e->livl = e->rllivl = 2;
            e->ivl = 3;
            e->rp = 1;
            e->gr = 4;
            e->hstick = c.hstick;
            if (elem* old = id_index_find(c.id)) {
                take_elem_contents(old, e);
                moved.insert(old);
                placed.push_back(old);
            } else {
                placed.push_back(e);
            }
            break;
        }
        case 2: {
            elem_queue* q = (elem_queue*)xcalloc(1, sizeof(elem_queue));
            q->q = xstrdup(c.q.c_str());
            q->a = xstrdup(c.a.c_str());
            q->ctgr = c.ctgr;
            if (!append_elq(q)) {
                flush();
                if (!append_elq(q)) free_elq_record(q);
            }
            break;
        }
        case 3:
            if (id_index_find(c.id)) deleted_ids.insert(c.id);
            break;
        case 4:
            doomed.insert(queue[(size_t)c.queued]);
            break;
        }
    }
    flush();
    if (!moved.empty()) mark_db_modified();
    merge_elems_by_day(placed, &moved);
    free_sync_state();
    delete_elems_if([](const elem* e, void* ids) { return static_cast<std::unordered_set<u32>*>(ids)->count(e->id) > 0; },
                    &deleted_ids);
}

// Both lists in their order, with everything a change may touch.
struct ordered_db {
    std::vector<std::tuple<u32, std::string, std::string, u16, u16, u32, u32>> items;
    std::vector<std::tuple<u32, u16, std::string, std::string>> queue;
    int item_count, queued_count, due_by_day_40;
    bool operator==(const ordered_db& o) const {
        return items == o.items && queue == o.queue && item_count == o.item_count && queued_count == o.queued_count &&
               due_by_day_40 == o.due_by_day_40;
    }
    static ordered_db take() {
        ordered_db d;
        for (elem* e = elem_list; e; e = e->next) d.items.emplace_back(e->id, e->q, e->a, e->tmtrpt, e->ctgr, e->sstick, e->hstick);
        for (elem_queue* q = queue_list; q; q = q->next) d.queue.emplace_back(q->id, q->ctgr, q->q, q->a);
        d.item_count = get_elem_count();
        d.queued_count = get_elq_count();
        d.due_by_day_40 = count_elems_up_to_day(40);
        return d;
    }
};

void PrintTo(const ordered_db& d, std::ostream* os) { *os << d.items.size() << " items, " << d.queue.size() << " queued"; }

// At every break for the windows: what a window may read is in order, and
// the store's change count, which tells where the import stood.
std::vector<unsigned long> counts_at_breaks;
bool readable = true;
void check_at_break() {
    counts_at_breaks.push_back(get_db_change_count());
    int n = 0;
    for (elem* e = elem_list; e; e = e->next, n++)
        if (e->next && e->next->tmtrpt < e->tmtrpt) readable = false;
    int queued = 0;
    for (elem_queue* q = queue_list; q; q = q->next) queued++;
    if (n != get_elem_count() || queued != get_elq_count()) readable = false;
}

class SyncApplyTest : public SyncTest {
protected:
    void TearDown() override {
        set_sync_part_records(0);
        SyncTest::TearDown();
    }
};

TEST_F(SyncApplyTest, ChangesInPartsLeaveTheDatabaseAsTheOneGoApplicationDid) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine_reset();
        build_db(seed);
        std::vector<change> changes = draw_changes(seed);
        const std::string commands = wire(changes);
        apply_in_one_go(changes);
        const ordered_db expected = ordered_db::take();

        engine_reset();
        build_db(seed);
        ASSERT_EQ(netsync_without_media(SYNC_FORCE_EXPORT, 1), NET_OK);
        {
            std::lock_guard<std::mutex> l(sync->lock());
            sync->db().modified = 1750000000;
            sync->script().extra_import = commands;
        }
        // A part every few changes, and the database read at each break.
        set_sync_part_records(3);
        counts_at_breaks.clear();
        readable = true;
        const unsigned long before = get_db_change_count();
        set_net_idle_callback(check_at_break);
        testing::internal::CaptureStderr();
        ASSERT_EQ(netsync_without_media(SYNC_IMPORT, 1), NET_OK);
        testing::internal::GetCapturedStderr();
        set_net_idle_callback(nullptr);
        EXPECT_EQ(ordered_db::take(), expected);
        // The windows answered in the middle of the application, not only
        // while the client waited for the server before it.
        const unsigned long after = get_db_change_count();
        size_t amid = (size_t)std::count_if(counts_at_breaks.begin(), counts_at_breaks.end(),
                                            [&](unsigned long c) { return c != before && c != after; });
        EXPECT_GT(amid, changes.size() / 4);
        EXPECT_TRUE(readable) << "the item list out of order or miscounted at a break";
    }
}

// The queue summary sorted in steps for the windows is in the order of one
// stable sort: by key, and queued items of one key (a queue file may hold
// equal items) in queue order, which decides the one a deletion takes.
TEST_F(SyncApplyTest, QueueSummaryIsInTheOrderOfOneStableSort) {
    std::mt19937 rng(11);
    for (int i = 0; i < 70000; i++) {
        std::string q = "queued " + std::to_string(rng() % 50000);
        append_read_elq(newTestQueuedRecord(q.c_str(), "b", (int)(rng() % 2)));
    }
    std::vector<queue_summary_entry> expected;
    for (elem_queue* q = queue_list; q; q = q->next) expected.push_back({crc_text(q->q), crc_text(q->a), q->ctgr, q});
    std::stable_sort(expected.begin(), expected.end(), [](const queue_summary_entry& x, const queue_summary_entry& y) {
        return compare_queue_summary(x, y) < 0;
    });

    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::thread drain([&] {
        char buffer[65536];
        while (read(pair[1], buffer, sizeof buffer) > 0) {}
    });
    ccs_stream s;
    ccs_init(&s, pair[0], 2);
    netsync_sendQueueSummary(&s);
    ccs_finish(&s);
    shutdown(pair[0], SHUT_WR);
    drain.join();
    close(pair[0]);
    close(pair[1]);

    size_t count;
    const queue_summary_entry* sorted = get_queue_summary(&count);
    ASSERT_EQ(count, expected.size());
    for (size_t i = 0; i < count; i++) ASSERT_EQ(sorted[i].item, expected[i].item) << "entry " << i;
}

}  // namespace
