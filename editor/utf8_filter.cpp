// Malformed UTF-8 taken out of texts before a text widget sees them.
#include "editor/utf8_filter.h"

#include "engine/textsim.h"

FXint filterMalformedUtf8(FXString& text, FXString* styles) {
    const FXint length = text.length();
    FXint kept = 0;
    for (FXint at = 0; at < length;) {
        FXint n = utf8SeqLength(text.text() + at, length - at);
        if (n == 0) {
            at++;
            continue;
        }
        // Bytes move forward only, so the copy can work in place.
        for (FXint k = 0; k < n; k++, kept++, at++) {
            text[kept] = text[at];
            if (styles) (*styles)[kept] = (*styles)[at];
        }
    }
    FXint removed = length - kept;
    if (removed) {
        text.trunc(kept);
        if (styles) styles->trunc(kept);
    }
    return removed;
}
