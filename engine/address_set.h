// A set of addresses held in one block of memory, for the many a
// record_watch may note: a command over a million records frees them all.
// A node per address (std::unordered_set) costs an allocation each, and
// freeing half a million nodes at once leaves as many small chunks for the
// allocator to merge at its next large request, in one go: over a second.
// Here an address costs a slot, and the whole set goes with one free. The
// set grows into a block twice as large a few slots at a time, as
// addresses come: the block's memory first (each page the system hands
// over costs microseconds, and a million slots take thousands of pages),
// then the addresses moved into it; growing in one go at half a million
// takes longer than a window may keep the user.
#pragma once
#include <cstddef>
#include <cstdint>

class address_set {
public:
    address_set() = default;
    address_set(address_set&& other) noexcept { take(other); }
    address_set& operator=(address_set&& other) noexcept;
    address_set(const address_set&) = delete;
    address_set& operator=(const address_set&) = delete;
    ~address_set() { clear(); }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    bool contains(const void* address) const;
    // Null is never held.
    void insert(const void* address);
    void erase(const void* address);
    // Empty, its blocks freed.
    void clear();

private:
    // One block of slots: open addressing with linear probing.
    struct table {
        const void** slots = nullptr;  // capacity slots, null where empty
        size_t capacity = 0;           // a power of two, or 0 for none
        unsigned shift = 64;           // 64 - log2(capacity): home()'s shift
        // Where the address's probing starts.
        size_t home(const void* address) const {
            return (size_t)(((uintptr_t)address * UINT64_C(0x9E3779B97F4A7C15)) >> shift);
        }
        // The slot that holds the address, or the empty one where it would go.
        size_t slot_of(const void* address) const;
    };
    // A few more slots of the growth: of the block being readied, then of
    // the addresses moved out of the block being left, which is freed once
    // all are moved; all of it when whole.
    void grow_some(bool whole);
    // Takes other's blocks over, leaving it empty.
    void take(address_set& other);

    table now_;           // where addresses go: at most half its slots used
    table next_;          // the block twice as large being readied (zeroed), or none
    table old_;           // the block being left once next_ took over (every address it held), or none
    size_t done_ = 0;     // next_'s slots zeroed so far, or old_'s slots moved so far
    size_t count_ = 0;    // the addresses held, in both blocks
};
