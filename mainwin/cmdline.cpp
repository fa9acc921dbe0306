// Reading the command line into the requested operations, the help text, and
// the start-up values handed to the options loader and the main window.
#include "mainwin/cmdline.h"
#include "engine/log.h"
#include "framework/app.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fx.h>

clock_t* startClock = nullptr;
bool dataDirFromCommandLine = false;

const char* const command_line_help =
    "Tessavoran supports following command-line options:\n"
    "-t\n"
    "\tshow time spent on starting\n"
    "\n"
    "-s settings-file.ini\n"
    "\tUse the settings file (if it doesn't exist it'll be created and default settings will be used)\n"
    "\tinstead of standard registry\n"
    "\n"
    "-d path-to-database\n"
    "\tpath-to-database should contain path to a valid Tessavoran database\n"
    "\tor an empty directory (in this case database will be created by Tessavoran)\n"
    "\n"
    "--delete-item item-id\n"
    "\tdeletes non-queue item permanently from the database\n"
    "\n"
    "--reset-item item-id\n"
    "\treset item's learning data, i.e. move it to the queue\n"
    "\n"
    "--change-item-category item-id \"new-category-name\"\n"
    "\tchange item's category to new-category-name\n"
    "\tIn case of ambiguous (sub)categories, full tree should be used, and subcategories should be separated with "
    "'/'\n"
    "\te.g.: --change-item-category 10 \"/Root/Sciences/Physics/\"\n"
    "\n"
    "--network-sync\n"
    "\tsync database with Tessavoran server\n"
    "\n"
    "--network-import\n"
    "\timport (copy) database from Tessavoran server\n"
    "\n"
    "--network-export\n"
    "\texport (copy) database to Tessavoran server\n"
    "\n"
    "Note1: using any of the arguments: --delete-item --reset-item --change-item-category --network-sync "
    "--network-import --network-export\n"
    "  will make Tessavoran execute them and then exit immediately (i.e. no GUI will be started);\n"
    "  returned value to shell will be 0 if everyting was OK, or 1 if any of the requested operations failed\n"
    "Note2: more than one item can be specified to --delete-item, --reset-item and --change-item-category\n"
    "  Items' id should be separated by comma, like this: --delete-item 3,100,90\n"
    "  or by space: space can be used only if ids are enclosed in quotation marks like this: --delete-item \"3 100 "
    "90\"";

namespace {

// A piece of an id list read as the toolkit reads a number (blanks, a sign,
// digits, the rest ignored), but without its wrap-around at 32 bits: a
// number too large for any id stays too large.
CommandLineId read_id(const std::string& piece) { return strtoll(piece.c_str(), nullptr, 10); }

// Cuts an id list at spaces and commas; reading stops at the first empty
// piece. False (after logging) when a piece is not a usable id or no id was
// read at all.
bool read_id_list(const char* option, const char* list, std::vector<CommandLineId>& ids) {
    const char* p = list;
    while (true) {
        size_t len = strcspn(p, " ,");
        if (len == 0) break;
        std::string piece(p, len);
        CommandLineId id = read_id(piece);
        if (id == 0) {
            log_error("Given item's number (\"%s\") is invalid, no actions were taken.\n", piece.c_str());
            return false;
        }
        ids.push_back(id);
        p += len;
        if (*p == '\0') break;
        p++;
    }
    if (ids.empty()) {
        log_error("No items given to %s argument\n", option);
        return false;
    }
    return true;
}

// The operand of "-d"/"-s": the rest of the argument, else the next one.
// Null when there is none.
const char* joined_or_next(int argc, char** argv, int& i) {
    if (argv[i][2] != '\0') return argv[i] + 2;
    if (i + 1 >= argc) return nullptr;
    return argv[++i];
}

// A relative folder becomes absolute when it exists; otherwise it stays.
std::string absolute_folder(const char* path) {
    if (path[0] == '/') return path;
    char* resolved = realpath(path, nullptr);
    if (!resolved) return path;
    std::string out = resolved;
    free(resolved);
    return out;
}

// The "-s" file must be one the options can be read from, or one that can
// be created on saving: a file not there yet is fine when its folder is.
// False after logging when it cannot be used.
bool settings_file_usable(const std::string& path) {
    struct stat st;
    std::string problem;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            problem = "it is a folder";
        } else if (!S_ISREG(st.st_mode)) {
            problem = "it is not a regular file";
        } else {
            int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) problem = strerror(errno);
            else close(fd);
        }
    } else if (errno == ENOENT) {
        size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) problem = "its folder does not exist";
    } else {
        problem = strerror(errno);
    }
    if (problem.empty()) return true;
    log_error("Settings file \"%s\" cannot be used: %s\n", path.c_str(), problem.c_str());
    return false;
}

}  // namespace

CommandLineResult parse_command_line(int argc, char** argv, CommandLine& out) {
    out = CommandLine();
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strncmp(arg, "-d", 2) == 0) {
            const char* folder = joined_or_next(argc, argv, i);
            if (!folder) {
                log_error("No argument to -d\n");
                return CommandLineResult::Fail;
            }
            out.dataDir = absolute_folder(folder);
            out.dataDirGiven = true;
        } else if (strncmp(arg, "-s", 2) == 0) {
            int at = i;
            const char* file = joined_or_next(argc, argv, i);
            if (!file) {
                log_error("No argument to -s\n");
                return CommandLineResult::Fail;
            }
            out.settingsFile = file;
            out.settingsFileGiven = true;
            for (int k = at; k <= i; k++) out.settingsArgs.push_back(k);
        } else if (strcmp(arg, "-t") == 0) {
            out.timing = true;
            out.clockAtTiming = clock();
        } else if (strcmp(arg, "--delete-item") == 0 || strcmp(arg, "--reset-item") == 0) {
            if (i + 1 >= argc) {
                log_error("No argument to %s\n", arg);
                return CommandLineResult::Fail;
            }
            std::vector<CommandLineId> ids;
            if (!read_id_list(arg, argv[++i], ids)) return CommandLineResult::Fail;
            std::set<CommandLineId>& target = arg[2] == 'd' ? out.deleteIds : out.resetIds;
            target.insert(ids.begin(), ids.end());
        } else if (strcmp(arg, "--change-item-category") == 0) {
            if (i + 2 >= argc) {
                log_error("--change-item-category needs TWO arguments: item's (or items') number(s) and new "
                          "category name\n");
                return CommandLineResult::Fail;
            }
            std::vector<CommandLineId> ids;
            if (!read_id_list(arg, argv[i + 1], ids)) return CommandLineResult::Fail;
            for (CommandLineId id : ids) out.categoryChanges.emplace(id, argv[i + 2]);
            i += 2;
        } else if (strcmp(arg, "--network-import") == 0) {
            out.networkMode = 1;
        } else if (strcmp(arg, "--network-export") == 0) {
            out.networkMode = 2;
        } else if (strcmp(arg, "--network-sync") == 0) {
            out.networkMode = 0;
        } else if (!strcmp(arg, "/?") || !strcmp(arg, "/h") || !strcmp(arg, "-h") || !strcmp(arg, "--h")) {
            return CommandLineResult::Help;
        } else {
            log_error("Unrecognized command-line option: %s\n", arg);
        }
    }
    if (out.settingsFileGiven && !settings_file_usable(out.settingsFile)) return CommandLineResult::Fail;
    return CommandLineResult::Run;
}

bool wants_command_line_mode(const CommandLine& cl) {
    return !cl.deleteIds.empty() || !cl.resetIds.empty() || !cl.categoryChanges.empty() || cl.networkMode != -1;
}

void drop_arguments(int& argc, char** argv, const std::vector<int>& positions) {
    int kept = 0;
    for (int i = 0; i < argc; i++)
        if (std::find(positions.begin(), positions.end(), i) == positions.end()) argv[kept++] = argv[i];
    argc = kept;
    argv[argc] = nullptr;
}

void apply_start_values(const CommandLine& cl) {
    dataDirFromCommandLine = cl.dataDirGiven;
    if (cl.dataDirGiven) {
        // Folder names are joined to file names, so the folder ends in '/'.
        std::string folder = cl.dataDir;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        startDataDir = xstrdup(folder.c_str());
    }
    if (cl.settingsFileGiven) settingsFile = xstrdup(cl.settingsFile.c_str());
    if (cl.timing) {
        startClock = (clock_t*)xmalloc(sizeof(clock_t));
        *startClock = cl.clockAtTiming;
    }
}
