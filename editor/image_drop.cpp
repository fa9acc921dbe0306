// Classifying texts dropped on the image views.
#include "editor/image_drop.h"

#include "framework/media_files.h"

namespace {

bool hasImageExtension(const FXString& text) {
    return isImageFile(FXPath::extension(text).lower().text());
}

}  // namespace

imageDropKind imageDropOf(const FXString& text, FXString& payload) {
    if (text.left(7) == "file://") {
        // Without an image extension payload is left untouched.
        if (!hasImageExtension(text)) return IMAGE_DROP_NONE;
        payload = text.mid(7, text.length() - 7);
        return IMAGE_DROP_FILE;
    }
    if (text.left(7) == "http://" && hasImageExtension(text)) {
        payload = text;
        return IMAGE_DROP_URL;
    }
    return IMAGE_DROP_NONE;
}
