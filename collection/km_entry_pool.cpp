// Runs of pages, each starting at a multiple of the largest run's size, so
// that an entry finds its run from its own address; each run keeps its free
// places in a list of their own. Runs grow with the pool, from a few pages
// to a megabyte: a small collection holds little, a large one has few runs
// to map and unmap.
#include "collection/km_entry_pool.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

const size_t kSmallestRun = (size_t)64 << 10;
const size_t kLargestRun = (size_t)1 << 20;
// How many places ahead of the one given a run never used yet has its
// memory brought into the processor's cache for writing: a new entry's
// first stores would otherwise each wait for memory, which over a
// million entries no cache holds.
const uint32_t kPrefetchAhead = 6;

// The head of a run; its places follow it.
struct run {
    run* prev;        // neighbours among the runs with a free place
    run* next;
    void* freed;      // the first place freed and not taken again; each holds the next
    size_t bytes;     // the run's bytes, its head included
    uint32_t live;    // places taken and not given back
    uint32_t used;    // places ever taken: those after them were never given
    uint32_t size;    // the bytes of a place
    uint32_t places;  // the places of the run
};
const size_t kHeadBytes = (sizeof(run) + 15) & ~(size_t)15;

run* withRoom = nullptr;  // the runs with a free place, the one to take from first
size_t mapped = 0;        // the bytes of all runs

void link(run* r) {
    r->prev = nullptr;
    r->next = withRoom;
    if (withRoom) withRoom->prev = r;
    withRoom = r;
}

void unlink(run* r) {
    if (r->prev)
        r->prev->next = r->next;
    else
        withRoom = r->next;
    if (r->next) r->next->prev = r->prev;
}

bool full(const run* r) { return !r->freed && r->used == r->places; }

// A new run for places of `size` bytes, as large as the runs held already
// (within the bounds): its pages are had from the system in one go, as
// a fill soon writes them all, which costs far less than a fault on each.
run* newRun(size_t size) {
    const size_t bytes = std::min(kLargestRun, std::max(kSmallestRun, mapped));
    // An aligned place is found in a reservation one alignment larger; what
    // lies around the run goes back.
    char* area = static_cast<char*>(mmap(nullptr, bytes + kLargestRun, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (area == MAP_FAILED) throw std::bad_alloc();
    char* start = reinterpret_cast<char*>(((uintptr_t)area + kLargestRun - 1) & ~(uintptr_t)(kLargestRun - 1));
    char* end = area + bytes + kLargestRun;
    if (mmap(start, bytes, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0) == MAP_FAILED) {
        munmap(area, bytes + kLargestRun);
        throw std::bad_alloc();
    }
    if (start > area) munmap(area, (size_t)(start - area));
    if (start + bytes < end) munmap(start + bytes, (size_t)(end - start - bytes));
    // A background save's child writes the store, never the tree: without
    // a copy of these pages it leaves them writable here, where a click
    // after a save would otherwise fault once on each page of the entries
    // it lets go (a hundred thousand chosen entries lie on as many pages).
    madvise(start, bytes, MADV_DONTFORK);
    mapped += bytes;
    run* r = reinterpret_cast<run*>(start);
    r->freed = nullptr;
    r->bytes = bytes;
    r->live = r->used = 0;
    r->size = (uint32_t)size;
    r->places = (uint32_t)((bytes - kHeadBytes) / size);
    link(r);
    return r;
}

}  // namespace

namespace kmEntryPool {

void* take(size_t bytes) {
    const size_t size = (bytes + 15) & ~(size_t)15;
    run* r = withRoom && withRoom->size == size ? withRoom : newRun(size);
    void* place;
    if (r->freed) {
        place = r->freed;
        ASAN_UNPOISON_MEMORY_REGION(place, r->size);
        r->freed = *static_cast<void**>(place);
    } else {
        place = reinterpret_cast<char*>(r) + kHeadBytes + (size_t)r->used++ * r->size;
        if (r->used + kPrefetchAhead <= r->places) {
            const char* ahead = static_cast<const char*>(place) + (size_t)kPrefetchAhead * r->size;
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + r->size - 1, 1);
        }
    }
    r->live++;
    if (full(r)) unlink(r);
    return place;
}

void give(void* place) {
    if (!place) return;
    run* r = reinterpret_cast<run*>((uintptr_t)place & ~(uintptr_t)(kLargestRun - 1));
    const bool wasFull = full(r);
    *static_cast<void**>(place) = r->freed;
    r->freed = place;
    // An entry used after it was freed is caught as a heap block's would be.
    ASAN_POISON_MEMORY_REGION(place, r->size);
    if (--r->live == 0) {
        if (!wasFull) unlink(r);
        mapped -= r->bytes;
        // Whatever is mapped here next is no entry's.
        ASAN_UNPOISON_MEMORY_REGION(r, r->bytes);
        munmap(r, r->bytes);
    } else if (wasFull) {
        link(r);
    }
}

size_t mappedBytes() { return mapped; }

}  // namespace kmEntryPool
