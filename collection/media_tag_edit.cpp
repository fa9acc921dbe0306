// Replacing the media tag of an item text.
#include "collection/media_tag_edit.h"

#include "engine/items.h"

bool replaceMediaTag(FXString& text, bool sound, const FXString& path) {
    const char* open = sound ? "<snd>" : "<img>";
    const char* close = sound ? "</snd>" : "</img>";
    FXString result(text);
    FXint start = result.find(open);
    if (start >= 0) {
        FXint end = result.find(close, start + 5);
        // The search for the closing tag starts past the five characters of the opening one, and 6
        // is the length of either closing tag. An opening tag without its closing one stays.
        if (end >= 0) result.erase(start, end + 6 - start);
    }
    if (!path.empty()) result.append(open).append(path).append(close);
    if (result.length() > MAX_TEXT_CREATE - 1) return false;
    text = result;
    return true;
}
