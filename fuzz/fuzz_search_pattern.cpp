// Fuzz target: Find's regular expressions against the toolkit's own matcher,
// which reads the same syntax and is what they mean. The input is a flag
// byte (its low bit: "Ignore case", which lower-cases the pattern, each
// escaped character aside, and the text), then the pattern, a zero byte and
// the text, both ASCII and short. With the flag's second bit, each byte of
// the pattern picks one of the syntax's pieces and each of the text one of a
// few characters, so that changes to the input make other patterns rather
// than other errors. Both must give the same error, or the same
// answer to whether the pattern matches somewhere in the text; any other
// outcome aborts with the case. Left out, as differences meant: a possessive
// repeat (the toolkit's takes nothing, as a lookahead would); a match that
// reached the bound (the toolkit would backtrack on); and counts of four
// digits or more, which the toolkit keeps in an integer that wraps, and
// whose written-out form may exceed what PCRE2 compiles. The toolkit's
// matcher has no bound and no shortcut: a pattern that costs a plain
// backtracking matcher much (PCRE2 with its shortcuts off and a small
// limit) is not given to it, as it could take hours.
#include "framework/pattern_translation.h"
#include "framework/search_pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

const size_t kLongestPattern = 48;  // bytes, or pieces in the second form
const size_t kLongestText = 64;

// The pieces of the syntax a byte picks in the second form.
const char* const kPieces[] = {
    "(",   ")",   "(?:", "(?i", "(?I", "(?n", "(?N", "(?=", "(?!", "[",   "[^",  "]",   "|",   "*",   "+",
    "?",   "{",   "}",   ",",   "-",   "^",   "$",   ".",   "\\",  "\\w", "\\W", "\\s", "\\S", "\\d", "\\D",
    "\\l", "\\L", "\\h", "\\H", "\\u", "\\U", "\\p", "\\P", "\\b", "\\B", "\\<", "\\>", "\\A", "\\Z", "\\n",
    "\\t", "\\x4", "\\x41", "\\0", "\\01", "\\c", "\\z", "\\]", "\\-", "a",   "b",   "A",   "B",   "x",   "y",
    "_",   "0",   "1",   "2",   "3",   " ",   "\n",  "!",   ":",   "@",   "[:alpha:]",
};
// The characters a byte picks for the text in the second form.
const char kTextCharacters[] = "abAByx_01 \n!:-@\x01\x04";

bool asciiWithoutZero(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; i++)
        if (!data[i] || data[i] >= 0x80) return false;
    return true;
}

bool holdsLongNumber(const uint8_t* data, size_t size) {
    size_t run = 0;
    for (size_t i = 0; i < size; i++) {
        run = data[i] >= '0' && data[i] <= '9' ? run + 1 : 0;
        if (run >= 4) return true;
    }
    return false;
}

// Whether a plain backtracking match of the pattern over the text, every
// place it may start, ends within a few hundred thousand steps.
bool cheapToBacktrack(const FXString& pattern, const FXString& text) {
    const std::string written = translatePattern(pattern.text(), pattern.length(), kLongestSearchText).text;
    int error;
    PCRE2_SIZE offset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(written.data()), written.size(),
                                     PCRE2_UTF | PCRE2_DOTALL | PCRE2_NO_START_OPTIMIZE | PCRE2_NO_AUTO_POSSESS |
                                         PCRE2_NO_DOTSTAR_ANCHOR,
                                     &error, &offset, nullptr);
    if (!code) return false;
    pcre2_match_context* limits = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(limits, 200000);
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    bool cheap = true;
    for (FXint start = 0; start <= text.length() && cheap; start++)
        cheap = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.text()), PCRE2_SIZE(text.length()),
                            PCRE2_SIZE(start), PCRE2_ANCHORED, data, limits) != PCRE2_ERROR_MATCHLIMIT;
    pcre2_match_data_free(data);
    pcre2_match_context_free(limits);
    pcre2_code_free(code);
    return cheap;
}

void differ(const FXString& pattern, const FXString& text, bool ignoreCase, const char* what) {
    fprintf(stderr, "pattern [%s] text [%s] ignore case %d: %s\n", pattern.text(), text.text(), ignoreCase, what);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool ignoreCase = data[0] & 1;
    const uint8_t* rest = data + 1;
    const uint8_t* split = static_cast<const uint8_t*>(memchr(rest, 0, size - 1));
    if (!split) return 0;
    const size_t patternSize = size_t(split - rest), textSize = size - 1 - patternSize - 1;
    if (patternSize == 0 || patternSize > kLongestPattern || textSize > kLongestText) return 0;

    FXString pattern, text;
    if (data[0] & 2) {
        for (size_t i = 0; i < patternSize; i++) pattern.append(kPieces[rest[i] % (sizeof kPieces / sizeof kPieces[0])]);
        for (size_t i = 0; i < textSize; i++) text.append(kTextCharacters[split[1 + i] % (sizeof kTextCharacters - 1)]);
    } else {
        if (!asciiWithoutZero(rest, patternSize) || !asciiWithoutZero(split + 1, textSize)) return 0;
        pattern.assign(reinterpret_cast<const char*>(rest), FXint(patternSize));
        text.assign(reinterpret_cast<const char*>(split + 1), FXint(textSize));
    }
    if (holdsLongNumber(reinterpret_cast<const uint8_t*>(pattern.text()), size_t(pattern.length()))) return 0;
    if (ignoreCase) {
        pattern = lowerPattern(pattern);
        text.lower();
    }

    FXRex toolkit;
    const FXRexError expected = toolkit.parse(pattern, REX_NEWLINE);
    searchPattern ours;
    int error = 0;
    const bool compiled = ours.compile(pattern, &error);
    if (expected != REGERR_OK) {
        if (compiled) differ(pattern, text, ignoreCase, "the toolkit refuses it, the search takes it");
        if (error != expected) differ(pattern, text, ignoreCase, "another error");
        return 0;
    }
    if (!compiled) differ(pattern, text, ignoreCase, "the toolkit takes it, the search refuses it");
    const patternMatch found = ours.find(text);
    if (found == patternMatch::tooComplex) return 0;
    if (translatePattern(pattern.text(), pattern.length(), kLongestSearchText).possessive) return 0;
    if (!cheapToBacktrack(pattern, text)) return 0;
    if ((found == patternMatch::yes) != toolkit.match(text))
        differ(pattern, text, ignoreCase, found == patternMatch::yes ? "only the search matches" : "only the toolkit matches");
    return 0;
}
