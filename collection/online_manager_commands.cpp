// The online manager's commands on its tree: the context menu, downloading
// entries into the queue, evaluating an item, proposing a change edited in
// the main window, a new server sub-category, and dragging entries to the
// knowledge manager.
//
// The drag carries the entries' data values (server ids), never addresses:
// whoever receives it finds the entries again in this window's tree.
#include <cstdlib>
#include <cstring>

#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "collection/manager_dialogs.h"
#include "collection/net_wait.h"
#include "collection/online_manager.h"
#include "collection/tree_label.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "framework/category_name_dialog.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/pointer_menu.h"
#include "netclient/online.h"

namespace {

// Runs the online tree's commands against the server and the local queue. Rating, downloading and
// creating a sub-category give up while the network is busy, then hold a netWait in an inner block
// so that it ends before any message box. Downloads recurse through downloadItem over children
// already in the tree, so onCmdDownload lists each category's subtree first. A change proposal
// spans two steps: onCmdProposeChanges hides the window and hands over to the main window, and
// later proposeChanges or returnFromProposal shows it again. A drag fills dragData when it starts,
// and onDNDRequest encodes it when the drop side asks.
void warnIoError(FXWindow* owner) {
    myMessageBox::warning(owner, MBOX_OK, langText("Network I/O Error", "Błąd we/wy"), "%s",
                          langText("I/O error, cannot finish the operation.", "Błąd we/wy, nie można wykonać operacji."));
}

// The server gives ids above 1 to what it creates: 1 stands for a missing
// connection or a refused login, and negative values for a broken reply.
bool createdOnServer(int result) { return result > 1; }

// A name cut to the 127 bytes a sub-category request carries, on a
// character boundary.
FXString serverCategoryName(const FXString& name) {
    int length = name.length();
    if (length <= 127) return name;
    // Byte 127 is the first one dropped. While it is a UTF-8 continuation byte the cut moves left,
    // so a two-byte letter at bytes 126 and 127 is dropped whole and 126 bytes remain.
    length = 127;
    while (length > 0 && (name[length] & 0xC0) == 0x80) length--;
    return name.left(length);
}

}  // namespace

// ---- Context menu --------------------------------------------------------------------

void online_manager::fillPopup(FXMenuPane* menu, FXMenuPane* rateMenu) {
    new FXMenuCommand(menu, langText("Download...", "Pobierz..."), downloadIcon, this, ID_DOWNLOAD);
    FXTreeItem* current = tree->getCurrentItem();
    // The entries below act on the tree's current item alone, so a selection of several entries
    // gets Download and nothing else.
    if (selectedEntries.size() != 1 || !current) return;
    if (isCategoryEntry(current)) {
        new FXMenuCommand(menu, langText("Create New Subcategory...", "Stwórz nową podkategorię..."), newCategoryIcon,
                          this, ID_NEW_SUBCATEGORY);
        return;
    }
    // An item's remaining entries need its rating from the server, so while the network is busy
    // its menu ends at Download.
    if (mainWindow->isNetBusy()) return;
    int rating;
    {
        netWait wait(this);
        rating = vd_net_get_my_rating(entryServerId(current));
    }
    // A rating of 7 marks the user as the item's author. It is not an evaluation, so myRating
    // keeps its earlier value and the submenu is disabled below.
    bool author = rating == 7;
    if (!author) myRating = rating;
    // Choosing a radio entry makes the data target write the value into myRating before it sends
    // ID_RATE, so onCmdRate finds the new evaluation there.
    ratingTarget.connect(myRating, this, ID_RATE);
    for (int value = 5; value >= 0; value--)
        new FXMenuRadio(rateMenu, FXStringVal(value), &ratingTarget, FXDataTarget::ID_OPTION + value);
    FXString label = langText("Evaluate This Item", "Oceń ten element");
    if (author) label += langText(" [n/a for authors]", " [niedostępne dla autorów]");
    FXMenuCascade* cascade = new FXMenuCascade(menu, label, rateIcon, rateMenu);
    if (author) cascade->disable();
    new FXMenuCommand(menu, langText("Propose Changes in The Item", "Zaproponuj zmiany"), nullptr, this,
                      ID_PROPOSE_CHANGES);
}

long online_manager::onPopupMenu(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    if (event->moved || !tree->getCurrentItem()) return 1;
    // The submenu pane is declared first so that it is destroyed last: the cascade entry inside
    // menu points to it.
    FXMenuPane rateMenu(this);
    FXMenuPane menu(this);
    fillPopup(&menu, &rateMenu);
    popUpAtPointer(&menu, event);
    return 1;
}

// ---- Evaluation ----------------------------------------------------------------------

long online_manager::onCmdRate(FXObject*, FXSelector, void*) {
    FXTreeItem* current = tree->getCurrentItem();
    if (!current || isCategoryEntry(current) || mainWindow->isNetBusy()) return 1;
    float average;
    {
        netWait wait(this);
        average = vd_net_rate_item(entryServerId(current), myRating);
    }
    // A negative average means the request failed; the average stored earlier, if there is one,
    // then stays as it was.
    if (average >= 0)
        itemRatings[entryServerId(current)] = average;
    else
        warnIoError(this);
    return 1;
}

// ---- Download into the queue -----------------------------------------------------------

int online_manager::downloadItem(FXTreeItem* entry, int categoryIndex) {
    knowledge_manager* km = openKnowledgeManager;
    if (isCategoryEntry(entry)) {
        // Comparing the count before and after tells whether find_or_add_cat made a new category.
        // An existing one is reused, and the knowledge manager gets no second entry for it.
        int count = get_cat_count();
        int index = find_or_add_cat(entry->getText().text(), categoryIndex);
        if (index < 0) return 0;
        // Indices move when categories are sorted; the id stays.
        u16 id = cat_id_by_index(index);
        if (km && get_cat_count() != count) km->addCategoryEntry(index);
        int duplicates = 0;
        // Walks the children present in the tree and requests no listing, so a category not loaded
        // beforehand contributes no items.
        for (FXTreeItem* child = entry->getFirst(); child; child = child->getNext()) {
            int here = cat_index_by_id(id);
            // The index is looked up again for each child because deeper calls may add categories.
            // If the category is gone, the loop stops and the duplicates counted so far are
            // returned.
            if (here < 0) break;
            duplicates += downloadItem(child, here);
        }
        return duplicates;
    }
    elem_queue* queued;
    // The 0 turns off the request for a whole category's answers, so an answer not cached yet is
    // fetched for this item alone.
    int refused = queueServerItem(entryServerId(entry), categoryIndex, 0, &queued);
    // queued is null when the item was refused as a duplicate or its answer is missing, and then
    // there is nothing to show.
    if (queued && km) km->addQueuedEntry(queued);
    return refused;
}

long online_manager::onCmdDownload(FXObject*, FXSelector, void*) {
    if (mainWindow->isNetBusy()) return 1;
    int target;
    {
        catListDialog chooser(this, CATLIST_CREATE, langText("Select a target category", "Wybierz docelową kategorię"),
                              nullptr);
        if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
        target = chooser.getChosenCategory();
    }
    if (target < 0) return 1;
    // The id is kept instead of the index because downloading can add categories and shift
    // indices; each entry below looks its index up afresh.
    u16 targetId = cat_id_by_index(target);
    std::vector<FXTreeItem*> entries = inTreeOrder(tree, selectedEntries, true);
    // The number added is the growth of the queue: 10 elements before and 13 after give 3, however
    // many were refused.
    int before = get_elq_count();
    int duplicates = 0;
    // The counter is shared by the whole process, so each batch must clear it before its first
    // item or the report would include earlier failures.
    resetUnansweredCount();
    {
        netWait wait(this, langText("Downloading items, please wait.", "Pobieranie elementów, proszę czekać."));
        for (FXTreeItem* e : entries) {
            // Depth -1 lists the whole subtree, which downloadItem needs because it sees loaded
            // children only.
            if (isCategoryEntry(e)) loadCategory(e, -1);
            int index = cat_index_by_id(targetId);
            if (index >= 0) duplicates += downloadItem(e, index);
        }
    }
    int added = get_elq_count() - before;
    if (added) {
        // The refreshes are queued as chores and run once the application is idle, not in the
        // middle of this command.
        getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
        getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
        mainWindow->saveAddedItems(SAVE_QUEUE);
    }
    downloadReport report = downloadReportOf(DOWNLOAD_COMMAND, duplicates, added, unansweredCount());
    myMessageBox::information(this, MBOX_OK, report.title.text(), "%s", report.text.text());
    return 1;
}

// ---- Proposing a change --------------------------------------------------------------

long online_manager::onCmdProposeChanges(FXObject*, FXSelector, void*) {
    FXTreeItem* current = tree->getCurrentItem();
    if (!current || isCategoryEntry(current)) return 1;
    hide();
    mainWindow->beginPublishing();
    return 1;
}

bool online_manager::proposeChanges(const char* question, const char* answer) {
    FXTreeItem* current = tree->getCurrentItem();
    if (!current || isCategoryEntry(current)) return false;
    int itemId = entryServerId(current);
    int newId;
    {
        // The wait belongs to the owner window because this one is hidden while the proposal is
        // edited.
        netWait wait(getOwner());
        newId = vd_net_propose_change(question, answer, itemId);
    }
    if (!createdOnServer(newId)) {
        warnIoError(this);
        return false;
    }
    // Climbs to the nearest category, passing over items, since a proposal may hang below another
    // item. With an item under the category whose data is -12 this gives 12; without a category
    // above it stays 0.
    int category = 0;
    for (FXTreeItem* up = current->getParent(); up; up = up->getParent())
        if (isCategoryEntry(up)) {
            category = entryServerId(up);
            break;
        }
    // -1 stands for no evaluation yet. It lies below every visibility threshold except the first,
    // -10.
    itemRatings[newId] = -1.0f;
    // The label comes from the cached copy, whose exec tags are stripped, not from the text as
    // typed.
    const char* label = cacheServerItem(newId, question, answer, category, itemId)->q;
    // Only the -10 threshold lets an item rated -1 show. Otherwise the entry is made detached, so
    // it can appear when the threshold is lowered.
    if (visibilityThreshold < -1.0f)
        appendEntry(current, treeLabel(label), itemIcon, newId, true);
    else
        newDetachedItem(label, newId);
    show();
    return true;
}

void online_manager::returnFromProposal() {
    show();
    // The handler is called directly without an event, so onClicked must keep working with a null
    // pointer.
    onClicked(nullptr, 0, nullptr);
}

// ---- New server sub-category ---------------------------------------------------------

long online_manager::onCmdNewSubcategory(FXObject*, FXSelector, void*) {
    FXTreeItem* current = tree->getCurrentItem();
    if (!isCategoryEntry(current) || mainWindow->isNetBusy()) return 1;
    FXString name;
    {
        editCategoryName dialog(this, (const char*)nullptr);
        if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
        // The name is cut before it is sent, and the same cut text goes to addCategory, so the
        // tree shows what the server was given.
        name = serverCategoryName(dialog.getName());
    }
    int parentId = entryServerId(current);
    int newId;
    {
        netWait wait(this);
        newId = vd_net_create_category(parentId, name.text());
    }
    // The tree changes only after the server has returned a real id; a refused request leaves it
    // untouched.
    if (!createdOnServer(newId)) {
        warnIoError(this);
        return 1;
    }
    addCategory(parentId, name.text(), newId);
    return 1;
}

// ---- Dragging to the knowledge manager -----------------------------------------------

bool online_manager::overKnowledgeManager(FXint rootX, FXint rootY) {
    knowledge_manager* km = openKnowledgeManager;
    return km && km->shown() && containsRootPoint(km->getMainFrame(), rootX, rootY);
}

long online_manager::onBeginDrag(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    // Where the button went down: the first motion may already have left the entry.
    if (!tree->getItemAt(event->click_x, event->click_y)) return 0;
    dragData.clear();
    // Takes a snapshot of the selection as signed ids, negative for categories: category 12 and
    // item 40 become -12 and 40.
    for (FXTreeItem* e : inTreeOrder(tree, selectedEntries, true)) dragData.push_back((int)(FXival)e->getData());
    FXDragType type = static_cast<myApp*>(getApp())->dragTypeTree;
    tree->beginDrag(&type, 1);
    tree->setDragCursor(dragMoveCursor);
    return 1;
}

long online_manager::onDragged(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    tree->handleDrag(event->root_x, event->root_y, DRAG_MOVE);
    FXCursor* cursor = dragStopCursor;
    if (tree->didAccept() != DRAG_REJECT) {
        cursor = dragMoveCursor;
    } else {
        // A refused target may still be the knowledge manager's empty space, where onEndDrag
        // accepts a selection made of categories alone. The cursor test mirrors that rule, and an
        // empty selection does not pass it.
        bool onlyCategories = !selectedEntries.empty();
        for (FXTreeItem* e : selectedEntries)
            if (!isCategoryEntry(e)) onlyCategories = false;
        if (onlyCategories && overKnowledgeManager(event->root_x, event->root_y)) cursor = dragMoveCursor;
    }
    tree->setDragCursor(cursor);
    return 1;
}

long online_manager::onDNDRequest(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    FXDragType type = static_cast<myApp*>(getApp())->dragTypeTree;
    // Returning 0 leaves requests for other data types unhandled, as well as those arriving while
    // the tree's drag type is unregistered.
    if (!type || event->target != type) return 0;
    std::string bytes = encodeOnlineDrag(dragData);
    FXuchar* data = nullptr;
    // The buffer must come from FXMALLOC because setDNDData takes it over and FOX frees it later;
    // it must not be freed here.
    FXMALLOC(&data, FXuchar, bytes.size());
    memcpy(data, bytes.data(), bytes.size());
    tree->setDNDData(FROM_DRAGNDROP, type, data, (FXuint)bytes.size());
    return 1;
}

long online_manager::onDNDIgnore(FXObject*, FXSelector, void*) { return 1; }

long online_manager::onEndDrag(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    // The drop's outcome is read before endDrag, which finishes the drag and clears its state.
    bool accepted = tree->didAccept() != DRAG_REJECT;
    tree->endDrag(accepted);
    tree->setDragCursor(tree->getDefaultCursor());
    // An accepted drop was handled by its target. Going on here would download the same entries
    // twice.
    if (accepted || !overKnowledgeManager(event->root_x, event->root_y) || selectedEntries.empty()) return 1;
    std::vector<FXTreeItem*> entries;
    for (FXTreeItem* e : inTreeOrder(tree, selectedEntries, true)) {
        // A single item among the selected entries cancels the whole drop, in step with the cursor
        // shown by onDragged.
        if (!isCategoryEntry(e)) return 1;
        entries.push_back(e);
    }
    downloadOntoKnowledgeManager(entries);
    return 1;
}

std::vector<FXTreeItem*> online_manager::entriesOfDrag(const std::vector<int>& data) {
    std::vector<FXTreeItem*> entries;
    for (int d : data)
        if (FXTreeItem* e = findEntry(d)) entries.push_back(e);
    return entries;
}

void online_manager::downloadOntoKnowledgeManager(const std::vector<FXTreeItem*>& entries) {
    knowledge_manager* km = openKnowledgeManager;
    if (!km || mainWindow->isNetBusy()) return;
    int before = get_elq_count();
    int duplicates = 0;
    resetUnansweredCount();
    {
        netWait wait(this, langText("Downloading items, please wait.", "Pobieranie elementów, proszę czekać."));
        for (FXTreeItem* e : entries) duplicates += km->downloadOnlineEntry(nullptr, e, false);
    }
    if (get_elq_count() != before) getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    downloadReport report = downloadReportOf(DOWNLOAD_KM_SPACE, duplicates, get_elq_count() - before, unansweredCount());
    // On this road the report stays empty when nothing was refused and no answer was missing, so a
    // smooth download shows no message.
    if (!report.text.empty()) myMessageBox::information(this, MBOX_OK, report.title.text(), "%s", report.text.text());
}
