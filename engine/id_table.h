// A table from keys (item ids, partner ids, hashes of texts) to records or to
// what names one: open addressing with linear probing in one array, so that a
// million entries cost one allocation rather than a block each, and a look-up
// touches one or two cache lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/heap.h"

// Value: a record pointer, or a small value that names a record. Value()
// marks an empty slot and is never entered; its bytes are all zero, so that a
// zeroed block is a table of empty slots.
template <class Key, class Value>
class ProbeMap {
public:
    ProbeMap() = default;
    // With `huge_pages` false its slots lie in ordinary pages (heap_block).
    explicit ProbeMap(bool huge_pages) : huge_(huge_pages) {}
    ~ProbeMap() { heap_block_free(slots_, size_ * sizeof(slot), mapped_); }
    ProbeMap(const ProbeMap&) = delete;
    ProbeMap& operator=(const ProbeMap&) = delete;

    // Room for n entries without growing.
    void reserve(size_t n) {
        size_t want = 16;
        while (want < n + n / 2 + 1) want *= 2;
        if (want > size_) rehash(want);
    }

    // The first value entered under key for which keep(value) holds; Value() when none.
    template <class Keep>
    Value find_if(Key key, Keep keep) const {
        if (!size_) return Value();
        for (size_t i = home(key); held(i); i = (i + 1) & mask())
            if (slots_[i].key == key && keep(slots_[i].value)) return slots_[i].value;
        return Value();
    }
    Value find(Key key) const {
        return find_if(key, [](const Value&) { return true; });
    }
    // Calls visit(value) for every value entered under key, in no order.
    template <class Visit>
    void each(Key key, Visit visit) const {
        find_if(key, [&visit](const Value& value) {
            visit(value);
            return false;
        });
    }

    // Starts fetching the slots where a look-up of key begins, for a look-up
    // or an insertion soon: the home slot's cache line and, as a run of a few
    // slots often reaches into it, the next one.
    void prefetch(Key key) const {
        if (!size_) return;
        size_t i = home(key);
        __builtin_prefetch(&slots_[i]);
        __builtin_prefetch(&slots_[(i + kSlotsPerLine) & mask()]);
    }

    // Enters value under key beside any other value of that key; value is not Value().
    void insert(Key key, Value value) {
        if ((used_ + 1) * 3 > size_ * 2) rehash(size_ ? size_ * 2 : 16);
        size_t i = home(key);
        while (held(i)) i = (i + 1) & mask();
        slots_[i] = {key, value};
        used_++;
    }
    // Enters value unless key already names one: false then, and nothing changed.
    bool insert_unique(Key key, Value value) {
        if (!(find(key) == Value())) return false;
        insert(key, value);
        return true;
    }

    // Takes out one entry of value under key; false when there is none.
    template <class V>
    bool erase(Key key, const V& value) {
        if (!size_) return false;
        size_t i = home(key);
        for (; slots_[i].key != key || !(slots_[i].value == value); i = (i + 1) & mask())
            if (!held(i)) return false;
        // Entries behind the gap that could not sit at their home slot move
        // into it, so that no look-up stops short at an empty slot.
        for (size_t j = i;;) {
            j = (j + 1) & mask();
            if (!held(j)) break;
            size_t k = home(slots_[j].key);
            bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {Key(), Value()};
        used_--;
        return true;
    }

    size_t size() const { return used_; }

    // Gives up to `bytes` more of the slots their first touch, from where the
    // last call stopped; true once all have had it. Scattered insertions
    // made a part at a time would otherwise meet a fresh page at nearly every
    // slot of their first part, and the kernel's clearing of nearly all the
    // table's pages would fall on that part alone.
    bool touch_some(size_t bytes) {
        const size_t all = size_ * sizeof(slot);
        const size_t end = all - touched_ < bytes ? all : touched_ + bytes;
        volatile char* block = reinterpret_cast<volatile char*>(slots_);
        // The slots are zero until entered, and none is entered before the
        // touching is over: writing a zero keeps them empty.
        for (size_t at = touched_; at < end; at += kPage) block[at] = 0;
        touched_ = end;
        return touched_ == all;
    }

    void clear() {
        heap_block_free(slots_, size_ * sizeof(slot), mapped_);
        slots_ = nullptr;
        size_ = used_ = touched_ = 0;
    }

private:
    struct slot {
        Key key;
        Value value;  // Value() = empty
    };
    static const size_t kSlotsPerLine = 64 / sizeof(slot);  // slots in a cache line of 64 bytes
    static const size_t kPage = 4096;                         // the kernel's ordinary page
    size_t mask() const { return size_ - 1; }
    bool held(size_t i) const { return !(slots_[i].value == Value()); }
    // Ids are often consecutive: a multiplicative hash spreads them over the table.
    size_t home(Key key) const { return (size_t)(((uint64_t)key * 0x9E3779B97F4A7C15ull) >> 32) & mask(); }
    // A zeroed block is a table of empty slots.
    void rehash(size_t size) {
        slot* old = slots_;
        size_t old_size = size_;
        bool old_mapped = mapped_;
        slots_ = static_cast<slot*>(heap_block(size * sizeof(slot), &mapped_, huge_));
        size_ = size;
        used_ = touched_ = 0;
        for (size_t i = 0; i < old_size; i++)
            if (!(old[i].value == Value())) insert(old[i].key, old[i].value);
        heap_block_free(old, old_size * sizeof(slot), old_mapped);
    }

    slot* slots_ = nullptr;  // size_ of them, a power of two, or none
    size_t size_ = 0;        // slots allocated
    size_t used_ = 0;        // entries held
    size_t touched_ = 0;     // bytes of slots_ from its start given their first touch by touch_some
    bool mapped_ = false;    // slots_ was mapped by heap_block rather than allocated
    bool huge_ = true;       // its slots are mapped with huge pages
};

// Records by key, several to a key where keys repeat.
template <class Key, class T>
using ProbeTable = ProbeMap<Key, T*>;

// Records by item id (never 0), one per id.
template <class T>
using IdTable = ProbeTable<uint32_t, T>;
