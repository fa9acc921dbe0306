// The database folder chooser's decisions on folders, apart from its widgets.
#include "collection/folder_chooser_rules.h"
#include "engine/paths.h"
#include <dirent.h>
#include <sys/stat.h>

// Sorts folders by what the file system shows at the moment of the call, keeping no state between
// calls. One of the three database files is enough to make a folder a database, and that test
// comes before the permission test when a choice is judged. The remaining functions create a
// missing path and look into folders.
bool isDatabaseFolder(const FXString& path) {
    static const char* const files[3] = {"elements.bin", "elements.xml", "weights.bin"};
    for (const char* file : files)
        if (FXStat::exists(FXPath::absolute(path, file))) return true;
    return false;
}

// One set bit among those asked for is enough: mode 0555 passes for reading and fails for writing.
// A path whose status cannot be read fails.
static bool modeAllows(const FXString& path, FXuint bits) {
    FXStat info;
    if (!FXStat::statFile(path, info)) return false;
    return (info.mode() & bits) != 0;
}

bool folderReadWrite(const FXString& path) {
    // Two calls, because one mask of all six bits would accept a folder that is only readable.
    return modeAllows(path, FXIO::OwnerRead | FXIO::GroupRead | FXIO::OtherRead) &&
           modeAllows(path, FXIO::OwnerWrite | FXIO::GroupWrite | FXIO::OtherWrite);
}

bool folderWritable(const FXString& path) {
    return modeAllows(path, FXIO::OwnerWrite | FXIO::GroupWrite | FXIO::OtherWrite);
}

folderChoice chooseFolder(const FXString& path, const char* openDatabase) {
    folderChoice choice;
    if (same_path(path.text(), openDatabase)) return choice;
    if (isDatabaseFolder(path)) {
        choice.accept = true;
        choice.databaseIcon = true;
        return choice;
    }
    if (FXStat::exists(path) && folderReadWrite(path)) choice.createNew = true;
    else choice.badIcon = true;
    return choice;
}

// Each pass climbs from the target until a level can be made, at most two levels up. With only /a
// present, /a/b/c/d gets b, then c, then d, so three missing levels are the limit. Failure is not
// reported.
void createFolderLevels(const FXString& path) {
    FXString target = path;
    while (target.length() > 1 && target[target.length() - 1] == '/') target.trunc(target.length() - 1);
    for (int pass = 0; pass < 3; pass++) {
        FXString level = target;
        for (int attempt = 0; attempt < 3; attempt++) {
            if (FXDir::create(level, 0777)) {
                if (attempt == 0) return;
                break;
            }
            level = FXPath::upLevel(level);
        }
    }
}

bool folderLooksEmpty(const FXString& path) {
    FXString* names = nullptr;
    FXint count = FXDir::listFiles(names, path, "*");
    bool empty = true;
    for (FXint i = 0; i < count; i++)
        if (names[i] != "." && names[i] != "..") empty = false;
    delete[] names;
    return empty;
}

folderListing listFolderForSubfolder(const FXString& path) {
    DIR* dir = opendir(path.text());
    if (!dir) return LISTING_UNREADABLE;
    folderListing found = LISTING_NO_SUBFOLDER;
    while (dirent* entry = readdir(dir)) {
        FXString name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems give no entry type, and a link's type hides its target, so both are
        // looked up by path; a link to a folder counts as a subfolder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) folder = FXStat::isDirectory(FXPath::absolute(path, name));
        if (folder) {
            found = LISTING_HAS_SUBFOLDER;
            break;
        }
    }
    closedir(dir);
    return found;
}
