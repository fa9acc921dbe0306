// Import into the queue on the real window, from a click on its menu entry:
// the queue's look-up for the duplicate check is built in steps under the
// progress dialog, whose Cancel imports nothing, and which starts again
// over a queue changed meanwhile; the imported items are written by the
// save's child while the window answers, and are on disk, as the program's
// writer makes the file, before the box tells their count; a child killed
// on the way leaves the queue file as it was and the items to be saved.
#include "engine/background_save.h"
#include "held_save.h"
#include "language_fixture.h"
#include "mainwin/import_dialog.h"
#include "menu_clicks.h"
#include "temp_dir.h"

#include <csignal>

namespace {

// Queued items of the folders: more than a step of the look-up's building.
const int kFillers = 5000;

class ImportQueueTest : public LanguageWindowTest {
protected:
    TempDir files;  // the files imported
    TempDir marks;  // the held save's marks

    // A folder of this size gets the backups offer once opened: made already.
    std::string moreSettings() const override { return "backup_dialog_displayed=2000000000\n"; }

    void TearDown() override {
        steppedWorkHeld = false;
        save_step_fault = nullptr;
        LanguageWindowTest::TearDown();
    }

    // A folder whose queue holds the fillers "Filler i" / "Answer i".
    std::string fillerFolder() {
        return makeFolder([] {
            for (int i = 0; i < kFillers; i++)
                new_elq(("Filler " + std::to_string(i)).c_str(), ("Answer " + std::to_string(i)).c_str(), 0);
        });
    }
    // The tab-delimited file of three capitals.
    std::string capitals() {
        return files.write("capitals.txt", "Capital of Spain?\tMadrid\nCapital of Italy?\tRome\nCapital of Norway?\tOslo\n");
    }
    // The answers to the import dialog, choosing `file` with the format
    // detected, and to the category chooser, its Select clicked for the
    // first category.
    void armFileAndCategory(const std::string& file) {
        modals().arm([file](FXTopWindow* d) {
            static_cast<importDialog*>(d)->setFilename(file.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        modals().arm(gui::ModalSeam::clickButton(input(), text("Select", "Wybierz")));
    }
    // File > Import/Export > Import Questions&Answers... clicked, and the
    // event loop run until the command has ended.
    void importFromTheMenu() {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_IMPORT_FILE));
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    }
    // The count of queued items of these texts.
    static int queuedTimes(const char* q, const char* a) {
        int n = 0;
        for (elem_queue* r = queue_list; r; r = r->next) n += strcmp(r->q, q) == 0 && strcmp(r->a, a) == 0;
        return n;
    }
    std::string importedText(int count) const {
        return polish() ? "Pytań-i-odpowiedzi zaimportowanych do kolejki: " + std::to_string(count)
                        : std::to_string(count) + " questions-and-answers have been imported to the queue.";
    }
    // The process id a held save's child wrote into its mark.
    pid_t heldChild() const { return static_cast<pid_t>(std::stol(read_file(marks.file("reached")))); }
};

// The look-up is built under the progress dialog, held at its first step;
// the save's child is held before it renames the queue file: while it is,
// the window answers under the progress dialog, the folder holds the queue
// as it was and no count is told. Once it has renamed the file, the box
// tells the count, and the file is what the program's own writer makes of
// the queue.
TEST_P(ImportQueueTest, TheImportIsOnDiskBeforeItsCountIsShown) {
    openWindow(fillerFolder());
    const std::string before = read_file(db + "queue.txt");
    heldSave::holdAt("queue.txt", marks.slashed());
    armFileAndCategory(capitals());
    // The save's progress dialog then comes as the child stays held.
    modals().armProgress(gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_progress" + suffix() + ".png",
                                                    gui::ModalSeam::letGo()));
    bool countShownMeanwhile = true;
    std::string queueMeanwhile;
    modals().armProgress(gui::ModalSeam::when(
        [](FXTopWindow*) {}, [](FXTopWindow*) { return heldSave::reached(); },
        gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_save_progress" + suffix() + ".png",
                                   [&](FXTopWindow*) {
                                       countShownMeanwhile = modals().shown().size() > 4;
                                       queueMeanwhile = read_file(db + "queue.txt");
                                       heldSave::release();
                                   })));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    steppedWorkHeld = true;
    importFromTheMenu();

    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[2].caption, "Import");
    EXPECT_EQ(shown[2].texts.at(0), text("Loading items...", "Wczytywanie elementów..."));
    EXPECT_EQ(shown[3].caption, text("Saving", "Zapisywanie"));
    EXPECT_EQ(shown[3].texts.at(0), text("Saving the database...", "Zapisywanie bazy nauki..."));
    EXPECT_EQ(shown[4].texts.at(0), importedText(3));
    EXPECT_FALSE(countShownMeanwhile) << "the count came before the file was written";
    EXPECT_TRUE(queueMeanwhile == before) << "the queue file changed before the child renamed it";
    EXPECT_EQ(heldSave::steps(), "child queue.txt\n") << "the child of the save writes the queue";
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_FALSE(window->savingFlags);
    EXPECT_EQ(get_elq_count(), kFillers + 3);
    const std::string written = read_file(db + "queue.txt");
    EXPECT_NE(written.find("<q>Capital of Spain?</q>\n<a>Madrid</a>\n\n<q>Capital of Italy?</q>\n<a>Rome</a>\n\n"
                           "<q>Capital of Norway?</q>\n<a>Oslo</a>\n"),
              std::string::npos);
    ASSERT_EQ(save_parts(BG_SAVE_QUEUE), 0);
    EXPECT_TRUE(read_file(db + "queue.txt") == written) << "the child's file differs from the program's writer's";
}

// Cancel under the progress dialog of the look-up's building ends the
// import before anything is queued: the queue, its file and the unsaved
// changes are as they were.
TEST_P(ImportQueueTest, CancelWhileTheQueueIsReadImportsNothing) {
    openWindow(fillerFolder());
    const std::string before = read_file(db + "queue.txt");
    armFileAndCategory(capitals());
    const gui::ModalSeam::Answer cancel = gui::ModalSeam::clickButton(input(), text("Cancel", "Anuluj"));
    modals().armProgress([cancel](FXTopWindow* dialog) {
        cancel(dialog);
        steppedWorkHeld = false;
    });
    steppedWorkHeld = true;
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 3u) << "no box after Cancel";
    EXPECT_EQ(get_elq_count(), kFillers);
    EXPECT_EQ(queuedTimes("Capital of Spain?", "Madrid"), 0);
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_FALSE(window->savingFlags);
    EXPECT_TRUE(read_file(db + "queue.txt") == before);
    EXPECT_NE(access((db + "import.tmp").c_str(), F_OK), 0);
}

// The queue changed under the progress dialog, as the program's other
// windows may change it there: a filler already entered in the look-up
// gets the texts of a line of the file, and the filler the building was to
// enter next is deleted. The building starts again over the queue as it
// now stands, so that line is refused as queued already.
TEST_P(ImportQueueTest, AQueueChangedWhileItIsReadIsReadAgain) {
    openWindow(fillerFolder());
    armFileAndCategory(capitals());
    modals().armProgress(gui::ModalSeam::letGo([this] {
        elem_queue* first = queue_list;
        free_item_text(first->q);
        free_item_text(first->a);
        first->q = strdup("Capital of Spain?");
        first->a = strdup("Madrid");
        window->requestAutosave(SAVE_QUEUE);
        elem_queue* next = queue_list;
        for (int i = 0; i < 4096; i++) next = next->next;
        delete_elq(next);
    }));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    steppedWorkHeld = true;
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 4u);
    EXPECT_EQ(modals().shown()[3].texts.at(0), importedText(2));
    EXPECT_EQ(queuedTimes("Capital of Spain?", "Madrid"), 1);
    EXPECT_EQ(queuedTimes("Capital of Italy?", "Rome"), 1);
    EXPECT_EQ(get_elq_count(), kFillers - 1 + 2);
}

// The save's child killed before it renames the queue file: the box says
// the database could not be saved, the file is the one of before, and the
// imported items stay queued and flagged, for the next save to write.
TEST_P(ImportQueueTest, AChildKilledOnTheWayLeavesTheQueueFileAndTheItemsUnsaved) {
    openWindow(fillerFolder());
    const std::string before = read_file(db + "queue.txt");
    heldSave::holdAt("queue.txt", marks.slashed());
    armFileAndCategory(capitals());
    modals().armProgress(gui::ModalSeam::letGo());
    modals().armProgress(gui::ModalSeam::when(
        [](FXTopWindow*) {}, [](FXTopWindow*) { return heldSave::reached(); },
        [this](FXTopWindow*) { kill(heldChild(), SIGKILL); }));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    steppedWorkHeld = true;
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 6u);
    EXPECT_EQ(modals().shown()[4].caption, text("Cannot Save Database", "Nie można zapisać bazy na dysk"));
    EXPECT_EQ(modals().shown()[5].texts.at(0), importedText(3));
    EXPECT_TRUE(read_file(db + "queue.txt") == before);
    EXPECT_EQ(get_elq_count(), kFillers + 3);
    EXPECT_EQ(window->autosaveFlags & SAVE_QUEUE, SAVE_QUEUE);

    // The next autosave writes them: the countdown made to end at once.
    save_step_fault = nullptr;
    theApp->save_items_ac = 0;
    window->requestAutosave(0);
    ASSERT_TRUE(runUntil([this] { return window->autosaveFlags == 0 && !window->savingFlags; }));
    EXPECT_NE(read_file(db + "queue.txt").find("<q>Capital of Norway?</q>\n<a>Oslo</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportQueueTest, ::testing::Values(1, 2));

}  // namespace
