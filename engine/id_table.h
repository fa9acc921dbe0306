// A table from ids (never 0) to records: open addressing with linear probing
// in one array, so that a million entries cost one allocation rather than a
// block each, and a look-up touches one or two cache lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class IdTable {
public:
    // Room for n entries without growing.
    void reserve(size_t n) {
        size_t want = 16;
        while (want < n + n / 2 + 1) want *= 2;
        if (want > slots_.size()) rehash(want);
    }

    T* find(uint32_t id) const {
        if (slots_.empty() || id == 0) return nullptr;
        for (size_t i = home(id);; i = (i + 1) & mask()) {
            if (slots_[i].id == id) return slots_[i].rec;
            if (slots_[i].id == 0) return nullptr;
        }
    }

    // False, and nothing changed, when id already names a record (or is 0).
    bool insert(uint32_t id, T* rec) {
        if (id == 0) return false;
        if ((used_ + 1) * 3 > slots_.size() * 2) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        size_t i = home(id);
        for (; slots_[i].id; i = (i + 1) & mask())
            if (slots_[i].id == id) return false;
        slots_[i] = {id, rec};
        used_++;
        return true;
    }

    // Takes id out when it names rec.
    void erase(uint32_t id, const T* rec) {
        if (slots_.empty() || id == 0) return;
        size_t i = home(id);
        for (; slots_[i].id != id; i = (i + 1) & mask())
            if (slots_[i].id == 0) return;
        if (slots_[i].rec != rec) return;
        // Entries behind the gap that could not sit at their home slot move
        // into it, so that no look-up stops short at an empty slot.
        for (size_t j = i;;) {
            j = (j + 1) & mask();
            if (slots_[j].id == 0) break;
            size_t k = home(slots_[j].id);
            bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {0, nullptr};
        used_--;
    }

    void clear() {
        std::vector<slot>().swap(slots_);
        used_ = 0;
    }

private:
    struct slot {
        uint32_t id;  // 0 = empty
        T* rec;
    };
    size_t mask() const { return slots_.size() - 1; }
    // Ids are often consecutive: a multiplicative hash spreads them over the table.
    size_t home(uint32_t id) const {
        return (size_t)(((uint64_t)id * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    void rehash(size_t size) {
        std::vector<slot> old(size, slot{0, nullptr});
        old.swap(slots_);
        used_ = 0;
        for (const slot& s : old)
            if (s.id) insert(s.id, s.rec);
    }

    std::vector<slot> slots_;  // a power of two of them, or none
    size_t used_ = 0;          // entries held
};
