// Reviews over items stuck together, driven by real keys through the X
// server (Alt+R or Alt+F, Space, a digit) on small folders: however the
// sticks run (two leaders on one partner, a ring of two, soft leaders, one
// leader), each item comes once, a partner right after its last leader, and
// the folder's files hold one on-schedule grade per item. Also a ring made
// with the Sticking menu itself in the middle of a review.
#include "engine/schedule.h"
#include "gui/find_widget.h"
#include "main_window_fixture.h"
#include <fxkeys.h>
#include <algorithm>
#include <map>

namespace {

// One stick of a folder: the item (by question) is stuck to the partner.
struct stickOf {
    const char* item;
    const char* partner;
    bool hard;
};

// A folder of items due today, in this order, all with one interval, and
// the sticks between them.
struct stuckFolder {
    const char* name;
    std::vector<const char*> items;
    std::vector<stickOf> sticks;
    int ivl;                            // the items' interval in days
    FXuint modeKey;                     // KEY_r for Review, KEY_f for Force (with Alt)
    std::vector<const char*> leaders;   // the partner comes after all of them, right after one
    const char* partner;                // null: no order to keep (the sticks run in a ring)
    friend void PrintTo(const stuckFolder& f, std::ostream* os) { *os << f.name; }
};

class StuckReview : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\n"; }

    std::map<std::string, int> intervals;  // the items' intervals before the review (days), by question

    void open(const std::vector<const char*>& items, const std::vector<stickOf>& sticks, int ivl = 3) {
        int count = static_cast<int>(items.size());
        for (const char* q : items) intervals[q] = ivl;
        openWindow(makeFolder([&] {
            std::map<std::string, elem*> byQuestion;
            for (int i = 0; i < count; i++) {
                elem* e = addItem(1700000001 + i, items[i], "answer", 0, 0);
                e->ivl = e->livl = e->rllivl = static_cast<u16>(ivl);
                byQuestion[items[i]] = e;
            }
            for (const stickOf& s : sticks)
                (s.hard ? byQuestion[s.item]->hstick : byQuestion[s.item]->sstick) = byQuestion[s.partner]->id;
        }));
        window->resize(900, 700);
        waitForStartChores();
        input().focus(window);
        ASSERT_TRUE(runUntil([this] { return window->hasFocus(); }));
    }

    // The mode started by its key, as a user starts it.
    void start(FXuint key) {
        input().tapKey(key, ALTMASK);
        unsigned char mode = key == KEY_f ? SCREEN_FORCE : SCREEN_REVIEW;
        ASSERT_TRUE(runUntil([mode] { return screenMode == mode && currentElem; }));
    }

    // Space shows the answer, the digit grades Good; true when the grade went through.
    bool gradeShown() {
        if (!runUntil([this] { return window->okButton->shown() && window->okButton->isEnabled(); })) return false;
        input().tapKey(KEY_space);
        if (!runUntil([this] { return window->answerShown == 1; })) return false;
        if (!runUntil([this] { return window->gradeButtons[4]->isEnabled(); })) return false;
        input().tapKey(KEY_4);
        if (!runUntil([this] { return window->answerShown == 0; })) return false;
        runUntilIdle();
        return true;
    }

    // Grades what comes, up to `most` items or until the mode ends; the
    // questions in the order they were shown.
    std::vector<std::string> review(size_t most, std::vector<std::string> seen = {}) {
        while (seen.size() < most && screenMode != SCREEN_IDLE && currentElem) {
            seen.push_back(currentElem->q);
            if (!gradeShown()) {
                ADD_FAILURE() << "no grade after " << seen.size() << " items";
                break;
            }
        }
        return seen;
    }

    // Closes the window and checks the files: every item graded Good exactly
    // once, on the day it was due (the days since its last review are its
    // whole interval, its review count went up once).
    void expectOneOnScheduleGradeEach() {
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
        ASSERT_TRUE(windowGone);
        engine_reset();
        ASSERT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        u16 today = day_number(0);
        for (const auto& [question, before] : intervals) {
            elem* e = find_elem_by_q(question.c_str(), 0);
            ASSERT_TRUE(e) << question;
            EXPECT_EQ(e->gr, 4) << question;
            EXPECT_EQ(e->rp, 1) << question << ": graded once";
            EXPECT_EQ(e->rllivl, before) << question << ": days since the last review";
            EXPECT_EQ(e->livl, before) << question;
            EXPECT_EQ(e->tmtrpt, today + e->ivl) << question;
            EXPECT_EQ(e->stmtrpt, e->tmtrpt) << question << ": an on-schedule review";
        }
        vd_deinit(1);
        engine_reset();
    }
    // Edit > Sticking > (cascade) > the check entry, clicked through the menus
    // as a user clicks them; the entry names the candidate partner.
    void clickStickEntry(const char* cascade, FXSelector entry, const std::string& partner) {
        auto titled = [](FXWindow* within, const FXString& text) {
            return gui::findWidget(within, [&](FXWindow* w) {
                return w->isMemberOf(FXMETACLASS(FXMenuCaption)) && static_cast<FXMenuCaption*>(w)->getText() == text;
            });
        };
        FXMenuTitle* edit = static_cast<FXMenuTitle*>(titled(window->menuBar, "Edit"));
        ASSERT_TRUE(edit);
        input().click(edit);
        ASSERT_TRUE(runUntil([edit] { return edit->getMenu()->shown(); }));
        FXMenuCascade* sticking = static_cast<FXMenuCascade*>(titled(edit->getMenu(), "Sticking"));
        ASSERT_TRUE(sticking);
        input().moveTo(sticking);
        ASSERT_TRUE(runUntil([sticking] { return sticking->getMenu()->shown(); }));
        FXMenuCascade* kind = static_cast<FXMenuCascade*>(titled(sticking->getMenu(), cascade));
        ASSERT_TRUE(kind);
        input().moveTo(kind);
        ASSERT_TRUE(runUntil([kind] { return kind->getMenu()->shown(); }));
        FXMenuCommand* check = window->menuEntry(entry);
        settle();
        EXPECT_EQ(std::string(check->getText().text()), partner);
        input().click(check);
        ASSERT_TRUE(runUntil([edit] { return !edit->getMenu()->shown(); }));
        runUntilIdle();
    }
};

// The partner comes after all its leaders, right after the last one.
void expectPartnerAfterLeaders(const std::vector<std::string>& seen, const stuckFolder& f) {
    if (!f.partner) return;
    auto at = [&](const char* question) { return std::find(seen.begin(), seen.end(), question) - seen.begin(); };
    ptrdiff_t partner = at(f.partner), last = -1;
    for (const char* leader : f.leaders) last = std::max(last, at(leader));
    EXPECT_EQ(partner, last + 1) << f.partner << " right after its last leader in " << ::testing::PrintToString(seen);
}

class StuckFolders : public StuckReview, public ::testing::WithParamInterface<stuckFolder> {};

const stuckFolder folders[] = {
    {"TwoHardLeadersOnOnePartner", {"A", "B", "P"}, {{"A", "P", true}, {"B", "P", true}}, 3, KEY_r, {"A", "B"}, "P"},
    {"HardRingOfTwo", {"C", "D"}, {{"C", "D", true}, {"D", "C", true}}, 3, KEY_r, {}, nullptr},
    // Young items: graded Good after a day, a leader is due again within the
    // ten days that let a soft stick bring it forward.
    {"TwoSoftLeadersOnAYoungPartner", {"A", "B", "P"}, {{"A", "P", false}, {"B", "P", false}}, 1, KEY_r, {"A", "B"},
     "P"},
    {"OneLeaderKeepsItsPartnerNext", {"A", "P", "X"}, {{"A", "P", true}}, 3, KEY_r, {"A"}, "P"},
    {"ForceTwoHardLeadersOnOnePartner", {"A", "B", "P"}, {{"A", "P", true}, {"B", "P", true}}, 3, KEY_f, {"A", "B"},
     "P"},
};

TEST_P(StuckFolders, EachItemComesOnceAndIsGradedOnSchedule) {
    const stuckFolder& f = GetParam();
    bool force = f.modeKey == KEY_f;
    open(f.items, f.sticks, f.ivl);
    start(f.modeKey);
    // Review ends by itself; Force goes on ahead of schedule until stopped,
    // so it is stopped after one round.
    std::vector<std::string> seen = review(f.items.size() + (force ? 0 : 1));
    std::vector<std::string> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, std::vector<std::string>(f.items.begin(), f.items.end()))
        << "each item once, not " << ::testing::PrintToString(seen);
    expectPartnerAfterLeaders(seen, f);
    if (force) {
        EXPECT_EQ(screenMode, SCREEN_FORCE);
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    } else {
        EXPECT_EQ(screenMode, SCREEN_IDLE);
        EXPECT_STREQ(window->questionArea->getText().text(), "No more scheduled repetitions left for today.");
    }
    expectOneOnScheduleGradeEach();
}

INSTANTIATE_TEST_SUITE_P(Sticks, StuckFolders, ::testing::ValuesIn(folders),
                         [](const ::testing::TestParamInfo<stuckFolder>& info) { return info.param.name; });

// A grade taken back while the partner waits, and given again: the partner
// still comes next, and the files hold the grade once.
TEST_F(StuckReview, ALeadersGradeCancelledAndGivenAgainStillLeadsToThePartner) {
    open({"A", "B", "P"}, {{"A", "P", true}, {"B", "P", true}});
    start(KEY_r);
    std::vector<std::string> seen = review(2);
    ASSERT_EQ(seen.size(), 2u);
    input().tapKey(KEY_z, CONTROLMASK | ALTMASK);
    ASSERT_TRUE(runUntil([&] { return currentElem && currentElem->q == seen[1] && window->answerShown == 1; }));
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[4]->isEnabled(); }));
    input().tapKey(KEY_4);
    ASSERT_TRUE(runUntil([this] { return window->answerShown == 0; }));
    seen = review(4, seen);
    EXPECT_EQ(seen, (std::vector<std::string>{seen[0], seen[1], "P"}));
    EXPECT_STREQ(window->questionArea->getText().text(), "No more scheduled repetitions left for today.");
    expectOneOnScheduleGradeEach();
}

// The ring made by the user in the middle of a review: the shown item
// hard-stuck to the one graded before it, and that one to the shown item.
TEST_F(StuckReview, ARingMadeWithTheStickingMenuEndsTheReview) {
    open({"X", "Y", "Z"}, {});
    start(KEY_r);
    elem* before = currentElem;
    ASSERT_TRUE(gradeShown());
    elem* shown = currentElem;
    ASSERT_TRUE(shown && shown != before);
    clickStickEntry("Hard-stick to", vd_window::ID_HARD_STICK_TO, before->q);
    EXPECT_EQ(shown->hstick, before->id);
    clickStickEntry("Hard-stick from", vd_window::ID_HARD_STICK_FROM, before->q);
    EXPECT_EQ(before->hstick, shown->id);
    EXPECT_STREQ(window->statusLine->getNormalText().text(), "Item is now sticked.");

    std::vector<std::string> seen = review(4, {before->q});
    std::vector<std::string> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"X", "Y", "Z"})) << ::testing::PrintToString(seen);
    EXPECT_STREQ(window->questionArea->getText().text(), "No more scheduled repetitions left for today.");
    expectOneOnScheduleGradeEach();
}

}  // namespace
