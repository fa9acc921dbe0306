// Captions, markup stripping, image paths, UTF-8 lower-casing, short texts and
// texts for labels.
#include "framework/text_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CaptionCase {
    const char* text;
    int dstSize;
    const char* caption;
    int count;
};

TEST(PlainCaption, SkipsMarkupEndsAtMediaAndKeepsToItsBound) {
    const std::vector<CaptionCase> cases = {
        {"a<b>b</b>\nc<img>x</img>d", 100, "ab c", 4},
        {"x<exec>ls</exec>y", 100, "x<execy", 2},
        {"x<exec>ls", 100, "x<exec>ls", 4},
        {"1 < 2", 100, "1 < 2", 5},
        {"<span style=\"color:#ff0000\">red</span> <a href=\"http://h/\">l</a>", 100, "red l", 5},
        {"<u>u</u><s>s</s>", 100, "us", 2},
        {"<i>x</i>", 100, "<i>x</i>", 8},
        {"a<snd>s.wav</snd>b", 100, "a", 1},
        {"a<span style=\"color:red", 100, "a", 1},
        {"a<a href=", 100, "a", 1},
        {"abcdef", 3, "abc", 3},
        {"ab<exec>x</exec>", 4, "ab<e", 2},
        {"", 10, "", 0},
    };
    for (const CaptionCase& c : cases) {
        // Exactly dstSize + 1 bytes, so a write past the bound is caught.
        char* dst = static_cast<char*>(malloc(size_t(c.dstSize) + 1));
        int n = plainCaption(dst, c.text, c.dstSize);
        EXPECT_STREQ(dst, c.caption) << c.text;
        EXPECT_EQ(n, c.count) << c.text;
        free(dst);
    }
}

// Two items give one key when both questions, then both answers, give equal
// captions; where a text's caption ends (at an image, say) the key ends too.
TEST(PlainCaption, PlainQAKeyComparesCaptionsOfBothSides) {
    struct Case {
        const char *q1, *a1, *q2, *a2;
        bool same;
    } cases[] = {
        {"<b>q</b>", "a<img>1.png</img>", "q", "a<img>2.png</img>", true},
        {"q\nr", "a", "q r", "a", true},
        {nullptr, "a", "", "a", true},
        {"q", "a", "q", "b", false},
        {"q", "a", "Q", "a", false},
        {"qa", "", "q", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainQAKey(c.q1, c.a1) == plainQAKey(c.q2, c.a2), c.same)
            << (c.q1 ? c.q1 : "(null)") << " / " << c.a1 << " ~ " << c.q2 << " / " << c.a2;
}

struct StripCase {
    const char* text;
    bool cutAtMedia;
    const char* plain;
};

TEST(StripMarkup, RemovesTagsByLengthAndPlaceOfTheClosingBracket) {
    const std::vector<StripCase> cases = {
        {"<span style=\"color:#ff0000\">red</span> <a href=\"http://h/\">l</a>", false, "red l"},
        {"a</img>b", false, "a</img>b"},
        {"a</img>", false, "a</img>"},
        {"<img>p.png</img>", false, "p.png"},
        {"<img>a.png</img><snd>b.wav</snd>", false, "a.pngb.wav"},
        {"x<exec>ls</exec>", false, "x<exec>ls"},
        {"<q>1</q><i>2</i>", false, "12"},
        {"q <snd>s.wav</snd>r", true, "q "},
        {"q <snd>s.wav</snd>r", false, "q s.wavr"},
        {"t<img>a.png</img>", true, "t"},
        {"<img><snd>x</snd></img>", false, "x"},
        {"<img><b>x", false, "<b>x"},
        {"ab<x", false, "ab<x"},
        {"ab<", false, "ab<"},
        {"a</", false, "a</"},
        {"a<span style=x", false, "a<span style=x"},
        {"<b>", false, ""},
        {"", false, ""},
    };
    for (const StripCase& c : cases) {
        FXString text(c.text);
        stripMarkup(text, c.cutAtMedia);
        EXPECT_STREQ(text.text(), c.plain) << c.text << (c.cutAtMedia ? " (cut)" : "");
        EXPECT_EQ(text.length(), int(strlen(c.plain))) << c.text;
    }
}

TEST(ImagePath, FirstImageTagOfTheText) {
    char* p = extractImgPath("q<img>imgs/a b.png</img><img>second.png</img>");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "imgs/a b.png");
    free(p);
    EXPECT_EQ(extractImgPath("q<img>open"), nullptr);
    EXPECT_EQ(extractImgPath("</img>x<img>"), nullptr);
    EXPECT_EQ(extractImgPath("plain"), nullptr);

    EXPECT_EQ(extractRelativeImgPath("<img>/home/u/a.png</img>"), nullptr);
    p = extractRelativeImgPath("<img>imgs/a.png</img>");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "imgs/a.png");
    free(p);
}

// Every character, a few thousand to a text, lowers as the toolkit lowers it,
// including those whose lower case takes another number of bytes; text that
// is not well-formed UTF-8 is refused, for the toolkit to read its own way.
// lowerText gives what the toolkit gives, on such text too.
TEST(LowerUtf8, AgreesWithTheToolkitOnEveryCharacterAndRefusesBrokenText) {
    std::string text, lowered;
    for (FXwchar first = 0; first <= 0x10FFFF; first += 4096) {
        text.clear();
        for (FXwchar c = first; c < first + 4096; c++) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            char bytes[8];
            text.append(bytes, (size_t)wc2utfs(bytes, &c, 1));
        }
        ASSERT_TRUE(lowerUtf8(text.data(), (int)text.size(), lowered)) << std::hex << first;
        FXString expected(text.data(), (FXint)text.size());
        expected.lower();
        ASSERT_EQ(lowered, std::string(expected.text(), (size_t)expected.length())) << std::hex << first;
        FXString inPlace(text.data(), (FXint)text.size());
        lowerText(inPlace);
        ASSERT_EQ(inPlace, expected) << std::hex << first;
    }
    for (const char* broken : {"\xC3", "a\xC3\x41", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_FALSE(lowerUtf8(broken, (int)strlen(broken), lowered)) << broken;
        // Capitals before and after the broken bytes, one of them shorter lower-cased (U+0130).
        FXString text = FXString("ŻÓŁW Ab \xC4\xB0") + broken + "ĄĘ X";
        FXString expected = text;
        expected.lower();
        lowerText(text);
        EXPECT_EQ(text, expected) << broken;
    }
}

TEST(ShortText, WholeUpTo13BytesElseNineBytesNeverSplittingACharacter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1234567890123", "1234567890123"},
        {"12345678901234", "123456789..."},
        {"", ""},
        {"abcdefgh\xC4\x85xyzw", "abcdefgh..."},                            // ą over the 9th/10th byte
        {"abcdefg\xE2\x82\xACxyzw", "abcdefg..."},                          // € over bytes 8-10
        {"\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85", "\xC4\x85\xC4\x85\xC4\x85\xC4\x85..."},
        {"ab\xC5\x82\xC3\xB3\xC5\xBC\xC4\x87", "ab\xC5\x82\xC3\xB3\xC5\xBC\xC4\x87"},  // 12 bytes stay whole
    };
    for (const auto& c : cases) {
        std::string s = shortenText(c.first.c_str());
        EXPECT_EQ(s, c.second) << c.first;
    }
}

// What the toolkit makes of a label's text: the text itself, and no hot key.
TEST(LiteralLabel, TheToolkitShowsTheTextAsItIs) {
    for (const char* text : {"Math & Logic <basics>", "[b&h]", "&&", "&", "Tom & Jer...", "R&D @db/", "plain", ""}) {
        FXString label = literalLabel(text);
        EXPECT_STREQ(stripHotKey(label).text(), text);
        EXPECT_EQ(parseHotKey(label), 0u) << text;
        EXPECT_EQ(findHotKey(label), -1) << text;
    }
}

TEST(IntList, CountsEntriesBeforeTheEnd) {
    const int two[] = {3, 0, -1};
    const int none[] = {-1};
    EXPECT_EQ(intListLength(two), 2);
    EXPECT_EQ(intListLength(none), 0);
    EXPECT_EQ(intListLength(nullptr), -1);
}

}  // namespace

namespace {

// Texts built from pieces of tags, cut anywhere: neither function may read
// or write outside its text and buffer, and the results keep their bounds.
TEST(MarkupFragments, CutTagsStayWithinTheirBounds) {
    const char* pieces[] = {"<", ">", "/", "<b>", "</b>", "<span style=", "\"color:#ff0000\"", "</span>", "<a href=",
                            "</a>", "<img>", "</img>", "<snd>", "</snd>", "<exec>", "</exec>", "x", "\xC4\x85", "\n"};
    srand(12345);
    for (int round = 0; round < 3000; round++) {
        std::string text;
        int n = rand() % 12;
        for (int k = 0; k < n; k++) text += pieces[rand() % (sizeof pieces / sizeof *pieces)];
        text.resize(text.size() - (text.empty() ? 0 : size_t(rand()) % (text.size() / 2 + 1)));

        int dstSize = rand() % 24;
        char* dst = static_cast<char*>(malloc(size_t(dstSize) + 1));
        int count = plainCaption(dst, text.c_str(), dstSize);
        EXPECT_LE(count, dstSize) << text;
        EXPECT_LE(int(strlen(dst)), dstSize) << text;
        EXPECT_EQ(strchr(dst, '\n'), nullptr) << text;
        free(dst);

        for (bool cut : {false, true}) {
            // An exactly sized heap copy, so a read past the end is caught.
            FXString s(text.c_str());
            stripMarkup(s, cut);
            EXPECT_LE(s.length(), int(text.size())) << text;
            EXPECT_EQ(int(strlen(s.text())), s.length()) << text;
        }
    }
}

}  // namespace
