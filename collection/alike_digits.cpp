// Digits of texts alike: packed, measured against one another a column at
// a time, and filed under keys that runs within a few edits share.
#include "collection/alike_digits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

bool digitsOf(const uint32_t* text, size_t length, digitRun& r) {
    r = digitRun{0, 0, 0, true};
    long lastDigit = -2;
    for (size_t at = 0; at < length; at++) {
        if (!isDigitChar(text[at])) continue;
        if (r.count > 0 && lastDigit != (long)at - 1) r.oneRun = false;
        lastDigit = (long)at;
        if (r.count < kPackedDigits) {
            const int digit = (int)(text[at] - '0');
            r.packed |= (uint64_t)digit << (4 * r.count);
            if ((r.tally >> (4 * digit) & 15) < 15) r.tally += (uint64_t)1 << (4 * digit);
        }
        if (r.count <= kPackedDigits) r.count++;
    }
    return r.count > 0;
}

digitPattern patternOf(uint64_t packed, int count) {
    digitPattern p;
    memset(p.places, 0, sizeof p.places);
    p.count = std::min(count, kPackedDigits);
    for (int d = 0; d < p.count; d++) p.places[packed >> (4 * d) & 15] |= 1u << d;
    return p;
}

bool digitsWithin(uint64_t a, int n, uint64_t b, int m, int k) { return digitsWithin(patternOf(a, n), b, m, k); }

// ---- keys ----

namespace {

double binomial(int n, int r) {
    double b = 1;
    for (int i = 1; i <= r; i++) b = b * (n - r + i) / i;
    return b;
}

// The places a deletion key of family t drops: K for t = 0, K - t after.
int droppedFor(int count, int allowance, int t) { return std::min(allowance - t, count); }

// The digits of a packed run at the places not in `dropped`, packed.
uint64_t keptDigits(uint64_t packed, int count, uint32_t dropped) {
    uint64_t out = 0;
    int at = 0;
    for (int p = 0; p < count; p++)
        if (!(dropped >> p & 1)) out |= (packed >> (4 * p) & 15) << (4 * at++);
    return out;
}

// Each set of `size` places among `count`, as bits, in increasing order.
template <class Take>
void eachPlaceSet(int count, int size, Take&& take) {
    if (size == 0) {
        take(0u);
        return;
    }
    const uint32_t end = 1u << count;
    for (uint32_t set = (1u << size) - 1; set < end;) {
        take(set);
        const uint32_t lowest = set & (0u - set), next = set + lowest;
        set = (((next ^ set) >> 2) / lowest) | next;
    }
}

// Segment j of a run of `count` digits cut into `segments`: its first
// place and its length.
void segmentOf(int count, int segments, int j, int& first, int& length) {
    first = j * count / segments;
    length = (j + 1) * count / segments - first;
}

uint64_t windowOf(uint64_t packed, int first, int length) {
    const uint64_t mask = length >= 16 ? ~0ULL : (1ULL << (4 * length)) - 1;
    return (packed >> (4 * first)) & mask;
}

// Calls take(key) for each key of a packed run: those it is filed under
// (stored), or those a look-up for it reads.
template <class Take>
void eachKey(const digitKeying& keying, uint64_t packed, bool stored, Take&& take) {
    const int count = keying.count, allowance = keying.allowance;
    if (keying.scheme == DELETION_KEYS) {
        for (int t = 0; 2 * t <= allowance; t++)
            eachPlaceSet(count, droppedFor(count, allowance, t), [&](uint32_t dropped) {
                const uint64_t named = t == 0 ? (uint64_t)dropped << 8 : 0;
                take(mixKey(keptDigits(packed, count, dropped) ^ mixKey(named | (uint64_t)t << 4 | 1)));
            });
        return;
    }
    const int segments = allowance + 1, reach = allowance / 2;
    for (int j = 0; j < segments; j++) {
        int first, length;
        segmentOf(count, segments, j, first, length);
        const uint64_t named = mixKey((uint64_t)j << 8 | (uint64_t)length << 2 | 2);
        if (!stored) {
            take(mixKey(windowOf(packed, first, length) ^ named));
            continue;
        }
        for (int d = -reach; d <= reach; d++)
            if (first + d >= 0 && first + d + length <= count) take(mixKey(windowOf(packed, first + d, length) ^ named));
    }
}

}  // namespace

digitKeying deletionKeying(int count, int allowance) {
    digitKeying k = {DELETION_KEYS, count, allowance, 0, 0, 0.0};
    for (int t = 0; 2 * t <= allowance; t++) {
        const int dropped = droppedFor(count, allowance, t);
        const double sets = binomial(count, dropped);
        k.storedKeys += (int)sets;
        // With t = 0 the places are named: a run meets another through one
        // key for each; otherwise through any of its sets and any of theirs.
        k.share += (t == 0 ? sets : sets * sets) * std::pow(10.0, -(count - dropped));
    }
    k.queryKeys = k.storedKeys;
    k.share = std::min(k.share, 1.0);
    return k;
}

digitKeying segmentKeying(int count, int allowance) {
    digitKeying k = {SEGMENT_KEYS, count, allowance, 0, allowance + 1, 0.0};
    const int segments = allowance + 1, reach = allowance / 2;
    for (int j = 0; j < segments; j++) {
        int first, length;
        segmentOf(count, segments, j, first, length);
        for (int d = -reach; d <= reach; d++)
            if (first + d >= 0 && first + d + length <= count) {
                k.storedKeys++;
                k.share += std::pow(10.0, -length);
            }
    }
    k.share = std::min(k.share, 1.0);
    return k;
}

digitKeying chooseKeying(int count, int allowance, size_t runs) {
    const digitKeying none = {NO_DIGIT_KEYS, count, allowance, 0, 0, 1.0};
    if (count < 1 || count > kPackedDigits) return none;
    digitKeying best = segmentKeying(count, allowance);
    // Deletion keys are counted before any is made: long runs have thousands.
    if (binomial(count, std::min(allowance, count)) <= kMostLookupKeys) {
        const digitKeying deletion = deletionKeying(count, allowance);
        if (deletion.storedKeys <= kMostLookupKeys && deletion.costFor(runs) < best.costFor(runs)) best = deletion;
    }
    return best.costFor(runs) < (double)runs / 2 ? best : none;
}

// ---- the index ----

namespace {

// A key filed with its run's place.
struct filedKey {
    uint64_t key;
    uint32_t place;
};

// Steps between two questions whether to go on.
const size_t kStepsPerTell = 4096;

}  // namespace

bool digitIndex::build(const digitKeying& k, const std::vector<uint64_t>& runs, const std::function<bool()>& tell) {
    keying = k;
    slots.clear();
    places.clear();
    // Asked every kStepsPerTell steps; large arrays are written, never
    // filled beforehand, so that their pages come a few at a time.
    size_t steps = 0;
    auto step = [&] { return ++steps % kStepsPerTell != 0 || tell(); };
    const size_t total = runs.size() * (size_t)k.storedKeys;
    std::unique_ptr<filedKey[]> filed(new filedKey[total]);
    size_t made = 0;
    for (size_t p = 0; p < runs.size(); p++) {
        eachKey(k, runs[p], true, [&](uint64_t key) { filed[made++] = {key, (uint32_t)p}; });
        if (!step()) return false;
    }
    // Sorted by key, each key's places kept in ascending order: parted by
    // the keys' top bits (they are hashes, so the parts are small), then
    // each part sorted stably.
    const int bits = made > 65536 ? 16 : 8;
    std::vector<size_t> start(((size_t)1 << bits) + 1, 0);
    for (size_t x = 0; x < made; x++) {
        start[(filed[x].key >> (64 - bits)) + 1]++;
        if (!step()) return false;
    }
    for (size_t b = 1; b < start.size(); b++) start[b] += start[b - 1];
    std::unique_ptr<filedKey[]> sorted(new filedKey[made]);
    {
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t x = 0; x < made; x++) {
            sorted[next[filed[x].key >> (64 - bits)]++] = filed[x];
            if (!step()) return false;
        }
    }
    filed.reset();
    for (size_t b = 0, since = 0; b + 1 < start.size(); b++) {
        std::stable_sort(sorted.get() + start[b], sorted.get() + start[b + 1],
                         [](const filedKey& x, const filedKey& y) { return x.key < y.key; });
        since += start[b + 1] - start[b] + 1;
        if (since >= kStepsPerTell) {
            since = 0;
            if (!tell()) return false;
        }
    }
    // A run filed twice under one key (a key's digits met twice) is kept once.
    size_t distinct = 0, kept = 0;
    for (size_t x = 0; x < made; x++) {
        if (x > 0 && sorted[x].key == sorted[x - 1].key && sorted[x].place == sorted[x - 1].place) continue;
        if (kept == 0 || sorted[kept - 1].key != sorted[x].key) distinct++;
        sorted[kept++] = sorted[x];
        if (!step()) return false;
    }
    size_t size = 16;
    while (size < 2 * distinct) size <<= 1;
    slots.reserve(size);
    for (size_t from = 0; from < size; from += kStepsPerTell) {
        slots.insert(slots.end(), std::min(kStepsPerTell, size - from), slot{0, 0, 0});
        if (!tell()) return false;
    }
    places.reserve(kept);
    for (size_t x = 0; x < kept;) {
        size_t y = x;
        for (; y < kept && sorted[y].key == sorted[x].key; y++) places.push_back(sorted[y].place);
        size_t at = sorted[x].key & (size - 1);
        while (slots[at].end != 0) at = (at + 1) & (size - 1);
        slots[at] = slot{sorted[x].key, (uint32_t)x, (uint32_t)y};
        x = y;
        if (!step()) return false;
    }
    return true;
}

// Writes the first `room` keys into out; returns how many there are.
int digitIndex::lookupKeys(uint64_t packed, uint64_t* out, int room) const {
    int count = 0;
    eachKey(keying, packed, false, [&](uint64_t key) {
        if (count < room) out[count] = key;
        count++;
    });
    return count;
}

bool digitIndex::find(uint64_t key, const uint32_t*& begin, const uint32_t*& end) const {
    if (slots.empty()) return false;
    const size_t mask = slots.size() - 1;
    for (size_t at = key & mask; slots[at].end != 0; at = (at + 1) & mask)
        if (slots[at].key == key) {
            begin = places.data() + slots[at].begin;
            end = places.data() + slots[at].end;
            return true;
        }
    return false;
}
