// The engine at 100,000 and 1,000,000 items, as a user meets it, on the
// plain collection and on one shaped as users' folders are: the program
// opening a folder in a fresh process against cat reading the files it
// reads, a full save against writing the same bytes (with the same fsyncs,
// renames and commit mark), choosing and grading with few and with most
// items due, the reviews-per-day limit, importing a tab file (1,000,000
// lines against 100,000), and the peak memory an item costs.
#include "engine/ann.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/schedule.h"
#include "support/collection.h"
#include "support/fresh_process.h"
#include "support/minimum.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pairs alternate this often per benchmark run; the figures are their
// medians, with their minima beside them.
const int kPairs = 15;

// The peak resident size (kB) of a run of the program, as time(1) sees it:
// a child spawned straight from this large process would be charged with
// this process's size.
long peak_kb(const std::vector<std::string>& args, int status) {
    std::string report = bench_folder() + "peak";
    std::vector<std::string> timed = {"/usr/bin/time", "-q", "-f", "%M", "-o", report};
    timed.insert(timed.end(), args.begin(), args.end());
    long kb = -1;
    if (run_process(timed, status) < 0) return kb;
    FILE* f = fopen(report.c_str(), "r");
    if (f && fscanf(f, "%ld", &kb) != 1) kb = -1;
    if (f) fclose(f);
    return kb;
}

// The folder holds a saved collection of n items in a shape: the plain one
// with n / 10 queued items, or the users' one.
int saved_items = -1;
bench_shape saved_shape = bench_shape::plain;
void ensure_saved_folder(int n, bench_shape shape) {
    if (saved_items == n && saved_shape == shape) return;
    bench_make_shaped_collection(shape, n, 40, n / 10, 1);
    bench_write_folder(bench_folder());
    engine_reset();
    saved_items = n;
    saved_shape = shape;
}

// The program itself opening the folder in command-line mode to delete an
// item that is not there (so it saves nothing, and exits with 1), paired
// with cat reading the very files the open reads; both fresh processes, their
// exit included, alternating.
void BM_OpenFreshProcess(benchmark::State& state) {
    int n = (int)state.range(0);
    ensure_saved_folder(n, (bench_shape)state.range(1));
    std::vector<std::string> program = {TESSAVORAN_PROGRAM, "-d", bench_folder(), "--delete-item", "1"};
    std::vector<std::string> cat = {"/bin/cat"};
    for (const char* name : kOpenedFiles) cat.push_back(bench_folder() + name);
    for (auto _ : state) {
        PairTimes times;
        for (int i = 0; i < kPairs; i++) {
            double opened = run_process(program, 1);
            double read = run_process(cat, 0);
            if (opened < 0 || read < 0) {
                state.SkipWithError("a process failed");
                return;
            }
            times.ours.push_back(opened);
            times.floors["cat"].push_back(read);
        }
        state.SetIterationTime(median(times.ours));
        times.report(state);
    }
    state.counters["peak_bytes_per_item"] = (double)(peak_kb(program, 1) - peak_kb(cat, 0)) * 1024 / n;
}

// A full save of the open folder, paired with writing the same bytes plainly
// (write_plainly), alternating.
void BM_FullSave(benchmark::State& state) {
    int n = (int)state.range(0);
    ensure_saved_folder(n, (bench_shape)state.range(1));
    if (vd_init(bench_folder().c_str()) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    if (save_all(0) != 0) state.SkipWithError("save failed");
    const std::vector<std::string> contents = saved_contents(bench_folder());
    for (auto _ : state) {
        PairTimes times;
        for (int i = 0; i < kPairs; i++) {
            auto start = std::chrono::steady_clock::now();
            if (save_all(0) != 0) {
                state.SkipWithError("save failed");
                break;
            }
            times.ours.push_back(seconds_since(start));
            times.floors["plain_write"].push_back(write_plainly(contents));
        }
        if (times.ours.size() < (size_t)kPairs) break;
        state.SetIterationTime(median(times.ours));
        times.report(state);
    }
    vd_deinit(1);
    engine_reset();
    saved_items = -1;
}

// Arguments: the items, then the shape (0 plain, 1 users').
#define PAIRED_BENCH(fn)                                                                                        \
    BENCHMARK(fn)                                                                                               \
        ->ArgsProduct({{100000, 1000000}, {0, 1}})                                                               \
        ->ArgNames({"items", "shape"})                                                                          \
        ->Unit(benchmark::kMillisecond)                                                                         \
        ->UseManualTime()                                                                                       \
        ->Iterations(1)

PAIRED_BENCH(BM_OpenFreshProcess);
PAIRED_BENCH(BM_FullSave);

// An empty folder for the network's files.
void init_network() {
    static char made[] = "/tmp/tessavoran-bench-nn-XXXXXX";
    static bool ok = mkdtemp(made) != nullptr;
    if (ok) snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", made);
    vd_nn_init();
}

// Choosing the next item (categories not mixed, as by default, or mixed) and
// grading it, at 1,000,000 items of a shape with the share state.range(0) %
// of them due.
void BM_ChooseAndGrade(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(2), 1000000, 40, 0, 7, state.range(0) / 100.0);
    init_network();
    vd_seed_random(7);
    int mix = (int)state.range(1);
    u16 grade = 0;
    for (auto _ : state) {
        elem* e = choose_elem(nullptr, 0, mix);
        if (!e) {
            state.SkipWithError("nothing due");
            break;
        }
        benchmark::DoNotOptimize(grade_elem(e, grade));
        grade = (u16)((grade + 1) % 6);
    }
    engine_reset();
}
BENCHMARK(BM_ChooseAndGrade)
    ->ArgsProduct({{5, 80}, {0, 1}, {0, 1}})
    ->ArgNames({"due%", "mix", "shape"})
    ->Unit(benchmark::kMicrosecond)
    // A fixed count: fast choices would otherwise use up the few due items.
    ->Iterations(10000)
    ->Apply(medianWithMinimum<3>);

// The reviews-per-day limit as the program applies it at start-up, at
// 1,000,000 items of a shape with the share state.range(0) % of them due.
void BM_ReviewsPerDayLimit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_shaped_collection((bench_shape)state.range(1), 1000000, 40, 0, 9, state.range(0) / 100.0);
        init_network();
        state.ResumeTiming();
        benchmark::DoNotOptimize(getReviewsForDay(100));
    }
    engine_reset();
}
BENCHMARK(BM_ReviewsPerDayLimit)
    ->ArgsProduct({{5}, {0, 1}})
    ->ArgNames({"due%", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

// Seconds an import of the file into an emptied queue takes; -1 when it
// did not queue every line.
double seconds_of_import(const std::string& path, int lines) {
    free_queue();
    auto start = std::chrono::steady_clock::now();
    if (tn_import(path.c_str(), 0) != lines) return -1;
    return seconds_since(start);
}

// Importing a tab file of 1,000,000 lines of a shape into an emptied queue
// (the time reported), paired with the same import of 100,000 lines,
// alternating: "ms_100k" and "x_100k", the ratio of the medians, with the
// minima beside them ("min_ms", "min_ms_100k" and "x_100k_min", the ratio of
// the minima).
void BM_ImportTabFile(benchmark::State& state) {
    const bench_shape shape = (bench_shape)state.range(0);
    const std::string small = bench_tab_file(100000, shape), large = bench_tab_file(1000000, shape);
    engine_reset();
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    for (auto _ : state) {
        std::vector<double> smallTimes, largeTimes;
        for (int i = 0; i < kPairs; i++) {
            smallTimes.push_back(seconds_of_import(small, 100000));
            largeTimes.push_back(seconds_of_import(large, 1000000));
            if (smallTimes.back() < 0 || largeTimes.back() < 0) {
                state.SkipWithError("import failed");
                return;
            }
        }
        state.SetIterationTime(median(largeTimes));
        state.counters["median_ms"] = median(largeTimes) * 1e3;
        state.counters["min_ms"] = repetitionMinimum(largeTimes) * 1e3;
        state.counters["ms_100k"] = median(smallTimes) * 1e3;
        state.counters["min_ms_100k"] = repetitionMinimum(smallTimes) * 1e3;
        state.counters["x_100k"] = median(largeTimes) / median(smallTimes);
        state.counters["x_100k_min"] = repetitionMinimum(largeTimes) / repetitionMinimum(smallTimes);
    }
    engine_reset();
}
BENCHMARK(BM_ImportTabFile)->Apply(eachShape)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
