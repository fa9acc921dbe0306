// What the shared widgets and dialogs compute without a display: the progress
// dot's bounce, the web link target's scheme rule, the addresses a link label
// opens, and the item picker's entries of a category.
#include "engine_records.h"
#include "framework/item_picker.h"
#include "framework/link_dialog.h"
#include "framework/link_label.h"
#include "framework/progress_dialog.h"

namespace {

TEST(ProgressDots, BounceBetweenFirstAndFifthColumnAndWrapAfterEight) {
    const char* const expected[] = {".", " .", "  .", "   .", "    .", "   .", "  .", " ."};
    // Steps count from 1, so step 5 is held against expected[4], the dot after four blanks, and
    // step 8 against expected[7], one blank before the dot.
    for (int step = 1; step <= 8; step++) EXPECT_STREQ(progressDotsText(step), expected[step - 1]) << step;
}

TEST(LinkTarget, SchemeLeftOutWhenShownAndPutBackWhenTaken) {
    struct Case {
        const char* given;
        const char* shown;
        const char* taken;  // what getLink makes of the shown text
    } cases[] = {
        {"http://x.org/a", "x.org/a", "http://x.org/a"},
        {"x.org", "x.org", "http://x.org"},
        {"https://x.org", "https://x.org", "https://x.org"},
        {"file:///home/a.html", "file:///home/a.html", "file:///home/a.html"},
        {"HTTP://x.org", "HTTP://x.org", "http://HTTP://x.org"},
        {"HTTPS://x.org", "HTTPS://x.org", "http://HTTPS://x.org"},
        {"ftp://x.org", "ftp://x.org", "http://ftp://x.org"},
        {"C:\\docs\\a.html", "C:\\docs\\a.html", "C:\\docs\\a.html"},
        {"C:", "C:", "http://C:"},
        {"C:/a", "C:/a", "http://C:/a"},
        {"http://", "", "http://"},
        {"", "", "http://"},
    };
    for (const Case& c : cases) {
        FXString shown = linkTargetShown(c.given);
        EXPECT_STREQ(shown.text(), c.shown) << c.given;
        EXPECT_STREQ(linkTargetTyped(shown).text(), c.taken) << c.given;
    }
}

TEST(LinkLabelAddress, OnlyWebAddressesAreOpenedFromAClick) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://tessavoran.net", true},   {"HTTPS://tessavoran.net/x", true}, {"ftp://files.example.org", true},
        {"file:///usr/bin/xterm", false},  {"/usr/bin/xterm", false},          {"mailto:a@b.c", false},
        {"javascript:alert(1)", false},    {"httpx://a", false},               {"http:/a", false},
        {" http://a", false},              {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isClickableWebAddress(c.url), c.opened) << c.url;
}

class PickItems : public EngineRecords {};

TEST_F(PickItems, LearningItemsOfTheCategoryThenItsQueuedItems) {
    // Category 0 gets one record of each kind, a0 and q0, which the list for category 1 has to
    // leave out; q0 sits between the two queued ones that belong.
    addItem("a0", 1000, 5)->ctgr = 0;
    addItem("b1", 1001, 1)->ctgr = 1;
    addItem("c1", 1002, 3)->ctgr = 1;
    addQueued("q1")->ctgr = 1;
    addQueued("q0")->ctgr = 0;
    addQueued("r1")->ctgr = 1;

    std::vector<pickItemStruct> got = pickItemsOfCategory(1);
    // Fatal on a mismatch, because the loop below indexes the four texts by got.size() and the id
    // checks read got[0] and got[1].
    ASSERT_EQ(got.size(), 4u);
    const char* texts[] = {"b1", "c1", "q1", "r1"};
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_STREQ(got[i].text, texts[i]);
        // Entries 0 and 1 are learning items, 2 and 3 queued ones.
        EXPECT_EQ(got[i].queued, i >= 2 ? 1 : 0);
    }
    EXPECT_EQ(got[0].id, 1001ul);
    EXPECT_EQ(got[1].id, 1002ul);
    // No record was given category 7.
    EXPECT_TRUE(pickItemsOfCategory(7).empty());
}

}  // namespace
