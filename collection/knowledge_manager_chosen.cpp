// What the knowledge manager's commands over many chosen entries share: the
// records behind the entries found again by their ids when their turn
// comes, the entries of records gone taken out of the tree, and the move of
// entries into a category (a drop onto a category entry, Change Category).
//
// The records change in one change of the collection, in slices under the
// progress dialog when they are many (chosenSetCommand); the entries stay as
// they are until it is made or taken back, then follow at once, each in
// constant time, the tree repainted and the colours applied once.
#include <algorithm>
#include <unordered_set>

#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "framework/chosen_set_command.h"
#include "framework/language.h"
#include "framework/main_window_services.h"

knowledge_manager::entryRecord knowledge_manager::recordOf(FXTreeItem* entry) {
    if (isCategoryEntry(entry)) return {entry, KM_CATEGORY, (u32)entryCategoryId(entry)};
    const kmEntryKind kind = entryKind(entry);
    return {entry, kind, kind == KM_ITEM ? entryItem(entry)->id : entryQueued(entry)->id};
}

// The record of its kind the store holds under the id now.
bool knowledge_manager::recordNow(const entryRecord& r, elem*& item, elem_queue*& queued) {
    item = r.kind == KM_ITEM ? find_elem_by_id(r.id) : nullptr;
    queued = r.kind == KM_QUEUED ? find_elq_by_id(r.id) : nullptr;
    return item || queued;
}

// The entries (records' or categories', none below another) leave the
// tree and every record the window keeps, a slice at a time (a category's
// entries before it), and are freed while the application is idle; the
// categories they leave empty show it, and the tree is repainted once a
// slice.
bool knowledge_manager::removeChosenEntries(const std::vector<FXTreeItem*>& entries, size_t& next) {
    if (next >= entries.size()) return true;
    std::vector<FXTreeItem*> slice;
    std::vector<FXTreeItem*> parents;
    std::unordered_set<FXTreeItem*> parentsSeen;
    // When the chosen entries are all among those that go, the selection
    // is let go whole rather than entry by entry.
    if (next == 0) {
        size_t chosenGoing = 0;
        for (FXTreeItem* e : entries) chosenGoing += e->isSelected() ? 1 : 0;
        if (chosenGoing == selectedEntries.size()) selectedEntries.clear();
        // A category that goes is closed first: the tree, laid out again
        // after each slice, then passes over what it still holds.
        bool closed = false;
        for (FXTreeItem* e : entries)
            if (e->getFirst() && e->isExpanded()) {
                e->setExpanded(false);
                closed = true;
            }
        if (closed) tree->recalc();
    }
    auto take = [&](FXTreeItem* e) {
        slice.push_back(e);
        FXTreeItem* parent = e->getParent();
        if (parent && parentsSeen.insert(parent).second) parents.push_back(parent);
    };
    while (next < entries.size() && slice.size() < kEntriesPerSlice) {
        FXTreeItem* e = entries[next];
        if (!e->getFirst()) {
            take(e);
            next++;
            continue;
        }
        // A category's entries go before it, those with none below them
        // first, a slice at a time: it may hold a hundred thousand.
        for (FXTreeItem* d = e->getFirst(); d && slice.size() < kEntriesPerSlice; d = nextInTree(d, e))
            if (!d->getFirst()) take(d);
        break;
    }
    for (FXTreeItem* e : slice) forgetEntry(e);
    releaseLater(getApp(), tree->takeEntries(slice));
    for (FXTreeItem* parent : parents) updateEmptyIcons(parent);
    tree->update();
    return next == entries.size();
}

// The items among the entries move into the target's category and the
// categories among them below it: the items first, in the order given, then
// the categories, but for one the target lies in or stands under already.
void knowledge_manager::moveEntriesInto(FXTreeItem* target, const std::vector<FXTreeItem*>& entries) {
    const int targetId = entryCategoryId(target);
    if (cat_index_by_id((u16)targetId) < 0) return;
    std::vector<FXTreeItem*> items, categories;
    for (FXTreeItem* e : entries) {
        if (e == target) continue;
        if (!isCategoryEntry(e))
            items.push_back(e);
        else if (!isBelow(target, e) && e->getParent() != target)
            categories.push_back(e);
    }
    if (items.empty() && categories.empty()) return;
    std::vector<entryRecord> records;
    records.reserve(items.size());
    for (FXTreeItem* e : items) records.push_back(recordOf(e));
    const int destination = cat_index_by_id((u16)targetId);
    std::vector<char> moved(records.size(), 0);
    chosenSetCommand command(this, langText("Changing Category", "Zmiana kategorii"),
                             langText("Moving items...", "Przenoszenie elementów..."), records.size(),
                             [&](size_t i, chosen_change& change) {
                                 elem* item;
                                 elem_queue* queued;
                                 if (!recordNow(records[i], item, queued)) return;
                                 if (item)
                                     change.move_item(item, destination);
                                 else
                                     change.move_queued(queued, destination);
                                 moved[i] = 1;
                             });
    bool merged = false;
    // The entries follow their records, and the categories move, before the
    // main window is told: the folder then holds all of the command or none.
    // A slice at a time: the moved items' entries noted, then moved under
    // the target, each in constant time; then the categories.
    std::vector<FXTreeItem*> left, movedEntries;
    std::unordered_set<FXTreeItem*> leftOnce;
    auto noteParent = [&](FXTreeItem* e) {
        FXTreeItem* parent = e->getParent();
        if (parent && leftOnce.insert(parent).second) left.push_back(parent);
    };
    size_t noted = 0, linked = 0;
    command.whenSettled([&]() {
        if (noted < items.size()) {
            inEntrySlices(noted, items.size(), [&](size_t i) {
                if (!moved[i]) return;
                noteParent(items[i]);
                stepFillsPast(items[i]);
                movedEntries.push_back(items[i]);
            });
            if (noted == items.size()) {
                for (FXTreeItem* parent : left) restartSortOf(parent);
                restartSortOf(target);
                noteMoved();
            }
            return false;
        }
        if (linked < movedEntries.size()) {
            const size_t end = std::min(movedEntries.size(), linked + kEntriesPerSlice);
            tree->moveEntriesUnder(std::vector<FXTreeItem*>(movedEntries.begin() + linked, movedEntries.begin() + end),
                                   target);
            linked = end;
            tree->update();
            return false;
        }
        for (FXTreeItem* e : categories) {
            const u16 id = (u16)entryCategoryId(e);
            if (cat_index_by_id(id) < 0) continue;
            noteParent(e);
            moveEntryUnder(e, target);
            // A category merged into a same-named one is gone: its entry with it.
            if (make_cat_child_by_id((u16)targetId, id) >= 0) merged = true;
        }
        for (FXTreeItem* parent : left) updateEmptyIcons(parent);
        markPathFilled(target);
        tree->update();
        mainWindow->requestAutosave(SAVE_QUEUE | SAVE_ITEM_DATA);
        return true;
    });
    if (!command.run()) return;
    if (merged)
        fillTree(targetId, nullptr, nullptr);
    else
        sortInSteps(target);
    mainWindow->applyCategoryColors(cat_index_by_id((u16)targetId));
    if (!theApp->alwaysdefaultcat) mainWindow->showCategoryName();
}
