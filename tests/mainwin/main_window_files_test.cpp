// Import, Export and Merge in the real main window, through their dialogs:
// every format exported and imported again into an empty database gives the
// same questions and answers; UTF-16 and Polish 8-bit files are converted and
// leave no temporary copy; an existing file is replaced only when the user
// says so, and only by a whole export; a fixture folder is merged, the open
// folder itself refused.
#include "collection/cat_list_dialog.h"
#include "collection/tn_open_dialog.h"
#include "engine/dbfolder.h"
#include "main_window_fixture.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/import_target.h"
#include "menu_clicks.h"
#include "temp_dir.h"

#include <FX88592Codec.h>
#include <FXCP1250Codec.h>
#include <FXUTF16Codec.h>
#include "file_size_limit.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>

namespace {

using Pairs = std::set<std::pair<std::string, std::string>>;

class FilesTest : public MainWindowTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=1\nwidth=760\nheight=480\nx=0\ny=0\n"; }

    // The questions and answers of every item, learning and queued.
    static Pairs allPairs() {
        Pairs out;
        for (elem* e = elem_list; e; e = e->next) out.insert({e->q, e->a});
        for (elem_queue* q = queue_list; q; q = q->next) out.insert({q->q, q->a});
        return out;
    }
    static Pairs queuedPairs() {
        Pairs out;
        for (elem_queue* q = queue_list; q; q = q->next) out.insert({q->q, q->a});
        return out;
    }

    // Chooses this file and format in an import or export dialog.
    template <class Dialog>
    static gui::ModalSeam::Answer choose(const std::string& path, int format) {
        return [path, format](FXTopWindow* d) {
            Dialog* dialog = static_cast<Dialog*>(d);
            dialog->setFilename(path.c_str());
            dialog->formatList->setCurrentItem(format);
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    }

    // The window closed and opened again on another folder.
    void reopen(const std::string& folder) {
        delete window;
        window = nullptr;
        mainWindow = nullptr;
        engine_reset();
        openWindow(folder);
    }

    std::string emptyFolder(const char* name) {
        std::string path = files.slashed() + name + "/";
        mkdir(path.c_str(), 0777);
        return path;
    }

    // Imports a file; a file that needs a target goes to the chooser's first row.
    void importFile(const std::string& path, int format, bool target = true) {
        modals().arm(choose<importDialog>(path, format));
        if (target) modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMPORT_FILE), nullptr);
    }

    std::string status() { return window->statusLine->getNormalText().text(); }
    TempDir files;
};

TEST_F(FilesTest, EveryFormatRoundTrips) {
    openWindow(makeSample());
    const Pairs original = allPairs();
    ASSERT_EQ(original.size(), 5u);
    for (int format = 0; format < 4; format++) {
        std::string path = files.file("export" + std::to_string(format) + ".txt");
        modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
        modals().arm(choose<exportDialog>(path, format));
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
        EXPECT_EQ(status(), "Questions and answers (5) have been exported.") << format;
    }
    EXPECT_EQ(modals().shown()[0].caption, "Select categories");
    EXPECT_EQ(modals().shown()[1].caption, "Choose An Unused Filename For Exported Items");
    for (int format = 0; format < 4; format++) {
        reopen(emptyFolder(("empty" + std::to_string(format)).c_str()));
        // Detected from the file, except the tagged text, chosen from the list.
        importFile(files.file("export" + std::to_string(format) + ".txt"), format == 0 ? 1 : 0, format != 0);
        EXPECT_EQ(queuedPairs(), original) << format;
        ASSERT_FALSE(modals().shown().empty());
        EXPECT_EQ(modals().shown().back().texts.at(0), "5 questions-and-answers have been imported to the queue.");
        EXPECT_NE(access((db + "import.tmp").c_str(), F_OK), 0);
    }
    // The same file again: nothing new.
    modals().arm(choose<importDialog>(files.file("export2.txt"), 3));
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMPORT_FILE), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "No Items Were Imported");
}

// Files in other encodings are converted to UTF-8 first.
TEST_F(FilesTest, EncodingsAreConverted) {
    openWindow(makeFolder([] {}));
    const FXString text = "Zażółć gęślą\tjaźń ĄŚ\nśćień\tźrebię\n";
    FXUTF16LECodec utf16;
    FXCP1250Codec cp1250;
    FX88592Codec iso88592;
    struct Case {
        const char* name;
        std::string bytes;
    };
    auto bytesOf = [](const FXString& s) { return std::string(s.text(), size_t(s.length())); };
    const Case cases[] = {
        {"utf16", std::string("\xFF\xFE", 2) + bytesOf(utf16.utf2mb(text))},
        {"cp1250", bytesOf(cp1250.utf2mb(text))},
        {"iso88592", bytesOf(iso88592.utf2mb(text))},
        {"utf8bom", std::string("\xEF\xBB\xBF") + text.text()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (queue_list) reopen(emptyFolder(c.name));
        std::string path = files.write(std::string(c.name) + ".txt", c.bytes);
        importFile(path, 3);
        EXPECT_EQ(queuedPairs(), (Pairs{{"Zażółć gęślą", "jaźń ĄŚ"}, {"śćień", "źrebię"}}));
        EXPECT_NE(access((db + "import.tmp").c_str(), F_OK), 0);
    }
    // The next Import starts at the file chosen, not at a temporary copy.
    modals().arm([&](FXTopWindow* d) {
        EXPECT_EQ(static_cast<importDialog*>(d)->getFilename(), files.file("utf8bom.txt").c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMPORT_FILE), nullptr);
}

// An existing file: No leaves it, Yes replaces it; a file that cannot be
// created says why.
TEST_F(FilesTest, ExportOverwriteAndFailure) {
    openWindow(makeSample());
    std::string path = files.write("old.txt", "old contents");
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(choose<exportDialog>(path, 3));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    EXPECT_EQ(read_file(path), "old contents");
    EXPECT_EQ(modals().shown()[2].texts.at(0), "File already exists. Overwrite it?");
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(choose<exportDialog>(path, 3));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    EXPECT_NE(read_file(path).find("Warsaw"), std::string::npos);
    EXPECT_EQ(status(), "Questions and answers (5) have been exported.");
    EXPECT_NE(access((path + ".tessavoran-part").c_str(), F_OK), 0);

    // No file can be made there, not even by root.
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(choose<exportDialog>("/proc/tessavoran-export.txt", 0));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    EXPECT_EQ(status().rfind("Cannot create file. ", 0), 0u) << status();
    EXPECT_GT(status().size(), strlen("Cannot create file. "));

    // A file made but not written whole (a full disk): the write's failure
    // is told as such, and no file is left of it.
    {
        fileSizeLimit full(16);
        modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
        modals().arm(choose<exportDialog>(files.file("full.txt"), 0));
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    }
    EXPECT_EQ(status(), std::string("Cannot write file. ") + strerror(EFBIG));
    EXPECT_NE(access(files.file("full.txt").c_str(), F_OK), 0);

    // A line feed in a learning item's answer: the tab-delimited export warns,
    // and Cancel writes nothing.
    free_item_text(elem_list->a);
    elem_list->a = strdup("two\nlines");
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(choose<exportDialog>(files.file("tab.txt"), 2));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_CANCEL));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Warning");
    EXPECT_NE(access(files.file("tab.txt").c_str(), F_OK), 0);
}

// An export that takes long runs under its progress dialog. Cancel there
// leaves the file it was to replace as it was and no temporary beside it; a
// change to the database meanwhile starts it again, so that the file holds
// the items as they stand when it ends.
TEST_F(FilesTest, ExportUnderItsProgressDialog) {
    openWindow(makeSample());
    const std::string path = files.write("old.txt", "old contents");
    auto names = [&] {
        std::set<std::string> out;
        if (DIR* d = opendir(files.path().c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') out.insert(e->d_name);
            closedir(d);
        }
        return out;
    };
    // The command from its menu entry, every category, the tagged text over
    // the old file; held at its first step until the progress dialog's answer.
    auto exportOverOldFile = [&](gui::ModalSeam::Answer progress) {
        modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
        modals().arm(choose<exportDialog>(path, 0));
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        modals().armProgress(progress);
        steppedWorkHeld = true;
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_EXPORT_FILE));
        EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
        steppedWorkHeld = false;
    };
    window->setStatusText("Before the export");
    exportOverOldFile(gui::ModalSeam::clickButton(input(), "Cancel"));
    ASSERT_EQ(modals().shown().size(), 4u);
    EXPECT_EQ(modals().shown()[3].caption, "Export");
    EXPECT_EQ(modals().shown()[3].texts.at(0), "Exporting questions and answers...");
    EXPECT_EQ(modals().shown()[3].buttons, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(read_file(path), "old contents");
    EXPECT_EQ(names(), std::set<std::string>{"old.txt"});
    EXPECT_EQ(status(), "Before the export");

    exportOverOldFile(gui::ModalSeam::letGo([] {
        delete_elem(find_elem_by_q("Capital of Poland?", 0));
        new_elq("Added meanwhile", "Late answer", 0);
        mark_db_modified();
    }));
    EXPECT_EQ(status(), "Questions and answers (5) have been exported.");
    const std::string written = read_file(path);
    EXPECT_EQ(written.find("Capital of Poland?"), std::string::npos) << written;
    EXPECT_NE(written.find("<q>Added meanwhile</q>\n<a>Late answer</a>"), std::string::npos) << written;
    EXPECT_EQ(names(), std::set<std::string>{"old.txt"});
}

TEST_F(FilesTest, MergeAFixtureFolder) {
    std::string other = makeFolder([] {
        int languages = find_or_add_cat("Languages", 0);
        addItem(1600000001, "Merged question", "Merged answer", languages, 3);
        new_elq("Merged queued", "Queued too", languages);
    });
    std::string own = gui().folder().slashed() + "own/";
    mkdir(own.c_str(), 0777);
    // makeFolder builds into one place: move the fixture aside first.
    ASSERT_EQ(rename(other.c_str(), (gui().folder().slashed() + "fixture").c_str()), 0);
    std::string fixture = gui().folder().slashed() + "fixture/";
    openWindow(makeSample());
    auto chooseFolder = [](const std::string& folder) {
        return [folder](FXTopWindow* d) {
            static_cast<TNOpenDialog*>(d)->setDirectory(folder.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    };
    // The open folder itself, however it is spelled, is refused.
    modals().arm(chooseFolder(db + "."));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_MERGE_DATABASE), nullptr);
    EXPECT_EQ(modals().shown().back().texts.at(0), "Cannot merge database with itself.");
    EXPECT_EQ(get_elem_count(), 3);

    // An item typed and not stored yet is offered for the queue before the
    // idle screen replaces it.
    theApp->alwaysdefaultcat = true;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INPUT), nullptr);
    ASSERT_EQ(screenMode, SCREEN_INPUT);
    window->questionArea->setText("Typed question");
    window->answerArea->setText("Typed answer");
    modals().arm(chooseFolder(fixture));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_MERGE_DATABASE), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Not Saved Element");
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_NE(find_elq_by_qa("Typed question", "Typed answer", 0), nullptr);
    EXPECT_EQ(status(), "Merge was successful.");
    EXPECT_EQ(get_elem_count(), 4);
    EXPECT_EQ(get_elq_count(), 4);
    EXPECT_NE(find_category_by_name_or_path("Languages"), -1);
    // On disk at once, as the status says it is done.
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_NE(read_file(db + "queue.txt").find("Merged queued"), std::string::npos);
    EXPECT_NE(read_file(db + "elements.xml").find("Merged question"), std::string::npos);

    // A folder without a database.
    modals().arm(chooseFolder(own));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_MERGE_DATABASE), nullptr);
    EXPECT_EQ(modals().shown().back().texts.at(0),
              "Couldn't find database in the selected directory (is there elements.xml file?).");
}

// Whether an import needs a target category, as the Import command asks
// it of the file's text: the scan a line a step, so that every line ends a
// step. A tagged text file whose questions all lie in category blocks needs
// none; a question before or after every block does; other formats always do.
TEST(ImportTarget, TaggedTextWithEveryItemInABlockNeedsNone) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string text;
        int format;
        bool needed;
    } cases[] = {
        {"every question in a block", "\xEF\xBB\xBF<category name=\"A\">\n<q>q</q><a>a</a>\n</category>\n", 1, false},
        {"another format", "\xEF\xBB\xBF<category name=\"A\">\n<q>q</q><a>a</a>\n</category>\n", 2, true},
        {"a question before the block", "<q>q</q><a>a</a>\n<category name=\"A\">\n</category>\n", 1, true},
        {"a question after the block", "<category name=\"A\">\n</category>\n<q>q</q><a>a</a>\n", 1, true},
    };
    for (const Case& c : cases) {
        FILE* f = fopen(dir.write("in.txt", c.text).c_str(), "r");
        ASSERT_NE(f, nullptr);
        importTargetScan scan(f, c.format);
        while (!scan.step(1)) {
        }
        EXPECT_EQ(scan.needed(), c.needed) << c.what;
        fclose(f);
    }
}

class ImportScreenshots : public FilesTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
};

TEST_P(ImportScreenshots, TheDialogs) {
    openWindow(makeSample());
    std::string suffix = GetParam() == 2 ? "_pl" : "_en";
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_dialog" + suffix + ".png",
                                            gui::ModalSeam::cancel()));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMPORT_FILE), nullptr);
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "export_dialog" + suffix + ".png",
                                            gui::ModalSeam::cancel()));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    EXPECT_EQ(modals().shown()[0].caption, GetParam() == 2 ? "Importowanie pytań-odpowiedzi z pliku"
                                                           : "Import Questions/Answers From File");
    // The export's progress dialog, its work held at the first step.
    modals().arm(gui::ModalSeam::send(catListDialog::ID_SELECT_ALL));
    modals().arm(choose<exportDialog>(files.file("held.txt"), 0));
    modals().armProgress(gui::ModalSeam::screenshot(gui::screenshotFolder() + "export_progress" + suffix + ".png",
                                                    gui::ModalSeam::cancel()));
    steppedWorkHeld = true;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXPORT_FILE), nullptr);
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown().back().caption, GetParam() == 2 ? "Eksport" : "Export");
    EXPECT_NE(access(files.file("held.txt").c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportScreenshots, ::testing::Values(1, 2));

}  // namespace
