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

// For ->Apply(): `repetitions` repetitions, reported as their median, mean
// and spread with the minimum beside them. Three for benchmarks whose every
// repetition makes a collection of a million items, five otherwise.
template <int repetitions = 5>
void medianWithMinimum(benchmark::internal::Benchmark* b) {
    b->Repetitions(repetitions)->ComputeStatistics("min", repetitionMinimum)->ReportAggregatesOnly(true);
}
