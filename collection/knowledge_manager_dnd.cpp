// Dragging entries inside the knowledge manager: onto a category entry the
// dragged items move into it and the dragged categories become its
// sub-categories; onto an item entry the dragged item is stuck to it; onto
// empty space of the window the dragged categories become roots; onto a
// server category of the online manager they are published.
//
// The drag carries no addresses: when it starts, the window notes the entries
// chosen; when it ends, those still in the tree are put in order and their
// records noted, a slice at a time, and the command finds every record again
// by its id when its turn comes.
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
#include "framework/progress_dialog.h"

// What the drag takes is noted in constant time, however many entries are
// chosen: they are put in order, and their records noted, once it ends.
void knowledge_manager::noteDragged() {
    dragged.entries = selectedEntries;
    dragged.entriesLeft = entriesLeft;
    // Released inside the window, non-root categories would become roots:
    // whether they all are is asked once, not at every move.
    dragged.nonRootCategories = !selectedEntries.empty();
    std::vector<int> indexOfId;
    for (FXTreeItem* e : selectedEntries) {
        if (!isCategoryEntry(e)) {
            dragged.nonRootCategories = false;
            break;
        }
        if (indexOfId.empty()) {
            indexOfId.assign(0x10000, -1);
            for (int i = 0; i < get_cat_count(); i++) indexOfId[cat_id_by_index(i)] = i;
        }
        const int index = indexOfId[(u16)entryCategoryId(e)];
        if (index < 0 || is_root_cat(index)) {
            dragged.nonRootCategories = false;
            break;
        }
    }
}

// The dragged entries still in the tree, in tree order, with their records:
// when entries left the tree during the drag, those of them chosen still
// (their addresses compared only, as they may be freed).
bool knowledge_manager::draggedInOrder(std::vector<entryRecord>& chosen) {
    entrySet entries;
    entries.swap(dragged.entries);
    if (entriesLeft != dragged.entriesLeft) {
        entrySet still;
        for (FXTreeItem* e : entries)
            if (selectedEntries.count(e)) still.insert(e);
        entries.swap(still);
    }
    return chosenInOrder(entries, false, chosen);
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
    // Asked at every move for the moves and sticks a drop may make (each
    // asks again when it comes): it counts no change, so it costs nothing
    // more while nothing changed.
    mainWindow->requestAutosaveAhead(SAVE_QUEUE | SAVE_ITEM_DATA);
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
        if (dragged.nonRootCategories) cursor = dragMoveCursor;
    }
    tree->setDragCursor(cursor);
    return 1;
}

long knowledge_manager::onEndDrag(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    bool accepted = tree->didAccept() != DRAG_REJECT;
    tree->endDrag(accepted);
    tree->setDragCursor(tree->getDefaultCursor());
    // Released over nothing that takes it, the drag leaves no trace.
    record_watch watch;
    std::vector<entryRecord> entries;
    if (accepted) {
        FXTreeItem* target = tree->getItemAt(event->win_x, event->win_y);
        if (!target || (selectedEntries.size() == 1 && *selectedEntries.begin() == target) || !draggedInOrder(entries))
            return dropped();
        if (isCategoryEntry(target))
            moveEntriesInto(target, entries, watch);
        else if (entries.size() == 1 && selectedEntries.size() == 1 && entries[0].kind != KM_CATEGORY)
            stickAfterChoice(entries[0].entry, target);
        return 1;
    }
    if (releaseOverOnlineManager(event->root_x, event->root_y)) return dropped();
    if (containsRootPoint(mainFrame, event->root_x, event->root_y) && draggedInOrder(entries)) makeRoots(entries);
    return dropped();
}

long knowledge_manager::dropped() {
    dragged.entries.clear();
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

// The item dropped onto another of its category is stuck to it, softly or
// hardly as the user chooses.
void knowledge_manager::stickAfterChoice(FXTreeItem* entry, FXTreeItem* target) {
    if (entryCategoryIndex(entry) != entryCategoryIndex(target)) {
        myMessageBox::information(this, MBOX_OK, langText("Different Categories", "Różne kategorie"), "%s",
                                  langText("Cannot stick items that are in different categories.",
                                           "Nie można kleić elementów z różnych kategorii."));
        return;
    }
    my_dialog dialog(this, langText("Sticking Items", "Sklejanie elementów"));
    FXHorizontalFrame* row = new FXHorizontalFrame(&dialog, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new myButton(row, langText("Stick Items Softly", "Sklej elementy lekko"), nullptr, &dialog, FXDialogBox::ID_ACCEPT,
                 BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT);
    new myButton(row, langText("Stick Items Hardly", "Sklej elementy mocno"), nullptr, &dialog, my_dialog::ID_CHOICE2,
                 BUTTON_NORMAL);
    new myButton(row, langText("Cancel Sticking Items", "Anuluj sklejanie elementów"), nullptr, &dialog,
                 FXDialogBox::ID_CANCEL, BUTTON_NORMAL);
    FXuint kind = dialog.execute(PLACEMENT_OWNER);
    if (kind == 1 || kind == 2) stickEntryTo(entry, target, (int)kind);
}

void knowledge_manager::stickEntryTo(FXTreeItem* entry, FXTreeItem* target, int kind) {
    u32 id = entryItemId(entry), partner = entryItemId(target);
    if (kind == 1)
        set_sstick(id, partner);
    else
        set_hstick(id, partner);
    if (entryKind(entry) == KM_ITEM || entryKind(target) == KM_ITEM) mainWindow->requestAutosave(SAVE_ITEM_DATA);
    if (entryKind(entry) == KM_QUEUED || entryKind(target) == KM_QUEUED) mainWindow->requestAutosave(SAVE_QUEUE);
}

// The non-root categories among the entries become roots, a category a
// slice, with the events between under the progress dialog when they are
// many: a merge into a same-named root walks the lists. The tree is laid
// out once they have all moved, a slice at a time, and built anew when one
// merged.
void knowledge_manager::makeRoots(const std::vector<entryRecord>& chosen) {
    std::vector<FXTreeItem*> parents;
    bool merged = false, moved = false;
    steppedWork work(this, langText("Knowledge Manager", "Menedżer bazy nauki"),
                     langText("Moving categories...", "Przenoszenie kategorii..."));
    work.carryOnThroughChanges();
    work.finishing();
    for (const entryRecord& r : chosen) {
        if (r.kind != KM_CATEGORY) continue;
        const int index = cat_index_by_id(r.category);
        if (index < 0 || is_root_cat(index)) continue;
        FXTreeItem* parent = r.entry->getParent();
        noteMoving(r.entry, nullptr);
        tree->moveEntriesUnder({r.entry}, nullptr);
        if (parent) {
            updateEmptyIcons(parent);
            parents.push_back(parent);
        }
        if (make_cat_root_by_id(r.category) != -1) merged = true;
        moved = true;
        work.step();
    }
    if (!moved) return;
    // Laid out a slice at a time: at a million entries, the walk below the
    // first that moved takes several frames.
    tree->beginLayoutFromFirst(parents);
    while (!tree->layOutSome(kmTreeList::kLaidOutPerSlice)) work.step();
    tree->update();
    mainWindow->requestAutosave(SAVE_ITEM_DATA);
    if (merged) fillTree(-1, nullptr, nullptr);
}
