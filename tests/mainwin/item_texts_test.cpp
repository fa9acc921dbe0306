// Cutting typed and edited texts, the forbidden elements and the duplicate
// look-up by the user's option.
#include "engine/engine.h"
#include "engine/items.h"
#include "mainwin/item_texts.h"
#include "test_database.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ItemTextsTest, CutsOnlyAtCharacterAndTagBoundaries) {
    struct cutCase {
        std::string text;
        int limit;
        std::string kept;
    };
    const cutCase cases[] = {
        {"abcdef", 6, "abcdef"},                       // fits whole
        {"abcdef", 4, "abcd"},                         // plain bytes
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 4, "za\xC5\xBC"},  // "zażółć": ż whole, ó would split
        {"za\xC5\xBC\xC3\xB3", 3, "za"},               // never half of ż
        {"ab<b>cd</b>", 4, "ab"},                      // not inside "<b>"
        {"ab<b>cd</b>", 9, "ab<b>cd"},                 // not inside "</b>"
        {"x<span style=\"color:#ff0000\">r</span>", 10, "x"},
        {"q<img>pic/a.png</img>tail", 12, "q"},        // the media element stays whole or goes
        {"q<img>pic/a.png</img>tail", 22, "q<img>pic/a.png</img>t"},
        {"1 < 2 and 3 > 2", 5, "1 < 2"},               // a bare '<' is text
    };
    for (const cutCase& c : cases) {
        FXString text(c.text.c_str());
        cutMarkup(text, c.limit);
        EXPECT_EQ(std::string(text.text()), c.kept) << c.text << " at " << c.limit;
    }
}

TEST(ItemTextsTest, MediaTagsSurviveTheCut) {
    std::string longText(9000, 'x');
    bool cut = false;
    FXString text = textWithMedia(longText.c_str(), "pic/a.png", "snd/a.ogg", NEW_ITEM_TEXT_LIMIT, &cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(text.length(), NEW_ITEM_TEXT_LIMIT);
    EXPECT_TRUE(text.find("<img>pic/a.png</img><snd>snd/a.ogg</snd>") > 0);
    text = textWithMedia("short", "", "", NEW_ITEM_TEXT_LIMIT, &cut);
    EXPECT_FALSE(cut);
    EXPECT_STREQ(text.text(), "short");
    // The limit itself is kept, a byte more is cut.
    std::string atLimit(EDITED_TEXT_LIMIT, 'y');
    text = textWithMedia(atLimit.c_str(), "", "", EDITED_TEXT_LIMIT, &cut);
    EXPECT_FALSE(cut);
    text = textWithMedia((atLimit + "z").c_str(), "", "", EDITED_TEXT_LIMIT, &cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(text.length(), EDITED_TEXT_LIMIT);
}

TEST(ItemTextsTest, ForbiddenElementsAreFoundListedAndDefused) {
    EXPECT_STREQ(forbiddenElementsList().text(), " \"</q>\", \"</a>\"");
    FXint length = 0;
    EXPECT_EQ(findForbiddenElement("one</a>two</q>", &length), 10);  // the table's order first
    EXPECT_EQ(length, 4);
    EXPECT_EQ(findForbiddenElement("one</a>two", &length), 3);
    EXPECT_EQ(findForbiddenElement("</b> only", &length), -1);
    char text[] = "x</q>y</a>z</q>";
    defuseForbiddenElements(text);
    EXPECT_STREQ(text, "x[/q]y[/a]z[/q]");
}

class DuplicateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        addTestItem(100, "Capital?", "Warsaw", 1);
        new_elq("Queued?", "Yes", 2);
    }
    void TearDown() override { engine_reset(); }
};

TEST_F(DuplicateTest, OptionChoosesWhatCountsAsADuplicate) {
    struct dupCase {
        const char* q;
        const char* a;
        int category;
        int mode;
        bool item, queued;
    };
    const dupCase cases[] = {
        {"Capital?", "Other", 1, 0, false, false},  // checking off
        {"Capital?", "Other", 1, 1, true, false},   // question, same category
        {"Capital?", "Other", 3, 1, false, false},  // question, other category
        {"Capital?", "Other", 1, 2, false, false},  // question and answer differ
        {"Capital?", "Warsaw", 1, 2, true, false},
        {"Capital?", "Other", 3, 3, true, false},   // question, any category
        {"Capital?", "Other", 3, 4, false, false},
        {"Queued?", "No", 0, 3, false, true},       // a queued item in another category
        {"Queued?", "Yes", 0, 4, false, true},
        {"Capital?", "Warsaw", 1, 7, false, false}, // unknown values check nothing
    };
    for (const dupCase& c : cases) {
        elem* item = nullptr;
        elem_queue* queued = nullptr;
        bool found = findDuplicate(c.q, c.a, c.category, c.mode, &item, &queued);
        EXPECT_EQ(found, c.item || c.queued) << c.q << " mode " << c.mode;
        EXPECT_EQ(item != nullptr, c.item) << c.q << " mode " << c.mode;
        EXPECT_EQ(queued != nullptr, c.queued) << c.q << " mode " << c.mode;
    }
}

}  // namespace
