// The main window's saves in the background, on the real window: the
// autosave's child writes while the window answers keys, a change made
// meanwhile waits for the save that follows, a failed or killed child is
// reported with its changes kept, the exit and switching databases wait for
// it, the save of added items follows it, and the program killed together
// with it loses nothing it was told was saved, nor finds a learned item
// twice.
#include "collection/tn_open_dialog.h"
#include "engine/background_save.h"
#include "engine/grading.h"
#include "held_save.h"
#include "main_window_fixture.h"
#include "temp_dir.h"
#include <fxkeys.h>
#include <functional>
#include <sys/wait.h>

namespace {

class BackgroundSaveTest : public MainWindowTest {
protected:
    TempDir marks;  // the held save's marks

    void SetUp() override {
        startSettings = "[SETTINGS]\nsplash=0\nalwaysdefaultcat=1\nwidth=760\nheight=480\nx=0\ny=0\n";
        MainWindowTest::SetUp();
    }
    void setAnswer(u32 id, const char* text) {
        elem* item = itemById(id);
        free_item_text(item->a);
        item->a = strdup(text);
    }
    bool saveUnderWay() const { return window->savingFlags != 0; }
    // The program as it goes on after a change, forked (no event loop,
    // whose display is the test's): `change`, then its save of `flags` in the
    // background, whose child kills itself and the program together at its
    // step-th step. Once they have gone, the folder is opened anew as the
    // next start opens it. The program's exit status: 0 when the save ended.
    int killedWhileSaving(int step, int flags, const std::function<void()>& change) {
        pid_t program = fork();
        if (program == 0) {
            heldSave::killGroupAtStep(step);
            change();
            window->autosaveFlags = flags;
            window->startBackgroundSave();
            int failed = -1;
            background_save_outcome(&failed, true);
            _exit(failed == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(program, &status, 0);
        remove_lockfile();
        engine_reset();
        EXPECT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        return status;
    }
    // The answer of the item 1700000002 as the folder's elements.xml holds it.
    std::string answerInXml() const {
        std::string xml = read_file(db + "elements.xml");
        size_t item = xml.find("<q>Capital of Poland?</q>\n<a>");
        if (item == std::string::npos) return "<missing>";
        size_t start = item + strlen("<q>Capital of Poland?</q>\n<a>");
        return xml.substr(start, xml.find("</a>", start) - start);
    }
    // A save in the background of the answer "first", held before it
    // renames elements.bin until the program waits for it (or until the
    // test lets it go), with the answer changed to "second" meanwhile and a
    // second save held behind it.
    void startHeldSave(heldSave::until letGo = heldSave::until::parentWaits) {
        theApp->save_items_ac = 0;
        theApp->save_reviews_ac = 0;
        openWindow(makeSample());
        runUntilIdle();
        setAnswer(1700000002, "first");
        heldSave::holdAt("elements.bin", marks.slashed(), letGo);
        window->requestAutosave(SAVE_ITEMS_FULL);
        ASSERT_TRUE(runUntil(heldSave::reached));
        setAnswer(1700000002, "second");
        window->requestAutosave(SAVE_ITEM_DATA);
        ASSERT_TRUE(runUntil([this] { return window->saveHeld; })) << "the second save waits behind the first";
    }
};

// Typed in Input and stored with Ctrl+4, the first item counts down and the
// second starts the save; while its child writes, the window takes keys,
// and nothing counts as saved before the child has ended. The files are
// then what the writers make of the same memory.
TEST_F(BackgroundSaveTest, TheSecondItemStoredInInputSavesWhileTheWindowAnswers) {
    openWindow(makeSample());
    runUntilIdle();
    std::string before = read_file(db + "elements.bin");
    input().focus(window);
    input().tapKey(KEY_i, ALTMASK);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
    auto typed = [](myText* area, const std::string& text) {
        return [area, text] { return std::string(area->getText().text()) == text; };
    };
    auto storeTyped = [&](const std::string& question, const std::string& answer) {
        ASSERT_TRUE(runUntil([this] { return window->questionArea->hasFocus(); }));
        input().type(question.c_str());
        ASSERT_TRUE(runUntil(typed(window->questionArea, question)));
        input().tapKey(KEY_Down);
        ASSERT_TRUE(runUntil([this] { return window->answerArea->hasFocus(); }));
        input().type(answer.c_str());
        ASSERT_TRUE(runUntil(typed(window->answerArea, answer)));
        waitForHeldButtons();
        int items = get_elem_count();
        input().tapKey(KEY_4, CONTROLMASK);
        ASSERT_TRUE(runUntil([items] { return get_elem_count() == items + 1; }));
    };
    heldSave::holdAt("elements.bin", marks.slashed());
    storeTyped("Stolica Czech?", "Praga");
    runUntilIdle();
    EXPECT_FALSE(saveUnderWay()) << "the first item only counts down";
    EXPECT_TRUE(read_file(db + "elements.bin") == before);

    storeTyped("Stolica Węgier?", "Budapeszt");
    ASSERT_TRUE(runUntil(heldSave::reached)) << "the second item starts the save";
    EXPECT_TRUE(saveUnderWay());
    EXPECT_EQ(window->autosaveFlags, SAVE_ITEMS_FULL) << "nothing counts as saved while the child writes";
    ASSERT_TRUE(runUntil([this] { return window->questionArea->hasFocus(); }));
    input().type("Stolica");
    ASSERT_TRUE(runUntil(typed(window->questionArea, "Stolica"))) << "the window takes keys meanwhile";
    settle();
    EXPECT_TRUE(saveUnderWay()) << "the child still writes";

    heldSave::release();
    ASSERT_TRUE(runUntil([this] { return !saveUnderWay(); }));
    EXPECT_EQ(window->autosaveFlags, 0);
    std::string bin = read_file(db + "elements.bin"), xml = read_file(db + "elements.xml");
    EXPECT_NE(bin.find("Stolica Węgier?"), std::string::npos);
    EXPECT_NE(xml.find("<a>Budapeszt</a>"), std::string::npos);
    ASSERT_EQ(save_parts(BG_SAVE_ITEMS), 0);
    EXPECT_TRUE(read_file(db + "elements.bin") == bin) << "elements.bin differs from the writer's";
    EXPECT_TRUE(read_file(db + "elements.xml") == xml) << "elements.xml differs from the writer's";
}

// A change made while the child writes stays unsaved: the save that came due
// meanwhile follows the first once it has ended and writes it (a quick save,
// by the countdown), while the first wrote the state of its start.
TEST_F(BackgroundSaveTest, AChangeWhileTheChildWritesIsSavedByTheSaveThatFollows) {
    startHeldSave(heldSave::until::released);
    EXPECT_EQ(window->autosaveFlags, SAVE_ITEMS_FULL | SAVE_ITEM_DATA);
    heldSave::release();
    ASSERT_TRUE(runUntil([this] { return !saveUnderWay() && !window->saveHeld && window->autosaveFlags == 0; }));
    EXPECT_EQ(heldSave::steps(), "child elements.bin\nchild elements.xml\nchild elements.bin\n");
    EXPECT_EQ(answerInXml(), "first") << "the first save wrote the state of its start";
    EXPECT_NE(read_file(db + "elements.bin").find("second"), std::string::npos);
}

// A child that fails or dies is reported with the box, and what it was to
// write stays unsaved until a save succeeds.
TEST_F(BackgroundSaveTest, AFailedOrKilledChildIsReportedAndItsChangesKept) {
    static pid_t program = 0;
    static int failure = 0;  // EIO, or a signal the child raises
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    runUntilIdle();
    program = getpid();
    save_step_fault = [](const char* name) {
        if (!failure || getpid() == program || strcmp(name, "elements.xml") != 0) return 0;
        if (failure != EIO) raise(failure);
        return EIO;
    };
    size_t boxes = 0;
    for (int f : {EIO, SIGKILL, SIGSEGV}) {
        SCOPED_TRACE(f);
        failure = f;
        setAnswer(1700000002, "Warszawa");
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        window->requestAutosave(SAVE_ITEMS_FULL);
        ASSERT_TRUE(runUntil([&] { return modals().shown().size() == boxes + 1; }));
        boxes++;
        EXPECT_EQ(modals().shown().back().caption, "Cannot Save Database");
        EXPECT_FALSE(saveUnderWay());
        EXPECT_EQ(window->autosaveFlags & SAVE_ITEMS_FULL, SAVE_ITEMS_FULL) << "kept for the retry";
        EXPECT_EQ(answerInXml(), "Warsaw");
    }
    failure = 0;
    window->requestAutosave(0);
    ASSERT_TRUE(runUntil([this] { return window->autosaveFlags == 0 && !saveUnderWay(); }));
    EXPECT_EQ(answerInXml(), "Warszawa");
}

// The exit waits for the save under way, drops the one held behind it and
// saves once more, on top of it, as every exit after changes does.
TEST_F(BackgroundSaveTest, ExitWaitsForTheSaveUnderWayAndSavesOnceAfterIt) {
    startHeldSave();
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_TRUE(heldSave::parentWaited()) << "the exit went on before the child had ended";
    EXPECT_EQ(heldSave::steps(), "child elements.bin\nchild elements.xml\nprogram save.commit\nprogram queue.txt\n"
                                 "program elements.bin\nprogram elements.xml\n");
    EXPECT_FALSE(heldSave::exists(db + "lockfile"));
    EXPECT_EQ(answerInXml(), "second");
}

// Switching databases waits for the save under way too, and its own save
// follows it.
TEST_F(BackgroundSaveTest, SwitchingDatabasesWaitsForTheSaveUnderWay) {
    startHeldSave();
    std::string fresh = gui().folder().file("fresh");
    mkdir(fresh.c_str(), 0755);
    modals().arm([fresh](FXTopWindow* dialog) {
        static_cast<TNOpenDialog*>(dialog)->setDirectory(fresh.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, TNOpenDialog::ID_CREATE_NEW), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OPEN_DATABASE), nullptr);
    EXPECT_STREQ(path_to_data_dir, (fresh + "/").c_str());
    EXPECT_TRUE(heldSave::parentWaited()) << "the switch went on before the child had ended";
    EXPECT_EQ(heldSave::steps(), "child elements.bin\nchild elements.xml\nprogram save.commit\nprogram queue.txt\n"
                                 "program elements.bin\nprogram elements.xml\n");
    EXPECT_FALSE(window->saveHeld);
    EXPECT_FALSE(heldSave::exists(db + "lockfile"));
    EXPECT_EQ(answerInXml(), "second");
}

// The save of what an import, a merge or a download added follows the save
// under way, in the background too, and returns once it has ended: the
// window answers meanwhile under the progress dialog.
TEST_F(BackgroundSaveTest, ASaveOfAddedItemsFollowsTheSaveUnderWay) {
    startHeldSave(heldSave::until::released);
    bool firstEndedMeanwhile = true;
    modals().armProgress(gui::ModalSeam::letGo([&] {
        firstEndedMeanwhile = !saveUnderWay();
        heldSave::release();
    }));
    steppedWorkHeld = true;
    window->saveAddedItems(SAVE_QUEUE);
    steppedWorkHeld = false;
    EXPECT_FALSE(firstEndedMeanwhile);
    EXPECT_EQ(modals().pending(), 0u);
    // The item data changed meanwhile go with the queue, elements.bin alone
    // by the quick-save countdown, the two committed as one.
    EXPECT_EQ(heldSave::steps(), "child elements.bin\nchild elements.xml\nchild save.commit\nchild queue.txt\n"
                                 "child elements.bin\n");
    EXPECT_FALSE(window->saveHeld);
    EXPECT_FALSE(saveUnderWay());
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_EQ(answerInXml(), "first");
    EXPECT_NE(read_file(db + "elements.bin").find("second"), std::string::npos);
}

// The program killed together with its save's child, at each step of the
// child's save: the folder holds the answer last saved or the new one,
// never a loss, and every item.
TEST_F(BackgroundSaveTest, KilledWithItsChildTheProgramLosesNothingSavedBefore) {
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    runUntilIdle();
    setAnswer(1700000002, "first");
    window->requestAutosave(SAVE_ITEMS_FULL);
    ASSERT_TRUE(runUntil([this] { return window->autosaveFlags == 0 && !saveUnderWay(); }));
    for (int step = 1; step <= 5; step++) {
        SCOPED_TRACE(step);
        int status = killedWhileSaving(step, SAVE_ITEMS_FULL | SAVE_QUEUE, [this] { setAnswer(1700000002, "second"); });
        elem* item = itemById(1700000002);
        ASSERT_NE(item, nullptr);
        std::string answer = item->a;
        EXPECT_TRUE(answer == "first" || answer == "second") << answer;
        if (step == 1) {
            EXPECT_EQ(answer, "first") << "killed before its commit";
        } else {
            EXPECT_EQ(answer, "second") << "committed: the open puts what waits in place";
        }
        if (step == 5) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save with four steps ends";
        }
        EXPECT_EQ(get_elem_count(), 3);
        setAnswer(1700000002, "first");
        ASSERT_EQ(save_all(0), 0);
    }
}

// With "save after learning" (every change saved at once), an item learned
// from the queue is saved by a child of its own; the child and the program
// are killed together at each step of that save. The queue and the items
// are one step: whatever the step, the next open finds the item once,
// learned or still queued, and no temporary of the save.
TEST_F(BackgroundSaveTest, KilledWhileSavingALearnedItemTheItemIsThereOnce) {
    theApp->save_items_ac = 0;
    openWindow(makeSample());
    runUntilIdle();
    const char* const question = "Queued question";
    for (int step = 1; step <= 5; step++) {
        SCOPED_TRACE(step);
        // The grade's save: what requestAutosave leaves flagged after it.
        int status = killedWhileSaving(step, SAVE_ITEMS_FULL | SAVE_QUEUE,
                                       [question] { introduce_elq(4, find_elq_by_q(question, -1)); });
        int learned = 0, queued = 0;
        for (elem* e = elem_list; e; e = e->next) learned += strcmp(e->q, question) == 0;
        for (elem_queue* q = queue_list; q; q = q->next) queued += strcmp(q->q, question) == 0;
        EXPECT_EQ(learned + queued, 1) << learned << " learned, " << queued << " queued";
        for (const char* temporary : {"elements.tmp", "queue.tmp", "save.commit"})
            EXPECT_FALSE(heldSave::exists(db + temporary)) << temporary;
        if (step == 5) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save with four steps ends";
            EXPECT_EQ(learned, 1);
        }
        // Queued again for the next step.
        for (elem* e = elem_list; e; e = e->next)
            if (strcmp(e->q, question) == 0) {
                elem_to_queue(e);
                break;
            }
        ASSERT_EQ(save_all(0), 0);
    }
}

}  // namespace
