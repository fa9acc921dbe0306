// The picker's block table. The names are data shown in the range list, not
// toolkit texts, so they stay out of the translator.
#include "editor/unicode_blocks.h"

#include "framework/language.h"

#include <cstring>

// Each row holds the English name, the Polish name, the first and last code point (both included)
// and the index of its group in groupNames. Row order matters: firstRangeOnPage and findRange
// return the first row that fits, so moving a row can change which block is chosen for a page.
// Blocks may overlap or appear twice; 0x2100 to 0x214F stands in group 5 and again in group 7. A
// new row needs a group number that exists in groupNames, since unicodeGroupName gives an empty
// name for others.
const unicodeRange unicodeRanges[] = {
    {"Arabic", "Arabski", 0x0600, 0x06FF, 0},
    {"Arabic Supplement", "Arabski - dodatek", 0x0750, 0x077F, 0},
    {"Armenian", "Ormiański", 0x0530, 0x058F, 0},
    {"Bengali", "Bengalski", 0x0980, 0x09FF, 0},
    {"Bopomofo", "Bopomofo", 0x3100, 0x312F, 0},
    {"Cyrillic", "Cyrylica", 0x0400, 0x04FF, 0},
    {"Cyrillic Supplement", "Cyrylica - dodatek", 0x0500, 0x052F, 0},
    {"Devanagari", "Dewanagari", 0x0900, 0x097F, 0},
    {"Georgian", "Gruziński", 0x10A0, 0x10FF, 0},
    {"Greek and Coptic", "Grecki i koptyjski", 0x0370, 0x03FF, 0},
    {"Greek Extended", "Grecki rozszerzony", 0x1F00, 0x1FFF, 0},
    {"Gujarati and Gurmukhi", "Gudźarati i Gurmukhi", 0x0A80, 0x0AFF, 0},
    {"Hangul Jamo", "Dzamo hangyl", 0x1100, 0x11FF, 0},
    {"Hangul Syllables", "Dzamo - sylaby", 0xAC00, 0xD7AF, 0},
    {"Hebrew", "Hebrajhski", 0x0590, 0x05FF, 0},
    {"Latin", "Łacina", 0x0000, 0x00FF, 0},
    {"Latin Extended Additional", "Łacina rozszerzona", 0x1E00, 0x1EFF, 0},
    {"Latin Extended-A&B", "Łacina rozszerzona - A i B", 0x0100, 0x024F, 0},
    {"Latin Extended-C", "Łacina rozszerzona - C", 0x2C60, 0x2C7F, 0},
    {"Latin Extended-D", "Łacina rozszerzona - D", 0xA720, 0xA7FF, 0},
    {"Myanmar", "Birmański", 0x1000, 0x109F, 0},
    {"Ogham, Runic", "Ogamiczne pismo; Runiczny", 0x1680, 0x16FF, 0},
    {"Tamil", "Tamilski", 0x0B80, 0x0BFF, 0},
    {"Telugu", "Telugu", 0x0C00, 0x0C7F, 0},
    {"Unified Canadian Aboriginal Syllabics", "Ujednolicony sylabariusz rdzennych Kanadyjczyków", 0x1400, 0x167F, 0},
    {"Japanese-Katakana", "Japoński - Katakana", 0x30A0, 0x30FF, 1},
    {"Japanese-Katakana Phonetic Extensions", "Japoński - rozsz. fonetyczne dla katakana", 0x31F0, 0x31FF, 1},
    {"Japanese-Hiragana", "Japoński - Hiragana", 0x3040, 0x309F, 1},
    {"Japanese-Kanbun", "Japoński - Kanbun", 0x3190, 0x319F, 1},
    {"Yi Radicals", "Yi - radykały", 0xA490, 0xA4CF, 1},
    {"Yi Syllables", "Yi - sylaby", 0xA000, 0xA48F, 1},
    {"IPA Extensions, Spacing Modifier Letters", "Rozszerzenia IPA, oddzielone litery modyfikujące", 0x0250, 0x02FF, 2},
    {"Phonetic Extensions", "Rozszerzenia fonetyczne", 0x1D00, 0x1D7F, 2},
    {"Modifier Tone Letters", "Modyfikujące litery tonów", 0xA700, 0xA71F, 2},
    {"Combining Diacritical Marks", "Składające znaki modyfikujące", 0x0300, 0x036F, 3},
    {"Combining Diacritical Marks Supplement", "Składające znaki modyfikujące - dodatek", 0x1DC0, 0x1DFF, 3},
    {"Combining Diacritical Marks for Symbols", "Składające znaki modyfikujące dla symboli", 0x20D0, 0x20FF, 3},
    {"General Punctuation", "Ogólna interpunkcja", 0x2000, 0x206F, 4},
    {"Supplemental Punctuation", "Dodatkowe znaki interpunkcyjne", 0x2E00, 0x2E7F, 4},
    {"Arrows", "Strzałki", 0x2190, 0x21FF, 5},
    {"Supplemental Arrows-A", "Dodatkowe strzałki - A", 0x27F0, 0x27FF, 5},
    {"Supplemental Arrows-B", "Dodatkowe strzałki - B", 0x2900, 0x297F, 5},
    {"Miscellaneous Symbols and Arrows", "Różne symbole i strzałki", 0x2B00, 0x2B11, 5},
    {"Braille Patterns", "Pismo Braille'a", 0x2800, 0x28FF, 5},
    {"Control Pictures", "Obrazy znaków sterujących", 0x2400, 0x243F, 5},
    {"Currency Symbols", "Symbole walut", 0x20A0, 0x20CF, 5},
    {"Geometric Symbols: Geometric Shapes", "Symbole geometryczne: kształty", 0x25A0, 0x25FF, 5},
    {"Geometric Symbols: Box Drawing", "Symbole geometryczne: figury", 0x2500, 0x257F, 5},
    {"Geometric Symbols: Block Elements", "Symbole geometryczne: elementy bloków", 0x2580, 0x259F, 5},
    {"Letterlike Symbols", "Symbole złożone z liter", 0x2100, 0x214F, 5},
    {"Math: Operators", "Matematyka: operatory", 0x2200, 0x22FF, 5},
    {"Math: Supplemental Mathematical Operators", "Matematyka: dodatkowe operatory", 0x2A00, 0x2AFF, 5},
    {"Math: Misc Mathematical Symbols-A", "Matematyka: różne symbole - A", 0x27C0, 0x27EF, 5},
    {"Math: Misc Mathematical Symbols-B", "Matematyka: rózne symbole - B", 0x2980, 0x29FF, 5},
    {"Misc Symbols and Arrows", "Różne symbole i strzałki", 0x2B00, 0x2BFF, 5},
    {"Misc Symbols", "Różne symbole", 0x2600, 0x26FF, 5},
    {"Misc Technical", "Różne znaki techniczne", 0x2300, 0x23FF, 5},
    {"Misc: Dingbats", "Dingbaty (ozdoby drukarskie)", 0x2700, 0x27BF, 5},
    {"Number Forms", "Ułamki i cyfry rzymskie", 0x2150, 0x218F, 5},
    {"OCR", "OCR", 0x2440, 0x245F, 5},
    {"CJK Radicals Supplement", "Radykały CJK", 0x2E80, 0x2EFF, 6},
    {"Ideographic Description Characters", "Znaki opisu ideograficznego", 0x2FF0, 0x2FFF, 6},
    {"CJK Strokes", "Kreski CJK", 0x31C0, 0x31EF, 6},
    {"CJK Symbols and Punctuation", "Symbole i znaki interpunkcyjne CJK", 0x3000, 0x303F, 6},
    {"CJK Unified Ideographs Extension A", "Rozszerzenie A ujednoliconych ideogramów CJK", 0x3400, 0x4DBF, 6},
    {"CJK Unified Ideographs", "Ujednolicone ideogramy CJK", 0x4E00, 0x9FFF, 6},
    {"Enclosed Alphanumerics", "Otoczone symbole alfanumeryczne", 0x2460, 0x24FF, 7},
    {"Superscripts and Subscripts", "Indeksy górne i dolne", 0x2070, 0x209F, 7},
    {"Letterlike Symbols", "Symbole literopodobne", 0x2100, 0x214F, 7},
};
// Taken from the table's size, so rows can be added or removed without touching a number. The
// loops below use it as their bound, and the row indices they return run from 0 to one less than
// this.
const int unicodeRangeCount = sizeof(unicodeRanges) / sizeof(unicodeRanges[0]);

namespace {

// The group list's names, in group order.
const char* const groupNames[][2] = {
    {"Modern Scripts", "Współczesne"},
    {"CJK", "CJK"},
    {"Phonetics", "Fonetyka"},
    {"Unified Diacritics", "Znaki diaktryczne"},
    {"Unified Punctuation", "Interpunkcja"},
    {"Unified Symbols", "Symbole"},
    {"Unihan CJKV Blocks", "Bloki CJKV Unihan"},
    {"Other Compatibility Blocks", "Inne Zakresy"},
};

}  // namespace

// Follows the name table in the same way. A new group belongs at the end of that table, because
// inserting one earlier would shift the meaning of the group numbers written in the rows above.
const int unicodeGroupCount = sizeof(groupNames) / sizeof(groupNames[0]);

// The name depends on the interface language, so it is a label to show and not a lasting key for a
// block.
const char* unicodeRangeName(const unicodeRange& range) {
    return langText(range.english, range.polish);
}

const char* unicodeGroupName(int group) {
    // Guards the array access: with the eight groups above, 0 to 7 are valid, and -1 or 8 gives an
    // empty string instead of reading outside the table.
    if (group < 0 || group >= unicodeGroupCount) return "";
    return langText(groupNames[group][0], groupNames[group][1]);
}

// Finds a block that shares code points with the 256 beginning at start, which is itself a code
// point and not a page number. Table order decides between several: for 0x2100 the result is
// Arrows, 0x2190 to 0x21FF, because its row comes before Letterlike Symbols, although that block
// begins exactly at 0x2100. A start of 0xE000 lies behind the end of the last block and gives -1,
// so check the result before using it as an index.
int firstRangeOnPage(int start) {
    for (int i = 0; i < unicodeRangeCount; i++)
        if (unicodeRanges[i].first < start + 256 && start < unicodeRanges[i].last) return i;
    return -1;
}

// Looks a block up by what the user sees: its group and its name in the current language. The
// group is needed because a name can occur in two of them, as "Letterlike Symbols" does in 5 and
// 7. The name must have been obtained in the language that is active now, otherwise the comparison
// fails and -1 comes back. It must not be null, as strcmp reads it.
int findRange(int group, const char* name) {
    for (int i = 0; i < unicodeRangeCount; i++)
        if (unicodeRanges[i].group == group && strcmp(unicodeRangeName(unicodeRanges[i]), name) == 0) return i;
    return -1;
}

// Stops at the last page instead of wrapping round, and also brings a page beyond the end back to
// lastPage.
int nextPage(int page) {
    return page < lastPage ? page + 1 : lastPage;
}

// Stops at page 0; a negative page becomes 0 too. Page 1 gives 0, and 0 stays 0.
int prevPage(int page) {
    return page > 0 ? page - 1 : 0;
}
