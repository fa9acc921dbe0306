// The main window around the open database, on the real window: autosave by
// the options' frequencies, failed saves kept for the retry, a save killed
// half-way, switching databases through the folder chooser, the start-up
// chores (duplicates, version check against the loopback server, backup
// offer, quotations, splash), and two copies of the program on one folder.
#include "collection/tn_open_dialog.h"
#include "engine/ann.h"
#include "engine/background_save.h"
#include "engine/clock.h"
#include "engine/tagged_text.h"
#include "gui/find_widget.h"
#include "main_window_fixture.h"
#include "mainwin/cmdline.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/windows_matching_pid.h"
#include "netclient/connection.h"
#include "program_fixture.h"
#include "server/test_server.h"
#include "temp_dir.h"
#include <chrono>
#include <X11/Xlib.h>
#include <sys/file.h>
#include <sys/wait.h>

namespace {

bool isFile(const std::string& path) {
    // Asks only whether something stands at the path, so a folder or an unreadable file counts
    // too.
    return access(path.c_str(), F_OK) == 0;
}

class StartExitTest : public MainWindowTest {
protected:
    void SetUp() override {
        startSettings = "[SETTINGS]\nsplash=0\n";
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        // The hook is global. Clearing it first lets the base fixture close down with working
        // saves, even when a test stopped half-way through an ASSERT, and keeps it from reaching
        // the next test.
        save_step_fault = nullptr;
        MainWindowTest::TearDown();
    }
    // Calls the window's handler directly, so the chore's work, and a box it opens, is over when
    // this returns. A chore added with addChore waits for an idle moment instead.
    void chore(FXSelector id) { window->handle(app(), FXSEL(SEL_CHORE, id), nullptr); }
    void setAnswer(u32 id, const char* text) {
        // The id must exist, as the item is used unchecked. Only the text in memory changes and
        // nothing is marked as modified: a test that wants it on the disk has to request an
        // autosave or call mark_db_modified.
        elem* item = itemById(id);
        free_item_text(item->a);
        item->a = strdup(text);
    }
    // The answer of an item as the folder holds it, read by a fresh engine.
    std::string answerOnDisk(u32 id) {
        // The lockfile goes first because vd_init can answer that the folder is locked. The reset
        // drops the items in memory, so an elem pointer taken before this call must not be used
        // after it; look the item up by its id again.
        remove_lockfile();
        engine_reset();
        EXPECT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        elem* item = itemById(id);
        return item ? item->a : "<missing>";
    }
    // Until the chores queued so far (an autosave among them) have run.
    void waitIdle() { runUntilIdle(); }
};

// A hook's result other than 0 makes the save step fail with that error; 0 lets the save go on.
int failEverySave(const char*) {
    return EIO;
}

TEST_F(StartExitTest, AutosaveWritesByTheOptionsFrequencies) {
    openWindow(makeSample());
    waitIdle();
    // Read after the start's chores have run, so that a later difference comes from the autosaves
    // requested below.
    std::string before = read_file(db + "elements.bin");
    setAnswer(1700000002, "Warszawa");
    // One chore per change: the toolkit keeps one pending chore per message,
    // so each change gets its idle moment as a user's would.
    for (int review = 1; review <= 3; review++) {
        window->requestAutosave(SAVE_ITEM_DATA);
        waitIdle();
    }
    EXPECT_EQ(read_file(db + "elements.bin"), before) << "three reviews: no save yet";
    // The flag stays set while the change waits for its turn and goes back to 0 once it is
    // written, which is how the tests see that a save is done.
    EXPECT_EQ(window->autosaveFlags, SAVE_ITEM_DATA);
    window->requestAutosave(SAVE_ITEM_DATA);
    EXPECT_TRUE(runUntil([&] { return window->autosaveFlags == 0; }));
    EXPECT_NE(read_file(db + "elements.bin"), before) << "the fourth review saves";
    // Items and the queue: every second change.
    new_elq("Typed", "Answer", 0);
    window->requestAutosave(SAVE_QUEUE);
    waitIdle();
    // Neither queued question may be there yet. The second search is for the longer text, which
    // only the second item can supply.
    EXPECT_EQ(read_file(db + "queue.txt").find("Typed"), std::string::npos);
    new_elq("Typed again", "Answer", 0);
    window->requestAutosave(SAVE_QUEUE);
    EXPECT_TRUE(runUntil([&] { return read_file(db + "queue.txt").find("Typed again") != std::string::npos; }));
}

TEST_F(StartExitTest, FailedSaveWarnsKeepsTheChangesAndRetries) {
    // With 0 here a single request already leads to a save, so the failure comes at once.
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    waitIdle();
    setAnswer(1700000002, "Warszawa");
    // The fault is set only after the start has settled, and the answer is armed before the
    // request, since the warning is modal and would otherwise wait for a click.
    save_step_fault = failEverySave;
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->requestAutosave(SAVE_ITEMS_FULL);
    EXPECT_TRUE(runUntil([&] { return modals().shown().size() == 1; }));
    waitIdle();
    EXPECT_EQ(modals().shown()[0].caption, "Cannot Save Database");
    EXPECT_EQ(window->autosaveFlags & SAVE_ITEMS_FULL, SAVE_ITEMS_FULL) << "kept for the retry";

    // Closing while saves fail: the warning, then the choice to stay.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_FALSE(windowGone) << "the window stays with the data";
    EXPECT_TRUE(isFile(db + "lockfile"));
    // One box came from the autosave and two from the attempt to close: the warning again, then
    // the question answered with No.
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[1].caption, "Cannot Save Database");
    EXPECT_EQ(modals().shown()[2].buttons, (std::vector<std::string>{"Yes", "No"}));

    // The disk is back: the next autosave writes what was kept.
    save_step_fault = nullptr;
    // The request adds no flag of its own, so the write can only come from SAVE_ITEMS_FULL, kept
    // since the failure.
    window->requestAutosave(0);
    EXPECT_TRUE(runUntil([&] { return window->autosaveFlags == 0; }));
    EXPECT_NE(read_file(db + "elements.xml").find("Warszawa"), std::string::npos);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_FALSE(isFile(db + "lockfile"));
}

TEST_F(StartExitTest, ReadOnlyFolderWarnsAndKeepsTheData) {
    // Root may write into a folder whatever its mode, so no save would fail and the wait for the
    // warning would run out.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; the failing-save test covers it";
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    waitIdle();
    setAnswer(1700000002, "Warszawa");
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though the files there can still be read.
    chmod(db.c_str(), 0555);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->requestAutosave(SAVE_ITEMS_FULL);
    EXPECT_TRUE(runUntil([&] { return modals().shown().size() == 1; }));
    // Given back before the checks, so that the folder can be written and removed again whatever
    // they find.
    chmod(db.c_str(), 0755);
    EXPECT_EQ(window->autosaveFlags & SAVE_ITEMS_FULL, SAVE_ITEMS_FULL);
    EXPECT_STREQ(itemById(1700000002)->a, "Warszawa");
}

// Set in the child: the save step after which the process is killed.
int killAtStep = 0;
// Counts in the child only. The parent never runs the hook, so its copy stays 0 and each fork
// starts counting afresh: with killAtStep 2 the first step returns 0 and the second one kills.
int stepsSeen = 0;
int killAtTheChosenStep(const char*) {
    // SIGKILL cannot be caught, so no handler, destructor or flush runs, much as in a real crash
    // of the program.
    if (++stepsSeen == killAtStep) raise(SIGKILL);
    return 0;
}

TEST_F(StartExitTest, KillDuringAutosaveLosesNothingSavedBefore) {
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    waitIdle();
    setAnswer(1700000002, "first");
    window->requestAutosave(SAVE_ITEMS_FULL);
    // The state with "first" has to be complete on the disk before any child is killed, as it is
    // what each round falls back to.
    ASSERT_TRUE(runUntil([&] { return window->autosaveFlags == 0; }));
    for (int step = 1; step <= 4; step++) {
        // The child works on its own copy of the memory but on the same folder, so "second" can
        // reach the parent only through the files.
        pid_t child = fork();
        if (child == 0) {
            setAnswer(1700000002, "second");
            killAtStep = step;
            save_step_fault = killAtTheChosenStep;
            save_parts(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
            // Reached when the save has fewer steps than the chosen one. _exit skips the exit
            // handlers and destructors, which would otherwise act on the display connection shared
            // with the parent.
            _exit(0);
        }
        int status = 0;
        // The child must be gone before the folder is read, or the parent could load it in the
        // middle of the save.
        waitpid(child, &status, 0);
        std::string answer = answerOnDisk(1700000002);
        // Either text is right, depending on how far the save came; a missing item or a mixture is
        // not. Killed at the first step, nothing new can have replaced the old files, so there
        // only "first" will do.
        EXPECT_TRUE(answer == "first" || answer == "second") << "step " << step << ": " << answer;
        if (WIFSIGNALED(status) && step == 1) {
            EXPECT_EQ(answer, "first");
        }
        EXPECT_EQ(get_elem_count(), 3) << step;
        // answerOnDisk has loaded the folder into this process, perhaps with "second". The
        // starting state is restored and saved, or the next round would begin from the wrong
        // answer.
        setAnswer(1700000002, "first");
        ASSERT_EQ(save_all(0), 0);
    }
}

TEST_F(StartExitTest, SwitchesToANewAndBackToAnExistingDatabase) {
    openWindow(makeSample());
    waitIdle();
    std::string fresh = gui().folder().file("fresh");
    mkdir(fresh.c_str(), 0755);
    auto choose = [&](const std::string& folder, FXSelector button, gui::ModalSeam::Answer box = nullptr) {
        // Armed before the command is sent, because the chooser runs its own loop inside that
        // call. A failed ASSERT in here leaves only this lambda, not the test.
        modals().arm([folder, button](FXTopWindow* dialog) {
            TNOpenDialog* chooser = dynamic_cast<TNOpenDialog*>(dialog);
            ASSERT_NE(chooser, nullptr);
            chooser->setDirectory(folder.c_str());
            chooser->dirSelector()->onClicked(nullptr, 0, nullptr);
            dialog->handle(dialog, FXSEL(SEL_COMMAND, button), nullptr);
        });
        // Answers are used up in the order they were armed, so the one for a message box has to
        // follow the chooser's.
        if (box) modals().arm(box);
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OPEN_DATABASE), nullptr);
        runUntilIdle();
    };
    choose(fresh, TNOpenDialog::ID_CREATE_NEW);
    EXPECT_STREQ(path_to_data_dir, (fresh + "/").c_str());
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), "New learning database created.");
    EXPECT_EQ(get_elem_count(), 0);
    EXPECT_FALSE(isFile(db + "lockfile")) << "the previous folder is released";
    EXPECT_EQ(modals().shown()[0].caption, "Open (or Create) Another Database");

    // db ends with a slash and the chooser gets the folder without it, while path_to_data_dir has
    // it again afterwards.
    choose(db.substr(0, db.size() - 1), FXDialogBox::ID_ACCEPT);
    EXPECT_STREQ(path_to_data_dir, db.c_str());
    EXPECT_EQ(get_elem_count(), 3);
    EXPECT_EQ(get_elq_count(), 2);
    // The latest folder stands first in the list, and the paths are kept without the closing
    // slash.
    EXPECT_EQ(std::string(theApp->reg().readStringEntry("OpenedTNDBS", "FILE1", "")), db.substr(0, db.size() - 1));
    EXPECT_EQ(std::string(theApp->reg().readStringEntry("OpenedTNDBS", "FILE2", "")), fresh);

    // A folder another copy holds: the box, and the database stays.
    int held = open((fresh + "/lockfile").c_str(), O_RDWR | O_CREAT, 0644);
    // A lock taken by flock belongs to the opened file, not to the process, so this second opening
    // stands in for another copy of the program. Closing it lets the lock go.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    choose(fresh, FXDialogBox::ID_ACCEPT, gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    close(held);
    EXPECT_EQ(modals().shown().back().caption, "Database is Locked");
    EXPECT_STREQ(path_to_data_dir, db.c_str());
    EXPECT_EQ(get_elem_count(), 3);
    EXPECT_TRUE(isFile(db + "lockfile"));
    // Cancelling the chooser changes nothing.
    modals().arm(gui::ModalSeam::cancel());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OPEN_DATABASE), nullptr);
    EXPECT_STREQ(path_to_data_dir, db.c_str());
}

TEST_F(StartExitTest, SwitchingKeepsTheDatabaseWhenItCannotBeSaved) {
    openWindow(makeSample());
    waitIdle();
    setAnswer(1700000002, "Warszawa");
    // setAnswer leaves no mark of the change, so the database is marked here to give the switch
    // something to save and the fault something to stop.
    mark_db_modified();
    std::string fresh = gui().folder().file("fresh");
    mkdir(fresh.c_str(), 0755);
    save_step_fault = failEverySave;
    modals().arm([fresh](FXTopWindow* dialog) {
        static_cast<TNOpenDialog*>(dialog)->setDirectory(fresh.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, TNOpenDialog::ID_CREATE_NEW), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OPEN_DATABASE), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Cannot Save Database");
    EXPECT_STREQ(path_to_data_dir, db.c_str());
    EXPECT_STREQ(itemById(1700000002)->a, "Warszawa");
    // The old database is saved before the new one is created, so a failed save leaves the chosen
    // folder without elements.
    EXPECT_FALSE(isFile(fresh + "/elements.bin"));
}

TEST_F(StartExitTest, DuplicateRemovalKeepsTheStatusText) {
    theApp->removeexactduplicates = 1;
    theApp->removeexactqueueduplicates = 2;
    openWindow(makeFolder([] {
        addItem(1700000001, "Same", "Same", 0, 0);
        addItem(1700000002, "Same", "Same", 0, 1);
        addItem(1700000003, "Other", "Other", 0, 1);
        int second = find_or_add_cat("Second", 0);
        new_elq("Queued", "Twice", 0);
        new_elq("Queued", "Twice", second);
    }));
    // Three items with one pair leave two. The queued twins lie in different categories and still
    // count as duplicates under the setting 2, which leaves one.
    EXPECT_TRUE(runUntil([] { return get_elem_count() == 2 && get_elq_count() == 1; }));
    window->setStatusText("Kept");
    chore(vd_window::ID_REMOVE_DUPLICATES);
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), "Kept");
    // While the network waits, the chore only comes back later.
    addItem(1700000004, "Other", "Other", 0, 2);
    window->netBusy = 1;
    chore(vd_window::ID_REMOVE_DUPLICATES);
    EXPECT_EQ(get_elem_count(), 3);
    window->netBusy = 0;
    // No further message is sent: the chore put itself off while netBusy was set and now comes
    // back on its own.
    EXPECT_TRUE(runUntil([] { return get_elem_count() == 2; }));
}

// The removal goes on in steps only on the idle screen with no window over
// it, as at the start: while Find shows, no duplicate goes and the status
// line stays Find's; the queue's removal, which follows it, waits for its
// end. Back on the idle screen both end, and the idle status comes back.
TEST_F(StartExitTest, DuplicateRemovalWaitsForTheIdleScreenAndHoldsTheQueuesUntilItEnds) {
    openWindow(makeFolder([] {
        addItem(1700000001, "Same", "Same", 0, 0);
        addItem(1700000002, "Other", "Other", 0, 1);
        new_elq("Queued", "Twice", 0);
    }));
    // The start runs while there are no duplicates and the options are not yet set, so the removal
    // seen below is the one queued by the test.
    waitIdle();
    addItem(1700000003, "Same", "Same", 0, 1);
    addItem(1700000004, "Same", "Same", 0, 2);
    append_read_elq(newTestQueuedRecord("Queued", "Twice", 0));
    theApp->removeexactduplicates = 1;
    theApp->removeexactqueueduplicates = 1;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    ASSERT_EQ(screenMode, SCREEN_FIND);
    const std::string find = window->statusLine->getNormalText().text();
    app()->addChore(window, vd_window::ID_REMOVE_DUPLICATES);
    app()->addChore(window, vd_window::ID_REMOVE_QUEUE_DUPLICATES);
    waitIdle();
    EXPECT_TRUE(window->removingDuplicates());
    EXPECT_EQ(get_elem_count(), 4);
    EXPECT_EQ(get_elq_count(), 2);
    // The items' removal has begun but stands still, so the queue's chore is put aside here
    // instead of running ahead of it.
    EXPECT_EQ(window->heldChores, std::vector<FXSelector>{vd_window::ID_REMOVE_QUEUE_DUPLICATES});
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), find);

    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
    ASSERT_EQ(screenMode, SCREEN_IDLE);
    const std::string idle = window->statusLine->getNormalText().text();
    // Of three items "Same" one stays, and "Other" with it; the queue goes from two to one.
    EXPECT_TRUE(runUntil([] { return get_elem_count() == 2 && get_elq_count() == 1; }));
    EXPECT_FALSE(window->removingDuplicates());
    EXPECT_TRUE(window->heldChores.empty());
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), idle);
}

TEST_F(StartExitTest, VersionCheckAgainstTheServer) {
    TestServer server;
    server.start();
    set_server_address("127.0.0.1", server.port());
    openWindow(makeSample());
    waitIdle();
    // A time so far back that any check noted now is greater. It is set again before the later
    // checks, where a value still 5 means that nothing was noted.
    theApp->last_check_version_data = 5;
    std::string idle = window->statusLine->getNormalText().text();
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "new_version_en.png",
                                            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
    chore(vd_window::ID_CHECK_VERSION);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "New Version");
    EXPECT_EQ(modals().shown()[0].texts[0], "There is a new Tessavoran version (1.6.0) available.");
    EXPECT_GT(theApp->last_check_version_data, 5);
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), idle) << "the text from before the check";

    // The same version: nothing shown, the time noted. No version known: not even that.
    server.store().latest_version = "1.5.3";
    theApp->last_check_version_data = 5;
    window->setStatusText("Kept");
    chore(vd_window::ID_CHECK_VERSION);
    EXPECT_GT(theApp->last_check_version_data, 5);
    server.store().latest_version = "";
    theApp->last_check_version_data = 5;
    chore(vd_window::ID_CHECK_VERSION);
    EXPECT_EQ(theApp->last_check_version_data, 5);
    EXPECT_EQ(std::string(window->statusLine->getNormalText().text()), "Kept");
    // A connection failure a moment ago: the server is left alone.
    int before = server.connections();
    window->net_last_connect_failure = static_cast<int>(vd_now());
    chore(vd_window::ID_CHECK_VERSION);
    EXPECT_EQ(server.connections(), before);
    // The server gone: silent.
    window->net_last_connect_failure = 0;
    // The noted failure is cleared first; otherwise the check would keep away from the server for
    // that reason and never meet the refused connection.
    server.stop();
    chore(vd_window::ID_CHECK_VERSION);
    // Still the one box from the first check: none of the later ones opened another.
    EXPECT_EQ(modals().shown().size(), 1u);
}

// The check the start queues: the dialog says so while it is open, its OK
// clicked, and the status line has the idle screen's text again.
TEST_F(StartExitTest, NewVersionAtStartGivesTheStatusLineBack) {
    TestServer server;
    server.start();
    set_server_address("127.0.0.1", server.port());
    theApp->check_version = 10800;
    // Both values are set before the window opens, since the start decides then whether a check is
    // due.
    theApp->last_check_version_data = 5;
    // The pointer parked away from the window: left on a button by an earlier
    // test in the same process, its help would take the status line.
    input().moveToScreen(0, 0);
    std::string whileOpen;
    // The first part reads the status line while the dialog still stands, the second closes it;
    // after the click the text would already be the idle one.
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow*) { whileOpen = window->statusLine->getNormalText().text(); },
        [&](FXTopWindow* dialog) {
            input().focus(dialog);
            input().click(gui::findButton(dialog, "OK"));
        }));
    openWindow(makeSample());
    ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 1 && !whileOpen.empty(); }));
    EXPECT_EQ(modals().shown()[0].caption, "New Version");
    EXPECT_EQ(whileOpen, "New Tessavoran version.");
    EXPECT_TRUE(runUntil([&] {
        return std::string(window->statusLine->getNormalText().text()) ==
               "Reviews for today: 2. Press Learn to start reviewing them.";
    })) << window->statusLine->getNormalText().text();
}

// "-t": the start-up time stands in the idle screen's answer area, in view.
TEST_F(StartExitTest, StartUpTimeIsShownOnTheIdleScreen) {
    startClock = static_cast<clock_t*>(malloc(sizeof(clock_t)));
    *startClock = clock();
    openWindow(makeSample());
    // The window has read the clock by now. The global pointer is nulled too, so that nothing
    // later in the process reads the freed memory.
    free(startClock);
    startClock = nullptr;
    settle();
    std::string text = window->answerArea->getText().text();
    EXPECT_EQ(text.find("Started in "), 0u) << text;
    EXPECT_NE(text.find(" miliseconds."), std::string::npos) << text;
    // The line fits in the answer pane, and the pane lies inside the window.
    FXint line = window->answerArea->getFont()->getFontHeight();
    FXint x = 0, y = 0;
    // Turns the pane's top left corner into the window's coordinates, so y plus the line's height
    // is where the text ends in the window.
    window->answerPane->translateCoordinatesTo(x, y, window, 0, 0);
    EXPECT_GE(window->answerPane->getHeight(), line) << "the pane has room for the line";
    EXPECT_LE(y + line, window->getHeight());
    screenshot("start_time_en", window);
}

TEST_F(StartExitTest, BackupOfferAtMostOnceInHalfAYear) {
    // Noted as shown just now, the offer stays away during the start, although 200 queued items
    // are there.
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", static_cast<FXint>(vd_now()));
    openWindow(makeFolder([] {
        for (int i = 0; i < 200; i++) new_elq(FXStringFormat("Q%d", i).text(), "A", 0);
    }));
    waitIdle();
    ASSERT_EQ(modals().shown().size(), 0u) << "the start's offer came before the test could answer it";
    theApp->reg().deleteEntry("SETTINGS", "backup_dialog_displayed");
    // Three answers for three windows in a row: Yes to the offer, OK to the box after it, then the
    // folder chooser.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    std::string target = gui().folder().file("backups");
    mkdir(target.c_str(), 0755);
    modals().arm([target](FXTopWindow* dialog) {
        static_cast<FXDirDialog*>(dialog)->setDirectory(target.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    chore(vd_window::ID_OFFER_BACKUPS);
    EXPECT_EQ(std::string(theApp->backup_path.text()), target + "/");
    EXPECT_EQ(modals().shown()[0].caption, "Auto-backups");
    // With the path empty again, only the time noted by the first offer can hold back a second
    // one.
    theApp->backup_path = "";
    chore(vd_window::ID_OFFER_BACKUPS);
    EXPECT_EQ(modals().shown().size(), 3u) << "not again so soon";
}

class StartLookTest : public StartExitTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        startSettings = GetParam() == 2 ? "[SETTINGS]\nlanguage=2\nsplash=1\n" : "[SETTINGS]\nsplash=1\n";
        // Goes past StartExitTest's SetUp, which would replace these settings with its own and
        // turn the splash off.
        MainWindowTest::SetUp();
    }
    std::string name(const char* what) { return std::string(what) + (GetParam() == 2 ? "_pl" : "_en"); }
};

TEST_P(StartLookTest, SplashAndIdleScreenWithAQuotation) {
    std::string folder = makeSample();
    write_file(folder + "quotes.txt", GetParam() == 2 ? "Festina lente: śpiesz się powoli.\r\n\r\n"
                                                      : "Festina lente: make haste slowly.\r\n\r\n");
    theApp->quotes = true;
    theApp->custom_quotes = true;
    openWindow(folder);
    settle();
    screenshot(name("splash"));
    std::string question = window->questionArea->getText().text();
    EXPECT_NE(question.find("Festina lente"), std::string::npos) << question;
    // The file has CR LF line ends, and none of the CRs may reach the screen.
    EXPECT_EQ(question.find('\r'), std::string::npos);
    // The splash closes itself after a second.
    EXPECT_TRUE(runUntil([&] { return !gui::findWidget<FXSplashWindow>(app()->getRootWindow()); }));
    settle();
    screenshot(name("idle_quotation"), window);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartLookTest, ::testing::Values(1, 2));

class SingleInstanceTest : public ProgramTest {};

// The running copy's window, by the process id it published; 0 when none.
Window windowOf(Display* display, pid_t pid) {
    return WindowsMatchingPid(display, DefaultRootWindow(display), static_cast<unsigned long>(pid)).result;
}

TEST_F(SingleInstanceTest, SecondStartRaisesTheFirstAndLeavesTheFolder) {
    std::string db = folder("db");
    mkdir(db.c_str(), 0755);
    vd_init(db.c_str());
    new_elq("Queued", "Answer", 0);
    // The folder is made and closed in this process first, so that the program started below finds
    // it existing and free.
    vd_deinit(0);
    engine_reset();
    write_file(settings, "[SETTINGS]\nsplash=0\n");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    pid_t first = fork();
    if (first == 0) {
        setenv("HOME", home.c_str(), 1);
        execl(program().c_str(), program().c_str(), "-d", db.c_str(), "-s", settings.c_str(), (char*)nullptr);
        // Reached only if execl fails. Without it the child would go on as a second copy of the
        // test.
        _exit(127);
    }
    Window running = 0;
    // Looks every 50 ms until the window is published or patienceMs has passed; the result stays 0
    // in the second case.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
         !running && std::chrono::steady_clock::now() < end;) {
        usleep(50000);
        running = windowOf(display, first);
    }
    ASSERT_NE(running, 0u) << "the first copy published its window";
    std::string lock = read_file(db + "lockfile");

    RunResult second = run({"-d", db, "-s", settings});
    EXPECT_EQ(second.status, 1) << second.err;
    // Signal 0 delivers nothing and only asks whether the process is there.
    EXPECT_EQ(kill(first, 0), 0) << "the first copy runs on";
    EXPECT_EQ(read_file(db + "lockfile"), lock) << "the folder is untouched";
    EXPECT_EQ(windowOf(display, first), running);

    kill(first, SIGTERM);
    int status = -1;
    // The lockfile is looked for only after the process has ended, as removing it is part of its
    // orderly exit on SIGTERM.
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(exists(db + "lockfile"));
    XCloseDisplay(display);
}

}  // namespace
