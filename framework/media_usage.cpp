// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#include "framework/media_usage.h"

#include <cstring>

#include "engine/categories.h"
#include "engine/items.h"
#include "engine/paths.h"

bool isMediaFileUsed(const char* path) {
    size_t dirLen = strlen(path_to_data_dir);
    if (dirLen > 0 && strncmp(path, path_to_data_dir, dirLen) == 0) path += dirLen;
    auto contains = [path](const char* text) { return text && strstr(text, path); };
    for (const elem* e = elem_list; e; e = e->next)
        if (contains(e->q) || contains(e->a)) return true;
    for (const elem_queue* q = queue_list; q; q = q->next)
        if (contains(q->q) || contains(q->a)) return true;
    for (int c = int(categories_count) - 1; c >= 0; c--) {
        const category* cat = categories[c];
        if ((cat->qimg && strcmp(cat->qimg, path) == 0) || (cat->aimg && strcmp(cat->aimg, path) == 0)) return true;
    }
    return false;
}
