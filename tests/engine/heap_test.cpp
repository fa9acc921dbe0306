// The blocks a load fills: mapped from the kernel, their pages made present
// by helper threads while the loader writes, and known to the leak checker.
#include "engine/heap.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

// Present when the leak checker is linked in.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

const size_t kMB = 1u << 20;

// The byte a loader writes at offset i.
unsigned char pattern(size_t i) { return (unsigned char)(i * 131 + 7); }

// A loader filling a large block while the threads run ahead of it, stopping
// well short of its end: every byte it wrote stays as written (the threads
// only make pages present, they never write), and what lies past it reads
// as zero, whether the threads had reached it or not.
TEST(PageAheadTest, LoaderBytesStayAndTheRestIsZero) {
    const size_t bytes = 96 * kMB, filled = 41 * kMB + 12345;
    bool mapped = false;
    unsigned char* block = (unsigned char*)heap_block(bytes, &mapped);
    ASSERT_TRUE(mapped);
    {
        PageAhead ahead({{block, bytes, mapped}, {nullptr, 0, false}});
        for (size_t at = 0; at < filled; at += 4096) {
            size_t end = std::min(filled, at + 4096);
            for (size_t i = at; i < end; i++) block[i] = pattern(i);
            ahead.filled(0, end);
        }
    }
    size_t wrong = 0;
    for (size_t i = 0; i < filled; i++) wrong += block[i] != pattern(i);
    EXPECT_EQ(wrong, 0u);
    size_t nonzero = 0;
    for (size_t i = filled; i < bytes; i++) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    heap_block_free(block, bytes, mapped);
}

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
