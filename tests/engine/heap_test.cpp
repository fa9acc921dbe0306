// The blocks a load fills: mapped from the kernel and known to the leak
// checker.
#include "engine/heap.h"
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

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

// True when the page holding p is in memory.
bool resident(const char* p) {
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    unsigned char in = 0;
    return mincore((void*)((uintptr_t)p & ~(page - 1)), 1, &in) == 0 && (in & 1);
}

// The pages of [from, to) in memory.
size_t resident_pages(const char* from, const char* to) {
    size_t n = 0;
    for (const char* p = from; p < to; p += 4096) n += resident(p);
    return n;
}

// A load's block gets its pages on a thread of its own ahead of the
// filling: never written there, never far beyond the filling or beyond
// what the filler expects to fill, and the pages readied past the filling's
// end given back.
TEST(HeapAheadTest, ReadiesPagesAheadOfTheFillingAndGivesBackTheRest) {
    const size_t bytes = 64 * kMB;
    bool mapped = false;
    char* block = (char*)heap_block(bytes, &mapped);
    ASSERT_TRUE(mapped);
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    bool can_ready = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(page, 4096);
    if (!can_ready) {
        heap_block_free(block, bytes, mapped);
        GTEST_SKIP() << "the kernel cannot fault pages in ahead";
    }
    {
        void* blocks[heap_ahead::kBlocks] = {block, nullptr};
        size_t sizes[heap_ahead::kBlocks] = {bytes, 0};
        heap_ahead ahead(blocks, sizes);
        size_t used[heap_ahead::kBlocks] = {0, 0}, more[heap_ahead::kBlocks] = {bytes, 0};
        ahead.filled(used, more);
        // Nothing is written yet, and the second megabyte comes in.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!resident(block + kMB) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(resident(block + kMB)) << "no page was readied ahead of the filling";

        // The filler writes 20 MB and a little, a megabyte at a time.
        const size_t filling = 20 * kMB + 1000;
        for (size_t at = 0; at < filling;) {
            size_t n = std::min(kMB, filling - at);
            memset(block + at, (int)(1 + at / kMB), n);
            at += n;
            used[0] = at;
            more[0] = bytes - at;
            ahead.filled(used, more);
        }
        // Now expecting much more, it has the lead readied before long,
        // and nothing far beyond.
        more[0] = bytes - filling;
        ahead.filled(used, more);
        while (!resident(block + 25 * kMB) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(resident(block + 25 * kMB)) << "the lead was not readied";
        EXPECT_EQ(resident_pages(block + 30 * kMB, block + bytes), 0u) << "pages readied far beyond the filling";
        more[0] = 1000;
        ahead.filled(used, more);

        // Expecting a few bytes more at the end, and then gone, it has
        // given back what lies past the filling's last huge page; the
        // bytes filled are as written.
    }
    EXPECT_EQ(resident_pages(block + 22 * kMB, block + bytes), 0u);
    for (size_t at = 0; at < 20 * kMB + 1000; at += 4093)
        ASSERT_EQ(block[at], (char)(1 + at / kMB)) << "at byte " << at;
    heap_block_free(block, bytes, mapped);
}

}  // namespace
