// Media paths relative to the database folder, and the tags that carry them.
#include "framework/media_paths.h"
#include "engine/paths.h"
#include "framework/path_utils.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

// Converts media paths between the form relative to path_to_data_dir and the absolute form, and
// wraps the relative form in tags. The tests and tag builders work on copies, so only the two
// converters change a caller's string, and relative and absolute spellings compare alike.
void toAbsoluteMediaPath(FXString& path) {
    if (path.empty()) return;  // no file: stays no file
    if (isRelativePath(path)) path.prepend(path_to_data_dir);
    path.substitute('\\', '/');
}

void toRelativeMediaPath(FXString& path) {
    std::string rest;
    if (path_to_data_dir[0] && path_inside(path.text(), path_to_data_dir, &rest)) path = rest.c_str();
}

bool insideMediaFolder(const FXString& path, const FXString& folder) {
    FXString absolute = path;
    toAbsoluteMediaPath(absolute);
    return !folder.empty() && path_inside(absolute.text(), folder.text(), nullptr);
}

bool ownMediaFile(const FXString& path) {
    FXString absolute = path;
    toAbsoluteMediaPath(absolute);
    if (absolute.empty()) return false;
    char* real = realpath(absolute.text(), nullptr);
    struct stat st;
    // Containment is tested on the resolved path, the file type on the unresolved one: lstat does
    // not follow a final link, so a link is refused even when its target is a regular file inside
    // the folder.
    const bool own = real && path_inside(real, path_to_data_dir, nullptr) && lstat(absolute.text(), &st) == 0 &&
                     S_ISREG(st.st_mode);
    free(real);
    return own;
}

bool sameMediaFile(const FXString& a, const FXString& b) {
    if (a.empty() || b.empty()) return false;
    FXString first = a, second = b;
    toAbsoluteMediaPath(first);
    toAbsoluteMediaPath(second);
    return same_entry(first.text(), second.text());
}

static void appendTag(FXString& text, const FXString& path, const char* open, const char* close) {
    if (path.empty()) return;
    FXString relative = path;
    toRelativeMediaPath(relative);
    text.append(open).append(relative).append(close);
}

void appendImageTag(FXString& text, const FXString& path) {
    appendTag(text, path, "<img>", "</img>");
}

void appendSoundTag(FXString& text, const FXString& path) {
    appendTag(text, path, "<snd>", "</snd>");
}

FXString mediaFolder(const FXString& option) {
    // No separator is added, so path_to_data_dir must end in one: "/db/" and "img" give "/db/img".
    return isRelativePath(option) ? FXString(path_to_data_dir) + option : option;
}
