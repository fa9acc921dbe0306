// A stable sort done in slices, for work that must let the windows repaint
// while it sorts many records: runs of a slice's length are sorted, then
// merged pass by pass, each merge of two runs a step. The result is the one
// std::stable_sort gives.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>

// Sorts [first, last) by less, calling step() after each slice sorted and
// each merge; a false step stops the sort, the range left in some order,
// and returns false.
template <class It, class Less, class Step>
bool stableSortInSlices(It first, It last, Less less, size_t slice, Step step) {
    const size_t count = (size_t)std::distance(first, last);
    for (size_t from = 0; from < count; from += slice) {
        std::stable_sort(first + (long)from, first + (long)std::min(count, from + slice), less);
        if (!step()) return false;
    }
    for (size_t width = slice; width < count; width *= 2)
        for (size_t from = 0; from + width < count; from += 2 * width) {
            std::inplace_merge(first + (long)from, first + (long)(from + width),
                               first + (long)std::min(count, from + 2 * width), less);
            if (!step()) return false;
        }
    return true;
}
