// What the knowledge manager's commands over many chosen entries share: the
// records behind the entries gathered, each asked after when its turn comes,
// the entries of records gone taken out of the tree, and the move of
// entries into a category (a drop onto a category entry, Change Category).
//
// The records change in one change of the collection, in slices under the
// progress dialog when they are many (chosenSetCommand); the entries stay as
// they are until it is made or taken back, then follow at once, each in
// constant time, the tree repainted and the colours applied once.
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>

#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "framework/chosen_set_command.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/progress_dialog.h"

knowledge_manager::entryRecord knowledge_manager::recordOf(FXTreeItem* entry) {
    if (isCategoryEntry(entry)) return {entry, KM_CATEGORY, nullptr, (u16)entryCategoryId(entry)};
    return {entry, entryKind(entry), entry->getData(), 0};
}

// The chosen entries are put in order and their records noted a slice at
// a time; events between slices may neither reorder the tree (the fill's
// steps wait) nor take entries out of it, which the count of entries that
// left tells. Entries still in the tree show records the store holds.
bool knowledge_manager::chosenInOrder(const entrySet& set, bool topmostOnly, std::vector<entryRecord>& chosen) {
    chosen.clear();
    treeOrderWalk walk(tree, set, topmostOnly);
    steppedWork work(this, langText("Knowledge Manager", "Menedżer bazy nauki"),
                     langText("Gathering the chosen elements...", "Zbieranie zaznaczonych elementów..."));
    // Others' changes to the store leave the entries readable.
    work.carryOnThroughChanges();
    const unsigned long left = entriesLeft;
    auto goOn = [&] { return work.step() && entriesLeft == left; };
    fillWaits = true;
    bool whole = true;
    while (whole && !walk.step(kEntriesPerSlice)) whole = goOn();
    const std::vector<FXTreeItem*>& order = walk.order();
    if (whole) chosen.reserve(order.size());
    for (size_t next = 0; whole && !inEntrySlices(next, order.size(), [&](size_t i) { chosen.push_back(recordOf(order[i])); });)
        whole = goOn();
    fillWaits = false;
    if (fillPending()) getApp()->addChore(this, ID_FILL_STEP);
    if (!whole) chosen.clear();
    return whole;
}

// The entries (records' or categories', none below another, in tree order)
// leave the tree and every record the window keeps, a slice at a time (a
// category's entries before it), and are freed while the application is
// idle; the categories they leave empty show it. The tree is laid out and
// repainted once they are all out: a slice's own would walk every entry
// shown.
bool knowledge_manager::removeChosenEntries(const std::vector<FXTreeItem*>& entries, entryRemoval& removal) {
    size_t& next = removal.next;
    if (next < entries.size()) {
        takeOutSome(entries, removal);
        if (next < entries.size()) return false;
        tree->beginLayoutFromFirst(removal.parents);
    }
    // The tree is laid out again from the first entry they left, a slice at
    // a time: at a million entries the walk below it takes several frames.
    if (!tree->layOutSome(kmTreeList::kLaidOutPerSlice)) return false;
    tree->update();
    return true;
}

void knowledge_manager::takeOutSome(const std::vector<FXTreeItem*>& entries, entryRemoval& removal) {
    size_t& next = removal.next;
    std::vector<FXTreeItem*> slice;
    // When the chosen entries are all among those that go, the selection
    // is let go whole rather than entry by entry.
    if (next == 0) {
        size_t chosenGoing = 0;
        for (FXTreeItem* e : entries) chosenGoing += e->isSelected() ? 1 : 0;
        if (chosenGoing == selectedEntries.size()) selectedEntries.clear();
        // A category that goes is closed first: the tree, laid out again at
        // the end, then passes over what it still held.
        for (FXTreeItem* e : entries)
            if (e->getFirst()) tree->collapseUnlaid(e);
    }
    const size_t parentsBefore = removal.parents.size();
    while (next < entries.size() && slice.size() < kEntriesPerSlice) {
        FXTreeItem* e = entries[next];
        if (!e->getFirst()) {
            slice.push_back(e);
            // What lies below a category goes with it: only the parents of
            // the entries themselves stay.
            if (removal.parentsSeen.insert(e->getParent()).second) removal.parents.push_back(e->getParent());
            next++;
            continue;
        }
        // A category's entries go before it, those with none below them
        // first, a slice at a time: it may hold a hundred thousand.
        for (FXTreeItem* d = e->getFirst(); d && slice.size() < kEntriesPerSlice; d = nextInTree(d, e))
            if (!d->getFirst()) slice.push_back(d);
        break;
    }
    for (FXTreeItem* e : slice) forgetEntry(e);
    releaseLater(getApp(), tree->takeEntries(slice));
    for (size_t i = parentsBefore; i < removal.parents.size(); i++)
        if (removal.parents[i]) updateEmptyIcons(removal.parents[i]);
}

// The entries follow their records, and the categories move, before the
// main window is told: the folder then holds all of the command or none.
// A slice at a time: the moved items' entries noted, then moved under the
// target, each in constant time; then the categories, one a slice. The tree
// is laid out once at the end, from the first entry whose children changed
// (a slice's own would walk every entry shown), in slices too, and then
// repainted. `merged` tells whether a category merged into a same-named one.
std::function<bool()> knowledge_manager::moveSettling(FXTreeItem* target, const std::vector<entryRecord>& records,
                                                      const std::vector<char>& moved,
                                                      const std::vector<FXTreeItem*>& categories, bool& merged) {
    struct settling {
        std::vector<FXTreeItem*> left;              // the entries the moved ones left, null for the top level
        std::unordered_set<FXTreeItem*> leftOnce;   // the same, to note each once
        std::vector<FXTreeItem*> movedEntries;      // the moved items' entries
        size_t noted = 0;                           // the records looked at so far
        size_t linked = 0;                          // the moved entries linked under the target so far
        size_t categoriesMoved = 0;                 // the categories moved so far
        bool layoutBegun = false;                   // whether the tree's layout walk began
        void noteParent(FXTreeItem* e) {
            if (leftOnce.insert(e->getParent()).second) left.push_back(e->getParent());
        }
    };
    auto state = std::make_shared<settling>();
    return [this, target, &records, &moved, &categories, &merged, state]() {
        settling& s = *state;
        if (s.noted < records.size()) {
            inEntrySlices(s.noted, records.size(), [&](size_t i) {
                if (!moved[i]) return;
                FXTreeItem* e = records[i].entry;
                s.noteParent(e);
                stepFillsPast(e);
                s.movedEntries.push_back(e);
            });
            if (s.noted == records.size()) {
                for (FXTreeItem* parent : s.left) restartSortOf(parent);
                restartSortOf(target);
                noteMoved();
            }
            return false;
        }
        if (s.linked < s.movedEntries.size()) {
            const size_t end = std::min(s.movedEntries.size(), s.linked + kEntriesPerSlice);
            tree->moveEntriesUnder(
                std::vector<FXTreeItem*>(s.movedEntries.begin() + s.linked, s.movedEntries.begin() + end), target);
            s.linked = end;
            return false;
        }
        if (s.categoriesMoved < categories.size()) {
            FXTreeItem* e = categories[s.categoriesMoved++];
            const u16 id = (u16)entryCategoryId(e);
            if (cat_index_by_id(id) < 0) return false;
            s.noteParent(e);
            noteMoving(e, target);
            tree->moveEntriesUnder({e}, target);
            // A category merged into a same-named one is gone: its entry with it.
            if (make_cat_child_by_id((u16)entryCategoryId(target), id) >= 0) merged = true;
            return false;
        }
        if (!s.layoutBegun) {
            for (FXTreeItem* parent : s.left)
                if (parent) updateEmptyIcons(parent);
            markPathFilled(target);
            s.left.push_back(target);
            tree->beginLayoutFromFirst(s.left);
            s.layoutBegun = true;
        }
        if (!tree->layOutSome(kmTreeList::kLaidOutPerSlice)) return false;
        tree->update();
        mainWindow->requestAutosave(SAVE_QUEUE | SAVE_ITEM_DATA);
        return true;
    };
}

// The items among the entries move into the target's category and the
// categories among them below it: the items first, in the order given, then
// the categories, but for one the target lies in or stands under already.
void knowledge_manager::moveEntriesInto(FXTreeItem* target, const std::vector<entryRecord>& chosen,
                                        record_watch& watch) {
    const int targetId = entryCategoryId(target);
    if (cat_index_by_id((u16)targetId) < 0) return;
    std::vector<entryRecord> records;
    std::vector<FXTreeItem*> categories;
    for (const entryRecord& r : chosen) {
        if (r.entry == target) continue;
        if (r.kind != KM_CATEGORY)
            records.push_back(r);
        else if (!isBelow(target, r.entry) && r.entry->getParent() != target)
            categories.push_back(r.entry);
    }
    if (records.empty() && categories.empty()) return;
    const int destination = cat_index_by_id((u16)targetId);
    std::vector<char> moved(records.size(), 0);
    chosenSetCommand command(this, langText("Changing Category", "Zmiana kategorii"),
                             langText("Moving items...", "Przenoszenie elementów..."), records.size(),
                             eachRecordNow(records, watch, [&](size_t i, elem* item, elem_queue* queued, chosen_change& change) {
                                 if (item)
                                     change.move_item(item, destination);
                                 else
                                     change.move_queued(queued, destination);
                                 moved[i] = 1;
                             }));
    bool merged = false;
    // However few records move, the tree is laid out below the first entry
    // that moved: at a million entries, several frames.
    command.eventsBetweenSlices();
    command.whenSettled(moveSettling(target, records, moved, categories, merged));
    if (!command.run()) return;
    // The target's entries are put in order while the window is idle: a
    // step of a large category's sort would add to the command's last one.
    if (merged)
        fillTree(targetId, nullptr, nullptr);
    else
        sortInSteps(target, false);
    mainWindow->applyCategoryColors(cat_index_by_id((u16)targetId));
    if (!theApp->alwaysdefaultcat) mainWindow->showCategoryName();
}
