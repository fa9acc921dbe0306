// The Find matcher over a small collection: each mode with its options, the
// category set, separate learning and queue searches, pattern errors, the
// Similar windows, and the live search's slices with a clock the test moves,
// counting afresh after the items changed between two of them.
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
    interfaceLanguage = 2;
    found("(", "", nullptr, &error);
    EXPECT_EQ(error, "Błąd w wyrażeniu regularnym pytania: Brakuje nawiasu.");
    EXPECT_STREQ(regexErrorText(15), "");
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
