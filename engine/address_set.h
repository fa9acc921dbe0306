// A set of addresses, for the many a record_watch may note: a command over
// a million records frees them all. It is a table by address of the
// addresses themselves (ProbeMap): one block instead of a node each, which
// std::unordered_set would allocate and, freed half a million at once,
// leave the allocator to merge in one go at its next large request (over a
// second); growing, it moves into its larger block a few entries at each
// insert, and the whole set goes with one free.
#pragma once
#include <cstdint>

#include "engine/id_table.h"

class address_set {
public:
    address_set() = default;
    address_set(address_set&& other) noexcept { table.swap(other.table); }
    address_set& operator=(address_set&& other) noexcept {
        if (this != &other) {
            table.clear();
            table.swap(other.table);
        }
        return *this;
    }

    bool empty() const { return table.size() == 0; }
    size_t size() const { return table.size(); }
    bool contains(const void* address) const { return address && table.find(key(address)); }
    // Null is never held.
    void insert(const void* address) {
        if (address) table.insert_unique(key(address), address);
    }
    void erase(const void* address) { table.erase(key(address), address); }
    // Empty, its blocks freed.
    void clear() { table.clear(); }

private:
    static uintptr_t key(const void* address) { return (uintptr_t)address; }
    // Slots filled a few at a time over many steps: ordinary pages.
    ProbeMap<uintptr_t, const void*> table{false};
};
