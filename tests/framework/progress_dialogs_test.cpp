// The progress dialog, the help window and the three-answer dialog on a real
// application: what each returns for its buttons and Escape, and Cancel of
// the progress dialog stopping a transfer that waits on a silent server.
#include <fcntl.h>
#include <time.h>
#include <fxkeys.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/help_window.h"
#include "framework/my_dialog.h"
#include "framework/progress_dialog.h"
#include "engine/items.h"
#include "dialog_test.h"
#include "netclient/connection.h"
#include "gui/find_widget.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

class SharedDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        netclient_reset();
    }
    void TearDown() override {
        netclient_reset();
        DialogTest::TearDown();
    }
};

TEST_F(SharedDialogs, ProgressDotBouncesAndCancelOnlyAsksTheClientToStop) {
    myProgressDialog* dialog = new myProgressDialog(owner, "Network", "Connecting to the server...");
    dialog->create();
    dialog->show(PLACEMENT_OWNER);
    EXPECT_EQ(dialog->getDots(), ".....");
    dialog->increment();
    EXPECT_EQ(dialog->getDots(), " .");
    for (int i = 0; i < 7; i++) dialog->increment();
    EXPECT_EQ(dialog->getDots(), ".");

    FXButton* cancel = gui::findButton(dialog, "Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isDefault());
    for (int i = 0; i < 2; i++) {
        probe::push(cancel);
        EXPECT_EQ(net_abort, 1);
        runUntilIdle();
        EXPECT_TRUE(dialog->shown()) << "the dialog waits for its starter to close it";
    }
    // Escape is the dialog's Cancel as well.
    net_abort = 0;
    probe::tap(dialog, KEY_Escape);
    EXPECT_EQ(net_abort, 1);
    EXPECT_TRUE(dialog->shown());
    delete dialog;
}

myProgressDialog* waitingDialog;  // the dialog the transfer's idle work advances
int idleCalls;                    // how often the client called its idle work

// The main window's progress pump in miniature: the dot moves and the
// windows get their events while the client waits.
void pumpProgress() {
    idleCalls++;
    waitingDialog->increment();
    waitingDialog->getApp()->runWhileEvents();
}

TEST_F(SharedDialogs, ProgressCancelClickedDuringATransferStopsItsWait) {
    probe::ServerInputHeld held;
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    // Limits far beyond the test's life: only Cancel can end the wait.
    set_net_time_limits(3600, 3600 * 1000, 3500);
    waitingDialog = new myProgressDialog(owner, "Network", "Waiting for the server...");
    probe::intoCorner(waitingDialog);
    waitingDialog->create();
    waitingDialog->show(PLACEMENT_DEFAULT);
    settle();
    input().focus(waitingDialog);
    input().click(gui::findButton(waitingDialog, "Cancel"));
    idleCalls = 0;
    set_net_idle_callback(pumpProgress);

    char reply[4];
    EXPECT_EQ(read_netdata(pair[0], reply, sizeof reply), -1);
    EXPECT_EQ(net_abort, 1);
    EXPECT_GT(idleCalls, 0);
    EXPECT_NE(waitingDialog->getDots(), ".....");
    EXPECT_TRUE(waitingDialog->shown());
    delete waitingDialog;
    close(pair[0]);
    close(pair[1]);
}

// Stepped work held at its first step shows its progress dialog. A change
// to the database made while the dialog ran the events stops the step, and
// the work starts again from the top; one made by the work itself between
// steps does not. Cancel, clicked there, ends the work.
TEST_F(SharedDialogs, SteppedWorkStartsAgainAfterAChangeAndEndsAtCancel) {
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
        bool through;
        int attempts;
    } cases[] = {
        {"a change while the events ran", ModalSeam::letGo([] { mark_db_modified(); }), true, 2},
        {"nothing changed", ModalSeam::letGo(), true, 1},
        {"Cancel", ModalSeam::clickButton(input(), "Cancel"), false, 1},
    };
    for (const Case& c : cases) {
        steppedWork work(owner, "Work", "Working...");
        int attempts = 0;
        steppedWorkHeld = true;
        modals().armProgress(c.answer);
        const bool through = work.through([&] {
            attempts++;
            for (int i = 0; i < 3; i++) {
                if (!work.step()) return false;
                mark_db_modified();
            }
            return true;
        });
        steppedWorkHeld = false;
        EXPECT_EQ(through, c.through) << c.how;
        EXPECT_EQ(attempts, c.attempts) << c.how;
        EXPECT_EQ(work.cancelled(), !c.through) << c.how;
    }
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[0].caption, "Work");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Working...");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Cancel"});
}

// Counts the commands a widget sends it.
class commandCounter : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        commands++;
        return 1;
    }
    int commands = 0;
};

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Before its dialog shows, stepped work goes round the event loop between
// its steps: the thread is never away from the loop for longer than a few
// steps, while a click on another window, which may show what the work is
// changing, is not heard, then or after.
TEST_F(SharedDialogs, SteppedWorkRunsTheEventsBeforeItsDialogShowsWithoutHearingClicks) {
    commandCounter pressed;
    FXButton* button = new FXButton(owner, "Press", nullptr, &pressed, 1, BUTTON_NORMAL | LAYOUT_FIX_WIDTH, 0, 0, 120);
    button->create();
    owner->layout();
    runUntil([&] { return button->shown() && button->getWidth() > 0; });
    input().focus(owner);
    // The click waits in the application's queue as the work begins.
    input().click(button);
    app()->passes.start();
    {
        steppedWork work(owner, "Work", "Working...");
        // 80 ms of work in steps of 2 ms: far from the dialog's time on an
        // idle machine, where nothing but the events' runs cut it.
        for (double done = 0; done < 80;) {
            const double began = threadCpuMs();
            while (threadCpuMs() - began < 2) {
            }
            done += threadCpuMs() - began;
            ASSERT_TRUE(work.step());
        }
    }
    const double longest = app()->passes.stop();
    EXPECT_LT(longest, 25) << "the work held the thread away from the event loop";
    runUntilIdle();
    EXPECT_EQ(pressed.commands, 0) << "a click made while the work ran was heard";
    // The window answers again once the work has ended.
    input().click(button);
    EXPECT_TRUE(runUntil([&] { return pressed.commands == 1; }));
    delete button;
}

// A longer message for the work's next stage shows whole: the dialog grows.
TEST_F(SharedDialogs, SteppedWorkDialogGrowsForALongerMessage) {
    const FXString longer = "A message a good deal longer than the first one, for the next stage";
    steppedWork work(owner, "Work", "Short");
    work.showDialog();
    myProgressDialog* dialog = gui::findWidget<myProgressDialog>(app()->getRootWindow());
    ASSERT_NE(dialog, nullptr);
    settle();
    work.setMessage(longer);
    settle();
    FXLabel* message = static_cast<FXLabel*>(
        gui::findWidget(dialog, [&](FXWindow* w) { return w->isMemberOf(FXMETACLASS(FXLabel)) && static_cast<FXLabel*>(w)->getText() == longer; }));
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->getWidth(), message->getDefaultWidth());
    EXPECT_GE(dialog->getWidth(), dialog->getDefaultWidth());
}

TEST_F(SharedDialogs, HelpWindowShowsItsTextReadOnlyAndClosesWithZero) {
    const char* text = "First line\tafter a tab\nA long line that the window wraps at its width rather than cutting.";
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
    } cases[] = {
        {"Close", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Close")); }},
        {"Escape", ModalSeam::key(KEY_Escape)},
        {"Return on the focused Close", ModalSeam::key(KEY_Return)},
    };
    for (const Case& c : cases) {
        help_window* help = new help_window(owner, "Help", text);
        FXButton* close = gui::findButton(help, "Close");
        FXText* body = gui::findWidget<FXText>(help);
        ASSERT_NE(body, nullptr);
        bool focusOnClose = false;
        modals().arm([&](FXTopWindow* d) {
            focusOnClose = probe::focused(d) == close;
            c.answer(d);
        });
        EXPECT_EQ(help->execute(PLACEMENT_OWNER), 0u) << c.how;
        EXPECT_TRUE(focusOnClose) << c.how;
        EXPECT_EQ(body->getText(), text);
        EXPECT_FALSE(body->isEditable());
        EXPECT_TRUE(body->getTextStyle() & TEXT_WORDWRAP);
        EXPECT_EQ(body->getVisibleRows(), 30);
        EXPECT_EQ(body->getVisibleColumns(), 80);
        EXPECT_EQ(body->getTabColumns(), 35);
        delete help;
    }
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[0].caption, "Help");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Close"});
}

TEST_F(SharedDialogs, ThreeAnswerDialogReturnsTheAnswerChosen) {
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
        FXuint result;
    } cases[] = {
        {"third button", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Later")); },
         2},
        {"accept", ModalSeam::send(FXDialogBox::ID_ACCEPT), 1},
        {"cancel", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Cancel")); },
         0},
        {"Escape", ModalSeam::key(KEY_Escape), 0},
    };
    for (const Case& c : cases) {
        for (bool fromApp : {false, true}) {
            my_dialog* dialog = fromApp ? new my_dialog(app(), "Question") : new my_dialog(owner, "Question");
            FXHorizontalFrame* row = new FXHorizontalFrame(dialog);
            new FXButton(row, "&Yes", nullptr, dialog, FXDialogBox::ID_ACCEPT);
            new FXButton(row, "&Later", nullptr, dialog, my_dialog::ID_CHOICE2);
            new FXButton(row, "&Cancel", nullptr, dialog, FXDialogBox::ID_CANCEL);
            modals().arm(c.answer);
            EXPECT_EQ(dialog->execute(PLACEMENT_SCREEN), c.result) << c.how;
            EXPECT_FALSE(dialog->shown()) << c.how;
            delete dialog;
        }
    }
}

}  // namespace
