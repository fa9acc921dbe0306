// The character picker's remembered page, size and recent characters.
#include "editor/char_picker_memory.h"

#include <cstring>

// Checks the picker's stored values and keeps its list of recent characters. parseRecentChars
// passes each field through decimalField and isPickableCodePoint and packs the accepted ones from
// the front; formatRecentChars writes them back in the same form. 0 can mark an empty entry
// because no code point under 33 is accepted.
bool isPickableCodePoint(int codePoint) {
    return codePoint >= 33 && codePoint <= 0xFFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

int storedPage(int value) {
    return value >= 0 && value <= 0xFF ? value : 0;
}

int clampPickerFontSize(int points) {
    if (points <= 0) return 0;
    if (points < minPickerFontSize) return minPickerFontSize;
    return points > maxPickerFontSize ? maxPickerFontSize : points;
}

namespace {

// The field's value when it is a decimal number and nothing else, else -1.
int decimalField(const char* begin, const char* end) {
    while (begin < end && *begin == ' ') begin++;
    // Nine digits at most keep value inside a 32-bit int; -1 is later turned down by
    // isPickableCodePoint.
    if (begin == end || end - begin > 9) return -1;
    int value = 0;
    for (const char* p = begin; p < end; p++) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
    }
    return value;
}

}  // namespace

recentChars parseRecentChars(const char* text) {
    recentChars recent;
    if (!text) return recent;
    int used = 0;
    const char* field = text;
    // Counts fields read, not accepted: "65,x,66" uses three turns and gives 65, 66 with no gap.
    for (int read = 0; read < recentCharCount; read++) {
        const char* comma = strchr(field, ',');
        const char* end = comma ? comma : field + strlen(field);
        int value = decimalField(field, end);
        if (isPickableCodePoint(value)) recent.codePoint[used++] = value;
        if (!comma) break;
        field = comma + 1;
    }
    return recent;
}

std::string formatRecentChars(const recentChars& recent) {
    std::string out;
    for (int cp : recent.codePoint) {
        if (!cp) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(cp);
    }
    return out;
}

void promoteRecentChar(recentChars& recent, int codePoint) {
    for (int k = 0; k < recentCharCount; k++) {
        if (recent.codePoint[k] != codePoint) continue;
        // From 65, 66, 67, choosing 67 gives 65, 67, 66; the first entry stays put.
        if (k > 0) {
            recent.codePoint[k] = recent.codePoint[k - 1];
            recent.codePoint[k - 1] = codePoint;
        }
        return;
    }
    // The ranges overlap, hence memmove.
    memmove(recent.codePoint + 1, recent.codePoint, (recentCharCount - 1) * sizeof(int));
    recent.codePoint[0] = codePoint;
}

int recentCharsUsed(const recentChars& recent) {
    int n = 0;
    for (int cp : recent.codePoint) n += cp != 0;
    return n;
}
