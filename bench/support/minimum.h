// The minimum of a benchmark's repetitions, reported beside their median:
// the run least disturbed by the rest of the machine.
#pragma once
#include <algorithm>
#include <vector>

inline double repetitionMinimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
