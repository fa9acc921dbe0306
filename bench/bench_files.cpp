// Load and save of a generated collection in each of the database folder's
// item formats: elements.bin, elements.xml and queue.txt.
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include "support/collection.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const int kCategories = 1000;

// The collection of n items (and n queued items) stays built between benchmarks of the same size.
int built = -1;
void ensure_collection(int n) {
    if (built == n) return;
    bench_make_collection(n, kCategories, n, 1);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    built = n;
}

std::string file(const char* name) { return bench_folder() + name; }

template <class Save>
void run_save(benchmark::State& state, Save save) {
    int n = (int)state.range(0);
    ensure_collection(n);
    for (auto _ : state)
        if (save() != 0) state.SkipWithError("save failed");
    state.SetComplexityN(n);
}

// Loading replaces the collection: it is rebuilt for the next benchmark.
template <class Save, class Clear, class Load>
void run_load(benchmark::State& state, Save save, Clear clear, Load load) {
    int n = (int)state.range(0);
    ensure_collection(n);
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

void BM_SaveBin(benchmark::State& state) {
    run_save(state, [] { return save_bin(file("elements.bin").c_str()); });
}
void BM_LoadBin(benchmark::State& state) {
    run_load(state, [] { return save_bin(file("elements.bin").c_str()); }, clear_items,
             [] { return load_bin(file("elements.bin").c_str()) == 0 ? 0 : -1; });
}
void BM_SaveXml(benchmark::State& state) {
    run_save(state, [] { return save_xml(file("elements.xml").c_str()); });
}
void BM_LoadXml(benchmark::State& state) {
    run_load(state, [] { return save_xml(file("elements.xml").c_str()); }, clear_items,
             [] { return load_xml(file("elements.xml").c_str()) == 0 ? 0 : -1; });
}
void BM_SaveQueue(benchmark::State& state) {
    run_save(state, [] { return save_queue(); });
}
void BM_LoadQueue(benchmark::State& state) {
    run_load(
        state, [] { return save_queue(); },
        [] {
            free_queue();
            elq_next_id = 1;
        },
        [] { return append_queue(file("queue.txt").c_str(), 0); });
}

#define FILE_BENCH(fn) \
    BENCHMARK(fn)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)->Repetitions(5)->ReportAggregatesOnly(true)

FILE_BENCH(BM_SaveBin);
FILE_BENCH(BM_LoadBin);
FILE_BENCH(BM_SaveXml);
FILE_BENCH(BM_LoadXml);
FILE_BENCH(BM_SaveQueue);
FILE_BENCH(BM_LoadQueue);

}  // namespace
