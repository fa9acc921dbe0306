// How the benchmarks report: a figure is the median of a benchmark's
// repetitions, with their minimum (the run least disturbed by the rest of
// the machine) beside it, never the minimum alone.
#pragma once
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

inline double repetitionMinimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// `repetitions` repetitions of the benchmark, reported as their median, mean
// and spread with the minimum beside them.
inline void repeatedWithMinimum(benchmark::internal::Benchmark* b, int repetitions) {
    b->Repetitions(repetitions)->ComputeStatistics("min", repetitionMinimum)->ReportAggregatesOnly(true);
}

// For ->Apply(): the same with a count fixed at compile time. Three for
// benchmarks whose every repetition makes a collection of a million items,
// five otherwise.
template <int repetitions = 5>
void medianWithMinimum(benchmark::internal::Benchmark* b) {
    repeatedWithMinimum(b, repetitions);
}
