// Fuzz target: Find's regular expressions against the toolkit's own matcher,
// which reads the same syntax and is what they mean. The input is a flag
// byte, then the pattern's bytes, a zero byte and the text's. The flag's low
// bit is "Ignore case", which lower-cases the pattern (each escaped
// character aside) and the text. With its second bit clear, the pattern and
// the text are the bytes themselves, ASCII and short; with it set, the
// pattern's bytes are the choices of a writer of the syntax (which piece,
// which repeat, how deep) and each of the text's picks one of a few
// characters, so that a change to the input makes another pattern rather
// than another error.
//
// Both must give the same error, or the same answer to whether the pattern
// matches somewhere in the text; any other outcome aborts with the case.
// Left out, as differences meant: a possessive repeat (the toolkit's takes
// nothing, as a lookahead would); a match that reached the bound (the
// toolkit would backtrack on); counts of four digits or more, which the
// toolkit keeps in an integer that wraps; and a pattern refused as too
// complex because PCRE2 cannot compile what it is written out as (counted
// repeats of groups nested some levels deep). The toolkit's matcher has no bound and no
// shortcut: a pattern that costs a plain backtracking matcher much (PCRE2 with
// its shortcuts off and a small limit) is not given to it, as it could take
// hours. And two faults of the toolkit's matcher are not asked of it: a
// counted repeat of a group counts an iteration again when the match
// backtracks into the group ("(a|ab){2}" finds "ab", and "^(a|ab){2}$" misses
// "aba"), and a repeated newline inside a case-insensitive group never
// matches ("(?i\n+)"). The pattern it matches is the same pattern written
// without them: each such group written out as many times as counted, each
// newline as the class "[\n]".
#include "framework/pattern_translation.h"
#include "framework/search_pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

const size_t kLongestPattern = 48;
const size_t kLongestText = 64;

// ---- the writer of the syntax, whose choices are the input's bytes ----

class choices {
public:
    choices(const uint8_t* data, size_t size) : at(data), end(data + size) {}
    // One of n, from the next byte; 0 once the bytes are spent.
    int one(int n) { return at < end ? *at++ % n : 0; }
    bool spent() const { return at >= end; }

private:
    const uint8_t* at;
    const uint8_t* end;
};

const char* const kAtoms[] = {
    "a",   "b",   "x",   "A",   "B",    "_",    "1",    " ",     "\n",  ".",   "\\w", "\\W", "\\s", "\\S",
    "\\d", "\\D", "\\l", "\\L", "\\h",  "\\H",  "\\u",  "\\U",   "\\p", "\\P", "\\x41", "\\x61", "\\0141",
    "\\cA", "\\t", "\\-", "\\.", "\\z", "\\q", "}", "\\]", "\\[", "\\n", "\\e", "\\x4", "\\0", "\\cj", "\\012",
};
const char* const kAssertions[] = {"^", "$", "\\b", "\\B", "\\<", "\\>", "\\A", "\\Z"};
const char* const kClassItems[] = {
    "a",   "b",   "x",   "A",   "Z",   "_",     "-",      "0",    "9",    " ",     "\\n",  "\\w", "\\W",
    "\\s", "\\S", "\\d", "\\D", "\\l", "\\L",   "\\u",    "\\U",  "\\p",  "\\P",   "\\h",  "\\H", "\\b",
    "\\<", "\\B", "\\]", "]",   ":",   "^",     "\\x41",  "\\0101", "a-c", "A-Z",  "0-9",  "a-\\d",
    "\\d-z", "!--", "\\x20-\\x30", "[", "\\\\",
};
const char* const kOpenings[] = {"(", "(?:", "(?i", "(?I", "(?n", "(?N", "(?=", "(?!"};
const char* const kRepeats[] = {"*", "+", "?", "{2}", "{,2}", "{1,}", "{1,3}", "{}", "{0,1}", "{2,}", "{3}", "{,}"};

template <class T, size_t N>
const char* pick(choices& c, T (&list)[N]) {
    return list[c.one(int(N))];
}

std::string expression(choices& c, int depth);

std::string atom(choices& c, int depth) {
    switch (c.one(10)) {
    case 0:
    case 1:
    case 2:
    case 3: return pick(c, kAtoms);
    case 4:
    case 5: {
        std::string s = c.one(3) ? "[" : "[^";
        for (int n = 1 + c.one(4); n > 0; n--) s += pick(c, kClassItems);
        return s + "]";
    }
    case 6:
    case 7:
        if (depth < 4) return std::string(pick(c, kOpenings)) + expression(c, depth + 1) + ")";
        return pick(c, kAtoms);
    }
    return pick(c, kAssertions);
}

std::string expression(choices& c, int depth) {
    std::string out;
    do {
        if (!out.empty()) out += '|';
        for (int pieces = c.one(4); pieces > 0 && !c.spent(); pieces--) {
            out += atom(c, depth);
            if (c.one(2)) {
                out += pick(c, kRepeats);
                if (c.one(5) == 0) out += '?';
            }
        }
    } while (c.one(4) == 0 && !c.spent());
    return out;
}

// ---- the pattern the toolkit's matcher is asked ----

// Where the class or the escape at i ends, read as the toolkit's parser
// reads them; for an escape, value is the character it stands for (-1 for
// one that stands for none, a class escape or an assertion).
size_t escapeEnd(const std::string& p, size_t i, int& value) {
    value = -1;
    if (i + 1 >= p.size()) return p.size();
    const char e = p[i + 1];
    size_t end = i + 2;
    switch (e) {
    case 'n': value = '\n'; break;
    case 'a': value = 0x07; break;
    case 'e': value = 0x1B; break;
    case 't': value = '\t'; break;
    case 'f': value = '\f'; break;
    case 'r': value = '\r'; break;
    case 'v': value = 0x0B; break;
    case 'c':
        if (end < p.size()) value = ((p[end] >= 'a' && p[end] <= 'z' ? p[end] - 0x20 : p[end]) - '@') & 0xFF;
        end++;
        break;
    case 'x':
        value = 0;
        for (int k = 0; k < 2 && end < p.size() && isxdigit((unsigned char)p[end]); k++, end++)
            value = value * 16 + (p[end] <= '9' ? p[end] - '0' : (p[end] | 0x20) - 'a' + 10);
        break;
    case '0':
        value = 0;
        for (int k = 0; k < 3 && end < p.size() && p[end] >= '0' && p[end] <= '7'; k++, end++)
            value = value * 8 + (p[end] - '0');
        value &= 0xFF;
        break;
    default:
        // Any other character escaped is itself, but for the class escapes,
        // the assertions and the back references.
        if (!strchr("wWsSdDlLhHuUpPbB<>AZ123456789", e)) value = static_cast<unsigned char>(e);
        break;
    }
    return std::min(end, p.size());
}

size_t classEnd(const std::string& p, size_t i) {
    i++;
    if (i < p.size() && p[i] == '^') i++;
    if (i < p.size() && p[i] == ']') i++;
    while (i < p.size() && p[i] != ']') {
        int value;
        i = p[i] == '\\' ? escapeEnd(p, i, value) : i + 1;
    }
    return std::min(i + 1, p.size());
}

// The longest pattern the toolkit's matcher is asked, and the most optional
// copies of a group nested in one another there.
const size_t kLongestAsked = 20000;
const long kMostOptional = 100;

// The pattern written without the two faults, for the toolkit's matcher.
class soundPattern {
public:
    explicit soundPattern(const std::string& pattern) : p(pattern) {}
    // Empty when it would be too long.
    std::string written() {
        std::string out = upToClose();
        return tooLong || i < p.size() ? "" : out;  // a ')' without its '(' is an error, found before
    }

private:
    // From i on, up to the ')' that closes the group it is in, or the end.
    std::string upToClose() {
        std::string out;
        while (i < p.size() && p[i] != ')' && !tooLong) {
            if (p[i] == '[') {
                size_t end = classEnd(p, i);
                out += p.substr(i, end - i);
                i = end;
            } else if (p[i] == '\\') {
                int value;
                size_t end = escapeEnd(p, i, value);
                out += value == '\n' ? "[\\n]" : p.substr(i, end - i);
                i = end;
            } else if (p[i] == '\n') {
                out += "[\\n]";
                i++;
            } else if (p[i] == '(') {
                out += group();
            } else {
                out += p[i++];
            }
            tooLong = tooLong || out.size() > kLongestAsked;
        }
        return out;
    }
    // The group at i, and its counted repeat: the group n times, then up to
    // m - n more, or any number more ({n}, {n,}, {,m}, {n,m}, {}).
    std::string group() {
        size_t open = i++;
        if (i < p.size() && p[i] == '?') i += 2;
        const std::string prefix = p.substr(open, i - open);
        const std::string body = upToClose();
        i++;  // ')'
        const std::string whole = prefix + body + ")";
        if (i >= p.size() || p[i] != '{') return whole;
        size_t close = p.find('}', i);
        const std::string counts = p.substr(i + 1, close - i - 1);
        i = close + 1;
        if (i < p.size() && p[i] == '?') i++;  // lazy: the same matches
        const size_t comma = counts.find(',');
        const long least = atol(counts.substr(0, comma).c_str());
        long most = comma == std::string::npos ? least : comma + 1 < counts.size() ? atol(counts.substr(comma + 1).c_str()) : -1;
        if (counts.empty()) most = -1;
        if (most - least > kMostOptional || whole.size() * size_t(std::max(least, most) + 1) > kLongestAsked) {
            tooLong = true;
            return "";
        }
        std::string out;
        for (long k = 0; k < least; k++) out += whole;
        if (most < 0) return out + whole + "*";
        std::string optional;
        for (long k = least; k < most; k++) optional = "(?:" + whole + optional + ")?";
        return out + optional;
    }

    const std::string& p;  // the pattern
    size_t i = 0;          // where the reading is
    bool tooLong = false;  // what was written is too long
};

// ---- the comparison ----

bool asciiWithoutZero(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; i++)
        if (!data[i] || data[i] >= 0x80) return false;
    return true;
}

bool holdsLongNumber(const FXString& pattern) {
    int run = 0;
    for (FXint i = 0; i < pattern.length(); i++) {
        run = pattern[i] >= '0' && pattern[i] <= '9' ? run + 1 : 0;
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
                                     PCRE2_UTF | PCRE2_DOTALL | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX |
                                         PCRE2_NO_START_OPTIMIZE | PCRE2_NO_AUTO_POSSESS | PCRE2_NO_DOTSTAR_ANCHOR,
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

// Whether PCRE2 refuses the pattern's translation for its size.
bool tooLargeForPcre2(const FXString& pattern) {
    const std::string written = ".*?" + translatePattern(pattern.text(), pattern.length(), kLongestSearchText).text;
    int error = 0;
    PCRE2_SIZE offset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(written.data()), written.size(),
                                     PCRE2_UTF | PCRE2_DOTALL | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX, &error,
                                     &offset, nullptr);
    pcre2_code_free(code);
    return !code && error == PCRE2_ERROR_PATTERN_TOO_LARGE;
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
        choices written(rest, patternSize);
        pattern = expression(written, 0).c_str();
        const char characters[] = "abAByx_01 \n!:-@]\x01\x04";
        for (size_t i = 0; i < textSize; i++) text.append(characters[split[1 + i] % (sizeof characters - 1)]);
    } else {
        if (!asciiWithoutZero(rest, patternSize) || !asciiWithoutZero(split + 1, textSize)) return 0;
        pattern.assign(reinterpret_cast<const char*>(rest), FXint(patternSize));
        text.assign(reinterpret_cast<const char*>(split + 1), FXint(textSize));
    }
    if (pattern.empty() || holdsLongNumber(pattern)) return 0;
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
    if (!compiled && error == PATTERN_COMPLEX && tooLargeForPcre2(pattern)) return 0;
    if (!compiled) differ(pattern, text, ignoreCase, "the toolkit takes it, the search refuses it");
    const patternMatch found = ours.find(text);
    if (found == patternMatch::tooComplex) return 0;
    if (translatePattern(pattern.text(), pattern.length(), kLongestSearchText).possessive) return 0;
    if (!cheapToBacktrack(pattern, text)) return 0;
    const std::string asked = soundPattern(pattern.text()).written();
    if (asked.empty() || toolkit.parse(asked.c_str(), REX_NEWLINE) != REGERR_OK) return 0;
    if ((found == patternMatch::yes) != toolkit.match(text))
        differ(pattern, text, ignoreCase, found == patternMatch::yes ? "only the search matches" : "only the toolkit matches");
    return 0;
}
