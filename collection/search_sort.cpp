// The search results' sort orders. Every key is worked out once per sort, so
// a comparison never reads an item: the similarity order in particular costs
// one edit distance per row rather than two per comparison.
#include "collection/search_sort.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/textsim.h"
#include "framework/text_utils.h"

namespace {

// The direction of the sort that runs; the toolkit's sort function takes no context.
bool sortingAscending = false;

void toCodePoints(const FXString& text, std::vector<uint32_t>& out) {
    out.clear();
    for (FXint i = 0; i < text.length(); i = text.inc(i)) out.push_back((uint32_t)text.wc(i));
}

int signOf(long long d) { return (d > 0) - (d < 0); }

const matchRow* rowOf(const FXListItem* item) { return static_cast<const matchRow*>(item); }

FXint byKey(const FXListItem* a, const FXListItem* b) {
    long long d = rowOf(a)->key - rowOf(b)->key;
    return sortingAscending ? signOf(d) : -signOf(d);
}

FXint byRowText(const FXListItem* a, const FXListItem* b) {
    int d = strcmp(a->getText().text(), b->getText().text());
    return sortingAscending ? signOf(d) : -signOf(d);
}

FXint byQuestion(const FXListItem* a, const FXListItem* b) {
    int d = strcmp(rowOf(a)->question, rowOf(b)->question);
    return sortingAscending ? signOf(d) : -signOf(d);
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
    FXString plain(question);
    stripMarkup(plain, true);
    if (!caseSensitive) plain.lower();
    toCodePoints(plain, text);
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

FXListSortFunc sortFunctionFor(int order, bool ascending) {
    sortingAscending = ascending;
    if (order == SORT_ROW_TEXT) return byRowText;
    if (order == SORT_QUESTION) return byQuestion;
    return byKey;
}
