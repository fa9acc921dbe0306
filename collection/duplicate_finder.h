// The duplicate manager's search, without a window: the normalised texts of
// every learning and queued item, the six comparison modes, and the groups
// they form. A group stands for the first item of a chain of matches in the
// search order and lists every later item that matches it; an item that an
// earlier item already matched gets no group of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/items.h"

// The normalised texts of one learning item or queued item: markup removed,
// cut before the first "<img>" or "<snd>", lower case; blanks, punctuation
// and line breaks stay. A text that normalising leaves as it was (or only
// cuts) is read where the item keeps it; the others lie in their store.
struct qaCache {
    const char* question;    // the normalised question's bytes, with no ending zero
    const char* answer;      // the normalised answer's
    uint32_t questionBytes;  // the normalised question's length in bytes
    uint32_t answerBytes;    // the normalised answer's
    void* row;               // the learning item or the queued item, as rows hold it
    u16 category;            // the item's category index
    bool inQueue;            // whether row is a queued item

    elem* item() const { return inQueue ? nullptr : static_cast<elem*>(row); }
    elem_queue* queued() const { return inQueue ? static_cast<elem_queue*>(row) : nullptr; }
    std::string_view questionText() const { return std::string_view(question, questionBytes); }
    std::string_view answerText() const { return std::string_view(answer, answerBytes); }
};

// The records of a collection and the normalised texts they do not read in
// place, each in large blocks: a million items' records are a few hundred
// allocations, made and freed in moments. The records stay where they are
// made. The items must outlive the store, or at least every use of the
// records of those that go.
class qaStore {
public:
    qaStore() {}
    qaCache* add(elem* e);
    qaCache* add(elem_queue* q);
    size_t size() const { return count; }

private:
    qaStore(const qaStore&);
    qaStore& operator=(const qaStore&);
    qaCache* next(void* row, bool inQueue, u16 category, const char* question, const char* answer);
    const char* keep(const char* text, uint32_t& bytes);

    std::vector<std::unique_ptr<qaCache[]>> recordBlocks;  // the records, a fixed number to a block
    std::vector<std::unique_ptr<char[]>> textBlocks;       // the normalised texts not read in place
    size_t count = 0;                                      // records made
    char* textRoom = nullptr;                              // the free part of the last text block
    size_t textLeft = 0;                                   // its bytes
    std::string stripped, lowered;                         // the text being normalised, in its two steps
};

enum {
    DUP_SAME_QA = 0,       // equal question and answer
    DUP_SAME_Q = 1,        // equal question
    DUP_SAME_A = 2,        // equal answer
    DUP_SIMILAR_QA = 3,    // similar question and similar answer
    DUP_SIMILAR_Q = 4,     // similar question
    DUP_SIMILAR_A = 5,     // similar answer
    DUP_MODE_COUNT = 6
};

// One group: its first item and the items found to match it, in search order.
struct duplicateGroup {
    qaCache* key;                   // the item the group row shows
    std::vector<qaCache*> members;  // the items its duplicate list shows
};

// Called every few milliseconds' work of a search, and more often;
// returning false cancels the search.
typedef bool (*duplicateProgress)(void* context);

// Sorts the cache (stably, so that equal keys keep the order the previous
// search left) and finds the groups of the mode; catmode 0 matches only
// items of one category, 1 ignores categories. Returns false when progress
// cancelled the search, with groups then empty.
bool findDuplicateGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                         duplicateProgress progress = nullptr, void* context = nullptr);

// How the similar search divides its work; the results are the same
// whichever way. A seam kept on purpose: the search keeps the defaults;
// tests try the extremes, to show that all find the same.
struct similarTuning {
    // An entry that an earlier one matches marks its own later matches
    // while all such marking has walked no more of the index than this
    // share of what the groups' first entries walked, and is otherwise
    // looked for by the entries after it.
    double markingShare = 1.0;
    // Groups of texts alike from this many entries stand in the index of
    // pieces once, for their template's pieces; SIZE_MAX for none.
    size_t poolFrom = 8;
    // 0: a group's digits are filed under their keys once its walks have
    // cost about as much, and read where that reads less than a walk; 1:
    // filed at their first look-up and always read; -1: never filed.
    int filing = 0;
};

// The similar search over a cache sorted by the length in characters of the
// texts the mode compares (3 to 5), as findDuplicateGroups sorts it (and
// runs it over one entry of each set of equal texts): earlier[i] is 1 when
// an entry before position i matches it; for each entry that none before
// it matches, later holds (its position, the position of an entry after it
// that matches), ordered by both. lengths, when given, holds those lengths
// already, and is taken. Returns false when cancelled.
bool findSimilarMatches(const std::vector<qaCache*>& cache, int mode, int catmode, std::vector<char>& earlier,
                        std::vector<std::pair<int, int>>& later, duplicateProgress progress = nullptr,
                        void* context = nullptr, const similarTuning& tuning = similarTuning(),
                        std::vector<uint16_t>* lengths = nullptr);
