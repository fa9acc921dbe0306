// The item lists' painting and finding of rows.
#include "framework/item_list.h"

FXDEFMAP(itemList) itemListMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, itemList::onPaint),
};
FXIMPLEMENT(itemList, FXList, itemListMap, ARRAYNUMBER(itemListMap))

FXListItem* itemList::createItem(const FXString& text, FXIcon* icon, void* ptr) { return new itemRow(text, icon, ptr); }

FXint itemList::firstRowReaching(FXint y) const {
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
    // Rows added since the last layout have no place yet.
    if (flags & FLAG_RECALC) return FXList::getItemAt(x, y);
    y -= pos_y;
    FXint index = firstRowReaching(y + 1);
    return index < items.no() && row(index)->top() <= y ? index : -1;
}

long itemList::onPaint(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (flags & FLAG_RECALC) recompute();
    FXDCWindow dc(this, event);
    const FXint bottom = event->rect.y + event->rect.h;
    for (FXint i = firstRowReaching(event->rect.y - pos_y); i < items.no(); i++) {
        FXint rowY = pos_y + row(i)->top();
        if (rowY >= bottom) break;
        row(i)->paint(this, dc, pos_x, rowY, FXMAX(listWidth, viewport_w), row(i)->getHeight(this));
    }
    if (pos_y + listHeight < bottom) {
        dc.setForeground(backColor);
        dc.fillRectangle(event->rect.x, pos_y + listHeight, event->rect.w, bottom - pos_y - listHeight);
    }
    return 1;
}
