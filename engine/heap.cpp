// Every record a load allocates lands on fresh memory, and with ordinary
// pages each first touch of a page is a fault: at a million items those
// faults cost several times the reading itself. Growing the heap once and
// advising huge pages for it cuts them to one per two megabytes.
#include "engine/heap.h"
#include "engine/helper_thread.h"
#include "engine/log.h"
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
const size_t kHugePage = 2u << 20;  // the huge page the advice is for
}  // namespace

size_t heap_huge_pages(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// Present when the leak checker is linked in.
extern "C" void __lsan_register_root_region(const void* p, size_t size) __attribute__((weak));
extern "C" void __lsan_unregister_root_region(const void* p, size_t size) __attribute__((weak));

namespace {
// True while heap_expect's padding is in force.
bool expecting = false;
const size_t kWorthPreparing = 32u << 20;  // below this the ordinary growth costs little
const size_t kBlock = 64u << 10;         // taken from the heap, being below the C library's mmap threshold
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
    uintptr_t from = heap_huge_pages((uintptr_t)before);
    if (top != before && (uintptr_t)top > from) madvise((void*)from, (uintptr_t)top - from, MADV_HUGEPAGE);
    for (auto p = taken.rbegin(); p != taken.rend(); ++p) free(*p);
}

void heap_expect_end() {
    if (!expecting) return;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    expecting = false;
}

void* heap_block(size_t bytes, bool* mapped, bool huge) {
    // Only whole huge pages of a mapping are given huge pages: the block is
    // mapped from a huge page's start for whole huge pages, as the kernel
    // lays out a mapping a huge page longer, cut to size.
    size_t length = heap_huge_pages(bytes);
    void* raw = bytes < kHugePage
                    ? MAP_FAILED
                    : mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *mapped = raw != MAP_FAILED;
    if (!*mapped) return xcalloc(1, bytes);
    char* block = (char*)heap_huge_pages((uintptr_t)raw);
    if (block != raw) munmap(raw, block - (char*)raw);
    if ((char*)raw + kHugePage != block) munmap(block + length, (char*)raw + kHugePage - block);
    madvise(block, length, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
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
    munmap(block, heap_huge_pages(bytes));
}

#else
void heap_expect(size_t) {}
void heap_expect_end() {}
void* heap_block(size_t bytes, bool* mapped, bool) {
    *mapped = false;
    return xcalloc(1, bytes);
}
void heap_block_free(void* block, size_t, bool) { free(block); }
#endif

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
namespace {
const size_t kReadyStep = kHugePage;    // bytes readied at a time: a huge page of a block from heap_block
const size_t kReadyLead = 4u << 20;     // how far ahead of the filling the pages are readied
const size_t kWorthReadying = 8u << 20; // a smaller block costs its filler little to fault itself
}  // namespace

struct heap_ahead::state {
    std::mutex lock;               // guards what follows but the thread
    std::condition_variable wake;  // the filler gave room to a waiting thread, or the filling is over
    char* block[kBlocks];          // the blocks followed; null = not followed
    size_t bytes[kBlocks];         // their sizes
    size_t used[kBlocks];          // bytes of each the filler filled
    size_t limit[kBlocks];         // bytes of each that may be readied: a lead past used, within what is expected
    bool waiting = false;          // the thread waits for the filler to give room
    bool done = false;             // the filling is over
    size_t readied[kBlocks];       // bytes of each readied, from the start
    std::thread thread;            // the readying

    // Bytes of block i readied ahead of its filling.
    size_t ahead(int i) const { return readied[i] - std::min(readied[i], used[i]); }
    // The block whose readied pages lie least ahead of its filling, among
    // those with a page left to ready; -1 when none.
    int next() const {
        int pick = -1;
        for (int i = 0; i < kBlocks; i++)
            if (block[i] && readied[i] < limit[i] && (pick < 0 || ahead(i) < ahead(pick))) pick = i;
        return pick;
    }

    void run() {
        std::unique_lock<std::mutex> held(lock);
        while (!done) {
            int i = next();
            if (i < 0) {
                waiting = true;
                wake.wait(held);
                waiting = false;
                continue;
            }
            // Pages the filler is writing in are its own already.
            size_t from = std::max(readied[i], used[i] & ~(kReadyStep - 1));
            size_t n = std::min(kReadyStep, bytes[i] - from);
            held.unlock();
            // Faults the pages in writable without writing a byte, so the
            // filler may be writing beside them; a kernel that cannot do
            // that leaves every page to the filler.
            bool readied_them = madvise(block[i] + from, n, MADV_POPULATE_WRITE) == 0;
            held.lock();
            if (!readied_them) break;
            readied[i] = from + n;
        }
    }
};

heap_ahead::heap_ahead(void* const blocks[kBlocks], const size_t bytes[kBlocks]) : s_(nullptr) {
    bool worth = false;
    for (int i = 0; i < kBlocks; i++) worth |= blocks[i] && bytes[i] >= kWorthReadying;
    if (!worth) return;
    s_ = new state;
    for (int i = 0; i < kBlocks; i++) {
        s_->block[i] = bytes[i] >= kWorthReadying ? (char*)blocks[i] : nullptr;
        s_->bytes[i] = bytes[i];
        s_->used[i] = s_->limit[i] = s_->readied[i] = 0;
    }
    try {
        s_->thread = start_helper_thread("record pages", [s = s_] { s->run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the filler faults its pages itself.
        delete s_;
        s_ = nullptr;
    }
}

void heap_ahead::filled(const size_t used[kBlocks], const size_t more[kBlocks]) {
    if (!s_) return;
    std::lock_guard<std::mutex> held(s_->lock);
    for (int i = 0; i < kBlocks; i++) {
        s_->used[i] = used[i];
        s_->limit[i] = std::min(s_->bytes[i], used[i] + std::min(kReadyLead, more[i]));
    }
    if (s_->waiting && s_->next() >= 0) s_->wake.notify_one();
}

heap_ahead::~heap_ahead() {
    if (!s_) return;
    {
        std::lock_guard<std::mutex> held(s_->lock);
        s_->done = true;
    }
    s_->wake.notify_one();
    s_->thread.join();
    // Pages readied past the filling's last huge page were never needed;
    // the filler's own faults would not have reached them.
    for (int i = 0; i < kBlocks; i++) {
        size_t kept = std::min(s_->bytes[i], (s_->used[i] + kReadyStep - 1) & ~(kReadyStep - 1));
        if (s_->block[i] && s_->readied[i] > kept) madvise(s_->block[i] + kept, s_->readied[i] - kept, MADV_DONTNEED);
    }
    delete s_;
}
#else
struct heap_ahead::state {};
heap_ahead::heap_ahead(void* const*, const size_t*) : s_(nullptr) {}
heap_ahead::~heap_ahead() {}
void heap_ahead::filled(const size_t*, const size_t*) {}
#endif
