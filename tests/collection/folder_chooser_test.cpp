// The database folder chooser: its rules on temporary folders, then the real
// dialog: which folders it lets the user open or turn into a new database,
// the new database folder inside a non-empty one, the folders made from the
// field, the previously-opened list in the registry, the tree's pictures and
// screenshots in both languages.
#include "collection/folder_chooser_rules.h"
#include "collection/tn_open_dialog.h"

#include <string>
#include <sys/stat.h>

#include "engine/paths.h"
#include "framework/language.h"
#include "gui/gui_test.h"
#include "temp_dir.h"

namespace {

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A tree of folders: the open database, another database holding only
// weights.bin, a folder with only a hidden entry, a non-empty one, an
// unreadable one, and a database folder with a subfolder.
class FolderTree {
public:
    FolderTree() {
        for (const char* f : {"open", "other", "empty", "full", "locked", "nested", "nested/inner"})
            mkdir(dir.file(f).c_str(), 0755);
        dir.write("open/elements.bin", "x");
        dir.write("other/weights.bin", "x");
        dir.write("empty/.hidden", "x");
        dir.write("full/notes.txt", "x");
        dir.write("nested/elements.xml", "x");
        chmod(dir.file("locked").c_str(), 0);
    }
    ~FolderTree() { chmod(dir.file("locked").c_str(), 0755); }
    std::string operator()(const std::string& name) const { return dir.file(name); }
    TempDir dir;
};

TEST(FolderChooserRules, WhatTheChooserOffersForAFolder) {
    FolderTree tree;
    const std::string open = tree("open");
    const struct {
        std::string path;
        bool accept, createNew, databaseIcon, badIcon;
    } cases[] = {
        {tree("open"), false, false, false, false},        // the open database itself
        {tree("open") + "/", false, false, false, false},  // ... with a trailing '/'
        {tree("other"), true, false, true, false},         // weights.bin alone makes a database
        {tree("nested"), true, false, true, false},
        {tree("empty"), false, true, false, false},
        {tree("full"), false, true, false, false},
        {tree("locked"), false, false, false, true},  // no permission bits
        {tree("missing"), false, false, false, true},
    };
    for (const auto& c : cases) {
        folderChoice choice = chooseFolder(c.path.c_str(), open.c_str());
        EXPECT_EQ(choice.accept, c.accept) << c.path;
        EXPECT_EQ(choice.createNew, c.createNew) << c.path;
        EXPECT_EQ(choice.databaseIcon, c.databaseIcon) << c.path;
        EXPECT_EQ(choice.badIcon, c.badIcon) << c.path;
    }
    EXPECT_TRUE(folderLooksEmpty(tree("empty").c_str())) << "hidden entries do not count";
    EXPECT_FALSE(folderLooksEmpty(tree("full").c_str()));
    EXPECT_EQ(listFolderForSubfolder(tree("nested").c_str()), LISTING_HAS_SUBFOLDER);
    EXPECT_EQ(listFolderForSubfolder(tree("full").c_str()), LISTING_NO_SUBFOLDER);
    EXPECT_EQ(listFolderForSubfolder(tree("missing").c_str()), LISTING_UNREADABLE);
}

TEST(FolderChooserRules, TypedFolderIsMadeWithUpToTwoMissingLevelsAbove) {
    TempDir dir;
    createFolderLevels((dir.file("a/b/c")).c_str());
    EXPECT_TRUE(isFolder(dir.file("a/b/c")));
    createFolderLevels((dir.file("w/x/y/z/")).c_str());
    EXPECT_FALSE(isFolder(dir.file("w"))) << "four missing levels: nothing is made";
    createFolderLevels((dir.file("a/b/d")).c_str());
    EXPECT_TRUE(isFolder(dir.file("a/b/d")));
}

class FolderChooserTest : public gui::GuiTest {
protected:
    void SetUp() override {
        gui::GuiTest::SetUp();
        owner = new FXMainWindow(app(), "owner", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 200);
        owner->create();
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", tree("open").c_str());
    }
    void TearDown() override {
        delete owner;
        path_to_data_dir[0] = 0;
        gui::GuiTest::TearDown();
    }
    // A shown chooser on a folder, with its state brought up to date.
    TNOpenDialog* openChooser(FXuchar mode, const std::string& folder) {
        TNOpenDialog* d = new TNOpenDialog(owner, mode, "Chooser", 0, 0, 0, 400, 300);
        d->showHiddenFiles(true);
        d->setDirectory(folder.c_str());
        d->create();
        d->show(PLACEMENT_SCREEN);
        goTo(d, folder);
        // What the window shows of its state comes from its update handlers,
        // which an idle loop reaches one window at a time: all of them now.
        app()->forceRefresh();
        return d;
    }
    // What the toolkit does when the user moves to a folder in the tree.
    void goTo(TNOpenDialog* d, const std::string& folder) {
        d->setDirectory(folder.c_str());
        d->dirSelector()->onClicked(nullptr, 0, nullptr);
        runUntilIdle();
    }
    std::string registry(int n) {
        return app()->reg().readStringEntry("OpenedTNDBS", FXStringFormat("FILE%d", n).text(), "");
    }
    FolderTree tree;
    FXMainWindow* owner = nullptr;
};

TEST_F(FolderChooserTest, ButtonsFollowTheFolderInTheField) {
    TNOpenDialog* d = openChooser(0, tree("open"));
    TNDirSelector* s = d->dirSelector();
    const struct {
        const char* name;
        bool accept, createNew;
    } cases[] = {{"open", false, false}, {"other", true, false}, {"empty", false, true},
                 {"full", false, true},  {"locked", false, false}};
    for (const auto& c : cases) {
        goTo(d, tree(c.name));
        EXPECT_EQ(s->acceptButton()->isEnabled(), c.accept) << c.name;
        EXPECT_EQ(s->createNewButton()->isEnabled(), c.createNew) << c.name;
    }
    // A double click accepts only where Open is enabled.
    goTo(d, tree("full"));
    s->onDoubleClicked(nullptr, 0, nullptr);
    EXPECT_TRUE(d->shown()) << "a folder without a database is not accepted";
    delete d;
}

TEST_F(FolderChooserTest, AcceptReturnsTheFieldAndRemembersItInOpenModeOnly) {
    for (FXuchar mode : {0, 1}) {
        app()->reg().deleteSection("OpenedTNDBS");
        TNOpenDialog d(owner, mode, "Chooser", 0, 0, 0, 400, 300);
        d.setDirectory(tree("other").c_str());
        EXPECT_EQ(d.dirSelector()->createNewButton()->shown(), mode == 0);
        modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
        ASSERT_EQ(d.execute(PLACEMENT_SCREEN), 1u) << int(mode);
        EXPECT_EQ(std::string(d.getDirectory().text()), tree("other"));
        EXPECT_EQ(registry(1), mode == 0 ? tree("other") : "") << int(mode);
    }
    // The dialog's size is kept for the next one.
    EXPECT_EQ(app()->reg().readIntEntry("Directory Dialog", "width", 0), 400);
    TNOpenDialog cancelled(owner, 0, "Chooser", 0, 0, 0, 200, 100);
    EXPECT_EQ(cancelled.getWidth(), 400);
    cancelled.setDirectory(tree("other").c_str());
    modals().arm(gui::ModalSeam::cancel());
    EXPECT_EQ(cancelled.execute(PLACEMENT_SCREEN), 0u);
}

TEST_F(FolderChooserTest, CreateNewTakesAnEmptyFolderOrMakesANamedOneInside) {
    // Only hidden entries: accepted at once.
    {
        TNOpenDialog d(owner, 0, "Chooser", 0, 0, 0, 400, 300);
        d.setDirectory(tree("empty").c_str());
        modals().arm(gui::ModalSeam::send(TNOpenDialog::ID_CREATE_NEW));
        ASSERT_EQ(d.execute(PLACEMENT_SCREEN), 1u);
        EXPECT_EQ(std::string(d.getDirectory().text()), tree("empty"));
    }
    // Not empty: the proposed name skips the one taken, and Create makes it.
    mkdir(tree("full/tessavoran_database").c_str(), 0755);
    std::string proposed;
    {
        TNOpenDialog d(owner, 0, "Chooser", 0, 0, 0, 400, 300);
        d.setDirectory(tree("full").c_str());
        modals().arm(gui::ModalSeam::send(TNOpenDialog::ID_CREATE_NEW));
        modals().arm([&](FXTopWindow* ask) {
            FXTextField* name = gui::findWidget<FXTextField>(ask);
            proposed = name->getText().text();
            ask->handle(ask, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        ASSERT_EQ(d.execute(PLACEMENT_SCREEN), 1u);
        EXPECT_EQ(proposed, "tessavoran_database_1");
        EXPECT_EQ(std::string(d.getDirectory().text()), tree("full/tessavoran_database_1"));
        EXPECT_TRUE(isFolder(tree("full/tessavoran_database_1")));
        EXPECT_EQ(registry(1), tree("full/tessavoran_database_1"));
    }
    ASSERT_GE(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[2].caption, "Creating New Database");
    EXPECT_EQ(modals().shown()[2].buttons, (std::vector<std::string>{"Create", "Cancel"}));
    // Cancel in the name dialog keeps the chooser open and makes nothing.
    TNOpenDialog* d = openChooser(0, tree("full"));
    modals().arm(gui::ModalSeam::cancel());
    d->handle(d, FXSEL(SEL_COMMAND, TNOpenDialog::ID_CREATE_NEW), nullptr);
    EXPECT_TRUE(d->shown());
    EXPECT_FALSE(isFolder(tree("full/tessavoran_database_2")));
    delete d;
}

TEST_F(FolderChooserTest, EnterInTheFieldOffersToMakeAMissingFolder) {
    TNOpenDialog* d = openChooser(0, tree("open"));
    TNDirSelector* s = d->dirSelector();
    FXTextField* field = s->nameField();
    // Cancelled: nothing is made and the field goes back to the tree's folder.
    field->setText(tree("new/one/two").c_str());
    modals().arm(gui::ModalSeam::cancel());
    s->handle(field, FXSEL(SEL_COMMAND, TNDirSelector::ID_DIRNAME), nullptr);
    EXPECT_FALSE(isFolder(tree("new")));
    EXPECT_EQ(std::string(field->getText().text()), std::string(s->dirList()->getDirectory().text()));
    // OK: the folder and its two missing parents are made, and the tree is there.
    field->setText(tree("new/one/two").c_str());
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    s->handle(field, FXSEL(SEL_COMMAND, TNDirSelector::ID_DIRNAME), nullptr);
    EXPECT_TRUE(isFolder(tree("new/one/two")));
    EXPECT_EQ(std::string(s->dirList()->getDirectory().text()), tree("new/one/two"));
    EXPECT_TRUE(s->createNewButton()->isEnabled());
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, "Create new directory");
    EXPECT_EQ(modals().shown()[1].texts[0], "Create new directory (" + tree("new/one/two") + ")?");
    delete d;
}

// New directory asks for the name with the folder it goes into, shown as it
// is, '&' and all.
TEST_F(FolderChooserTest, NewDirectoryNamesTheFolderItGoesInto) {
    mkdir(tree("R&D @work").c_str(), 0755);
    TNOpenDialog* d = openChooser(0, tree("R&D @work"));
    modals().arm(gui::ModalSeam::cancel());
    d->dirSelector()->handle(d, FXSEL(SEL_COMMAND, TNDirSelector::ID_NEW_DIRECTORY), nullptr);
    ASSERT_EQ(modals().shown().size(), 1u);
    ASSERT_FALSE(modals().shown()[0].texts.empty());
    EXPECT_EQ(modals().shown()[0].texts[0], "Create new directory in: " + tree("R&D @work"));
    delete d;
}

TEST_F(FolderChooserTest, PreviouslyOpenedShowsTheSecondToFourthExistingEntries) {
    // Only FILE1: the label stays, no entry.
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE1", tree("open").c_str());
    {
        TNOpenDialog* d = openChooser(0, tree("open"));
        TNDirSelector* s = d->dirSelector();
        EXPECT_TRUE(s->previousBlock()->shown());
        for (int i = 0; i < 3; i++) EXPECT_FALSE(s->previousEntry(i)->shown()) << i;
        delete d;
    }
    // A missing folder is left out; choosing an entry only goes there.
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE2", tree("gone").c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE3", tree("other").c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE4", tree("a&b").c_str());
    mkdir(tree("a&b").c_str(), 0755);
    {
        TNOpenDialog* d = openChooser(0, tree("open"));
        TNDirSelector* s = d->dirSelector();
        EXPECT_FALSE(s->previousEntry(0)->shown());
        ASSERT_TRUE(s->previousEntry(1)->shown());
        EXPECT_EQ(std::string(s->previousEntry(1)->getText().text()), tree("other")) << "the bare path";
        EXPECT_EQ(std::string(s->previousEntry(2)->getText().text()), tree("a&b"));
        s->handle(s->previousEntry(1), FXSEL(SEL_COMMAND, TNDirSelector::ID_VISIT), nullptr);
        EXPECT_EQ(std::string(d->getDirectory().text()), tree("other"));
        EXPECT_TRUE(s->acceptButton()->isEnabled());
        EXPECT_TRUE(d->shown()) << "choosing an entry does not accept it";
        delete d;
    }
    // None of the first four exists: the whole block goes.
    app()->reg().deleteSection("OpenedTNDBS");
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE1", tree("gone").c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE5", tree("other").c_str());
    TNOpenDialog* d = openChooser(0, tree("open"));
    EXPECT_FALSE(d->dirSelector()->previousBlock()->shown());
    delete d;
}

TEST_F(FolderChooserTest, TreeMarksDatabaseFoldersAndDropsEmptyExpanders) {
    TNOpenDialog* d = openChooser(0, tree("open"));
    FXDirList* list = d->dirSelector()->dirList();
    auto item = [&](const std::string& name) {
        for (FXTreeItem* i = list->getCurrentItem()->getParent()->getFirst(); i; i = i->getNext())
            if (std::string(list->getItemPathname(i).text()) == tree(name)) return i;
        return static_cast<FXTreeItem*>(nullptr);
    };
    ASSERT_TRUE(item("other") && item("full") && item("nested"));
    FXIcon* folderIcon = item("full")->getClosedIcon();
    EXPECT_TRUE(runUntil([&] { return !item("full")->hasItems() && item("other")->getClosedIcon() != folderIcon; }))
        << "no subfolder: no expander";
    runFor(1500);  // the tree's own rescans keep the pictures
    EXPECT_NE(item("other")->getClosedIcon(), folderIcon);
    EXPECT_NE(item("open")->getClosedIcon(), folderIcon);
    EXPECT_NE(item("open")->getClosedIcon(), item("other")->getClosedIcon()) << "the open database has its own";
    EXPECT_EQ(item("nested")->getClosedIcon(), item("other")->getClosedIcon());
    EXPECT_TRUE(item("nested")->hasItems());
    EXPECT_FALSE(item("full")->hasItems());
    // Deleting the dialog while checks are pending leaves nothing behind.
    list->expandTree(item("nested"), TRUE);
    delete d;
    runFor(50);
}

class FolderChooserLookTest : public FolderChooserTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override { return GetParam() == 2 ? "[SETTINGS]\nlanguage=2\n" : ""; }
};

TEST_P(FolderChooserLookTest, Screenshot) {
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE1", tree("open").c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE2", tree("other").c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE3", tree("nested").c_str());
    TNOpenDialog* d = openChooser(0, tree("open"));
    d->setTitle(langText("Open (or Create) Another Database", "Otwórz (lub utwórz nową) bazę nauki"));
    settle();
    screenshot(GetParam() == 2 ? "folder_chooser_pl" : "folder_chooser_en", d);
    EXPECT_EQ(std::string(d->dirSelector()->acceptButton()->getText().text()),
              GetParam() == 2 ? "Otwórz" : "Open");
    // The name dialog of a new database inside a non-empty folder.
    goTo(d, tree("full"));
    modals().arm(gui::ModalSeam::screenshot(
        gui::screenshotFolder() + (GetParam() == 2 ? "new_database_name_pl.png" : "new_database_name_en.png"),
        gui::ModalSeam::cancel()));
    d->handle(d, FXSEL(SEL_COMMAND, TNOpenDialog::ID_CREATE_NEW), nullptr);
    delete d;
}

INSTANTIATE_TEST_SUITE_P(Languages, FolderChooserLookTest, ::testing::Values(1, 2));

}  // namespace
