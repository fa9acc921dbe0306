// The set's array: open addressing with linear probing, at most three
// quarters full and at least an eighth; an entry leaves by moving those
// after it back, so that no marker of a freed slot lengthens later searches.
#include "collection/tree_entry_set.h"

#include <algorithm>
#include <cstdint>
#include <utility>

size_t treeEntrySet::saltFor(const treeEntrySet* set) { return (size_t)((uint64_t)(uintptr_t)set * 0xBF58476D1CE4E5B9ull); }

size_t treeEntrySet::home(const FXTreeItem* entry) const {
    // Fibonacci hashing: entries lying side by side spread over the array.
    return (size_t)((((uint64_t)(uintptr_t)entry ^ salt) * 0x9E3779B97F4A7C15ull) >> shift);
}

size_t treeEntrySet::slotOf(const FXTreeItem* entry) const {
    if (!slotCount) return SIZE_MAX;
    const size_t mask = slotCount - 1;
    for (size_t i = home(entry); slots[i]; i = (i + 1) & mask)
        if (slots[i] == entry) return i;
    return SIZE_MAX;
}

void treeEntrySet::rehash(size_t wanted) {
    std::unique_ptr<FXTreeItem*[]> old(std::move(slots));
    const size_t oldCount = slotCount;
    int bits = 4;
    while (((size_t)1 << bits) < wanted) bits++;
    slotCount = (size_t)1 << bits;
    shift = 64 - bits;
    slots.reset(new FXTreeItem*[slotCount]());
    entries = 0;
    for (size_t i = 0; i < oldCount; i++)
        if (old[i]) insert(old[i]);
}

bool treeEntrySet::insert(FXTreeItem* entry) {
    if ((entries + 1) * 4 > slotCount * 3) rehash(slotCount * 2);
    const size_t mask = slotCount - 1;
    size_t i = home(entry);
    for (; slots[i]; i = (i + 1) & mask)
        if (slots[i] == entry) return false;
    slots[i] = entry;
    entries++;
    return true;
}

size_t treeEntrySet::erase(const FXTreeItem* entry) {
    size_t slot = slotOf(entry);
    if (slot == SIZE_MAX) return 0;
    const size_t mask = slotCount - 1;
    slots[slot] = nullptr;
    entries--;
    // Entries after the freed slot move into it when their home does not
    // lie between it and where they stand.
    for (size_t j = (slot + 1) & mask; slots[j]; j = (j + 1) & mask) {
        size_t h = home(slots[j]);
        bool stays = slot <= j ? (slot < h && h <= j) : (slot < h || h <= j);
        if (stays) continue;
        slots[slot] = slots[j];
        slots[j] = nullptr;
        slot = j;
    }
    // A set that shrank much is walked as often as it is searched.
    if (slotCount > 16 && entries * 8 < slotCount) rehash(entries * 2);
    return 1;
}

void treeEntrySet::clear() {
    slots.reset();
    slotCount = 0;
    entries = 0;
    shift = 64;
}

void treeEntrySet::swap(treeEntrySet& other) noexcept {
    std::swap(slots, other.slots);
    std::swap(slotCount, other.slotCount);
    std::swap(entries, other.entries);
    std::swap(shift, other.shift);
    std::swap(salt, other.salt);
}

treeEntrySet& treeEntrySet::operator=(const treeEntrySet& other) {
    if (this == &other) return *this;
    clear();
    if (other.slotCount) {
        slots.reset(new FXTreeItem*[other.slotCount]);
        std::copy(other.slots.get(), other.slots.get() + other.slotCount, slots.get());
    }
    slotCount = other.slotCount;
    entries = other.entries;
    shift = other.shift;
    salt = other.salt;
    return *this;
}

bool treeEntrySet::operator==(const treeEntrySet& other) const {
    if (entries != other.entries) return false;
    for (FXTreeItem* e : *this)
        if (!other.count(e)) return false;
    return true;
}
