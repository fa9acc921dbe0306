// The style table of an area: how indices are handed out, the link, address and
// style-run queries, colour resets, and how a run is drawn.
#include "editor/run_look.h"
#include "styled_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const FXColor RED = 0xFF0000FF, GREEN = 0xFF00FF00, YELLOW = 0xFF00FFFF;

// A text whose bytes use the given style indices, one byte each.
void useIndices(styledBuffer& area, const std::vector<int>& indices) {
    std::string text, styles;
    for (int k : indices) {
        text += 'x';
        styles += char(k);
    }
    area.setContent(text, styles);
}

std::vector<int> oneToThirty() {
    std::vector<int> all;
    for (int k = 1; k <= 30; k++) all.push_back(k);
    return all;
}

TEST(StyleTable, StartsFromTheWidgetColoursAndLeavesTheLastEntryUnset) {
    styledBuffer area(0xFF111111, 0xFF222222);
    EXPECT_EQ(area.lastStyleIndex, 1);
    for (int e = 0; e < MT_STYLE_ENTRIES; e++) {
        bool addressed = e < MT_LAST_INDEX;
        EXPECT_EQ(area.styles[e].normalForeColor, addressed ? 0xFF111111u : 0u) << e;
        EXPECT_EQ(area.styles[e].normalBackColor, addressed ? 0xFF222222u : 0u) << e;
        EXPECT_EQ(area.styles[e].selectBackColor, 0xFF800000u) << e;
        EXPECT_EQ(area.styles[e].activeBackColor, 0xFFEEEEEEu) << e;
    }
}

TEST(StyleTable, SearchTakesTheLowestFreeIndexAndRoundRobinTheNextFreeOne) {
    styledBuffer area;
    EXPECT_EQ(area.newForeColorStyle(RED, true), 1) << "an empty text";
    useIndices(area, {1, 2, 4, 0x80 | 5});
    EXPECT_EQ(area.newForeColorStyle(GREEN, true), 3);
    EXPECT_EQ(area.lastStyleIndex, 3);
    EXPECT_EQ(area.newForeColorStyle(YELLOW, false), 6) << "4 and 5 are used, flags aside";

    area.lastStyleIndex = 31;
    useIndices(area, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(area.newBackColorStyle(0xFF123456, false), 7) << "the round robin wraps after 31";
    EXPECT_TRUE(area.backColourStyle[7]);
    EXPECT_EQ(area.styles[6].normalBackColor, 0xFF123456u);
    EXPECT_EQ(area.styles[6].normalForeColor, area.textColour);
    EXPECT_EQ(area.styleColour(7), 0xFF123456u);
}

TEST(StyleTable, AColourAlreadyInTheTableKeepsItsIndex) {
    styledBuffer area;
    useIndices(area, {});
    int red = area.newForeColorStyle(RED, true);
    useIndices(area, {red});
    EXPECT_EQ(area.newForeColorStyle(RED, true), red);
    EXPECT_EQ(area.newForeColorStyle(RED, false), red);
    int back = area.newBackColorStyle(RED, true);
    EXPECT_NE(back, red) << "a red background is another value than red text";
    useIndices(area, {red, back});
    EXPECT_EQ(area.newBackColorStyle(RED, false), back);
    EXPECT_EQ(area.lastStyleIndex, back);
}

TEST(StyleTable, AFullTableRefusesANewColourAndRecoloursNothing) {
    styledBuffer area;
    std::vector<int> all = oneToThirty();
    useIndices(area, all);
    EXPECT_EQ(area.newForeColorStyle(RED, true), 31) << "index 31 is free";
    EXPECT_EQ(area.styleColour(31), RED);

    all.push_back(31);
    useIndices(area, all);
    FXHiliteStyle before[MT_STYLE_ENTRIES];
    memcpy(before, area.styles, sizeof(before));
    EXPECT_EQ(area.newForeColorStyle(GREEN, true), 0);
    EXPECT_EQ(area.newBackColorStyle(GREEN, false), 0);
    EXPECT_EQ(area.newLinkStyle("http://a/", true), 0);
    EXPECT_EQ(memcmp(before, area.styles, sizeof(before)), 0);
    EXPECT_EQ(area.newForeColorStyle(RED, true), 31) << "the same colour still finds its index";
}

TEST(StyleTable, AFreedLinkIndexLosesItsAddressWhenItTurnsToAColour) {
    styledBuffer area;
    int link = area.newLinkStyle("http://a/", true);
    ASSERT_EQ(link, 1);
    EXPECT_EQ(area.styles[0].normalForeColor, LINK_BLUE);
    useIndices(area, {link | MT_UNDERLINE});
    EXPECT_EQ(area.newLinkStyle("http://a/", true), link) << "the same address shares the index";
    EXPECT_EQ(area.newForeColorStyle(LINK_BLUE, true), 2) << "blue text is no link";

    useIndices(area, {0x80});  // the link's text was deleted
    EXPECT_EQ(area.newForeColorStyle(RED, true), link);
    EXPECT_EQ(area.links.count(link), 0u);
    useIndices(area, {link});
    EXPECT_FALSE(area.linkAtPos(0));
}

struct QueryCase {
    const char* what;
    std::string text;
    std::vector<int> styles;  // per byte; negative: the link index | -value
    int pos;
    bool link, bare, first;
    int remaining, runStart, runEnd;
    const char* url;
};

TEST(StyleTable, LinkAddressAndRunQueries) {
    styledBuffer area;
    const int L = area.newLinkStyle("http://link/", true);
    useIndices(area, {L});
    const int B = area.newForeColorStyle(LINK_BLUE, true);
    useIndices(area, {L, B});
    const int R = area.newForeColorStyle(RED, true);
    const int U = MT_UNDERLINE;
    const std::vector<QueryCase> cases = {
        {"a link character", "ab", {L | U, L | U}, 1, true, false, false, 1, 0, 2, "http://link/"},
        {"plain underline is no link", "ab", {U, U}, 0, false, false, true, 2, 0, 2, ""},
        {"a bare address", "http://x y", {B | U, B | U, B | U, B | U, B | U, B | U, B | U, B | U, 0, 0}, 3, true, true,
         false, 5, 0, 8, "http://x"},
        {"an address inside a longer run", "ahttp://x", std::vector<int>(9, B | U), 4, false, false, false, 5, 0, 9, ""},
        {"blue without underline", "http://x", std::vector<int>(8, B), 0, false, false, true, 8, 0, 8, "http://x"},
        {"a red underlined address", "http://x", std::vector<int>(8, R | U), 0, false, false, true, 8, 0, 8, "http://x"},
        {"bold inside a link starts no new link", "abc", {L | U, L | U | MT_BOLD, L | U}, 1, true, false, false, 1, 1, 2,
         "http://link/"},
        {"a new link index starts a link", "ab", {R, L | U}, 1, true, false, true, 1, 1, 2, "http://link/"},
        {"past the end", "ab", {0, 0}, 2, false, false, true, 0, 2, 2, ""},
    };
    for (const QueryCase& c : cases) {
        std::string styles;
        for (int s : c.styles) styles += char(s);
        area.setContent(c.text, styles);
        EXPECT_EQ(area.linkAtPos(c.pos), c.link) << c.what;
        EXPECT_EQ(area.isBareUrlChar(c.pos), c.bare) << c.what;
        EXPECT_EQ(area.posIsLinkFirstChar(c.pos), c.first) << c.what;
        EXPECT_EQ(area.currentLinkRemainingLength(c.pos), c.remaining) << c.what;
        FXint start, end;
        area.styleRunAt(c.pos, start, end);
        EXPECT_EQ(start, c.runStart) << c.what;
        EXPECT_EQ(end, c.runEnd) << c.what;
        EXPECT_EQ(area.styleRunText(c.pos), FXString(c.text.data() + start, end - start)) << c.what;
        EXPECT_STREQ(area.linkUrlAt(c.pos).text(), c.url) << c.what;
    }
}

TEST(StyleTable, ColourResetsKeepFlagsLinksAndTheLastIndex) {
    styledBuffer area;
    useIndices(area, {area.newLinkStyle("http://a/", true)});
    int back = area.newBackColorStyle(RED, true);
    area.textColour = 0xFF010101;
    area.backColour = 0xFF020202;
    area.resetStyleColours();
    for (int k = 1; k <= MT_LAST_INDEX; k++) {
        EXPECT_EQ(area.styles[k - 1].normalForeColor, 0xFF010101u);
        EXPECT_EQ(area.styles[k - 1].normalBackColor, 0xFF020202u);
    }
    EXPECT_EQ(area.styles[31].normalForeColor, 0u);
    EXPECT_TRUE(area.backColourStyle[back]);
    EXPECT_EQ(area.links.size(), 1u);
    EXPECT_EQ(area.lastStyleIndex, back);

    area.styles[4].normalBackColor = GREEN;
    area.remapBackColour(0xFF020202, YELLOW);
    EXPECT_EQ(area.styles[0].normalBackColor, YELLOW);
    EXPECT_EQ(area.styles[4].normalBackColor, GREEN) << "a chosen background stays";
}

struct LookCase {
    const char* what;
    FXuint style;
    bool selected, hilited, active;
    FXColor back, fore;
};

TEST(RunLook, EntryColoursWithTheWidgetsAsFallback) {
    styledBuffer area;
    const styleColours widget = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007};
    FXHiliteStyle* e = area.styles;
    e[0] = {RED, GREEN, 0xFF0000A1, 0xFF0000A2, 0xFF0000A3, 0xFF0000A4, 0xFF0000A5, 0};
    e[1] = {0, 0, 0, 0, 0, 0, 0, 0};
    e[2] = {RED, YELLOW, 0, 0, 0, 0, 0, 0};
    const std::vector<LookCase> cases = {
        {"no index", 0, false, false, false, 0xFF000002, 0xFF000001},
        {"no index, selected", MT_BOLD, true, false, false, 0xFF000004, 0xFF000003},
        {"no index, highlighted", 0, false, true, false, 0xFF000006, 0xFF000005},
        {"no index, active line", 0, false, false, true, 0xFF000007, 0xFF000001},
        {"entry", 1, false, false, false, GREEN, RED},
        {"entry, selected", 1, true, true, true, 0xFF0000A2, 0xFF0000A1},
        {"entry, highlighted", 1, false, true, true, 0xFF0000A4, 0xFF0000A3},
        {"entry, active line", 1, false, false, true, 0xFF0000A5, RED},
        {"empty entry", 2, false, false, false, 0xFF000002, 0xFF000001},
        {"empty entry, selected", 2, true, false, false, 0xFF000004, 0xFF000003},
        {"selection colours unset fall to normal text", 3, true, false, false, 0xFF000004, RED},
        {"highlight unset, normal set", 3, false, true, false, 0xFF000006, RED},
    };
    for (const LookCase& c : cases) {
        runLook look = styledRunLook(area.styles, c.style, c.selected, c.hilited, c.active, widget);
        EXPECT_EQ(look.back, c.back) << c.what;
        EXPECT_EQ(look.fore, c.fore) << c.what;
    }
    runLook all = styledRunLook(area.styles, MT_BOLD | MT_UNDERLINE | MT_STRIKEOUT | 1, false, false, false, widget);
    EXPECT_TRUE(all.bold && all.underline && all.strikeout);
    runLook none = styledRunLook(area.styles, 1, false, false, false, widget);
    EXPECT_FALSE(none.bold || none.underline || none.strikeout);
}

}  // namespace
