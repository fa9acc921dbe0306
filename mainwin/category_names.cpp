// The name under which the main window shows a category (its root's, its
// own or its path) and the "[name] " put before a question.
#include "mainwin/category_names.h"
#include "engine/categories.h"
#include "framework/item_names.h"
#include "framework/main_window_services.h"

int rootCategoryIndex(int categoryIndex) {
    int count = categories_count;
    if (categoryIndex < 0 || categoryIndex >= count) return categoryIndex;
    int current = categoryIndex;
    for (int steps = 0; steps < count; steps++) {
        int parent = categories[current]->parent;
        if (parent == current || parent < 0 || parent >= count) break;
        current = parent;
    }
    return current;
}

const char* catNameForMode(int mode, int categoryIndex) {
    if (categoryIndex < 0 || categoryIndex >= int(categories_count)) return nullptr;
    switch (mode) {
    case PREFIX_ROOT: return categories[rootCategoryIndex(categoryIndex)]->name;
    case PREFIX_OWN: return categories[categoryIndex]->name;
    case PREFIX_PATH: return categoryPath(categoryIndex);
    }
    return nullptr;
}

void categoryPrefix(int mode, FXString& out, int categoryIndex) {
    const char* name = catNameForMode(mode, categoryIndex);
    if (name) out.format("[%s] ", name);
}
