// Find's regular expressions are typed in the toolkit's syntax (FXRex, parsed
// with its newline flag) and matched by PCRE2, which can bound a match's
// work: this writes a pattern the toolkit's parser accepted in PCRE2's
// syntax with the toolkit's meaning. Every construct keeps what it means
// there (its classes, word assertions, line anchors, counted and lazy
// repeats, case and newline groups, lookaheads) but for two mends: a text is
// read as UTF-8 characters, so ".", a class or a repeat takes a whole
// character where the toolkit took one byte of it (\w, \d, \s and the word
// assertions stay ASCII as it defines them, and a character escape above
// 127 is the character of that number); and a possessive repeat takes what
// it matches, where the toolkit's takes nothing, as a lookahead would. Two
// faults of the toolkit's matcher are not kept either: its counted repeat of
// a group counts an iteration again when the match backtracks into the
// group, so that "(a|ab){2}" finds "ab" and "^(a|ab){2}$" misses "aba"; and
// a repeated newline in its case-insensitive group never matches
// ("(?i\n+)"). Here each means what it says.
#pragma once
#include <string>

// A pattern written for PCRE2.
struct translatedPattern {
    // For pcre2_compile with PCRE2_UTF, PCRE2_DOTALL, PCRE2_MULTILINE and
    // PCRE2_ALT_CIRCUMFLEX and a newline of "\n" alone, and PCRE2's own
    // character tables; it matches anywhere in a text.
    std::string text;
    bool possessive = false;  // holds a possessive repeat, whose meaning here is not the toolkit's
};

// The deepest nesting of groups a pattern may have: the toolkit's parser
// recurses once a level and runs out of stack some thousands deep.
const int kPatternNestingLimit = 200;

// Whether a pattern nests its groups deeper than kPatternNestingLimit; its
// classes and escapes read as the toolkit's parser reads them.
bool patternNestsTooDeep(const char* pattern, int length);

// The pattern of `length` bytes, which the toolkit's parser accepted with
// its newline flag and which nests no deeper than the limit, in PCRE2's
// syntax. A counted repeat is written as what it means over texts of at most
// longestText characters: a count no such text can hold, as a repeat that
// never matches or has no upper bound.
translatedPattern translatePattern(const char* pattern, int length, int longestText);
