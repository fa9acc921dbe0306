// Field checks and row-value tables of the settings dialog.
#include "settingsdlg/settings_rules.h"
#include <cstdlib>

namespace {

// Hours between exports, except -1 (synchronise at start and exit), 1 (export
// on exit) and 0 (off).
const int netModeValues[] = {0, -1, 1, 4, 12, 24, 72, 168};
const int netModeCount = sizeof(netModeValues) / sizeof(netModeValues[0]);

const int saveFrequencyValues[] = {1, 2, 4, 8, 16, 32, -1};
const int saveFrequencyCount = sizeof(saveFrequencyValues) / sizeof(saveFrequencyValues[0]);

int rowOf(const int* values, int count, int value) {
    for (int row = 0; row < count; row++)
        if (values[row] == value) return row;
    return 0;
}

int valueOf(const int* values, int count, int row) {
    return values[row >= 0 && row < count ? row : 0];
}

}  // namespace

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
    FXString result = order;
    while (result.length() < 4) result += '0';
    for (int k = 0; k < 4; k++) result[k] = (FXchar)('0' + rows[k]);
    return result;
}
