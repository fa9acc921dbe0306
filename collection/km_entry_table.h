// A set of the knowledge manager's record entries in one flat array, found by
// the record each shows: a million entries cost eight bytes and a half each
// instead of a node, a bucket and a malloc header, and the whole set is
// freed in one go.
#pragma once
#include <fx.h>

#include <cstddef>
#include <memory>

class kmEntryTable {
public:
    kmEntryTable() = default;
    // The set moved from is left empty.
    kmEntryTable(kmEntryTable&& other) noexcept { *this = std::move(other); }
    kmEntryTable& operator=(kmEntryTable&& other) noexcept;
    // Adds an entry (an entry already in the set would be there twice). The
    // record an entry shows must stay the same while it is in the set.
    void insert(FXTreeItem* entry);
    // Takes the entry out; false when it was not in the set.
    bool erase(FXTreeItem* entry);
    // An entry of the set showing the record, null when none.
    FXTreeItem* find(const void* record) const;
    // Starts bringing the slot where the record's entry would go into the
    // processor's cache, some records ahead of its insert: in a large set
    // each insert would otherwise wait for memory in turn.
    void prefetch(const void* record) const {
        if (slotCount) __builtin_prefetch(&slots[home(record)], 1);
    }
    // Takes some entry out and gives it, null when the set is empty.
    FXTreeItem* takeAny();
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Makes room for `entries` without growing on the way.
    void reserve(size_t entries);
    // Empties the set and frees its array.
    void clear();
    // The bytes all sets' large arrays hold apart from the heap. A seam kept
    // on purpose: the benchmarks count them in the window's memory.
    static size_t mappedBytes() { return mapped; }

private:
    size_t home(const void* record) const;
    size_t slotOf(const FXTreeItem* entry) const;
    void eraseAt(size_t slot);
    void grow(size_t slots);

    struct freeSlots {
        size_t bytes;  // the array's size (a deleter made by the pointer is value-initialised: 0)
        void operator()(FXTreeItem** array) const;
    };
    std::unique_ptr<FXTreeItem*[], freeSlots> slots;  // slotCount of them, null when free; an entry lies at or after its record's home, with no free slot between
    static size_t mapped;  // the bytes all sets' large arrays hold apart from the heap
    size_t slotCount = 0;                             // a power of two, 0 before the first entry
    size_t count = 0;                // entries in the set
    size_t freeFrom = 0;             // every slot from here on is free (a hint for takeAny)
    int shift = 64;                  // 64 less the bits of a slot number
};
