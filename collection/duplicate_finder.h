// The duplicate manager's search, without a window: the normalised texts of
// every learning and queued item, the six comparison modes, and the groups
// they form. A group stands for the first item of a chain of matches in the
// search order and lists every later item that matches it; an item that an
// earlier item already matched gets no group of its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/items.h"

// The normalised texts of one learning item or queued item.
// What the exact modes read of every record comes first, in one cache line.
struct qaCache {
    uint64_t questionHead[2] = {0, 0};    // the question's first sixteen bytes, ordered as the bytes are (0 past its end)
    uint64_t answerHead[2] = {0, 0};      // the answer's likewise
    u16 category = 0;                     // the item's category index
    bool decoded = false;                 // whether the code-point arrays and lengths are filled
    int questionLength = 0;               // characters (code points) of the question
    int answerLength = 0;                 // characters of the answer
    std::string question;                 // question without markup, cut at its first media tag, lower case
    std::string answer;                   // the answer likewise
    std::vector<uint32_t> questionChars;  // the question decoded into code points; filled for the similar modes
    std::vector<uint32_t> answerChars;    // the answer likewise
    elem* item = nullptr;                 // the learning item; null for a queued item
    elem_queue* queued = nullptr;         // the queued item; null for a learning item

    explicit qaCache(elem* e);
    explicit qaCache(elem_queue* q);
    // Fills the code-point arrays once; the similar modes need them.
    void decode();
    // The item as rows hold it: the learning item or the queued item.
    void* row() const { return item ? (void*)item : (void*)queued; }
};

// About what one record and its two texts take of the heap, in bytes: what
// a builder of a whole collection's records prepares the heap for per item.
const size_t kQaCacheHeapBytes = sizeof(qaCache) + 192;

// The normalised form of an item text: markup removed, cut before the first
// "<img>" or "<snd>", lower case; blanks, punctuation and line breaks stay.
std::string normaliseItemText(const char* text);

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

// Called now and then during a search with the entries done and the total;
// returning false cancels the search.
typedef bool (*duplicateProgress)(void* context, int done, int total);

// Sorts the cache (stably, so that equal keys keep the order the previous
// search left) and finds the groups of the mode; catmode 0 matches only
// items of one category, 1 ignores categories. Returns false when progress
// cancelled the search, with groups then empty.
bool findDuplicateGroups(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                         duplicateProgress progress = nullptr, void* context = nullptr);

// The similar search over a cache sorted and decoded as findDuplicateGroups
// leaves it: earlier[i] is 1 when an entry before position i matches it;
// for an entry that none before it matches, later[i] lists the positions
// after it that match, in order. Returns false when cancelled. An entry
// that an earlier one matches marks its own later matches while all such
// marking has walked no more of the index than markingShare times what the
// groups' first entries walked, and is otherwise looked for by the entries
// after it; the results are the same either way.
bool findSimilarMatches(const std::vector<qaCache*>& cache, int mode, int catmode, std::vector<char>& earlier,
                        std::vector<std::vector<int>>& later, duplicateProgress progress = nullptr,
                        void* context = nullptr, double markingShare = 1.0);

// Whether two entries match in a similar mode (3 to 5) and category mode.
bool similarMatch(const qaCache& a, const qaCache& b, int mode, int catmode);
// The stable sort a search of the mode starts with.
void sortForMode(std::vector<qaCache*>& cache, int mode, int catmode);
