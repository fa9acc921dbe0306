// The duplicate search: normalised texts, the exact modes' runs of equal
// entries, and the similar modes' matches found through an index of text
// pieces before the bounded edit distance decides.
#include "collection/duplicate_finder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fx.h>
#include <memory>
#include <unordered_map>

#include "engine/textsim.h"
#include "framework/text_utils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::string normaliseItemText(const char* text) {
    FXString s(text ? text : "");
    stripMarkup(s, true);
    s.lower();
    return std::string(s.text(), (size_t)s.length());
}

namespace {

void decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    const char* p = s.data();
    for (int left = (int)s.size(), step; left > 0; p += step, left -= step) {
        step = std::max(1, utf8SeqLength(p, left));
        uint32_t c = step == 1 ? (unsigned char)*p : (unsigned char)*p & (0x3F >> (step - 1));
        for (int k = 1; k < step; k++) c = c << 6 | ((unsigned char)p[k] & 0x3F);
        out.push_back(c);
    }
}

// The first sixteen bytes of a text as two numbers that order as the bytes
// do (missing bytes count as zero, below any byte a text holds): most
// comparisons of two texts end there, without reaching the texts.
void leadingWords(const std::string& s, uint64_t* words) {
    words[0] = words[1] = 0;
    for (size_t k = 0; k < 16; k++) words[k / 8] = words[k / 8] << 8 | (k < s.size() ? (unsigned char)s[k] : 0);
}

}  // namespace

qaCache::qaCache(elem* e)
    : category(e->ctgr), question(normaliseItemText(e->q)), answer(normaliseItemText(e->a)), item(e) {
    leadingWords(question, questionHead);
    leadingWords(answer, answerHead);
}

qaCache::qaCache(elem_queue* q)
    : category(q->ctgr), question(normaliseItemText(q->q)), answer(normaliseItemText(q->a)), queued(q) {
    leadingWords(question, questionHead);
    leadingWords(answer, answerHead);
}

void qaCache::decode() {
    decodeUtf8(question, questionChars);
    decodeUtf8(answer, answerChars);
    questionLength = (int)questionChars.size();
    answerLength = (int)answerChars.size();
    decoded = true;
}

bool similarMatch(const qaCache& a, const qaCache& b, int mode, int catmode) {
    if (catmode == 0 && a.category != b.category) return false;
    bool q = mode == DUP_SIMILAR_A ||
             is_similar(a.questionChars.data(), a.questionLength, b.questionChars.data(), b.questionLength);
    if (!q) return false;
    return mode == DUP_SIMILAR_Q ||
           is_similar(a.answerChars.data(), a.answerLength, b.answerChars.data(), b.answerLength);
}

namespace {

// One entry of the exact modes' sort: its category, the leading bytes of
// the text compared first and its place before the sort, in 24 bytes, so
// that the keys of a million entries stay compact and most comparisons
// never reach the texts themselves.
struct exactKey {
    uint64_t first, second;  // the leading bytes of the compared text
    uint32_t category;       // the category index, 0 for all when categories are ignored
    uint32_t position;       // the place before the sort, which decides between equal entries
};

// The bits in which some keys of a run differ, word by word.
struct keyBits {
    uint32_t category;       // those of the category index
    uint64_t first, second;  // those of the leading bytes
};

// Runs this short are sorted by comparison; longer ones are split by a byte.
const size_t kShortRun = 48;
// Runs this long (6 MB of keys) are split by two bytes at once.
const size_t kWideRun = 1 << 18;

// Sorts keys by their category and leading bytes, the bytes read most
// significant first: each pass splits a run by the first byte in which its
// keys differ, so a run soon fits the processor's cache, and a long common
// opening costs one pass, not one per byte. Short runs and runs of equal
// leading bytes go to the comparison, which also sees the texts, and are
// handed to leaf(sorted, count, offset) in sorted order, offset being the
// place of the first of them in the whole result; entries that compare
// equal by their leading bytes always end in one such run. A pass moves
// the run between the two arrays. The caller may know the run's differing
// bits already (bits), sparing a read of the whole run.
template <class Less, class Leaf>
void sortKeys(exactKey* run, exactKey* spare, size_t n, size_t offset, const keyBits* bits, const Less& less,
              const Leaf& leaf) {
    keyBits differ = {0, 0, 0};
    if (bits)
        differ = *bits;
    else if (n > kShortRun)
        for (size_t i = 1; i < n; i++) {
            differ.category |= run[i].category ^ run[0].category;
            differ.first |= run[i].first ^ run[0].first;
            differ.second |= run[i].second ^ run[0].second;
        }
    if (n <= kShortRun || (!differ.category && !differ.first && !differ.second)) {
        std::sort(run, run + n, less);
        leaf(run, n, offset);
        return;
    }
    // The word that holds the byte to split by, and where it stands in it. A
    // run read from memory at each pass is split by that byte and the next
    // at once, where the word has one: its counters (half a megabyte) then
    // cost little beside a pass, and the passes from memory are halved.
    const int word = differ.category ? 0 : differ.first ? 1 : 2;
    const int shift = differ.category ? (31 - __builtin_clz(differ.category)) / 8 * 8
                                      : (63 - __builtin_clzll(differ.first ? differ.first : differ.second)) / 8 * 8;
    const bool wide = n >= kWideRun && shift >= 8;
    const int low = wide ? shift - 8 : shift;
    const size_t parts = wide ? 65536 : 256;
    auto partOf = [word, low, parts](const exactKey& k) {
        uint64_t w = word == 0 ? k.category : word == 1 ? k.first : k.second;
        return (size_t)(w >> low) & (parts - 1);
    };
    size_t narrow[257] = {0};
    std::vector<size_t> counted(wide ? parts + 1 : 0, 0);
    size_t* start = wide ? counted.data() : narrow;
    for (size_t i = 0; i < n; i++) start[partOf(run[i]) + 1]++;
    for (size_t b = 1; b <= parts; b++) start[b] += start[b - 1];
    // Each part's start moves on as its keys land, to where the next part starts.
    for (size_t i = 0; i < n; i++) spare[start[partOf(run[i])]++] = run[i];
    for (size_t b = 0, from = 0; b < parts; from = start[b++])
        if (start[b] > from) sortKeys(spare + from, run + from, start[b] - from, offset + from, nullptr, less, leaf);
}

// Storage for entries that are each written before they are read, kept
// and grown only when too small: growing writes nothing, so a search of a
// million entries after one of fewer pays no clearing of its arrays.
template <class T>
struct keptArray {
    std::unique_ptr<T[]> entries;  // the storage, `room` entries
    size_t room = 0;               // entries the storage holds
    T* holding(size_t n) {
        if (n > room) {
            entries.reset(new T[n]);
            room = n;
        }
        return entries.get();
    }
};

// The exact modes' working arrays, kept from one search to the next: a
// million entries' arrays, fresh each time, would cost the system more to
// hand out zeroed than the sort costs.
struct exactArrays {
    keptArray<exactKey> keys;      // the keys, in runs as the sort's passes leave them
    keptArray<exactKey> spare;     // where a pass of the sort moves a run
    std::vector<qaCache*> before;  // the entries in the order before the sort
};

exactArrays& arrays() {
    static exactArrays kept;
    return kept;
}

// The exact modes' sort: small keys sorted with the earlier place as the
// last key, into the order a stable sort by the mode's texts leaves. Each
// run of entries sorted by comparison is handed on as it lands in the
// cache, while it is still in the processor's cache:
// visit(keys, count, offset), the run's sorted keys standing for
// cache[offset] onwards.
template <class Visit>
void sortExact(std::vector<qaCache*>& cache, int mode, int catmode, const Visit& visit) {
    const bool byCategory = catmode == 0;
    const size_t n = cache.size();
    exactKey* keys = arrays().keys.holding(n);
    // The records lie scattered in memory: each is asked for ahead of its
    // turn, so that many are on their way at once. The bits in which the
    // keys differ are gathered meanwhile, sparing the sort a first read of
    // them all.
    const size_t ahead = 16;
    uint32_t categoryOr = 0, categoryAnd = ~0u;
    uint64_t firstOr = 0, firstAnd = ~0ull, secondOr = 0, secondAnd = ~0ull;
    for (size_t i = 0; i < n; i++) {
        if (i + ahead < n) __builtin_prefetch(&cache[i + ahead]->category);
        const uint64_t* head = mode == DUP_SAME_A ? cache[i]->answerHead : cache[i]->questionHead;
        const exactKey k{head[0], head[1], byCategory ? cache[i]->category : 0u, (uint32_t)i};
        categoryOr |= k.category;
        categoryAnd &= k.category;
        firstOr |= k.first;
        firstAnd &= k.first;
        secondOr |= k.second;
        secondAnd &= k.second;
        keys[i] = k;
    }
    const keyBits bits{categoryOr ^ categoryAnd, firstOr ^ firstAnd, secondOr ^ secondAnd};
    std::vector<qaCache*>& before = arrays().before;
    before.assign(cache.begin(), cache.end());
    std::string qaCache::*text = mode == DUP_SAME_A ? &qaCache::answer : &qaCache::question;
    auto less = [&](const exactKey& x, const exactKey& y) {
        if (x.category != y.category) return x.category < y.category;
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
        const qaCache* a = before[x.position];
        const qaCache* b = before[y.position];
        int c = (a->*text).compare(b->*text);
        if (c == 0 && mode == DUP_SAME_QA) c = a->answer.compare(b->answer);
        return c != 0 ? c < 0 : x.position < y.position;
    };
    auto leaf = [&](const exactKey* sorted, size_t count, size_t offset) {
        for (size_t t = 0; t < count; t++) cache[offset + t] = before[sorted[t].position];
        visit(sorted, count, offset);
    };
    sortKeys(keys, arrays().spare.holding(n), n, 0, n ? &bits : nullptr, less, leaf);
}

}  // namespace

// The order of a stable sort by the mode's key, reached faster: the exact
// modes sort small keys, the similar modes count the entries of each length.
void sortForMode(std::vector<qaCache*>& cache, int mode, int catmode) {
    if (mode >= DUP_SIMILAR_QA) {
        int qaCache::*length = mode == DUP_SIMILAR_A ? &qaCache::answerLength : &qaCache::questionLength;
        int longest = 0;
        for (const qaCache* e : cache) longest = std::max(longest, e->*length);
        std::vector<size_t> start((size_t)longest + 2, 0);
        for (const qaCache* e : cache) start[(size_t)(e->*length) + 1]++;
        for (size_t l = 1; l < start.size(); l++) start[l] += start[l - 1];
        std::vector<qaCache*> sorted(cache.size());
        for (qaCache* e : cache) sorted[start[(size_t)(e->*length)]++] = e;
        cache.swap(sorted);
        return;
    }
    sortExact(cache, mode, catmode, [](const exactKey*, size_t, size_t) {});
}

namespace {

// ---- the piece index of the similar modes ----
//
// Two texts within k edits of each other (k the allowance of the longer):
// cut one of them, y of length m, into s pieces at places that depend on m
// and k alone. Every edit touches at most one piece (an insertion between
// two pieces counts against the later one), so at least s - k pieces
// reappear unchanged in the other text x, of length n. A piece that
// reappears moved by d places has at least |d| edits before it and at least
// |n - m - d| after it, so |d| + |n - m - d| <= k: only those shifts are
// looked up.
// The index holds the pieces of every text, under the cut of its own
// allowance and, near a step of the allowance, also under the cut of the
// next one; a text looks up the pieces of each length it could match at
// each allowed shift. Any k + 1 of the s pieces hold one that reappears, so
// of each cut it walks only the k + 1 pieces that bring it the fewest
// entries: pieces that many texts share (a common opening) cost most and
// filter least, and each text avoids its own commonest ones.
//
// Texts alike but for a few characters (numbered questions on a few common
// words) still share most pieces, and meet through them by the thousand:
// counting the pieces met filters little there. What tells them apart is
// which characters they hold, so each index entry carries its text's
// signature, a count of its characters (see signatureOf), and an entry
// whose signature is further from the looking text's than the edits allow
// cannot match and is passed over as it is walked, before anything else
// of it is read: the walk stays a sequential read of the index. The pairs
// of neighbouring characters, counted the same way, then turn away most
// of the rest (texts of the same characters in another order) before the
// edit distance decides.

const int kMaxAllowance = 3;                            // edits allowed for the longest texts
const int kMaxPieces = kMaxAllowance + 2;               // pieces of a cut for that allowance
const int kSchemes = (kMaxAllowance + 1) * kMaxPieces;  // (allowance, piece) numbers of one length

// k + 2 pieces: of them the k + 1 with the shortest runs are walked, so
// the commonest is left out; more pieces would each be shorter, and so
// shared by more texts, and cost more look-ups.
int piecesFor(int k) { return k == 0 ? 1 : k + 2; }

// The largest allowance a text of length m can meet: that of a longer
// partner close enough in length to be within its allowance.
int maxAllowance(int m) {
    int k = allowed_edits(m);
    for (int longer = m + 1; longer <= m + kMaxAllowance; longer++)
        if (longer - m <= allowed_edits(longer)) k = std::max(k, allowed_edits(longer));
    return k;
}

int pieceStart(int m, int s, int j) { return (int)((long)j * m / s); }

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

const uint64_t kBase = 0x100000001B3ULL;

// Polynomial hashes of every prefix of a text, so that any piece's hash
// costs two look-ups.
struct prefixHashes {
    std::vector<uint64_t> h;
    void build(const uint32_t* c, int n) {
        h.resize((size_t)n + 1);
        h[0] = 0;
        for (int i = 0; i < n; i++) h[i + 1] = h[i] * kBase + c[i] + 1;
    }
    uint64_t piece(int start, int len, const std::vector<uint64_t>& powers) const {
        return h[start + len] - h[start] * powers[len];
    }
};

// What a piece's key holds besides its text: the length cut, the allowance,
// the piece's number and the category; the same for every shift looked up.
uint64_t pieceScheme(int m, int k, int j, int category) {
    return mix(((uint64_t)m * kSchemes + k * kMaxPieces + j + 1) ^ ((uint64_t)(category + 1) << 40));
}

uint64_t pieceKey(uint64_t pieceHash, uint64_t scheme) { return mix(pieceHash ^ scheme); }

// A text's characters counted in sixteen buckets by the low four bits of
// the code point (neighbouring letters, and the ten digits, fall in
// different buckets), each count stopping at 255. An edit changes the
// counts by at most 2 in all, and stopping at 255 only brings two counts
// closer, so texts within k edits have signatures at most 2k apart.
struct signature {
    uint8_t count[16];  // characters whose code point ends in these four bits
};

signature signatureOf(const std::vector<uint32_t>& t) {
    signature s = {};
    for (uint32_t c : t) {
        uint8_t& n = s.count[c & 15];
        if (n < 255) n++;
    }
    return s;
}

// The sum of the differences of the sixteen counts: where the processor
// has it, one instruction for all sixteen.
int signatureDistance(const signature& a, const signature& b) {
#if defined(__SSE2__)
    const __m128i sums = _mm_sad_epu8(_mm_loadu_si128((const __m128i*)a.count), _mm_loadu_si128((const __m128i*)b.count));
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int sum = 0;
    for (int i = 0; i < 16; i++) sum += std::abs((int)a.count[i] - (int)b.count[i]);
    return sum;
#endif
}

// Keys to the runs of a sorted array of (key, entry) pairs, by open addressing.
// Most look-ups find nothing; a bit per key hash, small enough to stay in
// the processor's cache, answers most of them without touching the table.
struct keyTable {
    struct slot {
        uint64_t key;
        uint32_t begin, end;  // the key's run; end 0 for an empty slot
    };
    std::vector<slot> slots;  // a key and its run side by side: one look-up, one cache line
    std::vector<uint64_t> bits;
    uint64_t mask = 0, bitMask = 0;
    void build(const std::vector<std::pair<uint64_t, uint32_t>>& sorted) {
        size_t distinct = 0;
        for (size_t i = 0; i < sorted.size(); i++)
            if (i == 0 || sorted[i].first != sorted[i - 1].first) distinct++;
        size_t size = 16;
        while (size < distinct * 2) size <<= 1;
        mask = size - 1;
        slots.assign(size, slot{0, 0, 0});
        bits.assign(size / 8, 0);
        bitMask = size * 8 - 1;
        for (size_t i = 0; i < sorted.size();) {
            size_t j = i;
            while (j < sorted.size() && sorted[j].first == sorted[i].first) j++;
            size_t at = sorted[i].first & mask;
            while (slots[at].end != 0) at = (at + 1) & mask;
            slots[at] = slot{sorted[i].first, (uint32_t)i, (uint32_t)j};
            uint64_t bit = (sorted[i].first >> 24) & bitMask;
            bits[bit >> 6] |= 1ULL << (bit & 63);
            i = j;
        }
    }
    bool find(uint64_t key, uint32_t& b, uint32_t& e) const {
        uint64_t bit = (key >> 24) & bitMask;
        if (!(bits[bit >> 6] >> (bit & 63) & 1)) return false;
        for (size_t at = key & mask; slots[at].end != 0; at = (at + 1) & mask)
            if (slots[at].key == key) {
                b = slots[at].begin;
                e = slots[at].end;
                return true;
            }
        return false;
    }
};

// Keys to the entries added under them, added one by one, by open
// addressing; a bit per key hash, small enough to stay in the processor's
// cache, answers most look-ups of a key never added.
struct matchedIndex {
    struct slot {
        uint64_t key;
        uint32_t list;  // 1 + the key's place in lists; 0 for an empty slot
    };
    std::vector<slot> slots = std::vector<slot>(1024, slot{0, 0});
    std::vector<std::vector<uint32_t>> lists;  // the entries of each key, in the order added
    std::vector<std::vector<signature>> signatures;  // the signatures of those entries, alike
    std::vector<uint64_t> bits = std::vector<uint64_t>(1 << 15, 0);
    void add(uint64_t key, uint32_t entry, const signature& sign) {
        if (lists.size() * 2 >= slots.size()) grow();
        slot& s = slots[place(key)];
        if (s.list == 0) {
            s = slot{key, (uint32_t)lists.size() + 1};
            lists.emplace_back();
            signatures.emplace_back();
            uint64_t bit = (key >> 24) & (bits.size() * 64 - 1);
            bits[bit >> 6] |= 1ULL << (bit & 63);
        }
        lists[s.list - 1].push_back(entry);
        signatures[s.list - 1].push_back(sign);
    }
    bool empty() const { return lists.empty(); }
    // The place of the key's entries in lists and signatures, or -1.
    long find(uint64_t key) const {
        uint64_t bit = (key >> 24) & (bits.size() * 64 - 1);
        if (!(bits[bit >> 6] >> (bit & 63) & 1)) return -1;
        const slot& s = slots[place(key)];
        return (long)s.list - 1;
    }
    size_t place(uint64_t key) const {
        const size_t mask = slots.size() - 1;
        size_t at = key & mask;
        while (slots[at].list != 0 && slots[at].key != key) at = (at + 1) & mask;
        return at;
    }
    // Twice the slots; the bits grow with them, to four for each slot.
    void grow() {
        std::vector<slot> old(slots.size() * 2, slot{0, 0});
        old.swap(slots);
        for (const slot& s : old)
            if (s.list) slots[place(s.key)] = s;
        if (bits.size() * 64 < slots.size() * 4) {
            bits.assign(slots.size() * 4 / 64, 0);
            for (const slot& s : slots)
                if (s.list) {
                    uint64_t bit = (s.key >> 24) & (bits.size() * 64 - 1);
                    bits[bit >> 6] |= 1ULL << (bit & 63);
                }
        }
    }
};

// Counts of a text's pairs of neighbouring characters in a few buckets,
// each count stopping at 255. A changed character ends two pairs and
// starts two, an inserted or deleted one ends one and starts two or the
// other way round, so texts within k edits have counts at most 4k apart
// (pairs sharing a bucket, like counts stopping at 255, only bring two
// texts' counts closer): a cheap test that turns away most candidates before the edit distance,
// among them the texts of the same characters in another order, which
// the signature lets through.
const int kBuckets = 64;

void countChars(const std::vector<uint32_t>& t, uint8_t* counts) {
    std::fill(counts, counts + kBuckets, 0);
    for (size_t at = 1; at < t.size(); at++) {
        uint8_t& n = counts[((t[at - 1] * 0x9E3779B1u) ^ (t[at] * 0x85EBCA77u)) * 0xC2B2AE3Du >> 26];
        if (n < 255) n++;
    }
}

int countDistance(const uint8_t* a, const uint8_t* b) {
    int sum = 0;
    for (int i = 0; i < kBuckets; i++) sum += std::abs((int)a[i] - (int)b[i]);
    return sum;
}

const std::vector<uint32_t>& filterChars(const qaCache& e, int mode) {
    return mode == DUP_SIMILAR_A ? e.answerChars : e.questionChars;
}

}  // namespace

// Candidates tested together, their memory asked for at once.
const int kPending = 16;

// Index entries the marking may walk before any group's first entry has.
const size_t kMarkingStart = 4096;

namespace {

// Every piece of every text under each cut it needs, with its entry.
struct piece {
    uint64_t key;
    uint32_t entry;
};

// A run of index entries a look-up walks.
struct run {
    const uint32_t* first;   // the run's first entry
    const uint32_t* last;    // past its last entry
    const signature* signs;  // the first entry's signature, the others' following it
};

// The similar search in its steps: the texts' measures (lengths, character
// counts, signatures), the piece index of all entries shelf by shelf, and
// the look-ups entry by entry. See findSimilarMatches.
class similarSearch {
public:
    similarSearch(const std::vector<qaCache*>& cache, int mode, int catmode, duplicateProgress progress, void* context,
                  double markingShare)
        : cache(cache), mode(mode), catmode(catmode), n((int)cache.size()), progress(progress), context(context),
          markingShare(markingShare) {}

    // The index takes seconds to build for a million entries: every few
    // milliseconds' work the progress is told nothing is looked up yet.
    // False when that cancelled the search.
    bool measureTexts();
    bool buildIndex();
    bool lookUpAll(std::vector<char>& earlier, std::vector<std::vector<int>>& later);

private:
    bool building() { return !progress || progress(context, 0, n); }
    const std::vector<uint32_t>& textOf(int i) const { return filterChars(*cache[i], mode); }
    int categoryOf(const qaCache* e) const { return catmode == 0 ? (int)e->category : -1; }
    uint64_t shelfKey(int g, int m) const { return (uint64_t)g * (uint64_t)(maxLength + 1) + (uint64_t)m; }
    template <class Take>
    void piecesOf(int i, Take&& take);
    bool testPending(bool before, std::vector<std::vector<int>>& later);
    template <class Find>
    bool scan(bool before, Find&& find, size_t budget, std::vector<std::vector<int>>& later);
    size_t inMatched(uint64_t key, run& r) const;
    size_t inAll(uint64_t key, int m, run& r);
    void lookUp(std::vector<char>& earlier, std::vector<std::vector<int>>& later);

    // The search's input.
    const std::vector<qaCache*>& cache;
    const int mode, catmode, n;
    const duplicateProgress progress;
    void* const context;
    const double markingShare;

    // The texts' measures, by entry.
    std::vector<int> lengths;            // characters of the compared text
    int maxLength = 0;                   // the longest of them
    std::vector<uint64_t> powers;        // the hash base's powers up to maxLength
    std::vector<uint8_t> counts;         // kBuckets counts of neighbouring characters per entry
    std::vector<signature> signatures;   // each entry's signatureOf
    prefixHashes ph;                     // the prefix hashes of the text last cut

    // The index: pieces shelf by shelf (a length, and a category where
    // categories count), a table of each shelf's keys to its runs.
    std::vector<int> groupOf;                            // an entry's category group; 0 when categories do not count
    std::unordered_map<uint64_t, int> shelfOf;           // shelfKey -> shelf
    std::vector<keyTable> tables;                        // by shelf
    std::vector<std::vector<uint32_t>> entriesOf;        // by shelf, the entries of its pieces by key, then entry
    std::vector<std::vector<signature>> signaturesOf;    // the signatures of entriesOf, alike
    std::vector<int> order;                              // the entries shelf by shelf: by category, each by length

    // The look-ups.
    std::vector<uint32_t> meets;  // per entry, the last pass that took it as a candidate
    uint32_t stamp = 0;           // the pass now
    size_t headWalks = 0;         // index entries the groups' first entries walked
    size_t markingWalks = 0;      // index entries the other entries walked to mark their matches
    matchedIndex matched;         // the pieces of entries in a group that marked no more of their matches
    // The entry looking: its place, length, category, counts and signature.
    int i = 0, len = 0, category = 0;
    const uint8_t* own = nullptr;
    signature ownSignature = {};
    // The candidates met and not yet tested.
    uint32_t pending[kPending];
    int pendingCount = 0;
    size_t walks = 0;             // the index entries the last scan walked
    int shelfLength = -1;         // the length whose shelf is at hand, -1 for none yet
    int shelf = -1;               // that shelf, -1 when no entry has that length
};

template <class Take>
void similarSearch::piecesOf(int e, Take&& take) {
    const std::vector<uint32_t>& t = textOf(e);
    const int m = (int)t.size();
    ph.build(t.data(), m);
    for (int k = allowed_edits(m); k <= maxAllowance(m); k++) {
        int s = piecesFor(k);
        for (int j = 0; j < s; j++) {
            int a = pieceStart(m, s, j), b = pieceStart(m, s, j + 1);
            take(pieceKey(ph.piece(a, b - a, powers), pieceScheme(m, k, j, categoryOf(cache[e]))));
        }
    }
}

bool similarSearch::measureTexts() {
    lengths.resize((size_t)n);
    for (int e = 0; e < n; e++) lengths[e] = (int)textOf(e).size();
    for (int e = 0; e < n; e++) maxLength = std::max(maxLength, lengths[e]);
    powers.assign((size_t)maxLength + 4, 1);
    for (size_t p = 1; p < powers.size(); p++) powers[p] = powers[p - 1] * kBase;
    counts.resize((size_t)n * kBuckets);
    signatures.resize((size_t)n);
    for (int e = 0; e < n; e++) {
        countChars(textOf(e), &counts[(size_t)e * kBuckets]);
        signatures[e] = signatureOf(textOf(e));
        if ((e & 4095) == 4095 && !building()) return false;
    }
    return true;
}

// The pieces of each shelf in a table of their own: a look-up goes to the
// table of the length it looks for, and the entries are taken shelf by
// shelf, so the few tables of the lengths near the entry looking stay in
// the processor's cache. Within a table by key, and within a key by entry,
// so that a look-up can take the entries before or after its own at once.
bool similarSearch::buildIndex() {
    std::vector<piece> all;
    all.reserve((size_t)n * 10);
    for (int e = 0; e < n; e++) {
        piecesOf(e, [&](uint64_t key) { all.push_back({key, (uint32_t)e}); });
        if ((e & 4095) == 4095 && !building()) return false;
    }
    groupOf.assign((size_t)n, 0);
    if (catmode == 0) {
        std::vector<int> numbered(65536, -1);
        int groups = 0;
        for (int e = 0; e < n; e++) {
            int& g = numbered[cache[e]->category];
            if (g < 0) g = groups++;
            groupOf[e] = g;
        }
    }
    std::vector<int> entryShelf((size_t)n);
    for (int e = 0; e < n; e++)
        entryShelf[e] = shelfOf.emplace(shelfKey(groupOf[e], lengths[e]), (int)shelfOf.size()).first->second;
    const size_t shelves = shelfOf.size();
    std::vector<size_t> shelfStart(shelves + 1, 0);
    for (const piece& p : all) shelfStart[(size_t)entryShelf[p.entry] + 1]++;
    for (size_t h = 1; h <= shelves; h++) shelfStart[h] += shelfStart[h - 1];
    std::vector<piece> byShelf(all.size());
    {
        std::vector<size_t> next(shelfStart.begin(), shelfStart.end() - 1);
        for (const piece& p : all) byShelf[next[(size_t)entryShelf[p.entry]]++] = p;
    }
    std::vector<piece>().swap(all);
    tables.resize(shelves);
    entriesOf.resize(shelves);
    signaturesOf.resize(shelves);
    for (size_t h = 0; h < shelves; h++) {
        auto from = byShelf.begin() + (long)shelfStart[h], to = byShelf.begin() + (long)shelfStart[h + 1];
        std::sort(from, to, [](const piece& x, const piece& y) { return x.key != y.key ? x.key < y.key : x.entry < y.entry; });
        std::vector<std::pair<uint64_t, uint32_t>> index;
        index.reserve((size_t)(to - from));
        for (auto p = from; p != to; ++p) index.push_back({p->key, p->entry});
        tables[h].build(index);
        entriesOf[h].reserve(index.size());
        for (const auto& r : index) entriesOf[h].push_back(r.second);
        signaturesOf[h].reserve(index.size());
        for (const auto& r : index) signaturesOf[h].push_back(signatures[r.second]);
        // The shelves differ in size: a pause after every 64K pieces sorted.
        if (shelfStart[h + 1] >> 16 != shelfStart[h] >> 16 && !building()) return false;
    }
    order.resize((size_t)n);
    std::vector<size_t> next((size_t)n + 1, 0);
    for (int e = 0; e < n; e++) next[(size_t)groupOf[e] + 1]++;
    for (size_t g = 1; g < next.size(); g++) next[g] += next[g - 1];
    for (int e = 0; e < n; e++) order[next[(size_t)groupOf[e]]++] = e;
    return true;
}

// Tests the pending candidates; true when one before the entry looking
// matches. Their counts and records lie scattered in memory: all are asked
// for before the first is read, then the texts of those whose counts are
// close enough, so that many are on their way at once.
bool similarSearch::testPending(bool before, std::vector<std::vector<int>>& later) {
    for (int p = 0; p < pendingCount; p++) {
        __builtin_prefetch(&counts[(size_t)pending[p] * kBuckets]);
        __builtin_prefetch(cache[pending[p]]);
    }
    int close = 0;
    for (int p = 0; p < pendingCount; p++) {
        const uint32_t y = pending[p];
        if (countDistance(own, &counts[(size_t)y * kBuckets]) > 4 * allowed_edits(std::max(len, lengths[y]))) continue;
        __builtin_prefetch(textOf((int)y).data());
        pending[close++] = y;
    }
    pendingCount = 0;
    for (int p = 0; p < close; p++) {
        if (!similarMatch(*cache[i], *cache[pending[p]], mode, catmode)) continue;
        if (before) return true;
        later[i].push_back((int)pending[p]);
    }
    return false;
}

// One pass over the entries before the one looking in the index of matched
// entries (true at the first match), or over those after it in the index
// of all (collecting every match). The entries before are no longer than
// it, those after no shorter. Each text of length m is looked for through
// its cut for the allowance of the longer text. The run of a piece's key
// in shelf m comes from find(key, m, run), which returns the entries it
// holds; the walk stops, returning true, once it has taken more than
// budget steps.
//
// A text within k edits keeps at least s - k of its s pieces, each at an
// allowed shift; so any k + 1 of its pieces hold a kept one. Of each cut,
// the look-up walks only the k + 1 pieces whose runs are shortest for this
// entry: its rarest pieces bound the candidates, however common the others
// are. An entry whose signature is too far cannot match and is passed over.
template <class Find>
bool similarSearch::scan(bool before, Find&& find, size_t budget, std::vector<std::vector<int>>& later) {
    walks = 0;
    stamp++;
    pendingCount = 0;
    for (int m = before ? std::max(0, len - 3) : len; m <= (before ? len : std::min(maxLength, len + 3)); m++) {
        const int k = allowed_edits(std::max(m, len));
        const int lengthening = len - m;
        if (std::abs(lengthening) > k) continue;
        const int s = piecesFor(k);
        // The shifts d with |d| + |lengthening - d| <= k, from the lowest on.
        const int spare = (k - std::abs(lengthening)) / 2;
        const int lowest = std::min(0, lengthening) - spare;
        const int shifts = std::abs(lengthening) + 2 * spare + 1;
        run runs[kMaxPieces][2 * kMaxAllowance + 1];
        size_t cost[kMaxPieces];
        int cheapest[kMaxPieces];
        bool any = false;
        for (int j = 0; j < s; j++) {
            int a = pieceStart(m, s, j), l = pieceStart(m, s, j + 1) - a;
            cost[j] = 0;
            cheapest[j] = j;
            // A text holds one key per piece, so it stands in one run of the
            // piece; places of a periodic text that give one key twice are
            // looked up once.
            uint64_t keys[2 * kMaxAllowance + 1];
            const uint64_t scheme = pieceScheme(m, k, j, category);
            for (int d = 0; d < shifts; d++) {
                run& r = runs[j][d];
                r.first = r.last = nullptr;
                int start = a + lowest + d;
                if (start < 0 || start + l > len) continue;
                keys[d] = pieceKey(ph.piece(start, l, powers), scheme);
                if (std::find(keys, keys + d, keys[d]) != keys + d) continue;
                cost[j] += find(keys[d], m, r);
            }
            any = any || cost[j] > 0;
            // At most kMaxPieces pieces: ordered by insertion.
            for (int x = j; x > 0 && cost[cheapest[x]] < cost[cheapest[x - 1]]; x--) std::swap(cheapest[x], cheapest[x - 1]);
        }
        if (!any) continue;
        for (int t = 0; t <= k; t++)
            for (int d = 0; d < shifts; d++) {
                const run& r = runs[cheapest[t]][d];
                const signature* sign = r.signs;
                for (const uint32_t* e = r.first; e < r.last; e++, sign++) {
                    if (++walks > budget) return true;
                    if (signatureDistance(ownSignature, *sign) > 2 * k) continue;
                    uint32_t& y = meets[*e];
                    if (y == stamp) continue;
                    y = stamp;
                    pending[pendingCount++] = *e;
                    if (pendingCount == kPending && testPending(before, later)) return true;
                }
            }
    }
    return testPending(before, later);
}

size_t similarSearch::inMatched(uint64_t key, run& r) const {
    const long list = matched.find(key);
    if (list < 0) return 0;
    const std::vector<uint32_t>& entries = matched.lists[(size_t)list];
    r.first = entries.data();
    r.last = r.first + entries.size();
    r.signs = matched.signatures[(size_t)list].data();
    return entries.size();
}

size_t similarSearch::inAll(uint64_t key, int m, run& r) {
    if (m != shelfLength) {
        auto found = shelfOf.find(shelfKey(groupOf[i], m));
        shelfLength = m;
        shelf = found == shelfOf.end() ? -1 : found->second;
    }
    uint32_t b, e;
    if (shelf < 0 || !tables[shelf].find(key, b, e)) return 0;
    const uint32_t* entries = entriesOf[shelf].data();
    // Entries are numbered by length: a longer one stands after i.
    r.first = m > len ? entries + b : std::upper_bound(entries + b, entries + e, (uint32_t)i);
    r.last = entries + e;
    r.signs = signaturesOf[shelf].data() + (r.first - entries);
    return (size_t)(r.last - r.first);
}

// Looks up the entry i: first among the matched entries before it, then,
// as a group's first entry or to mark its own matches, among those after.
void similarSearch::lookUp(std::vector<char>& earlier, std::vector<std::vector<int>>& later) {
    const std::vector<uint32_t>& t = textOf(i);
    len = (int)t.size();
    category = categoryOf(cache[i]);
    own = &counts[(size_t)i * kBuckets];
    ownSignature = signatures[i];
    ph.build(t.data(), len);
    auto matchedRun = [this](uint64_t key, int, run& r) { return inMatched(key, r); };
    if (!earlier[i] && !matched.empty() && scan(true, matchedRun, SIZE_MAX, later)) earlier[i] = 1;
    shelfLength = -1;
    shelf = -1;
    auto allRun = [this](uint64_t key, int m, run& r) { return inAll(key, m, r); };
    if (earlier[i]) {
        // An entry in a group marks the later entries that match it itself,
        // for about what a group's first entry walks, while all such marking
        // has walked no more than the groups' first entries did: where
        // nearly everything is alike, each would walk about all. Past that
        // it joins the index of matched entries, where later entries look
        // for it.
        const double allowed = markingShare * (double)(headWalks + kMarkingStart) - (double)markingWalks;
        const bool walkedOut = allowed < 1 || scan(false, allRun, (size_t)std::min(allowed, 1e18), later);
        markingWalks += walks;
        if (walkedOut) piecesOf(i, [&](uint64_t key) { matched.add(key, (uint32_t)i, signatures[i]); });
        for (int y : later[i]) earlier[y] = 1;
        std::vector<int>().swap(later[i]);
        return;
    }
    scan(false, allRun, SIZE_MAX, later);
    headWalks += walks;
    std::sort(later[i].begin(), later[i].end());
    for (int y : later[i]) earlier[y] = 1;
}

// Look-ups, entry by entry. Only a group's first entry needs its later
// matches, and it finds them all: each one found is marked as matched by
// an earlier entry, and needs no look-up of its own. An entry not marked
// so may still match an earlier entry that is itself in a group; those
// entries, few where most texts are unlike, have their own index, filled
// as the search reaches them, and the entry looks there first, stopping at
// the first match. So every pair of entries is looked at from one side
// only, and a collection in which nearly everything is alike costs about
// one look-up per entry, not one per pair. Per entry met, in four bytes so
// that those of a few shelves stay in the processor's cache: the last pass
// that took it as a candidate, so that an entry met through several pieces
// is tested once.
bool similarSearch::lookUpAll(std::vector<char>& earlier, std::vector<std::vector<int>>& later) {
    meets.assign((size_t)n, 0);
    earlier.assign((size_t)n, 0);
    later.assign((size_t)n, std::vector<int>());
    for (int done = 0; done < n; done++) {
        if (progress && (done & 255) == 0 && !progress(context, done, n)) {
            later.clear();
            return false;
        }
        i = order[done];
        lookUp(earlier, later);
    }
    if (progress) progress(context, n, n);
    return true;
}

}  // namespace

bool findSimilarMatches(const std::vector<qaCache*>& cache, int mode, int catmode, std::vector<char>& earlier,
                        std::vector<std::vector<int>>& later, duplicateProgress progress, void* context,
                        double markingShare) {
    similarSearch search(cache, mode, catmode, progress, context, markingShare);
    return search.measureTexts() && search.buildIndex() && search.lookUpAll(earlier, later);
}

bool findDuplicateGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                         duplicateProgress progress, void* context) {
    groups.clear();
    const int n = (int)cache.size();
    // The similar modes' preparation takes seconds for a million entries:
    // every few thousand steps of it the progress is told nothing is done
    // yet, so that the window stays alive and the search can be cancelled.
    auto preparing = [&](int step) { return !progress || (step & 4095) != 4095 || progress(context, 0, n); };
    if (mode >= DUP_SIMILAR_QA) {
        for (int i = 0; i < n; i++) {
            if (!cache[i]->decoded) cache[i]->decode();
            if (!preparing(i)) return false;
        }
    }
    if (mode < DUP_SIMILAR_QA) {
        // Equal entries stand together, within one run the sort hands on:
        // each run of two or more is one group. The sorted keys tell most
        // neighbours apart without their texts.
        std::string qaCache::*text = mode == DUP_SAME_A ? &qaCache::answer : &qaCache::question;
        // Every few thousand entries sorted the progress is told how far the
        // sort is; once cancelled, it is told no more.
        size_t told = 0;
        bool cancelled = false;
        sortExact(cache, mode, catmode, [&](const exactKey* keys, size_t count, size_t offset) {
            qaCache* const* entries = cache.data() + offset;
            auto same = [&](size_t i, size_t j) {
                const exactKey& x = keys[i];
                const exactKey& y = keys[j];
                if (x.category != y.category || x.first != y.first || x.second != y.second) return false;
                if (entries[i]->*text != entries[j]->*text) return false;
                return mode != DUP_SAME_QA || entries[i]->answer == entries[j]->answer;
            };
            for (size_t i = 0; i < count;) {
                size_t j = i + 1;
                while (j < count && same(i, j)) j++;
                if (j - i > 1) groups.push_back({entries[i], std::vector<qaCache*>(entries + i + 1, entries + j)});
                i = j;
            }
            if (progress && !cancelled && offset + count >= told + 4096) {
                told = offset + count;
                cancelled = !progress(context, (int)told, n);
            }
        });
        if (cancelled) groups.clear();
        return !cancelled;
    }
    sortForMode(cache, mode, catmode);
    // Entries equal in what the mode compares (and in category, when that
    // counts) match the same entries, and each other: the index runs over
    // the first entry of each such class, and the classes are spread out
    // again. Many equal texts (questions that are only an image) so cost
    // one look-up, not one per pair.
    std::unordered_map<std::string, int> classOf;
    classOf.reserve((size_t)n);
    std::vector<std::vector<int>> classMembers;
    std::vector<qaCache*> firsts;
    std::string key;
    for (int i = 0; i < n; i++) {
        const qaCache* e = cache[i];
        key.assign(catmode == 0 ? std::to_string(e->category) : std::string());
        key += '\n';
        if (mode != DUP_SIMILAR_A) key += e->question;
        key += '\0';
        if (mode != DUP_SIMILAR_Q) key += e->answer;
        auto found = classOf.emplace(key, (int)classMembers.size());
        if (found.second) {
            classMembers.emplace_back();
            firsts.push_back(cache[i]);
        }
        classMembers[found.first->second].push_back(i);
        if (!preparing(i)) return false;
    }
    std::vector<char> earlier;
    std::vector<std::vector<int>> later;
    if (!findSimilarMatches(firsts, mode, catmode, earlier, later, progress, context)) return false;
    // A class's first entry heads a group when no entry before it matches
    // it; the group lists every later entry that matches, in search order.
    // Classes are numbered in the order of their first entries, and every
    // entry of a later class stands after this class's first.
    for (int c = 0; c < (int)classMembers.size(); c++) {
        if (earlier[c]) continue;
        std::vector<int> members(classMembers[c].begin() + 1, classMembers[c].end());
        for (int d : later[c]) members.insert(members.end(), classMembers[d].begin(), classMembers[d].end());
        if (members.empty()) continue;
        std::sort(members.begin(), members.end());
        duplicateGroup g{cache[classMembers[c][0]], {}};
        for (int position : members) g.members.push_back(cache[position]);
        groups.push_back(std::move(g));
    }
    return true;
}
