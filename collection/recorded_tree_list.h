// A tree list that keeps a record of its selected entries as they change,
// so that letting the selection go and extending it touch only the entries
// whose state changes. The toolkit's own tree walks every entry it holds for
// both, which at a million entries holds the window for a quarter of a
// second at every click. What it selects, in which cases, and what it tells
// its target is the toolkit's.
#pragma once
#include <fx.h>

#include <climits>

#include "collection/tree_entry_set.h"

class recordedTreeList : public FXTreeList {
    FXDECLARE(recordedTreeList)
public:
    typedef treeEntrySet entrySet;

    using FXTreeList::FXTreeList;

    // The toolkit's painting, which walks every entry shown from the top
    // until the area painted (at a million entries, tens of milliseconds at
    // every repaint of a view far down): once laid out, begun at an entry
    // just above the area, found by where the entries were laid out, the
    // toolkit painting from there as it would have painted when its walk
    // reached it. Below the reach of a layout under way, begun at the entry
    // whose place is known there (knownBelow), or else once the layout
    // reached the area.
    long onPaint(FXObject* sender, FXSelector sel, void* ptr);

    // The entries selected now.
    const entrySet& selectedItems() const { return record; }

    virtual FXbool selectItem(FXTreeItem* item, FXbool notify = FALSE);
    virtual FXbool deselectItem(FXTreeItem* item, FXbool notify = FALSE);
    virtual FXbool toggleItem(FXTreeItem* item, FXbool notify = FALSE);
    // As the toolkit's: every entry from the anchor to the item (in tree
    // order, inside collapsed entries too) ends selected, and those the last
    // extent took in beyond it are let go.
    virtual FXbool extendSelection(FXTreeItem* item, FXbool notify = FALSE);
    virtual FXbool killSelection(FXbool notify = FALSE);
    // As the toolkit's, which walks every entry shown above the point from
    // the top (at a million entries, milliseconds at every move of the
    // pointer and every ask for its tip): once laid out, from the entry it
    // last found, by where the entries were laid out.
    virtual FXTreeItem* getItemAt(FXint x, FXint y) const;
    // Every entry selected (inside collapsed ones too), the target not told,
    // the view repainted once rather than each entry measured and repainted.
    void selectAllItems();

    // Entries leave the tree through these (they hide the toolkit's, which
    // no subclass can follow), so that the record never holds one gone.
    void removeItem(FXTreeItem* item, FXbool notify = FALSE);
    void removeItems(FXTreeItem* fm, FXTreeItem* to, FXbool notify = FALSE);
    void clearItems(FXbool notify = FALSE);

protected:
    // Empties the record, when a subclass takes every selected entry out of
    // the tree by itself.
    void forgetSelection() { record.clear(); }
    // Drops the entry and those below it from the record, when a subclass
    // takes them out of the tree by itself.
    void forgetBelow(FXTreeItem* entry);
    // How far the places the tree keeps hold while a layout of its own is
    // under way: the entries shown whose tops lie above the content's y
    // returned stand where laid out. Every place holds once laid out, none
    // while the toolkit is to lay the tree out.
    virtual FXint placesHoldAbove() const { return (flags & FLAG_RECALC) ? INT_MIN : INT_MAX; }
    // Whether every entry shown stands where the tree last laid it out.
    bool placesKnown() const { return placesHoldAbove() == INT_MAX; }
    // Beyond the places that hold, an entry shown whose top (given) is
    // known all the same; null when none is.
    virtual FXTreeItem* knownBelow(FXint& top) const { return nullptr; }
    // A layout of its own under way goes on until the places hold down to
    // the content's y.
    virtual void layOutDownTo(FXint) {}
    // A layout under way begins anew from the content's y: the look-up of
    // the entry at a point starts from the one it last found when that
    // stands above, else from `above` (shown, its place laid out; null:
    // from the top).
    void lookUpAbove(FXint y, FXTreeItem* above);
    // The look-up of the entry at a point starts from the entry (shown,
    // its place laid out; null: from the top).
    void lookUpFrom(FXTreeItem* entry) { lastFound = entry; }
    // Where the toolkit's layout puts the roots' left edge.
    FXint rootsLeft() const { return (options & TREELIST_ROOT_BOXES) ? 4 + indent : 0; }
    // Whether the entry's children are shown below it.
    bool showsChildren(const FXTreeItem* e) const {
        return e->getFirst() && ((options & TREELIST_AUTOSELECT) || e->isExpanded());
    }

private:
    // Whether a comes before b in tree order: by where the tree laid them out
    // when both are shown and laid out, else by their places in the tree.
    bool before(FXTreeItem* a, FXTreeItem* b) const;
    // Whether the entry is shown: every entry above it expanded.
    bool shown(const FXTreeItem* entry) const;
    // Entries repainted one by one in one change of the selection; past
    // that many the whole view is repainted once.
    static const size_t kRepaintedOneByOne = 64;
    // Selects or lets go of the entry, repainting it when shown and telling
    // the target when asked; `marked` counts the entries whose state changed.
    void mark(FXTreeItem* entry, bool selected, bool notify, size_t& marked);
    // The view repainted once when more entries were marked than are
    // repainted one by one.
    void repaintMarked(size_t marked);
    // The record follows the entry's state after the toolkit changed it.
    void follow(FXTreeItem* entry);

    // The entry shown after (below: true) or before the entry, null past the last or the first.
    FXTreeItem* shownNext(FXTreeItem* entry, bool below) const;
    // The entry the painting of the area from `y` (the view's coordinates)
    // may begin at, with its place in `left` and `top`: the one the area's
    // top lies in, or the last one shown when it lies below every entry;
    // null when none is known (the toolkit's walk from the top then paints).
    FXTreeItem* paintedFrom(FXint y, FXint& left, FXint& top) const;
    // Where the toolkit's layout puts the entry's left edge, from the
    // entries above it.
    FXint leftOf(const FXTreeItem* entry) const;

    entrySet record;  // every entry of the tree that is selected, and no other
    mutable FXTreeItem* lastFound = nullptr;  // the entry getItemAt last found, its place laid out; null once it left the tree
};
