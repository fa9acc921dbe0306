// Whole-collection operations of the item store at 100,000 items: bulk
// deletion of a category, deletion of many items one at a time beside the
// forced review's selection, duplicate removal, queue loading and the
// next-item choice, on a collection of short texts with every tenth
// repeated and on one shaped as users' folders are. Each benchmark's argument is the shape.
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/duplicate_removal.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "support/collection.h"
#include "support/minimum.h"
#include "tests/test_database.h"
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {
const int ITEMS = 100000;

// Items spread over two categories and 200 days, every tenth text
// repeated; or (shape 1) the users' shape, its queue emptied.
void build_collection(const benchmark::State& state) {
    if (state.range(0)) {
        bench_make_users_collection(ITEMS, 1);
        free_queue();
        return;
    }
    engine_reset();
    vd_set_now(1700000000);
    time_of_start = 1700000000 - 100 * 86400;
    find_or_add_cat("other", -1);
    TestItemLoad load;
    for (int i = 0; i < ITEMS; i++) {
        std::string q = "question " + std::to_string(i % 10 == 0 ? 0 : i);
        load.append(newTestRecord(1000000 + i, q.c_str(), "answer", i % 2, (u16)(i * 200 / ITEMS), 5));
    }
    load.link();
}

void BM_DeleteCategory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        build_collection(state);
        select_elems(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(delete_cat(1));
    }
}
BENCHMARK(BM_DeleteCategory)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// A tenth of the items deleted one at a time while the forced review's
// selection holds every item, as a window's per-item commands and the
// merge's take-back delete them: each leaves the selection from its place.
void BM_DeleteItemsOneByOneFromTheSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        build_collection(state);
        select_elems(nullptr);
        std::vector<elem*> doomed;
        int i = 0;
        for (elem* e = elem_list; e; e = e->next)
            if (i++ % 10 == 0) doomed.push_back(e);
        state.ResumeTiming();
        for (elem* e : doomed) delete_elem(e);
    }
}
BENCHMARK(BM_DeleteItemsOneByOneFromTheSelection)
    ->Apply(eachShape)
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

void BM_RemoveElemDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        build_collection(state);
        state.ResumeTiming();
        benchmark::DoNotOptimize(remove_elem_duplicates(1));
    }
}
BENCHMARK(BM_RemoveElemDuplicates)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// The texts of queued items: numbered questions with one answer, or the
// users' shape's.
std::vector<bench_pair> queued_texts(const benchmark::State& state) {
    if (state.range(0)) return bench_users_texts(ITEMS, 2);
    std::vector<bench_pair> texts;
    for (int i = 0; i < ITEMS; i++) texts.push_back({"queued question " + std::to_string(i), "answer"});
    return texts;
}

void BM_LoadQueue(benchmark::State& state) {
    std::vector<bench_pair> texts = queued_texts(state);
    for (auto _ : state) {
        state.PauseTiming();
        engine_reset();
        state.ResumeTiming();
        for (const bench_pair& t : texts) new_elq(t.q.c_str(), t.a.c_str(), 0);
    }
}
BENCHMARK(BM_LoadQueue)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_RemoveElqDuplicates(benchmark::State& state) {
    std::vector<bench_pair> texts = queued_texts(state);
    for (auto _ : state) {
        state.PauseTiming();
        engine_reset();
        for (int i = 0; i < ITEMS; i++) new_elq(texts[i].q.c_str(), texts[i].a.c_str(), i % 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(remove_elq_duplicates(1));
    }
}
BENCHMARK(BM_RemoveElqDuplicates)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_ChooseNextAhead(benchmark::State& state) {
    build_collection(state);
    for (auto _ : state) benchmark::DoNotOptimize(choose_next_elem(nullptr, 1));
}
BENCHMARK(BM_ChooseNextAhead)->Apply(eachShape)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);

void BM_ChooseByCategory(benchmark::State& state) {
    build_collection(state);
    for (auto _ : state) benchmark::DoNotOptimize(choose_elem(nullptr, 0, 0));
}
BENCHMARK(BM_ChooseByCategory)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);
}  // namespace
