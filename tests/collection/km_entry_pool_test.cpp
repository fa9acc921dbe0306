// The pool the knowledge manager's entries lie in: places that never
// overlap and keep what is written in them while others come and go,
// places given back taken again before the pool grows, and every run of
// pages back with the system once all its places are.
#include "collection/km_entry_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "collection/entry_slots.h"
#include "collection/knowledge_manager.h"

namespace {

struct poolCase {
    int places;     // places taken at once
    unsigned seed;  // the order half of them are given back in
};

class KmEntryPoolTest : public ::testing::TestWithParam<poolCase> {};

// Each place filled with its own number, across its whole size.
void mark(void* place, int number) { memset(place, number & 0xFF, sizeof(kmEntry)); }
bool marked(const void* place, int number) {
    const unsigned char* bytes = static_cast<const unsigned char*>(place);
    return std::all_of(bytes, bytes + sizeof(kmEntry), [number](unsigned char b) { return b == (number & 0xFF); });
}

TEST_P(KmEntryPoolTest, PlacesStayApartAreTakenAgainAndRunsGoBack) {
    const poolCase c = GetParam();
    const size_t before = kmEntryPool::mappedBytes();
    std::vector<void*> places;
    for (int i = 0; i < c.places; i++) {
        places.push_back(kmEntryPool::take(sizeof(kmEntry)));
        ASSERT_EQ((uintptr_t)places.back() % alignof(kmEntry), 0u);
        mark(places.back(), i);
    }
    std::vector<void*> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); i++)
        ASSERT_GE((char*)sorted[i] - (char*)sorted[i - 1], (long)sizeof(kmEntry)) << "places overlap";
    for (int i = 0; i < c.places; i++) ASSERT_TRUE(marked(places[i], i)) << i;
    const size_t full = kmEntryPool::mappedBytes();
    EXPECT_GT(full, before);

    // Half go back in any order; as many taken again fit in what is held.
    std::vector<int> order(places.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
    std::shuffle(order.begin(), order.end(), std::mt19937(c.seed));
    const size_t half = order.size() / 2;
    for (size_t k = 0; k < half; k++) kmEntryPool::give(places[order[k]]);
    for (size_t k = 0; k < half; k++) {
        places[order[k]] = kmEntryPool::take(sizeof(kmEntry));
        mark(places[order[k]], order[k]);
    }
    EXPECT_LE(kmEntryPool::mappedBytes(), full) << "the pool grew while places it held were free";
    for (int i = 0; i < c.places; i++) ASSERT_TRUE(marked(places[i], i)) << i;

    for (void* p : places) kmEntryPool::give(p);
    EXPECT_EQ(kmEntryPool::mappedBytes(), before) << "runs whose places all came back are still held";
}

INSTANTIATE_TEST_SUITE_P(Sizes, KmEntryPoolTest,
                         ::testing::Values(poolCase{1, 1}, poolCase{700, 2}, poolCase{5000, 3}, poolCase{60000, 4}));

// Entries made and deleted as the window makes them lie in the pool.
TEST(KmEntryPool, EntriesComeFromThePool) {
    const size_t before = kmEntryPool::mappedBytes();
    long record = 0;
    std::vector<kmEntry*> entries;
    for (int i = 0; i < 1000; i++) entries.push_back(new kmEntry(nullptr, &record, KM_ITEM));
    EXPECT_GT(kmEntryPool::mappedBytes(), before);
    for (FXTreeItem* e : entries) delete e;
    EXPECT_EQ(kmEntryPool::mappedBytes(), before);
}

// A background save's child gets no copy of the trees' large memory (the
// entries, the arrays of their sets): a copy would leave each page to fault
// here at its first write after the save (a click letting a hundred
// thousand chosen entries go wrote as many pages).
TEST(KmEntryPool, AForkedChildHasNoCopyOfTheTreesMemory) {
    long record = 0;
    kmEntry* entry = new kmEntry(nullptr, &record, KM_ITEM);
    const size_t slotCount = (size_t)1 << 18;
    FXTreeItem** slots = newEntrySlots(slotCount);
    const uintptr_t pageMask = ~(uintptr_t)(sysconf(_SC_PAGESIZE) - 1);
    const struct {
        const char* what;
        void* page;
    } cases[] = {{"an entry", (void*)((uintptr_t)entry & pageMask)}, {"a large set's array", (void*)slots}};
    for (const auto& c : cases) {
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // mincore tells a page the process does not map by ENOMEM.
            unsigned char in = 0;
            _exit(mincore(c.page, 1, &in) == -1 && errno == ENOMEM ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child holds a copy of " << c.what;
    }
    deleteEntrySlots(slots, slotCount);
    delete entry;
}

}  // namespace
