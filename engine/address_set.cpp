// The addresses in open addressing with linear probing; a removal moves the
// addresses after it back, so that no probe meets a hole it should pass.
#include "engine/address_set.h"

#include <cstdlib>
#include <new>

address_set& address_set::operator=(address_set&& other) noexcept {
    if (this != &other) {
        clear();
        take(other);
    }
    return *this;
}

void address_set::take(address_set& other) {
    slots_ = other.slots_;
    capacity_ = other.capacity_;
    count_ = other.count_;
    shift_ = other.shift_;
    other.slots_ = nullptr;
    other.capacity_ = 0;
    other.count_ = 0;
    other.shift_ = 64;
}

void address_set::clear() {
    free(slots_);
    slots_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    shift_ = 64;
}

size_t address_set::slot_of(const void* address) const {
    const size_t mask = capacity_ - 1;
    size_t i = home(address);
    while (slots_[i] && slots_[i] != address) i = (i + 1) & mask;
    return i;
}

bool address_set::contains(const void* address) const {
    return count_ && address && slots_[slot_of(address)] == address;
}

void address_set::grow() {
    const size_t capacity = capacity_ ? capacity_ * 2 : 64;
    const void** slots = static_cast<const void**>(calloc(capacity, sizeof *slots));
    if (!slots) throw std::bad_alloc();
    const void** old = slots_;
    const size_t oldCapacity = capacity_;
    slots_ = slots;
    capacity_ = capacity;
    shift_--;
    if (!oldCapacity) shift_ = 64 - 6;
    for (size_t i = 0; i < oldCapacity; i++)
        if (old[i]) slots_[slot_of(old[i])] = old[i];
    free(old);
}

void address_set::insert(const void* address) {
    if (!address) return;
    if ((count_ + 1) * 2 > capacity_) grow();
    const size_t i = slot_of(address);
    if (slots_[i]) return;
    slots_[i] = address;
    count_++;
}

void address_set::erase(const void* address) {
    if (!count_ || !address) return;
    const size_t mask = capacity_ - 1;
    size_t hole = slot_of(address);
    if (!slots_[hole]) return;
    // Each address after it up to the next empty slot moves into the hole
    // unless its probing starts after the hole (cyclically).
    for (size_t j = (hole + 1) & mask; slots_[j]; j = (j + 1) & mask) {
        const size_t start = home(slots_[j]);
        const bool stays = hole <= j ? hole < start && start <= j : hole < start || start <= j;
        if (stays) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = nullptr;
    count_--;
}
