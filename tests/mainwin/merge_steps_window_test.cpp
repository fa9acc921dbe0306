// Merge of another database folder from its menu entry, in steps under the
// progress dialog: the merged database is the one-go merge's, in memory and
// on disk (items, queue, categories, training cases, media); Cancel while
// the items join leaves the database and its folder as they were; a save
// that comes due meanwhile waits for the take-back. In English and Polish.
#include "collection/tn_open_dialog.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/merge.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "language_fixture.h"
#include "menu_clicks.h"

#include <functional>
#include <memory>
#include <sstream>
#include <vector>
#include <sys/stat.h>

namespace {

// Items of the other folder: more than a part of the reading and of the join.
const int kTheirItems = 20000;
// Its queued items.
const int kTheirQueued = 3000;

class MergeStepsWindowTest : public LanguageWindowTest {
protected:
    // A folder of this size gets the backups offer once opened: made already.
    std::string moreSettings() const override { return "backup_dialog_displayed=2000000000\n"; }

    void TearDown() override {
        steppedWorkHeld = false;
        laters.clear();
        LanguageWindowTest::TearDown();
    }

    // This database, under the name given: two categories, items and a
    // queued item, and a training case.
    std::string ourFolder(const std::string& name) {
        const std::string folder = makeFolder(
            [] {
                int lang = find_or_add_cat("Języki", 0);
                categories[lang]->qbgclr = 0xFF111111;
                for (int i = 0; i < 50; i++)
                    addItem(1700000000 + i, ("Our question " + std::to_string(i)).c_str(), "Our answer",
                            i % 2 ? lang : 0, i % 9 - 3);
                new_elq("Our queued", "Queued answer", lang);
            },
            name);
        write_file(folder + "user_cases.bin", std::string(20, '\x01'));
        return folder;
    }
    // The other folder: started 30 days before this one, nested categories
    // with their colours (one ours, which it changes), items over days, a
    // queue with a category block and an image, training cases.
    std::string theirFolder() {
        const std::string folder = makeFolder(
            [] {
                time_of_start -= 30 * 86400;
                int lang = find_or_add_cat("Języki", 0);
                categories[lang]->abgclr = 0xFF0A0B0C;
                int verbs = find_or_add_cat("Czasowniki", lang);
                categories[verbs]->qfntclr = 0xFF3366CC;
                for (int i = 0; i < kTheirItems; i++)
                    addItem(1600000000 + i, ("Their question " + std::to_string(i)).c_str(), "Their answer",
                            i % 3 == 0 ? 0 : i % 3 == 1 ? lang : verbs, i % 40 - 5);
                int animals = find_or_add_cat("Zwierzęta", 0);
                for (int i = 0; i < kTheirQueued; i++)
                    new_elq(("animal " + std::to_string(i)).c_str(), "zwierzę", animals);
                new_elq("<img>imgs/kot.png</img>Kot?", "cat", animals);
            },
            "theirs");
        mkdir((folder + "imgs").c_str(), 0755);
        write_file(folder + "imgs/kot.png", "PNG bytes");
        write_file(folder + "user_cases.bin", std::string(40, '\x02'));
        return folder;
    }
    // What a merge makes of the database in memory: the items in their
    // order with their learning data, the queue, the categories, the start.
    static std::string state() {
        std::ostringstream o;
        o << "start " << time_of_start << "\n";
        for (int c = 0; c < categories_count; c++) {
            const category* k = categories[c];
            o << "category " << k->name << " p" << k->parent << " " << k->qbgclr << " " << k->abgclr << " "
              << k->qfntclr << " " << k->afntclr << "\n";
        }
        for (elem* e = elem_list; e; e = e->next)
            o << e->id << " [" << e->q << "] [" << e->a << "] c" << e->ctgr << " " << e->tmtrpt << " " << e->stmtrpt
              << " " << e->ivl << " " << e->rp << "\n";
        for (elem_queue* q = queue_list; q; q = q->next) o << "queued [" << q->q << "] c" << q->ctgr << "\n";
        return o.str();
    }
    // The state the merge in one go makes of a copy of this database.
    static std::string oneGo(const std::string& copy, const std::string& theirs) {
        vd_init(copy.c_str(), false);
        EXPECT_EQ(merge_database(theirs.c_str()), MERGE_DONE);
        const std::string s = state();
        vd_deinit(0);
        engine_reset();
        return s;
    }
    static gui::ModalSeam::Answer chooseFolder(const std::string& folder) {
        return [folder](FXTopWindow* d) {
            static_cast<TNOpenDialog*>(d)->setDirectory(folder.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    }
    // File > Import/Export > Import Data From Another TN Database clicked,
    // and the event loop run until the command has ended.
    void mergeFromTheMenu() {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_MERGE_DATABASE));
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    }
    // The answer to the merge's progress dialog, held at its first step:
    // the merge let go a part at a time, each part once the one before is
    // held again in the dialog's loop, until some of the other folder's
    // items have joined; then `meanwhile`, and once `ready` holds (at once
    // when null), Cancel clicked in the dialog. Held at each part, the merge
    // is met while its items join however fast the build runs.
    gui::ModalSeam::Answer cancelWhileJoining(int itemsBefore, std::function<void()> meanwhile = nullptr,
                                              std::function<bool()> ready = nullptr) {
        return [this, itemsBefore, meanwhile, ready](FXTopWindow* progress) {
            stepHeld(progress, [itemsBefore] { return get_elem_count() > itemsBefore; },
                     [this, progress, meanwhile, ready] {
                         ASSERT_LT(get_elem_count(), 50 + kTheirItems) << "the merge ended before";
                         if (meanwhile) meanwhile();
                         auto click = [this, progress] {
                             FXButton* cancel = gui::findButton(progress, text("Cancel", "Anuluj"));
                             ASSERT_NE(cancel, nullptr);
                             input().click(cancel);
                         };
                         laters.emplace_back(new gui::Later(app(), ready ? ready : [] { return true; }, click));
                     });
        };
    }
    // Lets the work held in the progress dialog's loop go on by one step at
    // a time until `reached` holds there, then `then`.
    void stepHeld(FXTopWindow* progress, std::function<bool()> reached, std::function<void()> then) {
        if (reached()) {
            then();
            return;
        }
        app()->stopModal(progress);
        laters.emplace_back(new gui::Later(
            app(), [this, progress] { return app()->getModalWindow() == progress && app()->isModal(progress); },
            [this, progress, reached, then] { stepHeld(progress, reached, then); }));
    }
    std::vector<std::unique_ptr<gui::Later>> laters;  // the steps taken from timers
    bool saved() const { return !window->savingFlags && !window->saveHeld; }
};

// The merge from the menu, held at its first step under its progress dialog
// and let go: the database it gives is the one-go merge's, and its folder
// holds it once the status says the merge was successful.
TEST_P(MergeStepsWindowTest, AFolderMergedInStepsGivesTheOneGoDatabase) {
    const std::string theirs = theirFolder();
    const std::string ours = ourFolder("db");
    const std::string copy = gui().folder().slashed() + "copy/";
    mkdir(copy.c_str(), 0755);
    for (const char* file : {"elements.bin", "elements.xml", "queue.txt", "user_cases.bin"})
        write_file(copy + file, read_file(ours + file));
    const std::string expected = oneGo(copy, theirs);
    openWindow(ours);
    modals().arm(chooseFolder(theirs));
    std::string title, message;
    modals().armProgress(gui::ModalSeam::screenshot(
        gui::screenshotFolder() + "merge_progress" + suffix() + ".png", gui::ModalSeam::letGo([&] {
            FXTopWindow* dialog = static_cast<FXTopWindow*>(app()->getModalWindow());
            title = dialog->getTitle().text();
            message = static_cast<FXLabel*>(gui::findWidget(dialog, [](FXWindow* w) {
                          return w->isMemberOf(FXMETACLASS(FXLabel)) && !w->isMemberOf(FXMETACLASS(FXButton));
                      }))->getText().text();
        })));
    steppedWorkHeld = true;
    mergeFromTheMenu();
    EXPECT_EQ(title, text("Merge Databases", "Łączenie baz nauki"));
    EXPECT_EQ(message, text("Reading the other database...", "Wczytywanie drugiej bazy nauki..."));
    EXPECT_EQ(status(), text("Merge was successful.", "Złączenie baz nauki zakończono pomyślnie."));
    EXPECT_TRUE(state() == expected) << "the merged database differs from the one-go merge's";
    EXPECT_EQ(get_elem_count(), 50 + kTheirItems);
    EXPECT_EQ(get_elq_count(), 1 + kTheirQueued + 1);
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    EXPECT_NE(read_file(db + "elements.xml").find("Their question 19999"), std::string::npos);
    EXPECT_NE(read_file(db + "queue.txt").find("animal 2999"), std::string::npos);
    EXPECT_EQ(read_file(db + "imgs/kot.png"), "PNG bytes");
    EXPECT_EQ(read_file(db + "user_cases.bin").substr(0, 60), std::string(20, '\x01') + std::string(40, '\x02'));
}

// Cancel while the other folder's items join: the database in memory, its
// files and media are as before, and no message comes.
TEST_P(MergeStepsWindowTest, CancelWhileTheItemsJoinLeavesTheDatabaseAsItWas) {
    const std::string theirs = theirFolder();
    openWindow(ourFolder("db"));
    const std::string before = state();
    const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt"),
                      casesBefore = read_file(db + "user_cases.bin");
    const time_t modifiedBefore = get_db_modified_time();
    const size_t shownBefore = modals().shown().size();
    modals().arm(chooseFolder(theirs));
    modals().armProgress(cancelWhileJoining(get_elem_count()));
    steppedWorkHeld = true;
    mergeFromTheMenu();
    EXPECT_EQ(modals().shown().size(), shownBefore + 2) << "a message came after Cancel";
    EXPECT_TRUE(state() == before) << "the database differs from the one before the merge";
    EXPECT_EQ(get_db_modified_time(), modifiedBefore);
    EXPECT_EQ(window->autosaveFlags, 0);
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
    EXPECT_TRUE(read_file(db + "user_cases.bin") == casesBefore);
    struct stat st;
    EXPECT_NE(stat((db + "imgs/kot.png").c_str(), &st), 0) << "the queue's image was copied";
}

// A save that came due while the items joined (a queued item edited
// meanwhile, as another window may) waits for the merge's end: Cancel
// takes back what joined, and the save then writes the edit and none of
// the other folder's items.
TEST_P(MergeStepsWindowTest, ASaveDueWhileTheItemsJoinWaitsForCancelsTakeBack) {
    const std::string theirs = theirFolder();
    theApp->save_items_ac = 0;
    openWindow(ourFolder("db"));
    modals().arm(chooseFolder(theirs));
    modals().armProgress(cancelWhileJoining(
        get_elem_count(),
        [this] {
            elem_queue* first = queue_list;
            free_item_text(first->q);
            first->q = strdup("Edited meanwhile");
            window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
        },
        [this] { return window->saveHeld; }));
    steppedWorkHeld = true;
    mergeFromTheMenu();
    EXPECT_EQ(get_elem_count(), 50);
    EXPECT_EQ(get_elq_count(), 1);
    ASSERT_TRUE(runUntil([&] { return saved() && window->autosaveFlags == 0; }));
    EXPECT_EQ(read_file(db + "elements.xml").find("Their question"), std::string::npos)
        << "part of the cancelled merge reached the disk";
    const std::string queue = read_file(db + "queue.txt");
    EXPECT_EQ(queue.find("animal"), std::string::npos) << "part of the cancelled merge reached the disk";
    EXPECT_NE(queue.find("<q>Edited meanwhile</q>"), std::string::npos) << "the held save did not follow";
}

INSTANTIATE_TEST_SUITE_P(Languages, MergeStepsWindowTest, ::testing::Values(1, 2));

}  // namespace
