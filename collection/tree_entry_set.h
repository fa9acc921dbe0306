// A set of tree entries found by their addresses: the selection of a large
// tree takes in and lets go of tens of thousands of entries at a key, which
// a node and a heap block each would make slow to take and to free.
#pragma once
#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "collection/entry_slots.h"

// An entry's key in a set of entries: its address, with a salt of the set's
// own mixed in. Two sets of the same entries then lie in different orders,
// so that letting go of one's entries in the order of the other (a
// selection let go, the window told of each) never walks the same long runs
// of slots again and again.
struct saltedAddress {
    uintptr_t salt = 0;
    uintptr_t operator()(const FXTreeItem* entry) const { return (uintptr_t)entry ^ salt; }
};

class treeEntrySet : public entrySlots<saltedAddress> {
public:
    typedef FXTreeItem* value_type;

    // The entries of a set in no particular order.
    class const_iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef FXTreeItem* value_type;
        typedef std::ptrdiff_t difference_type;
        typedef FXTreeItem* const* pointer;
        typedef FXTreeItem* const& reference;

        reference operator*() const { return *at; }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator++() {
            ++at;
            skipFree();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return at == o.at; }
        bool operator!=(const const_iterator& o) const { return at != o.at; }

    private:
        friend class treeEntrySet;
        const_iterator(FXTreeItem* const* at, FXTreeItem* const* end) : at(at), end(end) { skipFree(); }
        void skipFree() {
            while (at != end && !*at) ++at;
        }
        FXTreeItem* const* at;   // the slot, end when past the last entry
        FXTreeItem* const* end;  // past the last slot
    };
    typedef const_iterator iterator;

    treeEntrySet() : entrySlots(saltedAddress{saltFor(this)}) {}
    template <class It>
    treeEntrySet(It first, It last) : treeEntrySet() {
        for (; first != last; ++first) insert(*first);
    }
    treeEntrySet(const treeEntrySet& other) : treeEntrySet() { *this = other; }
    treeEntrySet& operator=(const treeEntrySet& other);
    // The set moved from is left empty.
    treeEntrySet(treeEntrySet&& other) noexcept : treeEntrySet() { swap(other); }
    treeEntrySet& operator=(treeEntrySet&& other) noexcept {
        clear();
        swap(other);
        return *this;
    }
    void swap(treeEntrySet& other) noexcept;

    // Adds the entry; false when it was there already.
    bool insert(FXTreeItem* entry);
    // Takes the entry out: 1 when it was there, else 0.
    size_t erase(const FXTreeItem* entry);
    size_t count(const FXTreeItem* entry) const { return slotOf(entry) != SIZE_MAX; }
    // Empties the set and frees its array.
    void clear() { release(); }

    const_iterator begin() const { return {slots, slots + slotCount}; }
    const_iterator end() const { return {slots + slotCount, slots + slotCount}; }

    // The same entries.
    bool operator==(const treeEntrySet& other) const;
    bool operator!=(const treeEntrySet& other) const { return !(*this == other); }

private:
    static uintptr_t saltFor(const treeEntrySet* set);
};
