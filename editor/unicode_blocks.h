// The named Unicode blocks of the character picker, their groups, and the
// pages of 256 code points the picker shows: which block a page falls in,
// where a block starts, and how Prev and Next step through the pages.
#pragma once

// A named block of the Basic Multilingual Plane.
struct unicodeRange {
    const char* english;  // name in the English interface
    const char* polish;   // name in the Polish interface
    int first;            // first code point
    int last;             // last code point
    int group;            // 0..unicodeGroupCount-1
};

// The blocks in the order the picker lists and searches them.
extern const unicodeRange unicodeRanges[];
extern const int unicodeRangeCount;
// The groups the group list offers after its blank first item.
extern const int unicodeGroupCount;

// The name of a block or a group in the interface language.
const char* unicodeRangeName(const unicodeRange& range);
const char* unicodeGroupName(int group);

// Index of the first block in table order that shares a code point with the
// page starting at pageStart, or -1 when none does.
int firstRangeOnPage(int pageStart);
// Index of the block of this group with this name in the interface
// language (the first one when two share it), or -1.
int findRange(int group, const char* name);

// A page is 256 code points starting at hi*4096 + lo*256, hi and lo 0..15;
// its number is hi*16 + lo, 0x00..0xFF.
const int lastPage = 0xFF;
inline int pageStart(int page) { return page * 256; }
inline int pageOf(int codePoint) { return codePoint / 256; }
// The page after or before this one; the same page at either end.
int nextPage(int page);
int prevPage(int page);
