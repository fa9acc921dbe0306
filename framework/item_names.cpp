// Names the windows show for engine records: a category by its path from the
// topmost ancestor, an item or queued item by its question, looked up by id.
#include "framework/item_names.h"

#include <cstring>

#include "engine/categories.h"
#include "engine/items.h"
#include "framework/text_utils.h"

namespace {
// Bounds the climb, so parents that form a loop still end it; a deeper chain loses its topmost
// names.
const int maxAncestors = 64;
const size_t maxPathLength = 512;
}  // namespace

const char* categoryPath(int categoryIndex) {
    static char path[maxPathLength + 1];
    path[0] = 0;
    if (categoryIndex < 0 || categoryIndex >= int(categories_count)) return path;
    const char* ancestors[maxAncestors];
    int count = 0;
    int current = categoryIndex;
    while (count < maxAncestors) {
        int parent = categories[current]->parent;
        if (parent == current || parent >= int(categories_count)) break;
        ancestors[count++] = categories[parent]->name;
        current = parent;
    }
    size_t len = 0;
    // The nearest ancestor was gathered first, so walking backwards puts the topmost in front: B,
    // A becomes "A/B/".
    for (int k = count - 1; k >= 0; k--) {
        size_t n = strlen(ancestors[k]);
        // The 1 is the slash. A name that does not fit ends the path at the last whole ancestor,
        // without the category's own name.
        if (len + n + 1 > maxPathLength) return path;
        memcpy(path + len, ancestors[k], n);
        path[len + n] = '/';
        len += n + 1;
        path[len] = 0;
    }
    const char* own = categories[categoryIndex]->name;
    size_t n = strlen(own);
    // Copies the terminator too: at len + n = 512 it takes the buffer's last byte.
    if (len + n <= maxPathLength) memcpy(path + len, own, n + 1);
    return path;
}

const char* questionOfId(unsigned long id) {
    // With a 64-bit long, 0x100000005 would otherwise be cut to 5 and find another item.
    if (id == 0 || id > 0xFFFFFFFFul) return nullptr;
    if (const elem* e = find_elem_by_id(u32(id))) return e->q;
    if (const elem_queue* q = find_elq_by_id(u32(id))) return q->q;
    return nullptr;
}

const char* shortQuestionOfId(unsigned long id) {
    const char* q = questionOfId(id);
    return q ? shortenText(q) : "";
}
