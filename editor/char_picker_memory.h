// What the character picker remembers between uses in the options store
// ("Character Picker": "fontSize", "LastOpenedSection", "recently_used"),
// read back with range checks: a damaged store gives the defaults, never a
// page, a size or a character the picker cannot use.
#pragma once
#include <string>

// Number of recently used characters kept.
const int recentCharCount = 10;

// A code point the picker lets the user choose: printable, in the Basic
// Multilingual Plane and not a surrogate, so that it always makes valid UTF-8.
bool isPickableCodePoint(int codePoint);

// The page stored as "LastOpenedSection" (hi*16 + lo); page 00 for anything
// outside 0x00..0xFF.
int storedPage(int value);

// Smallest and largest character size in points.
const int minPickerFontSize = 6;
const int maxPickerFontSize = 48;
// A size in points brought into the allowed range; 0 ("the area font's size")
// stays 0, and so does anything negative.
int clampPickerFontSize(int points);

// The recent list: recentCharCount code points, most recent first, 0 = empty.
struct recentChars {
    int codePoint[recentCharCount] = {};  // entries; the empty ones come last
};

// Reads "recently_used": the first recentCharCount comma-separated fields;
// fields that are not a pickable code point in decimal are passed over.
recentChars parseRecentChars(const char* text);
// The non-empty entries joined by "," in order; empty when there are none.
std::string formatRecentChars(const recentChars& recent);
// The chosen character moves one place forward when it is in the list
// already; otherwise it comes first and the last entry drops out.
void promoteRecentChar(recentChars& recent, int codePoint);
// How many entries are not empty.
int recentCharsUsed(const recentChars& recent);
