// Delete over many rows of the search results, by the real road: rows
// chosen with a click and Shift+End, the Delete key, Yes in the question.
// The items and queued items of the rows go, the others stay in their
// order, the window closes back to Find, an image only they used is offered
// once and the saved folder follows; Cancel in the progress dialog part way
// gives back every record and every row; a kill part way, with a save come
// due meanwhile, leaves the folder without any of it, and a kill after the
// save with all of it. In English and Polish.
#include "chosen_rows_fixture.h"
#include "editor/img_delete_dialog.h"
#include "framework/message_box.h"
#include "gui/find_widget.h"

#include <csignal>
#include <cstdlib>

namespace {

const char kFolderVar[] = "TESSAVORAN_TEST_CHOSEN_FOLDER";  // the killed run's folder
const char kKillVar[] = "TESSAVORAN_TEST_CHOSEN_KILL";      // when the killed run dies: "midway" or "saved"

class ChosenRowsDeleteTest : public ChosenRowsTest, public ::testing::WithParamInterface<int> {
protected:
    int language() const override { return GetParam(); }

    // The Delete key, and Yes to its question (armed before what the test
    // arms for the dialogs after it).
    void pressDelete(const std::vector<gui::ModalSeam::Answer>& after = {},
                     const gui::ModalSeam::Answer& progress = nullptr) {
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        if (progress) modals().armProgress(progress);
        for (const gui::ModalSeam::Answer& a : after) modals().arm(a);
        input().tapKey(KEY_Delete);
    }
};

// Every row deleted: the apples go, learning and queued, the pears stay in
// their order; the window closes back to Find; the image only apples named
// is offered once and goes on Yes, the shared one is not offered; the
// folder saved holds the pears alone.
TEST_P(ChosenRowsDeleteTest, EveryRowDeletedLeavesTheOthersInOrderAndSaved) {
    theApp->save_items_ac = 0;
    openWindow(fruitFolder());
    const std::vector<std::string> pears = questions("pear");
    findApples();
    const size_t shownBefore = modals().shown().size();
    chooseAllRows();
    pressDelete({gui::ModalSeam::send(imgDeleteDialog::ID_YES)});
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_TRUE(runUntil([&] { return window->searchResults == nullptr; })) << "the emptied window stayed";
    EXPECT_EQ(screenMode, SCREEN_FIND);
    EXPECT_TRUE(questions("apple").empty());
    EXPECT_EQ(questions("pear"), pears);
    EXPECT_EQ(get_elem_count(), kPears);
    EXPECT_EQ(get_elq_count(), kQueuedPears);
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), shownBefore + 2);
    EXPECT_EQ(shown[shownBefore].caption, text("Deleting Elements", "Kasowanie elementów"));
    EXPECT_EQ(shown[shownBefore].texts[0], text("Delete selected elements?", "Czy skasować zaznaczone elementy?"));
    bool namesTheImage = false;
    for (const std::string& t : shown[shownBefore + 1].texts)
        namesTheImage = namesTheImage || t.find("apples.png") != std::string::npos;
    EXPECT_TRUE(namesTheImage) << "the second question is not the image's";
    struct stat st;
    EXPECT_NE(stat((db + "imgs/apples.png").c_str(), &st), 0) << "Yes left the image";
    EXPECT_EQ(stat((db + "imgs/shared.png").c_str(), &st), 0) << "an image a pear names went";
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    const std::string elements = read_file(db + "elements.xml"), queue = read_file(db + "queue.txt");
    EXPECT_EQ(elements.find("apple"), std::string::npos);
    EXPECT_NE(elements.find("pear 99"), std::string::npos);
    EXPECT_EQ(queue.find("apple"), std::string::npos);
    EXPECT_NE(queue.find("pear queued 19"), std::string::npos);
}

// Queued items' ids count from 1 as the folder opens, apart from the
// learning items' ids, which a folder may hold as small: every queued apple
// shares its id with a learning apple. Deleting the queued apples' rows
// takes those queued items, never the learning items of the same ids.
TEST_P(ChosenRowsDeleteTest, QueuedRowsSharingIdsWithItemsDeleteTheQueuedItems) {
    openWindow(fruitFolder(1));
    auto learningApples = [] {
        std::vector<std::string> out;
        for (elem* e = elem_list; e; e = e->next)
            if (std::string(e->q).compare(0, 6, "apple ") == 0) out.push_back(e->q);
        return out;
    };
    const std::vector<std::string> learning = learningApples();
    ASSERT_NE(find_elem_by_id(1), nullptr);
    ASSERT_NE(find_elq_by_id(1), nullptr);
    findApples(2);
    chooseAllRows();
    pressDelete();
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_TRUE(runUntil([&] { return window->searchResults == nullptr; }));
    EXPECT_EQ(learningApples(), learning) << "a learning item went in place of a queued one";
    EXPECT_EQ(get_elem_count(), kApples + kPears);
    EXPECT_EQ(get_elq_count(), kQueuedPears);
    for (elem_queue* q = queue_list; q; q = q->next) EXPECT_EQ(std::string(q->q).compare(0, 5, "pear "), 0) << q->q;
}

// Cancel clicked in the progress dialog once part of the rows' records
// went: every record is back, in its place, the rows and the title are as
// before, the shown item is shown again, and nothing was saved.
TEST_P(ChosenRowsDeleteTest, CancelPartWayGivesBackEveryRecordAndRow) {
    openWindow(fruitFolder());
    findApples();
    const std::string before = state();
    const std::vector<std::string> rowsBefore = rows();
    const FXString titleBefore = results()->getTitle();
    const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt");
    const int flagsBefore = window->autosaveFlags;
    int recordsWhenCancelled = -1;
    std::string title, message;
    const gui::ModalSeam::Answer cancelClicked = gui::ModalSeam::screenshot(
        gui::screenshotFolder() + "chosen_rows_delete_progress" + suffix() + ".png", [&](FXTopWindow* dialog) {
            recordsWhenCancelled = get_elem_count() + get_elq_count();
            title = dialog->getTitle().text();
            FXButton* cancel = gui::findButton(dialog, text("Cancel", "Anuluj"));
            ASSERT_NE(cancel, nullptr);
            input().click(cancel);
        });
    chooseAllRows();
    steppedWorkHeld = true;
    pressDelete({}, cancelClicked);
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    EXPECT_EQ(title, text("Deleting Elements", "Kasowanie elementów"));
    EXPECT_GT(recordsWhenCancelled, kPears + kQueuedPears) << "the dialog came after the end";
    EXPECT_LT(recordsWhenCancelled, kApples + kPears + kQueuedApples + kQueuedPears) << "nothing went before Cancel";
    EXPECT_TRUE(state() == before) << "the collection differs from the one before the command";
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_EQ(results()->getTitle(), titleBefore);
    EXPECT_EQ(results()->getList()->getNumSelected(), kApples + kQueuedApples);
    EXPECT_TRUE(currentElem || currentElq) << "the shown item was not shown again";
    EXPECT_EQ(window->autosaveFlags, flagsBefore);
    ASSERT_TRUE(runUntil([&] { return !window->savingFlags && !window->saveHeld; }));
    EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
}

// The program killed (SIGKILL) part way, after a save came due meanwhile,
// leaves the folder with every record; killed once the command's save
// ended, with none of the apples.
TEST_P(ChosenRowsDeleteTest, AKillPartWayLeavesNoneAndAfterTheSaveAll) {
    const std::string folder = fruitFolder();
    for (const char* when : {"midway", "saved"}) {
        const std::string filter = "Languages/ChosenRowsDeleteTest.KilledRun/" + std::to_string(GetParam() - 1);
        EXPECT_EQ(gui::runTestsInChild(filter, {{kFolderVar, folder}, {kKillVar, when}}), 128 + SIGKILL) << when;
        engine_reset();
        ASSERT_EQ(vd_init(folder.c_str(), false), 0) << when;
        const bool all = std::string(when) == "saved";
        EXPECT_EQ(questions("apple").size(), all ? 0u : (size_t)(kApples + kQueuedApples)) << when;
        EXPECT_EQ(questions("pear").size(), (size_t)(kPears + kQueuedPears)) << when;
        vd_deinit(0);
        engine_reset();
    }
}

// The killed run: the program on the folder, every apple row deleted, and
// the program killed part way (with a save come due meanwhile) or once the
// command's save ended.
TEST_P(ChosenRowsDeleteTest, KilledRun) {
    const char* folder = getenv(kFolderVar);
    const char* when = getenv(kKillVar);
    if (!folder || !when) GTEST_SKIP() << "run by AKillPartWayLeavesNoneAndAfterTheSaveAll";
    theApp->save_items_ac = 0;
    openWindow(folder);
    findApples();
    chooseAllRows();
    if (std::string(when) == "midway") {
        steppedWorkHeld = true;
        laters.emplace_back(new gui::Later(
            app(), [this] { return app()->getModalWindow() && get_elem_count() < kApples + kPears; },
            [this] {
                // Another window's change asks for a save while the rows' items go.
                window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
                laters.emplace_back(new gui::Later(app(), [this] { return window->saveHeld || saved(); },
                                                   [] { raise(SIGKILL); }));
            }));
    }
    pressDelete();
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    raise(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Languages, ChosenRowsDeleteTest, ::testing::Values(1, 2));

}  // namespace
