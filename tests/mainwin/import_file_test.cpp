// The import's file as the user chooses it: its name typed into the import
// dialog and Return pressed. A pipe (or anything but a regular file) is
// refused with a message and nothing waits on it; a file whose conversion
// fails half way imports nothing and says so, and so does one holding a
// sequence its encoding does not allow, naming its line; a UTF-16 file is converted as
// it is read, so nothing is written into the database folder and a file of
// the user's there is left alone; and Cancel under a tagged import's
// progress dialog takes back the folders it made for the images it copied.
#include "engine/encoding.h"
#include "engine/tagged_text.h"
#include "gui/find_widget.h"
#include "language_fixture.h"
#include "mainwin/import_dialog.h"
#include "menu_clicks.h"
#include "pipe_writer.h"
#include "temp_dir.h"

#include <FXUTF16Codec.h>
#include <dirent.h>
#include <fxkeys.h>
#include <set>
#include <unistd.h>

namespace {

// What the user sees of the queue: each item's texts and category.
typedef std::tuple<std::string, std::string, int> queuedItem;
std::vector<queuedItem> queueNow() {
    std::vector<queuedItem> out;
    for (elem_queue* q = queue_list; q; q = q->next) out.emplace_back(q->q, q->a, q->ctgr);
    return out;
}

// The names in a folder, those of its folders ending in '/', all the way down.
std::set<std::string> namesUnder(const std::string& folder, const std::string& prefix = "") {
    std::set<std::string> out;
    if (DIR* d = opendir((folder + prefix).c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            if (e->d_type != DT_DIR) {
                out.insert(prefix + name);
                continue;
            }
            out.insert(prefix + name + "/");
            for (const std::string& below : namesUnder(folder, prefix + name + "/")) out.insert(below);
        }
        closedir(d);
    }
    return out;
}

// The text as UTF-16, little-endian, with its mark.
std::string utf16le(const std::string& utf8) {
    FXUTF16LECodec codec;
    const FXString wide = codec.utf2mb(FXString(utf8.c_str()));
    return std::string("\xFF\xFE", 2) + std::string(wide.text(), size_t(wide.length()));
}

class ImportFileTest : public LanguageWindowTest {
protected:
    TempDir files;  // the files imported

    std::string moreSettings() const override { return "backup_dialog_displayed=2000000000\n"; }

    void TearDown() override {
        text_file_read_fault = nullptr;
        steppedWorkHeld = false;
        LanguageWindowTest::TearDown();
    }

    // The answer to the import dialog: the file's name typed into its
    // file-name field, over what it holds, and Return pressed.
    gui::ModalSeam::Answer typeFileName(const std::string& path) {
        auto name = std::make_shared<FXTextField*>(nullptr);
        return gui::ModalSeam::when(
            [this, name](FXTopWindow* d) {
                *name = gui::findFileNameField(d);
                input().focus(d);
                input().click(*name);
            },
            [name](FXTopWindow*) { return *name && (*name)->hasFocus(); },
            [this, path](FXTopWindow*) {
                input().tapKey(KEY_a, CONTROLMASK);
                input().type(path);
                input().tapKey(KEY_Return);
            });
    }
    // File > Import/Export > Import Questions&Answers... clicked, and the
    // event loop run until the command has ended.
    void importFromTheMenu() {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_IMPORT_FILE));
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    }
    // A folder with a few items queued.
    std::string fewQueuedFolder() {
        return makeFolder([] {
            for (int i = 0; i < 10; i++) new_elq(("Few " + std::to_string(i)).c_str(), "queued", 0);
        });
    }
};

// A pipe's name typed in the import dialog: the box says only a regular file
// can be imported, at once, with nothing queued, and no reading waited on
// the pipe's writer meanwhile.
TEST_P(ImportFileTest, APipeChosenByKeysIsRefusedWithoutWaitingOnIt) {
    openWindow(fewQueuedFolder());
    const std::vector<queuedItem> before = queueNow();
    const std::string pipe = files.file("pipe.txt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    pipeWriter writer(pipe, std::chrono::milliseconds(patienceMs / 4));
    modals().arm(typeFileName(pipe));
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_not_regular" + suffix() + ".png",
                                            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    importFromTheMenu();
    EXPECT_FALSE(writer.reached) << "the window waited on the pipe's writer";
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, text("No Items Were Imported", "Nie zaimportowano żadnych elementów"));
    EXPECT_EQ(modals().shown()[1].texts.at(0),
              text("This is not a regular file (but a folder, a pipe or a device), thus cannot be imported.",
                   "To nie jest zwykły plik (lecz katalog, potok lub urządzenie), nie można go więc "
                   "zaimportować."));
    EXPECT_TRUE(queueNow() == before);
    EXPECT_EQ(window->autosaveFlags, 0);
}

// A UTF-16 file whose reading fails half way through the import, as a disk
// that cannot be read fails it: the box says the file could not be
// converted and why, and nothing of it stays queued, in memory or in the
// queue file.
TEST_P(ImportFileTest, AConversionThatFailsHalfWayImportsNothing) {
    openWindow(fewQueuedFolder());
    const std::vector<queuedItem> before = queueNow();
    const std::string queueFile = read_file(db + "queue.txt");
    std::string tab;
    // Longer than a block of the reader's: the failure comes once it has queued some.
    for (int i = 0; i < 60000; i++) tab += "Pytanie " + std::to_string(i) + "\tOdpowiedź żółta\n";
    const std::string path = files.write("utf16.txt", utf16le(tab));
    static size_t queuedWhenFailed;
    queuedWhenFailed = 0;
    text_file_read_fault = [](size_t offset) {
        if (offset < 3 << 20) return 0;
        queuedWhenFailed = get_elq_count();
        return EIO;
    };
    modals().arm(typeFileName(path));
    modals().arm(gui::ModalSeam::clickButton(input(), text("Select", "Wybierz")));
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "import_not_converted" + suffix() + ".png",
                                            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[2].caption, text("No Items Were Imported", "Nie zaimportowano żadnych elementów"));
    EXPECT_EQ(modals().shown()[2].texts.at(0),
              std::string(text("The file cannot be converted to UTF-8, thus nothing was imported.\nReason: ",
                               "Nie można przekształcić pliku do kodowania UTF-8, nic więc nie zaimportowano.\n"
                               "Powód: ")) +
                  strerror(EIO));
    EXPECT_GT(queuedWhenFailed, before.size()) << "the failure came before any item was queued";
    EXPECT_TRUE(queueNow() == before) << "items of the file read in part stayed queued";
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueFile);
}

// A UTF-16 file with a lone surrogate half way through: the box names its
// line and nothing of the file is queued, neither in memory nor in the
// queue file; also when the import had queued the items before it (the
// file longer than a block of the reader's), after the category was chosen.
TEST_P(ImportFileTest, AnInvalidSequenceRefusesTheFileNamingItsLine) {
    openWindow(fewQueuedFolder());
    const std::vector<queuedItem> before = queueNow();
    const std::string queueFile = read_file(db + "queue.txt");
    const struct {
        int lines, faultLine;
        bool chooserFirst;  // the fault comes after the category is chosen
    } cases[] = {{200, 101, false}, {60000, 50000, true}};
    for (const auto& c : cases) {
        std::string tab;
        for (int i = 1; i <= c.lines; i++) {
            tab += "Pytanie " + std::to_string(i) + "\tOdpowiedź";
            if (i == c.faultLine) tab += "\x01";  // marks the place of the lone surrogate
            tab += "\n";
        }
        std::string bytes = utf16le(tab);
        const size_t mark = bytes.find(std::string("\x01\x00", 2));
        ASSERT_NE(mark, std::string::npos);
        bytes.replace(mark, 2, std::string("\x00\xDC", 2));
        const std::string path = files.write("surrogate.txt", bytes);
        const size_t shown = modals().shown().size();
        modals().arm(typeFileName(path));
        if (c.chooserFirst) modals().arm(gui::ModalSeam::clickButton(input(), text("Select", "Wybierz")));
        modals().arm(gui::ModalSeam::screenshot(
            gui::screenshotFolder() + "import_invalid_sequence" + suffix() + "_" + std::to_string(c.lines) + ".png",
            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
        importFromTheMenu();
        ASSERT_EQ(modals().shown().size(), shown + (c.chooserFirst ? 3u : 2u)) << c.lines;
        const auto& box = modals().shown().back();
        EXPECT_EQ(box.caption, text("No Items Were Imported", "Nie zaimportowano żadnych elementów"));
        EXPECT_EQ(box.texts.at(0),
                  std::string(text("The file cannot be converted to UTF-8, thus nothing was imported.\nReason: line ",
                                   "Nie można przekształcić pliku do kodowania UTF-8, nic więc nie zaimportowano.\n"
                                   "Powód: wiersz ")) +
                      std::to_string(c.faultLine) +
                      text(" holds a sequence that is not valid UTF-16LE.",
                           " zawiera sekwencję niedozwoloną w kodowaniu UTF-16LE."));
        EXPECT_TRUE(queueNow() == before) << c.lines << " lines: items of the file stayed queued";
    }
    EXPECT_EQ(window->autosaveFlags, 0);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueFile);
}

// A UTF-16 file typed in the dialog is converted as it is read: its items
// are queued, and the database folder holds nothing new but what the import
// saves, the user's own import.tmp there as it was.
TEST_P(ImportFileTest, AUtf16FileLeavesTheDatabaseFolderAsItWas) {
    openWindow(fewQueuedFolder());
    write_file(db + "import.tmp", "the user's own notes");
    const std::set<std::string> names = namesUnder(db);
    const std::string path = files.write("polish.txt", utf16le("Zażółć gęślą\tjaźń\nśćień\tźrebię\n"));
    modals().arm(typeFileName(path));
    modals().arm(gui::ModalSeam::clickButton(input(), text("Select", "Wybierz")));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[2].caption, "Import");
    EXPECT_NE(find_elq_by_qa("Zażółć gęślą", "jaźń", 0), nullptr);
    EXPECT_NE(find_elq_by_qa("śćień", "źrebię", 0), nullptr);
    EXPECT_EQ(read_file(db + "import.tmp"), "the user's own notes");
    EXPECT_EQ(namesUnder(db), names);
}

// Cancel under the progress dialog of a tagged import that has copied the
// images of its first items into folders it made: the images and those
// folders go, the database folder holding what it held before.
TEST_P(ImportFileTest, CancelledTaggedImportLeavesNoFolderItMade) {
    openWindow(fewQueuedFolder());
    const std::set<std::string> names = namesUnder(db);
    std::string tagged = "<category name=\"Pictures\">\n";
    for (int i = 0; i < 5000; i++) {
        const std::string image = "pictures/set" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".png";
        if (i < 30) {
            create_dirs_for_fname(files.file(image).c_str());
            files.write(image, "picture " + std::to_string(i));
        }
        tagged += "<q>Picture " + std::to_string(i) + (i < 30 ? " <img>" + image + "</img>" : "") +
                  "</q>\n<a>Answer</a>\n\n";
    }
    tagged += "</category>\n";
    const std::string path = files.write("pictures.txt", tagged);
    std::set<std::string> namesWhenCancelled;
    modals().arm(typeFileName(path));
    const gui::ModalSeam::Answer cancel = gui::ModalSeam::clickButton(input(), text("Cancel", "Anuluj"));
    modals().armProgress([&, cancel](FXTopWindow* dialog) {
        namesWhenCancelled = namesUnder(db);
        cancel(dialog);
        steppedWorkHeld = false;
    });
    steppedWorkHeld = true;
    importFromTheMenu();
    ASSERT_EQ(modals().shown().size(), 2u) << "no box after Cancel";
    EXPECT_EQ(namesWhenCancelled.count("pictures/set2/"), 1u) << "no image was copied before Cancel";
    EXPECT_EQ(namesUnder(db), names);
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportFileTest, ::testing::Values(1, 2));

}  // namespace
