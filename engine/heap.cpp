// Every record a load allocates lands on fresh memory, and with ordinary
// pages each first touch of a page is a fault: at a million items those
// faults cost several times the reading itself. Growing the heap once and
// advising huge pages for it cuts them to one per two megabytes.
#include "engine/heap.h"
#include "engine/log.h"
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// Present when the leak checker is linked in.
extern "C" void __lsan_register_root_region(const void* p, size_t size) __attribute__((weak));
extern "C" void __lsan_unregister_root_region(const void* p, size_t size) __attribute__((weak));

namespace {
// True while heap_expect's padding is in force.
bool expecting = false;
const size_t kWorthPreparing = 32u << 20;  // below this the ordinary growth costs little
const size_t kBlock = 64u << 10;         // taken from the heap, being below the C library's mmap threshold
const size_t kHugePage = 2u << 20;       // the huge page the advice is for
const int kDefaultTopPad = 128 << 10;    // the C library's own padding of each growth
}  // namespace

void heap_expect(size_t bytes) {
    if (bytes < kWorthPreparing || expecting) return;
    // The next growth of the heap takes `bytes` more than it needs; blocks
    // taken until it happens find where it starts and are given back.
    std::vector<void*> taken;
    taken.reserve(bytes / kBlock + 64);
    char* before = (char*)sbrk(0);
    if (!mallopt(M_TOP_PAD, (int)std::min<size_t>(bytes, INT32_MAX))) return;
    expecting = true;
    while ((char*)sbrk(0) == before && taken.size() < taken.capacity()) {
        void* p = malloc(kBlock);
        if (!p) break;
        taken.push_back(p);
    }
    char* top = (char*)sbrk(0);
    uintptr_t from = ((uintptr_t)before + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
    if (top != before && (uintptr_t)top > from) madvise((void*)from, (uintptr_t)top - from, MADV_HUGEPAGE);
    for (auto p = taken.rbegin(); p != taken.rend(); ++p) free(*p);
}

void heap_expect_end() {
    if (!expecting) return;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    expecting = false;
}

namespace {
// Bytes of the mapping of a block of `bytes`: whole huge pages.
size_t mapped_bytes(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

void* heap_block(size_t bytes, bool* mapped) {
    // Only whole huge pages of a mapping are given huge pages: the block is
    // mapped from a huge page's start for whole huge pages, as the kernel
    // lays out a mapping a huge page longer, cut to size.
    size_t length = mapped_bytes(bytes);
    void* raw = bytes < kHugePage
                    ? MAP_FAILED
                    : mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *mapped = raw != MAP_FAILED;
    if (!*mapped) return xcalloc(1, bytes);
    char* block = (char*)(((uintptr_t)raw + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1));
    if (block != raw) munmap(raw, block - (char*)raw);
    if ((char*)raw + kHugePage != block) munmap(block + length, (char*)raw + kHugePage - block);
    madvise(block, length, MADV_HUGEPAGE);
    // The leak checker looks for pointers to the C library's blocks only in
    // what it knows: records in here point to texts allocated one by one.
    if (__lsan_register_root_region) __lsan_register_root_region(block, bytes);
    return block;
}

void heap_block_free(void* block, size_t bytes, bool mapped) {
    if (!block) return;
    if (!mapped) {
        free(block);
        return;
    }
    if (__lsan_unregister_root_region) __lsan_unregister_root_region(block, bytes);
    munmap(block, mapped_bytes(bytes));
}

#else
void heap_expect(size_t) {}
void heap_expect_end() {}
void* heap_block(size_t bytes, bool* mapped) {
    *mapped = false;
    return xcalloc(1, bytes);
}
void heap_block_free(void* block, size_t, bool) { free(block); }
#endif
