// The entry set's array: open addressing with linear probing, kept at most
// three quarters full; an entry leaves by moving those after it back, so
// that no marker of a freed slot lengthens later searches.
#include "collection/km_entry_table.h"

#include <cstdint>

size_t kmEntryTable::home(const void* record) const {
    // Fibonacci hashing: records lying side by side spread over the array.
    return (size_t)(((uint64_t)(uintptr_t)record * 0x9E3779B97F4A7C15ull) >> shift);
}

void kmEntryTable::grow(size_t wanted) {
    std::vector<FXTreeItem*> old;
    old.swap(slots);
    int bits = 4;
    while (((size_t)1 << bits) < wanted) bits++;
    slots.assign((size_t)1 << bits, nullptr);
    shift = 64 - bits;
    count = 0;
    for (FXTreeItem* e : old)
        if (e) insert(e);
}

void kmEntryTable::reserve(size_t entries) {
    size_t wanted = entries + entries / 3 + 1;
    if (wanted > slots.size()) grow(wanted);
}

void kmEntryTable::insert(FXTreeItem* entry) {
    if ((count + 1) * 4 > slots.size() * 3) grow(slots.size() * 2);
    const size_t mask = slots.size() - 1;
    size_t i = home(entry->getData());
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = entry;
    count++;
    freeFrom = slots.size();
}

size_t kmEntryTable::slotOf(const FXTreeItem* entry) const {
    if (slots.empty()) return SIZE_MAX;
    const size_t mask = slots.size() - 1;
    for (size_t i = home(entry->getData()); slots[i]; i = (i + 1) & mask)
        if (slots[i] == entry) return i;
    return SIZE_MAX;
}

FXTreeItem* kmEntryTable::find(const void* record) const {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = home(record); slots[i]; i = (i + 1) & mask)
        if (slots[i]->getData() == record) return slots[i];
    return nullptr;
}

void kmEntryTable::eraseAt(size_t slot) {
    const size_t mask = slots.size() - 1;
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
    std::vector<FXTreeItem*>().swap(slots);
    count = 0;
    freeFrom = 0;
    shift = 64;
}
