// Find's patterns from the toolkit's syntax into PCRE2's. The reading follows
// the toolkit's parser: what it accepts is known to be well formed here, so
// only its meaning is read. Classes are written out as ranges of code points
// and case as both letters, so that nothing depends on PCRE2's options but
// those the header names; its \w and \b are ASCII as the toolkit's are
// (outside PCRE2_UCP they take no character beyond ASCII).
#include "framework/pattern_translation.h"
#include "framework/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const uint32_t kLastChar = 0x10FFFF;

bool isAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A set of characters: sorted ranges that neither overlap nor touch.
class charSet {
public:
    static charSet all() {
        charSet s;
        s.add(0, kLastChar);
        return s;
    }
    void add(uint32_t lo, uint32_t hi) {
        ranges.push_back({lo, hi});
        normalise();
    }
    void add(const charSet& other) {
        ranges.insert(ranges.end(), other.ranges.begin(), other.ranges.end());
        normalise();
    }
    void remove(uint32_t c) {
        std::vector<std::pair<uint32_t, uint32_t>> kept;
        for (const auto& r : ranges) {
            if (c < r.first || c > r.second) {
                kept.push_back(r);
                continue;
            }
            if (c > r.first) kept.push_back({r.first, c - 1});
            if (c < r.second) kept.push_back({c + 1, r.second});
        }
        ranges = kept;
    }
    charSet complement() const {
        charSet out;
        uint32_t from = 0;
        for (const auto& r : ranges) {
            if (r.first > from) out.ranges.push_back({from, r.first - 1});
            from = r.second + 1;
        }
        if (ranges.empty() || ranges.back().second < kLastChar) out.ranges.push_back({from, kLastChar});
        return out;
    }
    // The other case of every ASCII letter in the set joins it, as the
    // toolkit's case-insensitive groups take them; it folds nothing else.
    void foldAscii() {
        charSet folded = *this;
        for (const auto& r : ranges)
            for (uint32_t c = r.first; c <= std::min<uint32_t>(r.second, 0x7F); c++)
                if (isAsciiLetter(c)) folded.ranges.push_back({c ^ 0x20, c ^ 0x20});
        folded.normalise();
        *this = folded;
    }
    // As one PCRE2 item that a quantifier may follow.
    std::string written() const {
        std::vector<std::pair<uint32_t, uint32_t>> rs = withoutSurrogates(ranges);
        if (rs.empty()) return "(?:(*FAIL))";
        if (rs.size() == 1 && rs[0].first == rs[0].second) return escaped(rs[0].first);
        if (rs.size() == 2 && rs[0].first == 0 && rs[0].second == 0xD7FF && rs[1].first == 0xE000 &&
            rs[1].second == kLastChar)
            return ".";
        // A set that holds the last character is written as the complement
        // of the rest: "[^\n]" rather than two ranges over the whole of
        // Unicode.
        if (rs.back().second == kLastChar) return "[^" + items(withoutSurrogates(complement().ranges)) + "]";
        return "[" + items(rs) + "]";
    }

private:
    void normalise() {
        std::sort(ranges.begin(), ranges.end());
        std::vector<std::pair<uint32_t, uint32_t>> merged;
        for (const auto& r : ranges) {
            if (!merged.empty() && r.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, r.second);
            else
                merged.push_back(r);
        }
        ranges = merged;
    }
    // PCRE2 refuses a surrogate as a character in UTF mode, and no UTF-8
    // text holds one.
    static std::vector<std::pair<uint32_t, uint32_t>> withoutSurrogates(
        const std::vector<std::pair<uint32_t, uint32_t>>& in) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (auto r : in) {
            if (r.first <= 0xD7FF) out.push_back({r.first, std::min<uint32_t>(r.second, 0xD7FF)});
            if (r.second >= 0xE000) out.push_back({std::max<uint32_t>(r.first, 0xE000), r.second});
        }
        return out;
    }
    static std::string escaped(uint32_t c) {
        if ((c >= '0' && c <= '9') || isAsciiLetter(c)) return std::string(1, char(c));
        char buf[16];
        snprintf(buf, sizeof buf, "\\x{%x}", unsigned(c));
        return buf;
    }
    static std::string items(const std::vector<std::pair<uint32_t, uint32_t>>& rs) {
        std::string out;
        for (const auto& r : rs) {
            out += escaped(r.first);
            if (r.second == r.first) continue;
            if (r.second > r.first + 1) out += '-';
            out += escaped(r.second);
        }
        return out;
    }

    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // the characters, by code point
};

charSet range(uint32_t lo, uint32_t hi) {
    charSet s;
    s.add(lo, hi);
    return s;
}

// The set of a class escape letter (\w, \W, \s ... \p, \P), as the toolkit
// defines it over ASCII; the negated ones take every other character.
bool escapeClass(unsigned char letter, charSet& out) {
    charSet s;
    switch (letter | 0x20) {
    case 'w':
        s.add('0', '9');
        s.add('A', 'Z');
        s.add('_', '_');
        s.add('a', 'z');
        break;
    case 's':
        s.add('\t', '\r');
        s.add(' ', ' ');
        break;
    case 'd': s.add('0', '9'); break;
    case 'l':
        s.add('A', 'Z');
        s.add('a', 'z');
        break;
    case 'h':
        s.add('0', '9');
        s.add('A', 'F');
        s.add('a', 'f');
        break;
    case 'p':
        s.add('!', '/');
        s.add(':', '@');
        s.add('[', '^');
        s.add('`', '`');
        s.add('{', '~');
        break;
    case 'u':
        // \u an upper-case letter, \U a lower-case one: both positive.
        out = letter == 'u' ? range('A', 'Z') : range('a', 'z');
        return true;
    default: return false;
    }
    out = letter >= 'a' ? s : s.complement();
    return true;
}

// A count no text reaches; lengths are counted up to it.
const long long kBeyond = 1LL << 40;
// The code units a repeated group may come to, written out once for each
// count, before it is called as a subroutine instead: PCRE2 compiles a
// pattern of some 65,000 at most.
const long long kSubroutineWeight = 2000;

long long sum(long long a, long long b) { return std::min(a + b, kBeyond); }

// One reading of a pattern.
class translator {
public:
    translator(const char* pattern, int length, int longestText)
        : p(reinterpret_cast<const unsigned char*>(pattern)), n(length), longest(longestText) {}

    translatedPattern run() {
        translatedPattern out;
        part body = alternatives(false, true);
        out.text = "(?:" + body.text + ")";
        if (!definitions.empty()) out.text += "(?(DEFINE)" + definitions + ")";
        out.possessive = possessive;
        return out;
    }

private:
    // What a piece of the pattern becomes.
    struct part {
        std::string text;          // in PCRE2's syntax
        long long least = 0;       // the fewest characters it takes (kBeyond: it never matches)
        bool quantifiable = true;  // one item a quantifier may follow (not an assertion)
        bool group = false;        // a group, which PCRE2 copies for each count of a repeat
        long long weight = 0;      // about the code units PCRE2 compiles it to
    };
    // One element inside a class: a character (-1 when it is a stray byte,
    // which no character matches) or a set from a class escape.
    struct classItem {
        long c = -1;
        bool isSet = false;
        charSet set;
    };

    bool at(char c) const { return i < n && p[i] == static_cast<unsigned char>(c); }

    part setPart(const charSet& s) {
        part out;
        out.text = s.written();
        out.least = out.text == "(?:(*FAIL))" ? kBeyond : 1;
        out.group = out.least == kBeyond;
        out.weight = (long long)out.text.size() + (out.text[0] == '[' ? 32 : 0);  // a class is a bitmap
        return out;
    }
    part assertion(const std::string& text) {
        part out;
        out.text = text;
        out.quantifiable = false;
        out.weight = (long long)text.size();
        return out;
    }

    part alternatives(bool icase, bool newline) {
        part out = sequence(icase, newline);
        while (at('|')) {
            i++;
            part next = sequence(icase, newline);
            out.text += "|" + next.text;
            out.least = std::min(out.least, next.least);
            out.weight += next.weight + 3;
        }
        return out;
    }

    part sequence(bool icase, bool newline) {
        part out;
        while (i < n && !at('|') && !at(')')) {
            part next = piece(icase, newline);
            out.text += next.text;
            out.least = sum(out.least, next.least);
            out.weight = std::min(kBeyond, out.weight + next.weight);
        }
        return out;
    }

    // A count of a counted repeat: the toolkit keeps it in a 32-bit integer
    // that wraps.
    long long number() {
        uint32_t value = 0;
        bool any = false;
        while (i < n && p[i] >= '0' && p[i] <= '9') {
            value = value * 10 + (p[i++] - '0');
            any = true;
        }
        if (!any) return -1;
        // A count that wrapped below zero has no meaning the toolkit keeps to:
        // more than any text holds.
        return int32_t(value) < 0 ? kBeyond : int32_t(value);
    }

    part piece(bool icase, bool newline) {
        part a = atom(icase, newline);
        if (i >= n || !(at('*') || at('+') || at('?') || at('{'))) return a;
        long long min = 0, max = -1;  // -1: no upper bound
        switch (p[i++]) {
        case '+': min = 1; break;
        case '?': max = 1; break;
        case '{': {
            long long first = number();
            if (at(',')) {
                i++;
                min = std::max(first, 0LL);
                max = number();
            } else {
                min = max = std::max(first, 0LL);
                if (first < 0) max = -1;  // "{}"
            }
            i++;  // '}'
            break;
        }
        }
        bool lazy = false, takes = false;
        if (at('?')) {
            lazy = true;
            i++;
        } else if (at('+')) {
            takes = possessive = true;
            i++;
        }
        return repeated(a, min, max, lazy, takes);
    }

    // Every repeated atom takes a character at least (the toolkit's parser
    // refuses to repeat one that can match nothing), so a text of `longest`
    // characters holds at most longest / least of them.
    part repeated(part a, long long min, long long max, bool lazy, bool takes) {
        const long long each = std::max(a.least, 1LL);
        if (min > 0 && (min > kBeyond / each || min * each > longest)) {
            part never;
            never.text = "(?:(*FAIL))";
            never.least = kBeyond;
            never.group = true;
            never.weight = 8;
            return never;
        }
        if (max >= 0 && max >= longest / each) max = -1;
        std::string quantifier;
        if (max < 0)
            quantifier = min == 0 ? "*" : min == 1 ? "+" : "{" + std::to_string(min) + ",}";
        else if (min == 0 && max == 1)
            quantifier = "?";
        else if (min == max)
            quantifier = "{" + std::to_string(min) + "}";
        else
            quantifier = "{" + std::to_string(min) + "," + std::to_string(max) + "}";
        if (lazy) quantifier += "?";
        if (takes) quantifier += "+";
        // PCRE2 writes a repeated group out once for each count it may take
        // (a single character or class it counts): a group that would come
        // to some thousands of code units so is called as a subroutine,
        // which it writes out once.
        part out;
        const long long copies = a.group ? (max < 0 ? min + 1 : max) : 1;
        if (copies > 1 && a.weight > kSubroutineWeight / copies) {
            std::string name = "g" + std::to_string(++subroutines);
            definitions += "(?<" + name + ">" + a.text + ")";
            a.text = "(?&" + name + ")";
            a.weight = 10;
        }
        out.text = a.text + quantifier;
        out.least = min == 0 ? 0 : std::min(kBeyond, min * each);
        out.group = true;
        out.weight = std::min(kBeyond, (a.weight + 6) * copies);
        return out;
    }

    part atom(bool icase, bool newline) {
        const unsigned char c = p[i];
        switch (c) {
        case '(': return group(icase, newline);
        case '.': {
            i++;
            charSet any = charSet::all();
            if (!newline) any.remove('\n');
            return setPart(any);
        }
        case '^': i++; return assertion("^");
        case '$': i++; return assertion("$");
        case '[': i++; return setPart(bracket(icase, newline));
        case '\\': return escape(icase, newline);
        }
        return setPart(literal(character(), icase));
    }

    part group(bool icase, bool newline) {
        i++;  // '('
        std::string open = "(?:";
        bool lookahead = false;
        if (at('?') && i + 1 < n) {
            switch (p[i + 1]) {
            case '=': open = "(?="; lookahead = true; break;
            case '!': open = "(?!"; lookahead = true; break;
            case 'i': icase = true; break;
            case 'I': icase = false; break;
            case 'n': newline = true; break;
            case 'N': newline = false; break;
            }
            i += 2;
        }
        part body = alternatives(icase, newline);
        i++;  // ')'
        part out;
        out.text = open + body.text + ")";
        out.least = lookahead ? 0 : body.least;
        out.quantifiable = !lookahead;
        out.group = true;
        out.weight = body.weight + 6;
        return out;
    }

    part escape(bool icase, bool newline) {
        const unsigned char letter = i + 1 < n ? p[i + 1] : 0;
        charSet s;
        if (escapeClass(letter, s)) {
            i += 2;
            // Without the newline mode no escape takes a newline (\s among them).
            if (!newline) s.remove('\n');
            return setPart(s);
        }
        // The toolkit's \B is a word's inside, not any place but a boundary.
        switch (letter) {
        case 'b': i += 2; return assertion("\\b");
        case 'B': i += 2; return assertion("\\B(?=\\w)");
        case '<': i += 2; return assertion("\\b(?=\\w)");
        case '>': i += 2; return assertion("\\b(?<=\\w)");
        case 'A': i += 2; return assertion("\\A");
        case 'Z': i += 2; return assertion("\\z");
        }
        return setPart(literal(escapedCharacter(false), icase));
    }

    // The set of a single character, in both cases of an ASCII letter when
    // case is ignored; a stray byte matches nothing.
    static charSet literal(long c, bool icase) {
        charSet s;
        if (c < 0) return s;
        s.add(uint32_t(c), uint32_t(c));
        if (icase) s.foldAscii();
        return s;
    }

    // The character at i, read whole; -1 for a stray byte.
    long character() {
        int bytes = 1;
        long c = utf8CharAt(reinterpret_cast<const char*>(p + i), n - i, bytes);
        i += bytes;
        return c;
    }

    // The character of an escape at i that stands for one (a control or an
    // octal or hexadecimal number is that character's code, not a byte of a
    // UTF-8 one); in a class \b is a backspace. Any other character escaped
    // is itself.
    long escapedCharacter(bool inClass) {
        i++;  // '\\'
        if (i >= n) return -1;
        const unsigned char letter = p[i];
        switch (letter) {
        case 'a': i++; return 0x07;
        case 'e': i++; return 0x1B;
        case 't': i++; return '\t';
        case 'f': i++; return '\f';
        case 'n': i++; return '\n';
        case 'r': i++; return '\r';
        case 'v': i++; return 0x0B;
        case 'b':
            if (!inClass) break;
            i++;
            return 0x08;
        case 'c': {
            // The byte after it, upper-cased, less '@'.
            unsigned char b = i + 1 < n ? p[i + 1] : 0;
            if (b >= 'a' && b <= 'z') b -= 0x20;
            i = std::min(i + 2, n);
            return (b - '@') & 0xFF;
        }
        case '0': {
            // Up to three octal digits after the 0; 256 is read as 0.
            i++;
            int value = 0;
            for (int k = 0; k < 3 && i < n && p[i] >= '0' && p[i] <= '7'; k++) value = value * 8 + (p[i++] - '0');
            return value & 0xFF;
        }
        case 'x': {
            i++;
            int value = 0;
            for (int k = 0; k < 2 && i < n && isxdigit(p[i]); k++, i++)
                value = value * 16 + (p[i] <= '9' ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
            return value;
        }
        }
        return character();
    }

    // A class, from after its '[' to after its ']'. A ']' first is one of its
    // characters, a '-' first or last is itself, and a range whose end is a
    // class escape is its start and that class.
    charSet bracket(bool icase, bool newline) {
        bool negated = false;
        if (at('^')) {
            negated = true;
            i++;
        }
        charSet literals, classes;
        auto addRange = [&](long lo, long hi) {
            if (lo < 0) lo = hi;
            if (hi < 0) hi = lo;
            if (lo >= 0 && lo <= hi) literals.add(uint32_t(lo), uint32_t(hi));
        };
        for (bool first = true; i < n; first = false) {
            if (at(']') && !first) {
                i++;
                break;
            }
            classItem lo = item();
            if (lo.isSet) {
                classes.add(lo.set);
                continue;
            }
            if (at('-') && i + 1 < n && p[i + 1] != ']') {
                i++;
                classItem hi = item();
                if (hi.isSet) {
                    addRange(lo.c, lo.c);
                    classes.add(hi.set);
                } else {
                    addRange(lo.c, hi.c);
                }
                continue;
            }
            addRange(lo.c, lo.c);
        }
        // Case folds the characters named, not the class escapes.
        if (icase) literals.foldAscii();
        literals.add(classes);
        if (!negated) return literals;
        charSet out = literals.complement();
        if (!newline) out.remove('\n');
        return out;
    }

    classItem item() {
        classItem out;
        if (at('\\') && i + 1 < n && escapeClass(p[i + 1], out.set)) {
            out.isSet = true;
            i += 2;
            return out;
        }
        out.c = at('\\') ? escapedCharacter(true) : character();
        return out;
    }

    const unsigned char* p;    // the pattern
    int n;                     // its length in bytes
    int i = 0;                 // where the reading is
    int longest;               // the longest text matched, in characters
    bool possessive = false;   // a possessive repeat was read
    int subroutines = 0;       // groups written as subroutines so far
    std::string definitions;   // their definitions
};

}  // namespace

bool patternNestsTooDeep(const char* pattern, int length) {
    int depth = 0;
    for (int i = 0; i < length; i++) {
        switch (pattern[i]) {
        case '\\':
            // The escaped byte, and the one after a control escape.
            i += i + 1 < length && pattern[i + 1] == 'c' ? 2 : 1;
            break;
        case '[':
            i++;
            if (i < length && pattern[i] == '^') i++;
            if (i < length && pattern[i] == ']') i++;
            for (; i < length && pattern[i] != ']'; i++)
                if (pattern[i] == '\\') i += i + 1 < length && pattern[i + 1] == 'c' ? 2 : 1;
            break;
        case '(':
            if (++depth > kPatternNestingLimit) return true;
            break;
        case ')':
            if (depth > 0) depth--;
            break;
        }
    }
    return false;
}

translatedPattern translatePattern(const char* pattern, int length, int longestText) {
    return translator(pattern, length, longestText).run();
}
