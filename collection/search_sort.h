// The six orders of the search results' rows: what each row is sorted by,
// worked out once per sort from its item, and the similarity of a question to
// the Find question text.
#pragma once
#include <fx.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "collection/item_rows.h"
#include "engine/items.h"

// The sort orders, as the window's sort box lists them.
enum { SORT_ROW_TEXT = 0, SORT_QUESTION, SORT_REVIEWS, SORT_NEXT_REVIEW, SORT_SIMILARITY, SORT_LIFETIME, SORT_ORDER_COUNT };

// One match: a row that names its record by address, one rule with the
// other collection windows' rows: ids repeat within a list. The window
// never reads the record before asking its record_watch whether the store
// freed it. The sort key is filled in just before each sort.
class matchRow : public itemRow {
public:
    // Takes the text over, leaving text empty; exactly one of item and
    // queuedItem is given.
    matchRow(FXString& text, FXIcon* icon, elem* item, elem_queue* queuedItem)
        : itemRow(FXString::null, icon, nullptr) {
        adoptText(text);
        name(item, queuedItem);
    }
    // The row names this record from now on (exactly one given).
    void name(elem* item, elem_queue* queuedItem) {
        queued = queuedItem != nullptr;
        record = queued ? static_cast<void*>(queuedItem) : static_cast<void*>(item);
    }
    elem* item() const { return queued ? nullptr : static_cast<elem*>(record); }
    elem_queue* queuedItem() const { return queued ? static_cast<elem_queue*>(record) : nullptr; }
    bool queued = false;               // a queued item's row, else a learning item's
    void* record = nullptr;            // the elem or elem_queue (by queued), read only while the watch says it lives
    long long key = 0;                 // the number the current order compares
    const char* question = nullptr;    // the item's question while a sort by question runs
};

// The Find question text as the similarity order compares it: markup is not
// removed (it is what the user typed), but case is folded when the search
// ignores case.
std::vector<uint32_t> similarityPattern(const FXString& findQuestion, bool caseSensitive);
// How far a question is from the pattern: the edit distance to its start
// when it is at least as long, else the best of its windows over the pattern
// (at most 64); 0 for an empty pattern. The question's markup is removed and
// the text cut before its first media tag; text is a buffer reused between calls.
int similarityValue(const std::vector<uint32_t>& pattern, const char* question, bool caseSensitive,
                    std::vector<uint32_t>& text);

// The key of a row by the order, from its item (exactly one of item and
// queued is given).
long long sortKeyOf(int order, const elem* item, const elem_queue* queued, const std::vector<uint32_t>& pattern,
                    bool caseSensitive, std::vector<uint32_t>& buffer);
// The rows in the order's sequence, the first by the direction; rows of
// equal value keep their order. Text orders compare the rows' texts (row
// text) or questions, the others their keys. With a step, the sort is done
// in slices with step() called after each; a false step stops it, the rows
// left in some order, and returns false.
bool sortMatchRows(std::vector<matchRow*>& rows, int order, bool ascending,
                   const std::function<bool()>& step = nullptr);
