// The knowledge manager's commands over many chosen entries, by the real
// road in the real main window: a category expanded by a double click, its
// first record clicked, Shift+End, then the Delete key, a drag onto another
// category, or the context menu's Change Category, Copy To The Queue With
// Inverted Q/A and Move To The Queue, their questions answered; a category
// deleted with its records by a click and the Delete key. Each leaves the
// records, the queue and the tree as expected; Cancel clicked in the
// progress dialog part way gives back the collection and the tree as they
// were; a kill part way, with a save come due meanwhile, leaves the folder
// without any of the command, and a kill once its save ended with all of
// it. In English and Polish.
#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "collection/knowledge_manager.h"
#include "editor/img_delete_dialog.h"
#include "engine/categories.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/popup_click.h"
#include "gui/screenshot.h"
#include "chosen_rows_fixture.h"
#include "fruit_roots_fixture.h"
#include "menu_clicks.h"

#include <fxkeys.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

const char kFolderVar[] = "TESSAVORAN_TEST_KM_CHOSEN_FOLDER";    // the killed run's folder
const char kCommandVar[] = "TESSAVORAN_TEST_KM_CHOSEN_COMMAND";  // the killed run's command, by its row
const char kKillVar[] = "TESSAVORAN_TEST_KM_CHOSEN_KILL";        // when the killed run dies: "midway", "finishing" or "saved"

// Fruit's records are the chosen ones: more than a command runs at once.
const int kChosen = FruitRootsTest::kApples + FruitRootsTest::kQueuedApples;

enum command { DELETE_RECORDS, DELETE_CATEGORY, DRAG, CHANGE_CATEGORY, COPY_INVERTED, MOVE_TO_QUEUE, COMMANDS };
const char* const kNames[COMMANDS] = {"Delete", "Delete category", "Drag", "Change Category", "Copy Inverted",
                                      "Move To The Queue"};

class KnowledgeManagerChosenTest : public FruitRootsTest {
protected:
    void TearDown() override {
        steppedWorkHeld = false;
        steppedWorkFinishingHeld = false;
        laters.clear();
        FruitRootsTest::TearDown();
    }

    static std::string state() { return collectionState(true); }
    // Records by kind whose question starts with `prefix`, in the category
    // named (any when empty).
    static int count(bool queued, const std::string& prefix, const char* category = nullptr) {
        const int index = category ? find_category_by_name_or_path(category) : -1;
        int n = 0;
        auto match = [&](const char* q, int ctgr) {
            return std::string(q).compare(0, prefix.size(), prefix) == 0 && (!category || ctgr == index);
        };
        if (queued) {
            for (elem_queue* r = queue_list; r; r = r->next) n += match(r->q, r->ctgr);
        } else {
            for (elem* e = elem_list; e; e = e->next) n += match(e->q, e->ctgr);
        }
        return n;
    }

    knowledge_manager* km() { return openKnowledgeManager; }
    FXTreeList* tree() { return km()->getTree(); }
    FXTreeItem* categoryEntry(const char* name) {
        return km()->findCategoryEntryByIndex(find_category_by_name_or_path(name));
    }
    // The tree as the user sees it and as the window keeps it: every entry
    // in tree order with its depth, label, icon, and whether it is selected
    // and expanded, then the window's own record of the chosen entries.
    std::string treeState() {
        std::ostringstream o;
        for (FXTreeItem* e = tree()->getFirstItem(); e; e = nextInTree(e)) {
            int depth = 0;
            for (FXTreeItem* p = e->getParent(); p; p = p->getParent()) depth++;
            o << depth << " " << knowledge_manager::entryLabel(e).text() << " " << (const void*)e->getClosedIcon()
              << (e->isSelected() ? " chosen" : "") << (e->isExpanded() ? " expanded" : "") << "\n";
        }
        o << km()->selected().size() << " chosen\n";
        return o.str();
    }
    // The records' labels under a category entry, in tree order.
    std::vector<std::string> recordsUnder(FXTreeItem* category) {
        std::vector<std::string> out;
        for (FXTreeItem* e = category->getFirst(); e; e = e->getNext())
            if (!knowledge_manager::isCategoryEntry(e)) out.push_back(knowledge_manager::entryLabel(e).text());
        return out;
    }

    // The main window on the folder, its knowledge manager opened by the
    // File menu beside it, filled.
    void openManager(const std::string& folder) {
        openWindow(folder);
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_KNOWLEDGE_MANAGER));
        ASSERT_TRUE(runUntil([] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
        km()->position(window->getX() + window->getWidth() + 10, 0, std::max(480, km()->getDefaultWidth()), 700);
        ASSERT_TRUE(runUntil([&] { return !km()->fillPending(); }));
        settle();
    }
    // A point on the entry's label, in the tree's coordinates, scrolled to first.
    bool pointOf(FXTreeItem* e, FXint& x, FXint& y) {
        tree()->makeItemVisible(e);
        settle();
        return gui::treeLabelPoint(tree(), e, x, y);
    }
    void clickEntry(FXTreeItem* e, int clicks = 1) {
        FXint x, y;
        ASSERT_TRUE(e && pointOf(e, x, y));
        input().focus(km());
        input().moveTo(tree(), x, y);
        for (int i = 0; i < clicks; i++) {
            input().pressButton(1);
            input().releaseButton(1);
        }
    }
    // Fruit opened by a double click, its first record clicked, Shift+End:
    // every record of Fruit, the last entries of the tree, is chosen.
    void chooseFruit() {
        FXTreeItem* fruit = categoryEntry("Fruit");
        ASSERT_NE(fruit, nullptr);
        clickEntry(fruit, 2);
        ASSERT_TRUE(runUntil([&] { return fruit->isExpanded() && !km()->fillPending(); }));
        runFor(app()->getClickSpeed() + 100);  // no triple click with the next
        clickEntry(fruit->getFirst());
        ASSERT_TRUE(runUntil([&] { return fruit->getFirst()->isSelected() && km()->selected().size() == 1; }));
        input().tapKey(KEY_End, SHIFTMASK);
        ASSERT_TRUE(runUntil([&] { return km()->selected().size() == (size_t)kChosen; }));
        settle();
    }
    // The category chooser's answer: Box chosen, OK.
    static gui::ModalSeam::Answer chooseBox() {
        return [](FXTopWindow* dialog) {
            catListDialog* chooser = static_cast<catListDialog*>(dialog);
            chooser->getList()->killSelection();
            chooser->selectCategory(cat_id_by_index(find_category_by_name_or_path("Box")));
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    }
    // Right-clicks the first chosen entry and clicks the menu's entry.
    void menuCommand(const std::string& label) {
        gui::PopupClick entry(app(), input(), [label](FXMenuCommand* c) { return c->getText() == label.c_str(); });
        FXint x, y;
        ASSERT_TRUE(pointOf(categoryEntry("Fruit")->getFirst(), x, y));
        input().focus(km());
        input().moveTo(tree(), x, y);
        ASSERT_TRUE(entry.rightClickThrough(modals()));
    }
    // Presses on Fruit's first record, moves in steps onto Box's entry and
    // releases there once the tree has accepted the drop.
    void dragOntoBox() {
        FXint fx, fy, tx, ty;
        ASSERT_TRUE(pointOf(categoryEntry("Box"), tx, ty));
        ASSERT_TRUE(pointOf(categoryEntry("Fruit")->getFirst(), fx, fy));
        input().focus(km());
        settle();
        ASSERT_TRUE(dragHeldTo(tree(), fx, fy, tx, ty)) << "the drag began";
        ASSERT_NE(tree()->didAccept(), DRAG_REJECT) << "accepted there";
        input().releaseButton(1);
    }

    // Chooses what the command takes: Fruit's records, or Fruit alone.
    void choose(command c) {
        if (c == DELETE_CATEGORY) {
            clickEntry(categoryEntry("Fruit"));
            ASSERT_TRUE(runUntil([&] { return km()->selected().size() == 1 && categoryEntry("Fruit")->isSelected(); }));
            settle();
        } else {
            chooseFruit();
        }
    }
    // Chooses what the command takes and starts it.
    void run(command c) {
        choose(c);
        start(c);
    }
    // Starts the command over what is chosen by its key, click or drag, the
    // answers armed for its dialogs (question, chooser, result, image
    // offered) and `progress` for the progress dialog, and waits until they
    // were all used and no dialog is up. With a progress answer the command
    // is taken back, unless `goesThrough`.
    void start(command c, const gui::ModalSeam::Answer& progress = nullptr, bool goesThrough = false) {
        const gui::ModalSeam::Answer yes = gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES);
        const gui::ModalSeam::Answer ok = gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK);
        // The command's own dialogs come before the progress dialog, the
        // image offer and the result after it.
        if (c == DELETE_RECORDS || c == DELETE_CATEGORY || c == MOVE_TO_QUEUE) modals().arm(yes);
        if (c == CHANGE_CATEGORY || c == COPY_INVERTED) modals().arm(chooseBox());
        if (progress) modals().armProgress(progress);
        if ((!progress || goesThrough) && c == DELETE_RECORDS) modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));
        if ((!progress || goesThrough) && c == COPY_INVERTED) modals().arm(ok);
        switch (c) {
        case DELETE_RECORDS:
        case DELETE_CATEGORY:
            input().tapKey(KEY_Delete);
            break;
        case DRAG:
            dragOntoBox();
            break;
        case CHANGE_CATEGORY:
            menuCommand(text("Change Category...", "Zmień kategorię..."));
            break;
        case COPY_INVERTED:
            menuCommand(text("Copy To The Queue With Inverted Q/A...", "Kopiuj do kolejki odwracając pyt./odp."));
            break;
        case MOVE_TO_QUEUE:
            menuCommand(text("Move To The Queue", "Zresetuj naukę"));
            break;
        default:
            break;
        }
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow() && !app()->getDragWindow(); }));
        settle();
    }
    // What the command leaves in the collection, all of it or none.
    static void expectAllOrNone(command c, bool all, const std::string& where) {
        SCOPED_TRACE(std::string(kNames[c]) + ", " + where);
        EXPECT_EQ(count(false, "pear"), kPears);
        EXPECT_EQ(count(true, "pear"), kQueuedPears);
        switch (c) {
        case DELETE_RECORDS:
        case DELETE_CATEGORY:
            EXPECT_EQ(count(false, "apple"), all ? 0 : kApples);
            EXPECT_EQ(count(true, "apple"), all ? 0 : kQueuedApples);
            EXPECT_EQ(find_category_by_name_or_path("Fruit") >= 0, !all || c == DELETE_RECORDS);
            break;
        case DRAG:
        case CHANGE_CATEGORY:
            EXPECT_EQ(count(false, "apple", all ? "Box" : "Fruit"), kApples);
            EXPECT_EQ(count(true, "apple", all ? "Box" : "Fruit"), kQueuedApples);
            break;
        case COPY_INVERTED:
            EXPECT_EQ(count(false, "apple", "Fruit"), kApples);
            EXPECT_EQ(count(true, "apple", "Fruit"), kQueuedApples);
            EXPECT_EQ(count(true, "fruit", "Box"), all ? kChosen : 0);
            break;
        case MOVE_TO_QUEUE:
            EXPECT_EQ(count(false, "apple"), all ? 0 : kApples);
            EXPECT_EQ(count(true, "apple", "Fruit"), all ? kChosen : kQueuedApples);
            break;
        default:
            break;
        }
    }
    bool saved() const { return !window->savingFlags && !window->saveHeld && window->autosaveFlags == 0; }
    // The progress dialog up, its command past the point of no return.
    myProgressDialog* finishingDialog() {
        myProgressDialog* dialog = dynamic_cast<myProgressDialog*>(app()->getModalWindow());
        return dialog && !dialog->isCancellable() ? dialog : nullptr;
    }
    // The knowledge manager closed by its key and the main window gone, for
    // the next round on a fresh folder.
    void closeAll() {
        input().focus(km());
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
        delete window;
        window = nullptr;
        forgetMainWindow();
        laters.clear();
        modals().disarm();
    }
    std::vector<std::unique_ptr<gui::Later>> laters;  // the steps taken from timers
};

// Delete over Fruit's records: every apple goes, learning and queued, the
// pears stay in their order; the entries go and Fruit shows it is empty;
// the question asks once, the image only apples named is offered once; the
// folder saved holds the pears alone.
TEST_P(KnowledgeManagerChosenTest, DeleteOfEveryChosenRecord) {
    theApp->save_items_ac = 0;
    openManager(fruitFolder());
    const size_t shownBefore = modals().shown().size();
    run(DELETE_RECORDS);
    expectAllOrNone(DELETE_RECORDS, true, "after the command");
    EXPECT_TRUE(recordsUnder(categoryEntry("Fruit")).empty());
    EXPECT_EQ(categoryEntry("Fruit")->getClosedIcon(), kmEntryIcons[0]) << "Fruit shows it is empty";
    EXPECT_EQ(recordsUnder(categoryEntry("root")).size(), (size_t)(kPears + kQueuedPears));
    EXPECT_TRUE(km()->selected().empty());
    EXPECT_EQ(currentElem, nullptr);
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), shownBefore + 2);
    EXPECT_EQ(shown[shownBefore].caption, text("Deleting", "Kasowanie"));
    EXPECT_EQ(shown[shownBefore].texts[0], text("Delete selected elements?", "Skasować zaznaczone elementy?"));
    bool namesTheImage = false;
    for (const std::string& t : shown[shownBefore + 1].texts)
        namesTheImage = namesTheImage || t.find("apples.png") != std::string::npos;
    EXPECT_TRUE(namesTheImage) << "the second question is not the image's";
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    const std::string elements = read_file(db + "elements.xml"), queue = read_file(db + "queue.txt");
    EXPECT_EQ(elements.find("apple"), std::string::npos);
    EXPECT_NE(elements.find("pear 39"), std::string::npos);
    EXPECT_EQ(queue.find("apple"), std::string::npos);
    EXPECT_NE(queue.find("pear queued 09"), std::string::npos);
}

// Fruit chosen alone and deleted: the question counts the records it takes
// along, the category and its records go without an image offered, the
// tree is built anew without it.
TEST_P(KnowledgeManagerChosenTest, DeleteOfACategoryWithItsRecords) {
    openManager(fruitFolder());
    const size_t shownBefore = modals().shown().size();
    run(DELETE_CATEGORY);
    expectAllOrNone(DELETE_CATEGORY, true, "after the command");
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), shownBefore + 1) << "no image offered";
    EXPECT_EQ(shown[shownBefore].texts[0],
              std::string(text("Delete selected category?\nItems deleted with the categories: 260.",
                               "Skasować zaznaczoną kategorię?\nElementy kasowane razem z kategoriami: 260.")));
    ASSERT_TRUE(runUntil([&] { return !km()->fillPending(); }));
    std::vector<std::string> roots;
    for (FXTreeItem* e = tree()->getFirstItem(); e; e = e->getNext()) roots.push_back(knowledge_manager::entryLabel(e).text());
    EXPECT_EQ(roots, (std::vector<std::string>{"root", "Box"}));
    EXPECT_TRUE(km()->selected().empty());
    EXPECT_EQ(recordsUnder(categoryEntry("root")).size(), (size_t)(kPears + kQueuedPears));
    struct stat st;
    EXPECT_EQ(stat((db + "imgs/apples.png").c_str(), &st), 0);
}

// A drag of Fruit's records onto Box, and Change Category to Box: every
// record is Box's, in the list order it had; the entries stand under Box in
// the sort order, Fruit shows it is empty, Box that it holds some; the
// main window shows Box's colours.
TEST_P(KnowledgeManagerChosenTest, DragAndChangeCategoryMoveEveryChosenRecord) {
    for (command c : {DRAG, CHANGE_CATEGORY}) {
        SCOPED_TRACE(kNames[c]);
        openManager(fruitFolder("db" + std::to_string(c)));
        std::vector<u32> order;
        for (elem* e = elem_list; e; e = e->next) order.push_back(e->id);
        for (elem_queue* q = queue_list; q; q = q->next) order.push_back(q->id);
        run(c);
        expectAllOrNone(c, true, "after the command");
        std::vector<u32> after;
        for (elem* e = elem_list; e; e = e->next) after.push_back(e->id);
        for (elem_queue* q = queue_list; q; q = q->next) after.push_back(q->id);
        EXPECT_EQ(after, order);
        FXTreeItem* box = categoryEntry("Box");
        ASSERT_TRUE(runUntil([&] { return !km()->fillPending(); }));
        std::vector<std::string> labels = recordsUnder(box);
        ASSERT_EQ(labels.size(), (size_t)kChosen);
        EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end())) << "in the sort order";
        EXPECT_TRUE(recordsUnder(categoryEntry("Fruit")).empty());
        EXPECT_EQ(categoryEntry("Fruit")->getClosedIcon(), kmEntryIcons[0]);
        EXPECT_EQ(box->getClosedIcon(), kmEntryIcons[2]);
        closeAll();
    }
}

// Where each pear shares its id with an apple, every command takes the
// chosen apples and leaves the pears: a chosen record is the one its entry
// showed, whichever record of its id comes first in the list.
TEST_P(KnowledgeManagerChosenTest, EveryCommandTakesTheChosenRecordsWhereIdsRepeat) {
    for (int c = 0; c < COMMANDS; c++) {
        SCOPED_TRACE(kNames[c]);
        openManager(fruitFolder("db" + std::to_string(c), true));
        std::set<u32> applesSeen;
        bool pearFirst = false;
        for (elem* e = elem_list; e; e = e->next) {
            if (std::string(e->q).rfind("apple", 0) == 0) applesSeen.insert(e->id);
            pearFirst = pearFirst || (std::string(e->q).rfind("pear", 0) == 0 && !applesSeen.count(e->id));
        }
        ASSERT_TRUE(pearFirst) << "some pear comes before the apple of its id";
        run((command)c);
        expectAllOrNone((command)c, true, "ids repeating");
        closeAll();
    }
}

// Copy To The Queue With Inverted Q/A of Fruit's records into Box: a
// queued copy of each, its question the answer, at the queue's tail in the
// order chosen, an entry under Box for each; the result tells how many.
TEST_P(KnowledgeManagerChosenTest, CopyInvertedQueuesACopyOfEveryChosenRecord) {
    openManager(fruitFolder());
    const size_t shownBefore = modals().shown().size();
    std::vector<std::string> chosenAnswers;
    run(COPY_INVERTED);
    expectAllOrNone(COPY_INVERTED, true, "after the command");
    for (FXTreeItem* e = categoryEntry("Fruit")->getFirst(); e; e = e->getNext()) {
        elem* item = knowledge_manager::entryItem(e);
        elem_queue* queued = knowledge_manager::entryQueued(e);
        chosenAnswers.push_back(item ? item->a : queued->a);
    }
    std::vector<std::string> tail;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr == find_category_by_name_or_path("Box")) tail.push_back(q->q);
    EXPECT_EQ(tail, chosenAnswers) << "a copy of each, in the order chosen";
    EXPECT_EQ(recordsUnder(categoryEntry("Box")).size(), (size_t)kChosen);
    EXPECT_EQ(categoryEntry("Box")->getClosedIcon(), kmEntryIcons[2]);
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), shownBefore + 2);
    EXPECT_EQ(shown.back().texts[0],
              std::string(text("260 items have been successfully added to the queue with inverted question/answer.",
                               "260 jednostek zostało pomyślnie dodanych do kolejki z odwróconym pytaniem/odpowiedzią.")));
}

// Move To The Queue of Fruit's records: the question counts them, every
// learning item becomes a queued one at the queue's tail in the order
// chosen, its entry stays and shows the queued icon; the queued ones stay.
TEST_P(KnowledgeManagerChosenTest, MoveToTheQueueOfEveryChosenRecord) {
    openManager(fruitFolder());
    const size_t shownBefore = modals().shown().size();
    run(MOVE_TO_QUEUE);
    expectAllOrNone(MOVE_TO_QUEUE, true, "after the command");
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_EQ(shown[shownBefore].texts[0],
              std::string(text("Reset learning data of the selected elements (260) and move them to the queue?",
                               "Czy zresetować dane procesu nauki zaznaczonych elementów (260) i przenieść je do "
                               "kolejki?")));
    std::vector<std::string> tail;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (std::string(q->q).rfind("apple 0", 0) == 0) tail.push_back(q->q);
    ASSERT_EQ(tail.size(), 100u);
    EXPECT_TRUE(std::is_sorted(tail.begin(), tail.end())) << "in the order chosen";
    FXTreeItem* fruit = categoryEntry("Fruit");
    ASSERT_EQ(recordsUnder(fruit).size(), (size_t)kChosen);
    for (FXTreeItem* e = fruit->getFirst(); e; e = e->getNext()) {
        ASSERT_NE(knowledge_manager::entryQueued(e), nullptr) << knowledge_manager::entryLabel(e).text();
        EXPECT_EQ(e->getClosedIcon(), kmEntryIcons[1]);
    }
}

// Invert Q/A clicked over Fruit's records exchanges each one's texts, and
// the entries show the new questions; clicked with Fruit alone chosen, it
// exchanges them back. Ctrl+A chooses every entry of the tree.
TEST_P(KnowledgeManagerChosenTest, InvertOverTheChosenRecordsAndCtrlAChoosesAll) {
    openManager(fruitFolder());
    choose(DELETE_RECORDS);
    const std::string before = state();
    const std::vector<std::string> labelsBefore = recordsUnder(categoryEntry("Fruit"));
    click(km()->getInvertButton());
    ASSERT_TRUE(runUntil([&] { return count(false, "fruit", "Fruit") == kApples; }));
    EXPECT_EQ(count(true, "fruit", "Fruit"), kQueuedApples);
    EXPECT_EQ(count(false, "apple"), 0);
    std::vector<std::string> labels = recordsUnder(categoryEntry("Fruit"));
    ASSERT_EQ(labels.size(), (size_t)kChosen);
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return l.rfind("fruit", 0) == 0; }),
              kChosen);
    choose(DELETE_CATEGORY);
    click(km()->getInvertButton());
    ASSERT_TRUE(runUntil([&] { return count(false, "apple", "Fruit") == kApples; }));
    EXPECT_TRUE(state() == before) << "exchanged back";
    EXPECT_EQ(recordsUnder(categoryEntry("Fruit")), labelsBefore);

    size_t entries = 0;
    for (FXTreeItem* e = tree()->getFirstItem(); e; e = nextInTree(e)) entries++;
    EXPECT_EQ(entries, (size_t)(3 + kChosen + kPears + kQueuedPears));
    input().focus(km());
    input().tapKey(KEY_a, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return km()->selected().size() == entries; }));
    for (FXTreeItem* e = tree()->getFirstItem(); e; e = nextInTree(e))
        EXPECT_TRUE(e->isSelected()) << knowledge_manager::entryLabel(e).text();
}

// Cancel clicked in the progress dialog once the command is part way: the
// collection, the tree (its entries, icons, chosen and expanded ones) and
// the folder are as before the command. The dialog over the window is
// photographed for the first command.
TEST_P(KnowledgeManagerChosenTest, CancelPartWayGivesBackTheCollectionAndTheTree) {
    for (int c = 0; c < COMMANDS; c++) {
        SCOPED_TRACE(kNames[c]);
        openManager(fruitFolder("db" + std::to_string(c)));
        const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt");
        std::string before, treeBefore, title;
        bool midway = false;
        const gui::ModalSeam::Answer cancelClicked = [&, c](FXTopWindow* dialog) {
            title = dialog->getTitle().text();
            midway = state() != before;
            if (c == 0) {
                settle();
                const FXint x = std::min(km()->getX(), dialog->getX()), y = std::min(km()->getY(), dialog->getY());
                gui::saveScreenArea(app(), gui::screenshotFolder() + "km_chosen_progress" + suffix() + ".png", x, y,
                                    std::max(km()->getX() + km()->getWidth(), dialog->getX() + dialog->getWidth()) - x,
                                    std::max(km()->getY() + km()->getHeight(), dialog->getY() + dialog->getHeight()) - y);
            }
            FXButton* cancel = gui::findButton(dialog, text("Cancel", "Anuluj"));
            ASSERT_NE(cancel, nullptr);
            input().click(cancel);
        };
        choose((command)c);
        before = state();
        treeBefore = treeState();
        steppedWorkHeld = true;
        start((command)c, cancelClicked);
        steppedWorkHeld = false;
        EXPECT_TRUE(midway) << "the dialog came before any record changed";
        EXPECT_FALSE(title.empty());
        EXPECT_TRUE(state() == before) << "the collection differs from the one before the command";
        EXPECT_EQ(treeState(), treeBefore);
        ASSERT_TRUE(runUntil([&] { return !window->savingFlags && !window->saveHeld; }));
        EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
        EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
        closeAll();
    }
}

// Once the command is decided, its progress dialog says it is finishing
// and its Cancel is greyed: a click on it and Escape take nothing back,
// and the command ends whole, the tree following it.
TEST_P(KnowledgeManagerChosenTest, CancelOnceFinishingTakesNothingBack) {
    for (int c = 0; c < COMMANDS; c++) {
        SCOPED_TRACE(kNames[c]);
        openManager(fruitFolder("db" + std::to_string(c)));
        bool met = false, greyed = false, says = false;
        // Met once the work holds at the finishing's first step.
        const gui::ModalSeam::Answer tryToCancel = gui::ModalSeam::when(
            [](FXTopWindow*) {}, [this](FXTopWindow*) { return finishingDialog() != nullptr; },
            [&, c](FXTopWindow* dialog) {
                met = true;
                // Decided: the collection holds all of the command's
                // records already (a deleted category goes at the end).
                if (c == DELETE_CATEGORY)
                    EXPECT_EQ(count(false, "apple") + count(true, "apple"), 0);
                else
                    expectAllOrNone((command)c, true, "while finishing");
                const FXString finishingText = text("Finishing, please wait.", "Kończenie, proszę czekać.");
                says = gui::findWidget(dialog, [&](FXWindow* w) {
                           return w->getMetaClass() == FXMETACLASS(FXLabel) &&
                                  static_cast<FXLabel*>(w)->getText() == finishingText;
                       }) != nullptr;
                FXButton* cancel = gui::findButton(dialog, text("Cancel", "Anuluj"));
                ASSERT_NE(cancel, nullptr);
                greyed = !cancel->isEnabled();
                if (c == 0) {
                    settle();
                    gui::saveScreenArea(app(), gui::screenshotFolder() + "km_chosen_finishing" + suffix() + ".png",
                                        dialog->getX(), dialog->getY(), dialog->getWidth(), dialog->getHeight());
                }
                input().click(cancel);
                input().focus(dialog);
                input().tapKey(KEY_Escape);
                gui::ModalSeam::then([](FXTopWindow*) {}, gui::ModalSeam::letGo())(dialog);
            });
        choose((command)c);
        steppedWorkFinishingHeld = true;
        start((command)c, tryToCancel, true);
        steppedWorkFinishingHeld = false;
        ASSERT_TRUE(met) << "the dialog held at the finishing";
        EXPECT_TRUE(greyed) << "Cancel is greyed once finishing";
        EXPECT_TRUE(says) << "the dialog says it is finishing";
        expectAllOrNone((command)c, true, "after Cancel and Escape while finishing");
        ASSERT_TRUE(runUntil([&] { return !km()->fillPending(); }));
        if (c == DELETE_RECORDS || c == DRAG || c == CHANGE_CATEGORY)
            EXPECT_TRUE(recordsUnder(categoryEntry("Fruit")).empty());
        if (c == DRAG || c == CHANGE_CATEGORY || c == COPY_INVERTED)
            EXPECT_EQ(recordsUnder(categoryEntry("Box")).size(), (size_t)kChosen);
        if (c == DELETE_CATEGORY) EXPECT_EQ(categoryEntry("Fruit"), nullptr);
        closeAll();
    }
}

// Fruit's records dragged across the tree and released between the windows,
// where nothing takes them: the collection, its change count, the tree with
// its chosen entries and the folder are as before.
TEST_P(KnowledgeManagerChosenTest, ADragDroppedNowhereLeavesTheCollectionAndTheFolder) {
    // Every change would come with a save.
    theApp->save_items_ac = 0;
    theApp->save_reviews_ac = 0;
    openManager(fruitFolder());
    chooseFruit();
    const std::string before = state(), treeBefore = treeState();
    const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt");
    const unsigned long changesBefore = get_db_change_count();
    // The gap between the main window and the knowledge manager, in the
    // tree's coordinates, level with Box's entry: the pointer passes over
    // the entries on its way.
    FXint fx, fy, tx, ty;
    ASSERT_TRUE(pointOf(categoryEntry("Box"), tx, ty));
    ASSERT_TRUE(pointOf(categoryEntry("Fruit")->getFirst(), fx, fy));
    FXint rootX, rootY;
    tree()->translateCoordinatesTo(rootX, rootY, app()->getRootWindow(), 0, 0);
    tx = window->getX() + window->getWidth() + 5 - rootX;
    ASSERT_LT(window->getX() + window->getWidth(), km()->getX()) << "a gap between the windows";
    input().focus(km());
    settle();
    ASSERT_TRUE(dragHeldTo(tree(), fx, fy, tx, ty)) << "the drag began";
    ASSERT_EQ(tree()->didAccept(), DRAG_REJECT) << "nothing takes it there";
    input().releaseButton(1);
    ASSERT_TRUE(runUntil([&] { return app()->getDragWindow() == nullptr && !app()->getModalWindow(); }));
    settle();
    EXPECT_EQ(get_db_change_count(), changesBefore) << "the drag changed nothing";
    EXPECT_TRUE(state() == before) << "the collection differs from the one before the drag";
    EXPECT_EQ(treeState(), treeBefore);
    ASSERT_TRUE(runUntil([&] { return !window->savingFlags && !window->saveHeld; }));
    EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
}

// The program killed (SIGKILL) part way through each command, after a save
// came due meanwhile, leaves the folder without any of it, as it does
// killed while the command is finishing (decided, its records being
// freed); killed once the command's save ended, with all of it.
TEST_P(KnowledgeManagerChosenTest, AKillPartWayLeavesNoneAndAfterTheSaveAll) {
    for (int c = 0; c < COMMANDS; c++)
        for (const char* when : {"midway", "finishing", "saved"}) {
            const std::string folder = fruitFolder("db" + std::to_string(c) + when);
            const std::string filter = "Languages/KnowledgeManagerChosenTest.KilledRun/" + std::to_string(GetParam() - 1);
            EXPECT_EQ(gui::runTestsInChild(filter, {{kFolderVar, folder}, {kCommandVar, std::to_string(c)}, {kKillVar, when}}),
                      128 + SIGKILL)
                << kNames[c] << ", " << when;
            engine_reset();
            // A save the drag's moves asked for may still be written by its
            // own process, which holds the folder until it ends.
            int opened = -1;
            for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
                 (opened = vd_init(folder.c_str(), false)) != 0 && std::chrono::steady_clock::now() < until;) {
                engine_reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_EQ(opened, 0) << when;
            expectAllOrNone((command)c, std::string(when) == "saved", when);
            vd_deinit(0);
            engine_reset();
        }
}

// The killed run: the program on the folder, the command over Fruit's
// records, and the program killed part way or while finishing (with a save
// come due meanwhile), or once the command's save ended.
TEST_P(KnowledgeManagerChosenTest, KilledRun) {
    const char* folder = getenv(kFolderVar);
    const char* which = getenv(kCommandVar);
    const char* when = getenv(kKillVar);
    if (!folder || !which || !when) GTEST_SKIP() << "run by AKillPartWayLeavesNoneAndAfterTheSaveAll";
    const command c = (command)atoi(which);
    theApp->save_items_ac = 0;
    openManager(folder);
    choose(c);
    const bool finishing = std::string(when) == "finishing";
    if (std::string(when) == "midway" || finishing) {
        steppedWorkHeld = !finishing;
        steppedWorkFinishingHeld = finishing;
        laters.emplace_back(new gui::Later(
            app(),
            [this, finishing] {
                return finishing ? finishingDialog() != nullptr
                                 : dynamic_cast<myProgressDialog*>(app()->getModalWindow()) != nullptr;
            },
            [this] {
                // Another window's change asks for a save while the records change.
                window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
                laters.emplace_back(new gui::Later(app(), [this] { return window->saveHeld || saved(); },
                                                   [] { raise(SIGKILL); }));
            }));
    }
    start(c);
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    raise(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Languages, KnowledgeManagerChosenTest, ::testing::Values(1, 2));

}  // namespace
