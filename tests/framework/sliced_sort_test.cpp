// The sort in slices: the order std::stable_sort gives for counts around
// the slice's length, equal keys keeping their order; no step that does more
// than a slice's worth of work, however many the records; and a step that
// says stop ends it.
#include "framework/sliced_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// Keys with many repeats, each record knowing where it started.
std::vector<std::pair<int, size_t>> records(size_t count) {
    std::mt19937 random(7);
    std::vector<std::pair<int, size_t>> out;
    for (size_t i = 0; i < count; i++) out.emplace_back((int)(random() % 50), i);
    return out;
}

bool byKey(const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) { return a.first < b.first; }

TEST(SlicedSortTest, GivesTheStableOrder) {
    const size_t slice = 16;
    for (size_t count : {0, 1, 15, 16, 17, 32, 33, 100, 16 * 16 * 3 + 5}) {
        std::vector<std::pair<int, size_t>> sliced = records(count), whole = sliced;
        size_t steps = 0;
        EXPECT_TRUE(stableSortInSlices(sliced.begin(), sliced.end(), byKey, slice, [&] { return ++steps > 0; }));
        std::stable_sort(whole.begin(), whole.end(), byKey);
        EXPECT_EQ(sliced, whole) << count << " records";
    }
}

TEST(SlicedSortTest, NoStepDoesMoreThanASlicesWorth) {
    const size_t slice = 16;
    size_t compared = 0, most = 0;
    auto counted = [&](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) {
        compared++;
        return a.first < b.first;
    };
    auto step = [&] {
        most = std::max(most, compared);
        compared = 0;
        return true;
    };
    // Merging the last two runs alone would take thousands of comparisons.
    std::vector<std::pair<int, size_t>> many = records(512 * slice);
    ASSERT_TRUE(stableSortInSlices(many.begin(), many.end(), counted, slice, step));
    EXPECT_LE(std::max(most, compared), slice * slice) << "no more than a slice sorted the slowest way";
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), byKey));
}

// A record that counts how often one is made or written: the buffer's
// making and the move back out of it cost as comparisons do, a million
// records' worth in one step holding the window as long.
struct tallied {
    static size_t writes;  // records made, or moved into, since the last step
    int key = 0;
    size_t start = 0;
    tallied() { writes++; }
    tallied(int k, size_t s) : key(k), start(s) { writes++; }
    tallied(tallied&& o) noexcept : key(o.key), start(o.start) { writes++; }
    tallied& operator=(tallied&& o) noexcept {
        key = o.key;
        start = o.start;
        writes++;
        return *this;
    }
};
size_t tallied::writes = 0;

TEST(SlicedSortTest, NoStepWritesMoreThanAFewSlicesOfRecords) {
    const size_t slice = 16;
    // An odd number of merge passes leaves the records in the buffer, to be moved back.
    for (size_t count : {slice * 512, slice * 256}) {
        std::vector<tallied> many;
        many.reserve(count);
        for (const auto& r : records(count)) many.emplace_back(r.first, r.second);
        size_t most = 0;
        tallied::writes = 0;
        auto less = [](const tallied& a, const tallied& b) { return a.key < b.key; };
        ASSERT_TRUE(stableSortInSlices(many.begin(), many.end(), less, slice, [&] {
            most = std::max(most, tallied::writes);
            tallied::writes = 0;
            return true;
        }));
        // No more than a run sorted the slowest way; the buffer made, or
        // moved back, whole would be thousands.
        EXPECT_LE(std::max(most, tallied::writes), slice * slice) << count << " records";
        EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), less));
        for (size_t i = 1; i < count; i++) {
            if (many[i - 1].key == many[i].key) {
                ASSERT_LT(many[i - 1].start, many[i].start) << "stable";
            }
        }
    }
}

TEST(SlicedSortTest, StopsWhenAStepSaysSo) {
    // In the sorting of the slices, in the first merge pass, and the last step.
    for (size_t stopAt : {2, 20, 80}) {
        std::vector<std::pair<int, size_t>> r = records(16 * 16);
        size_t steps = 0;
        EXPECT_FALSE(stableSortInSlices(r.begin(), r.end(), byKey, 16, [&] { return ++steps < stopAt; }));
        EXPECT_EQ(steps, stopAt);
    }
}

}  // namespace

namespace {

// The sort left between two slices and taken up again, its records moved to
// another vector meanwhile (as the vector's owner is moved), ends as one
// sort in a go does.
TEST(SlicedSortTest, TakenUpAgainAfterItsRecordsMoved) {
    std::vector<std::pair<int, size_t>> sorted = records(16 * 16 * 3 + 5), whole = sorted;
    slicedStableSort<std::pair<int, size_t>> sort(16);
    auto less = byKey;
    size_t slices = 0;
    while (sort.step(sorted.begin(), sorted.end(), less)) {
        slices++;
        std::vector<std::pair<int, size_t>> moved = std::move(sorted);
        sorted = std::move(moved);
    }
    EXPECT_FALSE(sort.step(sorted.begin(), sorted.end(), less)) << "nothing is left once sorted";
    std::stable_sort(whole.begin(), whole.end(), byKey);
    EXPECT_EQ(sorted, whole);
    EXPECT_GT(slices, 3u * 16);
}

}  // namespace
