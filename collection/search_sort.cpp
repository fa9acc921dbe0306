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

// Rows gathered, sorted into a run, or merged between two steps of a sort
// in slices. Sorting a run compares each row about log2(slice) times, each
// comparison two questions far apart in memory: runs of 2048 rows held the
// window over 15 ms on a busy machine. The merge passes that shorter runs
// add stream through the pairs, which lie side by side.
const size_t kRowsPerSlice = 512;

// Sorts the rows stably by value(row), compared by less: each value is read
// once into a pair beside its row, so that a comparison follows no pointer
// to a row. With a step, the pairs are gathered and sorted in slices: the
// rows lie far apart in memory, and reading hundreds of thousands of them
// takes longer than a frame.
template <class Value, class Less>
static bool sortByValues(std::vector<matchRow*>& rows, Value value, Less less, const std::function<bool()>& step) {
    typedef std::pair<decltype(value(rows.front())), matchRow*> valued;
    std::vector<valued> pairs;
    pairs.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        pairs.emplace_back(value(rows[i]), rows[i]);
        if (step && (i + 1) % kRowsPerSlice == 0 && !step()) return false;
    }
    auto before = [&less](const valued& a, const valued& b) { return less(a.first, b.first); };
    if (!step)
        std::stable_sort(pairs.begin(), pairs.end(), before);
    else if (!stableSortInSlices(pairs.begin(), pairs.end(), before, kRowsPerSlice, step))
        return false;
    for (size_t i = 0; i < rows.size(); i++) rows[i] = pairs[i].second;
    return true;
}

bool sortMatchRows(std::vector<matchRow*>& rows, int order, bool ascending, const std::function<bool()>& step) {
    if (order == SORT_ROW_TEXT || order == SORT_QUESTION) {
        auto text = [order](const matchRow* r) { return order == SORT_ROW_TEXT ? r->getText().text() : r->question; };
        auto less = [ascending](const char* a, const char* b) {
            int d = strcmp(a, b);
            return ascending ? d < 0 : d > 0;
        };
        return sortByValues(rows, text, less, step);
    }
    auto key = [](const matchRow* r) { return r->key; };
    auto less = [ascending](long long a, long long b) { return ascending ? a < b : a > b; };
    return sortByValues(rows, key, less, step);
}
