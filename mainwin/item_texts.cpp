// Cutting, checking and completing the texts of typed and edited items.
#include "mainwin/item_texts.h"
#include "framework/media_paths.h"
#include <cstring>

// Markup tags the area writes; a '<' that starts none of them is text.
static const char* const markupTags[] = {"<b>", "</b>", "<u>", "</u>", "<s>", "</s>", "<span ", "</span>",
                                         "<a href=", "</a>"};

// The length test comes first, so memcmp does not read past the end even when the text stops in
// the middle of a tag.
static bool startsAt(const char* text, int length, int pos, const char* tag) {
    int n = static_cast<int>(strlen(tag));
    return pos + n <= length && memcmp(text + pos, tag, n) == 0;
}

// End (one past) of the tag or media element that starts at pos, or pos when
// none starts there. An element left open runs to the end of the text.
static int unitEnd(const char* text, int length, int pos) {
    if (text[pos] != '<') return pos;
    static const char* const media[2][2] = {{"<img>", "</img>"}, {"<snd>", "</snd>"}};
    for (const auto& m : media)
        if (startsAt(text, length, pos, m[0])) {
            // The search starts at the opening tag. An element whose closing tag is missing counts
            // as reaching the end of the text, so a cut falls before it, not inside its path.
            const char* close = static_cast<const char*>(
                memmem(text + pos, length - pos, m[1], strlen(m[1])));
            return close ? static_cast<int>(close - text + strlen(m[1])) : length;
        }
    // "<span " and "<a href=" match by their beginning only, so the end is looked for at the next
    // '>' and takes in the attributes.
    for (const char* tag : markupTags)
        if (startsAt(text, length, pos, tag)) {
            const char* close = static_cast<const char*>(memchr(text + pos, '>', length - pos));
            return close ? static_cast<int>(close - text + 1) : length;
        }
    return pos;
}

// Walks the text unit by unit and remembers the last end that still fits. With "ab<b>c" and limit
// 4 the ends are 1, 2 and 5; 5 is too far, so the result is 2.
int markupCutPoint(const char* text, int length, int limit) {
    if (length <= limit) return length;
    int safe = 0;
    int pos = 0;
    while (pos < length) {
        int end = unitEnd(text, length, pos);
        if (end == pos) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken together
            // with the byte before them.
            end = pos + 1;
            while (end < length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end++;
        }
        if (end > limit) break;
        safe = pos = end;
    }
    return safe;
}

bool cutMarkup(FXString& text, int limit) {
    if (text.length() <= limit) return false;
    text.trunc(markupCutPoint(text.text(), text.length(), limit));
    return true;
}

FXString textWithMedia(const FXString& markup, const FXString& image, const FXString& sound, int limit, bool* cut) {
    FXString tags;
    appendImageTag(tags, image);
    appendSoundTag(tags, sound);
    FXString text = markup;
    bool wasCut = false;
    // The tags are dropped together: when the pair is too long, a short image tag goes too, and
    // the markup gets the whole limit.
    if (tags.length() > limit) {
        // Tags that cannot fit whole are left out rather than stored broken.
        wasCut = true;
        tags = FXString();
    }
    // cutMarkup stands left of the || because it must run even when wasCut is already true.
    wasCut = cutMarkup(text, limit - tags.length()) || wasCut;
    if (cut) *cut = wasCut;
    return text + tags;
}

const char* const forbiddenElements[2] = {"</q>", "</a>"};

FXString forbiddenElementsList() {
    FXString list;
    for (size_t i = 0; i < sizeof forbiddenElements / sizeof forbiddenElements[0]; i++) {
        if (i) list += ",";
        list += FXString(" \"") + forbiddenElements[i] + "\"";
    }
    return list;
}

FXint findForbiddenElement(const FXString& text, FXint* length) {
    for (const char* element : forbiddenElements) {
        FXint pos = text.find(element);
        if (pos >= 0) {
            *length = static_cast<FXint>(strlen(element));
            return pos;
        }
    }
    return -1;
}

// Works in place and keeps the length. Both table entries are 4 bytes long, which the offsets 3
// and 4 rely on.
void defuseForbiddenElements(char* text) {
    for (const char* element : forbiddenElements)
        for (char* p = strstr(text, element); p; p = strstr(p + 4, element)) {
            p[0] = '[';
            p[3] = ']';
        }
}

bool findDuplicate(const char* question, const char* answer, int category, int mode, elem** item,
                   elem_queue** queued) {
    *item = nullptr;
    *queued = nullptr;
    if (mode < 1 || mode > 4) return false;
    // Modes 1 and 2 look in the given category; -1 stands for all categories.
    int where = mode <= 2 ? category : -1;
    bool withAnswer = mode == 2 || mode == 4;
    *item = withAnswer ? find_elem_by_qa(question, answer, where) : find_elem_by_q(question, where);
    // The queue is asked only when no learning item matched, so at most one of the two results is
    // set.
    if (!*item) *queued = withAnswer ? find_elq_by_qa(question, answer, where) : find_elq_by_q(question, where);
    return *item || *queued;
}
