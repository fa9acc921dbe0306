// Choosing entries in the knowledge manager with the real pointer and keys:
// a click, Ctrl+click, Shift+click, Shift+End, Shift+Home, Shift+arrows and
// Ctrl+A choose what they always chose (ranges take in the entries of
// collapsed categories between their ends, as the toolkit's tree does), and
// the commands then act on those: the context menu's export writes them,
// Delete deletes them, a drag moves them. After every step the tree's record
// of its selection is checked against the selection itself and against what
// the window was told, also while filters remove entries and the tree is
// built anew.
#include <fxkeys.h>

#include <string>
#include <vector>

#include "engine/export_formats.h"
#include "gui/popup_click.h"
#include "knowledge_manager_fixture.h"
#include "temp_dir.h"

namespace {

typedef std::vector<std::string> labels;

class KnowledgeManagerSelection : public KnowledgeManagerTest {
protected:
    // The window with every category expanded but "Empty", whose "Deeper"
    // stays out of sight between "Empty" and "Apfel".
    void openExpanded() {
        open();
        for (const char* c : {"root", "Languages", "Zeta", "Late child"}) tree()->expandTree(entry(c), true);
        settle();
        input().focus(window);
        tree()->setFocus();
        settle();
    }
    // The chosen entries in tree order, after checking that the tree's record
    // is its selection and the window was told the same.
    labels chosen() {
        labels out;
        recordedTreeList::entrySet selected;
        for (FXTreeItem* e : allEntries())
            if (e->isSelected()) {
                out.push_back(knowledge_manager::entryLabel(e).text());
                selected.insert(e);
            }
        EXPECT_EQ(window->getTree()->selectedItems(), selected) << "the tree's record drifted from its selection";
        EXPECT_EQ(window->selected(), selected) << "the window was told another selection";
        return out;
    }
    // Input that has reached the tree and been handled.
    void handled() { runUntilIdle(); }
    void click(const std::string& label, FXuint modifier = 0) {
        if (modifier) input().pressKey(modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L);
        clickEntry(label);
        if (modifier) input().releaseKey(modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L);
        handled();
        // The next click is no double click.
        runFor(app()->getClickSpeed() + 50);
    }
    void key(FXuint keysym, FXuint modifiers = 0) {
        input().tapKey(keysym, modifiers);
        handled();
    }
};

TEST_F(KnowledgeManagerSelection, ClicksAndKeysChooseAsTheTreeAlwaysChose) {
    openExpanded();
    const labels everything = {"root", "Languages", "Empty", "Deeper", "Apfel", "Brot", "Hund <img> animal",
                               "Katze", "Zug", "Root question", "Zeta", "Late child", "Late item"};
    ASSERT_EQ(chosen(), labels{"root"}) << "the first entry is chosen when the window opens";
    const struct {
        const char* what;
        std::function<void()> act;
        labels expected;
    } steps[] = {
        {"click", [&] { click("Apfel"); }, {"Apfel"}},
        {"Ctrl+click", [&] { click("Katze", CONTROLMASK); }, {"Apfel", "Katze"}},
        {"Ctrl+click on a chosen one", [&] { click("Apfel", CONTROLMASK); }, {"Katze"}},
        // From the anchor the last Ctrl+click set, up over a collapsed
        // category; the entry clicked is the anchor from then on.
        {"Shift+click", [&] { click("Languages", SHIFTMASK); }, {"Languages", "Empty", "Deeper", "Apfel", "Katze"}},
        {"Shift+End",
         [&] { key(KEY_End, SHIFTMASK); },
         labels(everything.begin() + 1, everything.end())},
        {"Shift+Home", [&] { key(KEY_Home, SHIFTMASK); }, {"root", "Languages"}},
        {"Shift+Down", [&] { key(KEY_Down, SHIFTMASK); }, {"Languages"}},
        {"click", [&] { click("Zug"); }, {"Zug"}},
        {"Shift+Up twice",
         [&] {
             key(KEY_Up, SHIFTMASK);
             key(KEY_Up, SHIFTMASK);
         },
         {"Hund <img> animal", "Katze", "Zug"}},
        {"Shift+Down past the anchor",
         [&] {
             for (int i = 0; i < 3; i++) key(KEY_Down, SHIFTMASK);
         },
         {"Zug", "Root question"}},
        {"Down", [&] { key(KEY_Down); }, {"Zeta"}},
        {"Ctrl+A", [&] { key(KEY_a, CONTROLMASK); }, everything},
        {"click on one of all", [&] { click("Root question"); }, {"Root question"}},
        {"Shift+click up to the top",
         [&] { click("root", SHIFTMASK); },
         {"root", "Languages", "Empty", "Deeper", "Apfel", "Brot", "Hund <img> animal", "Katze", "Zug", "Root question"}},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(chosen(), step.expected) << step.what;
    }
    EXPECT_EQ(knowledge_manager::entryLabel(tree()->getCurrentItem()), "root");
}

// The commands over entries chosen by clicks: the context menu's Export To
// TN writes them in tree order, Delete deletes them after Yes, and a drag
// moves a Shift-chosen range into another category.
TEST_F(KnowledgeManagerSelection, CommandsActOnTheEntriesClicksChose) {
    openExpanded();
    click("Apfel");
    click("Katze", SHIFTMASK);
    ASSERT_EQ(chosen(), (labels{"Apfel", "Brot", "Hund <img> animal", "Katze"}));
    const std::string path = folder.file("chosen.txt");
    modals().arm([path](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    gui::PopupClick exportTn(app(), input(), "Export", [](FXMenuCommand* c) { return c->getText() == "Export To TN Format.."; });
    FXint x, y;
    ASSERT_TRUE(pointOf(entry("Brot"), x, y));
    input().moveTo(tree(), x, y);
    ASSERT_TRUE(exportTn.rightClickThrough(modals()));
    EXPECT_EQ(modals().shown().back().texts[0], "4 items saved in file " + path);
    EXPECT_EQ(read_file(path),
              "<category name=\"Languages\">\n\n<q>Apfel</q>\n<a>apple</a>\n\n<q>Brot</q>\n<a>bread</a>\n\n"
              "<q><b>Hund</b> <img>dog.png</img>\nanimal</q>\n<a>dog</a>\n\n<q>Katze</q>\n<a>cat</a>\n\n</category>\n\n");
    EXPECT_EQ(chosen(), (labels{"Apfel", "Brot", "Hund <img> animal", "Katze"}));

    // A range dragged onto another category moves there whole.
    click("Zug");
    click("Root question", SHIFTMASK);
    ASSERT_EQ(chosen(), (labels{"Zug", "Root question"}));
    drag("Zug", "Late child");
    EXPECT_EQ(parentLabel("Zug"), "Late child");
    EXPECT_EQ(parentLabel("Root question"), "Late child");
    EXPECT_EQ(rootItem->ctgr, categoryNamed("Late child"));
    EXPECT_EQ(chosen(), (labels{"Root question", "Zug"})) << "in their new category's order";

    // Delete with the key, after Yes: the chosen learning and queued items go.
    input().focus(window);
    click("Brot");
    click("Hund <img> animal", CONTROLMASK);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    key(KEY_Delete);
    EXPECT_TRUE(runUntil([&] { return !entry("Brot") && !entry("Hund <img> animal"); }));
    EXPECT_EQ(modals().shown().back().texts[0], "Delete selected elements?");
    EXPECT_EQ(queuedWithQuestion("Brot"), nullptr);
    EXPECT_EQ(itemWithQuestion("<b>Hund</b> <img>dog.png</img>\nanimal"), nullptr);
    EXPECT_EQ(chosen(), labels{});
}

// Entries that leave the tree while chosen leave the record: those a filter
// no longer shows (removed a step at a time), those a new fill replaces, and
// those its closing takes.
TEST_F(KnowledgeManagerSelection, TheRecordFollowsEntriesThatLeaveTheTree) {
    const int wholeFill = kmFillStep;
    kmFillStep = 2;
    openExpanded();
    key(KEY_a, CONTROLMASK);
    EXPECT_EQ(chosen().size(), 13u);
    setFilter(KM_FILTER_QUEUED);
    EXPECT_TRUE(runUntil([&] { return !window->fillPending(); }));
    EXPECT_EQ(chosen(), (labels{"root", "Languages", "Empty", "Deeper", "Brot", "Zug", "Zeta", "Late child"}));
    setFilter(KM_FILTER_ALL);
    EXPECT_TRUE(runUntil([&] { return !window->fillPending(); }));
    click("Katze");
    window->fillTree(-1, nullptr, nullptr);
    EXPECT_TRUE(runUntil([&] { return !window->fillPending(); }));
    EXPECT_EQ(chosen(), labels{});
    EXPECT_TRUE(window->getTree()->selectedItems().empty());
    kmFillStep = wholeFill;
}

}  // namespace
