// Item rows of the collection windows' lists.
#include "collection/item_rows.h"

#include <cstring>

#include "framework/item_names.h"
#include "framework/text_utils.h"

namespace {

// Bytes of a question a row shows at most: more than the widest list shows,
// and few enough that the X server draws them (a text thousands of pixels
// past the row's end is drawn not at all, path included).
const int ROW_CAPTION_BYTES = 1024;

}  // namespace

FXString itemRowText(int category, const char* question, const FXString* paths) {
    static char caption[ROW_CAPTION_BYTES + 4];
    // The byte after the cut is copied too, so that a cut inside a character backs off to its start.
    plainCaption(caption, question, ROW_CAPTION_BYTES + 1);
    if (strlen(caption) > ROW_CAPTION_BYTES) {
        int cut = ROW_CAPTION_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80) cut--;
        caption[cut] = 0;
    }
    const char* path = paths ? paths[category].text() : categoryPath(category);
    size_t pathLength = strlen(path), captionLength = strlen(caption);
    FXString text;
    text.length((FXint)(pathLength + captionLength + 3));
    char* out = &text[0];
    *out++ = '[';
    memcpy(out, path, pathLength);
    out += pathLength;
    *out++ = ']';
    *out++ = ' ';
    memcpy(out, caption, captionLength);
    return text;
}
