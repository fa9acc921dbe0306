// The duplicate manager's search over the generated 100,000-item collection
// with 2,000 queued items: the exact and the similar modes, with and without
// categories, as a change of mode runs them (the normalised texts are made
// once, when the dialog opens, and measured apart).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "collection/duplicate_finder.h"
#include "support/collection.h"

namespace {

// The cache of the whole collection, made once for the program.
std::vector<qaCache*>& collectionCache() {
    static std::vector<std::unique_ptr<qaCache>> records;
    static std::vector<qaCache*> cache;
    if (cache.empty()) {
        bench_make_collection(100000, 40, 2000, 1);
        for (elem* e = elem_list; e; e = e->next) records.emplace_back(new qaCache(e));
        for (elem_queue* q = queue_list; q; q = q->next) records.emplace_back(new qaCache(q));
        for (auto& r : records) {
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
        for (elem* e = elem_list; e; e = e->next) records.emplace_back(new qaCache(e));
        for (elem_queue* q = queue_list; q; q = q->next) records.emplace_back(new qaCache(q));
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_DuplicateCacheBuilt)->Unit(benchmark::kMillisecond);

// Arguments: the mode, then the category mode.
void BM_DuplicateSearch(benchmark::State& state) {
    std::vector<qaCache*>& cache = collectionCache();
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

}  // namespace
