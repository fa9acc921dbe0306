// Find's regular expressions on PCRE2, with its limits on a match's work.
#include "framework/search_pattern.h"
#include "framework/language.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// The work one match may do, in PCRE2's backtracking steps: about 10 ms of
// one processor, so that a slice of the live search ends at most that much
// past its budget, while a pattern that is not pathological never comes near
// it over the longest items (an 8 KB text is 8,000 start positions).
const uint32_t kMatchSteps = 1000000;
// How deep the backtracking may nest: a repeated group steps one deeper for
// each character it takes, and the longest items have some 8,000.
const uint32_t kMatchDepth = 100000;
// The memory one match's backtracking may hold, in KiB: what that depth
// needs for patterns with a dozen groups.
const PCRE2_SIZE kMatchHeapKib = 32 * 1024;

// The kind of a PCRE2 compile error.
patternError errorKind(int code) {
    switch (code) {
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_MISSING_CONDITION_CLOSING:
    case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
    case PCRE2_ERROR_PARENS_QUERY_R_MISSING_CLOSING: return PATTERN_PAREN;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET: return PATTERN_BRACKET;
    case PCRE2_ERROR_BACKSLASH_O_MISSING_BRACE: return PATTERN_BRACE;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE: return PATTERN_RANGE;
    case PCRE2_ERROR_END_BACKSLASH:
    case PCRE2_ERROR_END_BACKSLASH_C:
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
    case PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS:
    case PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE:
    case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
    case PCRE2_ERROR_INVALID_OCTAL:
    case PCRE2_ERROR_INVALID_HEXADECIMAL:
    case PCRE2_ERROR_OCTAL_BYTE_TOO_BIG:
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_BACKSLASH_N_IN_CLASS:
    case PCRE2_ERROR_BACKSLASH_C_SYNTAX:
    case PCRE2_ERROR_BACKSLASH_K_SYNTAX:
    case PCRE2_ERROR_MALFORMED_UNICODE_PROPERTY:
    case PCRE2_ERROR_UNKNOWN_UNICODE_PROPERTY: return PATTERN_ESCAPE;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG: return PATTERN_COUNT;
    case PCRE2_ERROR_QUANTIFIER_INVALID: return PATTERN_NO_ATOM;
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
    case PCRE2_ERROR_ZERO_RELATIVE_REFERENCE:
    case PCRE2_ERROR_BAD_RELATIVE_REFERENCE:
    case PCRE2_ERROR_BACKSLASH_G_SYNTAX:
    case PCRE2_ERROR_SUBPATTERN_NUMBER_TOO_BIG: return PATTERN_REFERENCE;
    case PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS:
    case PCRE2_ERROR_POSIX_NO_SUPPORT_COLLATING:
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS: return PATTERN_CLASS;
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PARENTHESES_STACK_CHECK:
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
    case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
    case PCRE2_ERROR_LOOKBEHIND_TOO_COMPLICATED:
    case PCRE2_ERROR_LOOKBEHIND_TOO_LONG:
    case PCRE2_ERROR_TOO_MANY_CAPTURES: return PATTERN_COMPLEX;
    case PCRE2_ERROR_HEAP_FAILED: return PATTERN_MEMORY;
    }
    return PATTERN_TOKEN;
}

}  // namespace

const char* regexErrorText(int code) {
    static const char* const texts[][2] = {
        {"Empty pattern.", "Pusty wzorzec."},
        {"Unmatched parenthesis.", "Brakuje nawiasu."},
        {"Unmatched bracket.", "Brakuje nawiasu kwadratowego."},
        {"Unmatched brace.", "Brakuje nawiasu klamrowego."},
        {"Bad character range.", "Błędny zakres znaku."},
        {"Bad escape sequence.", "Błędna sekwencja wyjścia."},
        {"Bad counted repeat.", "Błędne powtórzenie."},
        {"No atom preceding repetition.", "Brak atomu poprzedzającego powtórzenie."},
        {"Repeat following repeat.", "Powtórz następujące powtórzenie."},
        {"Bad backward reference.", "Błędny odniesienie do poprzednich znaków."},
        {"Bad character class.", "Błędna klasa znaku."},
        {"Expression too complex.", "Wyrażenie zbyt skomplikowane."},
        {"Out of memory.", "Brak pamięci."},
        {"Illegal token.", "Nieprawidłowy token."},
    };
    if (code < PATTERN_EMPTY || code > PATTERN_TOKEN) return "";
    return langText(texts[code - 1][0], texts[code - 1][1]);
}

searchPattern::~searchPattern() {
    release();
    pcre2_match_context_free(limits);
}

void searchPattern::release() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    data = nullptr;
    code = nullptr;
}

bool searchPattern::compile(const FXString& pattern, bool ignoreCase, int* errorCode) {
    release();
    if (!limits) {
        limits = pcre2_match_context_create(nullptr);
        if (!limits) {
            *errorCode = PATTERN_MEMORY;
            return false;
        }
        pcre2_set_match_limit(limits, kMatchSteps);
        pcre2_set_depth_limit(limits, kMatchDepth);
        pcre2_set_heap_limit(limits, kMatchHeapKib);
    }
    // Items' texts are UTF-8 that may be broken in places (an import of
    // another encoding): matches skip the broken bytes rather than fail.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL | PCRE2_MULTILINE;
    if (ignoreCase) options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.text()), PCRE2_SIZE(pattern.length()), options, &error,
                         &offset, nullptr);
    if (!code) {
        *errorCode = errorKind(error);
        return false;
    }
    data = pcre2_match_data_create(1, nullptr);
    if (!data) {
        release();
        *errorCode = PATTERN_MEMORY;
        return false;
    }
    return true;
}

patternMatch searchPattern::find(const FXString& text) {
    int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.text()), PCRE2_SIZE(text.length()), 0, 0, data,
                             limits);
    if (result >= 0) return patternMatch::yes;
    switch (result) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_NOMEMORY: return patternMatch::tooComplex;
    }
    return patternMatch::no;
}
