// What a window keeps beside its tree list: the entries the tree reported
// selected and expanded (it names them one message at a time and answers
// only by walking every entry), and the walks that take entries in the
// tree's order, so that what a command does never depends on the order of
// clicks. The knowledge and online managers derive from it beside their
// dialog class.
#pragma once
#include <fx.h>

#include <unordered_map>
#include <vector>

#include "collection/tree_entry_set.h"

// The next entry in tree order after e, below it first; null at the end of
// the tree, or of within's subtree when within is given.
FXTreeItem* nextInTree(FXTreeItem* e, FXTreeItem* within = nullptr);

// Whether a comes before b in tree order (as nextInTree walks the tree,
// collapsed entries' children too): found by their places among the
// children of the entry above both, walking the siblings between them.
bool beforeInTree(FXTreeItem* a, FXTreeItem* b);

// The entries of a set put in tree order (treeSelection::inTreeOrder) a
// slice at a time, so that a window answers between the slices of tens of
// thousands of entries: the walk keeps where it stands. Neither the set nor
// the tree may change until it ends.
class treeOrderWalk {
public:
    treeOrderWalk(FXTreeList* tree, const treeEntrySet& set, bool topmostOnly);
    // Goes on for about `entries` entries looked at; true once the order is
    // whole.
    bool step(size_t entries);
    // The entries in tree order, whole once step() returned true.
    std::vector<FXTreeItem*>& order() { return found; }

private:
    // Whether the entry is of the set, or above two of them.
    bool onTheWay(FXTreeItem* e) const { return set.count(e) || (e->getFirst() && above.count(e)); }

    // Where the walk stands.
    enum phase { GROUPING, ORDERING_SIBLINGS, DESCENDING, DONE };
    // An entry on the way down, with the children on the way below it.
    struct stop {
        const std::vector<FXTreeItem*>* children;  // the children on the way of an entry
        size_t next;                               // the next of them to visit
    };

    FXTreeList* tree;                  // the tree of the entries
    const treeEntrySet& set;           // the entries to put in order
    bool topmostOnly;                  // leave out those below another of the set
    phase at = GROUPING;               // what the next step does
    treeEntrySet::const_iterator nextOfSet;  // GROUPING: the next entry of the set to place
    // The entries of the set and those above them, each among its parent's
    // (null: the top level's), in no order until ORDERING_SIBLINGS put them
    // in order where two or more share a parent.
    std::unordered_map<FXTreeItem*, std::vector<FXTreeItem*>> under;
    treeEntrySet above;                // the entries above those of the set, not in it themselves
    FXTreeItem* lastParent = nullptr;  // GROUPING: the parent met last, whose way up is placed
    std::vector<FXTreeItem*>* lastChildren = nullptr;  // and the entries placed under it
    std::unordered_map<FXTreeItem*, std::vector<FXTreeItem*>>::iterator group;  // ORDERING_SIBLINGS: the group under way
    FXTreeItem* child = nullptr;       // its next child to look at, null before the group is begun
    size_t wanted = 0;                 // the entries the group holds
    std::vector<stop> stack;           // DESCENDING: the way down from the top
    std::vector<FXTreeItem*> found;    // the entries in order so far
};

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
