// Finding a category from the text a user typed: its exact name anywhere in
// the tree, else a "/"-separated path from a root category.
#include "mainwin/category_lookup.h"
#include "engine/categories.h"
#include <cstring>
#include <string>

namespace {

// The highest index whose name is piece and whose parent is parent (a root
// when parent is -1); -1 when none.
int find_child(const std::string& piece, int parent) {
    for (int i = get_cat_count() - 1; i >= 0; i--) {
        const category* c = get_cat(i);
        if (piece != c->name) continue;
        if (parent < 0 ? is_root_cat(i) : c->parent == parent) return i;
    }
    return -1;
}

int find_by_path(const char* name) {
    const char* p = name[0] == '/' ? name + 1 : name;
    int found = -1;
    while (true) {
        size_t len = strcspn(p, "/");
        if (len == 0) break;
        found = find_child(std::string(p, len), found);
        if (found < 0) return CATEGORY_NOT_FOUND;
        p += len;
        if (*p == '\0') break;
        p++;
    }
    return found < 0 ? CATEGORY_NOT_FOUND : found;
}

}  // namespace

int find_category_by_name_or_path(const char* name) {
    int matches = 0, lowest = -1;
    for (int i = get_cat_count() - 1; i >= 0; i--)
        if (strcmp(get_cat(i)->name, name) == 0) {
            matches++;
            lowest = i;
        }
    if (matches == 1) return lowest;
    if (!strchr(name, '/')) return matches > 1 ? CATEGORY_AMBIGUOUS : CATEGORY_NOT_FOUND;
    return find_by_path(name);
}
