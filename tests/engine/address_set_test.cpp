// The record watch's set of addresses against std::unordered_set, which it
// replaced: after every insert and removal both hold the same addresses,
// whether the addresses lie apart or side by side (records carved from one
// block), through growth (a block left a few slots at a time, with inserts
// and removals meanwhile), removals that move the probes after them, and
// moves of the whole set.
#include "engine/address_set.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

namespace {

// Whether the set answers as the oracle does for every address of the pool.
::testing::AssertionResult sameAs(const address_set& set, const std::unordered_set<const void*>& oracle,
                                  const std::vector<const void*>& pool) {
    if (set.size() != oracle.size() || set.empty() != oracle.empty())
        return ::testing::AssertionFailure() << "size " << set.size() << ", expected " << oracle.size();
    for (const void* a : pool)
        if (set.contains(a) != (oracle.count(a) > 0))
            return ::testing::AssertionFailure() << a << (oracle.count(a) ? " missing" : " held");
    return ::testing::AssertionSuccess();
}

TEST(AddressSetTest, AnswersAsAnUnorderedSetThroughInsertsAndRemovals) {
    // Records side by side (one block), a stride apart, and scattered.
    static char block[1 << 16];
    struct poolCase {
        const char* name;
        size_t stride;
        bool scattered;
    } cases[] = {{"side by side", 16, false}, {"a record apart", 64, false}, {"scattered", 0, true}};
    for (const poolCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::vector<const void*> pool;
        for (size_t i = 0; i < 3000; i++)
            pool.push_back(c.scattered ? block + random() % sizeof block : block + (i * c.stride) % sizeof block);
        address_set set;
        std::unordered_set<const void*> oracle;
        // Inserts outweigh removals, then removals: the set grows past many
        // doublings, and empties again.
        for (int phase = 0; phase < 2; phase++)
            for (int step = 0; step < 20000; step++) {
                const void* a = pool[random() % pool.size()];
                const bool add = random() % 4 != 0 ? phase == 0 : phase == 1;
                if (add) {
                    set.insert(a);
                    oracle.insert(a);
                } else {
                    set.erase(a);
                    oracle.erase(a);
                }
                ASSERT_EQ(set.contains(a), oracle.count(a) > 0) << "step " << step;
                if (step % 97 == 0) {
                    ASSERT_TRUE(sameAs(set, oracle, pool)) << "step " << step;
                }
            }
        ASSERT_TRUE(sameAs(set, oracle, pool));
        for (const void* a : pool) {
            set.erase(a);
            oracle.erase(a);
        }
        EXPECT_TRUE(sameAs(set, oracle, pool));
        // Null is never held, and an empty set answers.
        set.insert(nullptr);
        EXPECT_FALSE(set.contains(nullptr));
        EXPECT_TRUE(set.empty());
    }
}

// A set of its first size kept half full by as many removals as inserts:
// runs of probes wrap round its end, and removals move them back across it.
TEST(AddressSetTest, ProbesThatWrapRoundTheEnd) {
    static char block[1 << 12];
    for (unsigned seed = 1; seed <= 20; seed++) {
        std::mt19937 random(seed);
        std::vector<const void*> pool;
        for (int i = 0; i < 32; i++) pool.push_back(block + random() % sizeof block);
        address_set set;
        std::unordered_set<const void*> oracle;
        for (int step = 0; step < 2000; step++) {
            const void* a = pool[random() % pool.size()];
            if (random() % 2) {
                set.insert(a);
                oracle.insert(a);
            } else {
                set.erase(a);
                oracle.erase(a);
            }
            ASSERT_TRUE(sameAs(set, oracle, pool)) << "seed " << seed << ", step " << step;
        }
    }
}

// A set moved away takes its addresses along and leaves an empty one that
// takes new ones; clear forgets them all.
TEST(AddressSetTest, MovedAndClearedSets) {
    static int records[100];
    address_set set;
    for (int& r : records) set.insert(&r);
    address_set taken(std::move(set));
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(&records[5]));
    EXPECT_EQ(taken.size(), 100u);
    EXPECT_TRUE(taken.contains(&records[5]));
    set.insert(&records[1]);
    EXPECT_TRUE(set.contains(&records[1]));
    set = std::move(taken);
    EXPECT_EQ(set.size(), 100u);
    EXPECT_TRUE(taken.empty());
    set.clear();
    EXPECT_FALSE(set.contains(&records[1]));
    EXPECT_TRUE(set.empty());
}

}  // namespace
