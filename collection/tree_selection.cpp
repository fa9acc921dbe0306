// The selection and expansion records of a window's tree, and its walks in
// tree order.
#include "collection/tree_selection.h"

#include <unordered_map>

FXTreeItem* nextInTree(FXTreeItem* e, FXTreeItem* within) {
    if (e->getFirst()) return e->getFirst();
    while (e && e != within && !e->getNext()) e = e->getParent();
    return e && e != within ? e->getNext() : nullptr;
}

bool beforeInTree(FXTreeItem* a, FXTreeItem* b) {
    if (a == b) return false;
    std::vector<FXTreeItem*> aUp, bUp;
    for (FXTreeItem* e = a; e; e = e->getParent()) aUp.push_back(e);
    for (FXTreeItem* e = b; e; e = e->getParent()) bUp.push_back(e);
    // From the top down to where the two paths part.
    size_t i = aUp.size(), j = bUp.size();
    while (i > 0 && j > 0 && aUp[i - 1] == bUp[j - 1]) {
        i--;
        j--;
    }
    // An entry comes before what lies below it.
    if (i == 0) return true;
    if (j == 0) return false;
    // Siblings: walked from one of them both ways at once, so that the walk
    // is as long as the distance between them, whichever comes first.
    FXTreeItem* from = aUp[i - 1];
    FXTreeItem* to = bUp[j - 1];
    for (FXTreeItem *after = from->getNext(), *before = from->getPrev(); after || before;) {
        if (after == to) return true;
        if (before == to) return false;
        if (after) after = after->getNext();
        if (before) before = before->getPrev();
    }
    return false;
}

void treeSelection::selectEntry(FXTreeList* tree, FXTreeItem* entry) {
    tree->selectItem(entry);
    selectedEntries.insert(entry);
}

void treeSelection::forgetEntry(FXTreeItem* entry) {
    selectedEntries.erase(entry);
    // Only an entry with children was ever reported expanded.
    if (entry->getFirst() || entry->isExpanded()) expandedEntries.erase(entry);
}

std::vector<FXTreeItem*> treeSelection::inTreeOrder(FXTreeList* tree, const entrySet& set, bool topmostOnly) {
    std::vector<FXTreeItem*> found;
    if (set.empty()) return found;
    // The entries of the set and those above them, each among its parent's
    // (null: the top level's) in no order yet. Many share a parent, whose
    // own way up is placed once.
    entrySet above;  // the entries above those of the set, not in it themselves
    std::unordered_map<FXTreeItem*, std::vector<FXTreeItem*>> under;
    FXTreeItem* lastParent = nullptr;
    std::vector<FXTreeItem*>* lastChildren = nullptr;
    for (FXTreeItem* e : set) {
        FXTreeItem* parent = e->getParent();
        if (!lastChildren || parent != lastParent) {
            lastParent = parent;
            lastChildren = &under[parent];
            for (FXTreeItem* p = parent; p && !set.count(p) && above.insert(p); p = p->getParent())
                under[p->getParent()].push_back(p);
        }
        lastChildren->push_back(e);
    }
    // Only an entry above others can be in `above`.
    auto onTheWay = [&](FXTreeItem* e) { return set.count(e) || (e->getFirst() && above.count(e)); };
    // Two or more among one parent's children: that parent's children are
    // walked once, in order.
    for (auto& group : under) {
        std::vector<FXTreeItem*>& children = group.second;
        if (children.size() < 2) continue;
        const size_t count = children.size();
        children.clear();
        for (FXTreeItem* c = group.first ? group.first->getFirst() : tree->getFirstItem(); c && children.size() < count;
             c = c->getNext())
            if (onTheWay(c)) children.push_back(c);
    }
    // Down from the top, along the way only.
    struct stop {
        const std::vector<FXTreeItem*>* children;  // the children on the way of an entry
        size_t next;                               // the next of them to visit
    };
    std::vector<stop> stack{{&under[nullptr], 0}};
    while (!stack.empty()) {
        stop& at = stack.back();
        if (at.next == at.children->size()) {
            stack.pop_back();
            continue;
        }
        FXTreeItem* e = (*at.children)[at.next++];
        const bool chosen = !e->getFirst() || !above.count(e);
        if (chosen) found.push_back(e);
        auto below = e->getFirst() && !(chosen && topmostOnly) ? under.find(e) : under.end();
        if (below != under.end()) stack.push_back({&below->second, 0});
    }
    return found;
}
