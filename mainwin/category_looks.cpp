// The colours and fonts an item shown from a category takes: the category's
// own, else the nearest ancestor's, found by a walk that a damaged parent
// chain cannot hold up.
#include "mainwin/category_looks.h"
#include "engine/categories.h"

// The first category from categoryIndex up to its root for which `set` holds,
// -1 when none does. A parent chain that loops or leaves the array (a
// damaged file) ends the walk after as many steps as there are categories.
template <typename Set>
static int firstUpward(int categoryIndex, Set set) {
    int count = categories_count;
    int current = categoryIndex;
    for (int steps = 0; steps < count && current >= 0 && current < count; steps++) {
        if (set(categories[current])) return current;
        int parent = categories[current]->parent;
        if (parent == current) break;
        current = parent;
    }
    return -1;
}

u32 inheritedColor(int categoryIndex, u32 category::*field) {
    int found = firstUpward(categoryIndex, [field](const category* c) { return c->*field != 0; });
    return found < 0 ? 0 : categories[found]->*field;
}

const char* inheritedFont(int categoryIndex, char* category::*field) {
    int found = firstUpward(categoryIndex, [field](const category* c) { return c->*field && *(c->*field); });
    return found < 0 ? nullptr : categories[found]->*field;
}
