// Import into the queue on the real window, from a click on its menu entry:
// the queue's look-up for the duplicate check is built in steps under the
// progress dialog, whose Cancel imports nothing, and which starts again
// over a queue changed meanwhile; a long file of each format is read and
// queued in steps under the same dialog, with the one-go import's result,
// and Cancel there takes back what was queued; the imported items are
// written by the save's child while the window answers, and are on disk, as
// the program's writer makes the file, before the box tells their count; a
// child killed on the way leaves the queue file as it was and the items to
// be saved; a save that comes due while the file is imported waits for the
// import's end, so that no part of an import cancelled reaches the disk.
#include "engine/background_save.h"
#include "engine/categories.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"
#include "held_save.h"
#include "language_fixture.h"
#include "mainwin/import_dialog.h"
#include "menu_clicks.h"
#include "temp_dir.h"

#include <csignal>
#include <tuple>

namespace {

// Queued items of the folders: more than a step of the look-up's building.
const int kFillers = 5000;
// Pairs of the long files: more than a step of the file's reading holds.
const int kLongPairs = 5000;

// A long file of each format, its pairs repeated in places; the tagged text
// with category blocks nested and a stick group, and items outside them.
struct longFile {
    const char* name;       // the file's name, its format's
    int (*oneGo)(const char*, int);  // the one-go import of the format
    std::string text;       // the file's bytes
};
std::vector<longFile> longFiles() {
    std::string tab, sm, csv, tagged = "<q>outside</q>\n<a>every block</a>\n\n<category name=\"Long\">\n<ss>\n";
    for (int i = 0; i < kLongPairs; i++) {
        const std::string n = std::to_string(i % (kLongPairs - 300));
        tab += "tab q" + n + "\tanswer\t" + n + "\n";
        sm += "Q: sm q" + n + "\nQ: more\nA: sm a" + n + "\n\n";
        csv += "\"csv, q" + n + "\",\"two\nlines " + n + "\"\n";
        if (i == 10) tagged += "</ss>\n<category name=\"Inner\">\n";
        if (i == 3000) tagged += "</category>\n";
        tagged += "<q>tagged q" + n + "</q>\n<a>tagged a" + n + "</a>\n\n";
    }
    tagged += "</category>\n";
    return {{"long.tab", tn_import, tab}, {"long.sm", tn_import_sm, sm}, {"long.csv", tn_import_csv, csv},
            {"long.tagged", tn_import_tn, tagged}};
}

// A queued item as the user sees it: texts, category and stick partners
// (as offsets from the item's own id).
typedef std::tuple<std::string, std::string, std::string, long, long> queuedItem;
std::vector<queuedItem> queueNow() {
    std::vector<queuedItem> out;
    for (elem_queue* r = queue_list; r; r = r->next)
        out.emplace_back(r->q, r->a, categories[r->ctgr]->name, r->hstick ? (long)r->hstick - r->id : 0,
                         r->sstick ? (long)r->sstick - r->id : 0);
    return out;
}
std::vector<std::string> categoryNames() {
    std::vector<std::string> out;
    for (int c = 0; c < categories_count; c++) out.push_back(categories[c]->name);
    return out;
}
// The few queued items of the folders whose look-up is built in one step.
void fewQueued() {
    for (int i = 0; i < 10; i++) new_elq(("Few " + std::to_string(i)).c_str(), "queued", 0);
}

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
    // The first queued item gets these texts in place, as an edit in a
    // window gives them, which has the queue saved.
    void editFirstQueued(const char* q, const char* a) {
        elem_queue* first = queue_list;
        free_item_text(first->q);
        free_item_text(first->a);
        first->q = strdup(q);
        first->a = strdup(a);
        window->requestAutosave(SAVE_QUEUE);
    }
    // The process id a held save's child wrote into its mark.
    pid_t heldChild() const { return static_cast<pid_t>(std::stol(read_file(marks.file("reached")))); }

    // The long tab-delimited file imported from the menu while a save of an
    // edit in the queue is under way, its child held before it renames the
    // queue file, and a save of a second edit is held behind it. Under the
    // import's progress dialog, held after the file's first step was queued,
    // the first child is let go; once the program has taken its end, Cancel
    // is clicked there, or the import let go on to its box. Returns once no
    // save runs or waits, with the queue of before the import.
    std::vector<queuedItem> importBehindHeldSaves(bool cancel) {
        theApp->save_items_ac = 0;
        openWindow(makeFolder(fewQueued));
        heldSave::holdAt("queue.txt", marks.slashed());
        editFirstQueued("Edited once", "queued");
        EXPECT_TRUE(runUntil(heldSave::reached)) << "the first edit starts a save";
        editFirstQueued("Edited twice", "queued");
        EXPECT_TRUE(runUntil([this] { return window->saveHeld; })) << "the second save waits behind the first";
        const std::vector<queuedItem> before = queueNow();
        const longFile tab = longFiles()[0];
        armFileAndCategory(files.write(tab.name, tab.text));
        const gui::ModalSeam::Answer clickCancel = gui::ModalSeam::clickButton(input(), text("Cancel", "Anuluj"));
        gui::ModalSeam::Answer answer = gui::ModalSeam::letGo();
        if (cancel)
            answer = [clickCancel](FXTopWindow* dialog) {
                clickCancel(dialog);
                steppedWorkHeld = false;
            };
        pid_t first = 0;
        modals().armProgress(gui::ModalSeam::when(
            [&](FXTopWindow*) {
                first = heldChild();
                heldSave::release();
            },
            [&](FXTopWindow*) { return kill(first, 0) != 0; }, answer));
        if (!cancel) modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        steppedWorkHeld = true;
        importFromTheMenu();
        EXPECT_TRUE(runUntil([this] { return !window->savingFlags && !window->saveHeld; }));
        EXPECT_EQ(window->autosaveFlags, 0);
        return before;
    }
    // Whether the queue file is what the program's writer makes of the
    // queue in memory.
    ::testing::AssertionResult queueFileIsTheQueue() {
        const std::string written = read_file(db + "queue.txt");
        if (save_parts(BG_SAVE_QUEUE) != 0) return ::testing::AssertionFailure() << "the writer failed";
        if (read_file(db + "queue.txt") != written) return ::testing::AssertionFailure() << "the file is another queue";
        return ::testing::AssertionSuccess();
    }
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
        editFirstQueued("Capital of Spain?", "Madrid");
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

// A long file of each format is read and queued in steps under the
// progress dialog, held at its first step: the dialog says it imports, and
// once the import is let go the queue, its categories and the count told
// are those of the one-go import of the same file into the same queue.
TEST_P(ImportQueueTest, ALongFileImportedInStepsGivesTheOneGoResult) {
    struct oneGoResult {
        int count = 0;                       // the count the import gives
        std::vector<queuedItem> queue;       // the queue after it
        std::vector<std::string> categories; // the categories after it
    };
    const std::vector<longFile> longs = longFiles();
    std::vector<oneGoResult> oneGo(longs.size());
    for (size_t i = 0; i < longs.size(); i++) {
        const std::string path = files.write(longs[i].name, longs[i].text);
        makeFolder([&] {
            fewQueued();
            oneGo[i].count = longs[i].oneGo(path.c_str(), 0);
            oneGo[i].queue = queueNow();
            oneGo[i].categories = categoryNames();
        }, "one_go_" + std::to_string(i));
        ASSERT_GT(oneGo[i].count, 0) << longs[i].name;
    }
    openWindow(makeFolder(fewQueued));
    for (size_t i = 0; i < longs.size(); i++) {
        SCOPED_TRACE(longs[i].name);
        const u32 lastQueued = elq_next_id - 1;
        armFileAndCategory(files.file(longs[i].name));
        const size_t shownBefore = modals().shown().size();
        modals().armProgress(i ? gui::ModalSeam::letGo()
                               : gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_long_file" + suffix() +
                                                                ".png",
                                                            gui::ModalSeam::letGo()));
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        steppedWorkHeld = true;
        importFromTheMenu();
        const std::vector<gui::ShownDialog>& shown = modals().shown();
        ASSERT_EQ(shown.size(), shownBefore + 4);
        EXPECT_EQ(shown[shownBefore + 2].caption, "Import");
        EXPECT_EQ(shown[shownBefore + 2].texts.at(0),
                  text("Importing questions and answers...", "Importowanie pytań i odpowiedzi..."));
        EXPECT_EQ(shown[shownBefore + 3].texts.at(0), importedText(oneGo[i].count));
        EXPECT_TRUE(queueNow() == oneGo[i].queue) << "the queue differs from the one-go import's";
        EXPECT_EQ(categoryNames(), oneGo[i].categories);
        // The queue as it was for the next file; the tagged text, which
        // makes categories, comes last.
        delete_elqs_if([](const elem_queue* q, void* last) { return q->id > *static_cast<u32*>(last); },
                       const_cast<u32*>(&lastQueued));
    }
}

// Cancel under the progress dialog of a long file's import, held after the
// file's first step was queued, takes back what it queued and the
// categories it made: the queue, in memory and in its file, is as it was,
// and nothing is told.
TEST_P(ImportQueueTest, CancelWhileTheFileIsImportedTakesBackWhatWasQueued) {
    openWindow(makeFolder(fewQueued));
    const std::string before = read_file(db + "queue.txt");
    const std::vector<queuedItem> queueBefore = queueNow();
    const std::vector<std::string> categoriesBefore = categoryNames();
    for (const longFile& f : longFiles()) {
        SCOPED_TRACE(f.name);
        int queuedWhenCancelled = 0;
        armFileAndCategory(files.write(f.name, f.text));
        const size_t shownBefore = modals().shown().size();
        const gui::ModalSeam::Answer cancel = gui::ModalSeam::clickButton(input(), text("Cancel", "Anuluj"));
        modals().armProgress([&queuedWhenCancelled, cancel](FXTopWindow* dialog) {
            queuedWhenCancelled = get_elq_count();
            cancel(dialog);
            steppedWorkHeld = false;
        });
        steppedWorkHeld = true;
        importFromTheMenu();
        const std::vector<gui::ShownDialog>& shown = modals().shown();
        ASSERT_EQ(shown.size(), shownBefore + 3) << "no box after Cancel";
        EXPECT_EQ(shown[shownBefore + 2].texts.at(0),
                  text("Importing questions and answers...", "Importowanie pytań i odpowiedzi..."));
        EXPECT_GT(queuedWhenCancelled, (int)queueBefore.size()) << "nothing was queued before Cancel";
        EXPECT_TRUE(queueNow() == queueBefore) << "the queue differs from the one before the import";
        EXPECT_EQ(categoryNames(), categoriesBefore);
        EXPECT_EQ(window->autosaveFlags, 0);
        EXPECT_FALSE(window->savingFlags);
        EXPECT_TRUE(read_file(db + "queue.txt") == before);
    }
}

// The queue changed under the progress dialog while the file is imported,
// as the program's other windows may change it there: a queued item gets
// the texts of a line the first step queued already. What the import
// queued is taken back and it starts again over the queue as it now
// stands, so that line is refused as queued already and no pair is queued
// twice.
TEST_P(ImportQueueTest, AQueueChangedWhileTheFileIsImportedIsImportedAgain) {
    const longFile tab = longFiles()[0];
    openWindow(makeFolder(fewQueued));
    armFileAndCategory(files.write(tab.name, tab.text));
    modals().armProgress(gui::ModalSeam::letGo([this] { editFirstQueued("tab q1", "answer\t1"); }));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    steppedWorkHeld = true;
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 4u);
    EXPECT_EQ(modals().shown()[3].texts.at(0), importedText(kLongPairs - 300 - 1));
    EXPECT_EQ(queuedTimes("tab q1", "answer\t1"), 1);
    EXPECT_EQ(queuedTimes("tab q0", "answer\t0"), 1);
    EXPECT_EQ(get_elq_count(), 10 + kLongPairs - 300 - 1);
}

// A save that came due while the file was imported waits for the import's
// end: Cancel takes back what was queued and the held save then writes the
// queue of before, with the second edit and with none of the file's items.
TEST_P(ImportQueueTest, ASaveDueWhileTheFileIsImportedWaitsForCancelsTakeBack) {
    const std::vector<queuedItem> before = importBehindHeldSaves(true);
    ASSERT_EQ(modals().shown().size(), 3u) << "no box after Cancel";
    EXPECT_TRUE(queueNow() == before) << "the queue differs from the one before the import";
    const std::string written = read_file(db + "queue.txt");
    EXPECT_EQ(written.find("tab q"), std::string::npos) << "part of the cancelled import reached the disk";
    EXPECT_NE(written.find("<q>Edited twice</q>"), std::string::npos) << "the held save did not follow";
    EXPECT_TRUE(queueFileIsTheQueue());
}

// The same import let finish: the import's own save writes the held edit
// and every imported item.
TEST_P(ImportQueueTest, ASaveDueWhileTheFileIsImportedFollowsTheFinishedImport) {
    importBehindHeldSaves(false);
    ASSERT_EQ(modals().shown().size(), 4u);
    EXPECT_EQ(modals().shown()[3].texts.at(0), importedText(kLongPairs - 300));
    EXPECT_EQ(get_elq_count(), 10 + kLongPairs - 300);
    const std::string written = read_file(db + "queue.txt");
    EXPECT_NE(written.find("<q>Edited twice</q>"), std::string::npos);
    EXPECT_NE(written.find("<q>tab q" + std::to_string(kLongPairs - 301) + "</q>"), std::string::npos);
    EXPECT_TRUE(queueFileIsTheQueue());
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportQueueTest, ::testing::Values(1, 2));

}  // namespace
