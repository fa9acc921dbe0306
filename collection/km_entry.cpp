// The knowledge manager's entries and their tree: labels made from the
// records when drawn, measured once, and looked up by what they show.
#include <fxkeys.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "collection/knowledge_manager.h"
#include "collection/tree_label.h"

namespace {

// The toolkit tree's spacing around an entry's icon and label.
const FXint SIDE_SPACING = 4;
const FXint ICON_SPACING = 4;

const char* questionOf(const FXTreeItem* entry, kmEntryKind kind) {
    return kind == KM_ITEM ? static_cast<const elem*>(entry->getData())->q
                           : static_cast<const elem_queue*>(entry->getData())->q;
}

}  // namespace

static_assert(sizeof(kmEntry) == sizeof(FXTreeItem), "an entry's own fields fill the toolkit item's padding");

const char* kmEntry::labelText() const { return kind == KM_CATEGORY ? label.text() : treeLabel(questionOf(this, kind)); }

template <class F>
auto kmEntry::withLabel(F f) const -> decltype(f()) {
    if (kind == KM_CATEGORY) return f();
    // Drawn with the label for the time of the call only.
    struct lent {
        FXString& label;
        ~lent() { label.clear(); }
    } shown{const_cast<FXString&>(label)};
    shown.label = treeLabel(questionOf(this, kind));
    return f();
}

FXint kmEntry::textWidth(const FXTreeList* list, const char* label) const {
    if (!labelWidth) {
        const char* text = label ? label : treeLabel(questionOf(this, kind));
        FXint width = *text ? list->getFont()->getTextWidth(text, (FXint)strlen(text)) : -1;
        labelWidth = (FXushort)std::min(width + 1, 0xFFFF);
    }
    return labelWidth - 1;
}

void kmEntry::draw(const FXTreeList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const {
    withLabel([&] { FXTreeItem::draw(list, dc, x, y, w, h); });
}

FXint kmEntry::hitItem(const FXTreeList* list, FXint x, FXint y) const {
    return withLabel([&] { return FXTreeItem::hitItem(list, x, y); });
}

// As the toolkit measures an entry, with the width the label had when
// first measured.
FXint kmEntry::getWidth(const FXTreeList* list) const {
    if (kind == KM_CATEGORY) return FXTreeItem::getWidth(list);
    FXint w = std::max(openIcon ? openIcon->getWidth() : 0, closedIcon ? closedIcon->getWidth() : 0);
    FXint text = textWidth(list);
    if (text >= 0) w += (w ? ICON_SPACING : 0) + 4 + text;
    return SIDE_SPACING + w;
}

FXint kmEntry::getHeight(const FXTreeList* list) const {
    if (kind == KM_CATEGORY) return FXTreeItem::getHeight(list);
    FXint h = std::max(openIcon ? openIcon->getHeight() : 0, closedIcon ? closedIcon->getHeight() : 0);
    return textWidth(list) >= 0 ? std::max(h, 4 + list->getFont()->getFontHeight()) : h;
}

void kmEntry::linkUnder(kmEntry* under, kmEntry* after) {
    parent = under;
    prev = after;
    next = after ? after->next : under->first;
    if (next)
        static_cast<kmEntry*>(next)->prev = this;
    else
        under->last = this;
    if (after)
        after->next = this;
    else
        under->first = this;
}

void kmEntry::unlink() {
    if (prev)
        static_cast<kmEntry*>(prev)->next = next;
    else
        static_cast<kmEntry*>(parent)->first = next;
    if (next)
        static_cast<kmEntry*>(next)->prev = prev;
    else
        static_cast<kmEntry*>(parent)->last = prev;
    prev = next = nullptr;
}

// ---- The tree ---------------------------------------------------------------

FXTreeItem* kmTreeList::takeAllEntries() {
    FXTreeItem* first = firstitem;
    forgetSelection();
    lookUpFrom(nullptr);
    firstitem = lastitem = anchoritem = currentitem = extentitem = cursoritem = viewableitem = nullptr;
    recalc();
    return first;
}

void kmTreeList::recalc() {
    // The whole tree is laid out anew: a walk under way has nothing left to do.
    walk = layoutWalk();
    anchor = viewAnchor();
    recordedTreeList::recalc();
}

bool kmTreeList::shownEntry(const FXTreeItem* e) const {
    for (const FXTreeItem* p = e->getParent(); p; p = p->getParent())
        if (!showsChildren(p)) return false;
    return true;
}

void kmTreeList::detach(kmEntry* e) {
    // Shown, its place goes to the entry after it; with none, the places
    // from its parent's, or the entry before it, on may change.
    const bool shown = shownEntry(e);
    if (shown) anchorLeaves(e);
    FXTreeItem* at = e->next ? e->next : e->parent ? e->parent : e->prev;
    if (e->parent) {
        e->unlink();
    } else {
        kmEntry* before = static_cast<kmEntry*>(e->prev);
        kmEntry* after = static_cast<kmEntry*>(e->next);
        if (before)
            before->next = after;
        else
            firstitem = after;
        if (after)
            after->prev = before;
        else
            lastitem = before;
        e->prev = e->next = nullptr;
    }
    if (shown) changedAt(at, e);
}

void kmTreeList::linked(kmEntry* e) {
    if (!shownEntry(e)) return;
    anchorJoined(e);
    changedAt(e, nullptr);
}

void kmTreeList::changedAt(FXTreeItem* at, const FXTreeItem* gone) {
    if (walk.item && walk.item != at) {
        // The walk meets a change past the entry it lays out next, unless
        // that entry went with the one gone.
        bool inside = false;
        for (const FXTreeItem* p = walk.item; gone && p && !inside; p = p->getParent()) inside = p == gone;
        if (!inside && beforeInTree(walk.item, at)) return;
    }
    walk = layoutWalk();
    walkFrom(at, nullptr);
}

void kmTreeList::collapseUnlaid(FXTreeItem* e) {
    if (!e->isExpanded()) return;
    const bool shown = showsOpen(e);
    if (shown) anchorClosing(e);
    e->setExpanded(false);
    if (shown) changedAt(e, e);
}

FXTreeItem* kmTreeList::takeEntries(const std::vector<FXTreeItem*>& entries) {
    if (entries.empty()) return nullptr;
    std::unordered_set<const FXTreeItem*> taken(entries.begin(), entries.end(), entries.size());
    // The record of the selection let go whole when every selected entry goes.
    size_t selectedGoing = 0;
    for (FXTreeItem* e : entries) selectedGoing += e->isSelected() ? 1 : 0;
    if (selectedGoing == selectedItems().size()) forgetSelection();
    // Where an entry that goes, or one below it, stood: the entry left
    // there, found once for each entry that goes (the current and extent
    // entries are mostly one).
    std::unordered_map<const FXTreeItem*, FXTreeItem*> leftFor;
    auto left = [&](FXTreeItem* e) -> FXTreeItem* {
        FXTreeItem* top = nullptr;
        for (FXTreeItem* p = e; p; p = p->getParent())
            if (taken.count(p)) top = p;
        if (!top) return e;
        auto known = leftFor.find(top);
        if (known != leftFor.end()) return known->second;
        FXTreeItem* found = nullptr;
        for (FXTreeItem* n = top->getNext(); n && !found; n = n->getNext())
            if (!taken.count(n)) found = n;
        for (FXTreeItem* n = top->getPrev(); n && !found; n = n->getPrev())
            if (!taken.count(n)) found = n;
        if (!found) found = top->getParent();
        return leftFor[top] = found;
    };
    FXTreeItem* const oldCurrent = currentitem;
    currentitem = left(currentitem);
    anchoritem = left(anchoritem);
    extentitem = left(extentitem);
    if (left(cursoritem) != cursoritem) cursoritem = nullptr;
    if (left(viewableitem) != viewableitem) viewableitem = nullptr;
    if (currentitem && currentitem != oldCurrent && hasFocus()) currentitem->setFocus(TRUE);
    kmEntry* first = nullptr;
    kmEntry* last = nullptr;
    for (size_t i = 0; i < entries.size(); i++) {
        // Entries lie scattered in memory: the next ones are asked for ahead.
        if (i + 8 < entries.size()) __builtin_prefetch(entries[i + 8], 1);
        kmEntry* e = static_cast<kmEntry*>(entries[i]);
        forgetBelow(e);
        detach(e);
        e->parent = nullptr;
        e->prev = last;
        e->next = nullptr;
        if (last)
            last->next = e;
        else
            first = e;
        last = e;
    }
    return first;
}

void kmTreeList::moveEntriesUnder(const std::vector<FXTreeItem*>& entries, FXTreeItem* parent) {
    for (size_t i = 0; i < entries.size(); i++) {
        if (i + 8 < entries.size()) __builtin_prefetch(entries[i + 8], 1);
        kmEntry* e = static_cast<kmEntry*>(entries[i]);
        detach(e);
        if (parent) {
            e->linkLastUnder(static_cast<kmEntry*>(parent));
        } else {
            // The top level's entries hang from the tree itself.
            e->parent = nullptr;
            e->prev = lastitem;
            e->next = nullptr;
            if (lastitem)
                static_cast<kmEntry*>(lastitem)->next = e;
            else
                firstitem = e;
            lastitem = e;
        }
        linked(e);
    }
}

void kmTreeList::hangChildren(FXTreeItem* parent, const std::vector<kmEntry*>& order) {
    kmEntry* under = static_cast<kmEntry*>(parent);
    kmEntry* previous = nullptr;
    for (kmEntry* e : order) {
        e->prev = previous;
        if (previous)
            previous->next = e;
        else
            under->first = e;
        previous = e;
    }
    if (previous) previous->next = nullptr;
    under->last = previous;
    if (!showsOpen(parent)) return;
    // The same entries take the same room: those shown below the last of
    // them keep their places.
    FXTreeItem* last = parent->getLast();
    while (showsChildren(last)) last = last->getLast();
    layoutFrom(parent->getFirst(), last);
}

void kmTreeList::reordered(FXTreeItem* parent) {
    if (!showsOpen(parent)) return;
    FXTreeItem* last = parent->getLast();
    while (showsChildren(last)) last = last->getLast();
    // Another walk under way goes on from their first, or meets them.
    if (walk.item && walk.last != last) {
        changedAt(parent->getFirst(), nullptr);
        return;
    }
    anchorView();
    for (const FXTreeItem* p = anchor.entry ? anchor.entry->getParent() : nullptr; p; p = p->getParent())
        if (p == parent) anchor.entry = nullptr;
    walk = layoutWalk();
    walkFrom(parent->getFirst(), last);
}

bool kmTreeList::lookUp(const FXEvent* event) {
    if ((FXuchar)event->text[0] < ' ' || (event->state & (CONTROLMASK | ALTMASK)) || !Ascii::isPrint(event->text[0]) ||
        event->code == KEY_space || event->code == KEY_KP_Space)
        return false;
    lookup.append(event->text);
    getApp()->addTimeout(this, ID_LOOKUPTIMER, getApp()->getTypingSpeed());
    // From the current entry on, then from the top, down to where it began.
    auto matches = [this](FXTreeItem* e) {
        return strncmp(static_cast<kmEntry*>(e)->labelText(), lookup.text(), lookup.length()) == 0;
    };
    FXTreeItem* found = nullptr;
    for (FXTreeItem* e = currentitem; e && !found; e = e->getBelow())
        if (matches(e)) found = e;
    for (FXTreeItem* e = firstitem; e && e != currentitem && !found; e = e->getBelow())
        if (matches(e)) found = e;
    if (found) {
        setCurrentItem(found, TRUE);
        makeItemVisible(found);
        if (found->isEnabled()) {
            killSelection(TRUE);
            selectItem(found, TRUE);
        }
        setAnchorItem(found);
    }
    handle(this, FXSEL(SEL_CLICKED, 0), (void*)currentitem);
    if (currentitem && currentitem->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), (void*)currentitem);
    return true;
}

FXTreeItem* kmTreeList::steadyEntry(FXint& offset) {
    finishWalk();
    if (flags & FLAG_RECALC) layout();
    FXTreeItem* entry = currentitem;
    if (entry) {
        bool shown = true;
        for (FXTreeItem* p = entry->getParent(); p; p = p->getParent()) shown = shown && p->isExpanded();
        offset = static_cast<kmEntry*>(entry)->top() + pos_y;
        if (shown && offset >= 0 && offset < viewport_h) return entry;
    }
    entry = getItemAt(0, 0);
    offset = entry ? static_cast<kmEntry*>(entry)->top() + pos_y : 0;
    return entry;
}

void kmTreeList::makeItemVisible(FXTreeItem* entry) {
    std::vector<FXTreeItem*> collapsed;
    for (FXTreeItem* p = entry ? entry->getParent() : nullptr; p; p = p->getParent())
        if (!p->isExpanded()) collapsed.push_back(p);
    for (auto p = collapsed.rbegin(); p != collapsed.rend(); ++p) expandTree(*p, TRUE);
    finishWalk();
    FXTreeList::makeItemVisible(entry);
}

void kmTreeList::keepAt(FXTreeItem* entry, FXint offset) {
    finishWalk();
    layout();
    setPosition(pos_x, offset - static_cast<kmEntry*>(entry)->top());
}

// The first in tree order of the entries whose children changed that is
// shown open; null when none is, and `whole` set for a null among them.
static FXTreeItem* firstChanged(const std::vector<FXTreeItem*>& changed, bool& whole) {
    FXTreeItem* first = nullptr;
    whole = false;
    for (FXTreeItem* e : changed) {
        if (!e) {
            whole = true;
            return nullptr;
        }
        // The children of an entry not shown open stand nowhere; the entry
        // keeps its place and size.
        bool open = e->isExpanded();
        for (FXTreeItem* p = e->getParent(); p && open; p = p->getParent()) open = p->isExpanded();
        if (open && (!first || beforeInTree(e, first))) first = e;
    }
    return first;
}

void kmTreeList::beginLayoutFromFirst(const std::vector<FXTreeItem*>& changed) {
    bool whole;
    FXTreeItem* first = firstChanged(changed, whole);
    if (whole)
        layoutFrom(nullptr);
    else if (first)
        changedAt(first, nullptr);
}

bool kmTreeList::layOutSome(size_t entries) { return walkOn(entries); }

FXint kmTreeList::placesHoldAbove() const {
    if (flags & FLAG_RECALC) return INT_MIN;
    if (!walk.item) return INT_MAX;
    // Past `last`, the entries not reached yet stand where they stood, moved down together.
    return walk.below ? walk.item->y + walk.moved : walk.y;
}

void kmTreeList::layOutDownTo(FXint y) {
    while (walk.item && placesHoldAbove() < y) walkOn(kLaidOutPerLook, false);
}

FXTreeItem* kmTreeList::knownBelow(FXint& top) const {
    if (!walk.item || !anchor.entry) return nullptr;
    top = anchor.top;
    return anchor.entry;
}

// ---- The entry in view while the entries move ---------------------------------

void kmTreeList::anchorView() {
    // A walk under way kept it; with none, every place holds.
    if (walk.item || (flags & FLAG_RECALC)) return;
    anchor = viewAnchor();
    anchor.entry = getItemAt(0, 0);
    if (anchor.entry) anchor.top = anchor.laidTop = static_cast<kmEntry*>(anchor.entry)->top();
}

FXint kmTreeList::rowsHeight(const FXTreeItem* e, bool own) {
    FXint height = own ? e->getHeight(this) : 0;
    size_t rows = 0;
    if (showsChildren(e))
        for (const FXTreeItem* d = e->getFirst(); d; rows++) {
            if (rows == kAnchorRows) {
                // Too many to count at each move: the anchor is let go.
                anchor.entry = nullptr;
                return 0;
            }
            height += d->getHeight(this);
            if (showsChildren(d)) {
                d = d->getFirst();
                continue;
            }
            while (!d->getNext() && d->getParent() != e) d = d->getParent();
            d = d->getNext();
        }
    return height;
}

bool kmTreeList::lostAnchor(const FXTreeItem* e) {
    for (const FXTreeItem* p = anchor.entry; p; p = p->getParent())
        if (p == e) {
            anchor.entry = nullptr;
            return true;
        }
    return false;
}

const kmTreeList::viewAnchor::parentPlace& kmTreeList::askAbout(FXTreeItem* parent) {
    auto known = anchor.parents.find(parent);
    if (known != anchor.parents.end()) return known->second;
    viewAnchor::parentPlace place;
    for (FXTreeItem* p = anchor.entry; p && !place.under; p = p->getParent())
        if (p->getParent() == parent) place.under = p;
    place.before = !place.under && beforeInTree(parent, anchor.entry);
    return anchor.parents[parent] = place;
}

bool kmTreeList::laidAboveAnchor(const FXTreeItem* e) {
    // Laid out since, an entry may stand anywhere: the anchor is let go.
    if (anchor.walked) {
        anchor.entry = nullptr;
        return false;
    }
    return static_cast<const kmEntry*>(e)->top() < anchor.laidTop;
}

void kmTreeList::anchorLeaves(kmEntry* e) {
    anchorView();
    if (!anchor.entry) return;
    if (anchor.entry == e) {
        // The entry shown after it and what lies below it takes its place:
        // the anchor follows, where the entries in view leave a command.
        FXTreeItem* after = e;
        while (!after->getNext() && after->getParent()) after = after->getParent();
        anchor.entry = after->getNext();
        anchor.parents.clear();
        return;
    }
    if (lostAnchor(e)) return;
    const bool above = laidAboveAnchor(e);
    const FXint height = rowsHeight(e, true);
    if (above) anchor.top -= height;
}

void kmTreeList::anchorJoined(kmEntry* e) {
    if (!anchor.entry) return;
    // The last child: before the anchor when its parent is and holds not
    // the anchor.
    const viewAnchor::parentPlace place = askAbout(e->getParent());
    const FXint height = rowsHeight(e, true);
    if (!place.under && place.before) anchor.top += height;
}

void kmTreeList::anchorClosing(FXTreeItem* e) {
    anchorView();
    if (!anchor.entry || anchor.entry == e || lostAnchor(e)) return;
    const bool above = laidAboveAnchor(e);
    const FXint height = rowsHeight(e, false);
    if (above) anchor.top -= height;
}

void kmTreeList::layoutFrom(FXTreeItem* from, FXTreeItem* last) {
    beginWalk(from, last);
    finishWalk();
}

void kmTreeList::beginWalk(FXTreeItem* from, FXTreeItem* last) {
    // The places above `from` are those a walk under way gives them.
    finishWalk();
    walkFrom(from, last);
}

void kmTreeList::walkFrom(FXTreeItem* from, FXTreeItem* last) {
    if (!from) {
        recalc();
        return;
    }
    // The toolkit lays the whole tree out before any place is read.
    if (flags & FLAG_RECALC) return;
    kmEntry* item = static_cast<kmEntry*>(from);
    FXTreeItem* parent = item->getParent();
    FXint x, y;
    // Where the toolkit's walk of the tree would have stood when it met the
    // entry, from the entry shown above it.
    FXTreeItem* above = item->getPrev();
    if (above) {
        x = static_cast<kmEntry*>(above)->left();
        while (showsChildren(above)) above = above->getLast();
        y = static_cast<kmEntry*>(above)->top() + above->getHeight(this);
    } else if ((above = parent)) {
        FXint h = parent->getHeight(this);
        x = static_cast<kmEntry*>(parent)->left() + indent + h / 2;
        y = static_cast<kmEntry*>(parent)->top() + h;
    } else {
        x = rootsLeft();
        y = 0;
    }
    // Those below it may stand anywhere until reached.
    lookUpAbove(y, above);
    walk = layoutWalk();
    walk.item = item;
    walk.last = last;
    walk.x = x;
    walk.y = y;
}

bool kmTreeList::walkOn(size_t entries, bool settle) {
    if (!walk.item) return true;
    // A tree to be laid out whole needs no walk.
    if (flags & FLAG_RECALC) {
        walk = layoutWalk();
        return true;
    }
    kmEntry* item = walk.item;
    FXint x = walk.x, y = walk.y;
    // Those below `last` keep their widths and places but for the height
    // the entries linked in added: no entry need be measured again.
    bool below = walk.below;
    FXint moved = walk.moved;
    // The look-ups start in the view once the walk reached its top.
    const FXint viewTop = -pos_y;
    bool viewAbove = walk.viewAbove;
    for (size_t placed = 0; item && placed < entries; placed++) {
        if (below) {
            item->y += moved;
        } else {
            item->x = x;
            item->y = y;
        }
        if (viewAbove && item->y >= viewTop) {
            lookUpFrom(item);
            viewAbove = false;
        }
        if (item == anchor.entry) anchor.top = item->y;
        anchor.walked = true;
        if (!below) {
            FXint w = item->getWidth(this), h = item->getHeight(this);
            treeWidth = std::max(treeWidth, x + w);
            y += h;
            if (showsChildren(item)) {
                x += indent + h / 2;
                item = static_cast<kmEntry*>(item->first);
                continue;
            }
        }
        const bool passedLast = item == walk.last;
        if (below && showsChildren(item)) {
            item = static_cast<kmEntry*>(item->first);
            continue;
        }
        while (!item->next && item->parent) {
            item = static_cast<kmEntry*>(item->parent);
            if (!below) x -= indent + item->getHeight(this) / 2;
        }
        item = static_cast<kmEntry*>(item->next);
        if (passedLast && item && !below) {
            below = true;
            moved = y - item->y;
            // Nothing below moves: the walk is done.
            if (!moved) item = nullptr;
        }
    }
    walk.item = item;
    walk.x = x;
    walk.y = y;
    walk.below = below;
    walk.moved = moved;
    walk.viewAbove = viewAbove;
    if (item) return false;
    treeHeight = below ? treeHeight + moved : y;
    walk = layoutWalk();
    anchor = viewAnchor();
    // The view's scroll range follows, at once or at the next layout.
    if (settle)
        layout();
    else
        FXScrollArea::recalc();
    return true;
}
