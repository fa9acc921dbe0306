// The day tables' grid without a display: how many days and columns, where a
// day goes, the colour pattern and the date texts.
#include "collection/day_grid.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include "process_state.h"

namespace {

// The day count is the latest item's distance from today, held to 0..2048, plus two: one entry for
// everything overdue and one for today. Columns come in pairs of fourteen rows, so 12 days ahead
// gives 14 days in one pair, while 13 ahead gives 15 days and starts a second pair.
TEST(DayGrid, DaysAndColumns) {
    const struct {
        int lastDue, days, columns;
    } cases[] = {{-30, 2, 2}, {-1, 2, 2},   {0, 2, 2},       {1, 3, 2},       {12, 14, 2},
                 {13, 15, 4}, {26, 28, 4},  {27, 29, 6},     {2048, 2050, 294}, {2049, 2050, 294},
                 {2100, 2050, 294}, {65535, 2050, 294}};
    for (const auto& c : cases) {
        EXPECT_EQ(scheduledDays(c.lastDue), c.days) << c.lastDue;
        EXPECT_EQ(dayGridColumns(c.days), c.columns) << c.lastDue;
    }
    EXPECT_EQ(dayGridColumns(1), 2) << "the first day of a database";
    EXPECT_EQ(dayGridColumns(70), 10);
    EXPECT_EQ(dayGridColumns(71), 12);
    // The limit of 2050 days belongs to the schedule, not to the column count: 65536 / 14 is a
    // little over 4681, so 4682 pairs are needed.
    EXPECT_EQ(dayGridColumns(65536), 2 * 4682);
}

// Day d goes to row d % 14 of pair d / 14. For 2049 that is 146 * 14 + 5, hence row 5 and columns
// 292 and 293.
TEST(DayGrid, DaysRunDownColumnPairs) {
    const struct {
        int d, row, dateCol, numberCol;
    } cases[] = {{0, 0, 0, 1}, {13, 13, 0, 1}, {14, 0, 2, 3}, {29, 1, 4, 5}, {2049, 5, 292, 293}};
    for (const auto& c : cases) {
        EXPECT_EQ(dayRow(c.d), c.row) << c.d;
        EXPECT_EQ(dayDateColumn(c.d), c.dateCol) << c.d;
        EXPECT_EQ(dayNumberColumn(c.d), c.numberCol) << c.d;
    }
}

TEST(DayGrid, ColoursRepeatEveryFourColumns) {
    const FXColor grey = FXRGB(230, 230, 230), pink = FXRGB(255, 230, 230), cyan = FXRGB(230, 255, 255);
    // Weeks in pairs of columns: grey and pink rows, then cyan rows and white.
    struct Cell {
        int row, col;
        bool coloured;
        FXColor color;
    } cells[] = {
        {0, 0, true, grey},  {1, 0, true, pink},  {0, 1, true, grey},  {13, 1, true, pink},
        {0, 2, true, cyan},  {1, 2, false, 0},    {12, 3, true, cyan}, {13, 3, false, 0},
        {2, 4, true, grey},  {3, 5, true, pink},  {4, 6, true, cyan},  {5, 7, false, 0},
        {10, 11, true, cyan}, {11, 11, false, 0},
    };
    for (const Cell& c : cells) {
        FXColor got = 0;
        EXPECT_EQ(dayCellColor(c.row, c.col, &got), c.coloured) << c.row << "," << c.col;
        // Where no colour is reported, the value in `got` carries no meaning and is not compared.
        if (c.coloured) {
            EXPECT_EQ(got, c.color) << c.row << "," << c.col;
        }
    }
}

TEST(DayGrid, DateTextsAreLocalCalendarDays) {
    ScopedEnv zone("TZ", "UTC");
    EXPECT_EQ(dayDateText(1600041600), "2020-09-14");
    // The last second of the UTC day must still give the same date.
    EXPECT_EQ(dayDateText(1600041600 + 86399), "2020-09-14");
    EXPECT_EQ(dayDateText(1600041600 + 86400 * 120), "2021-01-12");
    zone.set("Europe/Warsaw");
    EXPECT_EQ(dayDateText(1600041600 - 3600), "2020-09-14") << "23:00 UTC is 01:00 in Warsaw";
}

}  // namespace
