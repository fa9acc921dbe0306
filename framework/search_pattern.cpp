// Find's regular expressions: the toolkit's parser decides whether a pattern
// compiles, and PCRE2 matches its translation under one bound a text.
#include "framework/search_pattern.h"
#include "framework/language.h"
#include "framework/pattern_translation.h"
#include "framework/text_utils.h"

#include <cstring>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// The work one match may do over a whole text, every place it may start
// together, in PCRE2's backtracking steps: some 10 ms of one processor with
// the pattern compiled to machine code, so that a slice of the live search
// ends at most that much past its budget, while an ordinary pattern never
// comes near it over the longest items (a place to start costs a step or a
// few; "pozycja.*124989" over 8,000 characters of numbered words some
// 2,400,000 in all).
const uint32_t kMatchSteps = 3000000;
// How deep the backtracking may nest: a repeated group steps one deeper for
// each character it takes, and the longest items have some 8,000.
const uint32_t kMatchDepth = 100000;
// The memory one match's backtracking may hold, in KiB: what that depth
// needs for patterns with a dozen groups.
const PCRE2_SIZE kMatchHeapKib = 32 * 1024;
// The same for a pattern compiled to machine code, whose backtracking keeps
// to a stack of its own, in bytes; one stack serves every pattern, as they
// are matched on the one thread.
const PCRE2_SIZE kMachineStackBytes = 16 * 1024 * 1024;

pcre2_jit_stack* machineStack() {
    static pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, kMachineStackBytes, nullptr);
    return stack;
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

FXString lowerPattern(const FXString& pattern) {
    FXString out;
    FXint from = 0;
    for (FXint i = 0; i < pattern.length(); i = pattern.inc(i)) {
        if (pattern[i] != '\\' || i + 1 >= pattern.length()) continue;
        out.append(FXString(pattern.text() + from, i - from).lower());
        FXint next = pattern.inc(i + 1);
        out.append(pattern.text() + i, next - i);
        from = next;
        i = next - 1;  // inc() steps past the escaped character's last byte
    }
    out.append(FXString(pattern.text() + from, pattern.length() - from).lower());
    return out;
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

bool searchPattern::compile(const FXString& pattern, int* errorCode) {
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
        pcre2_jit_stack_assign(limits, nullptr, machineStack());
    }
    // The toolkit's parser reads up to a zero byte, and recurses once for
    // each group it nests: a pattern nested some thousands deep would end
    // the program there.
    const int length = int(strlen(pattern.text()));
    if (patternNestsTooDeep(pattern.text(), length)) {
        *errorCode = PATTERN_COMPLEX;
        return false;
    }
    FXRexError parsed = FXRex().parse(pattern, REX_NEWLINE);
    if (parsed != REGERR_OK) {
        *errorCode = parsed;
        return false;
    }
    // Matched as one lazy run of any characters from the text's start and
    // then the pattern, the search over every place the pattern may start is
    // one match, which the step limit bounds as a whole: PCRE2 counts its
    // steps afresh at every place it starts a match of its own.
    const std::string anchored = ".*?" + translatePattern(pattern.text(), length, kLongestSearchText).text;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context) {
        *errorCode = PATTERN_MEMORY;
        return false;
    }
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(anchored.data()), anchored.size(),
                         PCRE2_UTF | PCRE2_DOTALL | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX | PCRE2_ANCHORED, &error,
                         &offset, context);
    pcre2_compile_context_free(context);
    if (!code) {
        // The translation is always well formed: only its size can fail it.
        *errorCode = error == PCRE2_ERROR_HEAP_FAILED ? PATTERN_MEMORY : PATTERN_COMPLEX;
        return false;
    }
    // Compiled to machine code, a match runs some five times as fast; where
    // that cannot be done PCRE2 matches as it would have.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    data = pcre2_match_data_create(1, nullptr);
    if (!data) {
        release();
        *errorCode = PATTERN_MEMORY;
        return false;
    }
    return true;
}

patternMatch searchPattern::find(const FXString& text) {
    if (!code) return patternMatch::no;
    int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.text()), PCRE2_SIZE(text.length()), 0, 0, data,
                             limits);
    if (result <= PCRE2_ERROR_UTF8_ERR1 && result >= PCRE2_ERROR_UTF8_ERR21) {
        // A text with bytes that begin no UTF-8 character (an import of
        // another encoding left them): each is read as one character, which
        // only "." and the negated classes take, as the toolkit read a byte.
        std::string readable;
        wellFormedUtf8(text.text(), text.length(), readable);
        result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(readable.data()), readable.size(), 0, 0, data, limits);
    }
    if (result >= 0) return patternMatch::yes;
    switch (result) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY: return patternMatch::tooComplex;
    }
    return patternMatch::no;
}
