// The item picker and the gathering of its entries from the engine's lists.
#include "framework/item_picker.h"

#include <climits>

#include "engine/items.h"
#include "framework/button_row.h"
#include "framework/dialog_icons.h"
#include "framework/hotkey_button.h"
#include "framework/item_list.h"

FXDEFMAP(pickItem) pickItemMap[] = {
    FXMAPFUNC(SEL_DOUBLECLICKED, pickItem::ID_LIST, FXDialogBox::onCmdAccept),
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, pickItem::onUpdOK),
};

FXIMPLEMENT(pickItem, FXDialogBox, pickItemMap, ARRAYNUMBER(pickItemMap))

namespace {

const char* const SECTION = "Item Picker";

// Items looked at between two steps of a walk of the lists.
const size_t kItemsPerStep = 4096;

// One of the picker's place and size entries; the dialog is not built yet when
// they are needed, so the store is reached through the owner. A size that
// could not show a window is taken as unset.
FXint stored(FXWindow* owner, const char* key, FXint fallback, FXint least) {
    FXint value = owner->getApp()->reg().readIntEntry(SECTION, key, fallback);
    return value < least ? fallback : value;
}

}  // namespace

std::vector<pickItemStruct> pickItemsOfCategory(int category, const std::function<bool()>& step) {
    std::vector<pickItemStruct> entries;
    size_t looked = 0;
    auto goOn = [&]() { return !step || ++looked % kItemsPerStep != 0 || step(); };
    for (elem* e = elem_list; e; e = e->next) {
        if (e->ctgr == category) entries.push_back({e->q, 0, e->id});
        if (!goOn()) return entries;
    }
    for (elem_queue* q = queue_list; q; q = q->next) {
        if (q->ctgr == category) entries.push_back({q->q, 1, q->id});
        if (!goOn()) return entries;
    }
    return entries;
}

pickItem::pickItem(FXWindow* owner, const char* title, const std::vector<pickItemStruct*>& items)
    : FXDialogBox(owner, title,
                  DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MAXIMIZE | DECOR_SHRINKABLE | DECOR_STRETCHABLE,
                  stored(owner, "xpos", 0, INT_MIN), stored(owner, "ypos", 0, INT_MIN),
                  stored(owner, "width", 610, 1), stored(owner, "height", 460, 1), 1, 1, 1, 1) {
    queuedIcon = new FXXPMIcon(getApp(), queuedIconXpm);
    itemIcon = new FXXPMIcon(getApp(), itemIconXpm);

    FXHorizontalFrame* buttons = new myHorizontalFrame(
        this, LAYOUT_RESERVED_1 | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1);
    new myButton(buttons, tr("&OK"), NULL, this, ID_ACCEPT,
                 BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 38, 38, 2,
                 2);
    new myButton(buttons, tr("&Cancel"), NULL, this, ID_CANCEL, FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0,
                 38, 38, 2, 2);
    FXVerticalFrame* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                                  0, 0, 0, 0, 0, 0, 0);
    // A category may hold tens of thousands of items.
    list = new itemList(sunken, this, ID_LIST, LIST_SINGLESELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (const pickItemStruct* item : items)
        list->appendItem(item->text ? item->text : "", item->queued ? queuedIcon : itemIcon);
}

pickItem::~pickItem() {
    delete queuedIcon;
    delete itemIcon;
}

void pickItem::hide() {
    if (shown()) {
        FXRegistry& store = getApp()->reg();
        store.writeIntEntry(SECTION, "xpos", getX());
        store.writeIntEntry(SECTION, "ypos", getY());
        store.writeIntEntry(SECTION, "width", getWidth());
        store.writeIntEntry(SECTION, "height", getHeight());
    }
    FXDialogBox::hide();
}

long pickItem::onUpdOK(FXObject* sender, FXSelector, void*) {
    FXint current = list->getCurrentItem();
    bool chosen = current >= 0 && current < list->getNumItems() && list->isItemSelected(current);
    sender->handle(this, FXSEL(SEL_COMMAND, chosen ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), NULL);
    return 1;
}
