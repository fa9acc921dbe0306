// The category chooser over a small category tree: the rows, columns and
// buttons each caller's options give, the counts, the pre-selections and the
// choices handed back and remembered, sorting by a header, and the category
// changes it makes (create, rename, re-parent by a real drag) read back from
// the engine.
#include "collection/cat_list_dialog.h"

#include <fxkeys.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "collection/folding_list.h"
#include "collection_fixture.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "gui/find_widget.h"
#include "gui/popup_click.h"
#include "gui/screenshot.h"

namespace {

// The tree as text: one row a line, two spaces of indent a level.
std::string treeOf(FXFoldingList* list) {
    // getBelow goes into children whether or not their parent is unfolded, so the result holds the
    // whole tree and not just the rows on screen. A row's columns are one text joined by tabs,
    // which become "|": Verbs, two levels down, gives "    Verbs|2|2|2".
    std::string out;
    for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow()) {
        // One indent is added for each ancestor, so a top-level row gets none.
        for (FXFoldingItem* up = row->getParent(); up; up = up->getParent()) out += "  ";
        std::string text = row->getText().text();
        for (char& c : text)
            if (c == '\t') c = '|';
        out += text + "\n";
    }
    return out;
}

// Joins the header texts with "|" and puts no bar before the first, for example "Category|Queue".
// An empty header would still show as an empty place between two bars.
std::string headersOf(FXFoldingList* list) {
    std::string out;
    for (int i = 0; i < list->getNumHeaders(); i++) out += (i ? "|" : "") + std::string(list->getHeaderText(i).text());
    return out;
}

// Compares only the text before the first tab, so the counts in the other columns do not matter.
// With the same name at two places the upper row wins; a name that is not listed gives null.
FXFoldingItem* rowNamed(FXFoldingList* list, const std::string& name) {
    for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow())
        if (row->getText().section('\t', 0) == name.c_str()) return row;
    return nullptr;
}

// Looks at rows inside folded parents too. Being a set, the result has no order, and two selected
// rows of the same name would show as one.
std::set<std::string> selectedNames(FXFoldingList* list) {
    std::set<std::string> names;
    for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow())
        if (row->isSelected()) names.insert(row->getText().section('\t', 0).text());
    return names;
}

// The fixture holds one chooser at a time in `dialog`. open() overwrites that pointer, so a test
// that wants a second chooser calls close() first. The five ints are category indices, while the
// rows carry ids; idOf leads from the one to the other.
class CatListDialogTest : public CollectionTest {
protected:
    // root (0): one item due today, one later.
    // Languages: nothing of its own.
    //   English: nothing of its own.
    //     Verbs: two items due, two queued.
    //   Polish: one item later, one queued.
    // Empty: nothing at all.
    void SetUp() override {
        CollectionTest::SetUp();
        // A parent of -1 makes a top-level category; otherwise the parent's index is given, so the
        // parents have to be made first.
        languages = find_or_add_cat("Languages", -1);
        english = find_or_add_cat("English", languages);
        verbs = find_or_add_cat("Verbs", english);
        polish = find_or_add_cat("Polish", languages);
        empty = find_or_add_cat("Empty", -1);
        // The first argument decides whether an item counts as due in the expected trees: 99 and
        // 100 do, 110 and 120 do not. Each item also gets a time of its own, kStart + 1 to kStart
        // + 5.
        addItem(100, 1, 0, 3, kStart + 1, 0);
        addItem(110, 1, 0, 3, kStart + 2, 0);
        addItem(99, 1, 0, 3, kStart + 3, (u16)verbs);
        addItem(100, 1, 0, 3, kStart + 4, (u16)verbs);
        addItem(120, 1, 0, 3, kStart + 5, (u16)polish);
        // Indices as the chooser sees them: parents before children.
        sort_cats();
        // Sorting may give categories new indices, so those returned above are looked up again by
        // full path. The queue entries below already use the new ones.
        languages = find_category_by_name_or_path("Languages");
        english = find_category_by_name_or_path("Languages/English");
        verbs = find_category_by_name_or_path("Languages/English/Verbs");
        polish = find_category_by_name_or_path("Languages/Polish");
        empty = find_category_by_name_or_path("Empty");
        new_elq("go", "went", verbs);
        new_elq("see", "saw", verbs);
        new_elq("kot", "cat", polish);
        // The size and the remembered choices are application state that the chooser reads and
        // writes, so they are set to known values before each test.
        theApp->width_catdialog = 480;
        theApp->height_catdialog = 460;
        theApp->lastchosencategories.clear();
        theApp->lastchosencategory = 0;
    }
    void TearDown() override {
        // The chooser goes before the base class takes down what it was built on. After close()
        // the pointer is null, and deleting null does nothing.
        delete dialog;
        CollectionTest::TearDown();
    }
    // Shows the chooser without a modal loop, so the test goes on and can inspect it. Tests that
    // need the dialog's result build it themselves and call execute.
    catListDialog* open(FXuint options, const char* title = "Select categories") {
        dialog = new catListDialog(main, options, title, nullptr);
        dialog->create();
        dialog->show(PLACEMENT_OWNER);
        settle();
        return dialog;
    }
    FXFoldingList* list() const { return dialog->getList(); }
    void close() {
        delete dialog;
        // Cleared so that TearDown does not delete the same dialog a second time.
        dialog = nullptr;
    }
    int idOf(int index) const { return cat_id_by_index(index); }

    int languages = 0, english = 0, verbs = 0, polish = 0, empty = 0;
    catListDialog* dialog = nullptr;
};

// Opens the chooser once for each row of the table and compares everything the options decide:
// headers, tree, buttons, checks, the force menu and whether rows can be dragged.
TEST_F(CatListDialogTest, EachCallersOptionsGiveTheirColumnsRowsAndButtons) {
    // The user's cloze text shows as it is in the check button's label.
    theApp->clozestring = "[&]";
    struct Case {
        FXuint options;
        const char* headers;
        const char* tree;
        std::vector<std::string> buttons;  // left to right
        std::vector<std::string> checks;   // check buttons' labels, in order
        bool forceMenu;
    };
    // A row counts its own items and those of its descendants: Languages has no items itself, yet
    // shows 3, made of 2 in Verbs and 1 in Polish. The root category is an ordinary top-level row
    // with only its own 2 items.
    const std::string full =
        "root|2|1|0\n"
        "Languages|3|2|3\n"
        "  English|2|2|2\n"
        "    Verbs|2|2|2\n"
        "  Polish|1|0|1\n"
        "Empty|0|0|0\n";
    // Comparing entries shows what a bit brings. Those with 0x01 have Select All and those with
    // 0x08 have Create; going from 0x88 to 0xA8 adds the queue check, and from 0xA8 to 0xE8 the
    // replace check. In the last entry Polish is filtered out for having nothing due, yet
    // Languages still counts its queued item: 3, not 2.
    const Case cases[] = {
        // Review, with the number due.
        {0x05,
         "Category|For review",
         "root|1\nLanguages|2\n  English|2\n    Verbs|2\n",
         {"Select", "Select All", "Cancel"},
         {},
         false},
        // New: the queued counts; a parent listed for its sub-categories' queue.
        {0x03,
         "Category|Queue",
         "Languages|3\n  English|2\n    Verbs|2\n  Polish|1\n",
         {"Select", "Select All", "Cancel"},
         {"Random"},
         false},
        // Force: only categories holding items, and the force mode.
        {0x01,
         "Category|Items|For review|Queue",
         "root|2|1|0\nLanguages|3|2|3\n  English|2|2|2\n    Verbs|2|2|2\n  Polish|1|0|1\n",
         {"Select", "Select All", "Cancel"},
         {},
         true},
        // Export, Find, difficult items.
        {0x11, "Category|Items|For review|Queue", full.c_str(), {"Select", "Select All", "Cancel"}, {}, false},
        // Input, plain and in clipboard grabbing.
        {0xA8,
         "Category|Items|For review|Queue",
         full.c_str(),
         {"Select", "Create", "Cancel"},
         {"Add To The Queue"},
         false},
        {0xE8,
         "Category|Items|For review|Queue",
         full.c_str(),
         {"Select", "Create", "Cancel"},
         {"Auto-replace part of question that make up answer with \"[&]\"", "Add To The Queue"},
         false},
        // Import, the shown item's category, the knowledge manager.
        {0x88, "Category|Items|For review|Queue", full.c_str(), {"Select", "Create", "Cancel"}, {}, false},
        {0x08, "Category|Items|For review|Queue", full.c_str(), {"Select", "Create", "Cancel"}, {}, false},
        {0x00, "Category|Items|For review|Queue", full.c_str(), {"Select", "Cancel"}, {}, false},
        // Queue and review together: the queue's columns, both filters.
        {0x07,
         "Category|Queue",
         "Languages|3\n  English|2\n    Verbs|2\n",
         {"Select", "Select All", "Cancel"},
         {"Random"},
         false},
    };
    for (const Case& c : cases) {
        // Adds the options to a failure's message; without it the entries could not be told apart.
        SCOPED_TRACE(c.options);
        open(c.options);
        EXPECT_EQ(headersOf(list()), c.headers);
        EXPECT_EQ(treeOf(list()), c.tree);
        gui::ShownDialog shown = gui::describeWindow(dialog);
        EXPECT_EQ(shown.buttons, c.buttons);
        std::vector<std::string> checks;
        // findWidget serves as a walk over the whole window here: the callback returns false for
        // every widget, so the search never stops and each check button is collected in window
        // order.
        gui::findWidget(dialog, [&](FXWindow* w) {
            if (w->isMemberOf(FXMETACLASS(FXCheckButton))) checks.push_back(static_cast<FXLabel*>(w)->getText().text());
            return false;
        });
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(gui::findWidget<FXOptionMenu>(dialog) != nullptr, c.forceMenu);
        // The expected value comes from the option bits themselves, so the table needs no column
        // for it.
        bool draggable = (c.options & CATLIST_DRAGGABLE) != 0;
        for (FXFoldingItem* row = list()->getFirstItem(); row; row = row->getBelow())
            EXPECT_EQ(row->isDraggable() != 0, draggable);
        close();
    }
}

// The icon depends on having children and not on depth: Languages and English share one, Polish
// and Empty the other, although Languages and Empty are both top-level.
TEST_F(CatListDialogTest, RowsCarryIdsAndFolderIconsByTheirSubcategories) {
    open(0x00);
    FXFoldingItem* langRow = rowNamed(list(), "Languages");
    FXFoldingItem* polishRow = rowNamed(list(), "Polish");
    ASSERT_TRUE(langRow && polishRow);
    // The id is kept in the row's data pointer, so it is cast to a pointer-sized integer before
    // being narrowed to int.
    EXPECT_EQ((int)(FXuval)langRow->getData(), idOf(languages));
    EXPECT_EQ((int)(FXuval)polishRow->getData(), idOf(polish));
    EXPECT_NE(langRow->getOpenIcon(), polishRow->getOpenIcon());
    EXPECT_EQ(rowNamed(list(), "Empty")->getOpenIcon(), polishRow->getOpenIcon());
    EXPECT_EQ(rowNamed(list(), "English")->getOpenIcon(), langRow->getOpenIcon());
}

TEST_F(CatListDialogTest, SeveralCategoriesArePreselectedReturnedAndRemembered) {
    // The remembered choice is a set of indices, whereas the rows are found by id; the selection
    // checked below shows that the chooser translates between them.
    theApp->lastchosencategories = {english, empty};
    open(0x11);
    EXPECT_EQ(selectedNames(list()), (std::set<std::string>{"English", "Empty"}));

    // The user adds Polish and drops Empty.
    list()->deselectItem(rowNamed(list(), "Empty"));
    list()->selectItem(rowNamed(list(), "Polish"));
    int* chosen = dialog->getChosenCategories();
    ASSERT_NE(chosen, nullptr);
    std::vector<int> got;
    // The array ends with -1 and belongs to the caller, who releases it with free.
    for (int* c = chosen; *c != -1; c++) got.push_back(*c);
    free(chosen);
    // The chooser returns its indices in ascending order, so the expected ones are sorted before
    // comparing; the test does not rely on which of the two is smaller.
    std::vector<int> want{english, polish};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(theApp->lastchosencategories, std::set<int>(want.begin(), want.end()));
    close();

    // Nothing remembered: the first top-level row.
    theApp->lastchosencategories.clear();
    open(0x11);
    EXPECT_EQ(selectedNames(list()), (std::set<std::string>{"root"}));
}

// A null result stands for every category, which keeps it apart from a list of chosen ones. The
// remembered set must still be Polish afterwards: Select All is not stored as a choice.
TEST_F(CatListDialogTest, SelectAllMeansEveryCategoryAndKeepsTheLastChoice) {
    theApp->lastchosencategories = {polish};
    dialog = new catListDialog(main, 0x05, "Select categories", nullptr);
    // The answer is armed before execute, because execute returns only once the dialog has been
    // closed.
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(dialog->getChosenCategories(), nullptr);
    EXPECT_EQ(theApp->lastchosencategories, std::set<int>{polish});
}

TEST_F(CatListDialogTest, NothingDueListsNoRowsAndSelectWaitsForSelectAll) {
    // On day 90 none of the items, the earliest at 99, is due, so the review filter of 0x05 leaves
    // no row at all.
    setToday(90);
    dialog = new catListDialog(main, 0x05, "Select categories", nullptr);
    bool openAfterSelect = false;
    // Accepting with no row selected must leave the dialog open. The first step notes whether it
    // is still shown, and the second ends it with Select All; otherwise execute would not return.
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow* d) {
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            openAfterSelect = d->shown();
        },
        gui::ModalSeam::send(catListDialog::ID_SELECT_ALL)));
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(list()->getFirstItem(), nullptr);
    EXPECT_TRUE(openAfterSelect);
    EXPECT_EQ(dialog->getChosenCategories(), nullptr);
}

// Covers the chooser for a single category: getChosenCategory gives an index and remembers it,
// getChosenCategoryId gives the id and remembers nothing. The order of the calls below matters for
// that reason.
TEST_F(CatListDialogTest, OneCategoryFollowsTheLastChoiceAndTheCallersPreselection) {
    theApp->lastchosencategory = polish;
    open(0x08);
    EXPECT_EQ(selectedNames(list()), (std::set<std::string>{"Polish"}));
    EXPECT_EQ(dialog->getChosenCategory(), polish);

    dialog->selectCategory(idOf(verbs));
    EXPECT_EQ(selectedNames(list()), (std::set<std::string>{"Verbs"}));
    EXPECT_EQ(list()->getCurrentItem(), rowNamed(list(), "Verbs"));
    EXPECT_EQ(dialog->getChosenCategoryId(), idOf(verbs));
    EXPECT_EQ(theApp->lastchosencategory, polish);  // the id asks nothing to be remembered
    EXPECT_EQ(dialog->getChosenCategory(), verbs);
    EXPECT_EQ(theApp->lastchosencategory, verbs);

    // A remembered index past the table is ignored.
    close();
    theApp->lastchosencategory = 99;
    open(0x00);
    // With no usable remembered choice the selection falls to the first row, root, whose index is
    // 0.
    EXPECT_EQ(dialog->getChosenCategory(), 0);
}

TEST_F(CatListDialogTest, HeaderClicksSortEveryLevel) {
    // A lower-case name tells the two orders apart: by character codes "alpha" would come after
    // "root", without regard to case it comes first. It is added before the chooser opens so that
    // it gets a row.
    find_or_add_cat("alpha", -1);
    open(0x00);
    myFoldingList* l = static_cast<myFoldingList*>(list());
    // Sends the list the message its header sends when clicked, with the column number in the
    // pointer argument; no pointer movement is involved.
    auto click = [&](int column) {
        l->handle(l->getHeader(), FXSEL(SEL_COMMAND, FXFoldingList::ID_HEADER_CHANGE), (void*)(FXival)column);
    };
    // Writes the top-level names, a slash, then the children of Languages, so one string shows
    // whether both levels were sorted. getNext stays among siblings, unlike the getBelow used by
    // treeOf.
    auto topAndLanguages = [&]() {
        std::string out;
        for (FXFoldingItem* r = l->getFirstItem(); r; r = r->getNext())
            out += r->getText().section('\t', 0).text() + std::string(" ");
        out += "/";
        for (FXFoldingItem* r = rowNamed(l, "Languages")->getFirst(); r; r = r->getNext())
            out += std::string(" ") + r->getText().section('\t', 0).text();
        return out;
    };
    click(0);  // names, first ascending, without regard to case
    EXPECT_EQ(topAndLanguages(), "alpha Empty Languages root / English Polish");
    // The header's arrow has three states: FALSE goes with ascending order, TRUE with descending
    // and MAYBE with no arrow.
    EXPECT_EQ(l->getHeader()->getArrowDir(0), FALSE);
    click(0);
    EXPECT_EQ(topAndLanguages(), "root Languages Empty alpha / Polish English");
    EXPECT_EQ(l->getHeader()->getArrowDir(0), TRUE);
    click(1);  // items, first descending; the name column loses its arrow
    // The item counts are 3 for Languages, 2 for root and 0 for both Empty and alpha. The first 16
    // characters end with the E of Empty, which stood before alpha after the last sort and is
    // expected to stay there.
    EXPECT_EQ(topAndLanguages().substr(0, 16), "Languages root E");
    // Cutting at the slash leaves only the children of Languages: English with 2 items comes
    // before Polish with 1, and the next click turns them round.
    EXPECT_EQ(topAndLanguages().substr(topAndLanguages().find('/')), "/ English Polish");
    EXPECT_EQ(l->getHeader()->getArrowDir(0), MAYBE);
    EXPECT_EQ(l->getHeader()->getArrowDir(1), TRUE);
    click(1);
    EXPECT_EQ(topAndLanguages().substr(topAndLanguages().find('/')), "/ Polish English");
    EXPECT_EQ(l->getHeader()->getArrowDir(1), FALSE);
    click(3);  // queue, descending
    // Only Languages has anything queued among the top-level rows, with 3; the others tie at 0, so
    // just the first name, 10 characters with its space, is compared.
    EXPECT_EQ(topAndLanguages().substr(0, 10), "Languages ");
    EXPECT_EQ(topAndLanguages().substr(topAndLanguages().find('/')), "/ English Polish");
}

TEST_F(CatListDialogTest, TheNameColumnTakesWhatTheNumberColumnsLeave) {
    // The arguments are the list's width, the scroll bar's, the number of columns and the width of
    // a number column. Four columns leave 480 - 0 - 3 * 80 = 240, and two leave 480 - 15 - 90 =
    // 375.
    EXPECT_EQ(nameColumnWidth(480, 0, 4, 80), 240);
    EXPECT_EQ(nameColumnWidth(480, 15, 2, 90), 375);
    // Field 0 is the name, so field 2 of this row is 17. A field the row does not have reads as 0.
    EXPECT_EQ(rowNumberField("Verbs\t2\t17\t3", 2), 17);
    EXPECT_EQ(rowNumberField("Verbs", 1), 0);

    open(0x00);
    myFoldingList* l = static_cast<myFoldingList*>(list());
    FXFont* font = app()->getNormalFont();
    // The longest of the three number headers sets the width for all of them. The \| 1 makes the
    // part taken from the font height odd: a height of 16 gives 8 and then 9, a height of 15 gives
    // 7 and stays 7.
    int expected = font->getTextWidth(FXString("For review")) + ((font->getFontHeight() / 2) | 1) + 14;
    EXPECT_EQ(l->numberColumnWidth, expected);
    for (int i = 1; i < 4; i++) EXPECT_EQ(l->getHeaderSize(i), expected);
    // The vertical scroll bar takes room from the name column only while it is shown.
    int bar = l->verticalScrollBar()->shown() ? l->verticalScrollBar()->getDefaultWidth() : 0;
    EXPECT_EQ(l->getHeaderSize(0), l->getWidth() - bar - 3 * expected);
    close();

    open(0x03);
    // close() deleted the first list along with its dialog, so the pointer has to be fetched
    // again. With "Queue" as the only number column the width follows that shorter text.
    l = static_cast<myFoldingList*>(list());
    EXPECT_EQ(l->numberColumnWidth, font->getTextWidth(FXString("Queue")) + ((font->getFontHeight() / 2) | 1) + 14);
}

TEST_F(CatListDialogTest, OptionsReachTheApplicationAndTheOwner) {
    // Set before the chooser opens, because the menu takes its current entry from it: true gives
    // entry 1, the random force.
    theApp->randomforce = true;
    open(0x01);
    FXOptionMenu* menu = gui::findWidget<FXOptionMenu>(dialog);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCurrentNo(), 1);
    dialog->handle(menu, FXSEL(SEL_COMMAND, catListDialog::ID_NORMAL_FORCE), nullptr);
    EXPECT_FALSE(theApp->randomforce);
    dialog->handle(menu, FXSEL(SEL_COMMAND, catListDialog::ID_RANDOM_FORCE), nullptr);
    EXPECT_TRUE(theApp->randomforce);
    close();

    theApp->autograb_replace_questionpart = false;
    open(0xE8);
    // findWidget returns the first match, and with 0xE8 the replace check comes before the one for
    // the queue.
    FXCheckButton* replace = gui::findWidget<FXCheckButton>(dialog);
    // The check button takes its state from the application on an update, so the update has to run
    // before the state is read.
    update();
    EXPECT_FALSE(replace->getCheck());
    // The second TRUE asks for a notification, so the check sends its command as if the user had
    // clicked it. The update afterwards shows that the application's value keeps it checked and
    // does not undo it.
    replace->setCheck(TRUE, TRUE);
    EXPECT_TRUE(theApp->autograb_replace_questionpart);
    update();
    EXPECT_TRUE(replace->getCheck());
    close();

    // The queue's and the add-to-queue checks speak to the main window.
    open(0x03);
    // This form of the chooser has a single check button, so the first one found is Random; with
    // 0xA8 below it is the one that adds to the queue.
    gui::findWidget<FXCheckButton>(dialog)->setCheck(TRUE, TRUE);
    EXPECT_TRUE(main->commanded(mainWindowIds::ID_RANDOM_QUEUE));
    close();
    open(0xA8);
    gui::findWidget<FXCheckButton>(dialog)->setCheck(TRUE, TRUE);
    EXPECT_TRUE(main->commanded(mainWindowIds::ID_ADD_TO_QUEUE));
}

TEST_F(CatListDialogTest, TheButtonOrderOptionTurnsTheRowRound) {
    // The option is set both in the application object and in the registry, and before open, since
    // the order of the buttons is settled while the dialog is built.
    theApp->buttonsorder = 1;
    app()->reg().writeIntEntry("SETTINGS", "buttonsorder", 1);
    open(0xA8);
    EXPECT_EQ(gui::describeWindow(dialog).buttons, (std::vector<std::string>{"Cancel", "Create", "Select"}));
    FXint checkX = 0, selectX = 0, y = 0;
    // Widgets in different frames have positions relative to their own parents, so both corners
    // are translated into the dialog's coordinates before they are compared.
    gui::findWidget<FXCheckButton>(dialog)->translateCoordinatesTo(checkX, y, dialog, 0, 0);
    gui::findButton(dialog, FXDialogBox::ID_ACCEPT)->translateCoordinatesTo(selectX, y, dialog, 0, 0);
    EXPECT_GT(checkX, selectX);
}

TEST_F(CatListDialogTest, CancelAfterResizingKeepsTheNewSize) {
    dialog = new catListDialog(main, 0x00, "Select a Category", nullptr);
    // The resize happens inside the modal loop and is followed by Cancel, so execute returns 0;
    // the new size must be kept although the choice is refused.
    modals().arm([](FXTopWindow* d) {
        d->resize(530, 410);
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 0u);
    close();
    EXPECT_EQ(theApp->width_catdialog, 530);
    EXPECT_EQ(theApp->height_catdialog, 410);
    // Reads the saved settings as text, which shows that the width reaches the file and not just
    // the application object.
    EXPECT_NE(gui().saveAndReadSettings().find("width_catdialog=530"), std::string::npos);
}

// Answers the name dialog with a name (and the choice of a main category).
gui::ModalSeam::Answer typeName(const std::string& name, int mode = -1) {
    // The name and mode are captured by value because the answer runs later, from the name
    // dialog's modal loop, when typeName has long returned.
    return [name, mode](FXTopWindow* d) {
        // The name field is the one whose Enter accepts: the choice is a field too.
        static_cast<FXTextField*>(gui::findWidget(d, [](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == FXDialogBox::ID_ACCEPT;
        }))->setText(name.c_str());
        // With the default of -1 the choice is left as the dialog set it; 0 or more selects that
        // entry, and 1 is the main category.
        if (mode >= 0) gui::findWidget<FXComboBox>(d)->setCurrentItem(mode);
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

TEST_F(CatListDialogTest, CreatesCategoriesUnderTheCurrentOneOrAsRoots) {
    open(0x88);
    // The current row decides the parent, so it is set before each command that creates a
    // category.
    dialog->selectCategory(idOf(english));
    modals().arm(typeName("Nouns"));
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_NEW_SUBCATEGORY), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "New Category Name");
    int nouns = find_category_by_name_or_path("Languages/English/Nouns");
    // The look-up gives a negative index for an unknown path. Stopping here keeps that index from
    // being used below.
    ASSERT_GE(nouns, 0);
    EXPECT_EQ(dialog->getChosenCategory(), nouns);
    // The new row has to appear at once under English, two levels deep and with all counts at
    // zero.
    EXPECT_EQ(treeOf(list()).find("    Nouns|0|0|0\n") != std::string::npos, true);

    // "Create": the name dialog offers the sub-category or a main category.
    dialog->selectCategory(idOf(english));
    modals().arm(typeName("History", 1));
    ASSERT_NE(gui::findButton(dialog, catListDialog::ID_NEW_CATEGORY), nullptr);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_NEW_CATEGORY), nullptr);
    int history = find_category_by_name_or_path("History");
    ASSERT_GE(history, 0);
    EXPECT_TRUE(is_root_cat(history));
    EXPECT_EQ(dialog->getChosenCategory(), history);

    // An existing name under that parent selects that category and changes nothing.
    mark_db_modified(kStart);
    // The modification time has just been set to kStart. If it and the number of categories are
    // both unchanged afterwards, the command neither added a category nor marked the database as
    // changed.
    int count = get_cat_count();
    dialog->selectCategory(idOf(languages));
    modals().arm(typeName("Polish"));
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_NEW_SUBCATEGORY), nullptr);
    EXPECT_EQ(get_cat_count(), count);
    EXPECT_EQ(get_db_modified_time(), kStart);
    // Polish is looked up by path and not through the index from SetUp, because categories have
    // been added since then.
    EXPECT_EQ(dialog->getChosenCategoryId(), idOf(find_category_by_name_or_path("Languages/Polish")));

    // Cancelled: nothing is added.
    modals().arm(gui::ModalSeam::cancel());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_NEW_SUBCATEGORY), nullptr);
    EXPECT_EQ(get_cat_count(), count);
}

// Create, clicked with a category chosen, offers its subcategory under the
// category's name as it is: "&" is no hot key in the closed choice, in
// English and Polish. What a label draws is its text without the hot-key
// marks (their letter is underlined instead); a field draws its text whole.
TEST_F(CatListDialogTest, CreateOffersTheSubcategoryOfTheNameAsItIs) {
    // Gathers the text of every visible label and text field. Hidden widgets are passed over, so
    // the closed choice counts only with what it shows; returning false keeps the walk going to
    // the end.
    auto drawn = [](FXTopWindow* d) {
        std::vector<std::string> texts;
        gui::findWidget(d, [&](FXWindow* w) {
            if (!w->shown()) return false;
            if (w->isMemberOf(FXMETACLASS(FXLabel))) texts.push_back(static_cast<FXLabel*>(w)->getText().text());
            if (w->isMemberOf(FXMETACLASS(FXTextField)))
                texts.push_back(static_cast<FXTextField*>(w)->getText().text());
            return false;
        });
        return texts;
    };
    for (int language : {1, 2}) {
        // Both names would change if "&" were read as a hot-key mark: "A&&B" would show as "A&B",
        // and "Tom & Jerry" would lose its "&".
        for (const char* name : {"A&&B", "Tom & Jerry"}) {
            const std::string suffix = std::string(name[0] == 'A' ? "_ab" : "_tom") + (language == 2 ? "_pl" : "_en");
            SCOPED_TRACE(suffix);
            // The language is set before open because texts are chosen while the widgets are
            // built. In the second round find_or_add_cat finds the category made in the first.
            interfaceLanguage = language;
            int parent = find_or_add_cat(name, -1);
            open(0x88);
            dialog->selectCategory(idOf(parent));
            std::string offered = std::string(language == 2 ? "Stwórz podkategorię kategorii \"" : "Create subcategory of \"") +
                                  name + "\"";
            std::vector<std::string> shown;
            std::string shot = gui::screenshotFolder() + "category_name_choice" + suffix + ".png";
            // The callback reads the texts first and then cancels the name dialog, so nothing is
            // created under the parent.
            modals().arm(gui::ModalSeam::screenshot(shot, [&](FXTopWindow* d) {
                shown = drawn(d);
                gui::ModalSeam::cancel()(d);
            }));
            FXButton* create = gui::findButton(dialog, catListDialog::ID_NEW_CATEGORY);
            ASSERT_NE(create, nullptr);
            // Here the button is clicked with the pointer rather than sent a command, so the
            // dialog is given the focus first.
            input().focus(dialog);
            input().click(create);
            // The click returns before the name dialog has run its course. The wait ends when the
            // armed answer has been used and no modal window is left; only then is `shown`
            // complete.
            ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
            EXPECT_NE(std::find(shown.begin(), shown.end(), offered), shown.end())
                << ::testing::PrintToString(shown);
            close();
        }
    }
}

// A name is refused only where a sibling already has it: Polish cannot become English beside it,
// but the top-level Empty can.
TEST_F(CatListDialogTest, RenamesInPlaceAndRefusesASiblingsName) {
    open(0x08);
    dialog->selectCategory(idOf(polish));
    mark_db_modified(kStart);
    // The double quote typed here comes back as an apostrophe, both in the engine and in the row.
    modals().arm(typeName("Pol\"ski"));
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_RENAME), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Category Name Edit");
    EXPECT_STREQ(get_cat(polish)->name, "Pol'ski");  // stored as every category name is
    EXPECT_NE(get_db_modified_time(), kStart);
    // Only the name part of the row's text is replaced; the three counts behind the tabs stay.
    EXPECT_EQ(list()->getCurrentItem()->getText(), "Pol'ski\t1\t0\t1");

    // English is a sibling: refused with a message.
    modals().arm(typeName("English"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    // One command meets two dialogs, and the two answers armed above are used in that order: the
    // name dialog first, then the message box.
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_RENAME), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Category Already Exists");
    EXPECT_EQ(modals().shown().back().texts, std::vector<std::string>{"Category having the name already exists."});
    EXPECT_STREQ(get_cat(polish)->name, "Pol'ski");

    // A root may take a sub-category's name.
    dialog->selectCategory(idOf(empty));
    modals().arm(typeName("English"));
    dialog->handle(dialog, FXSEL(SEL_COMMAND, catListDialog::ID_RENAME), nullptr);
    EXPECT_STREQ(get_cat(empty)->name, "English");
}

// Works the chooser with real pointer and keyboard events instead of messages sent to it, so
// focus, timing and the rows' places on screen matter here.
class CatListDialogInputTest : public CatListDialogTest {
protected:
    // Drags with the real pointer from one point of the list to another;
    // returns once the list has handled the release.
    void drag(FXint x0, FXint y0, FXint x1, FXint y1) {
        runFor(app()->getClickSpeed() + 100);  // no double click with the last drag's release
        input().focus(dialog);
        input().moveTo(list(), x0, y0);
        input().pressButton(1);
        runUntilIdle();
        // The pointer moves in six steps, each handled before the next, so that the list sees
        // motion while the button is down and not a single jump. Multiplying before dividing makes
        // the last step land exactly on the target.
        for (int step = 1; step <= 6; step++) {
            input().moveTo(list(), x0 + (x1 - x0) * step / 6, y0 + (y1 - y0) * step / 6);
            runUntilIdle();
        }
        settleDrag();
        input().releaseButton(1);
        runUntilIdle();
    }
    // A point on a row's text in list coordinates: found by asking the list.
    void pointOf(FXFoldingItem* row, FXint& x, FXint& y) {
        // The row is scrolled into view and the layout settled first, because the coordinates hold
        // only for the present scroll position.
        list()->makeItemVisible(row);
        settle();
        x = list()->getWidth() / 3;
        for (y = 0; y < list()->getHeight(); y++)
            if (list()->getItemAt(x, y) == row) break;
        // The scan stops at the row's topmost pixel; four more move the point inside the row,
        // clear of its neighbour's edge.
        y += 4;
    }
};

TEST_F(CatListDialogInputTest, AUserPicksACategoryWithThePointerAndTheKeyboard) {
    open(0x08);
    FXint x = 0, y = 0;
    pointOf(rowNamed(list(), "Empty"), x, y);
    // The click and the keys are separate steps, so the keys come after the list has been given
    // the click that makes Empty current. Return then accepts the dialog from the keyboard.
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow*) {
            input().focus(dialog);
            input().moveTo(list(), x, y);
            input().pressButton(1);
            input().releaseButton(1);
        },
        [&](FXTopWindow*) {
            input().tapKey(KEY_Up);
            input().tapKey(KEY_Return);
        }));
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(dialog->getChosenCategory(), languages);  // the row above Empty: Languages, folded
}

TEST_F(CatListDialogInputTest, DraggingARowReparentsItsCategory) {
    open(0x88);
    // Both parents are unfolded so that Polish and Verbs are on screen as rows that can be dragged
    // and dropped on.
    list()->expandTree(rowNamed(list(), "Languages"));
    list()->expandTree(rowNamed(list(), "English"));
    settle();
    FXint x0, y0, x1, y1;
    // Polish onto Verbs.
    pointOf(rowNamed(list(), "Polish"), x0, y0);
    pointOf(rowNamed(list(), "Verbs"), x1, y1);
    drag(x0, y0, x1, y1);
    // The move is waited for by path: Polish is found there only once it lies under Verbs.
    ASSERT_TRUE(runUntil([&] { return find_category_by_name_or_path("Languages/English/Verbs/Polish") >= 0; }));
    // After a drop onto a row the new parent is the chosen category; after the drop on empty space
    // further down it is the moved category itself.
    EXPECT_EQ(dialog->getChosenCategoryId(), idOf(find_category_by_name_or_path("Languages/English/Verbs")));
    // The counts follow the move: Verbs and English each go from 2 items to 3 with Polish below
    // them, while Languages had it counted already and stays at 3.
    EXPECT_EQ(treeOf(list()),
              "root|2|1|0\nLanguages|3|2|3\n  English|3|2|3\n    Verbs|3|2|3\n      Polish|1|0|1\nEmpty|0|0|0\n");

    // Languages onto its own descendant Verbs: refused.
    pointOf(rowNamed(list(), "Languages"), x0, y0);
    pointOf(rowNamed(list(), "Verbs"), x1, y1);
    drag(x0, y0, x1, y1);
    EXPECT_TRUE(is_root_cat(find_category_by_name_or_path("Languages")));

    // English onto the empty part of the list: a root.
    pointOf(rowNamed(list(), "English"), x0, y0);
    // Ten pixels above the list's lower edge lies under the last row, so the drop hits no
    // category.
    drag(x0, y0, x0, list()->getHeight() - 10);
    ASSERT_TRUE(runUntil([&] { return is_root_cat(find_category_by_name_or_path("English")); }));
    EXPECT_EQ(dialog->getChosenCategoryId(), idOf(find_category_by_name_or_path("English")));
    // English takes its whole subtree along, which leaves Languages with nothing to count: 0 in
    // every column.
    EXPECT_EQ(treeOf(list()),
              "root|2|1|0\nLanguages|0|0|0\nEnglish|3|2|3\n  Verbs|3|2|3\n    Polish|1|0|1\nEmpty|0|0|0\n");
}

TEST_F(CatListDialogInputTest, RightClickOnARowOffersTheCategoryCommands) {
    open(0x08);
    FXint x, y;
    pointOf(rowNamed(list(), "Empty"), x, y);
    std::vector<std::string> entries;
    // The popup runs a modal loop of its own: read it from a timer and close it.
    Later reader(app(), [&] { return app()->getModalWindow() && app()->getModalWindow()->isMemberOf(FXMETACLASS(FXMenuPane)); }, [&] {
        // The modal window is fetched and tested again before its children are read as menu
        // entries.
        FXWindow* pane = app()->getModalWindow();
        if (!pane || !pane->isMemberOf(FXMETACLASS(FXMenuPane))) return;
        for (FXWindow* w = pane->getFirst(); w; w = w->getNext())
            entries.push_back(static_cast<FXMenuCaption*>(w)->getText().text());
        screenshot("cat_list_popup_en");
        // Closing the pane ends its modal loop; the test could not get past the pop-up otherwise.
        static_cast<FXPopup*>(pane)->popdown();
    });
    input().focus(dialog);
    input().moveTo(list(), x, y);
    input().pressButton(3);
    input().releaseButton(3);
    // The entries are filled in by the timer, so the test waits until there are some before
    // comparing them.
    ASSERT_TRUE(runUntil([&] { return !entries.empty(); }));
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Rename...", "Create a new sub-category...", "Create a new category..."}));

    // Over no row, or without CATLIST_CREATE, nothing pops up.
    bool popped = false;
    Later watcher(app(), 300, [&] { popped = app()->getModalWindow() != nullptr; });
    input().moveTo(list(), x, list()->getHeight() - 10);
    input().pressButton(3);
    input().releaseButton(3);
    // The watcher looks 300 ms after it is set, and running for 500 ms makes sure it has looked
    // before `popped` is tested.
    runFor(500);
    EXPECT_FALSE(popped);
}

// A command of the row's pop-up opens its dialog once the menu is down and
// has let the keyboard go: the name typed into it and Enter make the
// sub-category under the current row.
TEST_F(CatListDialogInputTest, PopupCommandsDialogTakesTheKeyboard) {
    open(0x08);
    FXint x, y;
    pointOf(rowNamed(list(), "Empty"), x, y);
    input().focus(dialog);
    input().moveTo(list(), x, y);
    input().pressButton(1);
    input().releaseButton(1);
    // The new category goes under the current row, so the left click must have taken effect before
    // the menu is opened.
    ASSERT_TRUE(runUntil([&] { return list()->getCurrentItem() == rowNamed(list(), "Empty"); }));
    runFor(app()->getClickSpeed() + 100);  // the right click makes no double click with the left one

    // The entry is picked by its text, so its place in the menu does not matter.
    gui::PopupClick entry(app(), input(),
                          [](FXMenuCommand* c) { return c->getText() == "Create a new sub-category..."; });
    // The first step only gives the name dialog the focus; typing waits for the second step, so
    // that no key is lost to another window.
    modals().arm(gui::ModalSeam::then(
        [this](FXTopWindow* d) { input().focus(d); },
        [this](FXTopWindow*) {
            input().type("Nouns");
            input().tapKey(KEY_Return);
        }));
    ASSERT_TRUE(entry.rightClickThrough(modals()));
    // Checks that the menu has let go after the dialog was answered; the new category below shows
    // that the typed name and Enter arrived in the right window.
    entry.expectMenuLetGo();
    EXPECT_GE(find_category_by_name_or_path("Empty/Nouns"), 0);
}

}  // namespace

namespace {

// Pictures of the chooser in its richest forms, for looking at.
class CatListDialogPictures : public CatListDialogTest {
protected:
    // Takes one picture for each of three option sets and checks the buttons of each. Subclasses
    // supply the language through settings(), while the argument only names the file.
    void take(const std::string& language) {
        theApp->clozestring = "[...]";
        for (FXuint options : {0x01u, 0xE8u, 0x03u}) {
            open(options, options == 0xE8
                              ? langText("Select a Category For New Items", "Wybierz kategorię dla nowych elementów")
                              : langText("Select categories", "Wybierz kategorie"));
            list()->expandTree(rowNamed(list(), "Languages"));
            list()->expandTree(rowNamed(list(), "English"));
            input().focus(dialog);
            settle();
            char name[64];
            // The options go into the name as two hexadecimal digits, for example
            // "cat_list_01_en", so the pictures do not overwrite each other.
            snprintf(name, sizeof name, "cat_list_%02x_%s", options, language.c_str());
            screenshot(name, dialog);
            // Every button and check lies whole inside the window and shows its whole label.
            gui::findWidget(dialog, [&](FXWindow* w) {
                if (!w->isMemberOf(FXMETACLASS(FXButton)) && !w->isMemberOf(FXMETACLASS(FXCheckButton))) return false;
                FXint x = 0, y = 0;
                // Positions are relative to a widget's parent, so the left edge is translated to
                // the dialog's coordinates before it is held against the dialog's width.
                w->translateCoordinatesTo(x, y, dialog, 0, 0);
                SCOPED_TRACE(static_cast<FXLabel*>(w)->getText().text());
                EXPECT_GE(x, 0);
                EXPECT_LE(x + w->getWidth(), dialog->getWidth());
                // The default width is what the widget asks for with its present label. Anything
                // narrower would cut the text, which longer translations would show first.
                EXPECT_GE(w->getWidth(), w->getDefaultWidth());
                return false;
            });
            close();
        }
    }
};

class CatListDialogPicturesPolish : public CatListDialogPictures {
protected:
    // The language comes from the settings text here, so the application starts in Polish and is
    // not switched afterwards.
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(CatListDialogPictures, English) { take("en"); }

TEST_F(CatListDialogPicturesPolish, Polish) {
    take("pl");
    // The pictures do not check the header texts, so a plain chooser with all four columns is
    // opened for that.
    open(0x00);
    EXPECT_EQ(headersOf(list()), "Kategoria|Jednostek|Do powtórki|W kolejce");
}

}  // namespace
