// Exports of chosen items interrupted on their way, as the collection
// windows' tests bring them about: the disk full (fileSizeLimit) and the
// program killed (a run of the test program in a child process, killed at
// the export's progress dialog).
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>

#include "file_size_limit.h"
#include "gui/gui_app.h"
#include "gui/modal_seam.h"
#include "temp_dir.h"

// Name, for the child run, the file its export replaces and the file where
// it lists the folders it made, which its killing leaves behind.
const char* const kKilledExportTarget = "TESSAVORAN_TEST_KILLED_EXPORT_TARGET";
const char* const kKilledExportFolders = "TESSAVORAN_TEST_KILLED_EXPORT_FOLDERS";

// Runs the test `child` of this program in a child process that exports over
// `target` and is killed at the export's progress dialog, then removes the
// folders it listed. True when the child died by the kill.
inline bool exportKilledInAChild(const std::string& child, const std::string& target) {
    TempDir lists;
    const std::string folders = lists.file("folders");
    const int status = gui::runTestsInChild(child, {{kKilledExportTarget, target}, {kKilledExportFolders, folders}});
    std::istringstream listed(read_file(folders));
    for (std::string folder; std::getline(listed, folder);)
        if (!folder.empty()) remove_tree(folder);
    return status == 128 + SIGKILL;
}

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

// The answer to the export's progress dialog, held at its first step, that
// kills the program there, as a crash or a power cut would end it.
inline gui::ModalSeam::Answer killTheProgram() {
    return [](FXTopWindow*) { kill(getpid(), SIGKILL); };
}

// The answer to the file dialog that chooses `path`.
inline gui::ModalSeam::Answer answerFileDialog(const std::string& path) {
    return [path](FXTopWindow* dialog) {
        static_cast<FXFileDialog*>(dialog)->setFilename(path.c_str());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

// The names in a folder.
inline std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

// The permission bits of the file at path; 0 when there is none.
inline mode_t permissionsOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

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
