// A set of tree entries in one flat array, found by their addresses: the
// selection of a large tree takes in and lets go of tens of thousands of
// entries at a key, which a node and a heap block each would make slow to
// take and to free.
#pragma once
#include <fx.h>

#include <cstddef>
#include <iterator>
#include <memory>

class treeEntrySet {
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

    treeEntrySet() : salt(saltFor(this)) {}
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
    size_t size() const { return entries; }
    bool empty() const { return entries == 0; }
    // Empties the set and frees its array.
    void clear();

    const_iterator begin() const { return {slots.get(), slots.get() + slotCount}; }
    const_iterator end() const { return {slots.get() + slotCount, slots.get() + slotCount}; }

    // The same entries.
    bool operator==(const treeEntrySet& other) const;
    bool operator!=(const treeEntrySet& other) const { return !(*this == other); }

private:
    // A salt of the set's own: two sets of the same entries lie in different
    // orders, so that letting go of one's entries in the order of the other
    // (a selection let go, the window told of each) never walks the same
    // long runs of slots again and again.
    static size_t saltFor(const treeEntrySet* set);
    size_t home(const FXTreeItem* entry) const;
    size_t slotOf(const FXTreeItem* entry) const;
    void rehash(size_t slots);

    std::unique_ptr<FXTreeItem*[]> slots;  // slotCount of them, null when free; an entry lies at or after its home, with no free slot between
    size_t slotCount = 0;                  // a power of two, 0 before the first entry
    size_t entries = 0;                    // entries in the set
    int shift = 64;                        // 64 less the bits of a slot number
    size_t salt;                           // mixed into every entry's home
};
