// Whole-collection operations of the item store at 100,000 items: bulk
// deletion of a category, duplicate removal, queue loading and the next-item choice.
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "tests/test_database.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
const int ITEMS = 100000;

// Items spread over two categories and 200 days, every tenth text repeated.
void build_collection() {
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
        build_collection();
        select_elems(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(delete_cat(1));
    }
}
BENCHMARK(BM_DeleteCategory)->Unit(benchmark::kMillisecond);

void BM_RemoveElemDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        build_collection();
        state.ResumeTiming();
        benchmark::DoNotOptimize(remove_elem_duplicates(1));
    }
}
BENCHMARK(BM_RemoveElemDuplicates)->Unit(benchmark::kMillisecond);

void BM_LoadQueue(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < ITEMS; i++) texts.push_back("queued question " + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        engine_reset();
        state.ResumeTiming();
        for (const std::string& t : texts) new_elq(t.c_str(), "answer", 0);
    }
}
BENCHMARK(BM_LoadQueue)->Unit(benchmark::kMillisecond);

void BM_RemoveElqDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine_reset();
        for (int i = 0; i < ITEMS; i++) new_elq(("q" + std::to_string(i)).c_str(), "a", i % 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(remove_elq_duplicates(1));
    }
}
BENCHMARK(BM_RemoveElqDuplicates)->Unit(benchmark::kMillisecond);

void BM_ChooseNextAhead(benchmark::State& state) {
    build_collection();
    for (auto _ : state) benchmark::DoNotOptimize(choose_next_elem(nullptr, 1));
}
BENCHMARK(BM_ChooseNextAhead)->Unit(benchmark::kMicrosecond);

void BM_ChooseByCategory(benchmark::State& state) {
    build_collection();
    for (auto _ : state) benchmark::DoNotOptimize(choose_elem(nullptr, 0, 0));
}
BENCHMARK(BM_ChooseByCategory)->Unit(benchmark::kMillisecond);
}  // namespace
