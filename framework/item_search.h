// Which items match the Find query: the two query texts prepared by match
// mode (Normal a literal substring, Regex a regular expression whose every
// match has a bound on its work, Similar a near-equal stretch, Exact the
// whole text), each item's question and answer stripped of markup and
// compared by the options of the Find bar. find_el
// walks the learning items or the queued items one match at a time, for the
// main window's live search and for the search results window.
#pragma once
#include "engine/items.h"
#include "framework/search_pattern.h"
#include <fx.h>
#include <vector>

// The match modes of myApp::searchMode.
enum { FIND_NORMAL = 0, FIND_REGEX = 1, FIND_SIMILAR = 2, FIND_EXACT = 3 };

// The message of a search that gave up on a regular expression whose match
// over an item reached its bound, in the interface language.
const char* patternTooComplexText();
// An item text as compared: markup removed and, with ignoreFilenames, cut
// before its first image or sound tag, so media file names never match.
void prepareSearchText(FXString& out, const char* itemText, bool ignoreFilenames);
// Whether the prepared text holds a stretch of n characters similar to the
// pattern (or is similar as a whole when not longer than it); codePoints is
// a buffer reused between calls.
bool containsSimilar(const FXString& text, const FXwchar* pattern, int n, std::vector<FXwchar>& codePoints);
// A query text cut to at most 254 bytes, never inside a character.
FXString cutSimilarQuery(const FXString& query);

// One prepared query. The options are read from theApp at every match.
class searchMatcher {
public:
    // Prepares the queries for the current mode and case option. False, with
    // the error's message in *error when given, when a non-empty query does
    // not compile; a matcher whose queries are both empty matches nothing.
    bool prepare(const FXString& question, const FXString& answer, FXString* error);
    bool empty() const { return qS.empty() && aS.empty(); }
    // False, too, once a match has reached its bound (tooComplex()).
    bool matches(const char* question, const char* answer);
    // Whether a match since prepare() reached its bound: the search gives
    // up, as what it counted or found would leave items out.
    bool tooComplex() const { return limitReached; }

private:
    bool matchOne(int mode, const FXString& text, const FXString& query, searchPattern& re,
                  const std::vector<FXwchar>& w);
    FXString qS, aS;                   // the queries, lower-cased when case is ignored
    searchPattern qRe, aRe;            // their patterns in Regex mode
    std::vector<FXwchar> qSw, aSw;     // their characters in Similar mode
    FXString qs, as;                   // the current item's texts, prepared
    std::vector<FXwchar> codePoints;   // an item text's characters in Similar mode
    bool ready = false;                // prepared without error
    bool limitReached = false;         // a match since prepare() reached its bound
};

// The query texts of a first call of find_el: the main window installs the
// reader of its two text areas.
extern void (*readSearchTexts)(FXString& question, FXString& answer);

// The next item after start (the first of the list when start is null) in
// the category set (null: all) that matches the query. A first call reads
// and prepares the query; later calls reuse it. Null at the end, when there
// is nothing to search for, or when a pattern does not compile or its match
// over an item reaches its bound (then *errorOut, when given, points to the
// message). With a limit, at most that many items are looked at: when none
// of them matches and the list goes on, null with *stoppedAt the last of
// them, after which a later call goes on (else *stoppedAt is null).
template <class T>
T* find_el(T* start, int* catSet, char** errorOut, size_t limit = 0, T** stoppedAt = nullptr);
// The limit of find_el's calls in a walk done a step at a time: the items
// looked at between two steps (steppedWork::step).
const size_t kFindItemsPerStep = 1000;
// Into found, the first item after start (the list's head when start is
// null) that find_el matches, or null when none does; looked for
// kFindItemsPerStep items at a time, with step() between. False when a step
// says to stop.
template <class T, class Step>
bool findElInSteps(T* start, int* catSet, char** errorOut, T*& found, Step step) {
    for (T* at = start;;) {
        T* stopped = nullptr;
        found = find_el<T>(at, catSet, errorOut, kFindItemsPerStep, &stopped);
        if (found || !stopped) return true;
        at = stopped;
        if (!step()) return false;
    }
}

// The search results window as the live search fills it.
class searchResultsList {
public:
    virtual void clearList() = 0;
    virtual void appendElem(elem* item) = 0;
    virtual void appendElq(elem_queue* item) = 0;
    virtual void updateTitleAndSort() = 0;

protected:
    ~searchResultsList() {}
};

// Processor time as the live search measures it, and the passing time that
// tells when it is worth reading, both in clock() ticks; tests replace them.
extern clock_t (*searchClock)();
extern clock_t (*searchWallClock)();

// What searchSlice gives when a match reached its bound.
const int kSearchTooComplex = -2;

// One time slice of the live search, which counts the matches of the query in
// the scope of myApp::searchScope: -1 when the slice's processor time (20 ms,
// 60 ms while a result window is filled) ran out, or on a busy machine its
// passing time 20 ms more, else the number of matches. The clock is read
// after every item, so a query that rarely matches cannot hold the window
// for long. Not continuing starts again from the first item
// (0 at once when both queries are empty); continuing goes on after the last
// item looked at, or, when the store's change count moved since the last
// slice, starts again from the first item (and empties the results window):
// the change may have freed that item or moved another behind it. A query
// that does not compile counts 0 and leaves its message in *error; one whose
// match over an item reaches its bound ends the search with kSearchTooComplex
// and patternTooComplexText() in *error.
int searchSlice(const FXString& question, const FXString& answer, bool continuing, searchResultsList* results,
                int* catSet, FXString* error);
