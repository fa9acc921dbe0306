// A regular expression the user typed into Find, in the toolkit's syntax,
// matched with a bound on the work of every match over a text. A
// backtracking matcher can take minutes over one long item for a pattern as
// plain as "(x+x+)+y"; here a match that reaches the bound stops and says
// so, and the search gives up with a message rather than hold the window.
#pragma once
#include "engine/items.h"
#include <fx.h>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

// The outcome of one match.
enum class patternMatch { no, yes, tooComplex };

// The kinds of a pattern's compile errors: the toolkit's parser's own
// (FXRexError), whose numbers these are.
enum patternError {
    PATTERN_EMPTY = 1,
    PATTERN_PAREN,
    PATTERN_BRACKET,
    PATTERN_BRACE,
    PATTERN_RANGE,
    PATTERN_ESCAPE,
    PATTERN_COUNT,
    PATTERN_NO_ATOM,
    PATTERN_REPEAT,
    PATTERN_REFERENCE,
    PATTERN_CLASS,
    PATTERN_COMPLEX,    // also a pattern nested too deep, or too large once written out for the matcher
    PATTERN_MEMORY,
    PATTERN_TOKEN,
};
// The description of a patternError in the interface language; empty for a
// number that is none.
const char* regexErrorText(int code);

// A pattern lower-cased for a search that ignores case, which lower-cases
// the texts too: the character after each backslash is left as typed, so
// that \D stays the class it is rather than become \d.
FXString lowerPattern(const FXString& pattern);

// The longest text a pattern is matched against, in bytes: an item's text.
const int kLongestSearchText = MAX_TEXT_CREATE;

// The syntax and meaning are the toolkit's, as its parser reads a pattern
// with the newline flag (framework/pattern_translation.h says what differs:
// a text is read as UTF-8 characters, a possessive repeat takes what it
// matches, and two faults of the toolkit's matcher are not kept). Case is
// the caller's: it lower-cases both sides.
class searchPattern {
public:
    searchPattern() {}
    ~searchPattern();
    // Compiles the pattern, in place of any before; false when it does not
    // compile, with *errorCode the kind of its error (patternError): the
    // toolkit's parser decides.
    bool compile(const FXString& pattern, int* errorCode);
    // Whether the pattern matches somewhere in the text, of at most
    // kLongestSearchText bytes; no match without a successful compile. The
    // work of the match, over every place it may start, has one bound.
    patternMatch find(const FXString& text);

private:
    searchPattern(const searchPattern&);
    searchPattern& operator=(const searchPattern&);
    void release();

    pcre2_real_code_8* code = nullptr;           // the compiled pattern, null before a compile
    pcre2_real_match_data_8* data = nullptr;     // where a match leaves its bounds, made with code
    pcre2_real_match_context_8* limits = nullptr;  // the bounds on a match's work, made at the first compile
};
