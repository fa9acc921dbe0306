// The selection and expansion records of a window's tree, and its walks in
// tree order.
#include "collection/tree_selection.h"

#include <cstdint>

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

treeOrderWalk::treeOrderWalk(FXTreeList* tree, const treeEntrySet& set, bool topmostOnly)
    : tree(tree), set(set), topmostOnly(topmostOnly), nextOfSet(set.begin()) {
    if (set.empty()) at = DONE;
}

bool treeOrderWalk::step(size_t entries) {
    size_t looked = 0;
    if (at == GROUPING) {
        // Many share a parent, whose own way up is placed once.
        for (; nextOfSet != set.end() && looked < entries; ++nextOfSet, looked++) {
            FXTreeItem* e = *nextOfSet;
            FXTreeItem* parent = e->getParent();
            if (!lastChildren || parent != lastParent) {
                lastParent = parent;
                lastChildren = &under[parent];
                for (FXTreeItem* p = parent; p && !set.count(p) && above.insert(p); p = p->getParent())
                    under[p->getParent()].push_back(p);
            }
            lastChildren->push_back(e);
        }
        if (nextOfSet != set.end()) return false;
        at = ORDERING_SIBLINGS;
        group = under.begin();
    }
    if (at == ORDERING_SIBLINGS) {
        // Two or more among one parent's children: that parent's children
        // are walked once, in order.
        for (; group != under.end() && looked < entries;) {
            std::vector<FXTreeItem*>& children = group->second;
            if (!child) {
                if (children.size() < 2) {
                    ++group;
                    continue;
                }
                wanted = children.size();
                children.clear();
                child = group->first ? group->first->getFirst() : tree->getFirstItem();
            }
            for (; child && children.size() < wanted && looked < entries; child = child->getNext(), looked++)
                if (onTheWay(child)) children.push_back(child);
            if (child && children.size() < wanted) return false;
            child = nullptr;
            ++group;
        }
        if (group != under.end()) return false;
        at = DESCENDING;
        stack.push_back({&under[nullptr], 0});
        found.reserve(set.size());
    }
    if (at == DESCENDING) {
        // Down from the top, along the way only.
        while (!stack.empty() && looked < entries) {
            stop& here = stack.back();
            if (here.next == here.children->size()) {
                stack.pop_back();
                continue;
            }
            FXTreeItem* e = (*here.children)[here.next++];
            looked++;
            const bool chosen = !e->getFirst() || !above.count(e);
            if (chosen) found.push_back(e);
            auto below = e->getFirst() && !(chosen && topmostOnly) ? under.find(e) : under.end();
            if (below != under.end()) stack.push_back({&below->second, 0});
        }
        if (!stack.empty()) return false;
        at = DONE;
    }
    return true;
}

std::vector<FXTreeItem*> treeSelection::inTreeOrder(FXTreeList* tree, const entrySet& set, bool topmostOnly) {
    treeOrderWalk walk(tree, set, topmostOnly);
    walk.step(SIZE_MAX);
    return std::move(walk.order());
}
