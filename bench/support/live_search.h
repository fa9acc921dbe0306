// A whole pass of Find's live search, slice after slice, as the main
// window's chores run it, over the collection in the engine with the options
// theApp holds.
#pragma once
#include "framework/item_search.h"

#include <algorithm>
#include <chrono>

// The count the pass ends with; the longest slice's wall time, in ms, raised
// into longestSliceMs, and the slices added to *slices when given.
inline int liveSearchPass(const char* query, double& longestSliceMs, long* slices = nullptr) {
    FXString error;
    bool continuing = false;
    int result;
    do {
        auto begin = std::chrono::steady_clock::now();
        result = searchSlice(query, "", continuing, nullptr, nullptr, &error);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        longestSliceMs = std::max(longestSliceMs, ms);
        continuing = true;
        if (slices) ++*slices;
    } while (result == -1);
    return result;
}
