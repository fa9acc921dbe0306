// Runs of digits: their distance against the classic table, the verdict
// two texts' digits give, and the index of runs of one length, whose
// look-ups must bring every run within the allowance, whatever the edits
// between them: digits changed, inserted and deleted at the ends of the
// run or inside it, the run shifted whole.
#include "collection/alike_digits.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/textsim.h"

namespace {

uint64_t packed(const std::string& digits) {
    uint64_t p = 0;
    for (size_t d = 0; d < digits.size(); d++) p |= (uint64_t)(digits[d] - '0') << (4 * d);
    return p;
}

int distance(const std::string& a, const std::string& b) {
    std::vector<uint32_t> x(a.begin(), a.end()), y(b.begin(), b.end());
    return edit_distance(x.data(), (int)x.size(), y.data(), (int)y.size());
}

// Runs of `count` digits over `digits` different ones (few make runs that
// repeat a digit), most of them made from earlier ones by a few edits that
// keep the length: changes, a digit dropped at one place and another added
// at another (at either end, which shifts the run, or inside), swaps.
std::vector<std::string> editedRuns(std::mt19937& rng, int count, int digits, int runs) {
    std::vector<std::string> out;
    auto digit = [&] { return (char)('0' + rng() % digits); };
    for (int r = 0; r < runs; r++) {
        std::string s;
        if (out.empty() || rng() % 4 == 0) {
            for (int d = 0; d < count; d++) s += digit();
        } else {
            s = out[rng() % out.size()];
            for (int e = (int)(rng() % 4); e > 0; e--) {
                const size_t at = rng() % count, to = rng() % count;
                switch (rng() % 6) {
                case 0: s[at] = digit(); break;
                case 1: s.erase(at, 1), s.insert(to, 1, digit()); break;
                case 2: s.erase(0, 1), s.push_back(digit()); break;
                case 3: s.pop_back(), s.insert(0, 1, digit()); break;
                case 4: std::swap(s[at], s[to]); break;
                default: s.erase(at, 1), s.insert(at < (size_t)count - 1 ? at + 1 : 0, 1, digit()); break;
                }
            }
        }
        out.push_back(s);
    }
    return out;
}

TEST(AlikeDigitsTest, DistanceOfRunsIsTheClassicTables) {
    std::mt19937 rng(3);
    for (int n = 0; n <= kPackedDigits; n++)
        for (int m = 0; m <= kPackedDigits; m += 1 + (n % 3))
            for (int trial = 0; trial < 40; trial++) {
                std::string a, b;
                for (int d = 0; d < n; d++) a += (char)('0' + rng() % 4);
                for (int d = 0; d < m; d++) b += (char)('0' + rng() % 4);
                const int real = distance(a, b);
                for (int k = 0; k <= 4; k++) EXPECT_EQ(digitsWithin(packed(a), n, packed(b), m, k), real <= k) << a << " " << b << " " << k;
            }
}

// The verdict two texts' digits give agrees with the texts' distance: texts
// that are digits alone (alike where of one length), of none to more than
// can be packed, over three digits or all ten, so that many pairs lie at
// the allowance or just beyond it; a pair within the allowance is never
// turned away, and texts alike of one run are told apart exactly.
TEST(AlikeDigitsTest, VerdictFromDigitsAgreesWithTheDistance) {
    std::mt19937 rng(7);
    int within = 0, beyond = 0;
    for (int n = 0; n <= kPackedDigits + 1; n++)
        for (int m = std::max(0, n - 4); m <= std::min(kPackedDigits + 1, n + 4); m++)
            for (int trial = 0; trial < 60; trial++) {
                const int digits = trial % 2 ? 3 : 10;
                std::string a, b;
                for (int d = 0; d < n; d++) a += (char)('0' + rng() % digits);
                for (int d = 0; d < m; d++) b += (char)('0' + rng() % digits);
                const std::vector<uint32_t> x(a.begin(), a.end()), y(b.begin(), b.end());
                digitRun ra, rb;
                digitsOf(x.data(), x.size(), ra);
                digitsOf(y.data(), y.size(), rb);
                const digitPattern pa = patternOf(ra.packed, ra.count);
                const int real = distance(a, b);
                for (int k = 0; k <= 3; k++) {
                    const int verdict = digitsVerdict(ra, pa, rb, n == m, k);
                    (real <= k ? within : beyond)++;
                    if (real <= k) EXPECT_NE(verdict, 0) << a << " " << b << " " << k;
                    else EXPECT_NE(verdict, 1) << a << " " << b << " " << k;
                    if (n == m && n <= kPackedDigits) EXPECT_NE(verdict, -1) << a << " " << b << " " << k;
                }
            }
    EXPECT_GT(within, 2000);
    EXPECT_GT(beyond, 2000);
}

// Every keying the index offers, for runs of 1 to 16 digits and every
// allowance, finds each pair of runs within the allowance of each other,
// for look-ups over all the runs and over part of them; so do the keyings
// whose look-ups read more keys than a look-up holds at hand (deletion
// keys of long runs: hundreds).
TEST(AlikeDigitsTest, IndexBringsEveryRunWithinTheAllowance) {
    std::mt19937 rng(11);
    int pairsWithin = 0;
    for (int count = 1; count <= kPackedDigits; count++)
        for (int allowance = 0; allowance <= 3; allowance++)
            for (const digitKeying& keying : {deletionKeying(count, allowance), segmentKeying(count, allowance)}) {
                const std::vector<std::string> runs = editedRuns(rng, count, count % 2 ? 10 : 3, 120);
                std::vector<uint64_t> packedRuns;
                for (const std::string& r : runs) packedRuns.push_back(packed(r));
                digitIndex index;
                ASSERT_TRUE(index.build(keying, packedRuns, [] { return true; }));
                const uint32_t from = (uint32_t)runs.size() / 3, to = (uint32_t)runs.size() * 3 / 4;
                for (size_t q = 0; q < runs.size(); q++) {
                    std::set<uint32_t> all, part;
                    size_t read = 0;
                    index.candidates(packedRuns[q], 0, (uint32_t)runs.size(), read, [&](uint32_t p) {
                        all.insert(p);
                        return false;
                    });
                    index.candidates(packedRuns[q], from, to, read, [&](uint32_t p) {
                        EXPECT_TRUE(p >= from && p < to);
                        part.insert(p);
                        return false;
                    });
                    for (uint32_t p = 0; p < runs.size(); p++) {
                        if (distance(runs[q], runs[p]) > allowance) continue;
                        pairsWithin++;
                        EXPECT_TRUE(all.count(p)) << "keying " << keying.scheme << " allowance " << allowance << ": "
                                                  << runs[q] << " misses " << runs[p];
                        if (p >= from && p < to) {
                            EXPECT_TRUE(part.count(p)) << runs[q] << " misses " << runs[p];
                        }
                    }
                }
            }
    EXPECT_GT(pairsWithin, 50000);
}

// A look-up stops at the first run its visitor takes.
TEST(AlikeDigitsTest, LookUpStopsWhenTheVisitorSaysSo) {
    std::vector<uint64_t> runs(50, packed("123456"));
    digitIndex index;
    ASSERT_TRUE(index.build(deletionKeying(6, 3), runs, [] { return true; }));
    int visits = 0;
    size_t read = 0;
    EXPECT_TRUE(index.candidates(packed("123456"), 0, 50, read, [&](uint32_t) { return ++visits == 3; }));
    EXPECT_EQ(visits, 3);
    // A build told to stop makes no index.
    int asked = 0;
    std::vector<uint64_t> many(20000, packed("123456"));
    EXPECT_FALSE(index.build(deletionKeying(6, 3), many, [&] { return ++asked < 2; }));
}

// The keying asked for a group is the one that reads least, and none where
// every run lies within reach of the others or a walk reads as little.
TEST(AlikeDigitsTest, KeyingChosenForTheRunsAtHand) {
    EXPECT_EQ(chooseKeying(3, 3, 100000).scheme, NO_DIGIT_KEYS);   // three digits, three edits: all within reach
    EXPECT_EQ(chooseKeying(6, 3, 20).scheme, NO_DIGIT_KEYS);       // a few runs: walked
    EXPECT_EQ(chooseKeying(6, 3, 5000).scheme, DELETION_KEYS);     // numbers of six digits
    EXPECT_EQ(chooseKeying(12, 3, 5000).scheme, SEGMENT_KEYS);     // long ones: few keys, each selective
    EXPECT_EQ(chooseKeying(17, 3, 5000).scheme, NO_DIGIT_KEYS);    // not packed
    EXPECT_LE(deletionKeying(7, 3).storedKeys, kMostLookupKeys);
    EXPECT_GT(deletionKeying(10, 3).storedKeys, kMostLookupKeys);
}

}  // namespace
