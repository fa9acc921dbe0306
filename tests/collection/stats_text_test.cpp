// The general page's text from a statistics record, in both languages.
#include "collection/stats_text.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "framework/language.h"
#include "process_state.h"

namespace {

// Checks the text built from one statistics record, filled afresh before each test with mostly
// distinct figures so that swapped fields show up. A test picks the language through the global
// interfaceLanguage, may change a few fields, then compares the whole text or a part of it.
class GeneralText : public ::testing::Test {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    void SetUp() override {
        // Clears the record first, so a field given no figure below does not hold an indeterminate
        // value.
        s = {};
        s.items = 1234;
        s.categories = 7;
        s.today = 100;
        s.max_ivl = 2047, s.min_ivl = 1, s.mean_ivl = 300;
        s.max_livl = 1500, s.min_livl = 0, s.mean_livl = 200;
        s.max_rllivl = 1600, s.min_rllivl = 2, s.mean_rllivl = 210;
        s.max_rp = 127;
        s.mean_grade = 3.456f;
        s.mean_rp = 4.5f;
        s.sum_rp = 5553;
        s.cases = 1600;
        s.user_cases = 57;
        s.items_per_day = 12.34f;
        s.time_of_start = 1600041600 + 9 * 3600 + 5 * 60;  // 2020-09-14 09:05 UTC
    }
    // The language is a global, so it is put back to 0 here to keep one test's choice from
    // reaching the next.
    void TearDown() override { interfaceLanguage = 0; }
    db_stats s;
};

TEST_F(GeneralText, EnglishFiguresInOrder) {
    interfaceLanguage = 1;
    // The queue length, 42, is passed beside the record. Means are rounded to two decimals: 3.456
    // gives 3.46, and 4.5 gives 4.50.
    EXPECT_EQ(std::string(generalStatsText(s, 42).text()),
              "First run: 2020-09-14 09:05\nItems: 1234; in queue: 42; categories: 7; days: 100\n"
              "New items per day: 12.34\n\n"
              "Max last interval: by ANN: 1500, real: 1600 days\nMin last interval: by ANN: 0, real: 2 days\n"
              "Mean last interval: by ANN: 200, real: 210 days\n"
              "Current max/min/mean interval computed by ANN: 2047/1/300 days\n\n"
              "Sum of all scheduled-and-executed reviews: 5553\n"
              "Max scheduled-and-executed reviews of an item so far: 127\n"
              "Mean number of reviews per item: 4.50\nMean grade: 3.46\n\n"
              "Unique feedback cases to train ANN: 1600 (from user: 57)");
}

TEST_F(GeneralText, PolishHasItsFirstBlankLineAfterTheCurrentInterval) {
    interfaceLanguage = 2;
    std::string text = generalStatsText(s, 42).text();
    // Compares everything before the first blank line. With no blank line, find gives npos and
    // substr the whole text, so the comparison fails then too.
    EXPECT_EQ(text.substr(0, text.find("\n\n")),
              "Pierwsze uruchomienie: 2020-09-14 09:05\nElementów: 1234; w kolejce: 42; kategorii: 7; dni: 100\n"
              "Nowych elementów/dzień: 12.34\n"
              "Maksymalny ostatni interwał: wg SSN: 1500, rzeczywisty: 1600 dni\n"
              "Minimalny ostatni interwał: wg SSN: 0, rzeczywisty: 2 dni\n"
              "Średni ostatni interwał: wg SSN: 200, rzeczywisty: 210 dni\n"
              "Aktualny maks./min./średni interwał obliczony przez SSN: 2047/1/300 dni");
    EXPECT_NE(text.find("\n\nPrzypadków do trenowania SSN: 1600 (w tym od użytkownika: 57)"), std::string::npos);
}

TEST_F(GeneralText, FirstDayShowsNoNewItemsPerDay) {
    interfaceLanguage = 1;
    s.today = 0;
    // SetUp left 12.34 here, so the rate is zeroed along with the day count.
    s.items_per_day = 0.0f;
    std::string text = generalStatsText(s, 0).text();
    EXPECT_NE(text.find("days: 0\nNew items per day: 0.00\n"), std::string::npos) << text;
}

}  // namespace
