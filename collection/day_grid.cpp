// The grid of the day tables, worked out without a display.
#include "collection/day_grid.h"

#include <ctime>

// Places days in a grid filled down columns of 14, and words their dates. Adding 0.999 before
// truncating rounds a part column up: 14 days give 2 columns, 15 give 4, 0 give none.
int dayGridColumns(int days) { return 2 * (int)(days * 0.0714285746f + 0.999f); }

int dayRow(int d) { return d % dayGridRows; }

int dayDateColumn(int d) { return 2 * (d / dayGridRows); }

int dayNumberColumn(int d) { return dayDateColumn(d) + 1; }

bool dayCellColor(int row, int col, FXColor* color) {
    bool firstPair = col % 4 < 2;
    if (row % 2 == 0)
        *color = firstPair ? FXRGB(230, 230, 230) : FXRGB(230, 255, 255);
    else if (firstPair)
        *color = FXRGB(255, 230, 230);
    else
        return false;
    return true;
}

// A lastDue of 5 needs indices 0 to 6, so 7 days; 2048 already reaches 2050.
int scheduledDays(int lastDue) {
    if (lastDue < 0) return 2;
    if (lastDue >= 2049) return 2050;
    return lastDue + 2;
}

FXString dayDateText(time_t moment) {
    struct tm tm;
    if (!localtime_r(&moment, &tm)) return FXString();
    return FXStringFormat("%d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}
