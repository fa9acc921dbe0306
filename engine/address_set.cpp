// The addresses in open addressing with linear probing; a removal moves the
// addresses after it back, so that no probe meets a hole it should pass.
// While the set grows, the old block keeps every address it held, those
// moved already too, until the move ends: a removal finishes the move
// first (removals are rare: a watcher taking up a new record).
#include "engine/address_set.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// The growth begins once a quarter of the slots are used; at each insert a
// page of the new block is readied every eighth insert, then 8 slots of the
// old one moved: the growth ends before half the slots are used.
const size_t kZeroedPerInsert = 64;
const size_t kMovedPerInsert = 8;
}  // namespace

size_t address_set::table::slot_of(const void* address) const {
    const size_t mask = capacity - 1;
    size_t i = home(address);
    while (slots[i] && slots[i] != address) i = (i + 1) & mask;
    return i;
}

address_set& address_set::operator=(address_set&& other) noexcept {
    if (this != &other) {
        clear();
        take(other);
    }
    return *this;
}

void address_set::take(address_set& other) {
    now_ = other.now_;
    next_ = other.next_;
    old_ = other.old_;
    done_ = other.done_;
    count_ = other.count_;
    other.now_ = other.next_ = other.old_ = table();
    other.done_ = 0;
    other.count_ = 0;
}

void address_set::clear() {
    free(now_.slots);
    free(next_.slots);
    free(old_.slots);
    now_ = next_ = old_ = table();
    done_ = 0;
    count_ = 0;
}

bool address_set::contains(const void* address) const {
    if (!count_ || !address) return false;
    return now_.slots[now_.slot_of(address)] == address || (old_.slots && old_.slots[old_.slot_of(address)] == address);
}

void address_set::grow_some(bool whole) {
    if (next_.slots) {
        const size_t end = whole ? next_.capacity : std::min(next_.capacity, done_ + kZeroedPerInsert);
        memset(next_.slots + done_, 0, (end - done_) * sizeof *next_.slots);
        done_ = end;
        if (done_ < next_.capacity) return;
        // The new block takes the inserts; the old one's addresses follow.
        old_ = now_;
        now_ = next_;
        next_ = table();
        done_ = 0;
        if (!whole) return;
    }
    // The old block's addresses are left in place as they move: the probes
    // of those not yet moved pass them, and a look-up finds either copy.
    for (size_t slots = whole ? SIZE_MAX : kMovedPerInsert; slots && done_ < old_.capacity; slots--, done_++)
        if (const void* a = old_.slots[done_]) now_.slots[now_.slot_of(a)] = a;
    if (done_ < old_.capacity) return;
    free(old_.slots);
    old_ = table();
    done_ = 0;
}

void address_set::insert(const void* address) {
    if (!address || contains(address)) return;
    if (!now_.slots) {
        now_.capacity = 64;
        now_.shift = 64 - 6;
        now_.slots = static_cast<const void**>(calloc(now_.capacity, sizeof *now_.slots));
        if (!now_.slots) throw std::bad_alloc();
    } else if (!next_.slots && !old_.slots && (count_ + 1) * 4 > now_.capacity) {
        next_.capacity = now_.capacity * 2;
        next_.shift = now_.shift - 1;
        next_.slots = static_cast<const void**>(malloc(next_.capacity * sizeof *next_.slots));
        if (!next_.slots) {
            next_ = table();
            throw std::bad_alloc();
        }
        done_ = 0;
    }
    // The growth outpaces the inserts: this only ends one cut short.
    if ((count_ + 1) * 2 > now_.capacity) grow_some(true);
    now_.slots[now_.slot_of(address)] = address;
    count_++;
    if (next_.slots || old_.slots) grow_some(false);
}

void address_set::erase(const void* address) {
    if (!contains(address)) return;
    grow_some(true);
    const size_t mask = now_.capacity - 1;
    size_t hole = now_.slot_of(address);
    // Each address after it up to the next empty slot moves into the hole
    // unless its probing starts after the hole (cyclically).
    for (size_t j = (hole + 1) & mask; now_.slots[j]; j = (j + 1) & mask) {
        const size_t start = now_.home(now_.slots[j]);
        const bool stays = hole <= j ? hole < start && start <= j : hole < start || start <= j;
        if (stays) continue;
        now_.slots[hole] = now_.slots[j];
        hole = j;
    }
    now_.slots[hole] = nullptr;
    count_--;
}
