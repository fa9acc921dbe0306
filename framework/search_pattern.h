// A regular expression the user typed into Find, matched with a bound on the
// work of every match. A backtracking matcher can take minutes over one long
// item for a pattern as plain as ".*.*1234"; here a match that reaches the
// bound stops and says so, and the search gives up with a message rather
// than hold the window.
#pragma once
#include <fx.h>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

// The outcome of one match.
enum class patternMatch { no, yes, tooComplex };

// The kinds of a pattern's compile errors, numbered as the messages were
// first written for the toolkit's own expression parser.
enum patternError {
    PATTERN_EMPTY = 1,  // kept in the numbering: an empty pattern is never compiled
    PATTERN_PAREN,
    PATTERN_BRACKET,
    PATTERN_BRACE,
    PATTERN_RANGE,
    PATTERN_ESCAPE,
    PATTERN_COUNT,
    PATTERN_NO_ATOM,
    PATTERN_REPEAT,     // kept in the numbering: a repeat after a repeat is a repeat of nothing here
    PATTERN_REFERENCE,
    PATTERN_CLASS,
    PATTERN_COMPLEX,
    PATTERN_MEMORY,
    PATTERN_TOKEN,
};
// The description of a patternError in the interface language; empty for a
// number that is none.
const char* regexErrorText(int code);

// The syntax is Perl's (classes, \d, \w, anchors, alternation, lazy
// quantifiers) over UTF-8 text read as characters: \w takes Polish letters,
// "." one whole character and newlines too, ^ and $ every line's ends.
class searchPattern {
public:
    searchPattern() {}
    ~searchPattern();
    // Compiles the pattern, in place of any before; false when it does not
    // compile, with *errorCode the kind of its error (patternError).
    bool compile(const FXString& pattern, bool ignoreCase, int* errorCode);
    // Whether the pattern matches somewhere in the text; no match without
    // a successful compile.
    patternMatch find(const FXString& text);

private:
    searchPattern(const searchPattern&);
    searchPattern& operator=(const searchPattern&);
    void release();

    pcre2_real_code_8* code = nullptr;           // the compiled pattern, null before a compile
    pcre2_real_match_data_8* data = nullptr;     // where a match leaves its bounds, made with code
    pcre2_real_match_context_8* limits = nullptr;  // the bounds on a match's work, made at the first compile
};
