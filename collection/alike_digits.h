// Texts alike but for their digits (numbered items: a template, a word and
// a number) told apart by their digits alone: a text's digits packed, the
// distance of two runs of digits, and an index of the runs of many texts of
// one form that finds those within a few edits of a given run without a
// walk of them all.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Digits of a text packed, four bits each; longer runs are not packed.
const int kPackedDigits = 16;

// The digits of one text.
struct digitRun {
    uint64_t packed;  // the digits, the first in the lowest four bits
    uint64_t tally;   // of the digits packed, how many of each (stopping at 15), four bits each, 0 in the lowest
    uint8_t count;    // how many; above kPackedDigits when they are not packed
    bool oneRun;      // whether they stand together in the text
};

// A 64-bit value's bits spread over all of it, so that near keys (a run of
// digits, a category number) land far apart in a hashed table.
inline uint64_t mixKey(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// Whether a character is an ASCII digit, the only ones told apart this way.
inline bool isDigitChar(uint32_t c) { return c >= '0' && c <= '9'; }

// The digits of a text of decoded characters; false when it holds none.
bool digitsOf(const uint32_t* text, size_t length, digitRun& r);

// A run of packed digits made ready to be measured against many others:
// for each digit, a bit for each of its places.
struct digitPattern {
    uint32_t places[16];  // places[d]: the places of the run that hold d
    int count;            // the run's digits, at most kPackedDigits
};

digitPattern patternOf(uint64_t packed, int count);

// Whether the run of a pattern and the packed run b, of m digits, are
// within k edits (insertions, deletions and changes of one digit): the
// distance's table a column at a time, each column's rises and falls as
// bits (the bit-parallel form of the classic table). Runs are short: the
// columns are all made, without a branch that would seldom be foreseen.
inline bool digitsWithin(const digitPattern& a, uint64_t b, int m, int k) {
    const int n = a.count;
    if (n == 0 || m == 0) return (n > m ? n : m) <= k;
    const uint32_t all = (uint32_t)((1ull << n) - 1), last = 1u << (n - 1);
    uint32_t rises = all, falls = 0;
    int distance = n;
    for (int j = 0; j < m; j++) {
        const uint32_t eq = a.places[b >> (4 * j) & 15];
        const uint32_t xv = eq | falls;
        const uint32_t xh = (((eq & rises) + rises) ^ rises) | eq;
        uint32_t hRises = falls | ~(xh | rises);
        uint32_t hFalls = rises & xh;
        distance += (int)((hRises & last) != 0) - (int)((hFalls & last) != 0);
        hRises = (hRises << 1) | 1;
        hFalls <<= 1;
        rises = (hFalls | ~(xv | hRises)) & all;
        falls = hRises & xv & all;
    }
    return distance <= k;
}

bool digitsWithin(uint64_t a, int n, uint64_t b, int m, int k);

// The digit places in which two packed runs differ, counted: a bit for
// each place that differs, summed byte by byte (at most 16 in all).
inline int placesDiffering(uint64_t a, uint64_t b) {
    uint64_t differ = a ^ b;
    differ = (differ | differ >> 1 | differ >> 2 | differ >> 3) & 0x1111111111111111ULL;
    differ = (differ & 0x0F0F0F0F0F0F0F0FULL) + (differ >> 4 & 0x0F0F0F0F0F0F0F0FULL);
    return (int)((differ * 0x0101010101010101ULL) >> 56);
}

#if defined(__SSE2__)
// A value's sixteen four-bit counts (count 2j in the low half of byte j),
// one to a byte.
inline __m128i nibbleBytes(uint64_t v) {
    const __m128i x = _mm_cvtsi64_si128((long long)v), low = _mm_set1_epi8(15);
    return _mm_unpacklo_epi8(_mm_and_si128(x, low), _mm_and_si128(_mm_srli_epi16(x, 4), low));
}
#endif

// The sum of the differences of two values' sixteen four-bit counts: where
// the processor has it, one instruction for all sixteen.
inline int nibbleDistance(uint64_t a, uint64_t b) {
#if defined(__SSE2__)
    const __m128i sums = _mm_sad_epu8(nibbleBytes(a), nibbleBytes(b));
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int sum = 0;
    for (int i = 0; i < 16; i++) sum += std::abs((int)(a >> (4 * i) & 15) - (int)(b >> (4 * i) & 15));
    return sum;
#endif
}

// Whether two runs of digits may lie within k edits, from how many of each
// digit they hold: a change alters two of those counts by one, an
// insertion or deletion one, and the runs' lengths differ by at least the
// insertions and deletions, so runs within k edits have tallies at most 2k
// less that difference apart (counts stopping at 15 only come closer). A
// quick test that turns away most runs before the distance is measured.
inline bool talliesWithin(const digitRun& a, const digitRun& b, int k) {
    return nibbleDistance(a.tally, b.tally) <= 2 * k - std::abs((int)a.count - (int)b.count);
}

// Whether two texts with these digits are within k edits, as far as their
// digits tell: 1 yes, 0 no, -1 when only the full test can tell. pa is a's
// pattern. Texts alike (the same once every digit is masked) have one
// length and differ only where both hold digits, so their distance is at
// most the number of digit places that differ; dropping every other
// character from two texts never makes their distance larger (an
// alignment of the texts, its other characters left out, aligns their
// digits at no greater cost), so the distance of their digits is at most
// theirs; where the digits of texts alike stand in one run, the texts are
// the same before and after it, and leaving out a common beginning and end
// does not change a distance: the texts' distance is that of their digits.
inline int digitsVerdict(const digitRun& a, const digitPattern& pa, const digitRun& b, bool alike, int k) {
    if (a.count > kPackedDigits || b.count > kPackedDigits) return -1;
    if (!alike) return talliesWithin(a, b, k) && digitsWithin(pa, b.packed, b.count, k) ? -1 : 0;
    if (placesDiffering(a.packed, b.packed) <= k) return 1;
    if (!talliesWithin(a, b, k) || !digitsWithin(pa, b.packed, b.count, k)) return 0;
    return a.oneRun ? 1 : -1;
}

// ---- the index of runs of one length ----
//
// Runs of c digits within K edits of each other (the same length: as many
// insertions as deletions) are found through keys that both share:
// - deletion keys: of a run, each set of K places masked (the places named
//   in the key), and, for each t from 1 to K / 2, each run left once any
//   K - t digits are dropped (places not named). Two runs s changes and t
//   insertions and deletions apart (s + 2t <= K) give the same run once the
//   changed digits, and each its own of the inserted or deleted ones, are
//   dropped, and dropping more of the same places keeps them equal: with t
//   = 0 the places dropped are the same on both sides. Selective where runs
//   are short; their number grows fast with the length;
// - segment keys: a run looked for is cut into K + 1 segments, and one of
//   them is untouched by the at most K edits and stands in the other run
//   moved by at most t <= K / 2 places (the insertions and deletions before
//   it), so each indexed run is filed under its segments moved by up to
//   K / 2 places. Few keys, selective where runs are long.
enum digitScheme { NO_DIGIT_KEYS, DELETION_KEYS, SEGMENT_KEYS };

// How an index is keyed, chosen for its runs.
struct digitKeying {
    int scheme;          // a digitScheme
    int count;           // the digits of each run
    int allowance;       // the edits allowed, at most 3
    int storedKeys;      // keys each indexed run is filed under
    int queryKeys;       // keys a look-up reads
    double share;        // of the runs indexed, the share a look-up is expected to read, digits drawn at random
    // What a look-up is expected to read in an index of `runs` runs: its
    // keys, and the places filed under them.
    double costFor(size_t runs) const { return queryKeys + share * (double)runs; }
};

digitKeying deletionKeying(int count, int allowance);
digitKeying segmentKeying(int count, int allowance);
// The keying that lets a look-up among `runs` runs of `count` digits, for
// `allowance` edits, read the least, when that is well below what a walk
// of them reads; NO_DIGIT_KEYS otherwise (short runs, which most others lie
// within reach of, runs not packed, too many keys to keep).
digitKeying chooseKeying(int count, int allowance, size_t runs);

// The runs of many texts of one form, filed under their keys: a table of
// keys to the runs' places, each key's places in ascending order.
class digitIndex {
public:
    digitIndex() {}
    // Files runs[p] (packed digits, keying.count each) as place p, a slice
    // at a time, asking tell() between slices; false when it said stop.
    bool build(const digitKeying& keying, const std::vector<uint64_t>& runs, const std::function<bool()>& tell);
    // Calls visit(place) for the runs at places [from, to) that may lie
    // within the keying's allowance of `packed`, a run of the same length:
    // every one that does, with some that do not, some more than once, in
    // no particular order; stops when visit returns true, and returns
    // whether it did. `read` grows by the places read.
    template <class Visit>
    bool candidates(uint64_t packed, uint32_t from, uint32_t to, size_t& read, Visit&& visit) const;
    // Keys filed, a measure of the memory the index holds.
    size_t filed() const { return places.size(); }

private:
    digitIndex(const digitIndex&);
    digitIndex& operator=(const digitIndex&);
    int lookupKeys(uint64_t packed, uint64_t* out, int room) const;
    bool find(uint64_t key, const uint32_t*& begin, const uint32_t*& end) const;

    struct slot {
        uint64_t key;          // a key
        uint32_t begin, end;   // its places in `places`; end 0 for an empty slot
    };
    digitKeying keying = {NO_DIGIT_KEYS, 0, 0, 0, 0, 1.0};
    std::vector<slot> slots;       // the keys, by open addressing, at most half used
    std::vector<uint32_t> places;  // each key's places, one key's after another
};

// Keys a look-up holds at hand; the keyings chosen read no more (a keying
// that reads more is read whole all the same, its keys held apart).
const int kMostLookupKeys = 64;

template <class Visit>
bool digitIndex::candidates(uint64_t packed, uint32_t from, uint32_t to, size_t& read, Visit&& visit) const {
    uint64_t atHand[kMostLookupKeys];
    std::vector<uint64_t> apart;
    const uint64_t* keys = atHand;
    const int count = lookupKeys(packed, atHand, kMostLookupKeys);
    if (count > kMostLookupKeys) {
        apart.resize((size_t)count);
        lookupKeys(packed, apart.data(), count);
        keys = apart.data();
    }
    for (int k = 0; k < count; k++) {
        const uint32_t *begin, *end;
        if (!find(keys[k], begin, end)) continue;
        for (const uint32_t* at = from ? std::lower_bound(begin, end, from) : begin; at < end && *at < to; at++) {
            read++;
            if (visit(*at)) return true;
        }
    }
    return false;
}
