// A stable sort done in slices, for work that must let the windows repaint
// while it sorts many records: runs of a slice's length are sorted, then
// merged pass by pass into a buffer and back, a slice's worth of records
// between two steps however long the runs have grown, so that no step takes
// longer at a million records than at a thousand. The result is the one
// std::stable_sort gives.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace slicedSort {

// Merges the runs of `width` records of [from, from + count) pairwise into
// to, calling step() after each `slice` records moved; false when a step
// says to stop.
template <class In, class Out, class Less, class Step>
bool mergePass(In from, Out to, size_t count, size_t width, Less& less, size_t slice, Step& step) {
    size_t moved = 0;
    for (size_t start = 0; start < count; start += 2 * width) {
        In a = from + (long)start, aEnd = from + (long)std::min(count, start + width);
        In b = aEnd, bEnd = from + (long)std::min(count, start + 2 * width);
        Out out = to + (long)start;
        while (a != aEnd || b != bEnd) {
            // Equal records keep their order: the first run's go first.
            if (b == bEnd || (a != aEnd && !less(*b, *a)))
                *out++ = std::move(*a++);
            else
                *out++ = std::move(*b++);
            if (++moved == slice) {
                moved = 0;
                if (!step()) return false;
            }
        }
    }
    return true;
}

}  // namespace slicedSort

// Sorts [first, last) by less, calling step() after each slice sorted and
// after each slice's worth of records merged; a false step stops the sort
// and returns false, the range's records then left in no order (some may
// have been moved from).
template <class It, class Less, class Step>
bool stableSortInSlices(It first, It last, Less less, size_t slice, Step step) {
    const size_t count = (size_t)std::distance(first, last);
    for (size_t from = 0; from < count; from += slice) {
        std::stable_sort(first + (long)from, first + (long)std::min(count, from + slice), less);
        if (!step()) return false;
    }
    if (count <= slice) return true;
    std::vector<typename std::iterator_traits<It>::value_type> buffer(count);
    bool inBuffer = false;  // whether the last pass wrote the buffer
    for (size_t width = slice; width < count; width *= 2) {
        const bool done = inBuffer ? slicedSort::mergePass(buffer.begin(), first, count, width, less, slice, step)
                                   : slicedSort::mergePass(first, buffer.begin(), count, width, less, slice, step);
        if (!done) return false;
        inBuffer = !inBuffer;
    }
    if (inBuffer) std::move(buffer.begin(), buffer.end(), first);
    return true;
}
