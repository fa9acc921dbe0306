// The small widgets on a real application: what the clickable label, the web
// link label and the two buttons send to their targets for mouse and keys,
// and where the packer without a right border places its children.
#include "patience.h"
#include <fxkeys.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "framework/button_nofocus.h"
#include "framework/button_push.h"
#include "framework/clickable_label.h"
#include "framework/link_label.h"
#include "framework/my_packer.h"
#include "gui/gui_test.h"
#include "temp_dir.h"
#include "widget_probe.h"
#include "process_state.h"

namespace {

using probe::RecordingTarget;

class SmallWidgets : public gui::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        window = new FXMainWindow(app(), "Widgets", nullptr, nullptr, DECOR_ALL, 0, 0, 420, 180);
    }
    void TearDown() override {
        delete window;
        GuiTest::TearDown();
    }
    // Creates and shows the window once its widgets are in: in the middle of
    // the screen, or in the corner for real input.
    void showWindow(bool forRealInput = false) {
        window->create();
        if (forRealInput) probe::intoCorner(window);
        window->show(forRealInput ? PLACEMENT_DEFAULT : PLACEMENT_SCREEN);
        settle();
    }
    FXMainWindow* window = nullptr;
    RecordingTarget target;
};

TEST_F(SmallWidgets, ClickableLabelReportsBothButtonsAndPassesTheTargetsAnswer) {
    probe::ServerInputHeld held;
    clickableLabel* label = new clickableLabel(window, "Category: root", nullptr, &target, 42);
    clickableLabel* alone = new clickableLabel(window, "No target");
    showWindow(true);
    target.answers[SEL_CLICKED] = 1;
    EXPECT_EQ(probe::mouse(label, SEL_LEFTBUTTONRELEASE, LEFTBUTTON), 1);
    EXPECT_EQ(probe::mouse(label, SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON), 0);  // the target did not take it
    ASSERT_EQ(target.ofType(SEL_CLICKED).size(), 1u);
    EXPECT_EQ(target.ofType(SEL_CLICKED)[0].id, 42u);
    ASSERT_EQ(target.ofType(SEL_RIGHTBUTTONRELEASE).size(), 1u);
    EXPECT_EQ(target.ofType(SEL_RIGHTBUTTONRELEASE)[0].id, 42u);
    EXPECT_EQ(probe::mouse(alone, SEL_LEFTBUTTONRELEASE, LEFTBUTTON), 0);
    EXPECT_EQ(probe::mouse(alone, SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON), 0);

    // A real click and a real right click reach the target the same way.
    target.got.clear();
    input().focus(window);
    input().click(label);
    input().click(label, 3);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_RIGHTBUTTONRELEASE).size() == 1; }));
    EXPECT_EQ(target.ofType(SEL_CLICKED).size(), 1u);
}

// A web browser stand-in on a PATH of its own that writes down its arguments.
class LinkLabel : public SmallWidgets {
protected:
    void SetUp() override {
        SmallWidgets::SetUp();
        record = work.file("record");
        bin.write("sensible-browser",
                  "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LINK_RECORD.tmp\"\n"
                  "mv \"$LINK_RECORD.tmp\" \"$LINK_RECORD\"\n",
                  0755);
    }
    // What the browser was given, waiting a bounded while for it.
    std::string opened() {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
             std::chrono::steady_clock::now() < end;) {
            std::string s = read_file(record);
            if (!s.empty()) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }
    TempDir bin, work;
    std::string record;
    ScopedEnv recordVar{"LINK_RECORD", work.file("record")};  // where the stand-in browser writes
    ScopedEnv path{"PATH", bin.path()};                      // only the stand-in browser is found
};

TEST_F(LinkLabel, ClickOpensAWebAddressAsOneArgumentOfTheBrowser) {
    const char* url = "http://tessavoran.net/a?b=$(touch pwned)&c=\"d\";e";
    FXLinkLabel* link = new FXLinkLabel(window, FXString("Tessavoran website\t") + url);
    showWindow();
    EXPECT_EQ(link->getText(), "Tessavoran website");
    EXPECT_EQ(link->getTipText(), url);
    EXPECT_EQ(link->getTextColor(), FXColor(0xFFFF0000));
    EXPECT_EQ(link->getDefaultCursor(), app()->getDefaultCursor(DEF_HAND_CURSOR));

    EXPECT_EQ(probe::mouse(link, SEL_LEFTBUTTONPRESS, LEFTBUTTON), 1);
    // The wait cursor ends a second after the browser was started.
    EXPECT_TRUE(app()->hasTimeout(link, FXLinkLabel::ID_TIMER));
    EXPECT_EQ(opened(), std::string(url) + "\n");
    struct stat st;
    EXPECT_NE(stat("pwned", &st), 0);
    EXPECT_TRUE(runUntil([&] { return !app()->hasTimeout(link, FXLinkLabel::ID_TIMER); }));
}

TEST_F(LinkLabel, WhatIsNotOpenedRingsTheBellAndAnEmptyAddressDoesNothing) {
    struct Case {
        const char* text;
        int bells;
    } cases[] = {
        {"Program\tfile:///bin/sh", 1},   // not a web address
        {"Local\t/usr/bin/xterm", 1},
        {"Nothing to open", 0},          // no address at all
    };
    gui::BellCounter bells(app());
    std::vector<FXLinkLabel*> links;
    for (const Case& c : cases) links.push_back(new FXLinkLabel(window, c.text));
    showWindow();
    int before = bells.count();
    for (size_t i = 0; i < links.size(); i++) {
        EXPECT_EQ(probe::mouse(links[i], SEL_LEFTBUTTONPRESS, LEFTBUTTON), 1) << cases[i].text;
        int now = bells.count();
        EXPECT_EQ(now - before, cases[i].bells) << cases[i].text;
        before = now;
        EXPECT_FALSE(app()->hasTimeout(links[i], FXLinkLabel::ID_TIMER));
    }
    EXPECT_EQ(read_file(record), "");

    // A web address with no browser installed: the bell, and no wait left on.
    path.set(work.path());
    FXLinkLabel* web = new FXLinkLabel(window, "Web\thttps://tessavoran.net");
    web->create();
    probe::mouse(web, SEL_LEFTBUTTONPRESS, LEFTBUTTON);
    EXPECT_EQ(bells.count() - before, 1);
    EXPECT_FALSE(app()->hasTimeout(web, FXLinkLabel::ID_TIMER));
}

TEST_F(LinkLabel, LabelClosedWithinTheSecondTakesItsTimerAlong) {
    FXLinkLabel* link = new FXLinkLabel(window, "Site\thttp://tessavoran.net");
    showWindow();
    probe::mouse(link, SEL_LEFTBUTTONPRESS, LEFTBUTTON);
    probe::mouse(link, SEL_LEFTBUTTONPRESS, LEFTBUTTON);
    ASSERT_TRUE(app()->hasTimeout(link, FXLinkLabel::ID_TIMER));
    delete link;
    EXPECT_FALSE(app()->hasTimeout(link, FXLinkLabel::ID_TIMER));
    runFor(1200);  // a timer left behind would reach the deleted label here
}

TEST_F(SmallWidgets, RightClickableButtonGivesItsSecondCommandOnRightClickAndShiftSpace) {
    buttonVariableVisualPush* review = new buttonVariableVisualPush(window, "&Review", nullptr, &target, 7);
    showWindow();
    struct Case {
        const char* how;
        std::function<void()> act;
        FXuint sent;  // 0: nothing
    } cases[] = {
        {"Space", [&] { probe::tap(review, KEY_space); }, SEL_COMMAND},
        {"keypad Space", [&] { probe::tap(review, KEY_KP_Space); }, SEL_COMMAND},
        {"Shift+Space", [&] { probe::tap(review, KEY_space, SHIFTMASK); }, SEL_RIGHTBUTTONRELEASE},
        {"Return on a button that is not the default", [&] { probe::tap(review, KEY_Return); }, 0},
        {"right click",
         [&] {
             probe::mouse(review, SEL_RIGHTBUTTONPRESS, RIGHTBUTTON);
             probe::mouse(review, SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON);
         },
         SEL_RIGHTBUTTONRELEASE},
        {"right press, pointer out, release",
         [&] {
             probe::mouse(review, SEL_RIGHTBUTTONPRESS, RIGHTBUTTON);
             FXEvent leave = probe::mouseEvent(review, SEL_LEAVE, 0);
             leave.code = CROSSINGNORMAL;
             review->handle(review, FXSEL(SEL_LEAVE, 0), &leave);
             probe::mouse(review, SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON);
         },
         0},
    };
    for (const Case& c : cases) {
        target.got.clear();
        c.act();
        std::vector<RecordingTarget::Message> sent;
        for (const auto& m : target.got)
            if (m.type == SEL_COMMAND || m.type == SEL_RIGHTBUTTONRELEASE) sent.push_back(m);
        if (!c.sent) {
            EXPECT_TRUE(sent.empty()) << c.how;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.how;
        EXPECT_EQ(sent[0].type, c.sent) << c.how;
        EXPECT_EQ(sent[0].id, 7u) << c.how;
        EXPECT_EQ(sent[0].data, 1) << c.how;
        EXPECT_EQ(review->getState(), (FXuint)STATE_UP) << c.how;
    }

    // The default button answers Return too; Shift makes it the second command.
    review->setDefault(TRUE);
    target.got.clear();
    probe::tap(review, KEY_Return, SHIFTMASK);
    probe::tap(review, KEY_KP_Enter);
    // Each key's press and release are offered to the target first.
    EXPECT_EQ(target.ofType(SEL_KEYPRESS).size(), 2u);
    EXPECT_EQ(target.ofType(SEL_KEYRELEASE).size(), 2u);
    EXPECT_EQ(target.ofType(SEL_RIGHTBUTTONRELEASE).size(), 1u);
    EXPECT_EQ(target.ofType(SEL_COMMAND).size(), 1u);

    // A target that takes the key release itself gets nothing more.
    target.answers[SEL_KEYRELEASE] = 1;
    target.got.clear();
    probe::tap(review, KEY_space);
    EXPECT_TRUE(target.ofType(SEL_COMMAND).empty());
    target.answers.clear();
    review->setState(STATE_UP);

    // A disabled button sends nothing.
    review->disable();
    target.got.clear();
    probe::tap(review, KEY_space, SHIFTMASK);
    probe::mouse(review, SEL_RIGHTBUTTONPRESS, RIGHTBUTTON);
    probe::mouse(review, SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON);
    EXPECT_TRUE(target.ofType(SEL_COMMAND).empty());
    EXPECT_TRUE(target.ofType(SEL_RIGHTBUTTONRELEASE).empty());
}

TEST_F(SmallWidgets, RightClickableButtonAnswersRealRightClicksAndShiftSpace) {
    probe::ServerInputHeld held;
    FXTextField* field = new FXTextField(window, 20);
    buttonVariableVisualPush* review = new buttonVariableVisualPush(window, "&Review", nullptr, &target, 7);
    showWindow(true);
    input().focus(window);
    field->setFocus();
    input().click(review, 3);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_RIGHTBUTTONRELEASE).size() == 1; }));
    EXPECT_EQ(window->getFocus(), review) << "a right press takes the focus";
    EXPECT_TRUE(target.ofType(SEL_COMMAND).empty());

    input().tapKey(KEY_space, SHIFTMASK);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_RIGHTBUTTONRELEASE).size() == 2; }));
    input().tapKey(KEY_space);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_COMMAND).size() == 1; }));
    EXPECT_EQ(target.ofType(SEL_RIGHTBUTTONRELEASE).size(), 2u);
}

TEST_F(SmallWidgets, FocusLessButtonLeavesTheFocusWhereItWas) {
    probe::ServerInputHeld held;
    FXTextField* field = new FXTextField(window, 20);
    buttonNoFocus* bold = new buttonNoFocus(window, "Bold", nullptr, &target, 9);
    FXButton* stock = new FXButton(window, "Stock", nullptr, &target, 10);
    showWindow(true);
    input().focus(window);
    input().click(field);
    ASSERT_TRUE(runUntil([&] { return window->getFocus() == field; }));
    input().click(bold);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_COMMAND).size() == 1; }));
    EXPECT_EQ(target.ofType(SEL_COMMAND)[0].id, 9u);
    EXPECT_EQ(window->getFocus(), field);
    // A stock button, clicked the same way, does take it.
    input().click(stock);
    ASSERT_TRUE(runUntil([&] { return target.ofType(SEL_COMMAND).size() == 2; }));
    EXPECT_EQ(window->getFocus(), stock);
}

TEST_F(SmallWidgets, PackerWithoutRightBorderMovesOnlyTheRightEdge) {
    // The same children in a stock packer and in one without its right border.
    auto fill = [](FXPacker* p) {
        new FXLabel(p, "top, filling", nullptr, LAYOUT_SIDE_TOP | LAYOUT_FILL_X | FRAME_LINE);
        new FXLabel(p, "right", nullptr, LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y | FRAME_LINE);
        new FXLabel(p, "left", nullptr, LAYOUT_SIDE_LEFT | FRAME_LINE);
        new FXLabel(p, "bottom, right", nullptr, LAYOUT_SIDE_BOTTOM | LAYOUT_RIGHT | FRAME_LINE);
        new FXLabel(p, "rest", nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE);
    };
    const FXuint opts = FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
    FXPacker* stock = new FXPacker(window, opts, 0, 0, 400, 100, 3, 4, 5, 6, 2, 2);
    myPacker* open = new myPacker(window, opts, 0, 0, 400, 100, 3, 4, 5, 6, 2, 2, 1);
    myPacker* closed = new myPacker(window, opts, 0, 0, 400, 100, 3, 4, 5, 6, 2, 2, 0);
    fill(stock);
    fill(open);
    fill(closed);
    showWindow();
    ASSERT_EQ(stock->getBorderWidth(), 2);
    const int border = stock->getBorderWidth();
    // Children whose place or size hangs on the right edge: the filling top
    // one, the right one, the bottom one held right, and the rest.
    const int widerBy[] = {border, 0, 0, 0, border};
    const int movedBy[] = {0, border, 0, border, 0};
    FXWindow* s = stock->getFirst();
    FXWindow* o = open->getFirst();
    FXWindow* c = closed->getFirst();
    for (int i = 0; s; i++, s = s->getNext(), o = o->getNext(), c = c->getNext()) {
        EXPECT_EQ(o->getX(), s->getX() + movedBy[i]) << i;
        EXPECT_EQ(o->getWidth(), s->getWidth() + widerBy[i]) << i;
        EXPECT_EQ(o->getY(), s->getY()) << i;
        EXPECT_EQ(o->getHeight(), s->getHeight()) << i;
        EXPECT_EQ(c->getX(), s->getX()) << i;
        EXPECT_EQ(c->getWidth(), s->getWidth()) << i;
    }
    EXPECT_EQ(open->getPadRight(), 4);
    FXWindow* right = open->getFirst()->getNext();
    EXPECT_EQ(right->getX() + right->getWidth(), 400 - 4);
}

}  // namespace
