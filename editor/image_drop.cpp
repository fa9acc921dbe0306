// Classifying texts dropped on the image views.
#include "editor/image_drop.h"

#include "framework/file_uri.h"
#include "framework/media_files.h"

namespace {

bool hasImageExtension(const FXString& text) {
    return isImageFile(FXPath::extension(text).lower().text());
}

}  // namespace

imageDropKind imageDropOf(const FXString& text, FXString& payload) {
    // A file manager sends a uri-list: its first address, percent-decoded,
    // so a name with spaces or Polish letters reaches the image as it is.
    FXString uri = firstUriOf(text), path;
    if (uri.left(7).lower() == "file://") {
        if (!fileUriToPath(uri, path) || !hasImageExtension(path)) return IMAGE_DROP_NONE;
        payload = path;
        return IMAGE_DROP_FILE;
    }
    if (uri.left(7) == "http://" && hasImageExtension(uri)) {
        payload = uri;
        return IMAGE_DROP_URL;
    }
    return IMAGE_DROP_NONE;
}
