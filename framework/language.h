// The interface language and the choice between the English and the Polish
// text of every pair the windows show.
#pragma once

// 0 not chosen ("Auto", behaves as English), 1 English, 2 Polish; any other
// value behaves as English.
extern int interfaceLanguage;

// The Polish text when the interface language is 2, else the English one; a
// language still 0 becomes 1 here. Returns one of its arguments, never a copy.
const char* langText(const char* english, const char* polish);
