// Texts of the main window's screens that need no display.
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/exec_approvals.h"
#include "framework/language.h"
#include "mainwin/screen_texts.h"
#include "test_database.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The texts are worked out from the engine's global lists and the global interfaceLanguage, so
// each test starts from a reset engine with language 1, and TearDown puts both back for whatever
// test runs next in the process.
class ScreenTexts : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        interfaceLanguage = 1;
    }
    void TearDown() override {
        engine_reset();
        interfaceLanguage = 0;
    }
    // A learning item due `due` days from day 0 (today, with time_of_start now).
    static void addItem(u32 id, int due) {
        // The day is narrowed to 16 bits, so a negative one would wrap: -1 becomes 65535, far in
        // the future.
        addTestItem(id, "q", "a", 0, static_cast<u16>(due));
    }
};

TEST_F(ScreenTexts, IdleStatusByVerbosityAndWhatIsDue) {
    // The start lies an hour back, which keeps today at day 0: an item added with 0 is due now,
    // one with 5 is not.
    time_of_start = time(nullptr) - 3600;
    struct row {
        int verbosity;
        const char* text;
    };
    const row empty[] = {{0, "Learning process hasn't started yet. Press \"Input\" to add new items."},
                         {1, "Learning process hasn't started yet. Press \"Input\" to add new items."},
                         {2, "Press \"Input\" to add new items."},
                         {3, ""}};
    for (const row& r : empty) EXPECT_STREQ(learningStatusText(r.verbosity), r.text) << r.verbosity;
    // The steps from here build on each other. A queued item alone is enough to drop the hint
    // about Input.
    new_elq("queued", "answer", 0);
    EXPECT_STREQ(learningStatusText(1), "Learning process hasn't started yet.");
    EXPECT_STREQ(learningStatusText(2), "Learning process hasn't started yet.");

    addItem(1, 5);
    EXPECT_STREQ(learningStatusText(1), "Items in the learning process: 1. No reviews for today.");
    EXPECT_STREQ(learningStatusText(2), "Ready.");
    EXPECT_STREQ(learningStatusText(3), "");
    // Item 1, due on day 5, is left out of the count: item 2 makes one review, item 3 makes two.
    addItem(2, 0);
    EXPECT_STREQ(learningStatusText(0), "1 review left for today. Press Learn to review it.");
    addItem(3, 0);
    EXPECT_STREQ(learningStatusText(1), "Reviews for today: 2. Press Learn to start reviewing them.");
    interfaceLanguage = 2;
    EXPECT_STREQ(learningStatusText(1), "Powtórki na dziś: 2. Naciśnij \"Nauka\", aby rozpocząć powtórki.");
}

TEST_F(ScreenTexts, GradeCaptionsAndGenericHelp) {
    const char* words[6] = {"Null", "Fail", "Poor", "Pass", "Good", "Ideal"};
    const char* letters[6] = {"F", "E", "D", "C", "B", "A"};
    for (int g = 0; g < 6; g++) {
        EXPECT_STREQ(gradeCaption(g, 0), words[g]);
        EXPECT_STREQ(gradeCaption(g, 1), std::to_string(g).c_str());
        EXPECT_STREQ(gradeCaption(g, 2), letters[g]);
        EXPECT_STREQ(gradeHelpGeneric(g, 3), "");
    }
    EXPECT_STREQ(gradeHelpGeneric(5, 2), "Idea.");
    EXPECT_STREQ(gradeHelpGeneric(0, 1), "Null: you completely don't remember it.");
    interfaceLanguage = 2;
    EXPECT_STREQ(gradeCaption(4, 0), "4") << "the Polish words are the digits";
    EXPECT_STREQ(gradeHelpGeneric(3, 0), "Dostateczny: były małe problemy z przypomnieniem.");
}

TEST(ExecApprovals, KeysHoldAnyTextExactly) {
    // Each byte becomes two lower-case hex digits, so "ls" starts the key with 6c73.
    EXPECT_EQ(std::string(execApprovalKey("ls -l").text()), "6c73202d6c");
    EXPECT_NE(execApprovalKey("a=b").text(), execApprovalKey("a= b"));
    // The letter takes two bytes in UTF-8, c5 and bc, and the newline keeps its leading zero as
    // 0a.
    EXPECT_EQ(std::string(execApprovalKey("ż\n").text()), "c5bc0a");
}

}  // namespace
