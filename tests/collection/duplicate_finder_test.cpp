// The duplicate search without a window: normalised texts, the similarity
// allowances as groups show them, the grouping rules, and the piece index
// checked against the plain forward scan over random collections with
// planted near duplicates.
#include "collection/duplicate_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/textsim.h"

namespace {

// Item records the cache is built from; they live as long as the test.
struct items {
    std::vector<std::unique_ptr<elem>> learning;
    std::vector<std::unique_ptr<elem_queue>> queued;
    std::vector<std::string> texts;  // owns the q/a texts the records point to
    qaStore store;
    std::vector<qaCache*> records;

    // room: texts the records may point to; more would move them.
    explicit items(size_t room = 100000) { texts.reserve(room); }
    const char* keep(const std::string& s) {
        texts.push_back(s);
        return texts.back().c_str();
    }
    qaCache* add(const std::string& q, const std::string& a, int category = 0, bool inQueue = false) {
        if (inQueue) {
            queued.emplace_back(new elem_queue());
            elem_queue* e = queued.back().get();
            e->q = const_cast<char*>(keep(q));
            e->a = const_cast<char*>(keep(a));
            e->ctgr = (u16)category;
            records.push_back(store.add(e));
        } else {
            learning.emplace_back(new elem());
            elem* e = learning.back().get();
            e->q = const_cast<char*>(keep(q));
            e->a = const_cast<char*>(keep(a));
            e->ctgr = (u16)category;
            records.push_back(store.add(e));
        }
        return records.back();
    }
    std::vector<qaCache*> cache() const { return records; }
};

// The characters of a well-formed UTF-8 text.
std::vector<uint32_t> codePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = (unsigned char)s[i];
        const size_t step = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t c = step == 1 ? b : b & (0x3F >> (step - 1));
        for (size_t k = 1; k < step; k++) c = c << 6 | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(c);
        i += step;
    }
    return out;
}

typedef std::vector<std::pair<const qaCache*, std::vector<const qaCache*>>> groupList;

groupList asList(const std::vector<duplicateGroup>& groups) {
    groupList out;
    for (const duplicateGroup& g : groups)
        out.push_back({g.key, std::vector<const qaCache*>(g.members.begin(), g.members.end())});
    return out;
}

groupList find(std::vector<qaCache*>& cache, int mode, int catmode) {
    std::vector<duplicateGroup> groups;
    EXPECT_TRUE(findDuplicateGroups(cache, mode, catmode, groups));
    return asList(groups);
}

// The plain forward scan, as the duplicate manager was first described: sort,
// then compare every entry with each later one until none can match any
// more, recording pairs under the earlier entry; an entry gets a group row
// when its first pair comes while no earlier entry has listed it.
groupList plainScan(std::vector<qaCache*> cache, int mode, int catmode) {
    const bool exact = mode < 3;
    // Only the similar modes compare characters; the exact ones compare bytes.
    std::map<const qaCache*, std::vector<uint32_t>> questionChars, answerChars;
    if (!exact)
        for (const qaCache* e : cache) {
            questionChars[e] = codePoints(e->questionText());
            answerChars[e] = codePoints(e->answerText());
        }
    std::stable_sort(cache.begin(), cache.end(), [&](const qaCache* x, const qaCache* y) {
        if (!exact) {
            size_t lx = (mode == 5 ? answerChars : questionChars)[x].size();
            size_t ly = (mode == 5 ? answerChars : questionChars)[y].size();
            return lx < ly;
        }
        // Compared as unsigned bytes, as strcmp does (the texts hold no NUL).
        if (catmode == 0 && x->category != y->category) return x->category < y->category;
        if (mode == 1) return x->questionText() < y->questionText();
        if (mode == 2) return x->answerText() < y->answerText();
        int c = x->questionText().compare(y->questionText());
        return c ? c < 0 : x->answerText() < y->answerText();
    });
    std::multimap<const qaCache*, const qaCache*> pairs;
    std::set<const qaCache*> listed;
    groupList rows;
    std::map<const qaCache*, size_t> rowOf;
    auto addPair = [&](const qaCache* e, const qaCache* f) {
        bool known = pairs.count(e) > 0;
        bool wasListed = listed.count(e) > 0;
        pairs.insert({e, f});
        listed.insert(f);
        if (!known && !wasListed) {
            rowOf[e] = rows.size();
            rows.push_back({e, {}});
        }
    };
    auto sim = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        return is_similar(a.data(), (int)a.size(), b.data(), (int)b.size()) != 0;
    };
    for (size_t i = 0; i + 1 < cache.size(); i++) {
        const qaCache* e = cache[i];
        for (size_t j = i + 1; j < cache.size(); j++) {
            const qaCache* f = cache[j];
            bool sameCat = catmode == 1 || f->category == e->category;
            if (exact) {
                bool equal = sameCat && (mode == 2 || f->questionText() == e->questionText()) &&
                             (mode == 1 || f->answerText() == e->answerText());
                if (!equal) break;
                addPair(e, f);
                continue;
            }
            if (!sameCat) continue;
            bool match = (mode == 5 || sim(questionChars[f], questionChars[e])) &&
                         (mode == 4 || sim(answerChars[f], answerChars[e]));
            if (match) {
                addPair(e, f);
                continue;
            }
            const auto& compared = mode == 5 ? answerChars : questionChars;
            bool could = could_be_similar((int)compared.at(f).size(), (int)compared.at(e).size());
            if (!could) break;
        }
    }
    for (auto& row : rows) {
        auto range = pairs.equal_range(row.first);
        for (auto it = range.first; it != range.second; ++it) row.second.push_back(it->second);
    }
    return rows;
}

// Captions of a group list for readable failures: "key: member, member".
std::vector<std::string> captions(const groupList& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) {
        auto text = [](const qaCache* e) { return std::string(e->questionText()) + "|" + std::string(e->answerText()); };
        std::string s = text(g.first) + ":";
        for (const qaCache* m : g.second) s += " " + text(m) + ",";
        out.push_back(s);
    }
    return out;
}

TEST(DuplicateFinderTest, NormalisedTexts) {
    struct row {
        const char* text;
        const char* normalised;
    } rows[] = {
        {"Question", "question"},
        {"<b>Qu</b>est<u>io</u>n", "question"},
        {"<span style=\"color:#ff0000\">Que</span>s<s>t</s>ion", "question"},
        {"<a href=\"http://x.org\">Question</a>", "question"},
        {"ŻÓŁW Źdźbło", "żółw źdźbło"},
        {"q <img>x.png</img>", "q "},
        {"q<snd>a.wav</snd> and more", "q"},
        {"<img>only.png</img>", ""},
        {"", ""},
        {"Two  blanks,\nand a line.", "two  blanks,\nand a line."},
    };
    // As the duplicate manager reads the items: each text normalised once,
    // question and answer alike.
    items collection;
    for (const row& r : rows) {
        const qaCache* record = collection.add(r.text, std::string("A: ") + r.text);
        EXPECT_EQ(record->questionText(), r.normalised) << r.text;
        EXPECT_EQ(record->answerText(), std::string("a: ") + r.normalised) << r.text;
    }
}

// Pairs of questions and whether the similar-question mode puts them in one
// group: the allowance grows with the longer text's length in characters.
TEST(DuplicateFinderTest, SimilarityAllowancesAsGroupsShowThem) {
    struct row {
        const char* a;
        const char* b;
        bool similar;
    } rows[] = {
        {"", "", true},
        {"abcde", "abcde", true},
        {"abcde", "abcdf", false},         // 5 characters: only equal
        {"abcdef", "abcdxf", true},        // 6: one edit
        {"abcdef", "abxdxf", false},       // 6: two edits
        {"abcde", "abcdex", true},         // 5 and 6: one insertion
        {"zażółć", "zażółc", true},        // code points, not bytes
        {"zażółć", "zażolc", false},
        {"abcdefghijk", "abxdefghixk", false},   // 11: one edit allowed
        {"abcdefghijkl", "abxdefghixkl", true},  // 12: two
        {"abcdefghijklmnopq", "xbcdefghixklmnopx", false},   // 17: two
        {"abcdefghijklmnopqr", "xbcdefghixklmnopqx", true},  // 18: three
        {"abcdefghijklmnopqr", "abcdefghijklmnopqrstu", true},   // three insertions
        {"abcdefghijklmnopqr", "abcdefghijklmnopqrstuv", false}, // four
        {"Question", "<b>QUESTION</b>", true},
    };
    for (const row& r : rows) {
        items it;
        it.add(r.a, "x");
        it.add(r.b, "y");
        std::vector<qaCache*> cache = it.cache();
        groupList g = find(cache, DUP_SIMILAR_Q, 0);
        EXPECT_EQ(g.size(), r.similar ? 1u : 0u) << r.a << " / " << r.b;
    }
}

TEST(DuplicateFinderTest, GroupingRules) {
    // Three equal questions: one group, the first listing the two others.
    {
        items it;
        qaCache* a = it.add("same", "1");
        qaCache* b = it.add("<b>Same</b>", "2");
        it.add("other", "3");
        qaCache* c = it.add("SAME", "4", 0, true);
        std::vector<qaCache*> cache = it.cache();
        groupList g = find(cache, DUP_SAME_Q, 0);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].first, a);
        EXPECT_EQ(g[0].second, (std::vector<const qaCache*>{b, c}));
        EXPECT_TRUE(find(cache, DUP_SAME_QA, 0).empty());
    }
    // A chain: A~B, B~C, A not ~C. A lists B; C is in no list.
    {
        items it;
        qaCache* a = it.add("abcdefgh", "");
        qaCache* b = it.add("abcdefgx", "");
        it.add("abcdefyx", "");
        std::vector<qaCache*> cache = it.cache();
        groupList g = find(cache, DUP_SIMILAR_Q, 0);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].first, a);
        EXPECT_EQ(g[0].second, (std::vector<const qaCache*>{b}));
    }
    // A~C and B~C, A not ~B: rows A and B both list C.
    {
        items it;
        qaCache* a = it.add("abcdefgh", "");
        qaCache* b = it.add("abcdexyh", "");
        qaCache* c = it.add("abcdexgh", "");
        std::vector<qaCache*> cache = it.cache();
        groupList g = find(cache, DUP_SIMILAR_Q, 0);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].first, a);
        EXPECT_EQ(g[1].first, b);
        EXPECT_EQ(g[0].second, (std::vector<const qaCache*>{c}));
        EXPECT_EQ(g[1].second, (std::vector<const qaCache*>{c}));
    }
    // Categories: equal texts in two categories pair only when ignored.
    {
        items it;
        it.add("same", "a", 0);
        it.add("same", "a", 1);
        std::vector<qaCache*> cache = it.cache();
        EXPECT_TRUE(find(cache, DUP_SAME_QA, 0).empty());
        EXPECT_EQ(find(cache, DUP_SAME_QA, 1).size(), 1u);
        EXPECT_TRUE(find(cache, DUP_SIMILAR_QA, 0).empty());
        EXPECT_EQ(find(cache, DUP_SIMILAR_QA, 1).size(), 1u);
    }
}

// The UTF-8 sequences of a text, one string per character.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t step = 1;
        while (i + step < s.size() && ((unsigned char)s[i + step] & 0xC0) == 0x80) step++;
        out.push_back(s.substr(i, step));
        i += step;
    }
    return out;
}

// Random texts over a small alphabet with Polish letters, many of them
// edited copies of others (up to four edits, so some land just outside the
// allowance), some sharing a long common opening, some empty or media only.
void randomCollection(items& it, std::mt19937& rng, int count, int categories) {
    static const char* letters[] = {"a", "b", "c", "ą", "ę", "ł", "ó", "ż", "ź", "ś", " ", "e", "n", "<b>x</b>"};
    const int letterCount = sizeof(letters) / sizeof(letters[0]);
    auto randomText = [&](int length) {
        std::string s;
        for (int i = 0; i < length; i++) s += letters[rng() % letterCount];
        return s;
    };
    auto edited = [&](std::string s) {
        std::vector<std::string> chars = characters(s);
        int edits = (int)(rng() % 5);
        for (int e = 0; e < edits; e++) {
            int kind = (int)(rng() % 3);
            size_t at = chars.empty() ? 0 : rng() % chars.size();
            if (kind == 0 || chars.empty()) chars.insert(chars.begin() + (long)at, letters[rng() % 11]);
            else if (kind == 1) chars.erase(chars.begin() + (long)at);
            else chars[at] = letters[rng() % 11];
        }
        std::string out;
        for (const std::string& c : chars) out += c;
        return out;
    };
    std::vector<std::pair<std::string, std::string>> made;
    for (int i = 0; i < count; i++) {
        std::string q, a;
        int kind = (int)(rng() % 10);
        if (!made.empty() && kind < 5) {
            const auto& base = made[rng() % made.size()];
            q = rng() % 4 ? edited(base.first) : base.first;
            a = rng() % 4 ? edited(base.second) : base.second;
        } else if (kind < 7) {
            q = "what is the word for " + randomText((int)(rng() % 8));
            a = randomText((int)(rng() % 24));
        } else if (kind == 7) {
            q = rng() % 2 ? "" : "<img>pic.png</img>";
            a = randomText((int)(rng() % 4));
        } else {
            q = randomText((int)(rng() % 26));
            a = randomText((int)(rng() % 26));
        }
        made.push_back({q, a});
        it.add(q, a, (int)(rng() % categories), rng() % 5 == 0);
    }
}

// The similar search divides its work in several ways, and none changes
// what it finds: an entry found to match an earlier one marks its own later
// matches or is looked for by the entries after it (the share of the
// look-ups marking may take decides which); a group of texts alike stands
// in the index entry by entry or once for its template; its digits are
// walked, or filed under their keys from the first look-up on. The
// searches' results are compared with the search as the program runs it.
void expectSameMatchesWhetherMarkingOrLookedFor(const std::vector<qaCache*>& cache, int mode, int catmode) {
    std::vector<qaCache*> sorted = cache;
    std::vector<duplicateGroup> groups;
    ASSERT_TRUE(findDuplicateGroups(sorted, mode, catmode, groups));
    std::vector<char> earlier, otherEarlier;
    std::vector<std::pair<int, int>> later, otherLater;
    ASSERT_TRUE(findSimilarMatches(sorted, mode, catmode, earlier, later));
    const struct {
        double markingShare;
        size_t poolFrom;
        int filing;
    } ways[] = {
        {0, 2, 1},        {1e9, 2, 1},        {0.05, 2, 0},  {0, SIZE_MAX, -1},
        {1e9, SIZE_MAX, -1}, {0.05, 2, -1},   {0, SIZE_MAX, 1}, {1e9, 3, 0},
    };
    for (const auto& way : ways) {
        similarTuning tuning;
        tuning.markingShare = way.markingShare;
        tuning.poolFrom = way.poolFrom;
        tuning.filing = way.filing;
        ASSERT_TRUE(findSimilarMatches(sorted, mode, catmode, otherEarlier, otherLater, nullptr, nullptr, tuning));
        EXPECT_EQ(otherEarlier, earlier) << "mode " << mode << " share " << way.markingShare << " pooled from "
                                         << way.poolFrom << " filing " << way.filing;
        EXPECT_EQ(otherLater, later) << "mode " << mode << " share " << way.markingShare << " pooled from "
                                     << way.poolFrom << " filing " << way.filing;
    }
}

// The search finds the plain scan's groups over cache in every similar
// mode, within and across categories, however it divides its work; the
// plain scan finds more than `fewest` groups in each, so that the case
// shows something.
void expectPlainScansGroupsInEverySimilarMode(std::vector<qaCache*>& cache, unsigned seed, size_t fewest) {
    for (int mode = DUP_SIMILAR_QA; mode <= DUP_SIMILAR_A; mode++)
        for (int catmode = 0; catmode < 2; catmode++) {
            groupList expected = plainScan(cache, mode, catmode);
            groupList got = find(cache, mode, catmode);
            EXPECT_GT(expected.size(), fewest) << "seed " << seed << " mode " << mode << " catmode " << catmode;
            EXPECT_EQ(captions(got), captions(expected))
                << "seed " << seed << " mode " << mode << " catmode " << catmode;
            EXPECT_TRUE(got == expected) << "seed " << seed << " mode " << mode << " catmode " << catmode;
            expectSameMatchesWhetherMarkingOrLookedFor(cache, mode, catmode);
        }
}

// The piece index finds the very groups of the plain scan, for every mode and
// category mode, over successive searches on one cache (each search starting
// from the order the previous one left), however the matched entries find
// their later matches.
TEST(DuplicateFinderTest, IndexFindsExactlyThePlainScansGroups) {
    for (unsigned seed = 1; seed <= 8; seed++) {
        std::mt19937 rng(seed);
        items it;
        randomCollection(it, rng, 200 + (int)(rng() % 300), 1 + (int)(seed % 3));
        std::vector<qaCache*> cache = it.cache();
        int found = 0;
        for (int round = 0; round < 2; round++)
            for (int mode = DUP_MODE_COUNT - 1; mode >= 0; mode--)
                for (int catmode = 0; catmode < 2; catmode++) {
                    groupList expected = plainScan(cache, mode, catmode);
                    groupList got = find(cache, mode, catmode);
                    EXPECT_EQ(captions(got), captions(expected))
                        << "seed " << seed << " mode " << mode << " catmode " << catmode;
                    EXPECT_TRUE(got == expected) << "seed " << seed << " mode " << mode << " catmode " << catmode;
                    if (mode >= DUP_SIMILAR_QA) expectSameMatchesWhetherMarkingOrLookedFor(cache, mode, catmode);
                    found += (int)got.size();
                }
        EXPECT_GT(found, 0) << "seed " << seed;
    }
}

// Numbered questions on a few common words, as a large collection holds
// them: nearly all pieces of a text are shared by thousands of others, and
// only the numbers (some with swapped, dropped or added digits, some equal,
// some just beyond the allowance) tell them apart. The index still finds
// the plain scan's groups, within and across categories.
TEST(DuplicateFinderTest, IndexFindsThePlainScansGroupsAmongNumberedTextsOnFewWords) {
    static const char* words[] = {"river", "lantern", "orbit", "marble"};
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::mt19937 rng(seed);
        items it;
        for (int i = 0; i < 1000; i++) {
            std::string number = std::to_string(100000 + rng() % (seed == 1 ? 900000 : 3000));
            switch (rng() % 6) {
            case 0: std::swap(number[rng() % 6], number[rng() % 6]); break;
            case 1: number.erase(rng() % 6, 1); break;
            case 2: number.insert(rng() % 6, 1, (char)('0' + rng() % 10)); break;
            default: break;
            }
            std::string q = "question " + number + ":";
            for (int w = 2 + (int)(rng() % 2); w > 0; w--) q += std::string(" ") + words[rng() % 4];
            std::string a = i % 3 ? "answer " + number.substr(0, 4) : std::string(words[rng() % 4]);
            it.add(q, a, (int)(rng() % 3), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        expectPlainScansGroupsInEverySimilarMode(cache, seed, 0);
    }
}

// Texts alike but for their digits, as numbered items are, in every form
// their test must tell apart: one run of digits or several (where the
// texts' distance may lie between that of their digits and the count of
// the digit places that differ), runs longer than the sixteen digits an
// entry keeps packed, runs that gain, lose, swap or change digits, a digit
// turned into a letter (the text then alike to no other), digits in the
// answers too, beside Polish letters; short texts and long ones, so that
// every allowance is met. The search finds the plain scan's groups in
// every similar mode, within and across categories, whether the matched
// entries mark their matches or are looked for.
TEST(DuplicateFinderTest, IndexFindsThePlainScansGroupsAmongTextsAlikeButForTheirDigits) {
    static const char* forms[][2] = {
        {"", ""},           {"kot [", "]"},        {"Jak jest po angielsku „pies”? [", "]"},
        {"żółw ", ""},      {"nr ", " – dom"},     {"rozdział @, pytanie ", ""},
        {"a@b", "c"},       {"lekcja @/", "ą"},    {"numer seryjny ", " sztuk"},
    };
    const int formCount = sizeof(forms) / sizeof(forms[0]);
    for (unsigned seed = 1; seed <= 4; seed++) {
        std::mt19937 rng(seed);
        // A few numbers per form, of 1 to 20 digits, that most items take
        // with a few edits.
        std::vector<std::string> pool;
        for (int p = 0; p < 12; p++) {
            std::string number;
            for (int d = p % 4 == 3 ? 17 + (int)(rng() % 4) : 1 + (int)(rng() % 8); d > 0; d--)
                number += (char)('0' + rng() % 10);
            pool.push_back(number);
        }
        auto edited = [&](std::string number) {
            for (int e = (int)(rng() % 4); e > 0; e--) {
                const size_t at = rng() % (number.size() + 1);
                switch (rng() % 6) {
                case 0: number.insert(at, 1, (char)('0' + rng() % 10)); break;
                case 1:
                    if (number.size() > 1) number.erase(std::min(at, number.size() - 1), 1);
                    break;
                case 2:
                    if (number.size() > 1) std::swap(number[at % number.size()], number[(at + 1) % number.size()]);
                    break;
                case 3:
                    if (rng() % 4 == 0) number[at % number.size()] = 'x';
                    break;
                default: number[at % number.size()] = (char)('0' + rng() % 10); break;
                }
            }
            return number;
        };
        auto numbered = [&](int form) {
            std::string prefix = forms[form][0];
            const size_t second = prefix.find('@');
            if (second != std::string::npos) prefix.replace(second, 1, edited(pool[(size_t)form % pool.size()]).substr(0, 3));
            return prefix + edited(pool[(form + rng() % 2) % pool.size()]) + forms[form][1];
        };
        items it;
        for (int i = 0; i < 700; i++) {
            const int form = (int)(rng() % formCount);
            const std::string q = numbered(form);
            const std::string a = rng() % 3 == 0 ? numbered((form + 1) % formCount) : (rng() % 2 ? "cat" : "kot");
            it.add(q, a, (int)(rng() % 2), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        expectPlainScansGroupsInEverySimilarMode(cache, seed, 10);
    }
}

// Many items from a few templates, each a number of a fixed count of
// digits in one run or in several, as numbered items are: numbers
// changed, shifted (a digit dropped at one end and another added at the
// other), given a digit inside and losing one elsewhere, swapped; templates
// that differ from one another by a letter or two, so that their members
// meet across groups; texts without digits close to a template; digits in
// answers too. Groups of alike texts grow to dozens and hundreds, so that
// they stand in the index for their templates and their digits are filed
// and read. The search finds the plain scan's groups in every similar
// mode, within and across categories, however it divides its work.
TEST(DuplicateFinderTest, IndexFindsThePlainScansGroupsAmongGroupsOfAlikeTexts) {
    static const char* templates[][2] = {
        {"kot [", "]"},           {"dom [", "]"},         {"pies nr ", ""},     {"pies nt ", ""},
        {"rok @ strona ", ""},   {"rok @ strony ", ""}, {"", " – ćwiczenie"}, {"lekcja ", "/@"},
    };
    const int templateCount = sizeof(templates) / sizeof(templates[0]);
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::mt19937 rng(seed);
        const int digits = seed == 1 ? 3 : seed == 2 ? 6 : 8;
        auto digit = [&] { return (char)('0' + rng() % 10); };
        auto number = [&](int count) {
            std::string n;
            for (int d = 0; d < count; d++) n += digit();
            return n;
        };
        std::vector<std::string> numbers;
        auto edited = [&](std::string n) {
            for (int e = (int)(rng() % 4); e > 0; e--) {
                const size_t at = rng() % n.size(), to = rng() % n.size();
                switch (rng() % 5) {
                case 0: n[at] = digit(); break;
                case 1: n.erase(0, 1), n.push_back(digit()); break;
                case 2: n.pop_back(), n.insert(0, 1, digit()); break;
                case 3: n.erase(at, 1), n.insert(to, 1, digit()); break;
                default: std::swap(n[at], n[to]); break;
                }
            }
            return n;
        };
        auto fill = [&](const char* form) {
            std::string text = form;
            for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, number(2));
            return text;
        };
        items it(20000);
        for (int i = 0; i < 1000; i++) {
            const int t = (int)(rng() % templateCount);
            std::string n = !numbers.empty() && rng() % 3 ? edited(numbers[rng() % numbers.size()]) : number(digits);
            numbers.push_back(n);
            std::string q = fill(templates[t][0]) + n + fill(templates[t][1]);
            if (rng() % 12 == 0) q = std::string(templates[t][0]) + "numer" + templates[t][1];
            const std::string a = rng() % 4 == 0 ? "strona " + n.substr(0, 2) : (t % 2 ? "cat" : "kot");
            it.add(q, a, (int)(rng() % 2), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        // Numbers of three digits lie within reach of each other: their
        // groups are few.
        expectPlainScansGroupsInEverySimilarMode(cache, seed, 3);
    }
}

// Numbered items that carry their running number, as a collection made by
// a script numbers them: a few templates (two of them a letter apart), each
// with a few words, item k carrying k itself, so that the numbers gain a
// digit across the collection (998, 999, 1000, ...) and each question
// meets those a digit longer; answers one of a few words, so that one
// question template meets a few answers, and now and then a number of its
// own; a few texts without digits close to a template. The search finds the
// plain scan's groups in every similar mode, within and across categories,
// however it divides its work.
TEST(DuplicateFinderTest, IndexFindsThePlainScansGroupsAmongItemsCarryingTheirRunningNumbers) {
    static const char* templates[] = {"Słowo: %s [%d]", "Slowo: %s [%d]", "Jak jest po angielsku „%s”? [%d]",
                                      "%s – tłumaczenie %d"};
    static const char* words[] = {"kot", "dom", "pies", "łódź"};
    static const char* answers[] = {"cat", "house", "dog", "boat", "cats"};
    for (unsigned seed = 1; seed <= 2; seed++) {
        std::mt19937 rng(seed);
        items it;
        const int first = seed == 1 ? 900 : 9700;
        for (int k = first; k < first + 1100; k++) {
            char q[128];
            snprintf(q, sizeof q, templates[rng() % 4], words[rng() % 4], k);
            std::string question = q, answer = answers[rng() % 5];
            if (rng() % 10 == 0) answer += " " + std::to_string(k % 100);
            if (rng() % 25 == 0) question = std::string("Słowo: ") + words[rng() % 4] + " []";
            it.add(question, answer, (int)(rng() % 2), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        expectPlainScansGroupsInEverySimilarMode(cache, seed, 5);
    }
}

// Hundreds of items whose questions are alike (only an image, so empty once
// normalised; or one template with a number) while their answers differ,
// some of the answers edited copies of others: where both texts are
// compared, the look-ups meet too many alike questions and go through the
// answers instead. They still find the plain scan's groups, within and
// across categories, whether the matched entries mark their matches or are
// looked for.
TEST(DuplicateFinderTest, IndexFindsThePlainScansGroupsAmongAlikeQuestionsWithUnlikeAnswers) {
    static const char* words[] = {"jabłko", "dom", "kot", "river", "orbit", "źródło", "pies", "lantern", "góra"};
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::mt19937 rng(seed);
        items it;
        std::vector<std::string> answers;
        for (int i = 0; i < 1200; i++) {
            std::string a;
            if (!answers.empty() && rng() % 4 == 0) {
                a = answers[rng() % answers.size()];
                const size_t at = rng() % (a.size() + 1);
                switch (rng() % 3) {
                case 0: a.insert(at, 1, 'x'); break;
                case 1: a.erase(std::min(at, a.size() - 1), 1); break;
                default: break;
                }
            } else {
                for (int w = 1 + (int)(rng() % 4); w > 0; w--) a += std::string(a.empty() ? "" : " ") + words[rng() % 9];
            }
            answers.push_back(a);
            std::string q = i % 2 ? "<img>obrazki/img" + std::to_string(i) + ".jpg</img>"
                                  : "which word is number " + std::to_string(1000 + rng() % (seed * 300));
            it.add(q, a, (int)(rng() % 2), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        for (int catmode = 0; catmode < 2; catmode++) {
            groupList expected = plainScan(cache, DUP_SIMILAR_QA, catmode);
            groupList got = find(cache, DUP_SIMILAR_QA, catmode);
            EXPECT_GT(expected.size(), 20u) << "seed " << seed << " catmode " << catmode;
            EXPECT_TRUE(got == expected) << "seed " << seed << " catmode " << catmode;
            expectSameMatchesWhetherMarkingOrLookedFor(cache, DUP_SIMILAR_QA, catmode);
        }
    }
}

// Thousands of questions from one template, alike but for a number, as a
// collection made by a script holds them: each piece the template gives is
// shared by every text, so the index's parts of equal keys run to
// thousands, and the matched entries' lists to many blocks while their
// table grows again and again. The first text heads the one group, which
// holds exactly the texts within the allowance of it, whether the matched
// entries mark their matches or are looked for.
TEST(DuplicateFinderTest, ThousandsOfTextsFromOneTemplateFormTheFirstOnesGroup) {
    items it;
    const int count = 1500;
    for (int i = 0; i < count; i++) {
        char number[8];
        snprintf(number, sizeof number, "%05d", i);
        it.add(std::string("what is the capital city of country ") + number, "answer");
    }
    std::vector<qaCache*> cache = it.cache();
    const std::vector<uint32_t> first = codePoints(cache[0]->questionText());
    std::vector<const qaCache*> within;
    for (int i = 1; i < count; i++) {
        const std::vector<uint32_t> other = codePoints(cache[i]->questionText());
        if (is_similar(first.data(), (int)first.size(), other.data(), (int)other.size())) within.push_back(cache[i]);
    }
    ASSERT_GT(within.size(), 500u);
    ASSERT_LT(within.size(), (size_t)count - 100);
    const groupList got = find(cache, DUP_SIMILAR_Q, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, cache[0]);
    EXPECT_TRUE(got[0].second == within);
    expectSameMatchesWhetherMarkingOrLookedFor(cache, DUP_SIMILAR_Q, 1);
}

// Pairs of texts at the allowance and one edit beyond it, for texts from
// empty to a few hundred characters (either side of each step of the
// allowance): the edits clustered at the start, in the middle or at the
// end, or spread over the whole text, so that they fall in one piece or
// in as many pieces as there are edits; changes, insertions, deletions and
// all three mixed, so that the kept pieces stand shifted both ways. Each
// pair is one group exactly when the edit distance is within the
// allowance, in the similar-question and similar-answer modes, whichever
// text comes first.
TEST(DuplicateFinderTest, PairsAtTheAllowanceAndOneEditBeyondItGroupAsTheirEditDistanceSays) {
    static const char* letters[] = {"a", "b", "c", "ż", "ó", " ", "1", "2"};
    std::mt19937 rng(7);
    enum { CLUSTER_START, CLUSTER_MIDDLE, CLUSTER_END, SPREAD, PLACES };
    enum { CHANGE, INSERT, DELETE, MIXED, KINDS };
    int similarPairs = 0, unlikePairs = 0;
    for (int length : {0, 1, 5, 6, 7, 11, 12, 13, 17, 18, 19, 40, 300})
        for (int beyond = 0; beyond < 2; beyond++)
            for (int place = 0; place < PLACES; place++)
                for (int kind = 0; kind < KINDS; kind++) {
                    std::vector<std::string> base;
                    for (int c = 0; c < length; c++) base.push_back(letters[rng() % 8]);
                    const int edits = allowed_edits(length) + beyond;
                    std::vector<std::string> edited = base;
                    for (int e = 0; e < edits; e++) {
                        const int size = (int)edited.size();
                        int at = place == CLUSTER_START ? e
                               : place == CLUSTER_END ? size - 1 - e
                               : place == CLUSTER_MIDDLE ? size / 2 + e
                               : (int)((long)(2 * e + 1) * size / (2 * edits));
                        at = std::max(0, std::min(at, size - 1));
                        const int how = kind == MIXED ? e % 3 : kind;
                        // A character none of the texts holds, so no edit undoes another.
                        const std::string fresh = e % 2 ? "x" : "ł";
                        if (how == INSERT || size == 0) edited.insert(edited.begin() + at, fresh);
                        else if (how == DELETE) edited.erase(edited.begin() + at);
                        else edited[at] = fresh;
                    }
                    std::string a, b;
                    for (const std::string& c : base) a += c;
                    for (const std::string& c : edited) b += c;
                    ASSERT_EQ(characters(b).size(), edited.size());
                    const std::vector<uint32_t> ca = codePoints(a), cb = codePoints(b);
                    const int distance = edit_distance(ca.data(), (int)ca.size(), cb.data(), (int)cb.size());
                    const bool similar =
                        distance <= allowed_edits(std::max((int)ca.size(), (int)cb.size()));
                    (similar ? similarPairs : unlikePairs)++;
                    for (int mode : {DUP_SIMILAR_Q, DUP_SIMILAR_A})
                        for (int swapped = 0; swapped < 2; swapped++) {
                            items it;
                            const std::string& first = swapped ? b : a;
                            const std::string& second = swapped ? a : b;
                            if (mode == DUP_SIMILAR_Q) {
                                it.add(first, "1");
                                it.add(second, "2");
                            } else {
                                it.add("1", first);
                                it.add("2", second);
                            }
                            std::vector<qaCache*> cache = it.cache();
                            EXPECT_EQ(find(cache, mode, 1).size(), similar ? 1u : 0u)
                                << "\"" << a << "\" / \"" << b << "\" distance " << distance << " mode " << mode;
                        }
                }
    // Both sides of the allowance are met.
    EXPECT_GT(similarPairs, 0);
    EXPECT_GT(unlikePairs, 0);
}

// The exact modes sort by category and leading bytes before the texts: a
// larger collection whose texts differ in every leading byte, that share
// openings longer than those bytes, and whose categories need both bytes of
// their index, still gives the plain scan's groups and leaves the order a
// stable sort would, search after search; so does one large enough to be
// split by two bytes at a time.
TEST(DuplicateFinderTest, ExactModesFindThePlainScansGroupsInLargeCollections) {
    // The texts end in `shortest` to `longest` letters of the first `letters`:
    // the large collection draws more, so that its groups stay small. Its modes
    // already each start from the order another left: one round does.
    const struct {
        unsigned seed;
        int size;
        int letters, shortest, longest;
        int rounds;
    } collections[] = {{1, 4000, 3, 1, 3, 2}, {2, 4000, 3, 1, 3, 2}, {3, 270000, 26, 2, 4, 1}};
    for (const auto& collection : collections) {
        const unsigned seed = collection.seed;
        std::mt19937 rng(seed);
        items it(2 * (size_t)collection.size);
        static const char* openings[] = {"", "a", "the same opening longer than sixteen bytes ", "ż"};
        const int spread = collection.longest - collection.shortest + 1;
        for (int i = 0; i < collection.size; i++) {
            std::string q = openings[rng() % 4], a = openings[rng() % 4];
            for (int k = collection.shortest - 1 + (int)(rng() % spread); k >= 0; k--)
                q += (char)('a' + rng() % collection.letters);
            for (int k = collection.shortest - 1 + (int)(rng() % spread); k >= 0; k--)
                a += (char)('a' + rng() % collection.letters);
            it.add(q, a, (int)(rng() % 2) * 256 + (int)(rng() % 3), rng() % 5 == 0);
        }
        std::vector<qaCache*> cache = it.cache();
        for (int round = 0; round < collection.rounds; round++)
            for (int mode = DUP_SAME_QA; mode <= DUP_SAME_A; mode++)
                for (int catmode = 0; catmode < 2; catmode++) {
                    groupList expected = plainScan(cache, mode, catmode);
                    std::vector<qaCache*> sorted = cache;
                    std::vector<duplicateGroup> groups;
                    ASSERT_TRUE(findDuplicateGroups(cache, mode, catmode, groups));
                    EXPECT_FALSE(groups.empty());
                    EXPECT_TRUE(asList(groups) == expected) << "seed " << seed << " mode " << mode << " catmode " << catmode;
                    // The order left is the stable sort's, on which the next search builds.
                    std::stable_sort(sorted.begin(), sorted.end(), [&](const qaCache* x, const qaCache* y) {
                        if (catmode == 0 && x->category != y->category) return x->category < y->category;
                        const std::string_view tx = mode == DUP_SAME_A ? x->answerText() : x->questionText();
                        const std::string_view ty = mode == DUP_SAME_A ? y->answerText() : y->questionText();
                        if (tx != ty) return tx < ty;
                        return mode == DUP_SAME_QA && x->answerText() < y->answerText();
                    });
                    EXPECT_TRUE(sorted == cache) << "seed " << seed << " mode " << mode << " catmode " << catmode;
                }
    }
}

// Counts the progress reports of a search.
bool countReport(void* reports) {
    ++*static_cast<size_t*>(reports);
    return true;
}

// A look-up can walk thousands of texts: those of its own group of texts
// alike but for their digits, when none lies within reach of another (and
// its digits are never filed, as a small group's are not), or those the
// index brings because they share most of its pieces, when none is close
// enough to match. Each entry is then a group's first and walks every text
// after it: the search tells its progress as the walks go, at least once
// for every hundred-odd texts walked, not once a look-up.
TEST(DuplicateFinderTest, LookUpsTellTheirProgressAsTheyWalk) {
    const int count = 2000;
    std::mt19937 rng(5);
    auto letters = [&](int length) {
        std::string s;
        for (int c = 0; c < length; c++) s += (char)('a' + rng() % 26);
        return s;
    };
    const struct {
        const char* what;
        std::string (*opening)();
        bool digits;
    } walks[] = {
        {"a group of numbers out of each other's reach", [] { return std::string("numer "); }, true},
        {"texts sharing most of their pieces", [] { return std::string("the same long opening of a text "); }, false},
    };
    for (const auto& walk : walks) {
        items it;
        for (int i = 0; i < count; i++) {
            std::string tail;
            // Twelve random digits, or ten letters: no two within three edits.
            if (walk.digits)
                for (int d = 0; d < 12; d++) tail += (char)('0' + rng() % 10);
            else
                tail = letters(10);
            it.add(walk.opening() + tail, "a");
        }
        std::vector<qaCache*> cache = it.cache();
        std::vector<char> earlier;
        std::vector<std::pair<int, int>> later;
        similarTuning walked;
        walked.filing = -1;
        size_t reports = 0;
        ASSERT_TRUE(findSimilarMatches(cache, DUP_SIMILAR_Q, 1, earlier, later, countReport, &reports, walked));
        EXPECT_TRUE(later.empty()) << walk.what;
        // Every entry walks at least every one after it.
        const size_t textsWalked = (size_t)count * (count - 1) / 2;
        EXPECT_GE(reports, textsWalked / 128) << walk.what;
    }
}

bool cancelAtOnce(void*) { return false; }

TEST(DuplicateFinderTest, CancelledSearchGivesNoGroups) {
    items it;
    for (int i = 0; i < 3000; i++) it.add("question number " + std::to_string(i % 50), "answer");
    std::vector<qaCache*> cache = it.cache();
    std::vector<duplicateGroup> groups;
    EXPECT_FALSE(findDuplicateGroups(cache, DUP_SIMILAR_Q, 0, groups, cancelAtOnce, nullptr));
    EXPECT_TRUE(groups.empty());
    EXPECT_FALSE(find(cache, DUP_SIMILAR_Q, 0).empty());
}

// Counts the progress reports of a search and cancels it at the given one.
struct cancelAt {
    int calls = 0;  // reports so far
    int at;         // the report that cancels; beyond the last, none does
};

bool cancelAtCall(void* context) {
    cancelAt* c = static_cast<cancelAt*>(context);
    return ++c->calls < c->at;
}

// A search reports progress while it prepares, while it builds its index
// and while it looks up; cancelled at any of these it gives no groups, and
// the next search gives all of them. Over thousands of distinct texts, and
// over thousands from one template, whose search also sorts parts of equal
// keys by slices and grows the index of matched entries between look-ups.
TEST(DuplicateFinderTest, SearchCancelledAtAnyStageGivesNoGroupsAndTheNextOneAll) {
    const struct {
        int count;
        std::string (*question)(int i);
    } collections[] = {
        {9000, [](int i) { return "question number " + std::to_string(i % 3000) + "x" + std::to_string(i / 3000); }},
        {3000, [](int i) { return "what is the capital city of country " + std::to_string(10000 + i); }},
    };
    for (const auto& collection : collections) {
        items it;
        for (int i = 0; i < collection.count; i++) it.add(collection.question(i), "a");
        std::vector<qaCache*> cache = it.cache();
        cancelAt counting{0, 1 << 30};
        std::vector<duplicateGroup> groups;
        ASSERT_TRUE(findDuplicateGroups(cache, DUP_SIMILAR_Q, 1, groups, cancelAtCall, &counting));
        const std::vector<std::string> all = captions(asList(groups));
        ASSERT_FALSE(all.empty());
        ASSERT_GT(counting.calls, 8);
        for (int at : {1, 2, 3, counting.calls / 4, counting.calls / 2, counting.calls * 3 / 4, counting.calls - 1}) {
            cancelAt cancelling{0, at};
            EXPECT_FALSE(findDuplicateGroups(cache, DUP_SIMILAR_Q, 1, groups, cancelAtCall, &cancelling))
                << collection.count << " " << at;
            EXPECT_TRUE(groups.empty()) << at;
            EXPECT_EQ(captions(find(cache, DUP_SIMILAR_Q, 1)), all) << at;
        }
    }
}

}  // namespace
