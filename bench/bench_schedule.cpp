// Scheduling over 100,000 items, of the plain collection and of one shaped
// as users' folders are: choosing the next item, grading with its training
// step, a training pass, the reviews-per-day limit at start-up and the
// statistics. Each benchmark's argument is the shape.
#include "engine/ann.h"
#include "engine/clock.h"
#include "engine/grading.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "engine/stats.h"
#include "support/collection.h"
#include "support/minimum.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const int kItems = 100000;

// An empty database folder for the network's files, removed at exit.
struct EmptyFolder {
    char path[32] = "/tmp/tessavoran-bench-XXXXXX";
    bool made = mkdtemp(path) != nullptr;
    ~EmptyFolder() {
        if (made) rmdir(path);
    }
};

// A collection of the benchmark's shape with the network initialised from an empty folder.
void prepare(const benchmark::State& state, unsigned seed) {
    static EmptyFolder folder;
    bench_make_shaped_collection((bench_shape)state.range(0), kItems, 40, 2000, seed);
    if (folder.made) snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", folder.path);
    vd_nn_init();
    vd_seed_random(seed);
}

void BM_ChooseNextItem(benchmark::State& state) {
    prepare(state, 1);
    for (auto _ : state) benchmark::DoNotOptimize(choose_next_elem(nullptr, 0));
}
BENCHMARK(BM_ChooseNextItem)->Apply(eachShape)->Apply(medianWithMinimum);

void BM_GradeWithTrainingStep(benchmark::State& state) {
    prepare(state, 2);
    int grade = 0;
    for (auto _ : state) {
        // The head is due while the collection has due items left.
        benchmark::DoNotOptimize(grade_elem(elem_list, (u16)(grade++ % 6)));
    }
}
BENCHMARK(BM_GradeWithTrainingStep)->Apply(eachShape)->Apply(medianWithMinimum);

void BM_TrainAnnPass(benchmark::State& state) {
    prepare(state, 3);
    for (auto _ : state) benchmark::DoNotOptimize(train_ann_pass());
}
BENCHMARK(BM_TrainAnnPass)->Apply(eachShape)->Apply(medianWithMinimum);

void BM_GetReviewsForDayAtStartUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare(state, 4);
        state.ResumeTiming();
        benchmark::DoNotOptimize(getReviewsForDay(100));
    }
}
BENCHMARK(BM_GetReviewsForDayAtStartUp)
    ->Apply(eachShape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply(medianWithMinimum);

void BM_StatisticsRecord(benchmark::State& state) {
    prepare(state, 5);
    db_stats s;
    for (auto _ : state) {
        get_stats(&s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_StatisticsRecord)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_ItemsAddedPerDay(benchmark::State& state) {
    prepare(state, 6);
    for (auto _ : state) make_added_per_day();
}
BENCHMARK(BM_ItemsAddedPerDay)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

}  // namespace
