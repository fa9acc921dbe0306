// The duplicate manager's search over the generated collection with 2,000
// queued items: the exact and the similar modes, with and without
// categories, as a change of mode runs them (the normalised texts are made
// once, when the dialog opens, and measured apart). The growth pairs run the
// same scan over 100,000 and 1,000,000 items, one after the other in each
// run, and report both times and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "collection/duplicate_finder.h"
#include "engine/heap.h"
#include "engine/items.h"
#include "support/collection.h"

namespace {

// The records of the engine's items and queued items, made as the duplicate
// manager makes them: one each, on a heap prepared for them all.
void makeRecords(std::vector<std::unique_ptr<qaCache>>& records) {
    heap_expect((size_t)(get_total_count()) * kQaCacheHeapBytes);
    for (elem* e = elem_list; e; e = e->next) records.emplace_back(new qaCache(e));
    for (elem_queue* q = queue_list; q; q = q->next) records.emplace_back(new qaCache(q));
    heap_expect_end();
}

// The cache of a collection of n items, made once for the program. The
// search reads only the cached texts and categories, so a cache outlives the
// engine's records once another collection replaces them.
std::vector<qaCache*>& collectionCache(int n) {
    static std::map<int, std::vector<std::unique_ptr<qaCache>>> records;
    static std::map<int, std::vector<qaCache*>> caches;
    std::vector<qaCache*>& cache = caches[n];
    if (cache.empty()) {
        bench_make_collection(n, 40, 2000, 1);
        std::vector<std::unique_ptr<qaCache>>& own = records[n];
        makeRecords(own);
        for (auto& r : own) {
            r->decode();
            cache.push_back(r.get());
        }
    }
    return cache;
}

void BM_DuplicateCacheBuilt(benchmark::State& state) {
    bench_make_collection(100000, 40, 2000, 1);
    for (auto _ : state) {
        std::vector<std::unique_ptr<qaCache>> records;
        makeRecords(records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_DuplicateCacheBuilt)->Unit(benchmark::kMillisecond);

// Arguments: the mode, then the category mode.
void BM_DuplicateSearch(benchmark::State& state) {
    std::vector<qaCache*>& cache = collectionCache(100000);
    std::vector<duplicateGroup> groups;
    for (auto _ : state) {
        findDuplicateGroups(cache, (int)state.range(0), (int)state.range(1), groups);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = (double)groups.size();
    state.SetItemsProcessed(state.iterations() * (int64_t)cache.size());
}
BENCHMARK(BM_DuplicateSearch)
    ->ArgNames({"mode", "catmode"})
    ->Args({DUP_SAME_QA, 0})
    ->Args({DUP_SAME_Q, 1})
    ->Args({DUP_SIMILAR_QA, 0})
    ->Args({DUP_SIMILAR_Q, 0})
    ->Args({DUP_SIMILAR_Q, 1})
    ->Args({DUP_SIMILAR_A, 1})
    ->Unit(benchmark::kMillisecond);

double secondsOfSearch(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups) {
    auto start = std::chrono::steady_clock::now();
    findDuplicateGroups(cache, mode, catmode, groups);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The scan at 1,000,000 items (the time reported) paired with the same scan
// at 100,000 items in each run: "ms_100k" and "x_100k", the ratio of the two.
void BM_DuplicateSearchGrowth(benchmark::State& state) {
    std::vector<qaCache*>& small = collectionCache(100000);
    std::vector<qaCache*>& large = collectionCache(1000000);
    const int mode = (int)state.range(0), catmode = (int)state.range(1);
    std::vector<duplicateGroup> groups;
    double smallTotal = 0, largeTotal = 0;
    for (auto _ : state) {
        double smallTime = secondsOfSearch(small, mode, catmode, groups);
        double largeTime = secondsOfSearch(large, mode, catmode, groups);
        state.SetIterationTime(largeTime);
        smallTotal += smallTime;
        largeTotal += largeTime;
    }
    state.counters["groups_1m"] = (double)groups.size();
    state.counters["ms_100k"] = smallTotal * 1000 / (double)state.iterations();
    state.counters["x_100k"] = smallTotal > 0 ? largeTotal / smallTotal : 0;
}
// The three exact modes, and the similar questions within and across
// categories: the similar modes' costs grow alike, and each of their runs
// at 1,000,000 items takes seconds.
BENCHMARK(BM_DuplicateSearchGrowth)
    ->ArgNames({"mode", "catmode"})
    ->ArgsProduct({{DUP_SAME_QA, DUP_SAME_A}, {0}})
    ->Args({DUP_SAME_Q, 1})
    ->ArgsProduct({{DUP_SIMILAR_Q}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
