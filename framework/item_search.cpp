// The Find matcher and the live search's time slices.
#include "framework/item_search.h"
#include "engine/categories.h"
#include "engine/textsim.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/text_utils.h"

#include <cstring>
#include <ctime>

void (*readSearchTexts)(FXString& question, FXString& answer) = nullptr;
clock_t (*searchClock)() = clock;

// Monotonic time in the same ticks as clock(), read without a system call.
static clock_t monotonicTicks() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return clock_t(now.tv_sec) * CLOCKS_PER_SEC + clock_t(now.tv_nsec / (1000000000 / CLOCKS_PER_SEC));
}
clock_t (*searchWallClock)() = monotonicTicks;

const char* patternTooComplexText() {
    return langText("The pattern is too complex.", "Wzorzec jest zbyt złożony.");
}

void prepareSearchText(FXString& out, const char* itemText, bool ignoreFilenames) {
    out = itemText;
    stripMarkup(out, ignoreFilenames);
}

// The characters of a UTF-8 text.
static void toCodePoints(const FXString& text, std::vector<FXwchar>& out) {
    out.clear();
    for (FXint i = 0; i < text.length(); i = text.inc(i)) out.push_back(text.wc(i));
}

bool containsSimilar(const FXString& text, const FXwchar* pattern, int n, std::vector<FXwchar>& codePoints) {
    toCodePoints(text, codePoints);
    int count = int(codePoints.size());
    const uint32_t* p = reinterpret_cast<const uint32_t*>(pattern);
    const uint32_t* t = reinterpret_cast<const uint32_t*>(codePoints.data());
    if (count <= n) return is_similar(p, n, t, count);
    for (int start = count - n; start >= 0; start--)
        if (is_similar(p, n, t + start, n)) return true;
    return false;
}

FXString cutSimilarQuery(const FXString& query) {
    if (query.length() < 255) return query;
    FXint end = 254;
    while (end > 0 && (query[end] & 0xC0) == 0x80) end--;  // not inside a character
    return query.left(end);
}

bool searchMatcher::prepare(const FXString& question, const FXString& answer, FXString* error) {
    ready = false;
    limitReached = false;
    qS = question;
    aS = answer;
    if (empty()) return true;
    int mode = theApp->searchMode;
    bool ignoreCase = !theApp->searchCaseSensitive;
    if (ignoreCase) {
        qS = mode == FIND_REGEX ? lowerPattern(qS) : qS.lower();
        aS = mode == FIND_REGEX ? lowerPattern(aS) : aS.lower();
    }
    if (mode == FIND_REGEX) {
        int qErr = 0, aErr = 0;
        bool qOk = qS.empty() || qRe.compile(qS, &qErr);
        bool aOk = aS.empty() || aRe.compile(aS, &aErr);
        if (!qOk || !aOk) {
            if (error) {
                bool inQuestion = !qOk;
                error->format(inQuestion ? langText("Error in question regex: %s",
                                                    "Błąd w wyrażeniu regularnym pytania: %s")
                                         : langText("Error in answer regex: %s",
                                                    "Błąd w wyrażeniu regularnym odpowiedzi: %s"),
                              regexErrorText(inQuestion ? qErr : aErr));
            }
            return false;
        }
    } else if (mode == FIND_SIMILAR) {
        qS = cutSimilarQuery(qS);
        aS = cutSimilarQuery(aS);
        toCodePoints(qS, qSw);
        toCodePoints(aS, aSw);
    }
    ready = true;
    return true;
}

bool searchMatcher::matchOne(int mode, const FXString& text, const FXString& query, searchPattern& re,
                             const std::vector<FXwchar>& w) {
    switch (mode) {
    // The C library's substring search takes time in proportion to the
    // texts' lengths, whatever they hold.
    case FIND_NORMAL: return memmem(text.text(), size_t(text.length()), query.text(), size_t(query.length())) != nullptr;
    case FIND_REGEX: {
        patternMatch found = re.find(text);
        if (found == patternMatch::tooComplex) limitReached = true;
        return found == patternMatch::yes;
    }
    case FIND_SIMILAR: return containsSimilar(text, w.data(), int(w.size()), codePoints);
    case FIND_EXACT: return text == query;
    }
    return false;
}

bool searchMatcher::matches(const char* question, const char* answer) {
    if (!ready || limitReached) return false;
    int mode = theApp->searchMode;
    if (mode < FIND_NORMAL || mode > FIND_EXACT) return false;
    bool ignoreCase = !theApp->searchCaseSensitive, ignoreFilenames = theApp->ignore_filenames;
    auto prepared = [&](FXString& out, const char* text) {
        prepareSearchText(out, text, ignoreFilenames);
        if (ignoreCase) lowerText(out);
    };
    if (aS.empty()) {
        prepared(qs, question);
        if (matchOne(mode, qs, qS, qRe, qSw)) return true;
        if (theApp->searchQuestionsOnly) return false;
        prepared(as, answer);
        return matchOne(mode, as, qS, qRe, qSw);
    }
    if (!qS.empty()) {
        prepared(qs, question);
        if (!matchOne(mode, qs, qS, qRe, qSw)) return false;
    }
    prepared(as, answer);
    return matchOne(mode, as, aS, aRe, aSw);
}

// The head of the list each instance walks.
template <class T>
static T* listHead();
template <>
elem* listHead<elem>() {
    return elem_list;
}
template <>
elem_queue* listHead<elem_queue>() {
    return queue_list;
}

// Each instance keeps its own query, so a search of the learning items never
// disturbs one of the queue.
template <class T>
T* find_el(T* start, int* catSet, char** errorOut, size_t limit, T** stoppedAt) {
    static searchMatcher matcher;
    if (stoppedAt) *stoppedAt = nullptr;
    static char erOut[256];
    auto fail = [&](const char* message) -> T* {
        snprintf(erOut, sizeof erOut, "%s", message);
        if (errorOut) *errorOut = erOut;
        return nullptr;
    };
    T* item;
    if (!start) {
        if (!listHead<T>()) return nullptr;
        FXString question, answer;
        if (readSearchTexts) readSearchTexts(question, answer);
        FXString error;
        if (!matcher.prepare(question, answer, &error)) return fail(error.text());
        if (matcher.empty()) return nullptr;
        item = listHead<T>();
    } else {
        item = start->next;
    }
    for (size_t looked = 1; item; item = item->next, looked++) {
        if (cat_in_set(catSet, item->ctgr) && matcher.matches(item->q, item->a)) return item;
        if (matcher.tooComplex()) return fail(patternTooComplexText());
        if (looked == limit && item->next) {
            if (stoppedAt) *stoppedAt = item;
            return nullptr;
        }
    }
    return nullptr;
}

template elem* find_el<elem>(elem*, int*, char**, size_t, elem**);
template elem_queue* find_el<elem_queue>(elem_queue*, int*, char**, size_t, elem_queue**);

// The live search between its slices.
namespace {
unsigned long seenChanges = 0;    // the store's change count as the last slice left the lists
searchMatcher liveMatcher;        // the running search's query
elem* lastElem = nullptr;         // the last learning item looked at; null: none yet
elem_queue* lastElq = nullptr;    // the last queued item looked at; null: none yet
bool inQueue = false;             // the learning items are done
int matchCount = 0;               // matches so far
bool stalled = false;             // the query does not compile, or a match reached its bound: nothing matches
}  // namespace

// The item after last, or the list's first item when last is null.
template <class T>
static T* after(T* head, T* last) {
    return last ? last->next : head;
}

// A slice ends before the search does: the lists as it leaves them.
static int pause() {
    seenChanges = get_db_change_count();
    return -1;
}

// A match reached its bound: the search ends, its count left unsaid.
static int giveUp(FXString* error) {
    stalled = true;
    if (error) *error = patternTooComplexText();
    return kSearchTooComplex;
}

// Passing time past its budget after which a slice ends, however little
// processor time it had, in ms.
static const double kBusyGraceMs = 20;

int searchSlice(const FXString& question, const FXString& answer, bool continuing, searchResultsList* results,
                int* catSet, FXString* error) {
    if (!continuing) {
        lastElem = nullptr;
        lastElq = nullptr;
        inQueue = false;
        matchCount = 0;
        FXString message;
        stalled = !liveMatcher.prepare(question, answer, &message);
        if (error) *error = message;
        if (liveMatcher.empty() || stalled) return 0;
    }
    if (stalled) return 0;
    // Any change since the last slice may have freed the item it stopped at
    // or moved an item from after it to before it (a regrade moves an item
    // in the list), which going on would count never: the count starts
    // again from the first item. The change time would not tell, as a
    // deletion and an addition within one second leave it, the heads and the
    // counts as they were.
    if (continuing && get_db_change_count() != seenChanges) {
        if (results) results->clearList();
        return searchSlice(question, answer, false, results, catSet, error);
    }
    clock_t begin = searchClock(), wallBegin = searchWallClock();
    double budget = results ? 60 : 20;
    auto ms = [](clock_t ticks) { return ticks * 1000.0 / CLOCKS_PER_SEC; };
    // The time is looked at after every item. The process cannot have used
    // more processor time than has passed, so the processor clock, a
    // system call, is read only once the passing time reaches the budget.
    // On a busy machine the processor time comes slowly, and a slice that
    // waited for all of it would hold the window for several budgets: the
    // passing time ends it a little after its budget whatever it was given.
    auto overBudget = [&]() {
        const double passed = ms(searchWallClock() - wallBegin);
        return passed > budget && (passed > budget + kBusyGraceMs || ms(searchClock() - begin) > budget);
    };
    int scope = theApp->searchScope;
    if (!inQueue && scope != 2) {
        for (elem* e = after(elem_list, lastElem); e; e = e->next) {
            lastElem = e;
            if (cat_in_set(catSet, e->ctgr) && liveMatcher.matches(e->q, e->a)) {
                matchCount++;
                if (results) results->appendElem(e);
            }
            if (liveMatcher.tooComplex()) return giveUp(error);
            if (overBudget()) return pause();
        }
    }
    inQueue = true;
    if (scope == 1) return matchCount;
    for (elem_queue* q = after(queue_list, lastElq); q; q = q->next) {
        lastElq = q;
        if (cat_in_set(catSet, q->ctgr) && liveMatcher.matches(q->q, q->a)) {
            matchCount++;
            if (results) results->appendElq(q);
        }
        if (liveMatcher.tooComplex()) return giveUp(error);
        if (overBudget()) return pause();
    }
    return matchCount;
}
