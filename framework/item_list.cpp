// The item lists' painting, finding and laying out of rows, and their chosen
// rows.
#include "framework/item_list.h"

#include <algorithm>

#include "engine/background_save.h"
#include "framework/freed_blocks.h"

FXDEFMAP(itemList) itemListMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, itemList::onPaint),
};
FXIMPLEMENT(itemList, FXList, itemListMap, ARRAYNUMBER(itemListMap))

namespace {

// The option bits that hold a list's way of choosing rows.
const FXuint kSelectionModes = LIST_SINGLESELECT | LIST_BROWSESELECT | LIST_MULTIPLESELECT;

// How many rows ahead a walk of many rows asks for a row's memory: rows
// lie far apart, and waiting for each in turn takes most of the walk.
const size_t kAhead = 16;

// Rows deleted by one step of their release: their blocks, merged at the
// step's end, lie scattered over a large heap, and merging them costs the
// step far more than deleting them (up to 40 ms for 8192 rows of a
// million-item collection's search).
const size_t kRowsPerRelease = 2048;
// How often a release waiting for a save's end looks again, in ms.
const FXuint kSaveLookEvery = 50;

// The rows waiting to be deleted, and the chore that deletes them.
class rowReleaser : public FXObject {
    FXDECLARE(rowReleaser)
public:
    enum { ID_STEP = 1 };
    rowReleaser() {}
    ~rowReleaser() {
        for (std::vector<FXListItem*>& rows : waiting)
            for (FXListItem* r : rows) delete r;
    }
    void add(std::vector<FXListItem*>&& rows) {
        if (rows.empty()) return;
        waiting.push_back(std::move(rows));
        FXApp::instance()->addChore(this, ID_STEP);
    }
    bool pending() const { return !waiting.empty(); }
    long onStep(FXObject*, FXSelector, void*) {
        // While a save's child holds the memory as it was, each page the
        // release writes is copied for it first (two megabytes at a time
        // where the heap has huge pages): the rows wait for its end.
        if (background_save_writing()) {
            FXApp::instance()->addTimeout(this, ID_STEP, kSaveLookEvery);
            return 1;
        }
        for (size_t n = 0; n < kRowsPerRelease && !waiting.empty(); n++) {
            std::vector<FXListItem*>& rows = waiting.back();
            delete rows.back();
            rows.pop_back();
            if (rows.empty()) waiting.pop_back();
        }
        mergeFreedBlocks();
        if (!waiting.empty()) FXApp::instance()->addChore(this, ID_STEP);
        return 1;
    }

private:
    rowReleaser(const rowReleaser&);
    rowReleaser& operator=(const rowReleaser&);

    std::vector<std::vector<FXListItem*>> waiting;  // the rows handed over, each list deleted from its end
};

FXDEFMAP(rowReleaser) rowReleaserMap[] = {FXMAPFUNC(SEL_CHORE, rowReleaser::ID_STEP, rowReleaser::onStep),
                                           FXMAPFUNC(SEL_TIMEOUT, rowReleaser::ID_STEP, rowReleaser::onStep)};
FXIMPLEMENT(rowReleaser, FXObject, rowReleaserMap, ARRAYNUMBER(rowReleaserMap))

rowReleaser& releaser() {
    static rowReleaser one;
    return one;
}

}  // namespace

// ---- Rows ----

itemRow::~itemRow() {
    if (chosenBy) chosenBy->forget(this);
}

FXint itemRow::getHeight(const FXList* list) const {
    // The toolkit's spacing, measured once on a row of its own.
    static const FXint spacing = [list] {
        FXListItem probe("x");
        return probe.getHeight(list) - list->getFont()->getFontHeight();
    }();
    FXint textHeight = hasText ? list->getFont()->getFontHeight() : 0;
    FXint iconHeight = icon ? icon->getHeight() : 0;
    return FXMAX(textHeight, iconHeight) + spacing;
}

void itemRow::setText(const FXString& text) {
    FXListItem::setText(text);
    hasText = !text.empty();
}

void itemRow::swapText(FXString& text) {
    swap(label, text);
    hasText = !label.empty();
}

void itemRow::adoptText(FXString& text) {
    label.adopt(text);
    hasText = !label.empty();
}

// ---- Laying out, painting, finding ----

itemList::~itemList() {
    // The toolkit's list deletes the rows after this part of it is gone.
    for (itemRow* r : chosen) r->chosenBy = nullptr;
}

FXListItem* itemList::createItem(const FXString& text, FXIcon* icon, void* ptr) { return new itemRow(text, icon, ptr); }

void itemList::create() {
    FXScrollArea::create();
    font->create();
}

void itemList::recalc() {
    arrangement++;
    FXList::recalc();
}

void itemList::layOut() {
    if (!(flags & FLAG_RECALC)) return;
    if (!evenRows) {
        recompute();
        return;
    }
    listWidth = 0;
    listHeight = items.no() ? items.no() * rowHeight(0) : 0;
    flags &= ~FLAG_RECALC;
    // The toolkit repaints the current row where it stands.
    if (current >= 0) place(current);
}

FXint itemList::rowTop(FXint index) const { return evenRows ? index * rowHeight(0) : row(index)->top(); }

FXint itemList::rowHeight(FXint index) const { return row(evenRows ? 0 : index)->getHeight(this); }

void itemList::place(FXint index) const {
    if (evenRows && index >= 0 && index < items.no()) row(index)->y = rowTop(index);
}

FXint itemList::getContentWidth() {
    layOut();
    return listWidth;
}

FXint itemList::getContentHeight() {
    layOut();
    return listHeight;
}

FXint itemList::firstRowReaching(FXint y) const {
    if (evenRows) {
        if (!items.no() || y <= 0) return 0;
        FXint h = rowHeight(0);
        return FXMIN(items.no(), (y - 1) / h);
    }
    // The rows' places grow down the list: a binary search.
    FXint low = 0, high = items.no();
    while (low < high) {
        FXint middle = low + (high - low) / 2;
        if (row(middle)->top() + row(middle)->getHeight(this) < y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

FXint itemList::getItemAt(FXint x, FXint y) const {
    if (flags & FLAG_RECALC) {
        // Rows added since the last layout have no place yet.
        if (!evenRows) return FXList::getItemAt(x, y);
        const_cast<itemList*>(this)->layOut();
    }
    y -= pos_y;
    FXint index = firstRowReaching(y + 1);
    if (index >= items.no() || rowTop(index) > y) return -1;
    place(index);
    return index;
}

void itemList::makeItemVisible(FXint index) {
    if (evenRows) {
        layOut();
        place(index);
    }
    FXList::makeItemVisible(index);
}

void itemList::setCurrentItem(FXint index, FXbool notify) {
    place(current);
    place(index);
    FXList::setCurrentItem(index, notify);
}

long itemList::onPaint(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    layOut();
    FXDCWindow dc(this, event);
    const FXint bottom = event->rect.y + event->rect.h;
    for (FXint i = firstRowReaching(event->rect.y - pos_y); i < items.no(); i++) {
        FXint rowY = pos_y + rowTop(i);
        if (rowY >= bottom) break;
        place(i);
        row(i)->create();
        row(i)->paint(this, dc, pos_x, rowY, FXMAX(listWidth, viewport_w), rowHeight(i));
    }
    if (pos_y + listHeight < bottom) {
        dc.setForeground(backColor);
        dc.fillRectangle(event->rect.x, pos_y + listHeight, event->rect.w, bottom - pos_y - listHeight);
    }
    return 1;
}

// ---- Chosen rows ----

bool itemList::choose(itemRow* r) {
    if (r->isSelected()) return false;
    r->setSelected(TRUE);
    r->chosenBy = this;
    r->chosenAt = chosen.size();
    chosen.push_back(r);
    return true;
}

bool itemList::letGo(itemRow* r) {
    if (!r->isSelected()) return false;
    r->setSelected(FALSE);
    if (r->chosenBy == this) forget(r);
    return true;
}

void itemList::forget(itemRow* r) {
    // The last chosen row takes the freed place.
    itemRow* last = chosen.back();
    chosen[r->chosenAt] = last;
    last->chosenAt = r->chosenAt;
    chosen.pop_back();
    r->chosenBy = nullptr;
}

void itemList::ahead(FXint index) const {
    if ((size_t)index + kAhead < (size_t)items.no()) __builtin_prefetch(items[index + (FXint)kAhead], 1);
}

void itemList::repaintRow(FXint index) { update(0, pos_y + rowTop(index), width, rowHeight(index)); }

void itemList::tell(FXuint what, FXint index) {
    if (target) target->tryHandle(this, FXSEL(what, message), (void*)(FXival)index);
}

// The toolkit's list checks the index the same way in each of these, and
// complains through its own call.
FXbool itemList::selectItem(FXint index, FXbool notify) {
    if (index < 0 || index >= items.no()) return FXList::selectItem(index, notify);
    if (row(index)->isSelected()) return FALSE;
    FXuint mode = options & kSelectionModes;
    if (mode == LIST_SINGLESELECT || mode == LIST_BROWSESELECT) killSelection(notify);
    choose(row(index));
    repaintRow(index);
    if (notify) tell(SEL_SELECTED, index);
    return TRUE;
}

FXbool itemList::deselectItem(FXint index, FXbool notify) {
    if (index < 0 || index >= items.no()) return FXList::deselectItem(index, notify);
    if (!row(index)->isSelected()) return FALSE;
    // A browsing list always keeps its one row.
    if ((options & kSelectionModes) != LIST_BROWSESELECT) {
        letGo(row(index));
        repaintRow(index);
        if (notify) tell(SEL_DESELECTED, index);
    }
    return TRUE;
}

FXbool itemList::toggleItem(FXint index, FXbool notify) {
    if (index < 0 || index >= items.no()) return FXList::toggleItem(index, notify);
    FXuint mode = options & kSelectionModes;
    if (!row(index)->isSelected()) {
        if (mode == LIST_SINGLESELECT || mode == LIST_BROWSESELECT) killSelection(notify);
        choose(row(index));
        repaintRow(index);
        if (notify) tell(SEL_SELECTED, index);
    } else if (mode != LIST_BROWSESELECT) {
        letGo(row(index));
        repaintRow(index);
        if (notify) tell(SEL_DESELECTED, index);
    }
    return TRUE;
}

FXbool itemList::extendSelection(FXint index, FXbool notify) {
    if (index < 0 || anchor < 0 || extent < 0) return FALSE;
    // The three places in order, i1 <= i2 <= i3, as the toolkit's list
    // finds them: the rows from the old extent up to the anchor are let go,
    // those from the anchor to the new extent chosen; the middle one stays.
    FXint i1 = index, i2, i3;
    if (anchor < i1) {
        i2 = i1;
        i1 = anchor;
    } else {
        i2 = anchor;
    }
    if (extent < i1) {
        i3 = i2;
        i2 = i1;
        i1 = extent;
    } else if (extent < i2) {
        i3 = i2;
        i2 = extent;
    } else {
        i3 = extent;
    }
    bool chose = false, letWent = false;
    if (i1 == index || i3 == index) chosen.reserve(chosen.size() + (size_t)(i3 - i1));
    for (FXint i = i1; i < i2; i++) {
        ahead(i);
        if (i1 == index)
            chose |= choose(row(i));
        else if (i1 == extent)
            letWent |= letGo(row(i));
    }
    for (FXint i = i2 + 1; i <= i3; i++) {
        ahead(i);
        if (i3 == index)
            chose |= choose(row(i));
        else if (i3 == extent)
            letWent |= letGo(row(i));
    }
    extent = index;
    if (chose || letWent) update();
    if (notify && chose) tell(SEL_SELECTED, index);
    if (notify && letWent) tell(SEL_DESELECTED, index);
    return chose || letWent;
}

FXbool itemList::killSelection(FXbool notify) {
    if (chosen.empty()) return FALSE;
    letGoOfSome(chosen.size());
    if (notify) tell(SEL_DESELECTED, -1);
    return TRUE;
}

bool itemList::letGoOfSome(size_t most) {
    if (chosen.empty()) return false;
    // The rows lie far apart: each is fetched some way ahead of its turn.
    const size_t stop = chosen.size() - std::min(most, chosen.size());
    for (size_t i = chosen.size(); i-- > stop;) {
        if (i >= stop + kAhead) __builtin_prefetch(chosen[i - kAhead], 1);
        chosen[i]->setSelected(FALSE);
        chosen[i]->chosenBy = nullptr;
    }
    chosen.resize(stop);
    update();
    return !chosen.empty();
}

std::vector<FXint> itemList::getSelectedIndices() const {
    std::vector<FXint> indices;
    indices.reserve(chosen.size());
    if (chosen.size() * 16 < (size_t)items.no()) {
        // A few rows: found among the row pointers, without reading a row.
        std::vector<const FXListItem*> few(chosen.begin(), chosen.end());
        std::sort(few.begin(), few.end());
        for (FXint i = 0; i < items.no(); i++)
            if (std::binary_search(few.begin(), few.end(), items[i])) indices.push_back(i);
    } else {
        for (FXint i = 0; i < items.no(); i++)
            if (items[i]->isSelected()) indices.push_back(i);
    }
    return indices;
}

// ---- Rows put in another order, taken out ----

void itemList::rearranged(FXListItem* currentRow) {
    current = -1;
    for (FXint i = 0; i < items.no() && currentRow; i++)
        if (items[i] == currentRow) current = i;
    recalc();
    update();
}

std::vector<FXListItem*> itemList::takeRows() {
    for (itemRow* r : chosen) r->chosenBy = nullptr;
    chosen.clear();
    std::vector<FXListItem*> rows(items.data(), items.data() + items.no());
    items.no(0);
    anchor = current = extent = cursor = viewable = -1;
    recalc();
    return rows;
}

void itemList::removeRows(const std::vector<FXint>& indices) {
    if (indices.empty()) return;
    FXListItem* currentRow = current >= 0 ? items[current] : nullptr;
    std::vector<FXListItem*> gone;
    gone.reserve(indices.size());
    size_t chosenGone = 0;
    // A few rows out of many chosen (a slice of a large removal) leave the
    // chosen rows one by one, the others not read; else one pass over them.
    const bool fewOfMany = indices.size() * 4 < chosen.size();
    FXint kept = indices[0];
    size_t next = 0;
    for (FXint i = indices[0]; i < items.no(); i++) {
        if (next < indices.size() && indices[next] == i) {
            // The rows taken out lie far apart: each is read once, fetched ahead.
            if (next + kAhead < indices.size()) __builtin_prefetch(items[indices[next + kAhead]], 1);
            itemRow* r = row(i);
            if (r->chosenBy == this && fewOfMany) {
                forget(r);
            } else if (r->chosenBy == this) {
                r->chosenBy = nullptr;
                chosenGone++;
            }
            gone.push_back(r);
            next++;
        } else {
            items[kept++] = items[i];
        }
    }
    items.no(kept);
    if (chosenGone == chosen.size()) {
        chosen.clear();
    } else if (chosenGone) {
        size_t n = 0;
        for (itemRow* r : chosen) {
            if (r->chosenBy != this) continue;
            r->chosenAt = n;
            chosen[n++] = r;
        }
        chosen.resize(n);
    }
    // Where removeItem from the last row to the first leaves a place: up by
    // the rows taken out above it, and onto the last row from beyond it.
    auto placeAfter = [&](FXint at) {
        if (at < 0) return at;
        at -= (FXint)(std::lower_bound(indices.begin(), indices.end(), at) - indices.begin());
        return FXMIN(at, kept - 1);
    };
    anchor = placeAfter(anchor);
    extent = placeAfter(extent);
    viewable = placeAfter(viewable);
    current = placeAfter(current);
    if (currentRow && current >= 0 && items[current] != currentRow) {
        // The current row went: the row now in its place takes its part.
        if (hasFocus()) items[current]->setFocus(TRUE);
        if ((options & kSelectionModes) == LIST_BROWSESELECT && items[current]->isEnabled()) selectItem(current);
    }
    recalc();
    releaseRows(std::move(gone));
}

void releaseRows(std::vector<FXListItem*> rows) { releaser().add(std::move(rows)); }

bool rowsReleasePending() { return releaser().pending(); }
