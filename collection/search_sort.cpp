// The search results' sort orders. Every key is worked out once per sort, so
// a comparison never reads an item: the similarity order in particular costs
// one edit distance per row rather than two per comparison.
#include "collection/search_sort.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/textsim.h"
#include "framework/sliced_sort.h"
#include "framework/text_utils.h"

namespace {

// The characters of a UTF-8 text, at most limit of them.
void toCodePoints(const FXString& text, std::vector<uint32_t>& out, size_t limit = SIZE_MAX) {
    out.clear();
    for (FXint i = 0; i < text.length() && out.size() < limit; i = text.inc(i)) out.push_back((uint32_t)text.wc(i));
}

}  // namespace

std::vector<uint32_t> similarityPattern(const FXString& findQuestion, bool caseSensitive) {
    std::vector<uint32_t> pattern;
    toCodePoints(caseSensitive ? findQuestion : FXString(findQuestion).lower(), pattern);
    return pattern;
}

int similarityValue(const std::vector<uint32_t>& pattern, const char* question, bool caseSensitive,
                    std::vector<uint32_t>& text) {
    if (pattern.empty()) return 0;
    // One working string for every row of a sort.
    static FXString plain;
    plain = question;
    stripMarkup(plain, true);
    if (!caseSensitive) lowerText(plain);
    // A question at least as long as the pattern is compared by its start alone.
    toCodePoints(plain, text, pattern.size());
    int a = (int)pattern.size(), b = (int)text.size();
    if (b >= a) return edit_distance(pattern.data(), a, text.data(), a);
    int best = 64;
    for (int n = a - b; n >= 0; n--) {
        int d = edit_distance(pattern.data() + n, b, text.data(), b);
        best = std::min(best, d);
        if (d == 0) break;
    }
    return best;
}

long long sortKeyOf(int order, const elem* item, const elem_queue* queued, const std::vector<uint32_t>& pattern,
                    bool caseSensitive, std::vector<uint32_t>& buffer) {
    switch (order) {
    case SORT_ROW_TEXT:
    case SORT_QUESTION: return 0;
    case SORT_REVIEWS: return item ? item->rp : -1;
    case SORT_NEXT_REVIEW: return item ? item->tmtrpt : -1;
    case SORT_LIFETIME: return item ? (long long)item->id : INT_MAX;
    }
    return similarityValue(pattern, item ? item->q : queued->q, caseSensitive, buffer);
}

// Rows sorted between two steps of a sort in slices.
const size_t kRowsPerSlice = 2048;

// Sorts the (value, row) pairs stably, in slices when there is a step.
template <class Pair, class Less>
static bool sortPairs(std::vector<Pair>& pairs, Less less, const std::function<bool()>& step) {
    if (!step) {
        std::stable_sort(pairs.begin(), pairs.end(), less);
        return true;
    }
    return stableSortInSlices(pairs.begin(), pairs.end(), less, kRowsPerSlice, step);
}

bool sortMatchRows(std::vector<matchRow*>& rows, int order, bool ascending, const std::function<bool()>& step) {
    if (order == SORT_ROW_TEXT || order == SORT_QUESTION) {
        // The texts side by side with their rows: fewer pointers followed per comparison.
        std::vector<std::pair<const char*, matchRow*>> texts;
        texts.reserve(rows.size());
        for (matchRow* r : rows) texts.emplace_back(order == SORT_ROW_TEXT ? r->getText().text() : r->question, r);
        auto before = [ascending](const std::pair<const char*, matchRow*>& a, const std::pair<const char*, matchRow*>& b) {
            int d = strcmp(a.first, b.first);
            return ascending ? d < 0 : d > 0;
        };
        if (!sortPairs(texts, before, step)) return false;
        for (size_t i = 0; i < rows.size(); i++) rows[i] = texts[i].second;
        return true;
    }
    std::vector<std::pair<long long, matchRow*>> keys;
    keys.reserve(rows.size());
    for (matchRow* r : rows) keys.emplace_back(r->key, r);
    auto before = [ascending](const std::pair<long long, matchRow*>& a, const std::pair<long long, matchRow*>& b) {
        return ascending ? a.first < b.first : a.first > b.first;
    };
    if (!sortPairs(keys, before, step)) return false;
    for (size_t i = 0; i < rows.size(); i++) rows[i] = keys[i].second;
    return true;
}
