// The duplicate search: normalised texts, the exact modes' runs of equal
// entries, and the similar modes' matches found through an index of text
// pieces before the bounded edit distance decides. Every long loop reports
// its progress every few dozen steps, so that a window can stay drawn and
// the search be cancelled at any point.
#include "collection/duplicate_finder.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <fx.h>
#include <memory>
#include <new>
#include <utility>
#include <unordered_map>

#include "collection/alike_digits.h"
#include "collection/released_memory.h"
#include "engine/textsim.h"
#include "framework/text_utils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Normalises text into lowered, with stripped as the first step's room.
void normaliseInto(const char* text, std::string& stripped, std::string& lowered) {
    stripped.assign(text ? text : "");
    if (stripped.find('<') != std::string::npos)
        stripped.resize((size_t)stripMarkup(&stripped[0], (int)stripped.size(), true));
    if (lowerUtf8(stripped.data(), (int)stripped.size(), lowered)) return;
    FXString s(stripped.data(), (FXint)stripped.size());
    s.lower();
    lowered.assign(s.text(), (size_t)s.length());
}

// Records to a block: about half a megabyte.
const size_t kRecordsPerBlock = 16384;
// Bytes of a block of texts; a longer text gets a block of its own.
const size_t kTextBlock = 1 << 20;

}  // namespace

const char* qaStore::keep(const char* text, uint32_t& bytes) {
    normaliseInto(text, stripped, lowered);
    bytes = (uint32_t)lowered.size();
    if (lowered.empty()) return "";
    // Most texts hold no markup and no capital: the item's own bytes serve.
    if (text && strncmp(text, lowered.data(), lowered.size()) == 0) return text;
    if (lowered.size() > textLeft) {
        const size_t size = std::max(kTextBlock, lowered.size());
        textBlocks.emplace_back(new char[size]);
        textRoom = textBlocks.back().get();
        textLeft = size;
    }
    char* kept = textRoom;
    memcpy(kept, lowered.data(), lowered.size());
    textRoom += lowered.size();
    textLeft -= lowered.size();
    return kept;
}

qaCache* qaStore::next(void* row, bool inQueue, u16 category, const char* question, const char* answer) {
    if (count % kRecordsPerBlock == 0) recordBlocks.emplace_back(new qaCache[kRecordsPerBlock]);
    qaCache* r = &recordBlocks.back()[count % kRecordsPerBlock];
    count++;
    r->row = row;
    r->inQueue = inQueue;
    r->category = category;
    r->question = keep(question, r->questionBytes);
    r->answer = keep(answer, r->answerBytes);
    return r;
}

qaCache* qaStore::add(elem* e) { return next(e, false, e->ctgr, e->q, e->a); }

qaCache* qaStore::add(elem_queue* q) { return next(q, true, q->ctgr, q->q, q->a); }

namespace {

// Progress told every so many steps of a loop over entries or keys: a few
// microseconds' work, or a few milliseconds' where each step meets a fresh
// page (a page first written can take tens of microseconds) or a busy
// computer's other work. A report that comes too soon costs a look at the
// clock.
const int kStepsPerReport = 64;

// Values an array grows by between reports when it is filled at once.
const size_t kFillSlice = 16384;

// Entries whose record, and whose texts, are asked for ahead of their turn
// in a walk over entries scattered in memory: at a million items the texts
// lie far beyond the processor's caches, and a walk that waits on each in
// turn waits most of its time.
const int kAhead = 16;

// Asks for the record of the entry at `at` + 2 kAhead and for the texts of
// the one at `at` + kAhead, of entries[0, n) (positions in cache through
// `order` when given): the texts of the mode, or both.
void askAhead(const std::vector<qaCache*>& cache, const uint32_t* order, int at, int n, bool both, int mode) {
    auto entry = [&](int p) { return cache[order ? order[p] : (size_t)p]; };
    if (at + 2 * kAhead < n) __builtin_prefetch(entry(at + 2 * kAhead));
    if (at + kAhead >= n) return;
    const qaCache* e = entry(at + kAhead);
    if (both || (mode != DUP_SIMILAR_A && mode != DUP_SAME_A)) __builtin_prefetch(e->question);
    if (both || mode == DUP_SIMILAR_A || mode == DUP_SAME_A) __builtin_prefetch(e->answer);
}

// The reports of one search.
struct reporter {
    duplicateProgress progress;  // null: nothing to tell, never cancelled
    void* context;
    // Tells the progress; false when the search is cancelled.
    bool tell() { return !progress || progress(context); }
    // Tells it at every kStepsPerReport-th step.
    bool step(size_t s) { return (s % kStepsPerReport) != kStepsPerReport - 1 || tell(); }
};

// Grows v by count copies of value a slice at a time, telling the progress
// between slices: megabytes of fresh pages filled at once would hold the
// window for tens of milliseconds. False when cancelled.
template <class T>
bool appendInSlices(std::vector<T>& v, size_t count, const T& value, reporter& report) {
    v.reserve(v.size() + count);
    for (size_t left = count, slice; left > 0; left -= slice) {
        slice = std::min(left, kFillSlice);
        v.insert(v.end(), slice, value);
        if (!report.tell()) return false;
    }
    return true;
}

// Numbers filed under the hashes of texts of one length at a time, by open
// addressing: texts that can be equal, or equal once their digits are
// masked, have one length, and a table sized for one length's texts stays
// in the processor's caches where one for a million would not. Each slot
// notes the length it was filled for, so the next length starts on it
// without emptying it.
class lengthTable {
public:
    // Room for `most` texts of one length; false when cancelled.
    bool make(size_t most, reporter& report) {
        size_t size = 16;
        while (size < 2 * most) size <<= 1;
        return appendInSlices(slots, size, slot{0, 0, 0}, report);
    }
    // The texts of the next length from now on.
    void nextLength() { round++; }
    // The number filed under hash for which same(number) holds, or else
    // fresh, filed now.
    template <class Same>
    uint32_t find(uint64_t hash, uint32_t fresh, Same&& same) {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        for (; slots[at].round == round; at = (at + 1) & mask)
            if (slots[at].hash == hash && same(slots[at].number)) return slots[at].number;
        slots[at] = slot{hash, fresh, round};
        return fresh;
    }

private:
    struct slot {
        uint64_t hash;    // a text's hash
        uint32_t number;  // the number filed under it
        uint32_t round;   // the length it was filled for (by number); an older one counts as empty
    };
    std::vector<slot> slots;  // at most half used by one length's texts
    uint32_t round = 1;       // the length now, by number
};

// The most entries of one length among entries sorted by length.
template <class LengthOf>
size_t mostOfOneLength(size_t n, LengthOf&& lengthOf) {
    size_t most = 0;
    for (size_t from = 0, to; from < n; from = to) {
        for (to = from + 1; to < n && lengthOf(to) == lengthOf(from);) to++;
        most = std::max(most, to - from);
    }
    return most;
}

std::string_view comparedText(const qaCache* e, int mode) {
    return mode == DUP_SIMILAR_A || mode == DUP_SAME_A ? e->answerText() : e->questionText();
}

// ---- the exact modes ----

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

// The first sixteen bytes of a text as two numbers that order as the bytes
// do (missing bytes count as zero, below any byte a text holds).
void leadingWords(std::string_view s, uint64_t& first, uint64_t& second) {
    unsigned char bytes[16] = {0};
    memcpy(bytes, s.data(), std::min(s.size(), sizeof bytes));
    uint64_t words[2];
    memcpy(words, bytes, sizeof words);
    first = __builtin_bswap64(words[0]);
    second = __builtin_bswap64(words[1]);
}

// Runs this short are sorted by comparison; longer ones are split by a byte.
const size_t kShortRun = 48;
// Runs this long (6 MB of keys) are split by two bytes at once.
const size_t kWideRun = 1 << 18;

// Keys sorted by comparison a slice at a time, this many to a slice.
const size_t kSortSlice = 1024;

// Sorts a run by comparison: slices, then merges pass by pass between the
// run and spare, telling the progress as it goes, so that many texts
// alike in their leading bytes (questions that are only an image, a long
// common opening) or sharing a piece hold no window while they are sorted.
// False when that cancelled it.
template <class T, class Less>
bool sortBySlices(T* run, T* spare, size_t n, const Less& less, reporter& report) {
    if (n <= kSortSlice) {
        std::sort(run, run + n, less);
        return true;
    }
    for (size_t from = 0; from < n; from += kSortSlice) {
        std::sort(run + from, run + std::min(n, from + kSortSlice), less);
        if (!report.tell()) return false;
    }
    T* in = run;
    T* out = spare;
    size_t steps = 0;
    for (size_t width = kSortSlice; width < n; width *= 2) {
        for (size_t from = 0; from < n; from += 2 * width) {
            const size_t mid = std::min(n, from + width), end = std::min(n, from + 2 * width);
            size_t a = from, b = mid, o = from;
            while (a < mid && b < end) {
                out[o++] = less(in[b], in[a]) ? in[b++] : in[a++];
                if (!report.step(steps++)) return false;
            }
            std::copy(in + a, in + mid, out + o);
            std::copy(in + b, in + end, out + o + (mid - a));
        }
        std::swap(in, out);
    }
    if (in != run) std::copy(in, in + n, run);
    return true;
}

// Sorts keys by their category and leading bytes, the bytes read most
// significant first: each pass splits a run by the first byte in which its
// keys differ, so a run soon fits the processor's cache, and a long common
// opening costs one pass, not one per byte. Short runs and runs of equal
// leading bytes go to the comparison, which also sees the texts, and are
// handed to leaf(sorted, count, offset) in sorted order, offset being the
// place of the first of them in the whole result; entries that compare
// equal by their leading bytes always end in one such run; leaf returns
// false to cancel the sort. A pass moves the run between the two arrays,
// telling the progress as it goes; false when that cancelled the sort. The caller may know the run's differing
// bits already (bits), sparing a read of the whole run.
template <class Less, class Leaf>
bool sortKeys(exactKey* run, exactKey* spare, size_t n, size_t offset, const keyBits* bits, const Less& less,
              const Leaf& leaf, reporter& report) {
    keyBits differ = {0, 0, 0};
    if (bits)
        differ = *bits;
    else if (n > kShortRun)
        for (size_t i = 1; i < n; i++) {
            differ.category |= run[i].category ^ run[0].category;
            differ.first |= run[i].first ^ run[0].first;
            differ.second |= run[i].second ^ run[0].second;
            if (!report.step(i)) return false;
        }
    if (n <= kShortRun || (!differ.category && !differ.first && !differ.second))
        return sortBySlices(run, spare, n, less, report) && leaf(run, n, offset);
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
    for (size_t i = 0; i < n; i++) {
        start[partOf(run[i]) + 1]++;
        if (!report.step(i)) return false;
    }
    for (size_t b = 1; b <= parts; b++) start[b] += start[b - 1];
    // Each part's start moves on as its keys land, to where the next part starts.
    for (size_t i = 0; i < n; i++) {
        spare[start[partOf(run[i])]++] = run[i];
        if (!report.step(i)) return false;
    }
    for (size_t b = 0, from = 0; b < parts; from = start[b++])
        if (start[b] > from &&
            !sortKeys(spare + from, run + from, start[b] - from, offset + from, nullptr, less, leaf, report))
            return false;
    return true;
}

// The exact modes' sort: small keys sorted with the earlier place as the
// last key, into the order a stable sort by the mode's texts leaves. Each
// run of entries sorted by comparison is handed on as it lands in the
// cache, while it is still in the processor's cache:
// visit(keys, count, offset), the run's sorted keys standing for
// cache[offset] onwards, which tells the progress now and then. False when
// the progress cancelled it, the cache then as it was.
template <class Visit>
bool sortExact(std::vector<qaCache*>& cache, int mode, int catmode, const Visit& visit, reporter& report) {
    const bool byCategory = catmode == 0;
    const size_t n = cache.size();
    // Written before they are read: the pages cost nothing until then.
    std::unique_ptr<exactKey[]> keys(new exactKey[n]), spare(new exactKey[n]);
    // The records and their texts lie scattered in memory: each is asked
    // for ahead of its turn, so that many are on their way at once. The bits
    // in which the keys differ are gathered meanwhile, sparing the sort a
    // first read of them all.
    const size_t ahead = 16;
    // The cache as it was, which the sort's keys point into: copied here,
    // as the loop goes, since ten megabytes of fresh pages take long to
    // come at once.
    std::vector<qaCache*> before;
    before.reserve(n);
    uint32_t categoryOr = 0, categoryAnd = ~0u;
    uint64_t firstOr = 0, firstAnd = ~0ull, secondOr = 0, secondAnd = ~0ull;
    for (size_t i = 0; i < n; i++) {
        if (i + 2 * ahead < n) __builtin_prefetch(cache[i + 2 * ahead]);
        if (i + ahead < n) __builtin_prefetch(comparedText(cache[i + ahead], mode).data());
        exactKey& k = keys[i];
        leadingWords(comparedText(cache[i], mode), k.first, k.second);
        k.category = byCategory ? cache[i]->category : 0u;
        k.position = (uint32_t)i;
        before.push_back(cache[i]);
        categoryOr |= k.category;
        categoryAnd &= k.category;
        firstOr |= k.first;
        firstAnd &= k.first;
        secondOr |= k.second;
        secondAnd &= k.second;
        if (!report.step(i)) return false;
    }
    const keyBits bits{categoryOr ^ categoryAnd, firstOr ^ firstAnd, secondOr ^ secondAnd};
    auto less = [&](const exactKey& x, const exactKey& y) {
        if (x.category != y.category) return x.category < y.category;
        if (x.first != y.first) return x.first < y.first;
        if (x.second != y.second) return x.second < y.second;
        const qaCache* a = before[x.position];
        const qaCache* b = before[y.position];
        int c = comparedText(a, mode).compare(comparedText(b, mode));
        if (c == 0 && mode == DUP_SAME_QA) c = a->answerText().compare(b->answerText());
        return c != 0 ? c < 0 : x.position < y.position;
    };
    auto leaf = [&](const exactKey* sorted, size_t count, size_t offset) {
        for (size_t t = 0; t < count; t++) cache[offset + t] = before[sorted[t].position];
        return visit(sorted, count, offset);
    };
    if (sortKeys(keys.get(), spare.get(), n, 0, n ? &bits : nullptr, less, leaf, report)) return true;
    cache = before;
    return false;
}

// Equal entries stand together, within one run the sort hands on: each run
// of two or more is one group. The sorted keys tell most neighbours apart
// without their texts.
bool findExactGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                     reporter& report) {
    size_t told = 0;
    return sortExact(
        cache, mode, catmode,
        [&](const exactKey* keys, size_t count, size_t offset) {
            qaCache* const* entries = cache.data() + offset;
            auto same = [&](size_t i, size_t j) {
                const exactKey& x = keys[i];
                const exactKey& y = keys[j];
                if (x.category != y.category || x.first != y.first || x.second != y.second) return false;
                if (comparedText(entries[i], mode) != comparedText(entries[j], mode)) return false;
                return mode != DUP_SAME_QA || entries[i]->answerText() == entries[j]->answerText();
            };
            for (size_t i = 0; i < count;) {
                size_t j = i + 1;
                while (j < count && same(i, j)) j++;
                if (j - i > 1) groups.push_back({entries[i], std::vector<qaCache*>(entries + i + 1, entries + j)});
                i = j;
            }
            if (offset + count < told + kStepsPerReport) return true;
            told = offset + count;
            return report.tell();
        },
        report);
}

// ---- the texts of the similar modes ----

// A text's characters: each UTF-8 sequence is one, a broken one too.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    const char* p = s.data();
    for (int left = (int)s.size(), step; left > 0; p += step, left -= step) {
        step = (unsigned char)*p < 0x80 ? 1 : std::max(1, utf8SeqLength(p, left));
        uint32_t c = step == 1 ? (unsigned char)*p : (unsigned char)*p & (0x3F >> (step - 1));
        for (int k = 1; k < step; k++) c = c << 6 | ((unsigned char)p[k] & 0x3F);
        out.push_back(c);
    }
}

// The number of characters decodeUtf8 finds.
int charCount(std::string_view s) {
    int count = 0;
    const char* p = s.data();
    for (int left = (int)s.size(), step; left > 0; p += step, left -= step, count++) {
        step = (unsigned char)*p < 0x80 ? 1 : std::max(1, utf8SeqLength(p, left));
    }
    return count;
}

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
//
// Texts are looked up shortest first, and each only for texts of its length
// or at most three characters longer: the index holds, at a time, the
// pieces of those few lengths (of one category where categories count),
// each made as the look-ups come near it and dropped once they pass. So
// it stays a small part of a large collection, and is made a little at a
// time. The texts' characters are decoded where they are needed, from the
// normalised texts, rather than kept.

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

// The pieces of a text of length m in the index: those of each cut from
// its own allowance to the largest it can meet.
int piecesPerText(int m) {
    int count = 0;
    for (int k = allowed_edits(m); k <= maxAllowance(m); k++) count += piecesFor(k);
    return count;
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
    return mixKey(((uint64_t)m * kSchemes + k * kMaxPieces + j + 1) ^ ((uint64_t)(category + 1) << 40));
}

uint64_t pieceKey(uint64_t pieceHash, uint64_t scheme) { return mixKey(pieceHash ^ scheme); }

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

// A signature as the indexes file it, in half the room: each count stopping
// at 15, four bits each, bucket 2j in the low half of byte j. Stopping at
// 15 only brings two counts closer, like stopping at 255.
typedef uint64_t filedSignature;

filedSignature fileSignature(const signature& s) {
    filedSignature f = 0;
    for (int b = 0; b < 16; b++) f |= (uint64_t)std::min<uint8_t>(s.count[b], 15) << (4 * b);
    return f;
}

// The distance of a signature and a filed one, the first's counts taken
// stopping at 15 too.
int signatureDistance(const signature& a, filedSignature b) {
#if defined(__SSE2__)
    const __m128i mine = _mm_min_epu8(_mm_loadu_si128((const __m128i*)a.count), _mm_set1_epi8(15));
    const __m128i sums = _mm_sad_epu8(mine, nibbleBytes(b));
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int sum = 0;
    for (int i = 0; i < 16; i++) sum += std::abs(std::min<int>(a.count[i], 15) - (int)(b >> (4 * i) & 15));
    return sum;
#endif
}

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

// A piece of a text under a cut, with the text's entry and its place among
// the texts being indexed.
struct piece {
    uint64_t key;
    uint32_t entry;
    uint32_t text;
};

// Keys to the runs of a sorted array of pieces, by open addressing. Most
// look-ups find nothing; a bit per key hash, small enough to stay in the
// processor's cache, answers most of them without touching the table.
struct keyTable {
    struct slot {
        uint64_t key;
        uint32_t begin, end;  // the key's run; end 0 for an empty slot
    };
    std::vector<slot> slots;  // a key and its run side by side: one look-up, one cache line
    std::vector<uint64_t> bits;
    uint64_t mask = 0, bitMask = 0;
    // Made from the sorted pieces a step at a time, its slots filled a slice
    // at a time: where most pieces are a text's own, the table is as large
    // as the pieces. False when the progress cancelled it.
    bool build(const piece* sorted, size_t count, reporter& report) {
        size_t distinct = 0;
        for (size_t i = 0; i < count; i++) {
            if (i == 0 || sorted[i].key != sorted[i - 1].key) distinct++;
            if (!report.step(i)) return false;
        }
        size_t size = 16;
        while (size < distinct * 2) size <<= 1;
        mask = size - 1;
        slots.clear();
        bits.clear();
        if (!appendInSlices(slots, size, slot{0, 0, 0}, report) || !appendInSlices(bits, size / 8, uint64_t{0}, report))
            return false;
        bitMask = size * 8 - 1;
        for (size_t i = 0, runs = 0; i < count; runs++) {
            size_t j = i;
            while (j < count && sorted[j].key == sorted[i].key) j++;
            size_t at = sorted[i].key & mask;
            while (slots[at].end != 0) at = (at + 1) & mask;
            slots[at] = slot{sorted[i].key, (uint32_t)i, (uint32_t)j};
            uint64_t bit = (sorted[i].key >> 24) & bitMask;
            bits[bit >> 6] |= 1ULL << (bit & 63);
            i = j;
            if (!report.step(runs)) return false;
        }
        return true;
    }
    // Asks for the memory a find of the key reads, so that the finds of
    // many keys wait on it together.
    void ahead(uint64_t key) const {
        if (slots.empty()) return;
        __builtin_prefetch(&bits[((key >> 24) & bitMask) >> 6]);
        __builtin_prefetch(&slots[key & mask]);
    }
    bool find(uint64_t key, uint32_t& b, uint32_t& e) const {
        if (slots.empty()) return false;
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

// One block of a key's entries in the index of matched entries: its
// entries, then their signatures, follow it in the same memory.
struct matchedBlock {
    matchedBlock* next;  // the key's next block; null for its last
    matchedBlock* last;  // in a key's first block: the key's last block
    uint32_t used;       // the entries in this block
    uint32_t capacity;   // the entries it has room for
    uint32_t count;      // in a key's first block: the key's entries in all
    // Capacities are even, so the signatures after the entries stand aligned.
    uint32_t* entries() { return reinterpret_cast<uint32_t*>(this + 1); }
    filedSignature* signs() { return reinterpret_cast<filedSignature*>(entries() + capacity); }
    const uint32_t* entries() const { return reinterpret_cast<const uint32_t*>(this + 1); }
    const filedSignature* signs() const { return reinterpret_cast<const filedSignature*>(entries() + capacity); }
};

// A key's blocks, each twice the last up to this many entries: a key few
// entries share costs little, one that thousands share is walked in long
// sequential runs.
const uint32_t kFirstBlock = 2;
const uint32_t kLongestBlock = 256;

// Memory for blocks, cut from chunks that are never filled beforehand nor
// moved: their pages are first touched as blocks are written, an add at a
// time.
const size_t kChunkBytes = 1 << 20;

// Keys to the entries added under them, added one by one, by open
// addressing; a bit per key hash, small enough to stay in the processor's
// cache, answers most look-ups of a key never added. Nothing moves as the
// index grows: a key's list lies in blocks, and the table of keys grows
// between look-ups, a slice at a time (makeRoom). Where thousands of alike
// texts share a piece, a list grown by copying would copy megabytes at a
// single add, and the table's regrowth would rehash millions of keys at
// once.
struct matchedIndex {
    struct slot {
        uint64_t key;         // a piece's key
        matchedBlock* first;  // the key's first block; null for an empty slot
    };
    std::vector<slot> slots = std::vector<slot>(1024, slot{0, nullptr});  // the keys, at most half of them used
    std::vector<uint64_t> bits = std::vector<uint64_t>(1 << 15, 0);     // one bit per key hash, set for each key added
    size_t keys = 0;                                 // the keys added
    std::vector<std::unique_ptr<uint64_t[]>> chunks;  // the blocks' memory
    size_t chunkLeft = 0;                            // bytes not yet cut from the last chunk

    bool empty() const { return keys == 0; }
    // Room for more keys, the slots kept at most half full: when they would
    // not be, twice the slots are made and the keys moved, a slice at a
    // time. False when the progress cancelled it.
    bool makeRoom(size_t more, reporter& report) {
        if ((keys + more) * 2 < slots.size()) return true;
        std::vector<slot> old;
        old.swap(slots);
        if (!appendInSlices(slots, old.size() * 2, slot{0, nullptr}, report)) return false;
        // The bits are made anew with the slots, growing to four for each,
        // and each key moved marks its own.
        const size_t words = std::max(bits.size(), slots.size() * 4 / 64);
        std::vector<uint64_t>().swap(bits);
        if (!appendInSlices(bits, words, uint64_t{0}, report)) return false;
        for (size_t x = 0; x < old.size(); x++) {
            if (old[x].first) {
                slots[place(old[x].key)] = old[x];
                mark(old[x].key);
            }
            if (!report.step(x)) return false;
        }
        return true;
    }
    // Adds an entry under key; makeRoom has made room for the key.
    void add(uint64_t key, uint32_t entry, filedSignature sign) {
        slot& s = slots[place(key)];
        if (!s.first) {
            s = slot{key, block(kFirstBlock)};
            s.first->last = s.first;
            keys++;
            mark(key);
        }
        matchedBlock* b = s.first->last;
        if (b->used == b->capacity) {
            b = b->next = block(std::min(2 * b->capacity, kLongestBlock));
            s.first->last = b;
        }
        b->entries()[b->used] = entry;
        b->signs()[b->used] = sign;
        b->used++;
        s.first->count++;
    }
    // Asks for the memory a find of the key reads.
    void ahead(uint64_t key) const {
        const uint64_t bit = bitOf(key);
        __builtin_prefetch(&bits[bit >> 6]);
        __builtin_prefetch(&slots[key & (slots.size() - 1)]);
    }
    // The key's first block, or null.
    const matchedBlock* find(uint64_t key) const {
        const uint64_t bit = bitOf(key);
        if (!(bits[bit >> 6] >> (bit & 63) & 1)) return nullptr;
        return slots[place(key)].first;
    }
    size_t place(uint64_t key) const {
        const size_t mask = slots.size() - 1;
        size_t at = key & mask;
        while (slots[at].first && slots[at].key != key) at = (at + 1) & mask;
        return at;
    }
    // The key's bit: its hash's bits past the slots' own.
    uint64_t bitOf(uint64_t key) const { return (key >> 24) & (bits.size() * 64 - 1); }
    void mark(uint64_t key) {
        const uint64_t bit = bitOf(key);
        bits[bit >> 6] |= 1ULL << (bit & 63);
    }
    // A new empty block with room for capacity entries.
    matchedBlock* block(uint32_t capacity) {
        const size_t entryBytes = sizeof(uint32_t) + sizeof(filedSignature);
        const size_t bytes = (sizeof(matchedBlock) + capacity * entryBytes + 7) & ~size_t{7};
        if (bytes > chunkLeft) {
            chunks.emplace_back(new uint64_t[kChunkBytes / 8]);
            chunkLeft = kChunkBytes;
        }
        void* at = reinterpret_cast<char*>(chunks.back().get()) + (kChunkBytes - chunkLeft);
        chunkLeft -= bytes;
        return new (at) matchedBlock{nullptr, nullptr, 0, capacity, 0};
    }
};

// The pieces of the texts of one length (and category, where categories
// count): a table of their keys to their runs, and the runs' entries
// sorted by key, then entry, so that a look-up can take the entries before
// or after its own at once.
struct shelf {
    int length = -1;                // the texts' length; -1 for a shelf not made
    keyTable table;                 // a piece's key -> its run in entries
    std::vector<uint32_t> entries;      // the runs' entries
    std::vector<filedSignature> signs;  // the signatures of those entries, alike
    int from = 0, to = 0;           // the texts' places in the order of the look-ups
    uint32_t number = 0;            // the shelf's number among those made
    // In the mode that compares both texts, the pieces of the same texts'
    // answers, alike; made when a look-up first wants them.
    bool answersMade = false;
    keyTable answerTable;
    std::vector<uint32_t> answerEntries;
    std::vector<filedSignature> answerSigns;  // the signatures of the answers
};

// A run of index entries a look-up walks.
struct run {
    const uint32_t* first;      // the run's first entry
    const uint32_t* last;       // past its last entry
    const filedSignature* signs;  // the first entry's signature, the others' following it
    const matchedBlock* next;     // the block where the run goes on; null where it ends
};

// The run of a block's entries and those of the blocks after it.
run blockRun(const matchedBlock& b) { return run{b.entries(), b.entries() + b.used, b.signs(), b.next}; }

// Candidates tested together, their memory asked for at once.
const int kPending = 16;

// Where both texts are compared, a look-up whose questions' pieces would
// bring more candidates than this also weighs its answer's pieces, and
// walks whichever bring fewer: a match must be alike in both, so either
// finds it. Many items whose questions are alike (empty once the image
// they are is cut, or made from one template) but whose answers differ
// would otherwise meet each other pair by pair.
const size_t kAnswerRouteFrom = 256;

// Index entries the marking may walk before any group's first entry has.
const size_t kMarkingStart = 4096;

// A compared text decoded, with its pairs of neighbouring characters counted.
struct decodedText {
    std::vector<uint32_t> chars;  // its characters
    uint8_t counts[kBuckets];     // countChars of them
};

// ---- texts alike but for their digits ----
//
// Numbered items (a template, a word and "[482913]") make thousands of
// texts that differ in their digits alone. They share every piece but the
// number's, so the index would bring each of them the others by the
// thousand, and a full test of each (decoding, counts, the edit distance
// over some forty characters) would cost the search most of its time.
// Texts that are the same once each digit is masked ("alike": of one
// group) are told apart by their digits alone (digitsVerdict), from figures
// each entry has made once; only a pair whose digits lie in several runs
// and fall between the bounds is tested in full.
//
// A group is looked through apart from the index of pieces: its first
// entries walk it, and once the walks of it have cost as much as filing
// its digits would, its digits are filed under keys that runs within reach
// share (digitIndex), and each later look-up reads only those. A group of
// many entries stands in the index of pieces once, for the pieces of its
// template (its texts with every digit masked, the same for all of them),
// and an entry looks up its own texts masked too: masking never makes two
// texts further apart, so it meets every group that may hold a match, and
// meets it once, not member by member. A test of the two templates then
// decides whether any member can match; where the entry's compared texts
// hold no digit, that test is exact for every member, and otherwise its
// digits are looked for among theirs, as within a group.

// The group of an entry whose compared texts hold no digit.
const uint32_t kNoGroup = UINT32_MAX;
// What stands for a digit in a masked text: no decoded character has it.
const uint32_t kDigitMask = UINT32_MAX;
// An index entry that stands for a whole group (the rest of it its number)
// under a piece of its template: no entry's place has this bit.
const uint32_t kGroupEntry = 0x80000000u;

uint32_t maskedChar(uint32_t c) { return isDigitChar(c) ? kDigitMask : c; }

// An entry's figures for the test of texts alike: its compared text, then,
// where both texts are compared, its answer.
struct digitForm {
    digitRun runs[2];       // the digits of each compared text
    uint32_t group;         // entries alike share it; kNoGroup when no compared text holds a digit
    uint16_t answerLength;  // the answer's characters, where both texts are compared
};

// A masked text's hash, its length included.
uint64_t maskedHash(const std::vector<uint32_t>& t, uint64_t h) {
    for (uint32_t c : t) h = (h ^ maskedChar(c)) * 0x100000001B3ULL;
    return h ^ (t.size() * 0x9E3779B97F4A7C15ULL);
}

bool sameMasked(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t at = 0; at < a.size(); at++)
        if (maskedChar(a[at]) != maskedChar(b[at])) return false;
    return true;
}

void maskDigits(std::vector<uint32_t>& t) {
    for (uint32_t& c : t) c = maskedChar(c);
}

// The signature of a text's template: the text with its digits masked.
signature templateSignatureOf(const std::vector<uint32_t>& t) {
    signature s = {};
    for (uint32_t c : t) {
        uint8_t& n = s.count[maskedChar(c) & 15];
        if (n < 255) n++;
    }
    return s;
}

// The number the index of matched entries goes by among the indexes that
// take a group's template (the shelves count from 1 apart).
const uint32_t kMatchedIndex = 1;
// A group's digits are filed once its walks have read this many times
// what filing them costs (the keys of all its entries): a group whose first
// entries soon find their matches never is.
const double kFilingWalks = 4;
// Keys one group's index may hold (about 30 bytes each): a larger group is
// walked.
const size_t kMostKeysFiled = (size_t)1 << 22;
// Keys all the indexes held at once may hold: past that, groups are walked
// until indexes are let go.
const size_t kMostKeysLive = (size_t)1 << 23;
// Members of its own group an entry walks, nearest first, before it reads
// its group's index for an earlier match: where a group's members match
// one another, one of the nearest soon does.
const uint32_t kNearestWalked = 32;

// The similar search in its steps: the texts' lengths and the order of the
// look-ups, then the look-ups entry by entry, the index's shelves made as
// they come near. See findSimilarMatches.
class similarSearch {
public:
    similarSearch(const std::vector<qaCache*>& cache, int mode, int catmode, reporter& report,
                  const similarTuning& tuning)
        : cache(cache), mode(mode), catmode(catmode), n((int)cache.size()), report(report), tuning(tuning) {}

    // Every entry's length (taken from `measured` when given, its lengths
    // in characters), and how the look-ups go.
    bool measureTexts(std::vector<uint16_t>* measured = nullptr);
    bool groupAlike();
    bool formGroups();
    bool gatherMembers();
    bool poolGroups();
    bool lookUpAll(std::vector<char>& earlier, std::vector<std::pair<int, int>>& later);

private:
    // What the look-ups keep of a family: the groups whose compared texts
    // are one once their digits are masked (where both texts are compared,
    // whatever their answers; otherwise one group).
    struct alikeFamily {
        uint32_t meet = 0;             // the last pass that met it
        bool listed = false;           // whether the families its template meets are listed yet
        std::vector<uint32_t> later;   // the pooled families of its length or longer whose templates meet its own
    };

    // A run a look-up walks, and how far its entries' signatures may lie
    // from the text looking's.
    struct chosenRun {
        run entries;
        int bound;
        bool templates;  // found through the entry looking's template: only the groups standing for theirs count
    };

    // What the look-ups keep of a group of alike texts.
    struct alikeGroup {
        uint32_t meet = 0;         // the last pass that met it
        // The index that last took its template's pieces, by number
        // (kMatchedIndex, or a shelf's), among those of questions, of
        // answers, and the index of matched entries.
        uint32_t shelved = 0, answersShelved = 0, inMatched = 0;
        bool pooled = false;       // whether it stands in the index once, for its template
        bool listed = false;       // whether the groups its template meets are listed yet
        std::vector<uint32_t> later;  // the pooled groups of its length or longer whose templates are within reach of its own
        bool keyed = false;        // whether keyedText and keying are chosen
        int keyedText = 0;         // whose digits its index files: 0 the compared text, 1 the answer
        digitKeying keying = {NO_DIGIT_KEYS, 0, 0, 0, 0, 1.0};  // how it files them
        size_t walked = 0;         // its members walked one by one so far
        std::unique_ptr<digitIndex> index;  // its digits filed; null until then
    };

    std::string_view textOf(int e) const { return comparedText(cache[e], mode); }
    int categoryOf(int e) const { return catmode == 0 ? (int)cache[e]->category : -1; }
    void ensurePowers(int length);
    template <class Take>
    void piecesOf(const std::vector<uint32_t>& t, int category, Take&& take);
    template <class Take>
    void entryPieces(const std::vector<uint32_t>& t, uint32_t e, uint32_t alikeGroup::*filedIn, uint32_t index,
                     Take&& take);
    bool prepareShelves(int from, int to);
    void dropShelf(shelf& s);
    bool buildShelf(shelf& s, int m, int from, int to);
    bool buildAnswerPieces(shelf& s);
    bool fileTexts(shelf& s, bool answers, keyTable& table, std::vector<uint32_t>& entries,
                   std::vector<filedSignature>& runSigns);
    bool sortPieces(std::unique_ptr<piece[]>& pieces, size_t count, const filedSignature* signs, keyTable& table,
                    std::vector<uint32_t>& entries, std::vector<filedSignature>& runSigns);
    void keyGroup(uint32_t g);
    void decodeOwnAnswer();
    int verdictOf(const digitForm& b, bool alike, int k) const;
    int alikeVerdict(uint32_t y, int k) const {
        return verdictOf(forms[y], forms[(size_t)i].group != kNoGroup && forms[(size_t)i].group == forms[y].group, k);
    }
    bool fullMatch(uint32_t y, int k);
    bool matchesAlike(const digitForm& b, uint32_t y, int k);
    bool told();
    bool readsIndex(uint32_t g, size_t walk);
    bool fileDigits(uint32_t g);
    void releaseIndexes(int shortest);
    template <class Visit>
    bool eachMember(uint32_t g, uint32_t from, uint32_t to, bool nearestFirst, Visit&& visit);
    bool alikeBefore();
    bool alikeAfter(size_t budget);
    bool templatesMeet(uint32_t h);
    bool comparedTemplatesMeet(uint32_t h);
    bool answerTemplatesMeet(uint32_t h);
    bool listMeetingGroups(uint32_t g);
    bool listMeetingFamilies(uint32_t f);
    bool meetListed(uint32_t g, size_t budget);
    bool meetGroup(uint32_t h, bool before, size_t budget);
    bool meetMembers(uint32_t h, bool before, size_t budget);
    bool addPending(uint32_t y, bool before);
    bool testPending(bool before);
    template <class Take>
    void pieceKeys(const prefixHashes& h, int own, int m, int k, Take&& take);
    template <class Ahead, class Find>
    size_t cheapestRuns(const prefixHashes& h, int own, int m, int k, int bound, Ahead&& ahead, Find&& find,
                        std::vector<chosenRun>& out);
    size_t answerRuns(int m, std::vector<chosenRun>& out);
    bool scan(bool before, size_t budget);
    size_t inMatched(uint64_t key, run& r) const;
    size_t inAll(uint64_t key, int m, bool groupsToo, run& r) const;
    size_t inAnswers(const shelf& s, uint64_t key, int m, run& r) const;
    void lookUp(std::vector<char>& earlier, std::vector<std::pair<int, int>>& later);

    // The search's input.
    const std::vector<qaCache*>& cache;
    const int mode, catmode, n;
    reporter& report;
    const similarTuning tuning;

    // The texts' lengths and the order of the look-ups.
    std::vector<uint16_t> lengths;  // characters of the compared text, by entry
    std::vector<digitForm> forms;   // the digits of the compared texts and their group of alike texts, by entry
    std::vector<uint32_t> groupStart;    // group g's entries in groupMembers from groupStart[g]
    std::vector<uint32_t> groupMembers;  // the entries of each group of alike texts, in order
    std::vector<digitForm> memberForms;  // their forms, alike: a walk of a group reads them in turn
    std::vector<uint32_t> memberMeets;   // per member, the last pass that met it within its own group
    std::vector<alikeGroup> alikeGroups; // by group
    std::vector<signature> answerTemplates;  // by group, where both texts are compared: its answers' template's signature
    std::vector<uint32_t> groupFamily;   // by group, its family: its own number, unless both texts are compared
    std::vector<uint32_t> familyStart;   // family f's groups in familyGroups from familyStart[f]
    std::vector<uint32_t> familyGroups;  // the groups of each family, in order
    std::vector<alikeFamily> alikeFamilies;  // by family
    int maxLength = 0;              // the longest of them
    std::vector<uint64_t> powers;   // the hash base's powers up to the longest text cut, question or answer
    std::vector<uint32_t> order;    // the entries by category where categories count, else as they stand
    prefixHashes ph;                // the prefix hashes of the entry looking's compared text
    prefixHashes cut;               // those of the text last cut into the index's pieces

    // The index: the shelves of the lengths from the entry looking's to
    // three more, of its category where categories count; shelf m at m % 4.
    shelf window[kMaxAllowance + 1];
    int windowLength = -1;          // the length the window was made for
    uint32_t shelvesMade = 0;       // shelves made so far, each numbered by it

    // The groups' filed digits and the tests of their templates.
    std::vector<uint32_t> filed;    // the groups whose digits are filed
    size_t keysLive = 0;            // the keys their indexes hold
    std::vector<uint32_t> masked, answerMasked;  // another group's texts, digits masked

    // The look-ups.
    std::vector<uint32_t> meets;  // per entry, the last pass that took it as a candidate
    uint32_t stamp = 0;           // the pass now
    size_t headWalks = 0;         // index entries the groups' first entries walked
    size_t markingWalks = 0;      // index entries the other entries walked to mark their matches
    matchedIndex matched;         // the pieces of entries in a group that marked no more of their matches
    bool cancelled = false;       // whether the progress cancelled the search within a look-up
    // The entry looking: its place, length, category, texts and signature.
    int i = 0, len = 0, category = 0;
    decodedText own, other;                     // the compared texts of the entry looking and of a candidate
    std::vector<uint32_t> ownAnswer, otherAnswer;  // their answers, where the mode compares both texts
    bool ownAnswerDecoded = false;              // whether ownAnswer (and what follows) is the entry looking's yet
    prefixHashes answerHashes;                  // the prefix hashes of ownAnswer
    signature ownAnswerSignature = {};          // its signature
    signature ownAnswerTemplate = {};           // the signature of its template
    signature ownSignature = {};
    digitPattern ownDigits[2];                  // the digits of its compared texts, ready to be measured
    // Its texts with their digits masked, where they hold digits (the
    // answer's made with the answer), and their prefix hashes.
    std::vector<uint32_t> ownMasked, ownAnswerMasked;
    prefixHashes maskedHashes;
    signature ownTemplateSignature = {};  // the signature of its compared text with its digits masked
    std::vector<int> found;       // the later entries its scan found to match
    std::vector<chosenRun> chosen, byAnswer;  // the runs a scan walks, through either text
    // The candidates met and not yet tested.
    uint32_t pending[kPending];
    int pendingCount = 0;
    size_t walks = 0;             // the index entries the last scan walked
    size_t steps = 0;             // steps of the look-ups' walks so far, told every kStepsPerReport
};

void similarSearch::ensurePowers(int length) {
    for (size_t p = powers.size(); p <= (size_t)length; p++) powers.push_back(p ? powers[p - 1] * kBase : 1);
}

template <class Take>
void similarSearch::piecesOf(const std::vector<uint32_t>& t, int cat, Take&& take) {
    const int m = (int)t.size();
    cut.build(t.data(), m);
    for (int k = allowed_edits(m); k <= maxAllowance(m); k++) {
        int s = piecesFor(k);
        for (int j = 0; j < s; j++) {
            int a = pieceStart(m, s, j), b = pieceStart(m, s, j + 1);
            take(pieceKey(cut.piece(a, b - a, powers), pieceScheme(m, k, j, cat)));
        }
    }
}

// The pieces of an entry's text t (its compared text or its answer), each
// as take(key, id), id being the entry; for a member of a pooled group,
// the pieces of its template (t with its digits masked), with kGroupEntry
// and the group as id, once for the group in each index: the group's field
// `filedIn` names the index that last took them, `index` the one taking
// them now.
template <class Take>
void similarSearch::entryPieces(const std::vector<uint32_t>& t, uint32_t e, uint32_t alikeGroup::*filedIn,
                                uint32_t index, Take&& take) {
    const uint32_t g = forms[e].group;
    if (g == kNoGroup || !alikeGroups[g].pooled) {
        piecesOf(t, categoryOf((int)e), [&](uint64_t key) { take(key, e); });
        return;
    }
    if (alikeGroups[g].*filedIn == index) return;
    alikeGroups[g].*filedIn = index;
    masked = t;
    maskDigits(masked);
    piecesOf(masked, categoryOf((int)e), [&](uint64_t key) { take(key, kGroupEntry | g); });
}

// Every entry's length, and the order of the look-ups: by category where
// categories count (each category's entries still by length), as they
// stand otherwise.
bool similarSearch::measureTexts(std::vector<uint16_t>* measured) {
    if (measured) {
        lengths.swap(*measured);
        for (uint16_t l : lengths) maxLength = std::max(maxLength, (int)l);
    } else {
        lengths.reserve((size_t)n);
        for (int e = 0; e < n; e++) {
            askAhead(cache, nullptr, e, n, false, mode);
            lengths.push_back((uint16_t)charCount(textOf(e)));
            maxLength = std::max(maxLength, (int)lengths[e]);
            if (!report.step((size_t)e)) return false;
        }
    }
    powers.assign((size_t)maxLength + 4, 1);
    for (size_t p = 1; p < powers.size(); p++) powers[p] = powers[p - 1] * kBase;
    if (!groupAlike()) return false;
    if (catmode == 1) {
        order.reserve((size_t)n);
        for (int e = 0; e < n; e++) {
            order.push_back((uint32_t)e);
            if (!report.step((size_t)e)) return false;
        }
        return true;
    }
    if (!appendInSlices(order, (size_t)n, 0u, report)) return false;
    std::vector<uint32_t> start(65537, 0);
    for (int e = 0; e < n; e++) {
        start[(size_t)cache[e]->category + 1]++;
        if (!report.step((size_t)e)) return false;
    }
    for (size_t c = 1; c < start.size(); c++) start[c] += start[c - 1];
    for (int e = 0; e < n; e++) {
        order[start[cache[e]->category]++] = (uint32_t)e;
        if (!report.step((size_t)e)) return false;
    }
    return true;
}

// Each entry's digits, and the groups of alike entries: entries whose
// compared texts are the same once every digit is masked; then each
// group's entries, and which groups stand in the index for their template.
bool similarSearch::groupAlike() {
    return formGroups() && gatherMembers() && poolGroups();
}

// Each entry's digits and group, found through a table of the masked
// texts' hashes, each entry's texts compared with those of its group's
// first; where both texts are compared, each new group's family too.
bool similarSearch::formGroups() {
    const bool both = mode == DUP_SIMILAR_QA;
    std::vector<uint32_t> firsts;        // each group's first entry
    std::vector<uint32_t> familyFirsts;  // where both texts are compared, each family's first group's first entry
    // Sized for the most there can be, so that none is moved as it grows
    // (a group per entry at most): pages only come as they are written.
    forms.reserve((size_t)n);
    firsts.reserve((size_t)n);
    groupFamily.reserve((size_t)n);
    if (both) {
        familyFirsts.reserve((size_t)n);
        answerTemplates.reserve((size_t)n);
    }
    // The groups, and where both texts are compared the families, by the
    // hash of their masked texts.
    lengthTable groups, families;
    const size_t most = mostOfOneLength((size_t)n, [&](size_t e) { return lengths[e]; });
    if (!groups.make(most, report) || (both && !families.make(most, report))) return false;
    std::vector<uint32_t> text[2], first[2];
    for (int e = 0; e < n; e++) {
        if (e > 0 && lengths[e] != lengths[e - 1]) {
            groups.nextLength();
            families.nextLength();
        }
        askAhead(cache, nullptr, e, n, both, mode);
        digitForm f{{{0, 0, 0, true}, {0, 0, 0, true}}, kNoGroup, 0};
        decodeUtf8(textOf(e), text[0]);
        bool digits = digitsOf(text[0].data(), text[0].size(), f.runs[0]);
        if (both) {
            decodeUtf8(cache[e]->answerText(), text[1]);
            digits = digitsOf(text[1].data(), text[1].size(), f.runs[1]) || digits;
            f.answerLength = (uint16_t)text[1].size();
        }
        if (digits) {
            const uint64_t seed = mixKey((uint64_t)categoryOf(e) + 2);
            const uint64_t questionHash = maskedHash(text[0], seed);
            const uint64_t h = both ? maskedHash(text[1], questionHash) : questionHash;
            // Alike to the entry looking: of its category, with its masked texts.
            auto alike = [&](uint32_t other, bool answerToo) {
                if (categoryOf((int)other) != categoryOf(e)) return false;
                decodeUtf8(textOf((int)other), first[0]);
                if (!sameMasked(text[0], first[0])) return false;
                if (!answerToo) return true;
                decodeUtf8(cache[other]->answerText(), first[1]);
                return sameMasked(text[1], first[1]);
            };
            const uint32_t fresh = (uint32_t)firsts.size();
            f.group = groups.find(h, fresh, [&](uint32_t g) { return alike(firsts[g], both); });
            if (f.group == fresh) {
                firsts.push_back((uint32_t)e);
                if (both) {
                    const uint32_t newFamily = (uint32_t)familyFirsts.size();
                    groupFamily.push_back(families.find(questionHash, newFamily,
                                                        [&](uint32_t family) { return alike(familyFirsts[family], false); }));
                    if (groupFamily.back() == newFamily) familyFirsts.push_back((uint32_t)e);
                    answerTemplates.push_back(templateSignatureOf(text[1]));
                } else {
                    groupFamily.push_back((uint32_t)groupFamily.size());
                }
            }
        }
        forms.push_back(f);
        if (!report.step((size_t)e)) return false;
    }
    return report.tell();
}

// Each group's entries, in order, with their forms: counted one place
// further on, groupStart[g + 1] first holds where g starts and moves on as
// its entries land.
bool similarSearch::gatherMembers() {
    const size_t groups = groupFamily.size();
    if (!appendInSlices(groupStart, groups + 2, 0u, report)) return false;
    size_t members = 0;
    for (int e = 0; e < n; e++) {
        if (forms[e].group != kNoGroup) {
            groupStart[forms[e].group + 2]++;
            members++;
        }
        if (!report.step((size_t)e)) return false;
    }
    for (size_t g = 2; g < groupStart.size(); g++) groupStart[g] += groupStart[g - 1];
    if (!appendInSlices(groupMembers, members, 0u, report) ||
        !appendInSlices(memberForms, members, digitForm{}, report) ||
        !appendInSlices(memberMeets, members, 0u, report))
        return false;
    for (int e = 0; e < n; e++) {
        if (forms[e].group != kNoGroup) {
            const uint32_t at = groupStart[forms[e].group + 1]++;
            groupMembers[at] = (uint32_t)e;
            memberForms[at] = forms[e];
        }
        if (!report.step((size_t)e)) return false;
    }
    groupStart.pop_back();
    return report.tell();
}

// Which groups stand in the index once, for their template: those whose
// family (the groups of one masked compared text; where both texts are
// compared, whatever their answers) holds at least tuning.poolFrom
// entries. One question template and word with a dozen answers makes a
// dozen small groups, whose entries would otherwise meet one another one
// by one through the question's pieces. The families' groups, in order.
bool similarSearch::poolGroups() {
    const size_t groups = groupFamily.size();
    size_t familyCount = 0;
    for (uint32_t f : groupFamily) familyCount = std::max(familyCount, (size_t)f + 1);
    std::vector<size_t> familySize;
    if (!appendInSlices(familySize, familyCount, size_t{0}, report) ||
        !appendInSlices(familyStart, familyCount + 2, 0u, report) ||
        !appendInSlices(familyGroups, groups, 0u, report))
        return false;
    for (size_t g = 0; g < groups; g++) {
        familySize[groupFamily[g]] += groupStart[g + 1] - groupStart[g];
        familyStart[groupFamily[g] + 2]++;
        if (!report.step(g)) return false;
    }
    for (size_t f = 2; f < familyStart.size(); f++) familyStart[f] += familyStart[f - 1];
    alikeGroups.reserve(groups);
    for (size_t g = 0; g < groups; g++) {
        alikeGroups.emplace_back();
        alikeGroups.back().pooled = familySize[groupFamily[g]] >= tuning.poolFrom;
        familyGroups[familyStart[groupFamily[g] + 1]++] = (uint32_t)g;
        if (!report.step(g)) return false;
    }
    familyStart.pop_back();
    alikeFamilies.resize(familyCount);
    return report.tell();
}

// How the digits of group g are to be filed, at the first look-up that
// asks: under the text whose keys bring a look-up the fewest members.
void similarSearch::keyGroup(uint32_t g) {
    alikeGroup& group = alikeGroups[g];
    group.keyed = true;
    if (tuning.filing < 0) return;
    const size_t size = groupStart[g + 1] - groupStart[g];
    const digitForm& first = memberForms[groupStart[g]];
    for (int t = 0; t < (mode == DUP_SIMILAR_QA ? 2 : 1); t++) {
        const int textLength = t == 0 ? lengths[groupMembers[groupStart[g]]] : first.answerLength;
        const int count = first.runs[t].count, allowance = maxAllowance(textLength);
        digitKeying keying = chooseKeying(count, allowance, size);
        // Filed at their first look-up, every group that can be: the keys
        // that bring the fewest members, whatever a walk costs.
        if (tuning.filing > 0 && count >= 1 && count <= kPackedDigits) {
            const digitKeying segments = segmentKeying(count, allowance), deletions = deletionKeying(count, allowance);
            keying = deletions.storedKeys <= kMostLookupKeys && deletions.share < segments.share ? deletions : segments;
        }
        if (keying.scheme == NO_DIGIT_KEYS) continue;
        if (group.keying.scheme == NO_DIGIT_KEYS || keying.costFor(size) < group.keying.costFor(size)) {
            group.keying = keying;
            group.keyedText = t;
        }
    }
    if ((size_t)group.keying.storedKeys * size > kMostKeysFiled) group.keying.scheme = NO_DIGIT_KEYS;
}

// Empties a shelf, its tables (megabytes at a million items, whose pages
// take milliseconds to hand back) freed on the helper thread.
void similarSearch::dropShelf(shelf& s) {
    if (s.length >= 0) releaseOnHelper(std::exchange(s, shelf()));
}

// The pieces of the texts at order[from, to), all of length m, sorted into
// the shelf. The texts share their length, and so their count of pieces.
bool similarSearch::buildShelf(shelf& s, int m, int from, int to) {
    dropShelf(s);
    s.length = m;
    s.from = from;
    s.to = to;
    s.number = ++shelvesMade;
    return from == to || fileTexts(s, false, s.table, s.entries, s.signs);
}

// The pieces of the answers of the shelf's texts, for look-ups through
// them. False when the progress cancelled it, the shelf's answers then not
// made.
bool similarSearch::buildAnswerPieces(shelf& s) {
    s.answerTable = keyTable();
    s.answerEntries.clear();
    s.answerSigns.clear();
    if (!fileTexts(s, true, s.answerTable, s.answerEntries, s.answerSigns)) return false;
    s.answersMade = true;
    return true;
}

// The pieces of the shelf's texts (its compared texts, or their answers)
// sorted into a table and runs. The answers' lengths differ, so they are
// measured first.
bool similarSearch::fileTexts(shelf& s, bool answers, keyTable& table, std::vector<uint32_t>& entries,
                              std::vector<filedSignature>& runSigns) {
    const int texts = s.to - s.from;
    const int askedMode = answers ? DUP_SIMILAR_A : mode;
    auto textAt = [&](int p) { return answers ? cache[order[p]]->answerText() : textOf((int)order[p]); };
    size_t count = 0;
    if (answers) {
        int longest = 0;
        for (int p = s.from; p < s.to; p++) {
            askAhead(cache, order.data(), p, s.to, false, askedMode);
            const int m = charCount(textAt(p));
            count += (size_t)piecesPerText(m);
            longest = std::max(longest, m);
            if (!report.step((size_t)(p - s.from))) return false;
        }
        ensurePowers(longest);
    } else {
        count = (size_t)texts * (size_t)piecesPerText(s.length);
    }
    std::unique_ptr<piece[]> pieces(new piece[count]);
    std::unique_ptr<filedSignature[]> signs(new filedSignature[(size_t)texts]);
    std::vector<uint32_t> chars;
    size_t made = 0;
    for (int p = s.from; p < s.to; p++) {
        const uint32_t e = order[p];
        const uint32_t text = (uint32_t)(p - s.from);
        askAhead(cache, order.data(), p, s.to, false, askedMode);
        decodeUtf8(textAt(p), chars);
        // A pooled group's entry stands for its template, and carries the
        // template's signature.
        const uint32_t g = forms[e].group;
        if (g != kNoGroup && alikeGroups[g].pooled) maskDigits(chars);
        signs[text] = fileSignature(signatureOf(chars));
        entryPieces(chars, e, answers ? &alikeGroup::answersShelved : &alikeGroup::shelved, s.number,
                    [&](uint64_t key, uint32_t id) { pieces[made++] = {key, id, text}; });
        if (!report.step((size_t)(p - s.from))) return false;
    }
    return sortPieces(pieces, made, signs.get(), table, entries, runSigns);
}

// Sorts the pieces into a table of their keys and the runs' entries with
// their texts' signatures (signs, by a piece's text): the pieces are first
// parted by their key's top byte, then each part is sorted, so that no one
// step takes long. Every array is sized at once and left unfilled, its
// pages first touched as it is written, between reports; where all texts
// are alike, the pieces they share fill one part, sorted by slices.
bool similarSearch::sortPieces(std::unique_ptr<piece[]>& pieces, size_t count, const filedSignature* signs,
                               keyTable& table, std::vector<uint32_t>& entries, std::vector<filedSignature>& runSigns) {
    std::unique_ptr<piece[]> sorted(new piece[count]);
    size_t start[257] = {0};
    for (size_t x = 0; x < count; x++) {
        start[(pieces[x].key >> 56) + 1]++;
        if (!report.step(x)) return false;
    }
    for (int b = 1; b <= 256; b++) start[b] += start[b - 1];
    {
        size_t next[256];
        std::copy(start, start + 256, next);
        for (size_t x = 0; x < count; x++) {
            sorted[next[pieces[x].key >> 56]++] = pieces[x];
            if (!report.step(x)) return false;
        }
    }
    auto less = [](const piece& x, const piece& y) { return x.key != y.key ? x.key < y.key : x.entry < y.entry; };
    for (int b = 0; b < 256; b++) {
        if (!sortBySlices(sorted.get() + start[b], pieces.get() + start[b], start[b + 1] - start[b], less, report))
            return false;
        if (b % 16 == 15 && !report.tell()) return false;
    }
    pieces.reset();
    if (!table.build(sorted.get(), count, report)) return false;
    entries.reserve(count);
    runSigns.reserve(count);
    for (size_t x = 0; x < count; x++) {
        const uint32_t id = sorted[x].entry;
        entries.push_back(id);
        runSigns.push_back(signs[sorted[x].text]);
        if (!report.step(x)) return false;
    }
    return true;
}

// Makes the window's shelves for the entry looking, at order[from], the
// first of its length; to ends its category's entries. Each shelf the
// entry may look in holds every text of its length, each of the others is
// dropped.
bool similarSearch::prepareShelves(int from, int to) {
    windowLength = len;
    int start = from;
    for (int m = len; m <= len + kMaxAllowance; m++) {
        shelf& s = window[m % (kMaxAllowance + 1)];
        // The entries of length m stand together, from the first at or past start.
        while (start < to && lengths[order[start]] < m) start++;
        int end = start;
        while (end < to && lengths[order[end]] == m) end++;
        if (s.length == m) continue;
        if (!could_be_similar(len, m) || start == end) {
            dropShelf(s);
            continue;
        }
        if (!buildShelf(s, m, start, end)) return false;
    }
    return true;
}

// The answer of the entry looking, decoded at its first use in a look-up,
// with its prefix hashes and signature.
void similarSearch::decodeOwnAnswer() {
    if (ownAnswerDecoded) return;
    decodeUtf8(cache[i]->answerText(), ownAnswer);
    ensurePowers((int)ownAnswer.size());
    answerHashes.build(ownAnswer.data(), (int)ownAnswer.size());
    ownAnswerSignature = signatureOf(ownAnswer);
    ownAnswerTemplate = templateSignatureOf(ownAnswer);
    if (mode == DUP_SIMILAR_QA && forms[(size_t)i].runs[1].count > 0) {
        ownAnswerMasked = ownAnswer;
        maskDigits(ownAnswerMasked);
    }
    ownAnswerDecoded = true;
}

// Whether an entry with the digits b matches the entry looking, as far as
// their digits tell (alike: the two of one group), its compared text
// allowed k edits: 1 yes, 0 no, -1 when only the full test can tell.
int similarSearch::verdictOf(const digitForm& b, bool alike, int k) const {
    const digitForm& a = forms[(size_t)i];
    int verdict = digitsVerdict(a.runs[0], ownDigits[0], b.runs[0], alike, k);
    if (verdict != 0 && mode == DUP_SIMILAR_QA) {
        const int answer = digitsVerdict(a.runs[1], ownDigits[1], b.runs[1], alike,
                                         allowed_edits(std::max(a.answerLength, b.answerLength)));
        verdict = answer == 0 ? 0 : std::min(verdict, answer);
    }
    return verdict;
}

// The full test of the candidate y, its compared text allowed k edits.
bool similarSearch::fullMatch(uint32_t y, int k) {
    decodeUtf8(textOf((int)y), other.chars);
    countChars(other.chars, other.counts);
    if (countDistance(own.counts, other.counts) > 4 * k) return false;
    if (!is_similar(own.chars.data(), len, other.chars.data(), (int)other.chars.size())) return false;
    if (mode != DUP_SIMILAR_QA) return true;
    decodeOwnAnswer();
    decodeUtf8(cache[y]->answerText(), otherAnswer);
    return is_similar(ownAnswer.data(), (int)ownAnswer.size(), otherAnswer.data(), (int)otherAnswer.size());
}

// Whether y, of the entry looking's group, with the digits b, matches it.
bool similarSearch::matchesAlike(const digitForm& b, uint32_t y, int k) {
    const int verdict = verdictOf(b, true, k);
    return verdict == 1 || (verdict < 0 && fullMatch(y, k));
}

// Files the digits of group g, unless the keys of the indexes held would
// then grow too many; false when not filed (and when the progress
// cancelled the search).
bool similarSearch::fileDigits(uint32_t g) {
    alikeGroup& group = alikeGroups[g];
    const uint32_t begin = groupStart[g], end = groupStart[g + 1];
    if (keysLive + (size_t)group.keying.storedKeys * (end - begin) > kMostKeysLive) return false;
    std::vector<uint64_t> runs;
    runs.reserve(end - begin);
    for (uint32_t at = begin; at < end; at++) runs.push_back(memberForms[at].runs[group.keyedText].packed);
    group.index.reset(new digitIndex);
    if (!group.index->build(group.keying, runs, [this] { return report.tell(); })) {
        group.index.reset();
        cancelled = true;
        return false;
    }
    keysLive += group.index->filed();
    filed.push_back(g);
    return true;
}

// Counts a step of a look-up's walk, telling the progress at every
// kStepsPerReport-th: the walk of a group's first entry through a large
// group, or through many candidates, can take a second. False once the
// search is cancelled.
bool similarSearch::told() {
    if (++steps % kStepsPerReport == 0 && !report.tell()) cancelled = true;
    return !cancelled;
}

// Whether the members of group g that a look-up would otherwise walk, this
// many, are better read through its index: filed once the walks of the
// group have cost what filing it does (so never where its first members
// soon find what they look for), read where that reads less.
bool similarSearch::readsIndex(uint32_t g, size_t walk) {
    alikeGroup& group = alikeGroups[g];
    if (!group.keyed) keyGroup(g);
    if (group.keying.scheme == NO_DIGIT_KEYS || forms[(size_t)i].runs[group.keyedText].count != group.keying.count)
        return false;
    const size_t size = groupStart[g + 1] - groupStart[g];
    if (!group.index) {
        if (tuning.filing == 0 && (double)group.walked < kFilingWalks * group.keying.storedKeys * (double)size)
            return false;
        if (!fileDigits(g)) return false;
    }
    return tuning.filing > 0 || group.keying.queryKeys + group.keying.share * (double)walk < (double)walk;
}

// The indexes of groups shorter than `shortest` by more than any look-up
// from there on can reach are let go.
void similarSearch::releaseIndexes(int shortest) {
    size_t kept = 0;
    for (uint32_t g : filed) {
        if ((int)lengths[groupMembers[groupStart[g]]] + kMaxAllowance < shortest) {
            keysLive -= alikeGroups[g].index->filed();
            releaseOnHelper(std::move(alikeGroups[g].index));
        } else {
            filed[kept++] = g;
        }
    }
    filed.resize(kept);
}

// Calls visit(p) for the members of group g at places [from, to) of it
// that may match the entry looking (every one that does, in no particular
// order, some more than once), until visit returns true; returns whether
// it did. A walk goes through them all, the last first where nearestFirst.
template <class Visit>
bool similarSearch::eachMember(uint32_t g, uint32_t from, uint32_t to, bool nearestFirst, Visit&& visit) {
    if (from >= to || cancelled) return cancelled;
    alikeGroup& group = alikeGroups[g];
    if (readsIndex(g, to - from)) {
        size_t read = 0;
        bool r = group.index->candidates(forms[(size_t)i].runs[group.keyedText].packed, from, to, read,
                                         [&](uint32_t p) { return !told() || visit(p); });
        return r;
    }
    if (cancelled) return true;
    for (uint32_t step = 0; step < to - from; step++) {
        group.walked++;
        if (!told() || visit(nearestFirst ? to - 1 - step : from + step)) return true;
    }
    return false;
}

// Whether a member of its own group, before it, matches the entry looking:
// the nearest first, walked, then the others. Where the members of a group
// match one another, one of the nearest soon does.
bool similarSearch::alikeBefore() {
    const uint32_t g = forms[(size_t)i].group;
    if (g == kNoGroup) return false;
    const uint32_t* first = groupMembers.data() + groupStart[g];
    const digitForm* formsOf = memberForms.data() + groupStart[g];
    const uint32_t* end = groupMembers.data() + groupStart[g + 1];
    const uint32_t at = (uint32_t)(std::lower_bound(first, end, (uint32_t)i) - first);
    uint32_t* met = memberMeets.data() + groupStart[g];
    const int k = allowed_edits(len);
    stamp++;
    auto test = [&](uint32_t p) {
        if (met[p] == stamp) return false;
        met[p] = stamp;
        return matchesAlike(formsOf[p], first[p], k);
    };
    const uint32_t nearest = tuning.filing > 0 ? 0 : std::min(at, kNearestWalked);
    for (uint32_t p = at; p > at - nearest; p--) {
        alikeGroups[g].walked++;
        if (test(p - 1)) return true;
    }
    return eachMember(g, 0, at - nearest, true, test);
}

// The members of its own group after the entry looking that match it, into
// found; true when that walked more than budget entries.
bool similarSearch::alikeAfter(size_t budget) {
    const uint32_t g = forms[(size_t)i].group;
    const uint32_t* first = groupMembers.data() + groupStart[g];
    const uint32_t size = groupStart[g + 1] - groupStart[g];
    const digitForm* formsOf = memberForms.data() + groupStart[g];
    uint32_t* met = memberMeets.data() + groupStart[g];
    const uint32_t at = (uint32_t)(std::upper_bound(first, first + size, (uint32_t)i) - first);
    const int k = allowed_edits(len);
    return eachMember(g, at, size, false, [&](uint32_t p) {
        if (++walks > budget) return true;
        if (met[p] == stamp) return false;
        met[p] = stamp;
        if (matchesAlike(formsOf[p], first[p], k)) found.push_back((int)first[p]);
        return false;
    });
}

// Whether the templates of the entry looking and of group h (their texts
// with every digit masked: all digits one and the same character) are
// within reach of each other: masking never makes two texts further apart,
// so a member of h can match only then; where the entry looking holds no
// digit, its texts are their own template and the test is exactly whether
// each member of h matches it. The answers, where both texts are compared,
// first: many groups share a question's template with answers far apart.
bool similarSearch::templatesMeet(uint32_t h) { return answerTemplatesMeet(h) && comparedTemplatesMeet(h); }

// The compared texts' part of templatesMeet.
bool similarSearch::comparedTemplatesMeet(uint32_t h) {
    decodeUtf8(textOf((int)groupMembers[groupStart[h]]), masked);
    maskDigits(masked);
    const std::vector<uint32_t>& mine = forms[(size_t)i].runs[0].count ? ownMasked : own.chars;
    return is_similar(mine.data(), (int)mine.size(), masked.data(), (int)masked.size()) != 0;
}

// The answers' part of templatesMeet, where both texts are compared (true
// otherwise); the signatures of the two templates tell most.
bool similarSearch::answerTemplatesMeet(uint32_t h) {
    if (mode != DUP_SIMILAR_QA) return true;
    decodeOwnAnswer();
    const int longer = std::max((int)ownAnswer.size(), (int)memberForms[groupStart[h]].answerLength);
    if (signatureDistance(ownAnswerTemplate, answerTemplates[h]) > 2 * allowed_edits(longer)) return false;
    decodeUtf8(cache[groupMembers[groupStart[h]]]->answerText(), answerMasked);
    maskDigits(answerMasked);
    const std::vector<uint32_t>& answer = forms[(size_t)i].runs[1].count ? ownAnswerMasked : ownAnswer;
    return is_similar(answer.data(), (int)answer.size(), answerMasked.data(), (int)answerMasked.size()) != 0;
}

// Lists the pooled groups of its length or longer whose templates are
// within reach of that of group g, the entry looking's: groups of its
// family, or of the families its family's template meets, whose answers'
// templates meet (where both texts are compared). Found once for the
// group, while the shelves hold those lengths: every later look-up of a
// member reads the list, rather than meeting the groups through the pieces
// that templates of one length share (their masked digits) pass by pass.
// False when cancelled.
bool similarSearch::listMeetingGroups(uint32_t g) {
    alikeGroups[g].listed = true;
    const uint32_t f = groupFamily[g];
    if (!alikeFamilies[f].listed && !listMeetingFamilies(f)) return false;
    auto take = [&](uint32_t family) {
        for (uint32_t x = familyStart[family]; x < familyStart[family + 1]; x++) {
            const uint32_t h = familyGroups[x];
            if (!told()) return false;
            if (h == g || !alikeGroups[h].pooled || !answerTemplatesMeet(h)) continue;
            alikeGroups[g].later.push_back(h);
        }
        return true;
    };
    if (!take(f)) return false;
    for (uint32_t other : alikeFamilies[f].later)
        if (!take(other)) return false;
    return true;
}

// Lists the pooled families of its length or longer whose templates meet
// that of family f, the entry looking's: through the shelves of the
// look-up's lengths, which hold each pooled group's template once, its
// template's pieces walked once for the family. False when cancelled.
bool similarSearch::listMeetingFamilies(uint32_t f) {
    alikeFamilies[f].listed = true;
    stamp++;
    const prefixHashes& hashes = forms[(size_t)i].runs[0].count ? maskedHashes : ph;
    for (int m = len; m <= std::min(maxLength, len + kMaxAllowance); m++) {
        const int k = allowed_edits(m);
        const shelf& all = window[m % (kMaxAllowance + 1)];
        if (m - len > k || all.length != m) continue;
        chosen.clear();
        cheapestRuns(
            hashes, len, m, k, 2 * k, [&](uint64_t key) { all.table.ahead(key); },
            [&](uint64_t key, run& r) { return inAll(key, m, true, r); }, chosen);
        for (const chosenRun& c : chosen) {
            const run& r = c.entries;
            const filedSignature* sign = r.signs;
            for (const uint32_t* e = r.first; e < r.last; e++, sign++) {
                if (!told()) return false;
                if (!(*e & kGroupEntry)) continue;
                const uint32_t group = *e & ~kGroupEntry;
                alikeFamily& other = alikeFamilies[groupFamily[group]];
                if (groupFamily[group] == f || other.meet == stamp) continue;
                other.meet = stamp;
                if (signatureDistance(ownTemplateSignature, *sign) > c.bound ||
                    !comparedTemplatesMeet(group))
                    continue;
                alikeFamilies[f].later.push_back(groupFamily[group]);
            }
        }
    }
    return true;
}

// The listed groups whose templates meet group g's (the entry looking's),
// their members after the entry looking, as meetGroup meets them.
bool similarSearch::meetListed(uint32_t g, size_t budget) {
    for (uint32_t h : alikeGroups[g].later) {
        if (alikeGroups[h].meet == stamp) continue;
        alikeGroups[h].meet = stamp;
        if (meetMembers(h, false, budget)) return true;
    }
    return false;
}

// Group h, met in a pass through a piece of its template:
// its members before the entry looking (before; true at the first that
// matches) or after it (every one that matches into found, true once the
// pass walked more than budget entries), once per pass.
bool similarSearch::meetGroup(uint32_t h, bool before, size_t budget) {
    alikeGroup& group = alikeGroups[h];
    if (group.meet == stamp) return false;
    group.meet = stamp;
    if (!templatesMeet(h)) return false;
    return meetMembers(h, before, budget);
}

// The members of group h, whose template meets the entry looking's, as
// meetGroup meets them.
bool similarSearch::meetMembers(uint32_t h, bool before, size_t budget) {
    const uint32_t* first = groupMembers.data() + groupStart[h];
    const uint32_t size = groupStart[h + 1] - groupStart[h];
    const uint32_t at = (uint32_t)(std::lower_bound(first, first + size, (uint32_t)i) - first);
    const uint32_t from = before ? 0 : at, to = before ? at : size;
    if (from >= to) return false;
    if (forms[(size_t)i].group == kNoGroup) {
        if (before) return true;
        for (uint32_t p = from; p < to; p++) {
            if (++walks > budget || !told()) return true;
            uint32_t& met = meets[first[p]];
            if (met == stamp) continue;
            met = stamp;
            found.push_back((int)first[p]);
        }
        return false;
    }
    const int k = allowed_edits(std::max(len, (int)lengths[first[0]]));
    const digitForm* formsOf = memberForms.data() + groupStart[h];
    return eachMember(h, from, to, before, [&](uint32_t p) {
        if (++walks > budget) return true;
        return verdictOf(formsOf[p], false, k) != 0 && addPending(first[p], before);
    });
}

// Takes y as a candidate, once per pass; true when the candidates it
// completes tested a match before the entry looking.
bool similarSearch::addPending(uint32_t y, bool before) {
    uint32_t& met = meets[y];
    if (met == stamp) return false;
    met = stamp;
    pending[pendingCount++] = y;
    return pendingCount == kPending && testPending(before);
}

// Tests the pending candidates; true when one before the entry looking
// matches. Their records and texts lie scattered in memory: all records are
// asked for before the first is read, then the texts of those that are not
// alike to the entry looking's.
bool similarSearch::testPending(bool before) {
    for (int p = 0; p < pendingCount; p++) {
        __builtin_prefetch(cache[pending[p]]);
        __builtin_prefetch(&forms[pending[p]]);
    }
    const uint32_t ownGroup = forms[(size_t)i].group;
    for (int p = 0; p < pendingCount; p++)
        if (ownGroup == kNoGroup || forms[pending[p]].group != ownGroup) __builtin_prefetch(textOf((int)pending[p]).data());
    const int count = pendingCount;
    pendingCount = 0;
    for (int p = 0; p < count; p++) {
        const uint32_t y = pending[p];
        const qaCache* candidate = cache[y];
        if (catmode == 0 && candidate->category != cache[i]->category) continue;
        const int k = allowed_edits(std::max(len, (int)lengths[y]));
        const int alike = alikeVerdict(y, k);
        if (alike == 0 || (alike < 0 && !fullMatch(y, k))) continue;
        if (before) return true;
        found.push_back((int)y);
    }
    return false;
}

// Of the cut of a text of length m for allowance k, the runs of the k + 1
// pieces whose runs are shortest, each at every allowed shift of the text
// looking (own characters long, h its prefix hashes), appended to out with
// the signature bound; their entries counted. ahead(key) asks for the
// memory the look-up of a piece's key reads, before any is read;
// find(key, run) then gives the piece's run and the entries it holds.
//
// A text within k edits keeps at least s - k of its s pieces, each at an
// allowed shift; so any k + 1 of its pieces hold a kept one, and its rarest
// pieces bound the candidates, however common the others are. A piece that
// reappears moved by d places has at least |d| edits before it and at least
// |own - m - d| after it, so only the shifts with |d| + |own - m - d| <= k
// are looked up.
// The shifts d, from the lowest on, with |d| + |own - m - d| <= k.
int shiftsFor(int own, int m, int k) {
    const int lengthening = own - m;
    return std::abs(lengthening) + 2 * ((k - std::abs(lengthening)) / 2) + 1;
}

// The keys of the pieces of the cut of a text of length m for allowance
// k, at every allowed shift of the text looking (own characters long, h its
// prefix hashes): take(piece, shift, key).
template <class Take>
void similarSearch::pieceKeys(const prefixHashes& h, int own, int m, int k, Take&& take) {
    const int lengthening = own - m;
    const int s = piecesFor(k);
    const int lowest = std::min(0, lengthening) - (k - std::abs(lengthening)) / 2;
    const int shifts = shiftsFor(own, m, k);
    for (int j = 0; j < s; j++) {
        const int a = pieceStart(m, s, j), l = pieceStart(m, s, j + 1) - a;
        const uint64_t scheme = pieceScheme(m, k, j, category);
        for (int d = 0; d < shifts; d++) {
            const int start = a + lowest + d;
            if (start >= 0 && start + l <= own) take(j, d, pieceKey(h.piece(start, l, powers), scheme));
        }
    }
}

template <class Ahead, class Find>
size_t similarSearch::cheapestRuns(const prefixHashes& h, int own, int m, int k, int bound, Ahead&& ahead,
                                   Find&& find, std::vector<chosenRun>& out) {
    const int s = piecesFor(k);
    const int shifts = shiftsFor(own, m, k);
    run runs[kMaxPieces][2 * kMaxAllowance + 1];
    // The key of each piece at each shift; 0 where there is none to look up.
    uint64_t keys[kMaxPieces][2 * kMaxAllowance + 1];
    for (int j = 0; j < s; j++)
        for (int d = 0; d < shifts; d++) {
            runs[j][d] = run{nullptr, nullptr, nullptr, nullptr};
            keys[j][d] = 0;
        }
    pieceKeys(h, own, m, k, [&](int j, int d, uint64_t key) {
        // A text holds one key per piece, so it stands in one run of the
        // piece; places of a periodic text that give one key twice are
        // looked up once.
        if (std::find(keys[j], keys[j] + d, key) != keys[j] + d) return;
        keys[j][d] = key;
        ahead(key);
    });
    size_t cost[kMaxPieces];
    int cheapest[kMaxPieces];
    for (int j = 0; j < s; j++) {
        cost[j] = 0;
        cheapest[j] = j;
        for (int d = 0; d < shifts; d++)
            if (keys[j][d]) cost[j] += find(keys[j][d], runs[j][d]);
        // At most kMaxPieces pieces: ordered by insertion.
        for (int x = j; x > 0 && cost[cheapest[x]] < cost[cheapest[x - 1]]; x--) std::swap(cheapest[x], cheapest[x - 1]);
    }
    size_t total = 0;
    for (int t = 0; t <= k; t++) {
        total += cost[cheapest[t]];
        for (int d = 0; d < shifts; d++)
            if (runs[cheapest[t]][d].first) out.push_back({runs[cheapest[t]][d], bound, false});
    }
    return total;
}

// The runs through which the later texts of length m whose answers are
// alike to the entry looking's are found: those of its answer's pieces,
// for each answer length within the allowance. Their entries counted;
// none when the shelf's answers could not be made.
size_t similarSearch::answerRuns(int m, std::vector<chosenRun>& out) {
    shelf& s = window[m % (kMaxAllowance + 1)];
    if (s.length != m || (!s.answersMade && !buildAnswerPieces(s))) return SIZE_MAX;
    decodeOwnAnswer();
    const int own = (int)ownAnswer.size();
    size_t total = 0;
    for (int other = std::max(0, own - kMaxAllowance); other <= own + kMaxAllowance; other++) {
        const int k = allowed_edits(std::max(own, other));
        if (std::abs(own - other) > k) continue;
        total += cheapestRuns(
            answerHashes, own, other, k, 2 * k, [&](uint64_t key) { s.answerTable.ahead(key); },
            [&](uint64_t key, run& r) { return inAnswers(s, key, m, r); }, out);
    }
    return total;
}

// One pass over the entries before the one looking in the index of matched
// entries (true at the first match), or over those after it in the index
// of all (collecting every match in found). The entries before are no
// longer than it, those after no shorter. Each text of length m is looked
// for through its cut for the allowance of the longer text, in the index
// of matched entries (inMatched) or in shelf m (inAll); the walk stops,
// returning true, once it has taken more than budget steps. An entry whose
// signature is too far cannot match and is passed over. A group that
// stands in the index for its template is met as a whole: by an entry of
// a group through the groups listed for its own, by the others as its
// template is walked. Where both texts are compared, the later entries are
// found through the answer's pieces where those bring fewer.
bool similarSearch::scan(bool before, size_t budget) {
    walks = 0;
    stamp++;
    pendingCount = 0;
    const uint32_t ownGroup = forms[(size_t)i].group;
    if (!before && ownGroup != kNoGroup && (alikeAfter(budget) || meetListed(ownGroup, budget))) return true;
    // The keys of every length are asked for at once, before any is read:
    // in the shelves of a large collection each lies far beyond the
    // processor's caches.
    for (int m = before ? std::max(0, len - 3) : len; m <= (before ? len : std::min(maxLength, len + 3)); m++) {
        const int k = allowed_edits(std::max(m, len));
        const shelf& all = window[m % (kMaxAllowance + 1)];
        if (std::abs(len - m) > k || (!before && all.length != m)) continue;
        pieceKeys(ph, len, m, k, [&](int, int, uint64_t key) {
            if (before) matched.ahead(key);
            else all.table.ahead(key);
        });
    }
    for (int m = before ? std::max(0, len - 3) : len; m <= (before ? len : std::min(maxLength, len + 3)); m++) {
        const int k = allowed_edits(std::max(m, len));
        if (std::abs(len - m) > k) continue;
        chosen.clear();
        const shelf& all = window[m % (kMaxAllowance + 1)];
        size_t cost =
            before ? cheapestRuns(
                         ph, len, m, k, 2 * k, [&](uint64_t key) { matched.ahead(key); },
                         [&](uint64_t key, run& r) { return inMatched(key, r); }, chosen)
                   : cheapestRuns(
                         ph, len, m, k, 2 * k,
                         [&](uint64_t key) {
                             if (all.length == m) all.table.ahead(key);
                         },
                         [&](uint64_t key, run& r) { return inAll(key, m, ownGroup == kNoGroup, r); }, chosen);
        // Before it, an entry of a group meets the groups that stand for
        // their templates in the index of matched entries through its own
        // template.
        if (before && ownGroup != kNoGroup) {
            const size_t plain = chosen.size();
            cost += cheapestRuns(
                forms[(size_t)i].runs[0].count ? maskedHashes : ph, len, m, k, 2 * k,
                [&](uint64_t key) { matched.ahead(key); }, [&](uint64_t key, run& r) { return inMatched(key, r); },
                chosen);
            for (size_t c = plain; c < chosen.size(); c++) chosen[c].templates = true;
        }
        if (cost == 0) continue;
        const signature* against = &ownSignature;
        std::vector<chosenRun>* walked = &chosen;
        if (mode == DUP_SIMILAR_QA && !before && cost > kAnswerRouteFrom) {
            byAnswer.clear();
            if (answerRuns(m, byAnswer) < cost) {
                against = &ownAnswerSignature;
                walked = &byAnswer;
            }
        }
        // The runs lie scattered in a shelf far larger than the processor's
        // caches: each one's start is asked for before the first is read.
        for (const chosenRun& c : *walked) {
            __builtin_prefetch(c.entries.first);
            __builtin_prefetch(c.entries.signs);
        }
        for (const chosenRun& c : *walked)
            for (run r = c.entries;; r = blockRun(*r.next)) {
                const filedSignature* sign = r.signs;
                for (const uint32_t* e = r.first; e < r.last; e++, sign++) {
                    if (++walks > budget || !told()) return true;
                    // A group standing for its template is met through the
                    // entry looking's template where it has one (after it:
                    // through its group's list), the others through its text.
                    const bool forTemplate = (*e & kGroupEntry) != 0;
                    if (forTemplate != c.templates && ownGroup != kNoGroup) continue;
                    if (signatureDistance(c.templates ? ownTemplateSignature : *against, *sign) > c.bound) continue;
                    // The entry looking's own group was looked through apart.
                    if (forTemplate) {
                        if ((*e & ~kGroupEntry) != ownGroup && meetGroup(*e & ~kGroupEntry, before, budget)) return true;
                        continue;
                    }
                    if (ownGroup != kNoGroup && forms[*e].group == ownGroup) continue;
                    if (addPending(*e, before)) return true;
                }
                if (!r.next) break;
            }
    }
    return testPending(before);
}

size_t similarSearch::inMatched(uint64_t key, run& r) const {
    const matchedBlock* first = matched.find(key);
    if (!first) return 0;
    r = blockRun(*first);
    return first->count;
}

// The run of a key in a table of a shelf of length m, of the entries after
// i, with the groups that stand for their templates (the run's last
// entries, by their numbers) or without them.
static size_t laterRun(const keyTable& table, const std::vector<uint32_t>& entries,
                       const std::vector<filedSignature>& signs, uint64_t key, int m, int len, int i, bool groupsToo,
                       run& r) {
    uint32_t b, e;
    if (!table.find(key, b, e)) return 0;
    const uint32_t* all = entries.data();
    // Entries are numbered by length: a longer one stands after i.
    r.first = m > len ? all + b : std::upper_bound(all + b, all + e, (uint32_t)i);
    r.last = groupsToo ? all + e : std::lower_bound(r.first, all + e, kGroupEntry);
    r.signs = signs.data() + (r.first - all);
    r.next = nullptr;
    return (size_t)(r.last - r.first);
}

size_t similarSearch::inAll(uint64_t key, int m, bool groupsToo, run& r) const {
    const shelf& s = window[m % (kMaxAllowance + 1)];
    return s.length == m ? laterRun(s.table, s.entries, s.signs, key, m, len, i, groupsToo, r) : 0;
}

// An entry of a group meets the pooled groups through its group's lists.
size_t similarSearch::inAnswers(const shelf& s, uint64_t key, int m, run& r) const {
    return laterRun(s.answerTable, s.answerEntries, s.answerSigns, key, m, len, i, forms[(size_t)i].group == kNoGroup,
                    r);
}

// Looks up the entry i: first among the matched entries before it, then,
// as a group's first entry or to mark its own matches, among those after.
void similarSearch::lookUp(std::vector<char>& earlier, std::vector<std::pair<int, int>>& later) {
    decodeUtf8(textOf(i), own.chars);
    len = (int)own.chars.size();
    category = categoryOf(i);
    countChars(own.chars, own.counts);
    ownSignature = signatureOf(own.chars);
    ownAnswerDecoded = false;
    const uint32_t g = forms[(size_t)i].group;
    if (forms[(size_t)i].runs[0].count > 0) {
        ownMasked = own.chars;
        maskDigits(ownMasked);
        maskedHashes.build(ownMasked.data(), len);
    }
    ownTemplateSignature = forms[(size_t)i].runs[0].count > 0 ? signatureOf(ownMasked) : ownSignature;
    for (int t = 0; t < 2; t++) ownDigits[t] = patternOf(forms[(size_t)i].runs[t].packed, forms[(size_t)i].runs[t].count);
    found.clear();
    ph.build(own.chars.data(), len);
    if (g != kNoGroup && !alikeGroups[g].listed && !listMeetingGroups(g)) return;
    if (!earlier[i] && (alikeBefore() || (!matched.empty() && scan(true, SIZE_MAX)))) earlier[i] = 1;
    if (earlier[i]) {
        // An entry in a group marks the later entries that match it itself,
        // for about what a group's first entry walks, while all such marking
        // has walked no more than the groups' first entries did: where
        // nearly everything is alike, each would walk about all. Past that
        // it joins the index of matched entries, where later entries look
        // for it.
        const double allowed = tuning.markingShare * (double)(headWalks + kMarkingStart) - (double)markingWalks;
        const bool walkedOut = allowed < 1 || scan(false, (size_t)std::min(allowed, 1e18));
        markingWalks += walks;
        // A pooled group's entry stands for its template, and carries the
        // template's signature.
        const filedSignature filed =
            fileSignature(g != kNoGroup && alikeGroups[g].pooled ? ownTemplateSignature : ownSignature);
        if (walkedOut)
            entryPieces(own.chars, (uint32_t)i, &alikeGroup::inMatched, kMatchedIndex,
                        [&](uint64_t key, uint32_t id) { matched.add(key, id, filed); });
        for (int y : found) {
            earlier[y] = 1;
            if (!told()) return;
        }
        return;
    }
    scan(false, SIZE_MAX);
    headWalks += walks;
    // Its matches can be thousands: marked a step at a time, and put in
    // order with all the others at the end.
    for (int y : found) {
        earlier[y] = 1;
        later.push_back({i, y});
        if (!told()) return;
    }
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
bool similarSearch::lookUpAll(std::vector<char>& earlier, std::vector<std::pair<int, int>>& later) {
    meets.clear();
    earlier.clear();
    later.clear();
    if (!appendInSlices(meets, (size_t)n, 0u, report) || !appendInSlices(earlier, (size_t)n, (char)0, report))
        return false;
    for (int from = 0, to; from < n; from = to) {
        // One category's entries where categories count, else all.
        to = from + 1;
        if (catmode == 0)
            while (to < n && cache[order[to]]->category == cache[order[from]]->category) to++;
        else
            to = n;
        for (shelf& s : window) dropShelf(s);
        releaseIndexes(INT_MAX);
        // Where categories count, no entry of the last one can match one of
        // this: its matched entries go, and the index of them stays small.
        if (catmode == 0 && !matched.empty()) releaseOnHelper(std::exchange(matched, matchedIndex()));
        for (int p = from; p < to; p++) {
            // A look-up can take a millisecond: each is told.
            if (!report.tell()) return false;
            askAhead(cache, order.data(), p, to, mode == DUP_SIMILAR_QA, mode);
            i = (int)order[p];
            len = lengths[i];
            if (len != windowLength || p == from) {
                if (!prepareShelves(p, to)) return false;
                releaseIndexes(len);
            }
            if (!matched.makeRoom((size_t)piecesPerText(len), report)) return false;
            lookUp(earlier, later);
            if (cancelled) return false;
        }
        windowLength = -1;
    }
    for (shelf& s : window) dropShelf(s);
    releaseIndexes(INT_MAX);
    // Looked up by category, the groups' first entries came out of order,
    // and each one's matches as they were found: put in order a slice at a
    // time, as hundreds of thousands of pairs are too many for one step.
    std::unique_ptr<std::pair<int, int>[]> spare(new std::pair<int, int>[later.size()]);
    if (!sortBySlices(later.data(), spare.get(), later.size(), std::less<std::pair<int, int>>(), report)) return false;
    return report.tell();
}

// The similar modes' sort: the entries by the length of the compared text,
// stably, counting the entries of each length; lengthEnds[l] then holds
// where the entries of length l end. Large arrays here are left unfilled,
// or filled a slice at a time, page by page as they are written: ten
// megabytes filled at once would hold the window. False when cancelled.
bool sortByLength(std::vector<qaCache*>& cache, int mode, std::vector<size_t>& lengthEnds, reporter& report) {
    const int n = (int)cache.size();
    std::unique_ptr<uint16_t[]> lengths(new uint16_t[(size_t)n]);
    int longest = 0;
    for (int e = 0; e < n; e++) {
        askAhead(cache, nullptr, e, n, false, mode);
        lengths[e] = (uint16_t)charCount(comparedText(cache[e], mode));
        longest = std::max(longest, (int)lengths[e]);
        if (!report.step((size_t)e)) return false;
    }
    std::vector<size_t> start((size_t)longest + 2, 0);
    for (int e = 0; e < n; e++) {
        start[(size_t)lengths[e] + 1]++;
        if (!report.step((size_t)e)) return false;
    }
    for (size_t l = 1; l < start.size(); l++) start[l] += start[l - 1];
    std::unique_ptr<qaCache*[]> sorted(new qaCache*[(size_t)n]);
    for (int e = 0; e < n; e++) {
        sorted[start[lengths[e]]++] = cache[e];
        if (!report.step((size_t)e)) return false;
    }
    for (size_t from = 0, slice; from < (size_t)n; from += slice) {
        slice = std::min((size_t)n - from, kFillSlice);
        std::copy(sorted.get() + from, sorted.get() + from + slice, cache.begin() + from);
        if (!report.tell()) return false;
    }
    lengthEnds.swap(start);
    return true;
}

// Entries equal in what the mode compares (and in category, where that
// counts), gathered in classes numbered in the order of their first
// entries: only the classes' first entries are searched.
struct similarClasses {
    std::vector<qaCache*> firsts;         // each class's first entry
    std::vector<uint16_t> lengths;        // the length of each class's texts
    std::vector<uint32_t> start;          // class c's entries in members from start[c]
    std::unique_ptr<uint32_t[]> members;  // the entries of each class, in search order, by their places
};

// The classes of the cache sorted by length (lengthEnds as sortByLength
// leaves it), through a table of their texts' hashes. False when
// cancelled.
bool gatherClasses(const std::vector<qaCache*>& cache, int mode, int catmode, const std::vector<size_t>& lengthEnds,
                   similarClasses& classes, reporter& report) {
    const int n = (int)cache.size();
    auto hashOf = [&](const qaCache* e) {
        uint64_t h = catmode == 0 ? mixKey(e->category + 1) : 0;
        auto add = [&h](std::string_view t) {
            for (unsigned char c : t) h = (h ^ c) * 0x100000001B3ULL;
            h = mixKey(h ^ t.size());
        };
        if (mode != DUP_SIMILAR_A) add(e->questionText());
        if (mode != DUP_SIMILAR_Q) add(e->answerText());
        return h;
    };
    auto sameClass = [&](const qaCache* a, const qaCache* b) {
        return (catmode == 1 || a->category == b->category) &&
               (mode == DUP_SIMILAR_A || a->questionText() == b->questionText()) &&
               (mode == DUP_SIMILAR_Q || a->answerText() == b->answerText());
    };
    std::unique_ptr<uint32_t[]> classOf(new uint32_t[(size_t)n]);
    std::vector<qaCache*>& firsts = classes.firsts;
    firsts.reserve((size_t)n);
    classes.lengths.reserve((size_t)n);
    lengthTable table;
    size_t most = 0;
    for (size_t l = 0; l < lengthEnds.size(); l++) most = std::max(most, lengthEnds[l] - (l ? lengthEnds[l - 1] : 0));
    if (!table.make(most, report)) return false;
    for (int e = 0, length = 0; e < n; e++) {
        while ((size_t)e >= lengthEnds[(size_t)length]) {
            length++;
            table.nextLength();
        }
        askAhead(cache, nullptr, e, n, true, mode);
        const uint32_t fresh = (uint32_t)firsts.size();
        classOf[e] = table.find(hashOf(cache[e]), fresh, [&](uint32_t c) { return sameClass(firsts[c], cache[e]); });
        if (classOf[e] == fresh) {
            firsts.push_back(cache[e]);
            classes.lengths.push_back((uint16_t)length);
        }
        if (!report.step((size_t)e)) return false;
    }
    // Counted one place further on, start[c + 1] first holds where c starts
    // and moves on as its entries land, to where c + 1 starts.
    if (!appendInSlices(classes.start, firsts.size() + 2, 0u, report)) return false;
    classes.members.reset(new uint32_t[(size_t)n]);
    for (int e = 0; e < n; e++) {
        classes.start[classOf[e] + 2]++;
        if (!report.step((size_t)e)) return false;
    }
    for (size_t c = 2; c < classes.start.size(); c++) classes.start[c] += classes.start[c - 1];
    for (int e = 0; e < n; e++) {
        classes.members[classes.start[classOf[e] + 1]++] = (uint32_t)e;
        if (!report.step((size_t)e)) return false;
    }
    classes.start.pop_back();
    return true;
}

// The groups, the classes spread out again: a class's first entry heads a
// group when no entry before it matches it (earlier, by class); the group
// lists every later entry that matches (the classes paired with it in
// later, in order), in search order. Classes are numbered in the order of
// their first entries, and every entry of a later class stands after this
// class's first. A group can list a large part of the collection: its
// entries are gathered, put in order and listed a step at a time.
bool spreadGroups(const std::vector<qaCache*>& cache, const similarClasses& classes, const std::vector<char>& earlier,
                  const std::vector<std::pair<int, int>>& later, std::vector<duplicateGroup>& groups,
                  reporter& report) {
    const uint32_t* members = classes.members.get();
    const std::vector<uint32_t>& start = classes.start;
    std::vector<uint32_t> listed, spare;
    size_t steps = 0;
    auto append = [&](uint32_t from, uint32_t to) {
        for (uint32_t x = from; x < to; x++) {
            listed.push_back(members[x]);
            if (!report.step(steps++)) return false;
        }
        return true;
    };
    auto match = later.begin();
    for (size_t c = 0; c + 1 < start.size(); c++) {
        if (!report.step(steps++)) return false;
        if (earlier[c]) continue;
        listed.clear();
        if (!append(start[c] + 1, start[c + 1])) return false;
        for (; match != later.end() && match->first == (int)c; ++match)
            if (!append(start[match->second], start[match->second + 1])) return false;
        if (listed.empty()) continue;
        spare.resize(listed.size());
        if (!sortBySlices(listed.data(), spare.data(), listed.size(), std::less<uint32_t>(), report)) return false;
        duplicateGroup g{cache[members[start[c]]], {}};
        g.members.reserve(listed.size());
        for (uint32_t position : listed) {
            g.members.push_back(cache[position]);
            if (!report.step(steps++)) return false;
        }
        groups.push_back(std::move(g));
    }
    // The arrays freed on return may give the heap's free memory back to
    // the system: that alone is left for the next report.
    return report.tell();
}

// The similar modes: the entries sorted by the length of the compared
// text, gathered in classes of equal texts, the classes' first entries
// searched, and the classes spread out again. Many equal texts (questions
// that are only an image) so cost one look-up, not one per pair.
bool findSimilarGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                       reporter& report) {
    std::vector<size_t> lengthEnds;
    similarClasses classes;
    std::vector<char> earlier;
    std::vector<std::pair<int, int>> later;
    if (!sortByLength(cache, mode, lengthEnds, report) || !gatherClasses(cache, mode, catmode, lengthEnds, classes, report) ||
        !findSimilarMatches(classes.firsts, mode, catmode, earlier, later, report.progress, report.context,
                            similarTuning(), &classes.lengths))
        return false;
    std::vector<qaCache*>().swap(classes.firsts);
    return spreadGroups(cache, classes, earlier, later, groups, report);
}

}  // namespace

bool findSimilarMatches(const std::vector<qaCache*>& cache, int mode, int catmode, std::vector<char>& earlier,
                        std::vector<std::pair<int, int>>& later, duplicateProgress progress, void* context,
                        const similarTuning& tuning, std::vector<uint16_t>* lengths) {
    reporter report{progress, context};
    std::unique_ptr<similarSearch> search(new similarSearch(cache, mode, catmode, report, tuning));
    const bool found = search->measureTexts(lengths) && search->lookUpAll(earlier, later);
    // Its indexes and tables, many blocks at a million items, take longer
    // to free than a step may last, done or cancelled alike.
    releaseOnHelper(std::move(search));
    return found;
}

bool findDuplicateGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                         duplicateProgress progress, void* context) {
    groups.clear();
    reporter report{progress, context};
    const bool complete = mode >= DUP_SIMILAR_QA ? findSimilarGroups(cache, mode, catmode, groups, report)
                                                 : findExactGroups(cache, mode, catmode, groups, report);
    if (!complete) groups.clear();
    return complete;
}
