// The blocks a load fills: mapped from the kernel and known to the leak
// checker.
#include "engine/heap.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

// Present when the leak checker is linked in.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

const size_t kMB = 1u << 20;

// Records in a mapped block point to texts allocated one by one: such a
// text is not lost while the block holds it, and the leak checker must see
// that too (a process may end with the loaded list still in place).
__attribute__((noinline)) void keep_only_in(void** slot) { *slot = malloc(100); }

TEST(HeapBlockTest, BlocksHeldOnlyInAMappedBlockAreNotLeaks) {
    if (!__lsan_do_recoverable_leak_check) GTEST_SKIP() << "no leak checker in this build";
    const size_t bytes = 8 * kMB;
    bool mapped = false;
    void** block = (void**)heap_block(bytes, &mapped);
    ASSERT_TRUE(mapped);
    void** slot = block + bytes / sizeof(void*) / 2;
    keep_only_in(slot);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    free(*slot);
    heap_block_free(block, bytes, mapped);
}

}  // namespace
