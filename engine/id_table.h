// A table from keys (item ids, partner ids, hashes of texts) to records or to
// what names one: open addressing with linear probing in one array, so that a
// million entries cost one allocation rather than a block each, and a look-up
// touches one or two cache lines.
//
// A table that outgrows its array while it is in use moves into one twice as
// large a few entries at each insertion, never all at once: moving a million
// entries takes longer than a window may wait, and a command that queues a
// million items grows the queue's tables several times. Until every entry has
// moved, a look-up reads both arrays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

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
    ~ProbeMap() {
        heap_block_free(slots_, size_ * sizeof(slot), mapped_);
        heap_block_free(old_, old_size_ * sizeof(slot), old_mapped_);
    }
    ProbeMap(const ProbeMap&) = delete;
    ProbeMap& operator=(const ProbeMap&) = delete;
    // Exchanges the two tables' arrays and entries.
    void swap(ProbeMap& other) {
        std::swap(slots_, other.slots_);
        std::swap(size_, other.size_);
        std::swap(used_, other.used_);
        std::swap(mapped_, other.mapped_);
        std::swap(old_, other.old_);
        std::swap(old_size_, other.old_size_);
        std::swap(old_used_, other.old_used_);
        std::swap(old_mapped_, other.old_mapped_);
        std::swap(moved_, other.moved_);
        std::swap(ready_, other.ready_);
        std::swap(huge_, other.huge_);
    }

    // Room for n entries without growing, made at once.
    void reserve(size_t n) {
        size_t want = 16;
        while (want < n + n / 2 + 1) want *= 2;
        if (want > size_) rehash(want);
    }

    // The first value entered under key for which keep(value) holds; Value() when none.
    template <class Keep>
    Value find_if(Key key, Keep keep) const {
        // Entries not yet moved were entered before those in the new array.
        for (const slot* t : {old_, slots_}) {
            const size_t size = t == old_ ? old_size_ : size_;
            if (!size) continue;
            for (size_t i = home(key, size); held(t, i); i = (i + 1) & (size - 1))
                if (t[i].key == key && keep(t[i].value)) return t[i].value;
        }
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
        size_t i = home(key, size_);
        __builtin_prefetch(&slots_[i]);
        __builtin_prefetch(&slots_[(i + kSlotsPerLine) & (size_ - 1)]);
    }

    // Enters value under key beside any other value of that key; value is not Value().
    void insert(Key key, Value value) {
        if (old_) move_some(kMovedPerInsert);
        // The array still filling from the old one never grows before it has
        // taken every entry over: it has room for twice as many.
        if ((used_ + old_used_ + 1) * 3 > size_ * 2) grow(size_ ? size_ * 2 : 16);
        place(slots_, size_, key, value);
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
        if (old_ && take_out(old_, old_size_, key, value)) {
            old_used_--;
            return true;
        }
        if (!take_out(slots_, size_, key, value)) return false;
        used_--;
        return true;
    }

    size_t size() const { return used_ + old_used_; }

    // Readies up to `bytes` more of the array's pages, from its start: the
    // kernel clears a page at its first touch, and entries entered at random
    // touch a fresh page each at first, so that a table filled a part at a
    // time would take most of its clearing in its first part. True once
    // every page is ready.
    bool ready_some(size_t bytes) {
        const size_t all = size_ * sizeof(slot);
        // The last page readied may end past a small array's end.
        if (ready_ >= all) return true;
        for (const size_t end = all - ready_ > bytes ? ready_ + bytes : all; ready_ < end; ready_ += kPage)
            __atomic_fetch_or(reinterpret_cast<char*>(slots_) + ready_, 0, __ATOMIC_RELAXED);
        return ready_ >= all;
    }

    void clear() {
        heap_block_free(slots_, size_ * sizeof(slot), mapped_);
        heap_block_free(old_, old_size_ * sizeof(slot), old_mapped_);
        slots_ = old_ = nullptr;
        size_ = used_ = old_size_ = old_used_ = moved_ = ready_ = 0;
    }

private:
    struct slot {
        Key key;
        Value value;  // Value() = empty
    };
    static const size_t kSlotsPerLine = 64 / sizeof(slot);  // slots in a cache line of 64 bytes
    static const size_t kPage = 4096;                       // the kernel's ordinary page
    // Slots of the old array looked at by each insertion while the table
    // grows: the old array is empty well before the new one is two thirds
    // full, which it was when it grew, at half its size.
    static const size_t kMovedPerInsert = 4;
    static bool held(const slot* t, size_t i) { return !(t[i].value == Value()); }
    // Ids are often consecutive: a multiplicative hash spreads them over the table.
    static size_t home(Key key, size_t size) {
        return (size_t)(((uint64_t)key * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
    }
    // Enters an entry into an array that has room for it.
    static void place(slot* t, size_t size, Key key, Value value) {
        size_t i = home(key, size);
        while (held(t, i)) i = (i + 1) & (size - 1);
        t[i] = {key, value};
    }
    // Takes one entry of value under key out of an array; false when it holds none.
    template <class V>
    static bool take_out(slot* t, size_t size, Key key, const V& value) {
        if (!size) return false;
        size_t i = home(key, size);
        for (; t[i].key != key || !(t[i].value == value); i = (i + 1) & (size - 1))
            if (!held(t, i)) return false;
        // Entries behind the gap that could not sit at their home slot move
        // into it, so that no look-up stops short at an empty slot.
        for (size_t j = i;;) {
            j = (j + 1) & (size - 1);
            if (!held(t, j)) break;
            size_t k = home(t[j].key, size);
            bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            t[i] = t[j];
            i = j;
        }
        t[i] = {Key(), Value()};
        return true;
    }
    // A zeroed block is a table of empty slots.
    static slot* block(size_t size, bool* mapped, bool huge) {
        return static_cast<slot*>(heap_block(size * sizeof(slot), mapped, huge));
    }
    // The entries move into a larger array at once.
    void rehash(size_t size) {
        finish_growth();
        slot* previous = slots_;
        size_t previous_size = size_;
        bool previous_mapped = mapped_;
        slots_ = block(size, &mapped_, huge_);
        size_ = size;
        ready_ = 0;
        for (size_t i = 0; i < previous_size; i++)
            if (held(previous, i)) place(slots_, size_, previous[i].key, previous[i].value);
        heap_block_free(previous, previous_size * sizeof(slot), previous_mapped);
    }
    // The entries begin to move into a larger array, a few at each insertion.
    void grow(size_t size) {
        finish_growth();
        old_ = slots_;
        old_size_ = size_;
        old_mapped_ = mapped_;
        old_used_ = used_;
        moved_ = 0;
        // Its first touches come scattered over the insertions that follow,
        // where a huge page's clearing would fall whole on the one that
        // touches it first: ordinary pages.
        slots_ = block(size, &mapped_, false);
        size_ = size;
        used_ = ready_ = 0;
        move_some(0);
    }
    // A growth under way ends at once: the entries left in the old array move.
    void finish_growth() {
        if (old_) move_some(SIZE_MAX);
    }
    // Moves the entries of about `count` more slots of the old array into the
    // new one, from its start, the rest of a probe run with each; the old
    // array goes once it is empty. Every slot before the next to move is
    // empty then, and no entry left lies beyond an emptied slot from its home
    // (a run that wraps past the array's end keeps its head): a look-up in
    // the old array, an erase there and its closing of the gap stay right.
    void move_some(size_t count) {
        const size_t mask = old_size_ - 1;
        while (old_used_ && count) {
            const size_t i = moved_ & mask;
            size_t n = 0;
            for (; held(old_, (i + n) & mask); n++) {
                slot& entry = old_[(i + n) & mask];
                place(slots_, size_, entry.key, entry.value);
                entry = {Key(), Value()};
            }
            used_ += n;
            old_used_ -= n;
            // The empty slot that ends the run too.
            moved_ += n + 1;
            count -= count < n + 1 ? count : n + 1;
        }
        if (old_used_) return;
        heap_block_free(old_, old_size_ * sizeof(slot), old_mapped_);
        old_ = nullptr;
        old_size_ = moved_ = 0;
    }

    slot* slots_ = nullptr;     // size_ of them, a power of two, or none
    size_t size_ = 0;           // slots allocated
    size_t used_ = 0;           // entries held in slots_
    bool mapped_ = false;       // slots_ was mapped by heap_block rather than allocated
    slot* old_ = nullptr;       // while the table grows: the array it outgrew, whose entries are moving out; else null
    size_t old_size_ = 0;       // its slots
    size_t old_used_ = 0;       // entries not yet moved out of it
    bool old_mapped_ = false;   // heap_block's flag for it
    size_t moved_ = 0;          // its slots moved out from its start, every one empty now
    size_t ready_ = 0;          // bytes of slots_ from its start whose pages ready_some readied
    bool huge_ = true;          // its slots are mapped with huge pages, but for an array made by growth
};

// Records by key, several to a key where keys repeat.
template <class Key, class T>
using ProbeTable = ProbeMap<Key, T*>;

// Records by item id (never 0), one per id.
template <class T>
using IdTable = ProbeTable<uint32_t, T>;
