// The entry sets: salted by their own address, kept small as they shrink,
// copied and compared whole.
#include "collection/tree_entry_set.h"

#include <algorithm>

uintptr_t treeEntrySet::saltFor(const treeEntrySet* set) { return (uintptr_t)((uint64_t)(uintptr_t)set * 0xBF58476D1CE4E5B9ull); }

bool treeEntrySet::insert(FXTreeItem* entry) { return place(entry); }

size_t treeEntrySet::erase(const FXTreeItem* entry) {
    size_t slot = slotOf(entry);
    if (slot == SIZE_MAX) return 0;
    eraseAt(slot);
    // A set that shrank much is walked as often as it is searched.
    if (slotCount > 16 && held * 8 < slotCount) resize(held * 2);
    return 1;
}

void treeEntrySet::swap(treeEntrySet& other) noexcept { swapSlots(other); }

treeEntrySet& treeEntrySet::operator=(const treeEntrySet& other) {
    if (this == &other) return *this;
    clear();
    if (other.slotCount) {
        slots = newEntrySlots(other.slotCount);
        std::copy(other.slots, other.slots + other.slotCount, slots);
    }
    keyOf = other.keyOf;
    slotCount = other.slotCount;
    held = other.held;
    shift = other.shift;
    return *this;
}

bool treeEntrySet::operator==(const treeEntrySet& other) const {
    if (held != other.held) return false;
    for (FXTreeItem* e : *this)
        if (!other.count(e)) return false;
    return true;
}
