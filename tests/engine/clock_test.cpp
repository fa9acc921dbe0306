// The test seams of the engine's clock and random source: a frozen "now"
// and a seed that repeats the same draws.
#include "engine/clock.h"
#include <gtest/gtest.h>
#include <cstdlib>

TEST(Clock, FrozenTimeAndSeedRepeat) {
    vd_set_now(1700000000);
    EXPECT_EQ(vd_now(), 1700000000);
    vd_set_now(0);
    EXPECT_NEAR((double)vd_now(), (double)time(nullptr), 2.0);

    vd_seed_random(42);
    int a = rand(), b = rand();
    vd_seed_random(42);
    EXPECT_EQ(rand(), a);
    EXPECT_EQ(rand(), b);
}
