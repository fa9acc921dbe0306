// The knowledge manager on a small collection: the tree's content, filters
// and sort orders, showing entries in the main window, the main window's
// messages, every editing command with its effect read back from the engine
// and from the saved files, and export in each format.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fxkeys.h>

#include "collection/cat_list_dialog.h"
#include "gui/list_wheel.h"
#include "gui/input_grabs.h"
#include "gui/popup_click.h"
#include "editor/backcolor_dialog11.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"
#include "framework/app.h"
#include "framework/my_dialog.h"
#include "gui/find_widget.h"
#include "gui/foreign_windows.h"
#include "interrupted_export.h"
#include "knowledge_manager_fixture.h"

namespace {

// The non-category entries' labels, sorted.
std::vector<std::string> sortedItemLabels(const std::vector<FXTreeItem*>& entries) {
    std::vector<std::string> out;
    for (FXTreeItem* e : entries)
        if (!knowledge_manager::isCategoryEntry(e)) out.push_back(knowledge_manager::entryLabel(e).text());
    std::sort(out.begin(), out.end());
    return out;
}

typedef std::vector<std::string> labels;

}  // namespace

TEST_F(KnowledgeManagerTest, TreeShowsCategoriesItemsAndQueuedItemsWithTheirIcons) {
    open();
    EXPECT_EQ(window->getTitle(), "Tessavoran's Knowledge Manager");
    EXPECT_EQ(childLabels(nullptr), (labels{"root", "Zeta"}));
    EXPECT_EQ(childLabels(entry("root")), (labels{"Languages", "Root question"}));
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Apfel", "Katze", "Hund <img> animal", "Brot", "Zug"}));
    EXPECT_EQ(childLabels(entry("Empty")), (labels{"Deeper"}));
    // The child that stands before its parent in the table is still under it.
    EXPECT_EQ(childLabels(entry("Zeta")), (labels{"Late child"}));
    EXPECT_EQ(childLabels(entry("Late child")), (labels{"Late item"}));
    const struct {
        const char* label;
        const char* icon;
    } icons[] = {{"root", "category"},  {"Languages", "category"}, {"Empty", "empty"},          {"Deeper", "empty"},
                 {"Zeta", "category"},  {"Late child", "category"}, {"Apfel", "item"},          {"Brot", "queued"},
                 {"Late item", "item"}, {"Root question", "item"},  {"Hund <img> animal", "item"}};
    for (const auto& i : icons) EXPECT_EQ(iconOf(entry(i.label)), i.icon) << i.label;
    EXPECT_EQ(knowledge_manager::entryItem(entry("Apfel")), apfel);
    EXPECT_EQ(knowledge_manager::entryQueued(entry("Brot")), brot);
    EXPECT_EQ(entryCategoryId(entry("Zeta")), get_cat(categoryNamed("Zeta"))->id);
    EXPECT_EQ(entryCategoryId(entry("Apfel")), -1);

    // Nothing shown and nothing remembered: the first entry is chosen and its
    // category's figures fill the question area.
    EXPECT_EQ(tree()->getCurrentItem(), entry("root"));
    EXPECT_TRUE(window->selected().count(entry("root")));
    EXPECT_TRUE(runUntil([&] { return main->questionArea->getText().length() > 0; }));
    EXPECT_EQ(main->questionArea->getText(),
              "Knowledge Manager.\nCategory: root\nItems: 4; for review: 1; in queue: 2\nSubcategories: 3");
    EXPECT_TRUE(window->getInvertButton()->isEnabled());
    EXPECT_EQ(window->currentCategoryIndex(), 0);
}

TEST_F(KnowledgeManagerTest, EveryFilterShowsItsEntriesAndKeepsTheCategories) {
    open();
    const labels everything{"Apfel", "Brot", "Hund <img> animal", "Katze", "Late item", "Root question", "Zug"};
    EXPECT_EQ(sortedItemLabels(allEntries()), everything);
    setFilter(1);
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Apfel", "Hund <img> animal", "Katze", "Late item", "Root question"}));
    setFilter(2);
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Brot", "Zug"}));
    setFilter(3);
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Apfel", "Katze"}));
    setFilter(4);
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Hund <img> animal", "Katze"}));
    EXPECT_EQ(parentLabel("Katze"), "Languages");
    // The filter already applied changes nothing, not even the entries.
    FXTreeItem* before = entry("Katze");
    setFilter(4);
    EXPECT_EQ(entry("Katze"), before);
    setFilter(0);
    EXPECT_EQ(sortedItemLabels(allEntries()), everything);
    // Category entries and their icons stay through every filter.
    EXPECT_EQ(childLabels(nullptr), (labels{"root", "Zeta"}));
    EXPECT_EQ(iconOf(entry("Empty")), "empty");
    EXPECT_EQ(iconOf(entry("Languages")), "category");
}

TEST_F(KnowledgeManagerTest, SortOrdersArrangeTheChildrenOfExpandedEntriesOnly) {
    open();
    setSort(0);
    // Collapsed: the children keep the order of the fill until expanded.
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Apfel", "Katze", "Hund <img> animal", "Brot", "Zug"}));
    expand("Languages");
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Apfel", "Brot", "Hund <img> animal", "Katze", "Zug"}));
    setSort(1);
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Brot", "Zug", "Apfel", "Katze", "Hund <img> animal"}));
    setSort(2);
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Brot", "Zug", "Katze", "Hund <img> animal", "Apfel"}));
    // Sub-categories stand first, by id, whatever the order.
    int extra = find_or_add_cat("Aardvark", categoryNamed("Languages"));
    delete window;
    window = nullptr;
    EXPECT_EQ(app()->reg().readIntEntry("Knowledge Manager", "sortorder", -1), 2);
    open();
    EXPECT_EQ(window->getSortOrder(), 2);
    setSort(0);
    expand("Languages");
    EXPECT_EQ(childLabels(entry("Languages"))[0], "Empty");
    EXPECT_EQ(childLabels(entry("Languages"))[1], get_cat(extra)->name);
}

// Every way the window opens a category by itself, not by a click on its
// box: the category's entries stand sorted at once, and the sort orders
// chosen afterwards (by the wheel over the list) arrange them again.
TEST_F(KnowledgeManagerTest, CategoriesTheWindowOpensItselfAreSortedAndFollowTheSortOrder) {
    const labels alphabetically = {"Empty", "Apfel", "Brot", "Hund <img> animal", "Katze", "Zug"};
    const labels byTimeOfAdding = {"Empty", "Brot", "Zug", "Katze", "Hund <img> animal", "Apfel"};
    const FXuint clickSpeed = app()->getClickSpeed();
    struct Case {
        const char* how;
        std::function<void()> opens;
    } cases[] = {
        {"opened on the main window's item", [&] { open(katze); }},
        {"opened on the entry current at the last closing",
         [&] {
             lastKmEntry = (FXival)katze;
             lastKmEntryId = katze->id;
             open();
         }},
        {"letters typed in the tree",
         [&] {
             open();
             input().focus(window);
             tree()->setFocus();
             input().type("Ka");
         }},
        {"a double click on the category",
         [&] {
             open();
             expand("root");
             settle();
             input().focus(window);
             // The second click comes once the first is handled: a press the
             // server has seen before the window grabs the pointer for the
             // one before leaves that grab stuck. However slowly the loop
             // takes them, the two make a double click.
             app()->setClickSpeed(patienceMs);
             clickEntry("Languages");
             runUntilIdle();
             clickEntry("Languages");
         }},
        {"the main window's item moved into it",
         [&] {
             open();
             rootItem->ctgr = (u16)categoryNamed("Languages");
             window->moveItemNode(rootItem, categoryNamed("Languages"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.opens();
        ASSERT_TRUE(runUntil([&] { return entry("Languages")->isExpanded() && tree()->getCurrentItem(); }));
        runUntilIdle();
        app()->setClickSpeed(clickSpeed);
        // The item moved in adds its entry: "Root question" comes before
        // "Zug" alphabetically, last by time of adding.
        const bool moved = rootItem->ctgr != 0;
        auto with = [&](labels order) {
            if (moved) order.insert(order == alphabetically ? order.end() - 1 : order.end(), "Root question");
            return order;
        };
        EXPECT_EQ(childLabels(entry("Languages")), with(alphabetically));
        input().focus(window);
        ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), window->getSortList(), 2));
        EXPECT_EQ(window->getSortOrder(), 2);
        EXPECT_EQ(childLabels(entry("Languages")), with(byTimeOfAdding));
        ASSERT_TRUE(gui::wheelListBoxTo(app(), input(), window->getSortList(), 0));
        EXPECT_EQ(window->getSortOrder(), 0);
        EXPECT_EQ(childLabels(entry("Languages")), with(alphabetically));
        delete window;
        window = nullptr;
        lastKmEntry = -1;
        lastKmEntryId = 0;
        rootItem->ctgr = 0;
    }
}

TEST_F(KnowledgeManagerTest, ClickingShowsTheEntryAndMarksStickPartners) {
    open();
    click("Apfel");
    EXPECT_EQ(main->currentElem, apfel);
    EXPECT_EQ(main->currentElq, nullptr);
    EXPECT_EQ(main->answerShown, 1);
    EXPECT_TRUE(main->called("showItemForBrowsing"));
    main->calls.clear();
    click("Brot");
    EXPECT_TRUE(main->called("storeShownItem"));
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_EQ(main->currentElq, brot);
    main->calls.clear();
    click("Languages");
    EXPECT_EQ(main->currentElq, nullptr);
    EXPECT_TRUE(main->called("showCategoryForBrowsing"));
    EXPECT_EQ(main->inputCategory, categoryNamed("Languages"));
    EXPECT_EQ(window->currentCategoryId(), get_cat(categoryNamed("Languages"))->id);

    setFilter(4);
    click("Hund <img> animal");
    EXPECT_EQ(iconOf(entry("Katze")), "partner");
    click("Languages");
    EXPECT_EQ(iconOf(entry("Katze")), "item");
    setFilter(3);
    click("Apfel");
    EXPECT_EQ(iconOf(entry("Katze")), "partner");
    click("Katze");
    EXPECT_EQ(iconOf(entry("Katze")), "item");

    // Closing saves the shown item and the next window shows it again.
    click("Apfel");
    window->handle(app(), FXSEL(SEL_COMMAND, knowledge_manager::ID_CANCEL), nullptr);
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_TRUE(main->called("endBrowsing"));
    delete window;
    window = nullptr;
    open();
    EXPECT_TRUE(runUntil([&] { return main->currentElem == apfel; }));
    EXPECT_EQ(tree()->getCurrentItem(), entry("Apfel"));
}

TEST_F(KnowledgeManagerTest, MainWindowDeletesRequeuesAndExchangesTheShownItem) {
    open();
    // The only item of a category: it and its empty ancestors show the empty icon.
    click("Late item");
    command(knowledge_manager::ID_DELETE_SHOWN);
    EXPECT_EQ(entry("Late item"), nullptr);
    EXPECT_EQ(itemWithQuestion("Late item"), nullptr);
    EXPECT_EQ(iconOf(entry("Late child")), "empty");
    EXPECT_EQ(iconOf(entry("Zeta")), "empty");
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_TRUE(main->called("clearBrowsingScreen"));

    click("Apfel");
    command(knowledge_manager::ID_RESET_SHOWN);
    EXPECT_EQ(iconOf(entry("Apfel")), "queued");
    EXPECT_EQ(knowledge_manager::entryQueued(entry("Apfel")), queuedWithQuestion("Apfel"));
    EXPECT_EQ(main->currentElq, queuedWithQuestion("Apfel"));

    // An equal queued item already waits: the item is gone all the same.
    new_elq("Katze", "cat", categoryNamed("Languages"));
    click("Katze");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    command(knowledge_manager::ID_RESET_SHOWN);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Element Already Exists");
    EXPECT_EQ(itemWithQuestion("Katze"), nullptr);
    EXPECT_EQ(sortedItemLabels(allEntries()),
              (labels{"Apfel", "Brot", "Hund <img> animal", "Root question", "Zug"}));

    click("Hund <img> animal");
    std::swap(hund->q, hund->a);
    command(knowledge_manager::ID_REFRESH_SHOWN);
    EXPECT_EQ(knowledge_manager::entryLabel(tree()->getCurrentItem()), "dog");
}

TEST_F(KnowledgeManagerTest, RenamingStoresACleanNameAndRefusesATakenOne) {
    open();
    u16 id = get_cat(categoryNamed("Languages"))->id;
    click("Languages");
    modals().arm([](FXTopWindow* dialog) {
        gui::findWidget<FXTextField>(dialog)->setText("Sprachen \"neu\"\nrest");
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    command(knowledge_manager::ID_EDIT);
    EXPECT_STREQ(get_cat(cat_index_by_id(id))->name, "Sprachen 'neu'");
    EXPECT_NE(entry("Sprachen 'neu'"), nullptr);
    // Its own name is taken too.
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    command(knowledge_manager::ID_EDIT);
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[2].texts[0], "Category having the name already exists.");
    EXPECT_EQ(modals().shown()[2].caption, "Category Already Exists");
    reload();
    EXPECT_GE(categoryNamed("Sprachen 'neu'"), 0);
    EXPECT_EQ(categoryNamed("Languages"), -1);
}

TEST_F(KnowledgeManagerTest, EditingAnItemOpensItInTheMainWindowAndCloses) {
    open();
    click("Katze");
    command(knowledge_manager::ID_EDIT);
    EXPECT_TRUE(main->called("editItem"));
    EXPECT_FALSE(window->shown());
    EXPECT_EQ(lastKmEntry, -1);
}

TEST_F(KnowledgeManagerTest, DeletingItemsAndCategories) {
    open();
    // Nothing chosen: nothing happens.
    tree()->killSelection(true);
    command(knowledge_manager::ID_DELETE);
    EXPECT_TRUE(modals().shown().empty());
    // Shift+Del deletes an item without asking.
    choose({"Apfel"});
    command(knowledge_manager::ID_DELETE_NOW);
    EXPECT_TRUE(modals().shown().empty());
    EXPECT_EQ(itemWithQuestion("Apfel"), nullptr);
    EXPECT_EQ(entry("Apfel"), nullptr);
    // Declined: everything stays.
    choose({"Katze", "Brot"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    command(knowledge_manager::ID_DELETE);
    EXPECT_EQ(modals().shown().back().texts[0], "Delete selected elements?");
    EXPECT_NE(itemWithQuestion("Katze"), nullptr);
    // A category takes its items: the question counts them, also for Shift+Del.
    theApp->lastchosencategory = categoryNamed("Zeta");
    theApp->lastchosencategories = {categoryNamed("Zeta"), categoryNamed("Deeper")};
    // Queued items hidden by the filter go too, and are counted.
    new_elq("Fresh", "queued", 0);
    setFilter(1);
    choose({"Languages"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    command(knowledge_manager::ID_DELETE_NOW);
    EXPECT_EQ(modals().shown().back().caption, "Deleting");
    EXPECT_EQ(modals().shown().back().texts[0], "Delete selected category?\nItems deleted with the categories: 4.");
    EXPECT_EQ(entry("Languages"), nullptr);
    EXPECT_EQ(entry("Katze"), nullptr);
    EXPECT_EQ(childLabels(entry("root")), (labels{"Root question"}));
    // The rebuilt tree still shows what the filter asks for.
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Late item", "Root question"}));
    EXPECT_EQ(theApp->lastchosencategory, categoryNamed("Zeta"));
    EXPECT_EQ(theApp->lastchosencategories, (std::set<int>{categoryNamed("Zeta")}));
    reload();
    EXPECT_EQ(categoryNamed("Languages"), -1);
    EXPECT_EQ(categoryNamed("Deeper"), -1);
    EXPECT_EQ(get_elem_count(), 2);
    EXPECT_EQ(get_elq_count(), 1);
}

TEST_F(KnowledgeManagerTest, InvertExchangesQuestionsAndAnswersOfChosenEntries) {
    open();
    choose({"Katze", "Late child"});
    command(knowledge_manager::ID_INVERT);
    EXPECT_NE(entry("cat"), nullptr);
    EXPECT_NE(entry("late answer"), nullptr);
    EXPECT_TRUE(engineMain()->autosaveFlags & SAVE_ITEM_DATA);
    reload();
    ASSERT_NE(itemWithQuestion("cat"), nullptr);
    EXPECT_STREQ(itemWithQuestion("cat")->a, "Katze");
    EXPECT_NE(itemWithQuestion("late answer"), nullptr);
    EXPECT_NE(itemWithQuestion("Apfel"), nullptr);
}

TEST_F(KnowledgeManagerTest, MovingCategoriesUpAndDownFollowsTheRememberedChoice) {
    open();
    int zetaId = get_cat(categoryNamed("Zeta"))->id, rootId = get_cat(0)->id;
    theApp->lastchosencategory = categoryNamed("Zeta");
    theApp->lastchosencategories = {0};
    tree()->setCurrentItem(entry("Zeta"));
    command(knowledge_manager::ID_MOVE_DOWN);  // the last: nothing
    EXPECT_EQ(childLabels(nullptr), (labels{"root", "Zeta"}));
    command(knowledge_manager::ID_MOVE_UP);
    EXPECT_EQ(childLabels(nullptr), (labels{"Zeta", "root"}));
    EXPECT_EQ(cat_id_by_index(theApp->lastchosencategory), zetaId);
    EXPECT_EQ(theApp->lastchosencategories.size(), 1u);
    EXPECT_EQ(cat_id_by_index(*theApp->lastchosencategories.begin()), rootId);
    // An item with a category before it is refused with the Move Up text.
    tree()->setCurrentItem(entry("Root question"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    command(knowledge_manager::ID_MOVE_UP);
    EXPECT_EQ(modals().shown().back().texts[0], "Sorry, only categories can be moved up and down.");
    EXPECT_EQ(modals().shown().back().caption, "Move");
}

TEST_F(KnowledgeManagerTest, CopyingToTheQueueInvertsAndCountsDuplicates) {
    open();
    choose({"Languages"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->copyInvertedInto(get_cat(categoryNamed("Zeta"))->id);
    EXPECT_EQ(modals().shown().back().texts[0],
              "5 items have been successfully added to the queue with inverted question/answer.");
    EXPECT_EQ(modals().shown().back().caption, "Done");
    ASSERT_NE(queuedWithQuestion("apple"), nullptr);
    EXPECT_STREQ(queuedWithQuestion("apple")->a, "Apfel");
    EXPECT_EQ(queuedWithQuestion("apple")->ctgr, categoryNamed("Zeta"));
    EXPECT_EQ(parentLabel("apple"), "Zeta");
    EXPECT_EQ(iconOf(entry("apple")), "queued");
    choose({"Katze"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->copyInvertedInto(get_cat(categoryNamed("Zeta"))->id);
    EXPECT_EQ(modals().shown().back().texts[0],
              "No item has been added to the queue, and one item was discarded,\nbecause such item already existed in "
              "the queue.");
    reload();
    EXPECT_EQ(get_elq_count(), 7);
    EXPECT_NE(queuedWithQuestion("train"), nullptr);
}

TEST_F(KnowledgeManagerTest, MovingToTheQueueResetsChosenItems) {
    open();
    choose({"Apfel", "Katze", "Brot"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    command(knowledge_manager::ID_RESET);
    EXPECT_EQ(modals().shown().back().texts[0],
              "Reset learning data of the selected elements (3) and move them to the queue?");
    EXPECT_EQ(iconOf(entry("Apfel")), "queued");
    EXPECT_EQ(iconOf(entry("Katze")), "queued");
    EXPECT_EQ(itemWithQuestion("Apfel"), nullptr);
    reload();
    EXPECT_NE(queuedWithQuestion("Apfel"), nullptr);
    EXPECT_NE(queuedWithQuestion("Katze"), nullptr);
    EXPECT_EQ(get_elem_count(), 3);
}

TEST_F(KnowledgeManagerTest, RemovingAStickClearsBothSticks) {
    hund->sstick = apfel->id;
    open();
    setFilter(4);
    click("Hund <img> animal");
    command(knowledge_manager::ID_REMOVE_STICK);
    EXPECT_EQ(hund->sstick, 0u);
    EXPECT_EQ(hund->hstick, 0u);
    EXPECT_EQ(entry("Hund <img> animal"), nullptr);
    reload();
    EXPECT_EQ(itemWithQuestion("<b>Hund</b> <img>dog.png</img>\nanimal")->hstick, 0u);
}

TEST_F(KnowledgeManagerTest, ChangingTheCategoryMovesItemsAndCategoriesButNeverIntoThemselves) {
    open();
    int zetaId = get_cat(categoryNamed("Zeta"))->id;
    choose({"Late item", "Apfel", "Empty"});
    window->changeCategoryTo(get_cat(0)->id);
    EXPECT_EQ(parentLabel("Apfel"), "root");
    EXPECT_EQ(parentLabel("Late item"), "root");
    EXPECT_EQ(parentLabel("Empty"), "root");
    EXPECT_EQ(iconOf(entry("Late child")), "empty");
    EXPECT_EQ(iconOf(entry("Zeta")), "empty");
    EXPECT_EQ(apfel->ctgr, 0);
    // Into its own sub-category: nothing moves.
    choose({"Languages"});
    window->changeCategoryTo(get_cat(categoryNamed("Languages"))->id);
    EXPECT_EQ(parentLabel("Languages"), "root");
    choose({"Root question"});
    window->changeCategoryTo(zetaId);
    EXPECT_EQ(iconOf(entry("Zeta")), "category");
    reload();
    EXPECT_EQ(itemWithQuestion("Apfel")->ctgr, 0);
    EXPECT_EQ(get_cat(get_cat(categoryNamed("Empty"))->parent)->name, std::string("root"));
    EXPECT_STREQ(get_cat(itemWithQuestion("Root question")->ctgr)->name, "Zeta");
}

TEST_F(KnowledgeManagerTest, NewCategoriesAppearEmptyAndExistingOnesAreChosen) {
    open();
    window->addNewCategory(entry("Languages"), "Verbs");
    EXPECT_EQ(parentLabel("Verbs"), "Languages");
    EXPECT_EQ(iconOf(entry("Verbs")), "empty");
    window->addNewCategory(nullptr, "Top");
    EXPECT_EQ(childLabels(nullptr).back(), "Top");
    window->addNewCategory(entry("Languages"), "Empty");
    EXPECT_EQ(tree()->getCurrentItem(), entry("Empty"));
    labels children = childLabels(entry("Languages"));
    EXPECT_EQ(std::count(children.begin(), children.end(), "Empty"), 1);
    reload();
    EXPECT_GE(categoryNamed("Verbs"), 0);
    EXPECT_GE(categoryNamed("Top"), 0);
}

TEST_F(KnowledgeManagerTest, CategoryColoursAndFontsAreStored) {
    open();
    click("Languages");
    modals().arm([](FXTopWindow* dialog) {
        static_cast<FXColorDialog*>(dialog)->setRGBA(FXRGB(10, 20, 30));
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    command(knowledge_manager::ID_BACK_COLOR);
    EXPECT_EQ(modals().shown().back().caption, "Background Color For Elements In This Category");
    EXPECT_EQ(get_cat(categoryNamed("Languages"))->qbgclr, FXRGB(10, 20, 30));
    EXPECT_EQ(get_cat(categoryNamed("Languages"))->abgclr, FXRGB(10, 20, 30));
    EXPECT_TRUE(main->called("applyCategoryBackColor"));
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    command(knowledge_manager::ID_QUESTION_FONT);
    EXPECT_EQ(modals().shown().back().caption, "Questions Font For Selected Category");
    ASSERT_NE(get_cat(categoryNamed("Languages"))->qfont, nullptr);
    EXPECT_GT(strlen(get_cat(categoryNamed("Languages"))->qfont), 0u);
    // Not on a category entry: nothing opens.
    click("Apfel");
    command(knowledge_manager::ID_FONT_COLOR);
    EXPECT_EQ(modals().shown().size(), 2u);
}

namespace {

std::string fileText(const std::string& path) { return read_file(path); }

}  // namespace

TEST_F(KnowledgeManagerTest, ExportOfCategoriesMatchesTheEngineInEveryFormat) {
    open();
    int (*const exporters[4])(const char*, const int*) = {tn_export_tn, tn_export_sm, tn_export_tab, tn_export_csv};
    for (int format = 0; format < 4; format++) {
        std::string ours = folder.file("ours" + std::to_string(format) + ".txt");
        std::string engines = folder.file("engine" + std::to_string(format) + ".txt");
        choose({"Languages", "Zeta"});
        modals().arm([ours](FXTopWindow* dialog) {
            static_cast<FXFileDialog*>(dialog)->setFilename(ours.c_str());
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        command(knowledge_manager::ID_EXPORT_TN + format);
        EXPECT_EQ(modals().shown().back().texts[0], "6 items saved in file " + ours);
        int set[] = {categoryNamed("Languages"), categoryNamed("Zeta"), -1};
        ASSERT_EQ(exporters[format](engines.c_str(), set), 6);
        EXPECT_EQ(fileText(ours), fileText(engines)) << format;
    }
}

// Categories exported over a file the user agreed to replace: the file is
// replaced only by a whole export, so Cancel under the export's progress
// dialog leaves it as it was, with no temporary beside it.
TEST_F(KnowledgeManagerTest, CancelledExportOfCategoriesKeepsTheFileItWasToReplace) {
    open();
    const std::string path = folder.write("old.txt", "old contents");
    choose({"Languages", "Zeta"});
    modals().arm([path](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().armProgress(gui::ModalSeam::clickButton(input(), "Cancel"));
    steppedWorkHeld = true;
    command(knowledge_manager::ID_EXPORT_CSV);
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[1].caption, "File Exists");
    EXPECT_EQ(modals().shown()[2].caption, "Export");
    EXPECT_EQ(fileText(path), "old contents");
    EXPECT_NE(access((path + ".tessavoran-part").c_str(), F_OK), 0);
}

TEST_F(KnowledgeManagerTest, ExportOfItemsWritesTheChosenItemsInTreeOrder) {
    open();
    const char* expected[4] = {
        "<category name=\"Languages\">\n\n<q>Katze</q>\n<a>cat</a>\n\n</category>\n\n\n"
        "<category name=\"Late child\">\n\n<q>Late item</q>\n<a>late answer</a>\n\n</category>\n\n",
        "Q: Katze\nA: cat\n\nQ: Late item\nA: late answer\n\n",
        "Katze\tcat\nLate item\tlate answer\n",
        "Katze,cat\nLate item,late answer\n"};
    std::string path = folder.file("items.txt");
    for (int format = 0; format < 4; format++) {
        choose({"Late item", "Katze"});
        modals().arm([path](FXTopWindow* dialog) {
            static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        if (format > 0) modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        command(knowledge_manager::ID_EXPORT_TN + format);
        EXPECT_EQ(modals().shown().back().texts[0], "2 items saved in file " + path);
        EXPECT_EQ(fileText(path), expected[format]) << format;
    }
    // A category chosen with one of its items: each item once; a declined
    // overwrite leaves the file as it was.
    choose({"Late child", "Late item"});
    modals().arm([path](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    command(knowledge_manager::ID_EXPORT_TAB);
    EXPECT_EQ(modals().shown().back().caption, "File Exists");
    EXPECT_EQ(fileText(path), expected[3]);
    std::string fresh = folder.file("once.txt");
    modals().arm([fresh](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(fresh.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    command(knowledge_manager::ID_EXPORT_TAB);
    EXPECT_EQ(fileText(fresh), "Late item\tlate answer\n");
}

// The child run of the test below: the chosen items exported over the file
// it names, the program killed at the export's progress dialog.
TEST_F(KnowledgeManagerTest, ExportKilledOnItsWay) {
    const char* target = killedExportTarget({gui().folder().path(), folder.path()});
    if (!target) GTEST_SKIP() << "run by AnExportOfItemsKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole";
    open();
    choose({"Katze", "Apfel"});
    exportAndBeKilled(modals(), target, [&] { command(knowledge_manager::ID_EXPORT_CSV); });
}

// The chosen items exported over a private file, killed on the way (in a
// child) and then past the user's file size limit (`ulimit -f`, its signal
// as the open of the folder left it): the window says the file could not be
// written and stays, the file stays whole and as private as it was, and the
// temporary the killed export left is taken over. The next export replaces
// the file and leaves nothing beside it. The exports by their pop-up entry,
// clicked.
TEST_F(KnowledgeManagerTest, AnExportOfItemsKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole) {
    TempDir files;
    const std::string path = killedExportLeftTheFileWhole(files, "KnowledgeManagerTest.ExportKilledOnItsWay");
    open();
    choose({"Katze", "Apfel"});
    FXint x, y;
    ASSERT_TRUE(pointOf(entry("Apfel"), x, y));
    chosenExportByClicks clicks{app(), input(), modals(), window, tree(), x, y, path, files.path()};
    clicks.onAFullDisk(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK), fileSizeLimit::AS_THE_PROGRAM_SETS);
    clicks.whole("Apfel,apple\nKatze,cat\n", 2);
}

namespace {

// The menu's entries, "-" for a separator.
labels menuEntries(FXMenuPane* menu) {
    labels out;
    for (FXWindow* w = menu->getFirst(); w; w = w->getNext()) {
        if (FXMenuCaption* caption = dynamic_cast<FXMenuCaption*>(w))
            out.push_back(caption->getText().text());
        else
            out.push_back("-");
    }
    return out;
}

}  // namespace

TEST_F(KnowledgeManagerTest, ContextMenuFollowsTheSelectionAndThePointedEntry) {
    open();
    const struct {
        labels chosen;
        const char* pointed;  // null: the pointer on no entry
        labels entries;
    } cases[] = {
        {{}, nullptr, {"Create New Category..."}},
        {{"Apfel"}, nullptr, {"Create New Category...", "-", "Export"}},
        {{"Hund <img> animal"},
         "Hund <img> animal",
         {"Edit", "Remove hard-stick", "Delete", "-", "Change Category...", "Copy To The Queue With Inverted Q/A...",
          "Move To The Queue", "-", "Create New Category...", "-", "Export"}},
        {{"Apfel"},
         "Apfel",
         {"Edit", "Remove soft-stick", "Delete", "-", "Change Category...", "Copy To The Queue With Inverted Q/A...",
          "Move To The Queue", "-", "Create New Category...", "-", "Export"}},
        {{"Brot", "Zeta"},
         "Brot",
         {"Delete", "-", "Copy To The Queue With Inverted Q/A...", "Create New Category...", "-", "Export"}},
        {{"Zeta"},
         "Zeta",
         {"Rename", "Delete", "-", "Move Up", "-", "Copy To The Queue With Inverted Q/A...", "Category Settings", "-",
          "Create New Subcategory...", "Create New Category...", "-", "Export"}},
    };
    for (const auto& c : cases) {
        tree()->killSelection(true);
        for (const std::string& l : c.chosen) tree()->selectItem(entry(l), true);
        int kinds = window->selectionKinds() | (c.pointed ? 4 : 0);
        FXMenuPane menu(window), exports(window), settings(window);
        window->fillPopup(&menu, &exports, &settings, kinds, c.pointed ? entry(c.pointed) : nullptr);
        EXPECT_EQ(menuEntries(&menu), c.entries) << (c.pointed ? c.pointed : "-");
        if (c.chosen == labels{"Zeta"}) {
            EXPECT_EQ(menuEntries(&settings),
                      (labels{"Change Background Color...", "Change Default Font Color...", "-", "Questions Font...",
                              "Answers Font...", "-", "Questions/Answers Images..."}));
        }
    }
    {
        FXMenuPane menu(window), exports(window), settings(window);
        window->fillPopup(&menu, &exports, &settings, 1, nullptr);
        EXPECT_EQ(menuEntries(&exports), (labels{"Export To TN Format..", "Export To SM Format...",
                                                 "Export To Tab-Delimited Format...", "Export To CSV Format..."}));
    }
    // The keys the entries show stay the window's once the menus are gone.
    for (FXuint key : {KEY_Delete, KEY_F1, KEY_F2})
        EXPECT_TRUE(window->getAccelTable()->hasAccel(MKUINT(key, 0))) << "key " << key;
}

// The tree's menu opened by a real right click on an entry, in each
// language: it holds the keyboard while it is up, so Escape closes it (and
// not the window under it), which answers its keys again at once; opened
// again, the key its Delete entry shows, Del, deletes the chosen entry after
// the question.
class KnowledgeManagerMenuKeys : public KnowledgeManagerTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\n"; }
    const char* text(const char* english, const char* polish) const { return GetParam() == 2 ? polish : english; }
};

TEST_P(KnowledgeManagerMenuKeys, EscapeClosesTheMenuAndDelDeletes) {
    open();
    tree()->expandTree(entry("Languages"), true);
    FXint x, y;
    ASSERT_TRUE(pointOf(entry("Brot"), x, y));
    input().focus(window);
    tree()->setFocus();
    clickEntry("Brot");
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Brot") && entry("Brot")->isSelected(); }));
    runFor(app()->getClickSpeed() + 50);  // the right click is no double click

    gui::InputGrabs whileUp;
    bool pictured = false;
    const bool closed = gui::rightClickForKeys(app(), input(), [&](FXMenuPane* menu, const gui::InputGrabs& grabs) {
        whileUp = grabs;
        pictured = gui::saveMenuScreenshot(app(), std::string("km_menu_") + text("en", "pl"), window, menu);
        input().tapKey(KEY_Escape);
    });
    ASSERT_TRUE(closed) << "Escape did not close the menu";
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(whileUp.keyboard) << "the menu did not hold the keyboard";
    const gui::InputGrabs after = gui::inputGrabs(app());
    EXPECT_FALSE(after.keyboard || after.pointer) << "a grab outlived the menu";
    EXPECT_TRUE(window->shown()) << "Escape reached the window under the menu";
    // The window answers its keys again: Down makes the next entry current.
    input().tapKey(KEY_Down);
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Hund <img> animal"); }));
    input().tapKey(KEY_Up);
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Brot"); }));
    ASSERT_TRUE(entry("Brot")->isSelected());

    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    ASSERT_TRUE(pointOf(entry("Brot"), x, y));
    input().moveTo(tree(), x, y);
    const bool deleted = gui::rightClickForKeys(app(), input(), [&](FXMenuPane*, const gui::InputGrabs&) {
        input().tapKey(KEY_Delete);
    });
    ASSERT_TRUE(deleted) << "Del did not close the menu";
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !entry("Brot"); }));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, text("Deleting", "Kasowanie"));
    EXPECT_EQ(modals().shown()[0].texts.at(0), text("Delete selected element?", "Skasować zaznaczony element?"));
    EXPECT_EQ(find_elq_by_qa("Brot", "bread", languages), nullptr);
    EXPECT_TRUE(window->shown());
}

INSTANTIATE_TEST_SUITE_P(Languages, KnowledgeManagerMenuKeys, ::testing::Values(1, 2));

TEST_F(KnowledgeManagerTest, CategoryImagesAreSetForTheCategoryAboveTheCurrentEntry) {
    open();
    click("Apfel");
    modals().arm([](FXTopWindow* dialog) {
        gui::findWidget<FXTextField>(dialog)->setText("pictures/flag.png");
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    command(knowledge_manager::ID_CATEGORY_IMAGES);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Images For All Items In The Category");
    reload();
    category* c = get_cat(categoryNamed("Languages"));
    ASSERT_NE(c->qimg, nullptr);
    EXPECT_STREQ(c->qimg, "pictures/flag.png");
}

TEST_F(KnowledgeManagerTest, AnEmptyDatabaseShowsOneEmptyCategory) {
    clear_items();
    categories_reset();
    open();
    EXPECT_EQ(childLabels(nullptr), (labels{"root"}));
    EXPECT_EQ(iconOf(entry("root")), "empty");
    EXPECT_TRUE(runUntil([&] { return main->questionArea->getText().length() > 0; }));
    EXPECT_EQ(main->questionArea->getText(),
              "Knowledge Manager.\nCategory: root\nItems: 0; for review: 0; in queue: 0\nSubcategories: 0");
    EXPECT_TRUE(runUntil([&] { return !window->getInvertButton()->isEnabled(); }));
}

TEST_F(KnowledgeManagerTest, MainWindowMovesTheShownItemToAnotherCategory) {
    open(katze);
    EXPECT_TRUE(runUntil([&] { return main->currentElem == katze; }));
    katze->ctgr = (u16)categoryNamed("Zeta");
    window->moveItemNode(katze, categoryNamed("Zeta"));
    EXPECT_EQ(parentLabel("Katze"), "Zeta");
    EXPECT_EQ(tree()->getCurrentItem(), entry("Katze"));
    EXPECT_TRUE(entry("Zeta")->isExpanded());
    EXPECT_EQ(window->currentCategoryId(), get_cat(categoryNamed("Zeta"))->id);
    // A record without an entry: nothing happens.
    window->moveItemNode(lateItem + 1, 0);
    EXPECT_EQ(parentLabel("Late item"), "Late child");
}

// The two commands that ask for a category take it from the category chooser.
TEST_F(KnowledgeManagerTest, CopyAndChangeCategoryAskTheCategoryChooser) {
    open();
    int zetaId = get_cat(categoryNamed("Zeta"))->id;
    auto chooseZeta = [zetaId](FXTopWindow* dialog) {
        static_cast<catListDialog*>(dialog)->selectCategory(zetaId);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
    choose({"Katze"});
    modals().arm(chooseZeta);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    command(knowledge_manager::ID_COPY_INVERTED);
    EXPECT_EQ(modals().shown()[0].caption, "Select a Destination Category");
    EXPECT_EQ(parentLabel("cat"), "Zeta");
    choose({"Apfel"});
    modals().arm(chooseZeta);
    command(knowledge_manager::ID_CHANGE_CATEGORY);
    EXPECT_EQ(modals().shown()[2].caption, "Select a Category");
    EXPECT_EQ(parentLabel("Apfel"), "Zeta");
    EXPECT_EQ(apfel->ctgr, categoryNamed("Zeta"));
    // Cancelled: nothing moves.
    choose({"Katze"});
    modals().arm(gui::ModalSeam::cancel());
    command(knowledge_manager::ID_CHANGE_CATEGORY);
    EXPECT_EQ(parentLabel("Katze"), "Languages");
}

// A large collection: categories first, each record's entry in steps while
// the window is idle, a small category's entries at once when "+" expands
// it, and all that are left before a command; the tree ends as the full fill
// makes it, whatever the collection did meanwhile. The steps are held until
// a test lets them go, so that it meets the window in the middle of its
// fill however fast the computer is.
class KnowledgeManagerStepsTest : public KnowledgeManagerTest {
protected:
    void SetUp() override {
        KnowledgeManagerTest::SetUp();
        // Due before the planted items: the steps reach them first.
        for (int i = 0; i < 3000; i++) item(("filler " + std::to_string(i)).c_str(), "a", late, 50, kId + 100 + i);
        mark_db_modified();
    }
    void TearDown() override {
        kmFillStep = savedStep;
        kmFillHeld = false;
        KnowledgeManagerTest::TearDown();
    }
    // Each entry with its parent and icon, in tree order.
    std::vector<std::string> shape() {
        std::vector<std::string> out;
        for (FXTreeItem* e : allEntries())
            out.push_back(std::string(knowledge_manager::entryLabel(e).text()) + " < " +
                          (e->getParent() ? knowledge_manager::entryLabel(e->getParent()).text() : "") + " " + iconOf(e));
        return out;
    }
    // The window as the full fill makes it, with "Languages" expanded.
    void fullFill(std::vector<std::string>& shapeOut, labels& languagesOut) {
        open();
        expand("Languages");
        shapeOut = shape();
        languagesOut = childLabels(entry("Languages"));
        delete window;
        window = nullptr;
    }
    // Opens the window on a collection larger than a step, its steps held.
    void openInSteps(elem* shown = nullptr) {
        kmFillStep = 1;
        kmFillHeld = true;
        window = new knowledge_manager(main, shown, nullptr);
        window->execute(PLACEMENT_SCREEN);
    }
    // Lets the steps go on by themselves and waits for their end.
    bool fillEnds() {
        kmFillHeld = false;
        window->runPendingWork();
        return runUntil([&] { return !window->fillPending(); });
    }
    // The window opened with every category expanded.
    void openAllExpanded() {
        open();
        for (const char* category : {"root", "Languages", "Empty", "Zeta", "Late child"}) expand(category);
        runUntilIdle();
    }
    // Every entry stands where the toolkit's own layout of the whole tree
    // puts it, and the tree is as high.
    void expectPlacedAsTheToolkitLaysOut() {
        kmTreeList* list = static_cast<kmTreeList*>(tree());
        std::vector<std::pair<FXint, FXint>> places;
        const std::vector<FXTreeItem*> all = allEntries();
        for (FXTreeItem* e : all) places.push_back({static_cast<kmEntry*>(e)->left(), static_cast<kmEntry*>(e)->top()});
        const FXint height = list->getContentHeight();
        list->recalc();
        list->layout();
        for (size_t i = 0; i < all.size(); i++) {
            ASSERT_EQ(places[i].first, static_cast<kmEntry*>(all[i])->left()) << knowledge_manager::entryLabel(all[i]).text();
            ASSERT_EQ(places[i].second, static_cast<kmEntry*>(all[i])->top()) << knowledge_manager::entryLabel(all[i]).text();
        }
        EXPECT_EQ(height, list->getContentHeight());
    }
    // The view's area from `top` down painted by the tree, or by the
    // toolkit's own painting from the first root when `toolkits`, over a
    // colour no painting leaves, as the screen then holds it.
    std::string painted(bool toolkits, FXint top) {
        FXTreeList* list = tree();
        const FXint width = list->getViewportWidth(), height = list->getViewportHeight();
        {
            FXDCWindow dc(list);
            dc.setForeground(FXRGB(255, 0, 255));
            dc.fillRectangle(0, 0, width, height);
        }
        FXEvent event;
        event.type = SEL_PAINT;
        event.rect.x = 0;
        event.rect.y = top;
        event.rect.w = width;
        event.rect.h = height - top;
        if (toolkits)
            list->FXTreeList::onPaint(list, FXSEL(SEL_PAINT, 0), &event);
        else
            list->handle(list, FXSEL(SEL_PAINT, 0), &event);
        app()->flush(true);
        return gui::screenPicture(app());
    }
    // An entry far from the view whose record shows, for a while, a label
    // wider than any other, its width forgotten: measured again only by a
    // walk over it (a layout, or a painting or a look-up from the top).
    struct widthProbe {
        explicit widthProbe(FXTreeItem* e)
            : entry(static_cast<kmEntry*>(e)), record(knowledge_manager::entryItem(e)), question(record->q) {
            record->q = &wide[0];
            entry->forgetWidth();
        }
        widthProbe(const widthProbe&) = delete;
        // The record's question back; whether the entry was measured since.
        bool walked(FXTreeList* list) {
            record->q = question;
            return entry->getWidth(list) >= list->getFont()->getTextWidth(wide.c_str(), (FXint)wide.size());
        }
        std::string wide = std::string(200, 'W');  // the wide label's question
        kmEntry* entry;                            // the entry
        elem* record;                              // its record
        char* question;                            // the record's own question
    };
    // The view painted by the tree from a few tops leaves the probe's entry
    // unwalked (`walk` names the fault), and gives the pixels the toolkit's
    // painting from the first root then gives.
    void expectPaintedByTheArea(widthProbe& probe, const char* walk) {
        const FXint height = tree()->getViewportHeight();
        const std::vector<FXint> tops = {0, 7, height / 2};
        std::vector<std::string> ours;
        for (FXint top : tops) ours.push_back(painted(false, top));
        EXPECT_FALSE(probe.walked(tree())) << walk;
        for (size_t i = 0; i < tops.size(); i++) EXPECT_TRUE(ours[i] == painted(true, tops[i])) << "painted from " << tops[i];
    }
    const int savedStep = kmFillStep;
};

TEST_F(KnowledgeManagerStepsTest, CategoriesComeFirstAndExpandingFillsACategoryAtOnce) {
    std::vector<std::string> full;
    labels languages;
    fullFill(full, languages);
    openInSteps();
    EXPECT_TRUE(window->fillPending());
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty"}));
    // A category with records of its own can be expanded before they have entries.
    EXPECT_TRUE(entry("Languages")->hasItems());
    EXPECT_FALSE(entry("Empty")->hasItems());

    // A click on the expander box of "Languages".
    expand("root");
    input().focus(window);
    settle();
    FXTreeItem* category = entry("Languages");
    FXint y = 0, x = 0;
    while (y < tree()->getHeight() && tree()->getItemAt(4, y) != category) y++;
    y += tree()->getItemHeight(category) / 2;
    while (x < tree()->getWidth() && tree()->hitItem(category, x, y) != 3) x++;
    ASSERT_LT(x, tree()->getWidth());
    input().moveTo(tree(), x, y);
    input().pressButton(1);
    input().releaseButton(1);
    ASSERT_TRUE(runUntil([&] { return entry("Languages")->isExpanded(); }));
    EXPECT_EQ(childLabels(entry("Languages")), languages);
    EXPECT_TRUE(window->fillPending());

    ASSERT_TRUE(fillEnds());
    EXPECT_EQ(shape(), full);
    EXPECT_FALSE(entry("Late child")->hasItems());
    EXPECT_EQ(knowledge_manager::entryItem(entry("Apfel")), apfel);
}

// The window opened on an item: its entry is there and current at once; the
// rest of its category, and of the expanded category above it ("root"),
// come a step at a time, each step leaving them in the order the tree sorts
// them, the shown entry among them.
TEST_F(KnowledgeManagerStepsTest, AnExpandedCategoryGetsItsEntriesInOrderAroundTheShownOne) {
    item("Root early", "a", 0, 40, kId + 5000);
    item("Root late", "a", 0, 140, kId + 5001);
    mark_db_modified();
    std::vector<std::string> full;
    labels languages;
    fullFill(full, languages);
    openInSteps(apfel);
    ASSERT_EQ(tree()->getCurrentItem(), entry("Apfel"));
    EXPECT_EQ(childLabels(entry("Languages")), (labels{"Empty", "Apfel"}));
    ASSERT_TRUE(entry("root")->isExpanded());
    // Each step's trees, as long as either category still grows.
    std::vector<labels> seenLanguages, seenRoot;
    for (int step = 0; window->fillPending() && step < 10000; step++) {
        window->runPendingWork();
        labels now = childLabels(entry("Languages")), rootNow = childLabels(entry("root"));
        if (seenLanguages.empty() || seenLanguages.back() != now) seenLanguages.push_back(now);
        if (seenRoot.empty() || seenRoot.back() != rootNow) seenRoot.push_back(rootNow);
        ASSERT_EQ(tree()->getCurrentItem(), entry("Apfel")) << step;
    }
    ASSERT_FALSE(window->fillPending());
    EXPECT_EQ(seenLanguages.back(), languages);
    EXPECT_EQ(seenRoot.back(), (labels{"Languages", "Root early", "Root late", "Root question"}));
    EXPECT_GT(seenLanguages.size(), 2u) << "came at once";
    EXPECT_GT(seenRoot.size(), 2u) << "came at once";
    // Every state seen is the final order less the entries still to come.
    auto inOrder = [](const labels& seen, const labels& final) {
        size_t at = 0;
        for (const std::string& l : seen) {
            while (at < final.size() && final[at] != l) at++;
            if (at++ == final.size()) return false;
        }
        return true;
    };
    for (const labels& seen : seenLanguages) EXPECT_TRUE(inOrder(seen, languages)) << ::testing::PrintToString(seen);
    for (const labels& seen : seenRoot) EXPECT_TRUE(inOrder(seen, seenRoot.back())) << ::testing::PrintToString(seen);
    // The same entries, parents and icons as the full fill's, whose "root"
    // was not expanded, so not sorted.
    std::vector<std::string> now = shape();
    std::sort(now.begin(), now.end());
    std::sort(full.begin(), full.end());
    EXPECT_EQ(now, full);
}

// A category larger than the view filled around the shown entry: the entry
// stays where it stands in the view while the entries before it come, and
// after each step the entries stand where the toolkit finds them (walking
// the tree from its top) and the scroll range ends with the last one.
TEST_F(KnowledgeManagerStepsTest, TheShownEntryStaysInPlaceWhileItsCategoryFills) {
    elem* middle = nullptr;
    for (elem* e = elem_list; e; e = e->next)
        if (!strcmp(e->q, "filler 2000")) middle = e;
    ASSERT_TRUE(middle);
    openInSteps(middle);
    kmFillStep = 50;
    settle();
    FXTreeItem* shown = entry("filler 2000");
    ASSERT_EQ(tree()->getCurrentItem(), shown);
    auto offset = [&] { return static_cast<kmEntry*>(shown)->top() + tree()->getYPosition(); };
    const FXint before = offset();
    ASSERT_GE(before, 0);
    ASSERT_LT(before, tree()->getViewportHeight());
    auto standsWhereFound = [&](FXTreeItem* e) {
        return tree()->getItemAt(0, static_cast<kmEntry*>(e)->top() + tree()->getYPosition()) == e;
    };
    int steps = 0;
    for (; window->fillPending() && steps < 10000; steps++) {
        window->runPendingWork();
        ASSERT_EQ(offset(), before) << "after step " << steps;
        FXTreeItem* category = shown->getParent();
        FXTreeItem* last = tree()->getLastItem();
        while (last->getLast() && last->isExpanded()) last = last->getLast();
        for (FXTreeItem* e : {category->getFirst(), shown, category->getLast(), category->getNext(), last})
            if (e) ASSERT_TRUE(standsWhereFound(e)) << knowledge_manager::entryLabel(e).text() << " after step " << steps;
        ASSERT_EQ(tree()->getContentHeight(), static_cast<kmEntry*>(last)->top() + last->getHeight(tree())) << steps;
    }
    EXPECT_GT(steps, 10);
    settle();
    EXPECT_EQ(offset(), before);
    // Entries did come before it: "filler 0" to "filler 1999" sort first.
    EXPECT_GT(static_cast<kmEntry*>(shown)->top(), tree()->getViewportHeight());
    EXPECT_EQ(tree()->getCurrentItem(), shown);
    // All of them, in the order the sort in slices gave.
    labels all = childLabels(shown->getParent()), sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all.size(), 3001u);
    EXPECT_EQ(all, sorted);
}

// The tree laid out a slice at a time after entries moved (as a command's
// last steps lay it out) puts every entry where the toolkit's own layout of
// the whole tree puts it; from the move on, and between the slices, the
// entry under a point is the one the toolkit finds walking the tree, though
// the entries not yet reached stand where they stood.
TEST_F(KnowledgeManagerStepsTest, TheTreeLaidOutInSlicesStandsAsTheToolkitLaysItOut) {
    open();
    expand("root");
    expand("Languages");
    expand("Zeta");
    expand("Late child");
    runUntilIdle();
    kmTreeList* list = static_cast<kmTreeList*>(tree());
    FXTreeItem* languages = entry("Languages");
    FXTreeItem* lateChild = entry("Late child");
    // Two items leave the first category for the last one: every entry
    // below them moves.
    list->moveEntriesUnder({entry("Apfel"), entry("Katze")}, lateChild);
    const FXint height = list->getContentHeight();
    auto foundAsTheToolkitFinds = [&](int slice) {
        for (FXint y = 0; y < height; y += height / 37)
            ASSERT_EQ(list->getItemAt(0, y), list->FXTreeList::getItemAt(0, y)) << "at " << y << " after slice " << slice;
    };
    foundAsTheToolkitFinds(-1);
    list->beginLayoutFromFirst({languages, lateChild});
    int slices = 0;
    for (bool done = false; !done && slices < 10000; slices++) {
        done = list->layOutSome(100);
        foundAsTheToolkitFinds(slices);
    }
    EXPECT_GT(slices, 10);
    expectPlacedAsTheToolkitLaysOut();
}

// Entries moving or leaving above the view, or the one at its top, before
// the tree is laid out again and between its slices: the view painted gives
// the pixels of the toolkit's painting from the top, which walks the tree
// as it now stands.
TEST_F(KnowledgeManagerStepsTest, TheViewPaintedWhileEntriesMoveShowsTheToolkitsPixels) {
    struct change {
        const char* name;
        std::function<void(kmTreeList*, FXTreeItem* atTop)> make;
    };
    const std::vector<change> changes = {
        {"two items move below the view",
         [&](kmTreeList* list, FXTreeItem*) { list->moveEntriesUnder({entry("Apfel"), entry("Katze")}, entry("Late child")); }},
        {"an item moves among the entries above",
         [&](kmTreeList* list, FXTreeItem*) { list->moveEntriesUnder({entry("Hund <img> animal")}, entry("Empty")); }},
        {"a category above closes, as one that leaves does first",
         [&](kmTreeList* list, FXTreeItem*) { list->collapseUnlaid(entry("Languages")); }},
        {"a category above becomes a root",
         [&](kmTreeList* list, FXTreeItem*) { list->moveEntriesUnder({entry("Languages")}, nullptr); }},
        {"the entry at the view's top moves",
         [&](kmTreeList* list, FXTreeItem* atTop) { list->moveEntriesUnder({atTop}, entry("Languages")); }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.name);
        openAllExpanded();
        kmTreeList* list = static_cast<kmTreeList*>(tree());
        list->setPosition(0, -(list->getContentHeight() / 2 + 1));
        runUntilIdle();
        c.make(list, list->getItemAt(0, 0));
        const FXint height = list->getViewportHeight();
        auto paintsAsTheToolkit = [&](int slice) {
            for (FXint top : {0, 7, height / 2})
                ASSERT_TRUE(painted(false, top) == painted(true, top)) << "painted from " << top << " after slice " << slice;
        };
        paintsAsTheToolkit(-1);
        list->beginLayoutFromFirst({});
        int slices = 0;
        for (bool done = false; !done && slices < 10000; slices++) {
            done = list->layOutSome(100);
            if (slices % 8 == 0) paintsAsTheToolkit(slices);
        }
        paintsAsTheToolkit(slices);
        expectPlacedAsTheToolkitLaysOut();
        delete window;
        window = nullptr;
    }
}

// Delete of the entries in view, deep in a large category whose records
// stand one level down ("Zeta") or two ("Late child"): the view painted
// since begins by the area, never walking the entries from the top (an
// entry above the category, its width forgotten, is measured again only by
// such a walk), and gives the toolkit's pixels, wherever in the dotted
// lines' pattern the entry the area begins at stands.
TEST_F(KnowledgeManagerStepsTest, TheViewPaintedAfterItsEntriesWereDeletedBeginsByTheArea) {
    for (int i = 0; i < 600; i++) item(("top filler " + std::to_string(1000 + i)).c_str(), "a", zeta, 50, kId + 4000 + i);
    mark_db_modified();
    for (const char* category : {"Zeta", "Late child"}) {
        for (int down : {300, 301}) {
            SCOPED_TRACE(std::string(category) + " " + std::to_string(down));
            openAllExpanded();
            FXTreeList* list = tree();
            FXTreeItem* far = entry("Apfel");
            FXTreeItem* top = entry(category)->getFirst();
            while (static_cast<kmEntry*>(top)->kind == KM_CATEGORY) top = top->getNext();
            for (int i = 0; i < down; i++) top = top->getNext();
            list->setPosition(0, -static_cast<kmEntry*>(top)->top());
            runUntilIdle();
            labels inView;
            for (FXTreeItem* e = top; static_cast<kmEntry*>(e)->top() + list->getYPosition() < list->getViewportHeight();
                 e = e->getNext())
                inView.push_back(knowledge_manager::entryLabel(e).text());
            choose(inView);
            widthProbe probe(far);
            modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
            input().focus(window);
            tree()->setFocus();
            input().tapKey(KEY_Delete);
            ASSERT_TRUE(runUntil([&] { return !entry(inView.front()) && !entry(inView.back()); }));
            runUntilIdle();
            expectPaintedByTheArea(probe, "walked from the top");
            delete window;
            window = nullptr;
        }
    }
}

// The entry at the view's top, deep in a large category, moving into a
// category far above it before the tree is laid out again: a painting of
// the view begins at the entry that took its place, without laying out the
// entries between the first that moved and the view (one among them, its
// width forgotten, is measured again only by such a layout), and gives the
// toolkit's pixels.
TEST_F(KnowledgeManagerStepsTest, ThePaintingAfterTheEntryAtTheViewsTopMovedAwayLaysNothingOut) {
    openAllExpanded();
    kmTreeList* list = static_cast<kmTreeList*>(tree());
    FXTreeItem* between = entry("filler 1000");
    list->setPosition(0, -static_cast<kmEntry*>(entry("filler 2000"))->top());
    runUntilIdle();
    FXTreeItem* atTop = list->getItemAt(0, 0);
    ASSERT_EQ(knowledge_manager::entryLabel(atTop), "filler 2000");
    widthProbe probe(between);
    list->moveEntriesUnder({atTop}, entry("Languages"));
    list->beginLayoutFromFirst({entry("Late child"), entry("Languages")});
    expectPaintedByTheArea(probe, "laid out down to the view");
    while (!list->layOutSome(100)) {
    }
    expectPlacedAsTheToolkitLaysOut();
}

// The tree's painting begun at an entry by the area painted gives the
// pixels of the toolkit's painting from the top, wherever the view stands
// (an odd scroll position moves the dotted lines' pattern) and at every
// depth of the entry the area begins at.
TEST_F(KnowledgeManagerStepsTest, ThePaintingFromAnEntryByTheAreaGivesTheToolkitsPixels) {
    openAllExpanded();
    FXTreeList* list = tree();
    const FXint height = list->getViewportHeight();
    const FXint rows = list->getContentHeight();
    for (FXint down : {0, 1, 20, 37, rows / 3 + 1, rows / 2, rows - height + 3}) {
        list->setPosition(0, -down);
        runUntilIdle();
        for (FXint top : {0, 5, height / 2})
            ASSERT_TRUE(painted(false, top) == painted(true, top)) << "scrolled " << down << " painted from " << top;
    }
}

// Ctrl+A during the fill takes every entry: the fill ends first.
TEST_F(KnowledgeManagerStepsTest, ACommandDuringTheFillTakesTheWholeTree) {
    std::vector<std::string> full;
    labels languages;
    fullFill(full, languages);
    openInSteps();
    input().focus(window);
    tree()->setFocus();
    settle();
    ASSERT_TRUE(window->fillPending());
    // More than a step is left: a progress dialog shows while the rest comes
    // (held at its first step, so that it comes however fast the computer).
    modals().armProgress(gui::ModalSeam::letGo());
    steppedWorkHeld = true;
    input().tapKey(KEY_a, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return window->selected().size() > 1; }));
    EXPECT_FALSE(window->fillPending());
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Knowledge Manager");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Loading items...");
    EXPECT_TRUE(modals().failures().empty());
    EXPECT_EQ(window->selected().size(), full.size());
    EXPECT_EQ(window->selected().size(), (size_t)(get_cat_count() + get_elem_count() + get_elq_count()));
}

// Cancel in the fill's progress dialog drops the command; the entries still
// come while the window is idle.
TEST_F(KnowledgeManagerStepsTest, CancelWhileACommandWaitsForTheFillDropsItAndTheFillGoesOn) {
    openInSteps();
    input().focus(window);
    tree()->setFocus();
    settle();
    ASSERT_TRUE(window->fillPending());
    const size_t selectedBefore = window->selected().size();
    gui::ModalSeam::Answer cancel = gui::ModalSeam::clickButton(input(), "Cancel");
    // The idle steps are let go only now: the rest must come by them.
    modals().armProgress([cancel](FXTopWindow* progress) {
        kmFillHeld = false;
        steppedWorkHeld = false;
        cancel(progress);
    });
    steppedWorkHeld = true;
    input().tapKey(KEY_a, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return !window->fillPending(); }));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Knowledge Manager");
    EXPECT_EQ(window->selected().size(), selectedBefore);
    EXPECT_EQ(allEntries().size(), (size_t)(get_cat_count() + get_elem_count() + get_elq_count()));
    EXPECT_TRUE(modals().failures().empty());
}

// A large category expanded once the fill ended is put in order a step at
// a time: after every step the view, scrolled into it, is painted as the
// toolkit paints the tree as it then stands, and in the end every entry
// stands where the toolkit lays it out.
TEST_F(KnowledgeManagerStepsTest, ACategoryPutInOrderInStepsIsPaintedAsItStandsAfterEachStep) {
    openInSteps();
    ASSERT_TRUE(fillEnds());
    kmFillHeld = true;
    kmFillStep = 200;
    expand("Zeta");
    FXTreeItem* category = entry("Late child");
    tree()->expandTree(category, TRUE);
    ASSERT_TRUE(window->fillPending());
    kmTreeList* list = static_cast<kmTreeList*>(tree());
    list->setPosition(0, -(list->getContentHeight() / 2 + 1));
    runUntilIdle();
    const FXint height = list->getViewportHeight();
    int steps = 0;
    for (; window->fillPending() && steps < 10000; steps++) {
        window->runPendingWork();
        if (steps % 4 == 0)
            for (FXint top : {0, height / 2})
                ASSERT_TRUE(painted(false, top) == painted(true, top)) << "painted from " << top << " after step " << steps;
    }
    EXPECT_GT(steps, 10);
    labels all = childLabels(category), sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all, sorted);
    expectPlacedAsTheToolkitLaysOut();
}

// Records deleted and added in the engine while entries are still due: the
// deleted ones never get one, the added ones do.
TEST_F(KnowledgeManagerStepsTest, TheFillFollowsTheCollectionChangingUnderIt) {
    openInSteps();
    ASSERT_TRUE(window->fillPending());
    delete_elem(katze);
    katze = nullptr;
    elem_queue* added = new_elq("Neu", "new", languages);
    mark_db_modified();
    ASSERT_TRUE(fillEnds());
    EXPECT_EQ(entry("Katze"), nullptr);
    ASSERT_NE(entry("Neu"), nullptr);
    EXPECT_EQ(knowledge_manager::entryQueued(entry("Neu")), added);
    EXPECT_EQ(allEntries().size(), (size_t)(get_cat_count() + get_elem_count() + get_elq_count()));
}

// The steps met through real input: a window opened in steps beside the
// tree the full fill makes.
class KnowledgeManagerStepsInputTest : public KnowledgeManagerStepsTest {
protected:
    void SetUp() override {
        KnowledgeManagerStepsTest::SetUp();
        fullFill(full, languages);
        std::sort(languages.begin(), languages.end());
        openInSteps();
        input().focus(window);
        settle();
    }
    // The labels under "Languages" in any order: the order comes with a sort.
    labels languagesNow() {
        labels now = childLabels(entry("Languages"));
        std::sort(now.begin(), now.end());
        return now;
    }
    // Closes the window by its button (else Escape) and deletes it as the
    // main window does.
    void closeBy(bool button) {
        if (button)
            input().click(gui::findButton(window, knowledge_manager::ID_CANCEL));
        else
            input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return !window->shown(); }));
        delete window;
        window = nullptr;
    }
    // Waits for the end of the steps, then compares the tree with the full fill's.
    void expectFullTreeInTheEnd() {
        ASSERT_TRUE(fillEnds());
        expand("Languages");
        EXPECT_EQ(shape(), full);
    }
    std::vector<std::string> full;  // the full fill's shape
    labels languages;               // the labels under "Languages" in the full fill, sorted
};

// Closed by its button while entries still come: the window goes at once,
// its entries are freed in steps after it, and the next window fills anew.
TEST_F(KnowledgeManagerStepsInputTest, ClosingWhileFillingFreesTheEntriesInStepsAfterTheWindowWent) {
    ASSERT_TRUE(window->fillPending());
    closeBy(true);
    EXPECT_TRUE(releasePending()) << "freed in one go";
    kmFillHeld = false;
    ASSERT_TRUE(runUntil([] { return !releasePending(); }));
    openInSteps();
    expectFullTreeInTheEnd();
}

// Filters chosen by the wheel one after another while entries still come
// or still go: each change takes over from the last, and the tree ends as
// the last filter shows it; All again brings back every record.
TEST_F(KnowledgeManagerStepsInputTest, FiltersChosenWhileFillingEndWithTheLastOnesEntries) {
    ASSERT_TRUE(window->fillPending());
    input().moveTo(window->getFilterList());
    // Wheel button 5 chooses the next row, 4 the one before.
    auto turnTo = [&](unsigned button, int row) {
        input().pressButton(button);
        input().releaseButton(button);
        ASSERT_TRUE(runUntil([&] { return window->getFilterList()->getCurrentItem() == row; })) << row;
    };
    for (int row = 1; row <= 3; row++) turnTo(5, row);
    EXPECT_TRUE(window->fillPending());
    ASSERT_TRUE(fillEnds());
    EXPECT_EQ(sortedItemLabels(allEntries()), (labels{"Apfel", "Katze"}));
    EXPECT_EQ(parentLabel("Katze"), "Languages");
    kmFillHeld = true;
    for (int row = 2; row >= 0; row--) turnTo(4, row);
    EXPECT_TRUE(window->fillPending());
    expectFullTreeInTheEnd();
}

// A double click on a category whose items have no entries yet opens it
// with all of them.
TEST_F(KnowledgeManagerStepsInputTest, ADoubleClickOpensACategoryNotYetFilledWithAllItsEntries) {
    expand("root");
    settle();
    ASSERT_TRUE(window->fillPending());
    ASSERT_EQ(childLabels(entry("Languages")), (labels{"Empty"}));
    clickEntry("Languages", 2);
    ASSERT_TRUE(runUntil([&] { return entry("Languages")->isExpanded(); }));
    EXPECT_EQ(languagesNow(), languages);
    EXPECT_TRUE(window->fillPending());
    // The steps give them no second entry.
    ASSERT_TRUE(fillEnds());
    EXPECT_EQ(languagesNow(), languages);
    EXPECT_EQ(allEntries().size(), full.size());
}

// The item current when the window closed is there at once in the next
// one and shown again before the other entries come; its category fills
// around it.
TEST_F(KnowledgeManagerStepsInputTest, TheItemCurrentAtClosingIsShownFirstInTheNextWindow) {
    expand("root");
    expand("Languages");
    settle();
    clickEntry("Apfel");
    ASSERT_TRUE(runUntil([&] { return main->currentElem == apfel; }));
    closeBy(false);
    openInSteps();
    EXPECT_TRUE(window->fillPending());
    ASSERT_TRUE(runUntil([&] { return main->currentElem == apfel; }));
    EXPECT_TRUE(window->fillPending());
    EXPECT_EQ(tree()->getCurrentItem(), entry("Apfel"));
    ASSERT_TRUE(fillEnds());
    EXPECT_EQ(languagesNow(), languages);
    EXPECT_EQ(tree()->getCurrentItem(), entry("Apfel"));
}

// A large category expanded once every entry is there (its box clicked) is
// sorted a step at a time, the tree drawn between the steps; an entry that
// leaves it meanwhile (the main window deleted the item it showed) does not
// end in it, and the steps end with the others in the order a sort in one
// go gives.
TEST_F(KnowledgeManagerStepsInputTest, ALargeCategoryExpandedAfterTheFillIsSortedInSteps) {
    ASSERT_TRUE(fillEnds());
    kmFillHeld = true;
    expand("Zeta");
    FXTreeItem* category = entry("Late child");
    ASSERT_FALSE(category->isExpanded());
    settle();
    FXint x, y;
    ASSERT_TRUE(pointOf(category, x, y));
    while (x > 0 && tree()->hitItem(category, x, y) != 3) x--;
    input().moveTo(tree(), x, y);
    input().pressButton(1);
    input().releaseButton(1);
    ASSERT_TRUE(runUntil([&] { return category->isExpanded(); }));
    EXPECT_TRUE(window->fillPending()) << "sorted in steps";
    settle();
    // The item shown, then deleted by the main window, in the middle of it.
    click("filler 7");
    command(knowledge_manager::ID_DELETE_SHOWN);
    EXPECT_EQ(entry("filler 7"), nullptr);
    ASSERT_TRUE(fillEnds());
    labels all = childLabels(category), sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all.size(), 3000u);
    EXPECT_EQ(all, sorted);
    // Hung anew in order, they stand where the toolkit lays them out, as
    // does every entry below them.
    expectPlacedAsTheToolkitLaysOut();
}
