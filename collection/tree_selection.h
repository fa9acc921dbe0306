// What a window keeps beside its tree list: the entries the tree reported
// selected and expanded (it names them one message at a time and answers
// only by walking every entry), and the walks that take entries in the
// tree's order, so that what a command does never depends on the order of
// clicks. The knowledge and online managers derive from it beside their
// dialog class.
#pragma once
#include <fx.h>

#include <vector>

#include "collection/tree_entry_set.h"

// The next entry in tree order after e, below it first; null at the end of
// the tree, or of within's subtree when within is given.
FXTreeItem* nextInTree(FXTreeItem* e, FXTreeItem* within = nullptr);

// Whether a comes before b in tree order (as nextInTree walks the tree,
// collapsed entries' children too): found by their places among the
// children of the entry above both, walking the siblings between them.
bool beforeInTree(FXTreeItem* a, FXTreeItem* b);

class treeSelection {
public:
    typedef treeEntrySet entrySet;

    const entrySet& selected() const { return selectedEntries; }

protected:
    entrySet selectedEntries;  // entries the tree reported selected, plus those the window selects itself
    entrySet expandedEntries;  // entries the tree reported expanded

    // Selects the entry without the tree's message, and records it.
    void selectEntry(FXTreeList* tree, FXTreeItem* entry);
    // The entry left the tree: neither selected nor expanded any more.
    void forgetEntry(FXTreeItem* entry);
    // The entries of the set in tree order; with topmostOnly, without those
    // below another entry of the set (a category taken whole). Only the
    // entries of the set, those above them and the children of an entry
    // holding two of them are looked at, never the whole tree.
    static std::vector<FXTreeItem*> inTreeOrder(FXTreeList* tree, const entrySet& set, bool topmostOnly = false);
};
