// The built-in quotations in both languages and the default database folder.
#include "engine/clock.h"
#include "framework/datadir.h"
#include "framework/language.h"
#include "framework/quotes.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>

TEST(Quotes, TablesEndWhereTheLanguageSays) {
    struct {
        int language;
        unsigned entries;
        const char* motto;
    } cases[] = {{1, 31, "\"Minimum time, maximum effect.\""},
                 {0, 31, "\"Minimum time, maximum effect.\""},
                 {2, 9, "\"Minimum czasu, maksimum efektu.\""}};
    for (auto& c : cases) {
        interfaceLanguage = c.language;
        EXPECT_STREQ(getQuote(0), c.motto);
        EXPECT_EQ(getQuote(c.entries), nullptr) << "language " << c.language;
        std::set<std::string> distinct;
        for (unsigned i = 0; i < c.entries; i++) {
            const char* quote = getQuote(i);
            ASSERT_NE(quote, nullptr) << i;
            std::string q = quote;
            distinct.insert(q);
            // A quotation in double quotes, then " - " and its author; the motto has none.
            ASSERT_EQ(q.front(), '"') << q;
            size_t close = q.rfind("\" - ");
            if (i == 0)
                EXPECT_EQ(q.back(), '"') << q;
            else
                EXPECT_TRUE(close != std::string::npos && close + 4 < q.size()) << q;
        }
        EXPECT_EQ(distinct.size(), c.entries);
    }
}

TEST(Quotes, RandomQuoteFollowsTheClock) {
    struct {
        int language;
        time_t now;
        unsigned index;
    } cases[] = {{1, 1700000000, 1700000000 % 31}, {1, 1700000001, 1700000001 % 31}, {2, 1700000000, 1700000000 % 9}};
    for (auto& c : cases) {
        interfaceLanguage = c.language;
        vd_set_now(c.now);
        EXPECT_EQ(getRandomQuote(), getQuote(c.index)) << c.now;
    }
    vd_set_now(0);
}

TEST(DefaultDataDir, HomeJoinedOnceWithTheFolderName) {
    struct {
        const char* home;
        const char* expected;
    } cases[] = {{"/home/u", "/home/u/tessavorandb"}, {"/home/u/", "/home/u/tessavorandb"}};
    // The folder is fixed at its first use, so each case runs in a new process
    // started afresh, not a copy of this one that may have used it already.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv("HOME", c.home, 1);
                std::string first = defaultDataDir().text();
                setenv("HOME", "/elsewhere", 1);
                std::exit(first == c.expected && defaultDataDir() == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.home;
    }
    GTEST_FLAG_SET(death_test_style, style);
}
