// A table from keys (item ids, or hashes of texts) to records: open
// addressing with linear probing in one array, so that a million entries
// cost one allocation rather than a block each, and a look-up touches one or
// two cache lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/heap.h"

template <class Key, class T>
class ProbeTable {
public:
    ProbeTable() = default;
    ~ProbeTable() { heap_block_free(slots_, size_ * sizeof(slot), mapped_); }
    ProbeTable(const ProbeTable&) = delete;
    ProbeTable& operator=(const ProbeTable&) = delete;

    // Room for n entries without growing.
    void reserve(size_t n) {
        size_t want = 16;
        while (want < n + n / 2 + 1) want *= 2;
        if (want > size_) rehash(want);
    }

    // The first record entered under key for which keep(record) holds; null when none.
    template <class Keep>
    T* find_if(Key key, Keep keep) const {
        if (!size_) return nullptr;
        for (size_t i = home(key); slots_[i].rec; i = (i + 1) & mask())
            if (slots_[i].key == key && keep(slots_[i].rec)) return slots_[i].rec;
        return nullptr;
    }
    T* find(Key key) const {
        return find_if(key, [](const T*) { return true; });
    }

    // Starts fetching the slots where a look-up of key begins, for a look-up
    // soon: the home slot's cache line and, as a run of a few slots often
    // reaches into it, the next one.
    void prefetch(Key key) const {
        if (!size_) return;
        size_t i = home(key);
        __builtin_prefetch(&slots_[i]);
        __builtin_prefetch(&slots_[(i + kSlotsPerLine) & mask()]);
    }

    // Enters rec under key beside any other record of that key; rec is not null.
    void insert(Key key, T* rec) {
        if ((used_ + 1) * 3 > size_ * 2) rehash(size_ ? size_ * 2 : 16);
        size_t i = home(key);
        while (slots_[i].rec) i = (i + 1) & mask();
        slots_[i] = {key, rec};
        used_++;
    }
    // Enters rec unless key already names a record: false then, and nothing changed.
    bool insert_unique(Key key, T* rec) {
        if (find(key)) return false;
        insert(key, rec);
        return true;
    }

    // Takes out rec's entry under key; false when there is none.
    bool erase(Key key, const T* rec) {
        if (!size_) return false;
        size_t i = home(key);
        for (; slots_[i].key != key || slots_[i].rec != rec; i = (i + 1) & mask())
            if (!slots_[i].rec) return false;
        // Entries behind the gap that could not sit at their home slot move
        // into it, so that no look-up stops short at an empty slot.
        for (size_t j = i;;) {
            j = (j + 1) & mask();
            if (!slots_[j].rec) break;
            size_t k = home(slots_[j].key);
            bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {Key(), nullptr};
        used_--;
        return true;
    }

    size_t size() const { return used_; }

    void clear() {
        heap_block_free(slots_, size_ * sizeof(slot), mapped_);
        slots_ = nullptr;
        size_ = used_ = 0;
    }

private:
    struct slot {
        Key key;
        T* rec;  // null = empty
    };
    static const size_t kSlotsPerLine = 64 / sizeof(slot);  // slots in a cache line of 64 bytes
    size_t mask() const { return size_ - 1; }
    // Ids are often consecutive: a multiplicative hash spreads them over the table.
    size_t home(Key key) const { return (size_t)(((uint64_t)key * 0x9E3779B97F4A7C15ull) >> 32) & mask(); }
    // A zeroed block is a table of empty slots.
    void rehash(size_t size) {
        slot* old = slots_;
        size_t old_size = size_;
        bool old_mapped = mapped_;
        slots_ = static_cast<slot*>(heap_block(size * sizeof(slot), &mapped_));
        size_ = size;
        used_ = 0;
        for (size_t i = 0; i < old_size; i++)
            if (old[i].rec) insert(old[i].key, old[i].rec);
        heap_block_free(old, old_size * sizeof(slot), old_mapped);
    }

    slot* slots_ = nullptr;  // size_ of them, a power of two, or none
    size_t size_ = 0;        // slots allocated
    size_t used_ = 0;        // entries held
    bool mapped_ = false;    // slots_ was mapped by heap_block rather than allocated
};

// Records by item id (never 0), one per id.
template <class T>
using IdTable = ProbeTable<uint32_t, T>;
