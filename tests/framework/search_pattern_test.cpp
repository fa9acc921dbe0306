// Find's regular expressions against the toolkit's own matcher, which reads
// the same syntax: every construct of it over ASCII texts gives the
// toolkit's answer (a match, none, or the same error), with "Ignore case" on
// and off; Polish texts are read a character at a time; a pattern nested too
// deep for the toolkit's parser is refused; and the bound on a match's work
// holds over a whole text, every place the pattern may start together.
#include "framework/language.h"
#include "framework/pattern_translation.h"
#include "framework/search_pattern.h"
#include "framework/text_utils.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// What a pattern gives over a text: "match", "no match" or its error's
// description; "too complex" when the match reached its bound.
std::string ours(const FXString& pattern, const FXString& text) {
    searchPattern compiled;
    int error = 0;
    if (!compiled.compile(pattern, &error)) return regexErrorText(error);
    switch (compiled.find(text)) {
    case patternMatch::yes: return "match";
    case patternMatch::no: return "no match";
    case patternMatch::tooComplex: break;
    }
    return "too complex";
}

// The same from the toolkit's matcher, as Find used it: the newline flag.
std::string toolkits(const FXString& pattern, const FXString& text) {
    FXRex rex;
    FXRexError error = rex.parse(pattern, REX_NEWLINE);
    if (error != REGERR_OK) return regexErrorText(error);
    return rex.match(text) ? "match" : "no match";
}

class SearchPattern : public ::testing::Test {
protected:
    void SetUp() override { interfaceLanguage = 1; }
    void TearDown() override { interfaceLanguage = 0; }
};

struct Row {
    const char* pattern;
    const char* text;
    const char* toolkit;  // the toolkit's answer with case as typed
};

// One row of each construct the toolkit's syntax has, over ASCII texts.
const Row kToolkitRows[] = {
    // Word assertions: \< a word's start, \> its end, \b either, \B inside one.
    {"\\<forest", "a forest", "match"},
    {"\\<forest", "deforest", "no match"},
    {"forest\\>", "forests", "no match"},
    {"forest\\>", "forest.", "match"},
    // Beside a character that is not a word's: \< holds only before a word
    // character, \> only after one, where \b would hold either way.
    {"a\\<", "a b", "no match"},
    {"\\>b", "a b", "no match"},
    {"a \\<b", "a b", "match"},
    {"a\\> b", "a b", "match"},
    {"\\bcat\\b", "a cat.", "match"},
    {"\\bcat\\b", "concat", "no match"},
    {"a\\Bb", "ab", "match"},
    {"\\B", "a b", "no match"},
    {"x\\B", "x", "no match"},
    // Class escapes: \h a hexadecimal digit, \u an upper-case letter, \U a
    // lower-case one, \l a letter, \p punctuation; capitals the rest.
    {"\\[\\h+\\]", "[ff0A]", "match"},
    {"\\[\\h+\\]", "[xyz]", "no match"},
    {"\\H", "abc123", "no match"},
    {"\\H", "g", "match"},
    {"\\u", "abc", "no match"},
    {"\\u", "aBc", "match"},
    {"\\U", "ABC", "no match"},
    {"\\U", "AbC", "match"},
    {"\\l", "123", "no match"},
    {"\\L", "abc", "no match"},
    {"\\L", "ab1", "match"},
    {"\\pN", "!N", "match"},
    {"\\pN", "pN", "no match"},
    {"\\p", "a_b", "no match"},
    {"\\P", "!?", "no match"},
    {"\\P", "!a", "match"},
    {"\\s\\S\\w\\W\\d\\D", " x_ 1a", "match"},
    {"\\d", "one", "no match"},
    // Characters: \v the vertical tab only, controls, octal after \0, two
    // hexadecimal digits at most, and every other letter escaped is itself.
    {"\\v", "a\nb", "no match"},
    {"\\v", "a\vb", "match"},
    {"\\a\\e\\t\\f\\r\\n", "\a\x1b\t\f\r\n", "match"},
    {"\\cA\\ca\\c[", "\x01\x01\x1b", "match"},
    {"\\0101", "A", "match"},
    {"\\01010", "A0", "match"},
    {"\\x41\\x4", "A\x04", "match"},
    {"\\x414", "A4", "match"},
    {"\\z", "z", "match"},
    {"\\z", "end", "no match"},
    {"\\q\\Q\\E\\K\\g\\G\\R\\N\\X\\o\\y", "qQEKgGRNXoy", "match"},
    {"\\.\\*\\{\\}\\$", ".*{}$", "match"},
    {"a}", "a}", "match"},
    // Lines: ^ and $ at each line's ends, the empty last line too; \A and \Z
    // at the text's.
    {"^$", "a\n", "match"},
    {"^$", "a\nb", "no match"},
    {"^$", "", "match"},
    {"^b", "a\nb", "match"},
    {"a$", "a\nb", "match"},
    {"\\Aa", "ba", "no match"},
    {"b\\Z", "ab\n", "no match"},
    {"b\\Z", "ab", "match"},
    {"x$\\n^y", "x\ny", "match"},
    // Repeats: {} any number, {,n} up to n, {n}, {n,}, {n,m}, lazy forms;
    // counts beyond any item's length.
    {"^r{,1}est$", "rrest", "no match"},
    {"^r{,1}est$", "est", "match"},
    {"a{}b", "aaab", "match"},
    {"^x{2}$", "xx", "match"},
    {"^x{2,}$", "x", "no match"},
    {"^x{2,3}$", "xxxx", "no match"},
    {"^x{2,}?y", "xxxy", "match"},
    {"^x{,2}?y", "xxxy", "no match"},
    {"^(ab){2}?$", "abab", "match"},
    {"a+?b*?c??d", "aad", "match"},
    {"x{9000}", "xxx", "no match"},
    {"^x{1,9000}y", "xxy", "match"},
    {"^(x|y){3}$", "xyx", "match"},
    // Groups: case (?i) and (?I), newlines (?n) and (?N), plain (?:),
    // lookaheads (?=) and (?!); "." takes a newline outside (?N).
    {"(?iab)c", "ABc", "match"},
    {"(?iab)c", "ABC", "no match"},
    {"(?i(?Ia))", "A", "no match"},
    {"a(?ib)", "aB", "match"},
    {"(?i[b-d])", "C", "match"},
    {"(?i\\u)", "a", "no match"},
    {"(?i[^a])", "A", "no match"},
    {"a.b", "a\nb", "match"},
    {"(?Na.b)", "a\nb", "no match"},
    {"(?N(?na.b))", "a\nb", "match"},
    {"(?N[^x])", "\n", "no match"},
    {"(?N\\s)", "\n", "no match"},
    {"(?N\\W)", "\n", "no match"},
    {"(?N[\\s])", "\n", "match"},
    {"(?:ab)+c", "ababc", "match"},
    {"fred(?!erick)", "frederick", "no match"},
    {"fred(?!erick)", "freddy", "match"},
    {"a(?=b)b", "ab", "match"},
    {"(a|ab)(c|bcd)", "abcd", "match"},
    {"ab|cd", "xcdx", "match"},
    {"a||b", "z", "match"},
    // Classes: a ']' first is itself, a '-' first or last too, a range to a
    // class escape is its start and that class, \b a backspace, and what
    // looks like a POSIX class is its characters.
    {"[]a]", "]", "match"},
    {"[^]a]", "]", "no match"},
    {"[a-c-e]", "-", "match"},
    {"[a-\\d]", "5", "match"},
    {"[a-\\d]", "-", "no match"},
    {"[\\d-z]", "-", "match"},
    {"[\\b]", "\b", "match"},
    {"[\\<\\B]", "B", "match"},
    {"[\\0-\\x20]", " ", "match"},
    {"[:alpha:]", "p", "match"},
    {"[:alpha:]", "z", "no match"},
    {"[[:alpha:]", "[", "match"},
    {"[A-z]", "_", "match"},
    {"[^\\W]", "_", "match"},
    // What the toolkit refuses, with its reason.
    {"(", "", "Unmatched parenthesis."},
    {")", "", "Unmatched parenthesis."},
    {"[a", "", "Unmatched bracket."},
    {"a]", "", "Unmatched bracket."},
    {"[[:foo:]]", "", "Unmatched bracket."},
    {"}", "", "Unmatched brace."},
    {"a{1", "", "Unmatched brace."},
    {"[z-a]", "", "Bad character range."},
    {"[a-a]", "", "Bad character range."},
    {"a{3,2}", "", "Bad character range."},
    {"a{x", "", "Bad counted repeat."},
    {"x{0}", "", "Bad counted repeat."},
    {"*a", "", "No atom preceding repetition."},
    {"ab\\", "", "No atom preceding repetition."},
    {"a**", "", "No atom preceding repetition."},
    {"(a*)*", "", "No atom preceding repetition."},
    {"\\b+", "", "No atom preceding repetition."},
    {"\\1", "", "Bad backward reference."},
    {"(a)\\1", "", "Bad backward reference."},
    {"(?", "", "Illegal token."},
    {"(?<=a)b", "", "Illegal token."},
    {"\\0777", "", "Illegal token."},
};

TEST_F(SearchPattern, EveryConstructMeansWhatTheToolkitsMatcherSays) {
    for (const Row& row : kToolkitRows) {
        EXPECT_EQ(toolkits(row.pattern, row.text), row.toolkit) << "the table: " << row.pattern << " in " << row.text;
        EXPECT_EQ(ours(row.pattern, row.text), row.toolkit) << row.pattern << " in " << row.text;
        // "Ignore case" lower-cases the pattern, each escaped character
        // aside, and the text.
        FXString pattern = lowerPattern(row.pattern), text = row.text;
        lowerText(text);
        EXPECT_EQ(ours(pattern, text), toolkits(pattern, text)) << "ignoring case: " << row.pattern << " in " << row.text;
    }
    // Lowered, \D keeps its meaning.
    EXPECT_EQ(lowerPattern("^\\D+\\X$"), "^\\D+\\X$");
    EXPECT_EQ(lowerPattern("Ab\\Ą\\ŻÓ"), "ab\\Ą\\Żó");
}

// Polish texts are read a character at a time, where the toolkit read bytes:
// a class, "." and a repeat take a whole letter; \w, \d, \s and the word
// assertions stay ASCII; a character escape names a character, not a byte.
TEST_F(SearchPattern, APolishLetterIsOneCharacter) {
    const Row rows[] = {
        {"[ą]", "ć", "no match"},
        {"[ą]", "ą", "match"},
        {"^.$", "ż", "match"},
        {"^.{3}$", "żół", "match"},
        {"^ż+$", "żż", "match"},
        {"^[^a]$", "ą", "match"},
        {"^[ą-ż]+$", "ćż", "match"},
        {"^[ą-ż]+$", "ćma", "no match"},
        {"^\\W$", "ą", "match"},
        {"^\\P$", "ż", "match"},
        {"^\\w+$", "żółw", "no match"},
        {"^\\w$", "é", "no match"},
        {"\\bx", "éx", "match"},
        {"\\bw", "żółw", "match"},
        {"(?iĄ)", "ą", "no match"},  // the toolkit's case groups fold ASCII letters alone
        {"\\xe9", "café", "match"},
        {"^a.b$", "a\xff" "b", "match"},  // a byte that begins no character is one
        {"^a\\wb$", "a\xff" "b", "no match"},
    };
    for (const Row& row : rows) EXPECT_EQ(ours(row.pattern, row.text), row.toolkit) << row.pattern << " in " << row.text;
    // Ignoring case lowers the Polish capitals on both sides.
    FXString text = "Zażółć gęślą";
    lowerText(text);
    EXPECT_EQ(ours(lowerPattern("ZAŻÓŁĆ"), text), "match");
}

// Two faults of the toolkit's matcher are not kept: its counted repeat of a
// group counts an iteration again when the match backtracks into the group,
// and a repeated newline in its case-insensitive group never matches. Each
// pattern means what it says.
TEST_F(SearchPattern, TheToolkitsMatcherFaultsAreNotKept) {
    const Row rows[] = {
        {"(a|ab){2}c", "abc", "no match"},  // one "ab" is no two iterations
        {"(xa*){2}", "xa", "no match"},
        {"^(a|ab){2}$", "aba", "match"},  // "ab", then "a"
        {"^(a|ab){2}$", "abab", "match"},
        {"^(a|ab){2,3}c", "aababc", "match"},
        {"(?i\\n+)", "\n", "match"},
        {"(?ia\\n{2}b)", "A\n\nB", "match"},
    };
    for (const Row& row : rows) EXPECT_EQ(ours(row.pattern, row.text), row.toolkit) << row.pattern << " in " << row.text;
}

// The toolkit's parser recurses once for each group it nests, and a pattern
// some thousands deep ended the program there: it is refused before.
TEST_F(SearchPattern, APatternNestedTooDeepIsRefused) {
    auto nested = [](int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
    EXPECT_EQ(ours(nested(kPatternNestingLimit).c_str(), "a"), "match");
    EXPECT_EQ(ours(nested(kPatternNestingLimit + 1).c_str(), "a"), "Expression too complex.");
    EXPECT_EQ(ours(nested(50000).c_str(), "a"), "Expression too complex.");
    // Parentheses inside a class or escaped nest nothing.
    const std::string inClass = "[" + std::string(300, '(') + "]", escaped = [] {
        std::string s;
        for (int i = 0; i < 300; i++) s += "\\(";
        return s;
    }();
    EXPECT_EQ(ours(inClass.c_str(), "("), "match");
    EXPECT_EQ(ours(escaped.c_str(), std::string(300, '(').c_str()), "match");
}

// An item of 8 KB: runs of 17 "x" between spaces, one "y" at its end.
FXString runsOfX() {
    std::string text;
    while (text.size() < 8000) text += std::string(17, 'x') + " ";
    return (text + "y").c_str();
}

// "(x+x+)+y" costs some 2^17 steps from each place in a run: each within
// PCRE2's own limit, some seconds over the whole item. The bound is on the
// whole match; an ordinary pattern over the same item stays far within it.
TEST_F(SearchPattern, TheBoundHoldsOverEveryPlaceAMatchMayStart) {
    const FXString item = runsOfX();
    EXPECT_EQ(ours("(x+x+)+y", item), "too complex");
    EXPECT_EQ(ours("x{17} y$", item), "match");
    EXPECT_EQ(ours("\\<x+ x+ z", item), "no match");
    EXPECT_EQ(ours("(x|y)+ (x|z)+$", item), "no match");
}

}  // namespace
