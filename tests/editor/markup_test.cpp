// Item markup read into an area and written back: every tag and the ways they
// combine, colours and names, links, literal text, texts with more colours and
// links than an area holds, malformed UTF-8 and the size limit.
#include "engine/clock.h"
#include "engine/items.h"
#include "styled_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One line of the round-trip table. A null in either of the last two fields is the usual case: the
// markup is already in the writer's own form, or nothing was lost in writing it.
struct RoundTrip {
    const char* markup;
    // In the notation of describeStyled: braces around a styled run, then its flags B, U and S,
    // and after a semicolon the colour as fg or bg with six digits, or the link address after a=.
    const char* styled;   // the content it reads as
    const char* written;  // what the writer makes of it (null: the markup itself)
    const char* reread;   // what the written markup reads as (null: styled)
};

// Reads each markup, checks the look, writes it, and reads the result into a second area. The
// first writing may change the markup, since colours shrink to three digits: 7f1a33 keeps the
// first digit of each pair, 713, which reads back as 771133. From then on nothing may change.
TEST(MarkupRoundTrip, EveryTagAndCombination) {
    const std::vector<RoundTrip> cases = {
        {"a<b>b</b>c", "a{b:B}c", nullptr, nullptr},
        {"<u>x</u><s>y</s>", "{x:U}{y:S}", "<u>x<s></u>y</s>", nullptr},
        {"<b>a\nb</b>", "{a\nb:B}", nullptr, nullptr},
        // colours
        {"<span style=\"color:red\">x</span>", "{x:fgff0000}", "<span style=\"color:#f00\">x</span>", nullptr},
        {"<span style=\"color:#7f1a33\">x</span>", "{x:fg7f1a33}", "<span style=\"color:#713\">x</span>",
         "{x:fg771133}"},
        {"<span style=\"color:#713\">x</span>", "{x:fg771133}", nullptr, nullptr},
        {"<span style=\"background-color:#abc\">x</span>", "{x:bgaabbcc}", nullptr, nullptr},
        {"<span style=\"color:#FF0000;\">x</span>", "{x:fgff0000}", "<span style=\"color:#f00\">x</span>", nullptr},
        {"<span style=\"color:YellowGreen\">x</span>", "{x:fg9acd32}", "<span style=\"color:#9c3\">x</span>",
         "{x:fg99cc33}"},
        {"<span style=\"color:#zz1a0b\">x</span>", "{x:fg001a0b}", "<span style=\"color:#010\">x</span>",
         "{x:fg001100}"},
        {"<span style=\"color: red\">x</span>", "{x:fg000000}", "<span style=\"color:#000\">x</span>", nullptr},
        {"<span style=\"color:#ff0000;font-weight:bold\">x</span>", "{x:fg000000}",
         "<span style=\"color:#000\">x</span>", nullptr},
        {"<span style=\"color:#12\">x</span>", "{x:fg000000}", "<span style=\"color:#000\">x</span>", nullptr},
        {"<span style=\"background-color:#ff0\">a</span><span style=\"color:#ff0\">b</span>", "{a:bgffff00}{b:fgffff00}",
         nullptr, nullptr},
        {"<span style=\"color:#f00\">a</span>b<span style=\"color:#f00\">c</span>", "{a:fgff0000}b{c:fgff0000}",
         nullptr, nullptr},
        // links
        {"<a href=\"http://x.pl/?a=1&b=%20\">name</a>", "{name:U;a=http://x.pl/?a=1&b=%20}", nullptr, nullptr},
        {"<u>ab<a href=\"u\">cd</a>ef</u>", "{ab:U}{cd:U;a=u}{ef:U}", nullptr, nullptr},
        {"<b>ab</b><a href=\"u\">cd</a>", "{ab:B}{cd:U;a=u}", nullptr, nullptr},
        {"<b>ab<a href=\"u\">cd</a>ef</b>", "{ab:B}{cd:U;a=u}{ef:B}", "<b>ab</b><a href=\"u\">cd</a><b>ef</b>", nullptr},
        {"<s>a<a href=\"u\">b</a>c</s>", "{a:S}{b:U;a=u}{c:S}", "<s>a</s><a href=\"u\">b</a><s>c</s>", nullptr},
        {"<span style=\"color:#f00\">a<a href=\"u\">b</a>c</span>", "{a:fgff0000}{b:U;a=u}{c:fgff0000}",
         "<span style=\"color:#f00\">a</span><a href=\"u\">b</a><span style=\"color:#f00\">c</span>", nullptr},
        {"<a href=\"u\">x<b>y</a>", "{x<b>y:U;a=u}", nullptr, nullptr},
        {"<a href=\"u\"\">x\">y</a>", "{x\">y:U;a=u\"}", nullptr, nullptr},
        {"<a href=\"u\">x</a><a href=\"v\">y</a>", "{x:U;a=u}{y:U;a=v}", nullptr, nullptr},
        {"<a href=\"u\">x</a><a href=\"u\">y</a>", "{xy:U;a=u}", "<a href=\"u\">xy</a>", nullptr},
        // text that only looks like markup
        {"1 < 2 <i>x</i> <", "1 < 2 <i>x</i> <", nullptr, nullptr},
        {"a<span style=b", "a<span style=b", nullptr, nullptr},
        {"<span style=\"color\">x</span>", "<span style=\"color\">x", "<span style=\"color\">x", nullptr},
        {"<a href=\"u\">x", "<a href=\"u\">x", nullptr, nullptr},
        {"<a href=\"u\">x\n</a>", "<a href=\"u\">x\n</a>", nullptr, nullptr},
        {"<A HREF=\"u\">x</A>", "<A HREF=\"u\">x</A>", nullptr, nullptr},
        {"<a href=u>x</a>", "<a href=u>x</a>", nullptr, nullptr},
        // switches, not a tree: overlapping, nested and unbalanced tags
        {"<b>a<u>b</b>c</u>", "{a:B}{b:B U}{c:U}", nullptr, nullptr},
        {"<u>x</u><b>y</b>", "{x:U}{y:B}", "<u>x<b></u>y</b>", nullptr},
        {"<b>a<b>b</b>c</b>", "{ab:B}c", "<b>ab</b>c", nullptr},
        {"a</b>b</span>c</u>", "abc", "abc", nullptr},
        {"<b>a", "{a:B}", "<b>a</b>", nullptr},
        {"<b><u><s><span style=\"color:#f00\">x", "{x:B U S;fgff0000}",
         "<b><u><s><span style=\"color:#f00\">x</b></u></s></span>", nullptr},
        {"<span style=\"color:#f00\">a<span style=\"color:#00f\">b</span>c</span>", "{a:fgff0000}{b:fg0000ff}c",
         "<span style=\"color:#f00\">a</span><span style=\"color:#00f\">b</span>c", nullptr},
        {"<b><span style=\"color:#f00\">a</span></b>", "{a:B;fgff0000}", "<b><span style=\"color:#f00\">a</b></span>",
         nullptr},
        {"<b><span style=\"color:#f00\">a</span>b</b>", "{a:B;fgff0000}{b:B}", nullptr, nullptr},
        {"<span style=\"color:#f00\"></span>x<b></b>", "x", "x", nullptr},
        // Polish letters keep their bytes and styles
        {"<b>zażółć</b> gęślą <span style=\"color:#0f0\">jaźń</span>", "{zażółć:B} gęślą {jaźń:fg00ff00}", nullptr,
         nullptr},
        {"Ż<u>Ó</u>Ł<s>Ć</s>", "Ż{Ó:U}Ł{Ć:S}", nullptr, nullptr},
        // a character has the style of its first byte, also when a tag splits it
        {"z\xC3<b>\xB3</b>x<b>\xC5</b>\x82", "zóx{ł:B}", "zóx<b>ł</b>", nullptr},
        {"", "", nullptr, nullptr},
    };
    for (const RoundTrip& c : cases) {
        // A new area per case, so no colour or link of an earlier case is left in its table.
        styledBuffer area;
        area.setMarkup(c.markup);
        EXPECT_EQ(describeStyled(area), c.styled) << c.markup;
        std::string written = area.getMarkup(0).text();
        // Null means the writer must give back the input byte for byte.
        const char* expected = c.written ? c.written : c.markup;
        EXPECT_EQ(written, expected) << c.markup;

        // A second area, so the look has to come from the written markup alone and not from
        // anything the first area still holds.
        styledBuffer again;
        again.setMarkup(written.c_str());
        // Falls back to the first look unless the case names another, as it does where three
        // digits cannot hold the colour.
        EXPECT_EQ(describeStyled(again), c.reread ? c.reread : c.styled) << c.markup;
        EXPECT_EQ(again.getMarkup(0).text(), written) << "written markup is read back unchanged: " << c.markup;
    }
}

// Reading still makes a link, underlined and with an empty address, but writing gives the bare
// name, so this link does not survive a round trip.
TEST(MarkupRoundTrip, ALinkWithoutAnAddressIsWrittenAsItsName) {
    styledBuffer area;
    area.setMarkup("a<a href=\"\">b</a>");
    EXPECT_EQ(describeStyled(area), "a{b:U;a=}");
    EXPECT_STREQ(area.getMarkup(0).text(), "ab");
}

// Colour i of many, all different in their three written digits.
std::string colourTag(int i) {
    char buf[40];
    // The lowest hex digit of i comes first, then the next, then 7 plus the rest: 40 gives 827 and
    // 200 gives 8c7. The last part stays one digit up to i = 2303; above that the tag would have
    // four digits.
    snprintf(buf, sizeof(buf), "<span style=\"color:#%x%x%x\">", i % 16, i / 16 % 16, 7 + i / 256);
    return buf;
}

// The number makes each address a different value, so each link needs a table index of its own.
std::string linkTag(int i) { return "<a href=\"http://e.pl/" + std::to_string(i) + "\">"; }

// Values 0..count-1 in turn: even ones a colour, odd ones a link when links
// are wanted, each around its own word; the last word is bold inside its span.
std::string manyValues(int count, bool links) {
    // The markup for a smaller count is the beginning of the markup for a larger one, with a space
    // after each closing tag. The overflow test relies on this to cut out the text of a single
    // value.
    std::string markup;
    for (int i = 0; i < count; i++) {
        std::string word = "w" + std::to_string(i);
        if (links && i % 2) markup += linkTag(i) + word + "</a> ";
        else markup += colourTag(i) + word + "</span> ";
    }
    return markup;
}

// The look every word of manyValues must keep when its value found an index.
std::string lookOfValue(int i, bool links) {
    // Must choose between link and colour by the same condition as manyValues. Links carry U
    // because reading a link underlines its name.
    if (links && i % 2) return "{w" + std::to_string(i) + ":U;a=http://e.pl/" + std::to_string(i) + "}";
    char colour[8];
    snprintf(colour, sizeof(colour), "%x%x%x", i % 16, i / 16 % 16, 7 + i / 256);
    // Doubles each written digit, as the reader does: value 17 is written 117 and looks like
    // 111177.
    std::string c = colour, digits = {c[0], c[0], c[1], c[1], c[2], c[2]};
    return "{w" + std::to_string(i) + ":fg" + digits + "}";
}

// Values take table indices in the order they appear. 31 values just fill the table, 32 go one
// over and 100 far over; those without an index must stay in the text with their tags, while the
// earlier ones keep their look.
TEST(MarkupOverflow, ValuesBeyondTheTableStayAsTypedAndNothingEarlierChanges) {
    for (bool links : {false, true}) {
        for (int count : {31, 32, 100}) {
            std::string markup = manyValues(count, links);
            styledBuffer area;
            area.setMarkup(markup.c_str());
            std::string styled = describeStyled(area);
            std::string expected;
            for (int i = 0; i < count; i++) {
                // What value i adds to the markup, tags and trailing space included: the markup
                // for i + 1 values without the part for the first i.
                std::string typed = manyValues(i + 1, links).substr(manyValues(i, links).size());
                // Index 0 stands for no colour or link, so value i would take index i + 1 and the
                // last one that fits is MT_LAST_INDEX - 1.
                expected += i < MT_LAST_INDEX ? lookOfValue(i, links) + " " : typed;
            }
            EXPECT_EQ(styled, expected) << count << (links ? " colours and links" : " colours");
            // Styled and literal values must be written alike, so the user's markup comes back
            // whole even though part of it was never understood as tags.
            EXPECT_EQ(area.getMarkup(0).text(), markup) << count;

            // Read again into the same area, as when the item is shown once more.
            area.setMarkup(area.getMarkup(0));
            EXPECT_EQ(describeStyled(area), styled) << count;
        }
    }
}

// Starts from a full table and adds one tail at a time. Colours 40 and 41 and link 50 are not
// among the first 31 values and find no room; colour 0 and link 1 are there and do.
TEST(MarkupOverflow, TagsAroundAnOverflowingColourAndReusedValuesKeepWorking) {
    std::string full = manyValues(31, true);
    const std::vector<std::pair<std::string, std::string>> tails = {
        // an overflowing span with bold inside, closed where the writer closes it
        {colourTag(40) + "a<b>b</span>c</b>", colourTag(40) + "a{b</span>c:B}"},
        // a value the table already holds still finds its index
        {colourTag(0) + "x</span>" + linkTag(1) + "y</a>", "{x:fg000077}{y:U;a=http://e.pl/1}"},
        // an overflowing link is kept whole, its name unread
        {linkTag(50) + "<b>n</a>", linkTag(50) + "<b>n</a>"},
        // one that fits after another that does not
        {colourTag(41) + "p</span>" + colourTag(0) + "q</span>", colourTag(41) + "p</span>{q:fg000077}"},
    };
    for (const auto& tail : tails) {
        std::string markup = full + tail.first;
        styledBuffer area;
        area.setMarkup(markup.c_str());
        std::string styled = describeStyled(area);
        // Compares just the end, as the first 31 words are checked above. The min keeps the
        // unsigned subtraction from wrapping, which would make substr throw when the result is
        // shorter than expected.
        EXPECT_EQ(styled.substr(styled.size() - std::min(styled.size(), tail.second.size())), tail.second) << tail.first;
        EXPECT_EQ(area.getMarkup(0).text(), markup) << tail.first;
    }
}

// Colour 200 opens and closes around nothing. Had it taken an index, the last of the 31 colours
// behind it would find the table full and show as typed. The empty span is also gone from the
// written markup.
TEST(MarkupOverflow, AnEmptySpanTakesNoRoomFromTheColoursBehindIt) {
    std::string markup = colourTag(200) + "</span>" + manyValues(31, false);
    styledBuffer area;
    area.setMarkup(markup.c_str());
    std::string styled = describeStyled(area), last = lookOfValue(30, false) + " ";
    EXPECT_EQ(styled.substr(styled.size() - last.size()), last);
    EXPECT_EQ(area.getMarkup(0).text(), manyValues(31, false));
}

// parseMarkup returns the plain text and fills one style byte per text byte, for text about to go
// into the area. Its indices refer to the area's own table, so new values must not take over an
// index that text already in the area uses.
TEST(ParseMarkup, NewIndicesAvoidThoseTheAreaUses) {
    styledBuffer area;
    area.setMarkup("<span style=\"color:#f00\">r</span><a href=\"u\">l</a><span style=\"color:#00f\">b</span>");
    const std::string before = describeStyled(area);
    FXchar styles[MT_MARKUP_LIMIT];
    FXString plain = area.parseMarkup("<span style=\"color:#0f0\">g</span><b>h</b>", styles);
    EXPECT_STREQ(plain.text(), "gh");
    // A style byte holds the table index in the bits of MT_INDEX_MASK and the bold, underline and
    // strike flags beside it.
    int green = styles[0] & MT_INDEX_MASK;
    EXPECT_NE(green, 0);
    // If green shared an index with the area's red, blue or link text, that text would change its
    // look.
    for (unsigned char s : area.styleBytes) EXPECT_NE(s & MT_INDEX_MASK, green);
    EXPECT_EQ(area.styleColour(green), 0xFF00FF00u);
    EXPECT_EQ(styles[1], (FXchar)MT_BOLD);
    // The styles end with a zero byte behind the two letters.
    EXPECT_EQ(styles[2], 0);
    EXPECT_EQ(describeStyled(area), before) << "the area's own text keeps its look";

    plain = area.parseMarkup("<span style=\"color:#f00\">s</span><a href=\"u\">m</a>", styles);
    // The whole bytes are compared, so the same index and the same flags must come back; the
    // link's byte includes its underline.
    EXPECT_EQ(styles[0], area.styleBytes[0]) << "red is already in the table";
    EXPECT_EQ(styles[1], area.styleBytes[1]) << "so is the address";
}

// The 31 colours in the area all end in the digit 7, so abc is new and finds no room. The second
// part checks that dropped bytes leave no gap between text and styles.
TEST(ParseMarkup, AFullAreaKeepsANewColourAsTypedAndDropsMalformedBytes) {
    styledBuffer area;
    area.setMarkup(manyValues(31, false).c_str());
    FXchar styles[MT_MARKUP_LIMIT];
    const char* tag = "<span style=\"color:#abc\">";
    FXString plain = area.parseMarkup((std::string(tag) + "x</span>").c_str(), styles);
    EXPECT_EQ(std::string(plain.text()), std::string(tag) + "x</span>");
    for (int i = 0; i < plain.length(); i++) EXPECT_EQ(styles[i], 0) << i;

    // Starts at -1 so that a count that was never written shows up.
    FXint malformed = -1;
    plain = area.parseMarkup("\xFF<b>a</b>b\xC3", styles, &malformed);
    EXPECT_STREQ(plain.text(), "ab");
    // The FF and the C3 at the end, which has no byte after it to complete a letter.
    EXPECT_EQ(malformed, 2);
    EXPECT_EQ(styles[0], (FXchar)MT_BOLD);
    EXPECT_EQ(styles[1], 0);
}

// The styles list one number per byte, not per letter, of the text that is left; malformed is how
// many bytes were left out.
struct FilterCase {
    const char* markup;
    const char* text;
    std::vector<int> styles;
    int malformed;
};

// Dropping a byte must drop its style byte too, or all styles behind it would shift by one. The
// fourth case loses just the F0 and keeps the two bytes after it, so the count is 1; the last has
// five style bytes for three letters, two of them two bytes long.
TEST(SetMarkup, MalformedUtf8IsLeftOutWithItsStyleBytes) {
    const std::vector<FilterCase> cases = {
        {"a\xFE<b>b\xC3</b>", "ab", {0, MT_BOLD}, 2},
        {"\x80<u>\xC3\x41</u>", "\x80\xC3\x41", {0, MT_UNDERLINE, MT_UNDERLINE}, 0},
        {"x\xC3\x01y", "x\x01y", {0, 0, 0}, 1},
        {"plain \xF0\x9F\x98", "plain \x9F\x98", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"<b>gęś\xFF</b>", "gęś", {MT_BOLD, MT_BOLD, MT_BOLD, MT_BOLD, MT_BOLD}, 1},
    };
    for (const FilterCase& c : cases) {
        styledBuffer area;
        area.setMarkup(c.markup);
        EXPECT_EQ(area.text, c.text) << c.markup;
        std::vector<int> styles(area.styleBytes.begin(), area.styleBytes.end());
        // A char may be signed, so a byte with its top bit set would otherwise become a negative
        // int and not match.
        for (int& s : styles) s &= 0xFF;
        EXPECT_EQ(styles, c.styles) << c.markup;
        EXPECT_EQ(area.lastMalformed, c.malformed) << c.markup;
    }
}

// A first bold pair around nothing but white space goes together with that space. In the last pair
// of the table a closing tag comes before the opening one, and the blank stays, in bold.
TEST(SetMarkup, ABlankFirstBoldPairGoesAndLongMarkupIsShownRaw) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"<b> \n </b>x<b>y</b>", "x{y:B}"},
        {"<b></b>x", "x"},
        {"<b> x</b>", "{ x:B}"},
        {"a</b><b> </b>", "a{ :B}"},
    };
    for (const auto& p : pairs) {
        styledBuffer area;
        area.setMarkup(p.first);
        EXPECT_EQ(describeStyled(area), p.second) << p.first;
    }
    // Called directly because setMarkup shows x either way: an empty pair leaves no text once its
    // tags are read.
    FXString kept("<b></b>x");
    dropBlankBoldPair(kept);
    EXPECT_STREQ(kept.text(), "<b></b>x") << "a pair with nothing between its tags stays";

    // One byte below the limit is parsed, the limit itself is not. The tagged x takes 8 bytes, so
    // size - 8 letters bring the markup to exactly size; parsing then removes the 7 bytes of the
    // two tags.
    for (int size : {MT_MARKUP_LIMIT - 1, MT_MARKUP_LIMIT}) {
        std::string markup = "<b>x</b>" + std::string(size - 8, 'y');
        styledBuffer area;
        area.setMarkup(markup.c_str());
        bool parsed = size < MT_MARKUP_LIMIT;
        EXPECT_EQ(area.text.size(), parsed ? markup.size() - 7 : markup.size()) << size;
        EXPECT_EQ(area.styleBytes[0], parsed ? (char)MT_BOLD : 0) << size;
    }
}

// The second setMarkup must leave nothing of the first: no links, and all table entries set to the
// text colour in force at that moment, not the earlier one. Entry k - 1 belongs to index k.
TEST(SetMarkup, StartsFromAnEmptyLinkMapAndResetColours) {
    styledBuffer area;
    area.setMarkup("<a href=\"u\">l</a><span style=\"color:#f00\">r</span>");
    area.textColour = 0xFF123456;
    area.setMarkup("plain");
    EXPECT_TRUE(area.links.empty());
    for (int k = 1; k <= MT_LAST_INDEX; k++) EXPECT_EQ(area.styles[k - 1].normalForeColor, 0xFF123456u) << k;
}

// Reading the markup records the change time, to be saved, but no change to
// the items: stepped work that reads them meanwhile goes on.
TEST(GetMarkup, WritesARangeLeavesBareAddressesPlainAndRecordsTheChangeTimeAlone) {
    // The text is abcdlink, with the link at positions 4 to 7. The end of a range is not part of
    // it, so 1 to 2 is the letter b alone, and its bold tags are written around what is left.
    styledBuffer area;
    area.setMarkup("a<b>bc</b>d<a href=\"u\">link</a>");
    // Taken after setMarkup, so that the comparison below covers the reads alone.
    const unsigned long changes = get_db_change_count();
    vd_set_now(5000);
    EXPECT_STREQ(area.getMarkup(1, 2).text(), "<b>b</b>");
    EXPECT_EQ(get_db_modified_time(), 5000);
    // A second time shows that each read sets the change time anew.
    vd_set_now(6000);
    EXPECT_STREQ(area.getMarkup(2).text(), "<b>c</b>d<a href=\"u\">link</a>");
    EXPECT_EQ(get_db_modified_time(), 6000);
    EXPECT_EQ(get_db_change_count(), changes);
    vd_set_now(0);
    EXPECT_STREQ(area.getMarkup(5, 6).text(), "i") << "a range from inside a link writes its name plain";
    // A range that starts at the link's first letter keeps the address, even when it cuts the name
    // short.
    EXPECT_STREQ(area.getMarkup(4, 6).text(), "<a href=\"u\">li</a>");

    std::string text = "see http://x.pl/ or xhttp://y";
    area.setContent(text, "");
    // The index has to exist before the style bytes that carry it can be built, so the text is set
    // first without styles and once more with them.
    int blue = area.newForeColorStyle(LINK_BLUE, false);
    std::string styles(text.size(), '\0');
    // Both runs get the same blue underline. The first, bytes 4 to 15, is exactly an address and
    // is written plain; the second starts with an extra x, is no bare address, and keeps its
    // underline and colour tags.
    for (size_t i = 4; i < 16; i++) styles[i] = char(blue | MT_UNDERLINE);
    for (size_t i = 20; i < text.size(); i++) styles[i] = char(blue | MT_UNDERLINE);
    area.setContent(text, styles);
    EXPECT_EQ(std::string(area.getMarkup(0).text()),
              "see http://x.pl/ or <u><span style=\"color:#00f\">xhttp://y</u></span>");
}

}  // namespace
