// The arrays of the entry sets.
#include "collection/entry_slots.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {
// Arrays from this size on are mapped apart from the heap.
const size_t kMappedBytes = (size_t)1 << 20;
size_t mapped = 0;  // bytes of all arrays mapped apart from the heap now
}  // namespace

size_t entrySlotsMappedBytes() { return mapped; }

// A large array is pages of its own that the system clears as they are
// first touched, a few at every step of a fill, rather than all at once
// when the window opens (as the heap clears a block it gives again); they
// go back to the system with the array.
FXTreeItem** newEntrySlots(size_t count) {
    const size_t bytes = count * sizeof(FXTreeItem*);
    void* array = bytes >= kMappedBytes ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                        : calloc(count, sizeof(FXTreeItem*));
    if (!array || array == MAP_FAILED) throw std::bad_alloc();
    if (bytes >= kMappedBytes) {
        mapped += bytes;
        // As the entries' pages (km_entry_pool.cpp): no background save's
        // child reads a tree, and a copy would have each page fault here
        // at its first write after the save.
        madvise(array, bytes, MADV_DONTFORK);
    }
    return static_cast<FXTreeItem**>(array);
}

void deleteEntrySlots(FXTreeItem** slots, size_t count) {
    const size_t bytes = count * sizeof(FXTreeItem*);
    if (bytes >= kMappedBytes) {
        munmap(slots, bytes);
        mapped -= bytes;
    } else {
        free(slots);
    }
}
