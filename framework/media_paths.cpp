// Media paths relative to the database folder, and the tags that carry them.
#include "framework/media_paths.h"
#include "engine/paths.h"
#include "framework/path_utils.h"

#include <cstring>

void toAbsoluteMediaPath(FXString& path) {
    if (path.empty()) return;  // no file: stays no file
    if (isRelativePath(path)) path.prepend(path_to_data_dir);
    path.substitute('\\', '/');
}

void toRelativeMediaPath(FXString& path) {
    FXint folder = FXint(strlen(path_to_data_dir));
    if (folder && path.length() >= folder && compare(path, path_to_data_dir, folder) == 0) path.erase(0, folder);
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
    return isRelativePath(option) ? FXString(path_to_data_dir) + option : option;
}
