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
#include <system_error>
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
// How far ahead of the loader the threads make a block's pages present;
// what they made present past the loader's end is given back.
const size_t kAhead = 16u << 20;
// Threads at most: clearing pages scales with processors up to about this many.
const unsigned kMostThreads = 4;
}  // namespace

PageAhead::PageAhead(std::initializer_list<Block> blocks) {
#if defined(MADV_POPULATE_WRITE)
    int i = 0;
    bool worth = false;
    for (const Block& b : blocks) {
        if (i == kMostBlocks) break;
        Stream& s = streams_[i++];
        // A smaller load is over before the threads would pay for their start.
        if (!b.mapped || b.bytes < 4 * kAhead) continue;
        s.start = (char*)b.start;
        s.bytes = b.bytes;
        worth = true;
    }
    // One processor is the loader's.
    unsigned cpus = std::thread::hardware_concurrency();
    unsigned n = cpus > 1 ? std::min(cpus - 1, kMostThreads) : 0;
    // Without threads (none to be had) the loader faults the pages in itself.
    try {
        for (unsigned t = 0; worth && t < n; t++) threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
    }
#else
    (void)blocks;
#endif
}

void PageAhead::run() {
#if defined(MADV_POPULATE_WRITE)
    while (!stop_.load(std::memory_order_relaxed)) {
        // The block whose loader is nearest to the pages made present.
        Stream* next = nullptr;
        size_t least = SIZE_MAX, from = 0;
        bool left = false;
        for (Stream& s : streams_) {
            size_t claimed = s.claimed.load(std::memory_order_relaxed);
            if (claimed >= s.bytes) continue;
            left = true;
            size_t filled = s.filled.load(std::memory_order_relaxed);
            size_t lead = claimed > filled ? claimed - filled : 0;
            // How much a block will hold is known only once it is filled:
            // the lead grows with what is filled, so that a block filled
            // little is not given many pages it never uses.
            if (lead < std::min(kAhead, kHugePage + filled / 2) && lead < least) least = lead, next = &s, from = claimed;
        }
        if (!left) return;
        if (!next) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        size_t step = std::min(kHugePage, next->bytes - from);
        if (!next->claimed.compare_exchange_weak(from, from + step, std::memory_order_relaxed)) continue;
        // A kernel without it says so at once: the loader then faults the pages in itself.
        if (madvise(next->start + from, step, MADV_POPULATE_WRITE) != 0) return;
    }
#endif
}

PageAhead::~PageAhead() {
    if (threads_.empty()) return;
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
    for (Stream& s : streams_) {
        if (!s.bytes) continue;
        uintptr_t from = ((uintptr_t)s.start + s.filled.load() + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
        uintptr_t to = (uintptr_t)s.start + s.claimed.load();
        if (to > from) madvise((void*)from, to - from, MADV_DONTNEED);
    }
}

#else
void heap_expect(size_t) {}
void heap_expect_end() {}
void* heap_block(size_t bytes, bool* mapped) {
    *mapped = false;
    return xcalloc(1, bytes);
}
PageAhead::PageAhead(std::initializer_list<Block>) {}
PageAhead::~PageAhead() {}
void PageAhead::run() {}
void heap_block_free(void* block, size_t, bool) { free(block); }
#endif
