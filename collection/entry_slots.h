// Tree entries in one flat array, found by a key each gives (the record it
// shows, or its own address): a million entries cost eight bytes and a half
// each instead of a node, a bucket and a malloc header, and the whole array
// is freed in one go. Open addressing with linear probing, at most three
// quarters full; an entry leaves by moving those after it back, so that no
// marker of a freed slot lengthens later searches. The knowledge manager's
// record sets and the trees' selections are built on it.
#pragma once
#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <utility>

// An array of `count` null slots; large ones are pages of their own (see
// entry_slots.cpp). Throws std::bad_alloc.
FXTreeItem** newEntrySlots(size_t count);
void deleteEntrySlots(FXTreeItem** slots, size_t count);
// Bytes the sets' arrays hold apart from the heap now: the heap's own
// figures miss them, and the memory benchmarks add them in.
size_t entrySlotsMappedBytes();

// KeyOf: a copyable function object giving an entry's key as a uintptr_t;
// an entry's key must stay the same while it is in the set.
template <class KeyOf>
class entrySlots {
public:
    size_t size() const { return held; }
    bool empty() const { return held == 0; }

protected:
    explicit entrySlots(KeyOf keyOf = KeyOf()) : keyOf(keyOf) {}
    ~entrySlots() { release(); }
    entrySlots(const entrySlots&) = delete;
    entrySlots& operator=(const entrySlots&) = delete;

    // Fibonacci hashing: keys lying side by side spread over the array.
    size_t home(uintptr_t key) const { return (size_t)(((uint64_t)key * 0x9E3779B97F4A7C15ull) >> shift); }
    size_t homeOf(const FXTreeItem* entry) const { return home(keyOf(entry)); }

    // The entry's slot, SIZE_MAX when it is not in the set.
    size_t slotOf(const FXTreeItem* entry) const {
        if (!slotCount) return SIZE_MAX;
        const size_t mask = slotCount - 1;
        for (size_t i = homeOf(entry); slots[i]; i = (i + 1) & mask)
            if (slots[i] == entry) return i;
        return SIZE_MAX;
    }

    // Adds the entry, the array grown first when it would be more than
    // three quarters full; false when it was there already.
    bool place(FXTreeItem* entry) {
        if ((held + 1) * 4 > slotCount * 3) resize(slotCount * 2);
        const size_t mask = slotCount - 1;
        size_t i = homeOf(entry);
        for (; slots[i]; i = (i + 1) & mask)
            if (slots[i] == entry) return false;
        slots[i] = entry;
        held++;
        return true;
    }

    void eraseAt(size_t slot) {
        const size_t mask = slotCount - 1;
        slots[slot] = nullptr;
        held--;
        // Entries after the freed slot move into it when their home does not
        // lie between it and where they stand.
        for (size_t j = (slot + 1) & mask; slots[j]; j = (j + 1) & mask) {
            size_t h = homeOf(slots[j]);
            bool stays = slot <= j ? (slot < h && h <= j) : (slot < h || h <= j);
            if (stays) continue;
            slots[slot] = slots[j];
            slots[j] = nullptr;
            slot = j;
        }
    }

    // Moves the entries into an array of the least power of two (16 at
    // least) that holds `wanted` slots.
    void resize(size_t wanted) {
        FXTreeItem** old = slots;
        const size_t oldCount = slotCount;
        int bits = 4;
        while (((size_t)1 << bits) < wanted) bits++;
        slots = newEntrySlots((size_t)1 << bits);
        slotCount = (size_t)1 << bits;
        shift = 64 - bits;
        held = 0;
        for (size_t i = 0; i < oldCount; i++)
            if (old[i]) place(old[i]);
        if (old) deleteEntrySlots(old, oldCount);
    }

    // Empties the set and frees its array.
    void release() {
        if (slots) deleteEntrySlots(slots, slotCount);
        slots = nullptr;
        slotCount = 0;
        held = 0;
        shift = 64;
    }

    void swapSlots(entrySlots& other) noexcept {
        std::swap(keyOf, other.keyOf);
        std::swap(slots, other.slots);
        std::swap(slotCount, other.slotCount);
        std::swap(held, other.held);
        std::swap(shift, other.shift);
    }

    KeyOf keyOf;                  // an entry's key
    FXTreeItem** slots = nullptr; // slotCount of them, null when free; an entry lies at or after its home, with no free slot between
    size_t slotCount = 0;         // a power of two, 0 before the first entry
    size_t held = 0;              // entries in the set
    int shift = 64;               // 64 less the bits of a slot number
};
