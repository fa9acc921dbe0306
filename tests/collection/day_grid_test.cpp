// The day tables' grid without a display: how many days and columns, where a
// day goes, the colour pattern and the date texts.
#include "collection/day_grid.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(dayGridColumns(65536), 2 * 4682);
}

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
    for (int col = 0; col < 12; col++) {
        for (int row = 0; row < 14; row++) {
            FXColor c = 0;
            bool coloured = dayCellColor(row, col, &c);
            bool firstPair = col % 4 < 2;
            if (row % 2 == 0) {
                EXPECT_TRUE(coloured);
                EXPECT_EQ(c, firstPair ? grey : cyan) << row << "," << col;
            } else {
                EXPECT_EQ(coloured, firstPair) << row << "," << col;
                if (firstPair) {
                    EXPECT_EQ(c, pink);
                }
            }
        }
    }
}

TEST(DayGrid, DateTextsAreLocalCalendarDays) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(dayDateText(1600041600), "2020-09-14");
    EXPECT_EQ(dayDateText(1600041600 + 86399), "2020-09-14");
    EXPECT_EQ(dayDateText(1600041600 + 86400 * 120), "2021-01-12");
    setenv("TZ", "Europe/Warsaw", 1);
    tzset();
    EXPECT_EQ(dayDateText(1600041600 - 3600), "2020-09-14") << "23:00 UTC is 01:00 in Warsaw";
    setenv("TZ", "UTC", 1);
    tzset();
}

}  // namespace
