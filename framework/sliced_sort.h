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

// The sort of one range taken up a slice at a time: it can be left between
// two slices and taken up again, by an event loop's next step say, as long
// as nothing else touches the range meanwhile.
template <class T>
class slicedStableSort {
public:
    explicit slicedStableSort(size_t slice) : slice(slice) {}

    // Does the next slice's work on [first, last), which holds the records
    // of the first call each time: sorts the next run, or merges the next
    // slice's worth of records (going on into the next pass when a pass
    // ends before that). True when a slice's work was done and more may
    // follow; false once the range is sorted.
    template <class It, class Less>
    bool step(It first, It last, Less& less);

private:
    // Merges the pass's pairs of runs from `from` into `to`, from where the
    // last step left off, until `moved` reaches a slice (true) or the pass
    // ends (false).
    template <class In, class Out, class Less>
    bool merge(In from, Out to, size_t count, Less& less, size_t& moved);

    size_t slice;               // records sorted, or merged, in a step
    size_t sortedRuns = 0;      // records of the runs sorted so far
    size_t width = 0;           // the length of the runs the pass under way merges, 0 before the first pass
    size_t start = 0;           // where the pair of runs being merged begins
    size_t a = 0, b = 0;        // the next record of the pair's first run and of its second
    size_t movedBack = 0;       // records moved back from the buffer at the end
    bool inBuffer = false;      // whether the records lie in the buffer (the last pass wrote it)
    bool done = false;          // whether the range is sorted
    std::vector<T> buffer;      // the other half of each pass, made a slice at a time as the first writes it
};

template <class T>
template <class In, class Out, class Less>
bool slicedStableSort<T>::merge(In from, Out to, size_t count, Less& less, size_t& moved) {
    for (; start < count; start += 2 * width, a = start, b = std::min(count, start + width)) {
        const size_t aEnd = std::min(count, start + width), bEnd = std::min(count, start + 2 * width);
        while (a < aEnd || b < bEnd) {
            Out out = to + (long)(a + b - aEnd);
            // Equal records keep their order: the first run's go first.
            if (b == bEnd || (a < aEnd && !less(*(from + (long)b), *(from + (long)a))))
                *out = std::move(*(from + (long)a++));
            else
                *out = std::move(*(from + (long)b++));
            if (++moved == slice) return true;
        }
    }
    return false;
}

template <class T>
template <class It, class Less>
bool slicedStableSort<T>::step(It first, It last, Less& less) {
    if (done) return false;
    const size_t count = (size_t)std::distance(first, last);
    if (sortedRuns < count) {
        const size_t end = std::min(count, sortedRuns + slice);
        std::stable_sort(first + (long)sortedRuns, first + (long)end, less);
        sortedRuns = end;
        return true;
    }
    if (!width && count > slice) {
        // Made whole at once, a million records' buffer held the window
        // while the system gave it its pages.
        buffer.reserve(count);
        width = slice;
        b = width;
    }
    size_t moved = 0;
    while (width && width < count) {
        // The first pass writes the buffer in order, a slice at most past
        // what it wrote: the buffer is made that far.
        if (buffer.size() < count) buffer.resize(std::min(count, a + b - std::min(count, start + width) + slice));
        if (inBuffer ? merge(buffer.begin(), first, count, less, moved) : merge(first, buffer.begin(), count, less, moved))
            return true;
        // The pass is over: the next merges runs twice as long, counting its
        // records from none.
        inBuffer = !inBuffer;
        width *= 2;
        start = a = moved = 0;
        b = std::min(count, width);
    }
    if (inBuffer && movedBack < count) {
        const size_t end = std::min(count, movedBack + slice);
        std::move(buffer.begin() + (long)movedBack, buffer.begin() + (long)end, first + (long)movedBack);
        movedBack = end;
        if (movedBack < count) return true;
    }
    std::vector<T>().swap(buffer);
    done = true;
    return false;
}

// Sorts [first, last) by less, calling step() after each slice sorted and
// after each slice's worth of records merged; a false step stops the sort
// and returns false, the range's records then left in no order (some may
// have been moved from).
template <class It, class Less, class Step>
bool stableSortInSlices(It first, It last, Less less, size_t slice, Step step) {
    slicedStableSort<typename std::iterator_traits<It>::value_type> sort(slice);
    while (sort.step(first, last, less))
        if (!step()) return false;
    return true;
}
