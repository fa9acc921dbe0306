// A set of the knowledge manager's record entries, found by the record each
// shows.
#pragma once
#include <fx.h>

#include <cstddef>
#include <cstdint>

#include "collection/entry_slots.h"

// An entry's key in a record set: the record it shows.
struct recordKey {
    uintptr_t operator()(const FXTreeItem* entry) const { return (uintptr_t)entry->getData(); }
};

class kmEntryTable : public entrySlots<recordKey> {
public:
    kmEntryTable() = default;
    // The set moved from is left empty.
    kmEntryTable(kmEntryTable&& other) noexcept { *this = std::move(other); }
    kmEntryTable& operator=(kmEntryTable&& other) noexcept;
    // Adds an entry. The record an entry shows must stay the same while it
    // is in the set.
    void insert(FXTreeItem* entry);
    // Takes the entry out; false when it was not in the set.
    bool erase(FXTreeItem* entry);
    // An entry of the set showing the record, null when none.
    FXTreeItem* find(const void* record) const;
    // Starts bringing the slot where the record's entry would go into the
    // processor's cache, some records ahead of its insert: in a large set
    // each insert would otherwise wait for memory in turn.
    void prefetch(const void* record) const {
        if (slotCount) __builtin_prefetch(&slots[home((uintptr_t)record)], 1);
    }
    // Takes some entry out and gives it, null when the set is empty.
    FXTreeItem* takeAny();
    // Makes room for `entries` without growing on the way.
    void reserve(size_t entries);
    // Empties the set and frees its array.
    void clear();

private:
    size_t freeFrom = 0;  // every slot from here on is free (a hint for takeAny)
};
