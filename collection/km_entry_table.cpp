// The entry set's array: open addressing with linear probing, kept at most
// three quarters full; an entry leaves by moving those after it back, so
// that no marker of a freed slot lengthens later searches.
#include "collection/km_entry_table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

size_t kmEntryTable::home(const void* record) const {
    // Fibonacci hashing: records lying side by side spread over the array.
    return (size_t)(((uint64_t)(uintptr_t)record * 0x9E3779B97F4A7C15ull) >> shift);
}

namespace {
// Arrays from this size on are mapped apart from the heap.
const size_t kMappedBytes = (size_t)1 << 20;
}  // namespace

size_t kmEntryTable::mapped = 0;

// A large array is pages of its own that the system clears as they are
// first touched, a few at every step of a fill, rather than all at once
// when the window opens (as the heap clears a block it gives again); they
// go back to the system with the array.
void kmEntryTable::freeSlots::operator()(FXTreeItem** array) const {
    if (bytes >= kMappedBytes) {
        munmap(array, bytes);
        mapped -= bytes;
    } else {
        free(array);
    }
}

void kmEntryTable::grow(size_t wanted) {
    std::unique_ptr<FXTreeItem*[], freeSlots> old(slots.release(), slots.get_deleter());
    const size_t oldCount = slotCount;
    int bits = 4;
    while (((size_t)1 << bits) < wanted) bits++;
    const size_t newCount = (size_t)1 << bits, bytes = newCount * sizeof(FXTreeItem*);
    void* array = bytes >= kMappedBytes ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                        : calloc(newCount, sizeof(FXTreeItem*));
    if (!array || array == MAP_FAILED) throw std::bad_alloc();
    if (bytes >= kMappedBytes) mapped += bytes;
    slots.reset(static_cast<FXTreeItem**>(array));
    slots.get_deleter().bytes = bytes;
    slotCount = newCount;
    shift = 64 - bits;
    count = 0;
    for (size_t i = 0; i < oldCount; i++)
        if (old[i]) insert(old[i]);
}

kmEntryTable& kmEntryTable::operator=(kmEntryTable&& other) noexcept {
    slots = std::move(other.slots);
    slotCount = other.slotCount;
    count = other.count;
    freeFrom = other.freeFrom;
    shift = other.shift;
    other.clear();
    return *this;
}

void kmEntryTable::reserve(size_t entries) {
    size_t wanted = entries + entries / 3 + 1;
    if (wanted > slotCount) grow(wanted);
}

void kmEntryTable::insert(FXTreeItem* entry) {
    if ((count + 1) * 4 > slotCount * 3) grow(slotCount * 2);
    const size_t mask = slotCount - 1;
    size_t i = home(entry->getData());
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = entry;
    count++;
    freeFrom = slotCount;
}

size_t kmEntryTable::slotOf(const FXTreeItem* entry) const {
    if (!slotCount) return SIZE_MAX;
    const size_t mask = slotCount - 1;
    for (size_t i = home(entry->getData()); slots[i]; i = (i + 1) & mask)
        if (slots[i] == entry) return i;
    return SIZE_MAX;
}

FXTreeItem* kmEntryTable::find(const void* record) const {
    if (!slotCount) return nullptr;
    const size_t mask = slotCount - 1;
    for (size_t i = home(record); slots[i]; i = (i + 1) & mask)
        if (slots[i]->getData() == record) return slots[i];
    return nullptr;
}

void kmEntryTable::eraseAt(size_t slot) {
    const size_t mask = slotCount - 1;
    slots[slot] = nullptr;
    count--;
    // Entries after the freed slot move into it when their home does not
    // lie between it and where they stand.
    for (size_t j = (slot + 1) & mask; slots[j]; j = (j + 1) & mask) {
        size_t h = home(slots[j]->getData());
        bool stays = slot <= j ? (slot < h && h <= j) : (slot < h || h <= j);
        if (stays) continue;
        slots[slot] = slots[j];
        slots[j] = nullptr;
        slot = j;
    }
}

bool kmEntryTable::erase(FXTreeItem* entry) {
    size_t i = slotOf(entry);
    if (i == SIZE_MAX) return false;
    eraseAt(i);
    return true;
}

FXTreeItem* kmEntryTable::takeAny() {
    // Taking the last entry of the array moves none back past it, so the
    // hint only ever comes down, and emptying the set walks the array once.
    while (freeFrom > 0 && !slots[freeFrom - 1]) freeFrom--;
    if (freeFrom == 0) return nullptr;
    FXTreeItem* entry = slots[freeFrom - 1];
    eraseAt(freeFrom - 1);
    return entry;
}

void kmEntryTable::clear() {
    slots.reset();
    slotCount = 0;
    count = 0;
    freeFrom = 0;
    shift = 64;
}
