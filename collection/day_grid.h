// The grid of the day tables: one number per day, days running down columns
// of 14, each column of numbers with a column of dates on its left. Where a
// day goes, how many columns a number of days takes, and the cell colours.
#pragma once
#include <fx.h>

const int dayGridRows = 14;  // days per column

// Columns for `days` days: a date and a number column per 14 days.
int dayGridColumns(int days);
// The row of day index d, and the columns of its date and its number.
int dayRow(int d);
int dayDateColumn(int d);
int dayNumberColumn(int d);
// The background of a day's cells, repeating every four columns; false when
// the cell keeps the table's own background.
bool dayCellColor(int row, int col, FXColor* color);
// Days of the scheduled-reviews table: "Before today", "Today" and each day
// up to the last scheduled one, lastDue days from today (negative when every
// item is overdue); at most 2050.
int scheduledDays(int lastDue);
// The date text ("%d-%02d-%02d") of the local calendar day of a moment.
FXString dayDateText(time_t moment);
