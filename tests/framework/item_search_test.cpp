// The Find matcher over a small collection: each mode with its options, the
// category set, separate learning and queue searches, pattern errors, the
// toolkit's syntax of Regex mode, a pattern whose match over a long item
// reaches its bound, the Similar windows, and the live search's slices with a
// clock the test moves, counting afresh after the items changed between two
// of them.
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "framework/language.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "test_database.h"

namespace {

class ItemSearch : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        create_root_cat();
        other = find_or_add_cat("other", 0);
        theApp = &app;
        readSearchTexts = [](FXString& q, FXString& a) {
            q = queryQ.c_str();
            a = queryA.c_str();
        };
        interfaceLanguage = 1;
    }
    void TearDown() override {
        readSearchTexts = nullptr;
        searchClock = clock;
        searchWallClock = wallClock;
        theApp = nullptr;
        interfaceLanguage = 0;
        engine_reset();
    }

    // The questions of every learning item that matches, in list order.
    static std::vector<std::string> found(const char* q, const char* a, int* set = nullptr, std::string* err = nullptr) {
        queryQ = q;
        queryA = a;
        std::vector<std::string> out;
        char* error = nullptr;
        for (elem* e = find_el<elem>(nullptr, set, &error); e; e = find_el<elem>(e, set, &error)) out.push_back(e->q);
        if (err) *err = error ? error : "";
        return out;
    }

    static std::string queryQ, queryA;
    clock_t (*wallClock)() = searchWallClock;
    myApp app;
    int other = 0;
};
std::string ItemSearch::queryQ, ItemSearch::queryA;

using Qs = std::vector<std::string>;

TEST_F(ItemSearch, ModesAndOptions) {
    addTestItem(1, "a.c here", "first");
    addTestItem(2, "abc", "Answer.Text");
    addTestItem(3, "Zażółć gęślą", "x");
    addTestItem(4, "<img>imgs/photo.png</img>", "pic");
    addTestItem(5, "letter", "abcdef");
    addTestItem(6, "word", "a.c here");
    struct Case {
        const char* name;
        int mode;
        bool caseSensitive, questionsOnly, ignoreFilenames;
        const char *q, *a;
        Qs expected;
    };
    const Case cases[] = {
        {"normal is literal", FIND_NORMAL, false, false, true, "a.c", "", {"a.c here", "word"}},
        {"regex dot", FIND_REGEX, false, false, true, "a.c", "", {"a.c here", "abc", "letter", "word"}},
        {"questions only", FIND_NORMAL, false, true, true, "a.c", "", {"a.c here"}},
        {"ignore case folds Polish", FIND_NORMAL, false, false, true, "ZAŻÓŁĆ", "", {"Zażółć gęślą"}},
        {"case sensitive", FIND_NORMAL, true, false, true, "ZAŻÓŁĆ", "", {}},
        {"file names hidden", FIND_NORMAL, false, false, true, "photo", "", {}},
        {"file names searchable", FIND_NORMAL, false, false, false, "photo", "", {"<img>imgs/photo.png</img>"}},
        {"answer text", FIND_NORMAL, false, false, true, "", "answer.text", {"abc"}},
        {"exact answer, any case", FIND_EXACT, false, false, true, "", "ANSWER.TEXT", {"abc"}},
        {"exact question finds an answer", FIND_EXACT, false, false, true, "a.c here", "", {"a.c here", "word"}},
        {"exact is whole", FIND_EXACT, false, false, true, "a.c", "", {}},
        {"both queries", FIND_NORMAL, false, false, true, "abc", "text", {"abc"}},
        {"questions only plays no part with an answer", FIND_NORMAL, false, true, true, "", "first", {"a.c here"}},
        {"regex \\D kept upper", FIND_REGEX, false, false, true, "^\\D+$", "",
         {"a.c here", "abc", "Zażółć gęślą", "<img>imgs/photo.png</img>", "letter", "word"}},
        {"similar one letter off", FIND_SIMILAR, false, false, true, "abcxef", "", {"letter"}},
        {"similar two letters off", FIND_SIMILAR, false, false, true, "abxyef", "", {}},
        {"nothing to find", FIND_NORMAL, false, false, true, "", "", {}},
        {"mode out of range", 7, false, false, true, "abc", "", {}},
    };
    for (const Case& c : cases) {
        app.searchMode = c.mode;
        app.searchCaseSensitive = c.caseSensitive;
        app.searchQuestionsOnly = c.questionsOnly;
        app.ignore_filenames = c.ignoreFilenames;
        EXPECT_EQ(found(c.q, c.a), c.expected) << c.name;
    }
}

TEST_F(ItemSearch, CategoriesQueueAndErrors) {
    addTestItem(1, "apple", "x", 0);
    addTestItem(2, "apple pie", "x", other);
    new_elq("apple queued", "x", 0);
    int onlyOther[] = {other, -1};
    EXPECT_EQ(found("apple", "", onlyOther), Qs{"apple pie"});

    // The queue's search keeps its own query while the learning items' restarts.
    queryQ = "queued";
    elem_queue* q = find_el<elem_queue>(nullptr, nullptr, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(found("apple", ""), (Qs{"apple", "apple pie"}));
    EXPECT_EQ(find_el<elem_queue>(q, nullptr, nullptr), nullptr);

    app.searchMode = FIND_REGEX;
    std::string error;
    EXPECT_EQ(found("(", "", nullptr, &error), Qs{});
    EXPECT_EQ(error, "Error in question regex: Unmatched parenthesis.");
    EXPECT_EQ(found("", "[a", nullptr, &error), Qs{});
    EXPECT_EQ(error, "Error in answer regex: Unmatched bracket.");
    // Each kind of error has its own words.
    const std::pair<const char*, const char*> errors[] = {
        {")", "Unmatched parenthesis."},      {"a{x}", "Bad counted repeat."},
        {"[z-a]", "Bad character range."},     {"}", "Unmatched brace."},
        {"*a", "No atom preceding repetition."}, {"(a)\\2", "Bad backward reference."},
        {"[[:vowel:]]", "Unmatched bracket."}, {"(?<", "Illegal token."},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(found(e.first, "", nullptr, &error), Qs{}) << e.first;
        EXPECT_EQ(error, std::string("Error in question regex: ") + e.second) << e.first;
    }
    interfaceLanguage = 2;
    found("(", "", nullptr, &error);
    EXPECT_EQ(error, "Błąd w wyrażeniu regularnym pytania: Brakuje nawiasu.");
    EXPECT_STREQ(regexErrorText(15), "");
}

// The syntax users type in Regex mode, the toolkit's, over texts read as
// UTF-8 characters.
TEST_F(ItemSearch, RegexSyntax) {
    app.searchMode = FIND_REGEX;
    app.searchQuestionsOnly = true;
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"gr[ae]y", true, "a grey cat", true},
        {"gr[ae]y", true, "gruy", false},
        {"[^a-z ]", true, "two words", false},
        {"[^a-z ]", true, "two words!", true},
        {"^\\d{3}-\\d{2}$", true, "123-45", true},
        {"^\\d{3}-\\d{2}$", true, "12-345", false},
        {"^\\w+$", true, "Zazolc", true},
        {"^\\w+$", true, "Zażółć", false},  // \w is ASCII, as the toolkit defines it
        {"^\\w+$", true, "two words", false},
        {"\\bcat\\b", true, "a cat sat", true},
        {"\\bcat\\b", true, "concatenate", false},
        {"^(dog|cat)s?$", true, "cats", true},
        {"^(dog|cat)s?$", true, "cows", false},
        {"a.*?b", true, "a long b", true},
        {"a.+?b", true, "ab", false},
        {"^second", true, "first line\nsecond line", true},  // anchors take each line's ends
        {"line$", true, "first line\nsecond", true},
        {"^line", true, "first line", false},
        {"first.second", true, "first\nsecond", true},  // the dot takes a newline
        {"^ż.ł$", true, "żół", true},                     // and a whole character
        {"a\\.c", true, "abc", false},
        {"a\\.c", true, "a.c", true},
        {"o{2,}", true, "book", true},
        {"o{3,}", true, "book", false},
        {"ZAŻÓŁĆ", false, "zażółć gęślą", true},
        {"ZAŻÓŁĆ", true, "zażółć gęślą", false},
        {"Ś[A-Z]+", false, "świat", true},
        {"^[A-Z]+$", true, "word", false},
        {"^\\D+$", false, "Words", true},  // ignoring case keeps \D apart from \d
        {"^\\D+$", false, "Word 1", false},
    };
    for (const Case& c : cases) {
        app.searchCaseSensitive = c.caseSensitive;
        searchMatcher matcher;
        FXString error;
        ASSERT_TRUE(matcher.prepare(c.pattern, "", &error)) << c.pattern << ": " << error.text();
        EXPECT_EQ(matcher.matches(c.text, ""), c.matches) << c.pattern << " in " << c.text;
        EXPECT_FALSE(matcher.tooComplex()) << c.pattern;
    }
}

// A text of some 6,400 characters, numbers among words on one line as a
// long item holds them: "124989" is not among them.
std::string longItemText() {
    std::string text;
    for (int i = 1; text.size() < 6400; i++) text += "pozycja " + std::to_string(i * 7) + ", ";
    return text;
}

// A pattern whose match over a long item reaches its bound: a backtracking
// matcher without one takes minutes over this item. Find gives up with its
// message after the matches before it; the live search ends with it, its
// count unsaid, and never reads on; Normal mode takes the pattern literally
// and reads the item once.
TEST_F(ItemSearch, APatternThatReachesItsBoundEndsTheSearch) {
    const std::string text = longItemText();
    ASSERT_EQ(text.find("124989"), std::string::npos);
    addTestItem(1, "first 124989", "x");
    addTestItem(2, text.c_str(), "x");
    addTestItem(3, "after 124989", "x");
    app.searchMode = FIND_REGEX;
    const char* pattern = ".*.*124989";
    std::string error;
    EXPECT_EQ(found(pattern, "", nullptr, &error), Qs{"first 124989"});
    EXPECT_EQ(error, "The pattern is too complex.");

    FXString message;
    EXPECT_EQ(searchSlice(pattern, "", false, nullptr, nullptr, &message), kSearchTooComplex);
    EXPECT_EQ(message, "The pattern is too complex.");
    EXPECT_EQ(searchSlice(pattern, "", true, nullptr, nullptr, &message), 0) << "nothing is read after it";
    interfaceLanguage = 2;
    EXPECT_EQ(searchSlice(pattern, "", false, nullptr, nullptr, &message), kSearchTooComplex);
    EXPECT_EQ(message, "Wzorzec jest zbyt złożony.");

    // The item's text as a query: the bound is on work, not on length.
    EXPECT_EQ(found(text.c_str(), "", nullptr, &error), Qs{text});
    EXPECT_EQ(error, "");

    app.searchMode = FIND_NORMAL;
    EXPECT_EQ(found(pattern, "", nullptr, &error), Qs{});
    EXPECT_EQ(error, "");
    EXPECT_EQ(searchSlice(pattern, "", false, nullptr, nullptr, &message), 0);
}

TEST_F(ItemSearch, SimilarQueriesAndWindows) {
    EXPECT_EQ(cutSimilarQuery(FXString('x', 300)).length(), 254);
    FXString polish;
    for (int i = 0; i < 150; i++) polish.append("ż");  // two bytes each
    EXPECT_EQ(cutSimilarQuery(polish).length(), 254);
    FXString odd = "x" + polish;
    EXPECT_EQ(cutSimilarQuery(odd).length(), 253);  // not inside a character

    std::vector<FXwchar> buffer;
    const FXwchar pattern[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    EXPECT_TRUE(containsSimilar("xx abcdeX yy", pattern, 6, buffer));
    EXPECT_TRUE(containsSimilar("abcde", pattern, 6, buffer));  // shorter: compared whole
    EXPECT_FALSE(containsSimilar("abXdeX", pattern, 6, buffer));
}

// Slices: the clock is read after every item, so a query that never matches
// still gives the window back; a deleted resume item starts the count again;
// on a busy machine the passing time ends a slice.
TEST_F(ItemSearch, LiveSearchSlices) {
    for (u32 i = 1; i <= 50; i++) addTestItem(i, i % 10 == 0 ? "match" : "other", "x");
    for (int i = 0; i < 5; i++) new_elq((std::string(i < 2 ? "match q" : "nope") + char('0' + i)).c_str(), "x", 0);
    static clock_t now;
    now = 0;
    searchClock = searchWallClock = []() { return now += CLOCKS_PER_SEC / 1000; };  // 1 ms for every reading
    FXString error;
    int slices = 0, result = searchSlice("match", "", false, nullptr, nullptr, &error);
    while (result == -1) {
        slices++;
        result = searchSlice("match", "", true, nullptr, nullptr, &error);
    }
    EXPECT_EQ(result, 7);
    EXPECT_GT(slices, 1);

    app.searchScope = 1;
    for (result = searchSlice("match", "", false, nullptr, nullptr, &error); result == -1;)
        result = searchSlice("match", "", true, nullptr, nullptr, &error);
    EXPECT_EQ(result, 5);
    app.searchScope = 2;
    EXPECT_EQ(searchSlice("match", "", false, nullptr, nullptr, &error), 2);

    // The item the next slice would go on after is deleted (with the items
    // before the first match): the count starts again, never reading the
    // freed item.
    app.searchScope = 0;
    now = 0;
    searchClock = searchWallClock = []() { return now += CLOCKS_PER_SEC / 200; };  // 5 ms a reading
    ASSERT_EQ(searchSlice("match", "", false, nullptr, nullptr, &error), -1);
    for (int i = 0; i < 9; i++) delete_elem(elem_list);
    for (result = searchSlice("match", "", true, nullptr, nullptr, &error); result == -1;)
        result = searchSlice("match", "", true, nullptr, nullptr, &error);
    EXPECT_EQ(result, 7);

    // A busy machine: the processor time hardly moves while the passing time
    // does, and a slice ends 20 ms past its budget; it waits for the
    // processor time up to then.
    now = 0;
    searchWallClock = []() { return now += CLOCKS_PER_SEC / 1000; };
    searchClock = []() { return clock_t(0); };
    slices = 0;
    for (result = searchSlice("match", "", false, nullptr, nullptr, &error); result == -1; slices++) {
        EXPECT_GE(now, clock_t(CLOCKS_PER_SEC * 40 / 1000)) << "a slice ended before its budget and the grace";
        now = 0;
        result = searchSlice("match", "", true, nullptr, nullptr, &error);
    }
    EXPECT_EQ(result, 7);
    EXPECT_GT(slices, 0);

    EXPECT_EQ(searchSlice("", "", false, nullptr, nullptr, &error), 0);
    app.searchMode = FIND_REGEX;
    EXPECT_EQ(searchSlice("(", "", false, nullptr, nullptr, &error), 0);
    EXPECT_EQ(error, "Error in question regex: Unmatched parenthesis.");
    EXPECT_EQ(searchSlice("(", "", true, nullptr, nullptr, &error), 0);
}

// A change between two slices that moves a matching item from after the item
// the count stopped at to before it, as a regrade moves an item in the
// list: the count starts again, and ends as a fresh count does.
TEST_F(ItemSearch, LiveSearchCountsAfreshAfterAChangeBetweenSlices) {
    for (u32 i = 1; i <= 50; i++) addTestItem(i, i % 10 == 0 ? "match" : "other", "x", 0, static_cast<u16>(i));
    new_elq("match q", "x", 0);
    static clock_t now;
    now = 0;
    searchClock = searchWallClock = []() { return now += CLOCKS_PER_SEC / 200; };  // 5 ms a reading
    FXString error;
    ASSERT_EQ(searchSlice("match", "", false, nullptr, nullptr, &error), -1);
    elem* last = find_elem_by_id(50);
    last->tmtrpt = last->stmtrpt = 0;
    reinsert_elem(last);
    ASSERT_EQ(elem_list, last);
    int result;
    for (result = searchSlice("match", "", true, nullptr, nullptr, &error); result == -1;)
        result = searchSlice("match", "", true, nullptr, nullptr, &error);
    int fresh;
    for (fresh = searchSlice("match", "", false, nullptr, nullptr, &error); fresh == -1;)
        fresh = searchSlice("match", "", true, nullptr, nullptr, &error);
    EXPECT_EQ(fresh, 6);
    EXPECT_EQ(result, fresh);
}

}  // namespace
