// Exports of chosen items interrupted on their way, as the collection
// windows' tests bring them about: the program killed (a run of the test
// program in a child process, killed at the export's progress dialog) and
// the disk full (fileSizeLimit), each over a private file the export was to
// replace; then the export that replaces it whole.
#pragma once
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "framework/progress_dialog.h"
#include "gui/gui_app.h"
#include "gui/modal_seam.h"
#include "gui/popup_click.h"
#include "gui/real_input.h"
#include "temp_dir.h"

// Name, for the child run, the file its export replaces and the file where
// it lists the folders it made, which its killing leaves behind.
const char* const kKilledExportTarget = "TESSAVORAN_TEST_KILLED_EXPORT_TARGET";
const char* const kKilledExportFolders = "TESSAVORAN_TEST_KILLED_EXPORT_FOLDERS";

// In the child run: the export's target, once the folders the run made are
// listed for the parent; null in any other run (the test then skips).
inline const char* killedExportTarget(const std::vector<std::string>& folders) {
    const char* target = getenv(kKilledExportTarget);
    if (!target) return nullptr;
    std::string list;
    for (const std::string& folder : folders) list += folder + "\n";
    write_file(getenv(kKilledExportFolders), list);
    return target;
}

// The answer to the file dialog that chooses `path`.
inline gui::ModalSeam::Answer answerFileDialog(const std::string& path) {
    return [path](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

// In the child run: the export that `send` starts, over `target`, killed
// at its progress dialog, held at its first step, as a crash or a power cut
// would end the program there.
inline void exportAndBeKilled(gui::ModalSeam& modals, const char* target, const std::function<void()>& send) {
    modals.arm(answerFileDialog(target));
    modals.arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals.armProgress([](FXTopWindow*) { kill(getpid(), SIGKILL); });
    steppedWorkHeld = true;
    send();
    ADD_FAILURE() << "the export ended without its progress dialog";
}

// The permission bits of the file at path; 0 when there is none.
inline mode_t permissionsOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs the test `child` of this program (which calls exportAndBeKilled) in
// a child process, over a private file "old.txt" in folder, and removes the
// folders the child listed; the child killed must have left the file whole
// and its new contents beside it as private. Gives the file's path.
inline std::string killedExportLeftTheFileWhole(const TempDir& folder, const std::string& child) {
    const std::string path = folder.write("old.txt", "old contents", 0600);
    TempDir lists;
    const std::string listed = lists.file("folders");
    const int status = gui::runTestsInChild(child, {{kKilledExportTarget, path}, {kKilledExportFolders, listed}});
    std::istringstream folders(read_file(listed));
    for (std::string made; std::getline(folders, made);)
        if (!made.empty()) remove_tree(made);
    EXPECT_EQ(status, 128 + SIGKILL) << "the child was not killed on its export's way";
    EXPECT_EQ(read_file(path), "old contents");
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"old.txt", "old.txt.tessavoran-part"}));
    EXPECT_EQ(permissionsOf(path + ".tessavoran-part"), 0600u) << "the new contents were readable by others";
    return path;
}

// The window's chosen items exported over `path` (left by
// killedExportLeftTheFileWhole) by a right click at (x, y) in `widget`, the
// pop-up's Export cascade and its "Export To CSV Format..." entry, the file
// chosen and its replacement agreed to.
struct chosenExportByClicks {
    FXApp* app;
    gui::RealInput& input;
    gui::ModalSeam& modals;
    FXWindow* window;  // the window, focused first
    FXWindow* widget;  // where the pop-up opens
    FXint x, y;        // the point of the right click, in the widget's coordinates
    std::string path;  // the file to replace
    std::string folder;  // its folder

    // One export, its closing box answered by `told`.
    void run(const gui::ModalSeam::Answer& told) {
        gui::PopupClick entry(app, input, "Export",
                              [](FXMenuCommand* c) { return c->getText() == "Export To CSV Format..."; });
        modals.arm(answerFileDialog(path));
        modals.arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        modals.arm(told);
        input.focus(window);
        input.moveTo(widget, x, y);
        EXPECT_TRUE(entry.rightClickThrough(modals));
    }
    // The export on a full disk: the box says the file could not be
    // written, which stays whole, and the temporary the killed export left
    // is gone with the new one. `told` gets the box after the disk has room
    // again (for a picture). A window whose database folder was opened as
    // the program opens it takes the disk's limit as a user's `ulimit -f`
    // sets it, its signal as the open left it (fileSizeLimit::AS_THE_PROGRAM_SETS).
    void onAFullDisk(const gui::ModalSeam::Answer& told = gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK),
                     fileSizeLimit::signalTaking taking = fileSizeLimit::IGNORED_HERE) {
        {
            fileSizeLimit diskFull(8, taking);
            run([&](FXTopWindow* box) {
                diskFull.lift();
                told(box);
            });
        }
        EXPECT_EQ(modals.shown().back().caption, "Cannot Write File");
        EXPECT_EQ(modals.shown().back().texts.at(0), std::string("Cannot write file.\n") + strerror(EFBIG));
        EXPECT_EQ(read_file(path), "old contents");
        EXPECT_EQ(names_in(folder), std::set<std::string>{"old.txt"});
    }
    // The export that replaces the file whole with `bytes`, its `count`
    // items told, as private as the file was, with nothing beside it.
    void whole(const std::string& bytes, int count) {
        run(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        EXPECT_EQ(modals.shown().back().texts.at(0), std::to_string(count) + " items saved in file " + path);
        EXPECT_EQ(read_file(path), bytes);
        EXPECT_EQ(permissionsOf(path), 0600u);
        EXPECT_EQ(names_in(folder), std::set<std::string>{"old.txt"});
    }
};

// A point inside row `row` of the list, in the list's coordinates, the row
// scrolled to first; false when the row is not in sight.
inline bool pointOfRow(FXList* list, int row, FXint& x, FXint& y) {
    list->makeItemVisible(row);
    x = 10;
    for (y = 0; y < list->getHeight(); y++)
        if (list->getItemAt(x, y) == row) {
            y += list->getItemHeight(row) / 2;
            return true;
        }
    return false;
}
