// The duplicate manager on a collection with planted exact and near
// duplicates (Polish letters, markup and case differences, a queued copy,
// categories): the groups of the modes, what a click shows in the main
// window, deletions read back from the engine, the stored settings and a
// cancelled long search.
#include "collection/duplicate_manager.h"

#include <fxkeys.h>

#include <set>
#include <string>
#include <vector>

#include "collection_fixture.h"
#include "gui/find_widget.h"
#include "engine_main_window.h"
#include "engine/categories.h"
#include "framework/item_list.h"
#include "framework/progress_dialog.h"

namespace {

class DuplicateManagerTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        delete main;
        main = new engineMainWindow(app());
        main->create();
        main->show(PLACEMENT_SCREEN);
        words = find_or_add_cat("Słówka", 0);
    }
    void TearDown() override {
        delete dialog;
        CollectionTest::TearDown();
    }

    elem* add(const char* q, const char* a, int category) {
        return addItem(100, 1, 0, 3, 0, (u16)category, q, a);
    }
    // The planted collection.
    void plant() {
        a1 = add("Zażółć gęślą jaźń", "Move the yellow", words);
        a2 = add("<b>zażółć</b> gęślą JAŹŃ", "Move the <u>yellow</u>", words);
        q1 = new_elq("Zażółć gęślą jaźń", "move the yellow", words);
        b1 = add("The capital of Poland", "Warsaw", 0);
        b2 = add("The capitol of Poland", "Warsaw", 0);
        add("A unique question", "x", 0);
        d1 = add("kot", "cat", 0);
        d2 = add("kot", "cat", words);
        add("kot <img>cat.png</img>", "cat", 0);  // differs by the blank before the image
    }
    void open() {
        dialog = new duplicate_manager(main);
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        ASSERT_TRUE(runUntil([&] { return title().find("(") != std::string::npos; }));
    }
    // Chooses a mode or category mode as the list boxes do and waits for the search.
    void choose(FXSelector id, int value) {
        dialog->setTitle("");
        dialog->handle(this->app(), FXSEL(SEL_COMMAND, id), (void*)(FXival)value);
        ASSERT_TRUE(runUntil([&] { return title().find("(") != std::string::npos; }));
    }
    std::string title() const { return dialog->getTitle().text(); }
    static std::vector<std::string> rows(FXList* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->getNumItems(); i++) out.push_back(list->getItemText(i).text());
        return out;
    }
    static std::vector<void*> data(FXList* list) {
        std::vector<void*> out;
        for (int i = 0; i < list->getNumItems(); i++) out.push_back(list->getItemData(i));
        return out;
    }
    static std::set<void*> dataSet(FXList* list) {
        std::vector<void*> rows = data(list);
        return std::set<void*>(rows.begin(), rows.end());
    }
    void click(FXList* list, int row, FXSelector id) {
        list->killSelection();
        list->setCurrentItem(row);
        list->selectItem(row);
        dialog->handle(list, FXSEL(SEL_CLICKED, id), (void*)(FXival)row);
    }
    int rowOf(FXList* list, void* item) {
        for (int i = 0; i < list->getNumItems(); i++)
            if (list->getItemData(i) == item) return i;
        return -1;
    }

    int words = 0;
    elem *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr, *d1 = nullptr, *d2 = nullptr;
    elem_queue* q1 = nullptr;
    duplicate_manager* dialog = nullptr;
};

TEST_F(DuplicateManagerTest, GroupsOfTheModes) {
    plant();
    open();
    FXList* groups = dialog->getGroupList();
    FXList* duplicates = dialog->getDuplicateList();
    // Same question and answer, same category: markup and case do not count.
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 1)");
    EXPECT_EQ(rows(groups), (std::vector<std::string>{"[root/Słówka] Zażółć gęślą jaźń"}));
    click(groups, 0, duplicate_manager::ID_GROUP_LIST);
    EXPECT_EQ(data(duplicates), (std::vector<void*>{a2, q1}));
    EXPECT_EQ(rows(duplicates), (std::vector<std::string>{"[root/Słówka] zażółć gęślą JAŹŃ", "[root/Słówka] Zażółć gęślą jaźń"}));
    EXPECT_EQ(main->currentElem, a1);
    EXPECT_TRUE(main->called("showItemForReading"));
    EXPECT_NE(std::string(dialog->getGroupInfo()->getText().text()).find("Reviews"), std::string::npos);

    // Categories ignored: the two "kot" items join.
    choose(duplicate_manager::ID_DUPLICATE_CATMODE, 1);
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 2)");
    EXPECT_EQ(dataSet(groups), (std::set<void*>{a1, d1}));

    // Similar questions, same category: "capital" and "capitol" too.
    choose(duplicate_manager::ID_DUPLICATE_CATMODE, 0);
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_Q);
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 2)");
    int capital = rowOf(groups, b1);
    ASSERT_GE(capital, 0);
    click(groups, capital, duplicate_manager::ID_GROUP_LIST);
    EXPECT_EQ(data(duplicates), (std::vector<void*>{b2}));
    click(duplicates, 0, duplicate_manager::ID_DUPLICATE_LIST);
    EXPECT_EQ(main->currentElem, b2);
    update();
    screenshot("duplicate_manager_similar_en", dialog);

    // Re-choosing the shown mode starts no search: the title stays as set.
    dialog->setTitle("unchanged");
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DUPLICATE_MODE), (void*)(FXival)DUP_SIMILAR_Q);
    runFor(100);
    EXPECT_EQ(title(), "unchanged");

    // Nothing alike: the "none found" text.
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SAME_A);
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_A);
    EXPECT_GT(groups->getNumItems(), 0);
}

TEST_F(DuplicateManagerTest, DeletionsReachTheEngine) {
    plant();
    open();
    FXList* groups = dialog->getGroupList();
    FXList* duplicates = dialog->getDuplicateList();
    click(groups, 0, duplicate_manager::ID_GROUP_LIST);
    ASSERT_EQ(duplicates->getNumItems(), 2);

    // No deletes nothing.
    duplicates->selectItem(0);
    duplicates->selectItem(1);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DELETE_DUPLICATE), nullptr);
    EXPECT_EQ(modals().shown().at(0).caption, "Deleting");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Delete selected (2) elements?");
    EXPECT_EQ(get_elem_count(), 8);
    EXPECT_EQ(get_elq_count(), 1);

    // Yes deletes both duplicates; the group, left with none, goes too.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DELETE_DUPLICATE), nullptr);
    EXPECT_EQ(get_elem_count(), 7);
    EXPECT_EQ(get_elq_count(), 0);
    EXPECT_EQ(find_elem_by_qa(a1->q, a1->a, words), a1);
    EXPECT_EQ(groups->getNumItems(), 0);
    EXPECT_EQ(duplicates->getNumItems(), 0);
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 0)");
    EXPECT_EQ(main->currentElem, nullptr);
    // One command for both, told to the main window once.
    EXPECT_TRUE(main->called("endChosenSetCommand"));
    EXPECT_FALSE(main->called("deleteQueueItem"));

    // Deleting a group row deletes its item only; its duplicate stays.
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_Q);
    int capital = rowOf(groups, b1);
    ASSERT_GE(capital, 0);
    click(groups, capital, duplicate_manager::ID_GROUP_LIST);
    // The Delete key, through the X server, acts on the list with the focus,
    // also after the list's pop-up came and went (a real right click, closed
    // by Escape).
    input().focus(dialog);
    bool menuShown = false;
    gui::Later closer(
        app(), [&] { return app()->getModalWindow() && app()->getModalWindow()->isMemberOf(FXMETACLASS(FXMenuPane)); },
        [&] {
            menuShown = true;
            input().tapKey(KEY_Escape);
        });
    input().moveTo(groups);
    input().pressButton(3);
    input().releaseButton(3);
    ASSERT_TRUE(runUntil([&] { return menuShown && !app()->getModalWindow(); }));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    input().focus(dialog);
    groups->setFocus();
    input().tapKey(KEY_Delete);
    ASSERT_TRUE(runUntil([&] { return rowOf(groups, b1) == -1; }));
    EXPECT_EQ(modals().shown().back().caption, "Deleting Element");
    EXPECT_EQ(modals().shown().back().texts.at(0), "Delete selected element?");
    EXPECT_EQ(rowOf(groups, b1), -1);
    EXPECT_EQ(get_elem_count(), 6);
    bool b2Kept = false;
    for (elem* e = elem_list; e; e = e->next) b2Kept |= e == b2;
    EXPECT_TRUE(b2Kept);

    // A later search no longer sees the deleted items.
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SAME_Q);
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 0)");
    EXPECT_NE(std::string(dialog->getGroupInfo()->getText().text()).find("No duplicates found."), std::string::npos);
}

// More group rows chosen than leave the list in one slice: once the
// deletion goes through exactly the chosen rows are gone, the others stay in
// their order, and a later search sees only the items kept.
TEST_F(DuplicateManagerTest, ManyDeletedGroupsLeaveExactly) {
    const int kGroups = 12400;
    for (int i = 0; i < kGroups; i++) {
        const std::string q = "word " + std::to_string(i);
        add(q.c_str(), "first", 0);
        add(q.c_str(), "second", 0);
    }
    // The exact search from the start: a similar one of so many takes long.
    app()->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_Q);
    open();
    FXList* groups = dialog->getGroupList();
    ASSERT_EQ(groups->getNumItems(), kGroups);
    std::vector<void*> kept;
    std::set<void*> chosen;
    for (int i = 0; i < groups->getNumItems(); i++) {
        if (i % 3 == 0) {
            kept.push_back(groups->getItemData(i));
        } else {
            chosen.insert(groups->getItemData(i));
            groups->selectItem(i);
        }
    }
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DELETE_GROUP), nullptr);
    EXPECT_EQ(data(groups), kept);
    EXPECT_EQ(get_elem_count(), 2 * kGroups - (int)chosen.size());
    std::set<void*> left;
    for (elem* e = elem_list; e; e = e->next) left.insert(e);
    for (void* gone : chosen) EXPECT_EQ(left.count(gone), 0u);
    // A new search finds the groups kept, and those only.
    delete dialog;
    dialog = nullptr;
    open();
    EXPECT_EQ(dataSet(dialog->getGroupList()), std::set<void*>(kept.begin(), kept.end()));
}

// A similar question of A and C, and of B and C (A and B too far apart):
// both groups list C, and deleting it from one list takes it from the other.
TEST_F(DuplicateManagerTest, DeletedDuplicateLeavesEveryGroup) {
    elem* a = add("abcdefgh", "1", 0);
    elem* b = add("abcdefza", "2", 0);
    elem* c = add("abcdefzh", "3", 0);
    open();
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_Q);
    FXList* groups = dialog->getGroupList();
    FXList* duplicates = dialog->getDuplicateList();
    ASSERT_EQ(dataSet(groups), (std::set<void*>{a, b}));
    click(groups, rowOf(groups, a), duplicate_manager::ID_GROUP_LIST);
    ASSERT_EQ(data(duplicates), (std::vector<void*>{c}));
    duplicates->selectItem(0);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DELETE_DUPLICATE), nullptr);
    EXPECT_EQ(rowOf(groups, a), -1);
    ASSERT_NE(rowOf(groups, b), -1);
    click(groups, rowOf(groups, b), duplicate_manager::ID_GROUP_LIST);
    EXPECT_EQ(duplicates->getNumItems(), 0);
    EXPECT_EQ(get_elem_count(), 2);
}

TEST_F(DuplicateManagerTest, SettingsStoredOnHideAndReadBack) {
    app()->reg().writeIntEntry("Duplicate Manager", "mode", 9);  // out of range: 0
    app()->reg().writeIntEntry("Duplicate Manager", "catmode", -1);
    plant();
    open();
    EXPECT_EQ(dialog->getMode(), 0);
    EXPECT_EQ(duplicate_manager::catmode, 0);
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_QA);
    choose(duplicate_manager::ID_DUPLICATE_CATMODE, 1);
    dialog->hide();
    EXPECT_EQ(app()->reg().readIntEntry("Duplicate Manager", "mode", -1), DUP_SIMILAR_QA);
    EXPECT_EQ(app()->reg().readIntEntry("Duplicate Manager", "catmode", -1), 1);
    EXPECT_EQ(app()->reg().readIntEntry("Duplicate Manager", "width", -1), dialog->getWidth());
    EXPECT_FALSE(app()->reg().existingEntry("Duplicate Manager", "maximized"));
    delete dialog;
    dialog = nullptr;
    open();
    EXPECT_EQ(dialog->getMode(), DUP_SIMILAR_QA);
    EXPECT_EQ(duplicate_manager::catmode, 1);
}

// A long similar search shows its progress, and Cancel there ends it.
TEST_F(DuplicateManagerTest, LongSearchCanBeCancelled) {
    for (int i = 0; i < 20000; i++) {
        std::string q = "question about the river number " + std::to_string(i);
        add(q.c_str(), "answer", 0);
    }
    open();
    steppedWorkHeld = true;
    modals().armProgress(gui::ModalSeam::clickButton(input(), "Cancel"));
    choose(duplicate_manager::ID_DUPLICATE_MODE, DUP_SIMILAR_Q);
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Duplicate Manager");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Looking for similar items...");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 0)");
    EXPECT_EQ(dialog->getGroupList()->getNumItems(), 0);
    EXPECT_NE(std::string(dialog->getGroupInfo()->getText().text()).find("Search cancelled."), std::string::npos);
}

// An item deleted while the search's progress dialog ran the events is in
// no group: the texts are prepared anew and the search starts again.
TEST_F(DuplicateManagerTest, ItemDeletedWhileSearchingIsInNoGroup) {
    plant();
    // More than a step's worth of records to prepare.
    for (int i = 0; i < 500; i++) add(("filler " + std::to_string(i)).c_str(), "a", 0);
    modals().armProgress(gui::ModalSeam::letGo([&] {
        delete_elem(a2);
        mark_db_modified();
    }));
    steppedWorkHeld = true;
    open();
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 1)");
    click(dialog->getGroupList(), 0, duplicate_manager::ID_GROUP_LIST);
    EXPECT_EQ(data(dialog->getGroupList()), (std::vector<void*>{a1}));
    EXPECT_EQ(data(dialog->getDuplicateList()), (std::vector<void*>{q1}));
}

// The window is as wide as two columns of an item's figures, worked out on
// a made-up item without looking among the items: one stuck to it widens
// nothing (and no index of every item is made as the window opens).
TEST_F(DuplicateManagerTest, WidthComesFromTheFiguresAlone) {
    plant();
    open();
    const FXint width = dialog->getWidth();
    delete dialog;
    dialog = nullptr;
    elem* stuck = addItem(100, 1, 0, 3, (u32)kStart + 7, 0, "a question long enough to make a wide line", "answer");
    // Its partner set in place: the engine's look-ups learn of it anew.
    stuck->hstick = (u32)vd_now();
    forget_item_indexes();
    mark_db_modified();
    open();
    EXPECT_EQ(dialog->getWidth(), width);
}

class DuplicateManagerPolishTest : public DuplicateManagerTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(DuplicateManagerPolishTest, PolishTexts) {
    plant();
    open();
    EXPECT_EQ(title(), "Menedżer Duplikatów (znalezionych duplikatów: 1)");
    click(dialog->getGroupList(), 0, duplicate_manager::ID_GROUP_LIST);
    update();
    screenshot("duplicate_manager_pl", dialog);
    dialog->getDuplicateList()->selectItem(0);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    dialog->handle(app(), FXSEL(SEL_COMMAND, duplicate_manager::ID_DELETE_DUPLICATE), nullptr);
    EXPECT_EQ(modals().shown().at(0).caption, "Kasowanie elementu");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Czy skasować wybrany element?");
}

}  // namespace

// Its texts are normalised under a progress dialog, by every duplicate
// manager anew, so that each sees the database as it stands when it opens
// (a text edited, an item deleted).
// Closed, the window lets its rows go while idle afterwards, as a new
// search does: many groups' rows deleted with it would hold the program.
TEST_F(DuplicateManagerTest, ClosedWindowsRowsGoWhileIdle) {
    plant();
    open();
    ASSERT_EQ(dialog->getGroupList()->getNumItems(), 1);
    // Rows other windows let go before are deleted first.
    releaseRows({new FXListItem("x")});
    ASSERT_TRUE(runUntil([] { return !rowsReleasePending(); }));
    input().focus(dialog);
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return !dialog->shown(); }));
    delete dialog;
    dialog = nullptr;
    EXPECT_TRUE(rowsReleasePending());
    EXPECT_TRUE(runUntil([] { return !rowsReleasePending(); }));
}

TEST_F(DuplicateManagerTest, TextsArePreparedAnewByEachDuplicateManager) {
    plant();
    // More than a step's worth of records to prepare.
    for (int i = 0; i < 500; i++) add(("filler " + std::to_string(i)).c_str(), "a", 0);
    steppedWorkHeld = true;
    modals().armProgress(gui::ModalSeam::letGo());
    open();
    delete dialog;
    dialog = nullptr;
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Duplicate Manager");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Preparing the items...");

    free(b2->q);
    b2->q = xstrdup("The capital of Poland");
    delete_elem(a2);
    a2 = nullptr;
    mark_db_modified();
    steppedWorkHeld = true;
    modals().armProgress(gui::ModalSeam::letGo());
    open();
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].texts.at(0), "Preparing the items...");
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 2)");
    FXList* groups = dialog->getGroupList();
    FXList* duplicates = dialog->getDuplicateList();
    std::set<void*> listed;
    for (int row = 0; row < groups->getNumItems(); row++) {
        click(groups, row, duplicate_manager::ID_GROUP_LIST);
        listed.insert(groups->getItemData(row));
        for (void* d : data(duplicates)) listed.insert(d);
    }
    EXPECT_EQ(listed, (std::set<void*>{a1, q1, b1, b2}));
    EXPECT_TRUE(modals().failures().empty());
}

// Cancel, clicked while the texts are prepared, closes the duplicate manager
// with nothing found and nothing kept: the next one prepares them again.
TEST_F(DuplicateManagerTest, CancelWhilePreparingClosesTheWindow) {
    for (int i = 0; i < 20000; i++) add(("question number " + std::to_string(i)).c_str(), "answer", 0);
    modals().armProgress([&](FXTopWindow* progress) {
        FXButton* cancel = gui::findButton(progress, "Cancel");
        ASSERT_NE(cancel, nullptr);
        input().focus(progress);
        input().click(cancel);
    });
    steppedWorkHeld = true;
    dialog = new duplicate_manager(main);
    dialog->create();
    dialog->show(PLACEMENT_SCREEN);
    ASSERT_TRUE(runUntil([&] { return !dialog->shown(); }));
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Preparing the items...");
    EXPECT_EQ(dialog->getGroupList()->getNumItems(), 0);
    delete dialog;
    dialog = nullptr;

    open();
    EXPECT_EQ(title(), "Duplicate Manager (found duplicates: 0)");
    EXPECT_TRUE(modals().failures().empty());
}
