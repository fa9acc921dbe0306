// Dragging entries inside the knowledge manager: onto a category entry the
// dragged items move into it and the dragged categories become its
// sub-categories; onto an item entry the dragged item is stuck to it; onto
// empty space of the window the dragged categories become roots; onto a
// server category of the online manager they are published.
//
// The drag carries no addresses: when it starts, the window notes the ids of
// the dragged records; when it ends, every record is found again by its id
// and whatever has gone meanwhile is left out.
#include "collection/knowledge_manager.h"
#include "collection/manager_dialogs.h"
#include "collection/online_manager.h"
#include "engine/categories.h"
#include "engine/sticks.h"
#include "framework/app.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/my_dialog.h"

// In tree order, so that moved entries keep the order they had: put in
// order now, when the drag begins, rather than again when it ends, which
// holds the window long enough already over fifty thousand entries.
void knowledge_manager::noteDragged() {
    dragged.clear();
    for (FXTreeItem* e : inTreeOrder(tree, selectedEntries)) dragged.push_back(recordOf(e));
}

std::vector<FXTreeItem*> knowledge_manager::draggedStillThere() {
    std::vector<FXTreeItem*> alive;
    for (const entryRecord& d : dragged) {
        // The entry itself may have been removed: only its address is compared.
        if (!selectedEntries.count(d.entry)) continue;
        if (d.kind == KM_CATEGORY) {
            if (cat_index_by_id((u16)d.id) < 0 || entryCategoryId(d.entry) != (int)d.id) continue;
        } else {
            elem* item;
            elem_queue* queued;
            if (!recordNow(d, item, queued) || d.entry->getData() != (item ? (void*)item : (void*)queued)) continue;
        }
        alive.push_back(d.entry);
    }
    dragged.clear();
    return alive;
}

long knowledge_manager::onBeginDrag(FXObject* sender, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    if (sender != tree || !tree->getItemAt(event->win_x, event->win_y)) return 0;
    FXDragType type = static_cast<myApp*>(getApp())->dragTypeTree;
    tree->beginDrag(&type, 1);
    noteDragged();
    tree->setDragCursor(dragMoveCursor);
    return 1;
}

long knowledge_manager::onDragged(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    mainWindow->requestAutosave(SAVE_QUEUE | SAVE_ITEM_DATA);
    tree->handleDrag(event->root_x, event->root_y, DRAG_MOVE);
    FXCursor* cursor = dragStopCursor;
    online_manager* om = openOnlineManager;
    if (tree->didAccept() != DRAG_REJECT) {
        cursor = dragMoveCursor;
    } else if (om && om->shown() && containsRootPoint(om, event->root_x, event->root_y)) {
        // Over the online manager: a server category takes what is published.
        FXint x, y;
        om->getTree()->translateCoordinatesFrom(x, y, getRoot(), event->root_x, event->root_y);
        if (online_manager::isCategoryEntry(om->getTree()->getItemAt(x, y))) cursor = dragMoveCursor;
    } else if (containsRootPoint(mainFrame, event->root_x, event->root_y)) {
        // Released here, non-root categories would become roots.
        bool allCategories = !selectedEntries.empty();
        for (FXTreeItem* e : selectedEntries) {
            int index = isCategoryEntry(e) ? cat_index_by_id((u16)entryCategoryId(e)) : -1;
            if (index < 0 || is_root_cat(index)) {
                allCategories = false;
                break;
            }
        }
        if (allCategories) cursor = dragMoveCursor;
    }
    tree->setDragCursor(cursor);
    return 1;
}

long knowledge_manager::onEndDrag(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    bool accepted = tree->didAccept() != DRAG_REJECT;
    tree->endDrag(accepted);
    tree->setDragCursor(tree->getDefaultCursor());
    std::vector<FXTreeItem*> entries = draggedStillThere();
    if (accepted) {
        FXTreeItem* target = tree->getItemAt(event->win_x, event->win_y);
        if (!target || (selectedEntries.size() == 1 && *selectedEntries.begin() == target)) return 1;
        if (isCategoryEntry(target)) {
            moveEntriesInto(target, entries);
        } else if (entries.size() == 1 && selectedEntries.size() == 1 && !isCategoryEntry(entries[0])) {
            if (entryCategoryIndex(entries[0]) != entryCategoryIndex(target)) {
                myMessageBox::information(this, MBOX_OK, langText("Different Categories", "Różne kategorie"), "%s",
                                          langText("Cannot stick items that are in different categories.",
                                                   "Nie można kleić elementów z różnych kategorii."));
                return 1;
            }
            my_dialog dialog(this, langText("Sticking Items", "Sklejanie elementów"));
            FXHorizontalFrame* row = new FXHorizontalFrame(&dialog, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
            new myButton(row, langText("Stick Items Softly", "Sklej elementy lekko"), nullptr, &dialog,
                         FXDialogBox::ID_ACCEPT, BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT);
            new myButton(row, langText("Stick Items Hardly", "Sklej elementy mocno"), nullptr, &dialog,
                         my_dialog::ID_CHOICE2, BUTTON_NORMAL);
            new myButton(row, langText("Cancel Sticking Items", "Anuluj sklejanie elementów"), nullptr, &dialog,
                         FXDialogBox::ID_CANCEL, BUTTON_NORMAL);
            FXuint kind = dialog.execute(PLACEMENT_OWNER);
            if (kind == 1 || kind == 2) stickEntryTo(entries[0], target, (int)kind);
        }
        return 1;
    }
    if (releaseOverOnlineManager(event->root_x, event->root_y)) return 1;
    if (containsRootPoint(mainFrame, event->root_x, event->root_y)) makeRoots(entries);
    return 1;
}

long knowledge_manager::onDNDMotion(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    FXDragType type = static_cast<myApp*>(getApp())->dragTypeTree;
    if (!type || !tree->offeredDNDType(FROM_DRAGNDROP, type) || !tree->getItemAt(event->win_x, event->win_y)) return 0;
    tree->acceptDrop(tree->inquireDNDAction());
    return 1;
}

long knowledge_manager::onDNDIgnore(FXObject*, FXSelector, void*) { return 1; }

// ---- The actions of a drop ----------------------------------------------------------

void knowledge_manager::stickEntryTo(FXTreeItem* entry, FXTreeItem* target, int kind) {
    u32 id = entryItemId(entry), partner = entryItemId(target);
    if (kind == 1)
        set_sstick(id, partner);
    else
        set_hstick(id, partner);
    if (entryKind(entry) == KM_ITEM || entryKind(target) == KM_ITEM) mainWindow->requestAutosave(SAVE_ITEM_DATA);
    if (entryKind(entry) == KM_QUEUED || entryKind(target) == KM_QUEUED) mainWindow->requestAutosave(SAVE_QUEUE);
}

void knowledge_manager::makeRoots(const std::vector<FXTreeItem*>& entries) {
    std::vector<u16> ids;
    for (FXTreeItem* e : entries) {
        if (!isCategoryEntry(e)) continue;
        int index = cat_index_by_id((u16)entryCategoryId(e));
        if (index < 0 || is_root_cat(index)) continue;
        ids.push_back((u16)entryCategoryId(e));
        FXTreeItem* parent = e->getParent();
        moveEntryUnder(e, nullptr);
        if (parent) updateEmptyIcons(parent);
    }
    if (ids.empty()) return;
    bool merged = false;
    for (u16 id : ids)
        if (make_cat_root_by_id(id) != -1) merged = true;
    mainWindow->requestAutosave(SAVE_ITEM_DATA);
    if (merged) fillTree(-1, nullptr, nullptr);
}
