// The difficult items manager over a small collection: the thresholds as
// the fields and toggles set them, sorting, deleting and re-queueing read
// back from the engine, the export files and their prompts, the stored
// settings, and the English and Polish looks.
#include "collection/diff_items_manager.h"

#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/list_wheel.h"
#include "gui/popup_click.h"

#include <fxkeys.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "collection_fixture.h"
#include "engine/categories.h"
#include "engine/paths.h"
#include "engine_main_window.h"
#include "interrupted_export.h"
#include "framework/progress_dialog.h"
#include "temp_dir.h"

namespace {

const char kSection[] = "Difficult Items Manager";

class DiffItemsManagerTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        delete main;
        main = new engineMainWindow(app());
        main->create();
        main->show(PLACEMENT_SCREEN);
        free(diff_items_manager::chosenCategories);
        diff_items_manager::chosenCategories = nullptr;
        diff_items_manager::thresholdsShown = false;
        phrases = find_or_add_cat("Zwroty", 0);
    }
    void TearDown() override {
        delete dialog;
        CollectionTest::TearDown();
    }

    // A learning item with the given reviews, interval and last grade.
    elem* add(const char* q, u16 rp, u16 ivl, u16 gr = 3, int category = 0, int ageDays = 40) {
        return addItem(100, ivl, rp, gr, (u32)(kStart + (100 - ageDays) * 86400), (u16)category, q);
    }
    void plant() {
        hard = add("hard", 17, 15);            // passes the defaults
        reviews16 = add("sixteen reviews", 16, 15);
        interval16 = add("interval sixteen", 17, 16);
        low = add("low grade", 20, 2, 1, phrases);  // passes, grade 1
        never = add("never reviewed", 0, 0);
        zero = add("interval zero", 30, 0, 4, phrases);  // infinitely difficult
    }
    void open() {
        dialog = new diff_items_manager(main);
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        update();
    }
    std::vector<elem*> listed() const {
        std::vector<elem*> out;
        FXList* list = dialog->getList();
        for (int i = 0; i < list->getNumItems(); i++) out.push_back(static_cast<elem*>(list->getItemData(i)));
        return out;
    }
    void send(FXSelector id, void* ptr = nullptr) { dialog->handle(app(), FXSEL(SEL_COMMAND, id), ptr); }
    // Types a value into a threshold field as the keyboard would change it.
    void type(int threshold, const char* text) {
        FXTextField* field = dialog->getField(threshold);
        field->setText(text);
        dialog->handle(field, FXSEL(SEL_CHANGED, diff_items_manager::ID_REVIEWS_FIELD + threshold),
                       (void*)field->getText().text());
    }
    void select(std::initializer_list<elem*> items) {
        FXList* list = dialog->getList();
        list->killSelection();
        for (elem* e : items) {
            int row = list->findItemByData(e);
            ASSERT_GE(row, 0);
            list->selectItem(row);
            list->setCurrentItem(row);
        }
    }
    bool inElemList(const elem* e) const {
        for (elem* x = elem_list; x; x = x->next)
            if (x == e) return true;
        return false;
    }
    std::string title() const { return dialog->getTitle().text(); }

    // The texts a refill's progress dialog and its cancelling show.
    struct cancelTexts {
        const char *cancel, *caption, *message, *cancelled, *title;
    };
    // A refill takes long over many items: its progress dialog comes, and
    // Cancel clicked there leaves the list empty and says the search was
    // cancelled; the next refill lists the items again.
    void cancelRefill(const cancelTexts& texts, const char* shot) {
        plant();
        // More than a step's worth of items, none of them difficult.
        for (int i = 0; i < 5000; i++) add("filler", 1, 100);
        open();
        ASSERT_EQ(listed().size(), 3u);
        modals().armProgress(gui::ModalSeam::clickButton(input(), texts.cancel));
        steppedWorkHeld = true;
        type(THRESHOLD_REVIEWS, "10");
        steppedWorkHeld = false;
        ASSERT_EQ(modals().shown().size(), 1u);
        EXPECT_EQ(modals().shown()[0].caption, texts.caption);
        EXPECT_EQ(modals().shown()[0].texts.at(0), texts.message);
        EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{texts.cancel});
        EXPECT_TRUE(listed().empty());
        EXPECT_EQ(dialog->getInfo()->getText(), texts.cancelled);
        EXPECT_EQ(title(), texts.title);
        update();
        screenshot(shot, dialog);
        type(THRESHOLD_REVIEWS, "16");
        EXPECT_EQ(listed(), (std::vector<elem*>{zero, low, hard}));
        EXPECT_EQ(dialog->getInfo()->getText(), "");
    }

    int phrases = 0;
    elem *hard = nullptr, *reviews16 = nullptr, *interval16 = nullptr, *low = nullptr, *never = nullptr,
         *zero = nullptr;
    diff_items_manager* dialog = nullptr;
};

// An item deleted while a refill's progress dialog ran the events is not
// listed: the refill starts again over the items as they now stand.
TEST_F(DiffItemsManagerTest, ItemDeletedWhileRefillingIsNotListed) {
    plant();
    // More than a step's worth of items, none of them difficult.
    for (int i = 0; i < 5000; i++) add("filler", 1, 100);
    open();
    type(THRESHOLD_REVIEWS, "10");
    std::vector<elem*> expected = listed();
    ASSERT_EQ(std::count(expected.begin(), expected.end(), low), 1);
    expected.erase(std::find(expected.begin(), expected.end(), low));
    type(THRESHOLD_REVIEWS, "16");
    modals().armProgress(gui::ModalSeam::letGo([&] {
        delete_elem(low);
        mark_db_modified();
    }));
    steppedWorkHeld = true;
    type(THRESHOLD_REVIEWS, "10");
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(listed(), expected);
}

TEST_F(DiffItemsManagerTest, ThresholdsSelectTheItems) {
    plant();
    open();
    // Defaults: reviews above 16, interval below 16; the most difficult first.
    EXPECT_EQ(listed(), (std::vector<elem*>{zero, low, hard}));
    EXPECT_EQ(title(), "Difficult Items Manager (items: 3)");
    EXPECT_EQ(dialog->getField(THRESHOLD_REVIEWS)->getText(), "16");
    EXPECT_FALSE(dialog->getField(THRESHOLD_GRADE)->isEnabled());

    // The last grade below 3 as well.
    send(diff_items_manager::ID_GRADE_TOGGLE);
    EXPECT_EQ(listed(), (std::vector<elem*>{low}));
    EXPECT_TRUE(app()->reg().readBoolEntry(kSection, "threshold_grade_enabled", false));
    type(THRESHOLD_GRADE, "0");
    EXPECT_TRUE(listed().empty());
    EXPECT_NE(std::string(dialog->getInfo()->getText().text()).find("No difficult items found."), std::string::npos);
    EXPECT_EQ(title(), "Difficult Items Manager (items: 0)");
    send(diff_items_manager::ID_GRADE_TOGGLE);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "threshold_grade_enabled"));

    // A negative interval turns into 0 (nothing has an interval below 0); a
    // lone minus sign stays and reads as 0.
    type(THRESHOLD_INTERVAL, "-5");
    EXPECT_EQ(dialog->getField(THRESHOLD_INTERVAL)->getText(), "0");
    EXPECT_TRUE(listed().empty());
    type(THRESHOLD_INTERVAL, "-");
    EXPECT_EQ(dialog->getField(THRESHOLD_INTERVAL)->getText(), "-");

    // Interval off, reviews emptied: every item with a review.
    send(diff_items_manager::ID_INTERVAL_TOGGLE);
    EXPECT_FALSE(app()->reg().readBoolEntry(kSection, "threshold_interval_enabled", true));
    type(THRESHOLD_REVIEWS, "");
    std::vector<elem*> rows = listed();
    EXPECT_EQ(std::set<elem*>(rows.begin(), rows.end()), (std::set<elem*>{hard, reviews16, interval16, low, zero}));

    // The values are stored when the dialog hides.
    type(THRESHOLD_LIFETIME, "30");
    dialog->hide();
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "threshold_reviews", -1), 0);
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "threshold_interval", -1), 0);
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "threshold_lifetime", -1), 30);
}

TEST_F(DiffItemsManagerTest, SortKeysAndDirection) {
    plant();
    app()->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", false);
    app()->reg().writeBoolEntry(kSection, "threshold_interval_enabled", false);
    open();
    send(diff_items_manager::ID_SORT_KIND, (void*)(FXival)SORT_INTERVAL);
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "sort_func", -1), SORT_INTERVAL);
    std::vector<elem*> rows = listed();
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 1; i < rows.size(); i++) EXPECT_GE(rows[i - 1]->ivl, rows[i]->ivl);
    send(diff_items_manager::ID_SORT_ORDER, (void*)(FXival)1);
    EXPECT_TRUE(app()->reg().readBoolEntry(kSection, "sort_ascending", false));
    rows = listed();
    for (size_t i = 1; i < rows.size(); i++) EXPECT_LE(rows[i - 1]->ivl, rows[i]->ivl);
    send(diff_items_manager::ID_SORT_KIND, (void*)(FXival)SORT_DIFFICULTY);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "sort_func"));
    rows = listed();
    EXPECT_EQ(rows.back(), zero);  // ascending: the infinitely difficult last
    EXPECT_EQ(rows.front(), never);
    send(diff_items_manager::ID_SORT_ORDER, (void*)(FXival)0);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "sort_ascending"));
    EXPECT_EQ(listed().front(), zero);
}

// A sort that takes long shows its progress; Cancel clicked there leaves
// the rows in the order they stood in, and the key that ordered them.
TEST_F(DiffItemsManagerTest, CancelledSortLeavesTheRowsAsTheyStood) {
    plant();
    app()->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", false);
    app()->reg().writeBoolEntry(kSection, "threshold_interval_enabled", false);
    open();
    const std::vector<elem*> before = listed();
    input().focus(dialog);
    modals().armProgress(gui::ModalSeam::clickButton(input(), "Cancel"));
    steppedWorkHeld = true;
    // A notch of the wheel over the sort key's box.
    input().moveTo(gui::findWidget<FXListBox>(dialog));
    input().pressButton(5);
    input().releaseButton(5);
    ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 1 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Sorting items...");
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(gui::findWidget<FXListBox>(dialog)->getCurrentItem(), SORT_DIFFICULTY);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "sort_func"));
}

TEST_F(DiffItemsManagerTest, DeleteAndMoveToQueueReachTheEngine) {
    plant();
    open();
    // Clicking shows the item in the main window.
    select({low});
    dialog->handle(dialog->getList(), FXSEL(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST), nullptr);
    EXPECT_EQ(main->currentElem, low);
    EXPECT_TRUE(main->called("showItemForReading"));
    EXPECT_NE(std::string(dialog->getInfo()->getText().text()).find("Reviews: 20"), std::string::npos);

    select({low, hard});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(diff_items_manager::ID_DELETE_DIFFICULT);
    EXPECT_EQ(modals().shown().at(0).caption, "Deleting Elements");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Delete selected 2 elements?");
    EXPECT_TRUE(inElemList(low));

    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(diff_items_manager::ID_DELETE_DIFFICULT);
    EXPECT_FALSE(inElemList(low));
    EXPECT_FALSE(inElemList(hard));
    EXPECT_EQ(listed(), (std::vector<elem*>{zero}));
    EXPECT_EQ(title(), "Difficult Items Manager (items: 1)");
    EXPECT_EQ(main->currentElem, nullptr);

    // Back to the queue; an equal queued item already there takes its place.
    new_elq(zero->q, zero->a, zero->ctgr);
    select({zero});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(diff_items_manager::ID_RESET_DIFFICULT);
    EXPECT_EQ(modals().shown().at(2).caption, "Reset Selected Element's Learning Data");
    EXPECT_EQ(modals().shown().at(3).caption, "Element Already Exists");
    EXPECT_EQ(get_elem_count(), 3);
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(title(), "Difficult Items Manager (items: 0)");
}

TEST_F(DiffItemsManagerTest, ResetOfSeveralCountsTheDiscarded) {
    plant();
    open();
    new_elq(low->q, low->a, low->ctgr);
    select({low, hard, zero});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(diff_items_manager::ID_RESET_DIFFICULT);
    EXPECT_EQ(modals().shown().at(0).caption, "Reset Selected Elements' Learning Data");
    EXPECT_EQ(modals().shown().at(1).caption, "Element Exists");
    EXPECT_EQ(get_elem_count(), 3);
    EXPECT_EQ(get_elq_count(), 3);
    EXPECT_TRUE(listed().empty());
}

// Delete over many rows, which runs in slices with the events between them,
// takes each row's own item and no other: items of the rows may share their
// ids with one another and with an item not listed (a folder may hold
// such); an item that others deleted meanwhile is passed over when its
// row's turn comes.
TEST_F(DiffItemsManagerTest, DeleteOfManyRowsTakesEachRowsOwnItem) {
    for (bool sharedIds : {true, false}) {
        SCOPED_TRACE(sharedIds ? "ids shared" : "an item deleted meanwhile");
        // Not listed, first in the list; the id of every hard one while they
        // share it.
        elem* easy = add("easy", 1, 100);
        for (int i = 0; i < 100; i++) {
            elem* e = add(("hard " + std::to_string(i)).c_str(), 20, 5);
            if (!sharedIds) e->id += 1 + i;
        }
        forget_item_indexes();
        open();
        ASSERT_EQ(listed().size(), 100u);
        itemList* list = dialog->getList();
        list->selectItem(0);
        list->setAnchorItem(0);
        list->extendSelection(99);
        // The rows go from the last to the first: the first row's item is
        // one of the last the command reaches.
        elem* goneMeanwhile = static_cast<elem*>(list->getItemData(0));
        const size_t shown = modals().shown().size();
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        if (!sharedIds) {
            modals().armProgress(gui::ModalSeam::letGo([&] {
                delete_elem(goneMeanwhile);
                mark_db_modified();
            }));
            steppedWorkHeld = true;
        }
        send(diff_items_manager::ID_DELETE_DIFFICULT);
        steppedWorkHeld = false;
        if (!sharedIds) {
            ASSERT_EQ(modals().shown().size(), shown + 2);
            EXPECT_EQ(modals().shown()[shown + 1].texts.at(0), "Deleting items...");
        }
        EXPECT_TRUE(listed().empty());
        for (elem* e = elem_list; e; e = e->next) EXPECT_EQ(e, easy) << "a hard one stayed: " << e->q;
        delete dialog;
        dialog = nullptr;
        delete_elem(easy);
    }
}

// Delete and Move To The Queue of many rows, Cancel clicked in the progress
// dialog once thousands of items have left: the change goes back, and the
// collection, the rows and the item the main window showed are exactly as
// before.
TEST_F(DiffItemsManagerTest, CancelGivesTheCollectionBackWhole) {
    const int many = 20000;
    for (int i = 0; i < many; i++) {
        elem* e = add(("hard " + std::to_string(i)).c_str(), 20, 5, 3, i % 3 ? 0 : phrases);
        e->id += 1 + i;
        if (i % 7 == 0) e->hstick = 5000;
    }
    forget_item_indexes();
    db_modified_time = 1700000000;
    open();
    const std::vector<elem*> rows = listed();
    ASSERT_EQ(rows.size(), (size_t)many);
    const std::string before = collectionRead();
    for (FXSelector command : {(FXSelector)diff_items_manager::ID_DELETE_DIFFICULT,
                               (FXSelector)diff_items_manager::ID_RESET_DIFFICULT}) {
        SCOPED_TRACE(command == diff_items_manager::ID_DELETE_DIFFICULT ? "Delete" : "Move To The Queue");
        select({rows[5]});
        dialog->handle(dialog->getList(), FXSEL(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST), nullptr);
        itemList* list = dialog->getList();
        list->selectItem(0);
        list->setAnchorItem(0);
        list->extendSelection(many - 1);
        elem* shown = main->currentElem;
        FXTopWindow* progress = nullptr;
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        modals().armProgress([&](FXTopWindow* dialog) {
            progress = dialog;
            gui::ModalSeam::letGo()(dialog);
        });
        steppedWorkHeld = true;
        gui::Later cancel(app(), [&] { return progress && get_elem_count() < many - 3000; },
                          [&] { input().click(gui::findButton(progress, "Cancel")); });
        send(command);
        steppedWorkHeld = false;
        EXPECT_TRUE(collectionRead() == before) << "the collection differs from that before the command";
        EXPECT_EQ(listed(), rows);
        EXPECT_EQ(main->currentElem, command == diff_items_manager::ID_DELETE_DIFFICULT ? shown : nullptr)
            << "Delete shows the item again; Move To The Queue let it go before its question";
    }
}

TEST_F(DiffItemsManagerTest, ExportWritesTheChosenRowsInListOrder) {
    plant();
    TempDir folder;
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.slashed().c_str());
    std::string file = folder.file("export.txt");
    open();
    select({zero, low, hard});
    auto chooseFile = [&](const std::string& name) {
        return [name](FXTopWindow* d) {
            FXFileDialog* chooser = dynamic_cast<FXFileDialog*>(d);
            ASSERT_NE(chooser, nullptr);
            chooser->setFilename(name.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    };
    modals().arm(chooseFile(file));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(diff_items_manager::ID_EXPORT_TN);
    EXPECT_EQ(modals().shown().at(0).caption, "Choose a Filename For Exported Items");
    EXPECT_EQ(modals().shown().at(1).caption, "File Saved");
    EXPECT_EQ(modals().shown().at(1).texts.at(0), "3 items saved in file " + file);
    EXPECT_EQ(read_file(file),
              "<category name=\"Zwroty\">\n\n<q>interval zero</q>\n<a>answer</a>\n\n<q>low grade</q>\n<a>answer</a>\n\n"
              "</category>\n\n\n<category name=\"root\">\n\n<q>hard</q>\n<a>answer</a>\n\n</category>\n\n");

    // An existing file: No keeps it.
    modals().arm(chooseFile(file));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(diff_items_manager::ID_EXPORT_CSV);
    EXPECT_EQ(modals().shown().at(3).caption, "File Exists");
    EXPECT_NE(read_file(file).find("<category"), std::string::npos);
    // Yes replaces it.
    modals().arm(chooseFile(file));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(diff_items_manager::ID_EXPORT_TAB);
    EXPECT_EQ(read_file(file), "interval zero\tanswer\nlow grade\tanswer\nhard\tanswer\n");

    // A file that cannot be made (no file can be made in /proc, whoever runs
    // the test): the system's reason.
    modals().arm(chooseFile("/proc/export.txt"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(diff_items_manager::ID_EXPORT_SM);
    EXPECT_EQ(modals().shown().back().caption, "Cannot Create File");
    EXPECT_EQ(modals().shown().back().texts.at(0), "Cannot create file.\nNo such file or directory");
}

// The child run of the test below: the chosen rows exported over the file
// it names, the program killed at the export's progress dialog.
TEST_F(DiffItemsManagerTest, ExportKilledOnItsWay) {
    const char* target = killedExportTarget({gui().folder().path()});
    if (!target) GTEST_SKIP() << "run by AnExportKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole";
    plant();
    open();
    select({low, hard});
    exportAndBeKilled(modals(), target, [&] { send(diff_items_manager::ID_EXPORT_CSV); });
}

// The chosen rows exported over a private file, killed on the way (in a
// child) and then out of room on the disk: the file stays whole and as
// private as it was, and the temporary the killed export left is taken over.
// The next export replaces the file and leaves nothing beside it. The
// exports by their pop-up entry, clicked.
TEST_F(DiffItemsManagerTest, AnExportKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole) {
    TempDir folder;
    const std::string path = killedExportLeftTheFileWhole(folder, "DiffItemsManagerTest.ExportKilledOnItsWay");
    plant();
    open();
    select({low, hard});
    settle();
    FXint x, y;
    ASSERT_TRUE(pointOfRow(dialog->getList(), dialog->getList()->findItemByData(hard), x, y));
    chosenExportByClicks clicks{app(), input(), modals(), dialog, dialog->getList(), x, y, path, folder.path()};
    clicks.onAFullDisk();
    clicks.whole("low grade,answer\nhard,answer\n", 2);
}

TEST_F(DiffItemsManagerTest, ThresholdsRowShownAndLookedAt) {
    plant();
    open();
    EXPECT_FALSE(dialog->getThresholdsFrame()->shown());
    send(diff_items_manager::ID_SHOW_THRESHOLDS);
    EXPECT_TRUE(dialog->getThresholdsFrame()->shown());
    select({low});
    dialog->handle(dialog->getList(), FXSEL(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST), nullptr);
    update();
    screenshot("diff_items_manager_en", dialog);
    send(diff_items_manager::ID_SHOW_THRESHOLDS);
    EXPECT_FALSE(dialog->getThresholdsFrame()->shown());
}

// The Categories button: the chooser's choice filters the list (with the
// chosen category's sub-categories), a cancelled chooser changes nothing,
// and the filter follows its category when the categories move.
TEST_F(DiffItemsManagerTest, CategoryFilter) {
    plant();
    int sub = find_or_add_cat("Pod", phrases);
    elem* inSub = add("in a sub-category", 40, 1, 3, sub);
    open();
    EXPECT_EQ(listed().size(), 4u);

    modals().arm(gui::ModalSeam::cancel());
    send(diff_items_manager::ID_CATEGORY_FILTER);
    EXPECT_EQ(diff_items_manager::chosenCategories, nullptr);
    EXPECT_EQ(listed().size(), 4u);

    modals().arm([&](FXTopWindow* d) {
        catListDialog* chooser = dynamic_cast<catListDialog*>(d);
        ASSERT_NE(chooser, nullptr);
        FXFoldingList* list = chooser->getList();
        list->killSelection();
        for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow())
            if (row->getText().section('\t', 0) == "Zwroty") list->selectItem(row);
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    send(diff_items_manager::ID_CATEGORY_FILTER);
    EXPECT_EQ(modals().shown().at(1).caption, "Select categories");
    std::vector<elem*> rows = listed();
    EXPECT_EQ(std::set<elem*>(rows.begin(), rows.end()), (std::set<elem*>{zero, low, inSub}));
    update();
    EXPECT_NE(gui::findButton(dialog, diff_items_manager::ID_CATEGORY_FILTER)->getState(), STATE_UP);

    // The filter names the category, not its place in the table.
    delete dialog;
    dialog = nullptr;
    swap_cats(0, phrases);
    open();
    rows = listed();
    EXPECT_EQ(std::set<elem*>(rows.begin(), rows.end()), (std::set<elem*>{zero, low, inSub}));

    // Pressed again, the filter goes.
    send(diff_items_manager::ID_CATEGORY_FILTER);
    EXPECT_EQ(diff_items_manager::chosenCategories, nullptr);
    EXPECT_EQ(listed().size(), 4u);
}

// The switches by real clicks: the thresholds row shows, laid out, at the
// first click on Thresholds; each threshold switch and Categories turn on
// and, clicked again while pressed, off.
TEST_F(DiffItemsManagerTest, SwitchesTurnOnAndOffByClicks) {
    plant();
    open();
    input().focus(dialog);
    FXHorizontalFrame* row = dialog->getThresholdsFrame();
    FXButton* thresholds = gui::findButton(dialog, diff_items_manager::ID_SHOW_THRESHOLDS);
    input().click(thresholds);
    ASSERT_TRUE(runUntil([&] { return row->shown() && thresholds->getState() == STATE_ENGAGED; }));
    FXButton* gradeSwitch = gui::findButton(dialog, diff_items_manager::ID_GRADE_TOGGLE);
    ASSERT_TRUE(runUntil([&] { return gradeSwitch->getWidth() > 1 && gradeSwitch->getHeight() > 1; }))
        << "the row is laid out without a resize";
    EXPECT_GE(row->getHeight(), gradeSwitch->getHeight());
    EXPECT_GT(row->getY(), dialog->getList()->getY());

    const struct {
        FXSelector id;
        int threshold;
        const char* name;
        size_t changedRows;  // rows listed after the first click
    } switches[] = {
        {diff_items_manager::ID_GRADE_TOGGLE, THRESHOLD_GRADE, "grade", 1},
        {diff_items_manager::ID_LIFETIME_TOGGLE, THRESHOLD_LIFETIME, "lifetime", 0},
        {diff_items_manager::ID_INTERVAL_TOGGLE, THRESHOLD_INTERVAL, "interval", 4},
        {diff_items_manager::ID_REVIEWS_TOGGLE, THRESHOLD_REVIEWS, "reviews", 5},
    };
    for (const auto& s : switches) {
        FXButton* button = gui::findButton(dialog, s.id);
        FXTextField* field = dialog->getField(s.threshold);
        const bool initially = field->isEnabled();
        for (int click = 1; click <= 2; click++) {
            const bool on = click == 1 ? !initially : initially;
            input().click(button);
            EXPECT_TRUE(runUntil([&] { return field->isEnabled() == on && (button->getState() == STATE_ENGAGED) == on; }))
                << s.name << " click " << click;
            EXPECT_EQ(listed().size(), click == 1 ? s.changedRows : 3u) << s.name << " click " << click;
        }
    }

    // Categories: on through the chooser, off by a second click.
    FXButton* categories = gui::findButton(dialog, diff_items_manager::ID_CATEGORY_FILTER);
    modals().arm([&](FXTopWindow* d) {
        FXFoldingList* list = static_cast<catListDialog*>(d)->getList();
        list->killSelection();
        for (FXFoldingItem* item = list->getFirstItem(); item; item = item->getBelow())
            if (item->getText().section('\t', 0) == "Zwroty") list->selectItem(item);
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    input().click(categories);
    ASSERT_TRUE(runUntil([&] { return categories->getState() == STATE_ENGAGED; }));
    std::vector<elem*> rows = listed();
    EXPECT_EQ(std::set<elem*>(rows.begin(), rows.end()), (std::set<elem*>{zero, low}));
    input().click(categories);
    EXPECT_TRUE(runUntil([&] { return categories->getState() == STATE_UP; }));
    EXPECT_EQ(diff_items_manager::chosenCategories, nullptr);
    EXPECT_EQ(listed().size(), 3u);

    input().click(thresholds);
    EXPECT_TRUE(runUntil([&] { return !row->shown() && thresholds->getState() == STATE_UP; }));
}

// Rows chosen by a user's clicks and keys, as the list has always chosen
// them (a click, Ctrl+click, Shift+End), each showing the current row's item;
// a turn of the sort key keeps the chosen items chosen; the pop-up's Delete
// and the Delete key ask with the count of chosen rows and delete them; a
// refill lets the old rows go while idle afterwards; Escape closes.
TEST_F(DiffItemsManagerTest, ClicksAndKeysChooseTheRows) {
    std::vector<elem*> items;
    for (int i = 0; i < 30; i++) {
        char q[16];
        snprintf(q, sizeof q, "item %02d", i);
        items.push_back(add(q, (u16)(10 + i), (u16)(1 + i % 4)));
    }
    app()->reg().writeBoolEntry(kSection, "threshold_reviews_enabled", false);
    app()->reg().writeBoolEntry(kSection, "threshold_interval_enabled", false);
    open();
    itemList* list = dialog->getList();
    std::vector<elem*> byDifficulty = items;
    sortDifficult(byDifficulty, SORT_DIFFICULTY, false);
    ASSERT_EQ(listed(), byDifficulty);
    auto chosen = [&] {
        std::set<elem*> marked;
        for (int i = 0; i < list->getNumItems(); i++)
            if (list->isItemSelected(i)) marked.insert(static_cast<elem*>(list->getItemData(i)));
        EXPECT_EQ(list->getNumSelected(), (int)marked.size()) << "the count drifted from the rows' marks";
        return marked;
    };
    auto clickRow = [&](int row, FXuint modifier) {
        FXint y = 0;
        while (y < list->getHeight() && list->getItemAt(30, y) != row) y++;
        ASSERT_LT(y, list->getHeight());
        const FXuint key = modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L;
        if (modifier) input().pressKey(key);
        input().moveTo(list, 30, y + list->getItemHeight(row) / 2);
        input().pressButton();
        input().releaseButton();
        if (modifier) input().releaseKey(key);
        ASSERT_TRUE(runUntilIdle());
        runFor(app()->getClickSpeed() / 1000 + 50);
    };
    input().focus(dialog);

    clickRow(2, 0);
    EXPECT_EQ(chosen(), std::set<elem*>{byDifficulty[2]});
    EXPECT_EQ(main->currentElem, byDifficulty[2]);
    EXPECT_NE(std::string(dialog->getInfo()->getText().text()).find("Reviews"), std::string::npos);
    clickRow(5, CONTROLMASK);
    EXPECT_EQ(chosen(), (std::set<elem*>{byDifficulty[2], byDifficulty[5]}));
    EXPECT_EQ(main->currentElem, byDifficulty[5]);
    input().tapKey(KEY_End, SHIFTMASK);
    ASSERT_TRUE(runUntil([&] { return list->getCurrentItem() == 29; }));
    std::set<elem*> expected(byDifficulty.begin() + 5, byDifficulty.end());
    expected.insert(byDifficulty[2]);
    EXPECT_EQ(chosen(), expected);
    EXPECT_EQ(main->currentElem, byDifficulty[29]);

    // The sort key turned to the reviews by the wheel: the items keep their
    // choice, the current one stays current.
    ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), gui::findWidget<FXListBox>(dialog), SORT_REVIEWS));
    std::vector<elem*> byReviews = items;
    sortDifficult(byReviews, SORT_REVIEWS, false);
    EXPECT_EQ(listed(), byReviews);
    EXPECT_EQ(chosen(), expected);
    EXPECT_EQ(list->getItemData(list->getCurrentItem()), byDifficulty[29]);

    // The pop-up's Delete and the Delete key ask with the count.
    const std::string question = "Delete selected " + std::to_string(expected.size()) + " elements?";
    gui::PopupClick deleteEntry(app(), input(), [](FXMenuCommand* c) { return c->getText() == "Delete"; });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    input().moveTo(list, 30, 5);
    ASSERT_TRUE(deleteEntry.rightClickThrough(modals()));
    EXPECT_EQ(modals().shown().at(0).texts.at(0), question);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    input().focus(dialog);
    list->setFocus();
    input().tapKey(KEY_Delete);
    ASSERT_TRUE(runUntil([&] { return list->getNumItems() == 30 - (int)expected.size(); }));
    EXPECT_EQ(modals().shown().at(1).texts.at(0), question);
    EXPECT_EQ(get_elem_count(), 30 - (int)expected.size());
    EXPECT_TRUE(chosen().empty());
    EXPECT_EQ(title(), "Difficult Items Manager (items: 4)");

    // A refill lets the old rows go while idle afterwards.
    type(THRESHOLD_REVIEWS, "0");
    EXPECT_TRUE(rowsReleasePending());
    EXPECT_TRUE(runUntil([] { return !rowsReleasePending(); }));
    EXPECT_EQ(listed().size(), 4u);

    input().focus(dialog);
    input().tapKey(KEY_Escape);
    EXPECT_TRUE(runUntil([&] { return !dialog->shown(); }));
}

TEST_F(DiffItemsManagerTest, CancelledRefillSaysSo) {
    cancelRefill({"Cancel", "Difficult Items Manager", "Loading items...", "\n\n\n\nSearch cancelled.\n\n\n\n\n",
                  "Difficult Items Manager (items: 0)"},
                 "diff_items_manager_cancelled_en");
}

class DiffItemsManagerPolishTest : public DiffItemsManagerTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(DiffItemsManagerPolishTest, PolishTexts) {
    plant();
    open();
    EXPECT_EQ(title(), "Menedżer trudnych elementów (elementów: 3)");
    send(diff_items_manager::ID_SHOW_THRESHOLDS);
    select({zero});
    dialog->handle(dialog->getList(), FXSEL(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST), nullptr);
    update();
    screenshot("diff_items_manager_pl", dialog);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(diff_items_manager::ID_DELETE_DIFFICULT);
    EXPECT_EQ(modals().shown().at(0).caption, "Kasowanie elementu");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Czy skasować wybrany element?");
}

TEST_F(DiffItemsManagerPolishTest, CancelledRefillSaysSo) {
    cancelRefill({"Anuluj", "Menedżer trudnych elementów", "Wczytywanie elementów...",
                  "\n\n\n\nWyszukiwanie przerwane.\n\n\n\n\n", "Menedżer trudnych elementów (elementów: 0)"},
                 "diff_items_manager_cancelled_pl");
}

}  // namespace
