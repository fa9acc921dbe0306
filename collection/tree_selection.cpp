// The selection and expansion records of a window's tree, and its walks in
// tree order.
#include "collection/tree_selection.h"

FXTreeItem* nextInTree(FXTreeItem* e, FXTreeItem* within) {
    if (e->getFirst()) return e->getFirst();
    while (e && e != within && !e->getNext()) e = e->getParent();
    return e && e != within ? e->getNext() : nullptr;
}

void treeSelection::selectEntry(FXTreeList* tree, FXTreeItem* entry) {
    tree->selectItem(entry);
    selectedEntries.insert(entry);
}

void treeSelection::forgetEntry(FXTreeItem* entry) {
    selectedEntries.erase(entry);
    expandedEntries.erase(entry);
}

std::vector<FXTreeItem*> treeSelection::inTreeOrder(FXTreeList* tree, const entrySet& set, bool topmostOnly) {
    std::vector<FXTreeItem*> found;
    if (set.empty()) return found;
    for (FXTreeItem* e = tree->getFirstItem(); e; e = nextInTree(e)) {
        if (!set.count(e)) continue;
        bool covered = false;
        for (FXTreeItem* up = e->getParent(); topmostOnly && up && !covered; up = up->getParent())
            covered = set.count(up) > 0;
        if (!covered) found.push_back(e);
    }
    return found;
}
