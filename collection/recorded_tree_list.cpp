// The tree list's record of its selected entries, and the toolkit's
// selection walks done over that record and over the entries between the
// anchor, the extent and the item only.
#include "collection/recorded_tree_list.h"

#include <algorithm>

#include "collection/tree_selection.h"

namespace {

// Where the tree last laid an entry out, which the toolkit keeps to itself.
struct laidOut : FXTreeItem {
    static FXint top(const FXTreeItem* entry) { return entry->*(&laidOut::y); }
    static FXint left(const FXTreeItem* entry) { return entry->*(&laidOut::x); }
};

// A row one pixel high the toolkit's painting walks first, just above the
// entry it then goes on to, as that entry's sibling before it: it draws
// nothing, and whatever lines the toolkit draws for it lie above the area
// painted, which the painting is clipped to.
struct pixelRow : FXTreeItem {
    explicit pixelRow(FXTreeItem* before) : FXTreeItem(FXString::null) {
        parent = before->getParent();
        prev = before->getPrev();
        next = before;
    }
    ~pixelRow() override { parent = prev = next = nullptr; }
    FXint getWidth(const FXTreeList*) const override { return 0; }
    FXint getHeight(const FXTreeList*) const override { return 1; }

protected:
    void draw(const FXTreeList*, FXDC&, FXint, FXint, FXint, FXint) const override {}
};

}  // namespace

FXDEFMAP(recordedTreeList) recordedTreeListMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, recordedTreeList::onPaint),
};

FXIMPLEMENT(recordedTreeList, FXTreeList, recordedTreeListMap, ARRAYNUMBER(recordedTreeListMap))

bool recordedTreeList::shown(const FXTreeItem* entry) const {
    for (const FXTreeItem* p = entry->getParent(); p; p = p->getParent())
        if (!showsChildren(p)) return false;
    return true;
}

bool recordedTreeList::before(FXTreeItem* a, FXTreeItem* b) const {
    // Entries shown lie one under the other in tree order once laid out.
    if (placesKnown() && shown(a) && shown(b)) {
        const FXint ya = laidOut::top(a), yb = laidOut::top(b);
        if (ya != yb) return ya < yb;
    }
    return beforeInTree(a, b);
}

void recordedTreeList::mark(FXTreeItem* entry, bool selected, bool notify, size_t& marked) {
    if (!!entry->isSelected() == selected) return;
    entry->setSelected(selected);
    if (selected)
        record.insert(entry);
    else
        record.erase(entry);
    // An entry inside a collapsed one is not drawn: nothing to repaint.
    // Past a few, the view is repainted once (repaintMarked).
    if (++marked <= kRepaintedOneByOne && shown(entry)) updateItem(entry);
    if (notify && target) target->tryHandle(this, FXSEL(selected ? SEL_SELECTED : SEL_DESELECTED, message), entry);
}

void recordedTreeList::repaintMarked(size_t marked) {
    if (marked > kRepaintedOneByOne) update();
}

void recordedTreeList::follow(FXTreeItem* entry) {
    if (!entry) return;
    if (entry->isSelected())
        record.insert(entry);
    else
        record.erase(entry);
}

FXbool recordedTreeList::selectItem(FXTreeItem* item, FXbool notify) {
    FXbool changed = FXTreeList::selectItem(item, notify);
    follow(item);
    return changed;
}

FXbool recordedTreeList::deselectItem(FXTreeItem* item, FXbool notify) {
    FXbool changed = FXTreeList::deselectItem(item, notify);
    follow(item);
    return changed;
}

FXbool recordedTreeList::toggleItem(FXTreeItem* item, FXbool notify) {
    FXbool changed = FXTreeList::toggleItem(item, notify);
    follow(item);
    return changed;
}

FXbool recordedTreeList::killSelection(FXbool notify) {
    // Taken out first: the target may select again while it hears of each.
    entrySet selected;
    selected.swap(record);
    size_t marked = 0;
    for (FXTreeItem* e : selected) mark(e, false, notify, marked);
    repaintMarked(marked);
    return marked > 0;
}

void recordedTreeList::selectAllItems() {
    size_t marked = 0;
    for (FXTreeItem* e = getFirstItem(); e; e = nextInTree(e)) mark(e, true, false, marked);
    repaintMarked(marked);
}

// The toolkit's walk meets the item, the anchor and the extent in tree
// order as i1, i2, i3; from i1 up to i2 it selects when i1 is the item, else
// lets go when i1 is the extent, and after i2 up to i3 likewise by i3. Only
// those two stretches are walked here, and only when they change something.
FXbool recordedTreeList::extendSelection(FXTreeItem* item, FXbool notify) {
    if (!item || !anchoritem || !extentitem) return FALSE;
    FXTreeItem* in[3] = {item, anchoritem, extentitem};
    std::sort(in, in + 3, [this](FXTreeItem* a, FXTreeItem* b) { return before(a, b); });
    FXTreeItem *i1 = in[0], *i2 = in[1], *i3 = in[2];
    size_t marked = 0;
    if (i1 == item || i1 == extentitem) {
        const bool select = i1 == item;
        for (FXTreeItem* e = i1; e && e != i2; e = nextInTree(e)) mark(e, select, notify, marked);
    }
    if (i2 != i3 && (i3 == item || i3 == extentitem)) {
        const bool select = i3 == item;
        FXTreeItem* e = i2;
        do {
            e = nextInTree(e);
            if (e) mark(e, select, notify, marked);
        } while (e && e != i3);
    }
    extentitem = item;
    repaintMarked(marked);
    return marked > 0;
}

FXTreeItem* recordedTreeList::shownNext(FXTreeItem* e, bool below) const {
    if (below) {
        if (showsChildren(e)) return e->getFirst();
        while (!e->getNext() && e->getParent()) e = e->getParent();
        return e->getNext();
    }
    if (!e->getPrev()) return e->getParent();
    for (e = e->getPrev(); showsChildren(e);) e = e->getLast();
    return e;
}

FXTreeItem* recordedTreeList::getItemAt(FXint x, FXint y) const {
    const FXint at = y - pos_y;
    // Below the places that hold, the toolkit's walk from the top finds it.
    if (at >= placesHoldAbove()) return FXTreeList::getItemAt(x, y);
    FXTreeItem* e = lastFound;
    // Laid out, the entries shown stand one under the other, each where the
    // layout put it.
    if (!e || !shown(e)) return lastFound = FXTreeList::getItemAt(x, y);
    while (e && at < laidOut::top(e)) e = shownNext(e, false);
    while (e && at >= laidOut::top(e) + e->getHeight(this)) e = shownNext(e, true);
    if (e) lastFound = e;
    return e;
}

void recordedTreeList::lookUpAbove(FXint y, FXTreeItem* above) {
    // Above the new layout's start, the entry stands where the last layout
    // put it: every entry above it too.
    if (!lastFound || !shown(lastFound) || laidOut::top(lastFound) >= y) lastFound = above;
}

FXint recordedTreeList::leftOf(const FXTreeItem* entry) const {
    FXint x = rootsLeft();
    for (const FXTreeItem* p = entry->getParent(); p; p = p->getParent()) x += indent + p->getHeight(this) / 2;
    return x;
}

FXTreeItem* recordedTreeList::paintedFrom(FXint y, FXint& left, FXint& top) const {
    if (!firstitem) return nullptr;
    const FXint at = y - pos_y;
    if (at < placesHoldAbove()) {
        FXTreeItem* e = getItemAt(0, y);
        // Below every entry, the painting begins at the last one shown.
        if (!e)
            for (e = lastitem; showsChildren(e);) e = e->getLast();
        left = laidOut::left(e);
        top = laidOut::top(e);
        return e;
    }
    // Beyond them, from the entry known there, or the row above it the
    // area's top lies in: rows stand one under the other.
    FXint eTop;
    FXTreeItem* e = knownBelow(eTop);
    while (e && eTop > at) {
        e = shownNext(e, false);
        if (e) eTop -= e->getHeight(this);
    }
    if (!e) return nullptr;
    left = leftOf(e);
    top = eTop;
    return e;
}

long recordedTreeList::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    FXint left = 0, top = 0;
    // With no entry known below the places that hold, the layout reaches
    // the area first.
    if (event->rect.y - pos_y >= placesHoldAbove() && !knownBelow(top)) layOutDownTo(event->rect.y - pos_y + 1);
    FXTreeItem* from = paintedFrom(event->rect.y, left, top);
    if (!from || from == firstitem) return FXTreeList::onPaint(sender, sel, ptr);
    // The toolkit's walk from the first root, whose place is the scroll
    // position: for the time of the painting, the entry is first, where it
    // stands; the walk goes up to its parents and on as it would have.
    // The dotted lines' pattern, a checkerboard, starts at the scroll
    // position's oddness: a start moved by an odd number of pixels in all
    // is begun one pixel higher, at a row drawn above the area.
    pixelRow row(from);
    const bool odd = ((left - rootsLeft() + top) & 1) != 0;
    FXTreeItem* first = firstitem;
    const FXint x = pos_x, y = pos_y;
    firstitem = odd ? &row : from;
    pos_x += left - rootsLeft();
    pos_y += odd ? top - 1 : top;
    const long handled = FXTreeList::onPaint(sender, sel, ptr);
    firstitem = first;
    pos_x = x;
    pos_y = y;
    return handled;
}

void recordedTreeList::forgetBelow(FXTreeItem* entry) {
    for (FXTreeItem* p = lastFound; p; p = p->getParent())
        if (p == entry) {
            lastFound = nullptr;
            break;
        }
    if (record.empty()) return;
    record.erase(entry);
    for (FXTreeItem* e = entry->getFirst(); e; e = nextInTree(e, entry)) record.erase(e);
}

void recordedTreeList::removeItem(FXTreeItem* item, FXbool notify) {
    if (item) forgetBelow(item);
    FXTreeList::removeItem(item, notify);
}

void recordedTreeList::removeItems(FXTreeItem* fm, FXTreeItem* to, FXbool notify) {
    for (FXTreeItem* e = fm; e; e = e == to ? nullptr : e->getNext()) forgetBelow(e);
    FXTreeList::removeItems(fm, to, notify);
}

void recordedTreeList::clearItems(FXbool notify) {
    record.clear();
    lastFound = nullptr;
    FXTreeList::clearItems(notify);
}
