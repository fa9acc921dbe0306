// Item rows of the collection windows' lists.
#include "collection/item_rows.h"

#include <cstring>

#include "framework/item_names.h"
#include "framework/text_utils.h"

FXString itemRowText(int category, const char* question, const FXString* paths) {
    static char caption[8192];
    plainCaption(caption, question, 8191);
    caption[8191] = 0;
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
