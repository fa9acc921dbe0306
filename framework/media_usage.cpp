// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#include "framework/media_usage.h"

#include <cstring>

#include "engine/categories.h"
#include "engine/items.h"
#include "framework/media_paths.h"

// A media file as the texts are searched for it: its path, and its name,
// which a reference must end with before the folders are compared.
struct mediaFile {
    FXString path;  // the path asked about
    FXString name;  // its last name
};

// Whether the bytes [start, end) name the file: its name first, as cheap
// as a comparison of bytes, then its folder.
static bool names(const char* start, const char* end, const mediaFile& file) {
    const char* name = end;
    while (name > start && name[-1] != '/' && name[-1] != '\\') name--;
    if (end - name != file.name.length() || memcmp(name, file.name.text(), end - name) != 0) return false;
    return sameMediaFile(FXString(start, FXint(end - start)), file.path);
}

// Whether a media tag of the text ("<img>" or "<snd>", each to its closing
// tag) names the file. Every tag counts, not only the first one the screen
// shows: the text still refers to the others.
static bool textNames(const char* text, const mediaFile& file) {
    if (!text) return false;
    for (const char* tag = strchr(text, '<'); tag; tag = strchr(tag + 1, '<')) {
        const char* close;
        if (strncmp(tag, "<img>", 5) == 0)
            close = "</img>";
        else if (strncmp(tag, "<snd>", 5) == 0)
            close = "</snd>";
        else
            continue;
        const char* end = strstr(tag + 5, close);
        if (!end) return false;
        if (names(tag + 5, end, file)) return true;
        tag = end;
    }
    return false;
}

bool isMediaFileUsed(const char* path) {
    mediaFile file{path, path};
    file.name.substitute('\\', '/');
    file.name = file.name.rafter('/');
    if (file.name.empty()) return false;
    for (const elem* e = elem_list; e; e = e->next)
        if (textNames(e->q, file) || textNames(e->a, file)) return true;
    for (const elem_queue* q = queue_list; q; q = q->next)
        if (textNames(q->q, file) || textNames(q->a, file)) return true;
    for (int c = int(categories_count) - 1; c >= 0; c--) {
        const category* cat = categories[c];
        for (const char* image : {cat->qimg, cat->aimg})
            if (image && names(image, image + strlen(image), file)) return true;
    }
    return false;
}
