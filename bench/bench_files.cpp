// Load and save of a generated collection in each of the database folder's
// item formats: elements.bin, elements.xml and queue.txt; the plain
// collection with many categories and a queue as large as the items, and the
// one shaped as users' folders are.
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const int kCategories = 1000;

// The collection of n items of a shape (plain: n queued items) stays built
// between benchmarks of the same size and shape.
int built = -1;
bench_shape built_shape = bench_shape::plain;
void ensure_collection(int n, bench_shape shape) {
    if (built == n && built_shape == shape) return;
    bench_make_shaped_collection(shape, n, kCategories, n, 1);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    built = n;
    built_shape = shape;
}

std::string file(const char* name) { return bench_folder() + name; }

template <class Save>
void run_save(benchmark::State& state, bench_shape shape, Save save) {
    int n = (int)state.range(0);
    ensure_collection(n, shape);
    for (auto _ : state)
        if (save() != 0) state.SkipWithError("save failed");
    state.SetComplexityN(n);
}

// Loading replaces the collection: it is rebuilt for the next benchmark.
template <class Save, class Clear, class Load>
void run_load(benchmark::State& state, bench_shape shape, Save save, Clear clear, Load load) {
    int n = (int)state.range(0);
    ensure_collection(n, shape);
    if (save() != 0) state.SkipWithError("save failed");
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        if (load() < 0) state.SkipWithError("load failed");
    }
    state.SetComplexityN(n);
    built = -1;
}

void clear_items() {
    erase_memory_after_ll();
    free_categories();
}

void BM_SaveBin(benchmark::State& state, bench_shape shape) {
    run_save(state, shape, [] { return save_bin(file("elements.bin").c_str()); });
}
void BM_LoadBin(benchmark::State& state, bench_shape shape) {
    run_load(state, shape, [] { return save_bin(file("elements.bin").c_str()); }, clear_items,
             [] { return load_bin(file("elements.bin").c_str()) == 0 ? 0 : -1; });
}
void BM_SaveXml(benchmark::State& state, bench_shape shape) {
    run_save(state, shape, [] { return save_xml(file("elements.xml").c_str()); });
}
void BM_LoadXml(benchmark::State& state, bench_shape shape) {
    run_load(state, shape, [] { return save_xml(file("elements.xml").c_str()); }, clear_items,
             [] { return load_xml(file("elements.xml").c_str()) == 0 ? 0 : -1; });
}
void BM_SaveQueue(benchmark::State& state, bench_shape shape) {
    run_save(state, shape, [] { return save_queue(); });
}
void BM_LoadQueue(benchmark::State& state, bench_shape shape) {
    run_load(
        state, shape, [] { return save_queue(); },
        [] {
            free_queue();
            elq_next_id = 1;
        },
        [] { return append_queue(file("queue.txt").c_str(), 0); });
}

// Each shape is a benchmark of its own, so that the growth with n is fitted per shape.
#define FILE_BENCH_OF(fn, shape)                                                                            \
    BENCHMARK_CAPTURE(fn, shape, bench_shape::shape)                                                        \
        ->Arg(25000)                                                                                        \
        ->Arg(100000)                                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                     \
        ->Complexity(benchmark::oN)                                                                         \
        ->Apply(medianWithMinimum)
#define FILE_BENCH(fn)      \
    FILE_BENCH_OF(fn, plain); \
    FILE_BENCH_OF(fn, users)

FILE_BENCH(BM_SaveBin);
FILE_BENCH(BM_LoadBin);
FILE_BENCH(BM_SaveXml);
FILE_BENCH(BM_LoadXml);
FILE_BENCH(BM_SaveQueue);
FILE_BENCH(BM_LoadQueue);

}  // namespace
