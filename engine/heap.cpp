// Every record a load allocates lands on fresh memory, and with ordinary
// pages each first touch of a page is a fault: at a million items those
// faults cost several times the reading itself. Growing the heap once and
// advising huge pages for it cuts them to one per two megabytes.
#include "engine/heap.h"
#include "engine/log.h"
#include <algorithm>
#include <chrono>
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

void* heap_block(size_t bytes, bool* mapped) {
    void* block = bytes < kHugePage ? MAP_FAILED
                                    : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *mapped = block != MAP_FAILED;
    if (!*mapped) return xcalloc(1, bytes);
    madvise(block, bytes, MADV_HUGEPAGE);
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
    munmap(block, bytes);
}

namespace {
// How far ahead of the loader the threads make pages present; what they
// made present past the loader's end is given back.
const size_t kAhead = 16u << 20;
}  // namespace

PageAhead::PageAhead(void* block, size_t bytes, bool mapped) : block_((char*)block), bytes_(bytes) {
#if defined(MADV_POPULATE_WRITE)
    if (mapped && bytes >= 2 * kAhead)
        for (std::thread& t : threads_) t = std::thread([this] { run(); });
#endif
}

void PageAhead::run() {
#if defined(MADV_POPULATE_WRITE)
    while (!stop_.load(std::memory_order_relaxed)) {
        size_t from = claimed_.load(std::memory_order_relaxed);
        if (from >= bytes_) return;
        if (from >= filled_.load(std::memory_order_relaxed) + kAhead) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        size_t step = std::min(kHugePage, bytes_ - from);
        if (!claimed_.compare_exchange_weak(from, from + step, std::memory_order_relaxed)) continue;
        // A kernel without it says so at once: the loader then faults the pages in itself.
        if (madvise(block_ + from, step, MADV_POPULATE_WRITE) != 0) return;
    }
#endif
}

PageAhead::~PageAhead() {
    if (!threads_[0].joinable()) return;
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
    uintptr_t from = ((uintptr_t)block_ + filled_.load() + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
    uintptr_t to = (uintptr_t)block_ + claimed_.load();
    if (to > from) madvise((void*)from, to - from, MADV_DONTNEED);
}

#else
void heap_expect(size_t) {}
void heap_expect_end() {}
void* heap_block(size_t bytes, bool* mapped) {
    *mapped = false;
    return xcalloc(1, bytes);
}
PageAhead::PageAhead(void* block, size_t bytes, bool) : block_((char*)block), bytes_(bytes) {}
PageAhead::~PageAhead() {}
void PageAhead::run() {}
void heap_block_free(void* block, size_t, bool) { free(block); }
#endif
