// The database folder at 100,000 items: a full save (queue, binary and XML
// item files), a quick save and an open, of a collection with 10,000 queued
// items and short texts in two categories, and of one shaped as users'
// folders are.
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "support/collection.h"
#include "support/minimum.h"
#include "tests/test_database.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const int ITEMS = 100000, QUEUED = 10000;

std::string folder;

// An open folder holding the collection (0 the short texts, 1 the users'
// shape), saved once.
void open_collection(int shape) {
    engine_reset();
    char tmpl[] = "/tmp/tn-bench-db-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    folder = std::string(tmpl) + "/";
    if (shape) {
        bench_make_users_collection(ITEMS, 1);
        bench_write_folder(folder);
        engine_reset();
        if (vd_init(folder.c_str()) != 0) abort();
        return;
    }
    if (vd_init(folder.c_str()) != VD_NEW_DATABASE) abort();
    find_or_add_cat("other", -1);
    TestItemLoad load;
    for (int i = 0; i < ITEMS; i++) {
        std::string q = "question " + std::to_string(i);
        load.append(newTestRecord(1000000 + i, q.c_str(), "an answer of some length, as answers go", i % 2,
                                  (u16)(i * 200 / ITEMS), 5));
    }
    load.link();
    for (int i = 0; i < QUEUED; i++) {
        std::string q = "queued " + std::to_string(i);
        new_elq(q.c_str(), "answer", i % 2);
    }
    if (save_all(0)) abort();
}

void close_collection() {
    vd_deinit(1);
    engine_reset();
    std::string cmd = "rm -rf '" + folder + "'";
    if (system(cmd.c_str())) abort();
}

void BM_FullSave(benchmark::State& state) {
    open_collection((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(save_all(0));
    close_collection();
}
BENCHMARK(BM_FullSave)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_QuickSave(benchmark::State& state) {
    open_collection((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(save_elements(1));
    close_collection();
}
BENCHMARK(BM_QuickSave)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_Open(benchmark::State& state) {
    open_collection((int)state.range(0));
    vd_deinit(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vd_init(folder.c_str()));
        state.PauseTiming();
        vd_deinit(1);
        state.ResumeTiming();
    }
    vd_init(folder.c_str());
    close_collection();
}
BENCHMARK(BM_Open)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);
}  // namespace
