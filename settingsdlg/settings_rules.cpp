// Field checks and row-value tables of the settings dialog.
#include "settingsdlg/settings_rules.h"
#include "framework/language.h"
#include <cstdlib>

namespace {

// Hours between exports, except -1 (synchronise at start and exit), 1 (export
// on exit) and 0 (off).
const int netModeValues[] = {0, -1, 1, 4, 12, 24, 72, 168};
const int netModeCount = sizeof(netModeValues) / sizeof(netModeValues[0]);

// The position in this table is the row in the autosave lists, so its order must match their
// texts: row 3 stands for 8, row 6 for -1.
const int saveFrequencyValues[] = {1, 2, 4, 8, 16, 32, -1};
const int saveFrequencyCount = sizeof(saveFrequencyValues) / sizeof(saveFrequencyValues[0]);

// Linear search for the first match. The fallback row is what a list shows for a value it doesn't
// offer.
int rowOf(const int* values, int count, int value, int fallback = 0) {
    for (int row = 0; row < count; row++)
        if (values[row] == value) return row;
    return fallback;
}

// A row outside the table, -1 included, gives the first value, so the array is never read out of
// bounds.
int valueOf(const int* values, int count, int row) {
    return values[row >= 0 && row < count ? row : 0];
}

}  // namespace

// The fixed base 10 matters for zero-padded text: "08" gives 8, where an automatic base would take
// it as octal and stop at 0. Trailing text is ignored, so "12ab" gives 12.
int leadingInteger(const FXString& text) {
    return (int)strtol(text.text(), nullptr, 10);
}

bool softLimitAccepted(int limit) {
    return limit == 0 || limit >= 20;
}

bool newDayAccepted(const FXString& text) {
    static const FXRex pattern("^[0-2]?\\d:[0-5]\\d$");
    FXint begin = 0, end = 0;
    // The whole text, not one line of it.
    return pattern.match(text, &begin, &end) && begin == 0 && end == text.length();
}

// Splits at the first colon: "7:05" gives hour 7 and minute 5.
void newDayTime(const FXString& text, int& hour, int& minute) {
    hour = leadingInteger(text.before(':'));
    minute = leadingInteger(text.after(':'));
}

int netModeRow(int netmode) {
    return rowOf(netModeValues, netModeCount, netmode);
}

int netModeValue(int row) {
    return valueOf(netModeValues, netModeCount, row);
}

int saveFrequencyRow(int count) {
    return rowOf(saveFrequencyValues, saveFrequencyCount, count);
}

int saveFrequencyValue(int row) {
    return valueOf(saveFrequencyValues, saveFrequencyCount, row);
}

int counterRow(const FXString& order, int position) {
    if (position < 0 || position >= order.length()) return 0;
    char c = order[position];
    return c >= '0' && c <= '5' ? c - '0' : 0;
}

FXString counterOrder(const FXString& order, const int rows[4]) {
    // Pads before the loop, since the loop assigns to characters that must already exist. Order
    // "31" becomes "3100", and rows 1, 2, 0, 5 then make it "1205".
    FXString result = order;
    while (result.length() < 4) result += '0';
    // Each row must be a single digit, 0 to 9, for the sum to be a digit character.
    for (int k = 0; k < 4; k++) result[k] = (FXchar)('0' + rows[k]);
    return result;
}

const char* gradeLabel(int grade, int mode) {
    static const char* const names[6] = {"Null", "Fail", "Poor", "Pass", "Good", "Ideal"};
    static const char* const digits[6] = {"0", "1", "2", "3", "4", "5"};
    static const char* const letters[6] = {"F", "E", "D", "C", "B", "A"};
    if (grade < 0 || grade > 5) return "";
    if (mode == 2) return letters[grade];
    if (mode == 1) return digits[grade];
    return langText(names[grade], digits[grade]);
}

int gradeLabelsRow(int mode, bool polish) {
    if (polish) return mode == 2 ? 1 : 0;
    return mode > 2 ? 2 : (mode < 0 ? 0 : mode);
}

// Moves only w[k], never a neighbour, and k must be 0 to 5. The upper neighbour is checked first:
// with w[3] at 70, a w[2] of 68 exceeds 66 and drops to 65. Grades 0 and 5 have their own cases
// because w[-1] and w[6] don't exist.
void correctGradeWeight(int w[6], int k) {
    // Each weight keeps at least 4 clear of the next one up and the one below.
    if (k < 5 && w[k] > w[k + 1] - 4) w[k] = w[k + 1] - 5;
    switch (k) {
    case 0:
        if (w[0] < 25) w[0] = 25;
        if (w[0] > 60) w[0] = 60;
        break;
    case 4:
        if (w[4] < w[3] + 4) w[4] = w[3] + 5;
        // Only values under 80 jump to 85; one from 80 to 84 stays.
        if (w[4] < 80) w[4] = 85;
        if (w[4] > 115) w[4] = 115;
        break;
    case 5:
        if (w[5] > 150) w[5] = 150;
        // With w[4] at 100, a w[5] of 90 first rises to 105, then to the floor of 110 below.
        if (w[5] < w[4] + 4) w[5] = w[4] + 5;
        if (w[5] < 110) w[5] = 110;
        break;
    default:
        if (w[k] < w[k - 1] + 4) w[k] = w[k - 1] + 5;
        break;
    }
}

int clampPadding(int padding) {
    return padding < 0 ? 0 : (padding > 300 ? 300 : padding);
}

namespace {
// The functions below pass 6 as the count for both tables, so adding or removing an entry means
// changing those calls too.
const int sizeLimitValues[] = {100, 200, 400, 600, 1024, 2048};
const int shrinkValues[] = {0, 1, 50, 100, 300, 600};
}  // namespace

int sizeLimitRow(int kib) {
    return rowOf(sizeLimitValues, 6, kib, 2);
}

int sizeLimitValue(int row) {
    return valueOf(sizeLimitValues, 6, row);
}

int shrinkRow(int kib) {
    return rowOf(shrinkValues, 6, kib);
}

int shrinkValue(int row) {
    return valueOf(shrinkValues, 6, row);
}

bool sizeLimitAllowed(int limitKib, int shrinkKib) {
    return limitKib < 1024 || shrinkKib != 0;
}

// The result always passes sizeLimitAllowed(). With shrinking off, 2048 comes down to 600 while
// 400 stays; with any other threshold the limit is returned unchanged.
int sizeLimitWithShrink(int limitKib, int shrinkKib) {
    return shrinkKib == 0 && limitKib >= 600 ? 600 : limitKib;
}
