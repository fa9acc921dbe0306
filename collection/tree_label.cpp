// Entry labels: a byte-wise pass over the markup that keeps what a reader of
// the tree needs to recognise an item and nothing that costs drawing time.
#include "collection/tree_label.h"

#include <cstring>

namespace {

// The label, its longest growth past the limit being one media marker, then
// "..." and the terminating zero.
char labelBuffer[TREE_LABEL_LIMIT + 1 + 5 + 3 + 1];

// Whether text starts with the literal prefix.
bool startsWithText(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Length of the start of the label that ends on a whole UTF-8 character.
int wholeCharacters(const char* label, int length) {
    int end = length;
    while (end > 0 && ((unsigned char)label[end - 1] & 0xC0) == 0x80) end--;
    if (end == 0) return length;
    unsigned char lead = (unsigned char)label[end - 1];
    int need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (length - (end - 1)) >= need ? length : end - 1;
}

}  // namespace

const char* treeLabel(const char* text) {
    int n = 0;
    bool link = false;
    const char* p = text ? text : "";
    while (*p) {
        if (*p == '\n') {
            labelBuffer[n++] = ' ';
            p++;
        } else if (*p == '<') {
            if (p[1] == '/' && p[2] && p[2] != '>' && p[3] == '>') {
                p += 4;
                continue;
            }
            if (link && startsWithText(p, "</span>")) {
                link = false;
                p += 7;
                continue;
            }
            if (p[1] == '/' && p[2] == '>') {
                p += 3;
                continue;
            }
            if (p[1] && p[1] != '>' && p[2] == '>') {
                p += 3;
                continue;
            }
            const char* media = startsWithText(p, "<img>") ? "</img>" : startsWithText(p, "<snd>") ? "</snd>" : nullptr;
            if (media) {
                const char* close = strstr(p + 5, media);
                if (close) {
                    memcpy(labelBuffer + n, p, 5);
                    n += 5;
                    p = close + 6;
                } else {
                    p++;
                }
            } else if (startsWithText(p, "<span style=") || startsWithText(p, "<a href=")) {
                const char* end = strchr(p, '>');
                if (end) {
                    link = true;
                    p = end + 1;
                } else {
                    p++;
                }
                continue;
            } else {
                labelBuffer[n++] = *p++;
            }
        } else {
            labelBuffer[n++] = *p++;
        }
        if (n > TREE_LABEL_LIMIT) {
            // The cut never splits a character, so that the label stays valid text.
            n = wholeCharacters(labelBuffer, n);
            memcpy(labelBuffer + n, "...", 3);
            n += 3;
            break;
        }
    }
    labelBuffer[n] = 0;
    return labelBuffer;
}
