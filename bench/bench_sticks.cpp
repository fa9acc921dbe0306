// The stick look-ups a window makes at each of its updates, over collections
// of users' folders' shape of 100,000 and 1,000,000 items (a quarter as
// many queued): which record was stuck last to an item that many queued
// items are stuck to (the hundred chosen rows of a command stuck to it, as
// the commands that stick items leave them), and the stick cache filled
// again after a change, as at every slice of a running command. Beside each
// its floor: the records stuck to the item read from the store's look-up by
// stick partner, in no order. Each benchmark's argument is the items.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/items.h"
#include "engine/sticks.h"
#include "framework/stick_lookup.h"
#include "support/collection.h"
#include "support/minimum.h"

namespace {

// The queued items stuck to the partner.
const int kStuck = 100;

// The collection of `items` items, made once per size, with kStuck queued
// items spread over the queue hard-stuck to its first learning item: the
// partner's id.
u32 stuckCollection(int items) {
    static int made = 0;
    if (made != items) {
        bench_make_users_collection(items, 1);
        made = items;
    }
    const u32 partner = elem_list->id;
    std::vector<elem_queue*> queued;
    for (elem_queue* q = queue_list; q; q = q->next) queued.push_back(q);
    for (int k = 0; k < kStuck; k++) {
        elem_queue* q = queued[queued.size() * k / kStuck];
        if (q->hstick != partner) set_hstick(q->id, partner);
    }
    return partner;
}

void BM_LastStuckTo(benchmark::State& state) {
    const u32 partner = stuckCollection((int)state.range(0));
    for (auto _ : state) {
        elem* item;
        elem_queue* queued;
        last_stuck_to(partner, &elem::hstick, &item, &queued);
        benchmark::DoNotOptimize(queued);
    }
}

// The floor: the same records, in no order.
void BM_StuckToFloor(benchmark::State& state) {
    const u32 partner = stuckCollection((int)state.range(0));
    for (auto _ : state) {
        std::vector<elem*> items;
        std::vector<elem_queue*> queued;
        find_stuck_to(partner, &elem::hstick, &items, &queued);
        benchmark::DoNotOptimize(queued.data());
    }
}

// A change of the database between two updates of a window that shows the
// partner: the cache is filled again.
void BM_StickCacheAfterAChange(benchmark::State& state) {
    const u32 partner = stuckCollection((int)state.range(0));
    for (auto _ : state) {
        count_db_change();
        benchmark::DoNotOptimize(hardStuckFrom(partner, nullptr));
    }
}

void itemCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("items");
    for (int items : {100000, 1000000}) b->Arg(items);
}

BENCHMARK(BM_LastStuckTo)->Apply(itemCounts)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);
BENCHMARK(BM_StuckToFloor)->Apply(itemCounts)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);
BENCHMARK(BM_StickCacheAfterAChange)->Apply(itemCounts)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);

}  // namespace
