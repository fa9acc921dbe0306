// The knowledge manager's record sets: found by record, and emptied from
// the end of the array.
#include "collection/km_entry_table.h"

kmEntryTable& kmEntryTable::operator=(kmEntryTable&& other) noexcept {
    clear();
    swapSlots(other);
    freeFrom = other.freeFrom;
    other.freeFrom = 0;
    return *this;
}

void kmEntryTable::reserve(size_t entries) {
    size_t wanted = entries + entries / 3 + 1;
    if (wanted > slotCount) resize(wanted);
}

void kmEntryTable::insert(FXTreeItem* entry) {
    place(entry);
    freeFrom = slotCount;
}

FXTreeItem* kmEntryTable::find(const void* record) const {
    if (!slotCount) return nullptr;
    const size_t mask = slotCount - 1;
    for (size_t i = home((uintptr_t)record); slots[i]; i = (i + 1) & mask)
        if (slots[i]->getData() == record) return slots[i];
    return nullptr;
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
    release();
    freeFrom = 0;
}
