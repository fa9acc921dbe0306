// A set of addresses held in one block of memory, for the many a
// record_watch may note: a command over a million records frees them all.
// A node per address (std::unordered_set) costs an allocation each, and
// freeing half a million nodes at once leaves as many small chunks for the
// allocator to merge at its next large request, in one go: over a second.
// Here an address costs a slot; growing copies the slots once per doubling,
// and the whole set goes with one free.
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
    // Empty, its block freed.
    void clear();

private:
    // Where the address's probing starts.
    size_t home(const void* address) const {
        return (size_t)(((uintptr_t)address * UINT64_C(0x9E3779B97F4A7C15)) >> shift_);
    }
    // The slot that holds the address, or the empty one where it would go.
    size_t slot_of(const void* address) const;
    // Twice the slots, every address placed again.
    void grow();
    // Takes other's block over, leaving it empty.
    void take(address_set& other);

    const void** slots_ = nullptr;  // capacity_ slots, null where empty; linear probing
    size_t capacity_ = 0;           // a power of two, or 0 before the first address
    size_t count_ = 0;              // the addresses held, at most half the slots
    unsigned shift_ = 64;           // 64 - log2(capacity_): home()'s shift
};
