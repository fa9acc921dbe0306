// The harness itself: the seam answers and records modal windows, turns a
// window nobody armed an answer for into a failure instead of a hang, and
// lets be the progress dialogs a test did not ask to meet; the loop helpers
// keep their time-outs and end once what they wait for has happened; real
// input reaches the widgets; screenshots are PNG files of the window's size;
// a test run again in a child process runs there whatever share of a sharded
// run the parent is.
#include "gui/gui_test.h"
#include "gui/later.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "process_state.h"
#include "temp_dir.h"
#include <cstdlib>
#include <cstring>
#include <fxkeys.h>

namespace {

using gui::GuiApp;
using gui::GuiTest;
using gui::ModalSeam;

TEST(Harness, SeamRecordsAnswersAndClosesUnarmedWindows) {
    GuiApp gui;
    ModalSeam seam(gui.app());
    FXMainWindow* main = new FXMainWindow(gui.app(), "Main", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 200);
    main->create();
    main->show(PLACEMENT_SCREEN);

    seam.arm(ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    EXPECT_EQ(FXMessageBox::question(main, MBOX_YES_NO, "Caption", "Delete %d items?", 3), (FXuint)MBOX_CLICKED_NO);
    // Two boxes one after the other, possibly at the same address, are two windows.
    seam.arm(ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    EXPECT_EQ(FXMessageBox::information(main, MBOX_OK, "Info", "Done."), (FXuint)MBOX_CLICKED_OK);
    ASSERT_EQ(seam.shown().size(), 2u);
    EXPECT_EQ(seam.shown()[0].caption, "Caption");
    EXPECT_EQ(seam.shown()[0].texts, std::vector<std::string>{"Delete 3 items?"});
    EXPECT_EQ(seam.shown()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(seam.failures().empty());

    // Nobody armed an answer: the box is cancelled and the test learns why.
    EXPECT_EQ(FXMessageBox::warning(main, MBOX_OK_CANCEL, "Unexpected", "Nobody answers this."),
              (FXuint)MBOX_CLICKED_CANCEL);
    ASSERT_EQ(seam.failures().size(), 1u);
    EXPECT_NE(seam.failures()[0].find("no answer armed"), std::string::npos);
    EXPECT_NE(seam.failures()[0].find("Nobody answers this."), std::string::npos);

    // An answer that does not close the window is cut short.
    seam.closeTimeoutMs = 200;
    seam.arm([](FXTopWindow*) {});
    EXPECT_EQ(FXMessageBox::question(main, MBOX_YES_NO, "Stuck", "Still here?"), (FXuint)MBOX_CLICKED_CANCEL);
    ASSERT_EQ(seam.failures().size(), 2u);
    EXPECT_NE(seam.failures()[1].find("stayed open"), std::string::npos);
    delete main;
}

// Work that has taken long runs the events under its progress dialog, as
// stepped work does: here until the seam has had `looks` looks at the
// dialog (a timer of the seam's own period counts them), with `meanwhile`
// run from the dialog's loop after the first few.
void workUnderProgress(FXApp* app, FXWindow* owner, int looks, std::function<void()> meanwhile = nullptr) {
    myProgressDialog progress(owner, "Working", "Loading items...");
    progress.create();
    progress.show(PLACEMENT_OWNER);
    int looked = 0;
    gui::Later during(app, [&] { return looked >= looks / 3; }, [&] {
        if (meanwhile) meanwhile();
    });
    gui::Later end(app, [&] { return ++looked >= looks; }, [&] { app->stopModal(&progress); });
    app->runModalFor(&progress);
}

// A progress dialog comes only once the work has taken long, so on a busy
// machine it may come where the test never meant to meet it: the seam lets
// it be, neither answered nor counted, and keeps the answers for the
// windows they were armed for, whether these open after it or over it. A
// test that means to meet one arms its answer with armProgress: the dialog
// is then answered and counted like any other window, once, though it comes
// back on top after a box over it has closed.
TEST(Harness, SeamLetsBeTheProgressDialogsNobodyAskedFor) {
    GuiApp gui;
    FXApp* app = gui.app();
    ModalSeam seam(app);
    FXMainWindow* main = new FXMainWindow(app, "Main", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 200);
    main->create();
    main->show(PLACEMENT_SCREEN);

    // Before the box its answer was armed for.
    seam.arm(ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    workUnderProgress(app, main, 40);
    EXPECT_EQ(FXMessageBox::question(main, MBOX_YES_NO, "Picker", "Stick it?"), (FXuint)MBOX_CLICKED_YES);
    // A box over it, and the dialog on top again once the box has closed.
    FXuint overIt = 0;
    seam.arm(ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    workUnderProgress(app, main, 40, [&] { overIt = FXMessageBox::information(main, MBOX_OK, "Over", "Over it."); });
    EXPECT_EQ(overIt, (FXuint)MBOX_CLICKED_OK);
    ASSERT_EQ(seam.shown().size(), 2u);
    EXPECT_EQ(seam.shown()[0].caption, "Picker");
    EXPECT_EQ(seam.shown()[1].caption, "Over");
    EXPECT_TRUE(seam.failures().empty()) << seam.failures()[0];
    EXPECT_EQ(seam.pending(), 0u);

    // Asked for: met, counted and answered once.
    int progressAnswers = 0;
    seam.armProgress([&](FXTopWindow*) { progressAnswers++; });
    seam.arm(ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    workUnderProgress(app, main, 40, [&] { overIt = FXMessageBox::information(main, MBOX_OK, "Over", "Over it."); });
    EXPECT_EQ(progressAnswers, 1);
    ASSERT_EQ(seam.shown().size(), 4u);
    EXPECT_EQ(seam.shown()[2].caption, "Working");
    EXPECT_EQ(seam.shown()[2].texts.at(0), "Loading items...");
    EXPECT_EQ(seam.shown()[3].caption, "Over");
    EXPECT_TRUE(seam.failures().empty()) << seam.failures()[0];

    // Any other window that comes first is not the progress dialog the
    // answer was armed for.
    seam.armProgress([](FXTopWindow*) {});
    EXPECT_EQ(FXMessageBox::question(main, MBOX_YES_NO, "Early", "Before the work?"), (FXuint)MBOX_CLICKED_CANCEL);
    ASSERT_EQ(seam.failures().size(), 1u);
    EXPECT_NE(seam.failures()[0].find("for a progress dialog"), std::string::npos) << seam.failures()[0];
    EXPECT_EQ(seam.pending(), 1u);
    delete main;
}

class HarnessTest : public GuiTest {};

TEST_F(HarnessTest, RunUntilHoldsItsTimeOut) {
    int ticks = 0;
    FXMainWindow* main = new FXMainWindow(app(), "Main");
    main->create();
    EXPECT_FALSE(runUntil([] { return false; }, 50));
    // A chore counts as an event the loop runs.
    app()->addChore(main, FXMainWindow::ID_HIDE);
    EXPECT_TRUE(runUntil([&] { return ++ticks > 3; }, 2000));
    delete main;
}

// The waits for a state: the loop has handled the real input made and the
// chores queued before; a modal window's next step comes once the window's
// loop has handled the first one's input, or once a state holds; a step from
// a timer comes once its state holds.
TEST_F(HarnessTest, WaitsEndOnceWhatTheyWaitForHasHappened) {
    FXMainWindow* main = new FXMainWindow(app(), "Waits", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 100);
    FXCheckButton* check = new FXCheckButton(main, "Check");
    main->create();
    main->show(PLACEMENT_SCREEN);
    settle();
    input().focus(main);
    input().click(check);
    EXPECT_TRUE(runUntilIdle());
    EXPECT_TRUE(check->getCheck()) << "the click was handled";
    app()->addChore(main, FXMainWindow::ID_HIDE);
    EXPECT_TRUE(runUntilIdle());
    EXPECT_FALSE(main->shown()) << "the chore queued before ran";

    FXDialogBox dialog(main, "Dialog", DECOR_ALL, 0, 0, 300, 100);
    FXCheckButton* inDialog = new FXCheckButton(&dialog, "Inside");
    bool checkedThen = false;
    modals().arm(ModalSeam::then(
        [&](FXTopWindow* d) {
            input().focus(d);
            input().click(inDialog);
        },
        [&](FXTopWindow* d) {
            checkedThen = inDialog->getCheck();
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        }));
    EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), 1u);
    EXPECT_TRUE(checkedThen);
    int looks = 0, looksThen = 0;
    modals().arm(ModalSeam::when([](FXTopWindow*) {}, [&](FXTopWindow*) { return ++looks == 5; },
                                 [&](FXTopWindow* d) {
                                     looksThen = looks;
                                     d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                                 }));
    FXDialogBox another(main, "Another", DECOR_ALL, 0, 0, 300, 100);
    EXPECT_EQ(another.execute(PLACEMENT_SCREEN), 0u);
    EXPECT_EQ(looksThen, 5);

    bool ready = false, ran = false, readyWhenRun = false;
    gui::Later readies(app(), 20, [&] { ready = true; });
    gui::Later step(app(), [&] { return ready; }, [&] {
        readyWhenRun = ready;
        ran = true;
    });
    EXPECT_TRUE(runUntil([&] { return ran; }));
    EXPECT_TRUE(readyWhenRun);
    delete main;
}

TEST_F(HarnessTest, RealInputTypesIntoTheFocusedField) {
    FXMainWindow* main = new FXMainWindow(app(), "Typing", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 100);
    FXTextField* field = new FXTextField(main, 30);
    main->create();
    main->show(PLACEMENT_SCREEN);
    settle();
    input().focus(main);
    input().click(field);
    input().type("Zażółć gęślą jaźń ĄĘ, Yes!");
    EXPECT_TRUE(runUntil([&] { return field->getText() == "Zażółć gęślą jaźń ĄĘ, Yes!"; }))
        << field->getText().text();
    delete main;
}

TEST_F(HarnessTest, ScreenshotIsAPngOfTheWindow) {
    FXMainWindow* main = new FXMainWindow(app(), "Shot", nullptr, nullptr, DECOR_ALL, 10, 10, 220, 130);
    new FXLabel(main, "A label to look at");
    main->create();
    main->show();
    settle();
    std::string bytes = read_file(screenshot("harness_window", main));
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    EXPECT_EQ(be32(16), 220);
    EXPECT_EQ(be32(20), 130);
    delete main;
}

// Names the file the child test writes.
const char* const kChildMark = "TESSAVORAN_TEST_CHILD_MARK";

TEST(Harness, ChildRunsItsTestsWhateverShareTheParentIs) {
    TempDir dir;
    // The last of many shares: the child's one test is in the first.
    ScopedEnv shards("GTEST_TOTAL_SHARDS", "1000");
    ScopedEnv share("GTEST_SHARD_INDEX", "999");
    EXPECT_EQ(gui::runTestsInChild("HarnessChild.WritesItsMark", {{kChildMark, dir.file("mark")}}), 0);
    EXPECT_EQ(read_file(dir.file("mark")), "ran");
}

TEST(HarnessChild, WritesItsMark) {
    const char* mark = getenv(kChildMark);
    if (!mark) GTEST_SKIP() << "run by Harness.ChildRunsItsTestsWhateverShareTheParentIs";
    write_file(mark, "ran");
}

}  // namespace
