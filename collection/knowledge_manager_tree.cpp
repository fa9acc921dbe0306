// The knowledge manager's tree content: the full fill from the engine, the
// five "Visible items:" filters, the three sort orders, entry look-ups and
// the icons of category entries that follow what their subtree holds.
#include <cstring>

#include "collection/knowledge_manager.h"
#include "collection/tree_label.h"
#include "framework/language.h"
#include "framework/progress_dialog.h"
#include "engine/categories.h"
#include "engine/stats.h"

// ---- Entries ----------------------------------------------------------------

FXTreeItem* knowledge_manager::appendEntry(FXTreeItem* parent, const FXString& label, FXIcon* icon, void* data,
                                           bool draggable) {
    kmEntry* entry = new kmEntry(label, icon, data);
    entry->setDraggable(draggable);
    tree->appendItem(parent, entry, false);
    categoryEntryOf.emplace((int)(FXival)data, entry);
    return entry;
}

kmEntry* knowledge_manager::newRecordEntry(void* record, kmEntryKind kind, bool draggable, kmEntryTable& set) {
    kmEntry* entry = new kmEntry(kind == KM_ITEM ? itemIcon : queuedIcon, record, kind);
    entry->setDraggable(draggable);
    set.insert(entry);
    return entry;
}

FXTreeItem* knowledge_manager::appendRecordEntry(FXTreeItem* parent, void* record, kmEntryKind kind, bool draggable,
                                                 kmEntryTable& set) {
    kmEntry* entry = newRecordEntry(record, kind, draggable, set);
    if (!parent->isExpanded()) {
        entry->linkLastUnder(static_cast<kmEntry*>(parent));
        // Its first child gives a category its box.
        if (parent->getFirst() == entry) tree->updateItem(parent);
    } else {
        tree->appendItem(parent, entry, false);
    }
    return entry;
}

// The sets of record entries the tree shows.
std::array<kmEntryTable*, 5> knowledge_manager::recordTables() {
    return {&itemEntries, &queuedEntries, &softStickEntries, &hardStickEntries, &otherEntries};
}

// The set a record entry is in (doomed ones included), null when none.
kmEntryTable* knowledge_manager::tableOf(FXTreeItem* entry) {
    // The set of its kind first: the others are looked at when it is not there.
    kmEntryTable* likely = entryKind(entry) == KM_QUEUED ? &queuedEntries : &itemEntries;
    if (likely->find(entry->getData()) == entry) return likely;
    for (kmEntryTable* t : recordTables())
        if (t->find(entry->getData()) == entry) return t;
    for (kmEntryTable& t : doomedEntries)
        if (t.find(entry->getData()) == entry) return &t;
    return nullptr;
}

// The entry shows another record from now on, staying in its set.
void knowledge_manager::repoint(FXTreeItem* entry, void* record, kmEntryKind kind) {
    kmEntryTable* set = tableOf(entry);
    if (set) set->erase(entry);
    static_cast<kmEntry*>(entry)->kind = kind;
    static_cast<kmEntry*>(entry)->forgetWidth();
    entry->setData(record);
    if (set) set->insert(entry);
}

void knowledge_manager::setItemIcon(FXTreeItem* entry, FXIcon* icon) {
    entry->setOpenIcon(icon);
    entry->setClosedIcon(icon);
    tree->updateItem(entry);
}

FXIcon* knowledge_manager::kindIcon(const FXTreeItem* entry) const {
    switch (entryKind(entry)) {
    case KM_ITEM:
        return itemIcon;
    case KM_QUEUED:
        return queuedIcon;
    default:
        return entry->getClosedIcon();
    }
}

elem* knowledge_manager::entryItem(const FXTreeItem* entry) {
    return entry && entryKind(entry) == KM_ITEM ? static_cast<elem*>(entry->getData()) : nullptr;
}

elem_queue* knowledge_manager::entryQueued(const FXTreeItem* entry) {
    return entry && entryKind(entry) == KM_QUEUED ? static_cast<elem_queue*>(entry->getData()) : nullptr;
}

// The record's question changed: the entry shows it and is measured anew.
void knowledge_manager::relabel(FXTreeItem* entry) {
    if (isCategoryEntry(entry)) return;
    static_cast<kmEntry*>(entry)->forgetWidth();
    tree->updateItem(entry);
    tree->recalc();
}

// Drops an entry (and what lies below it) from every record the window keeps.
void knowledge_manager::forgetEntry(FXTreeItem* entry, bool inASet) {
    for (FXTreeItem* child = entry->getFirst(); child; child = child->getNext()) forgetEntry(child);
    entriesLeft++;
    treeSelection::forgetEntry(entry);
    if (entry == partnerEntry) partnerEntry = nullptr;
    stepFillsPast(entry);
    restartSortOf(entry->getParent());
    if (isCategoryEntry(entry)) {
        auto found = categoryEntryOf.find((int)(FXival)entry->getData());
        if (found != categoryEntryOf.end() && found->second == entry) categoryEntryOf.erase(found);
        categoryFills.erase(std::remove_if(categoryFills.begin(), categoryFills.end(),
                                           [entry](const categoryFill& f) { return f.category == entry; }),
                            categoryFills.end());
        categorySorts.erase(std::remove_if(categorySorts.begin(), categorySorts.end(),
                                           [entry](const categorySort& s) { return s.category == entry; }),
                            categorySorts.end());
    } else if (kmEntryTable* set = inASet ? tableOf(entry) : nullptr) {
        set->erase(entry);
    }
}

// The entry leaves its place: category fills placing after it place after
// the record entry before it instead.
void knowledge_manager::stepFillsPast(FXTreeItem* entry) {
    for (categoryFill& fill : categoryFills)
        if (fill.after == entry) fill.after = entry->getPrev() && !isCategoryEntry(entry->getPrev()) ? entry->getPrev() : nullptr;
}

void knowledge_manager::removeEntry(FXTreeItem* entry) {
    forgetEntry(entry);
    tree->removeItem(entry, false);
}

// Removes an item entry; when it was its category's only item, the category
// (and ancestors left empty) show the empty icon.
void knowledge_manager::removeItemLeavingIcons(FXTreeItem* entry) {
    FXTreeItem* parent = entry->getParent();
    bool onlyItem = !entry->getNext() && (!entry->getPrev() || isCategoryEntry(entry->getPrev()));
    removeEntry(entry);
    if (parent && onlyItem) updateEmptyIcons(parent);
}

// A sort of the category's entries that took their keys begins again: an
// entry came or went.
void knowledge_manager::restartSortOf(FXTreeItem* category) {
    for (categorySort& sort : categorySorts)
        if (sort.category == category) sort = categorySort(sort.category, sortOrder);
}

void knowledge_manager::noteMoving(FXTreeItem* entry, FXTreeItem* parent) {
    stepFillsPast(entry);
    restartSortOf(entry->getParent());
    restartSortOf(parent);
    noteMoved();
}

void knowledge_manager::moveEntryUnder(FXTreeItem* entry, FXTreeItem* parent, FXTreeItem* before) {
    noteMoving(entry, parent);
    tree->moveItem(before, parent, entry);
}

// Every entry leaves the tree at once and is freed a step at a time while
// the application is idle: freeing a large collection's entries in one go
// would hold the window for seconds.
void knowledge_manager::releaseEntries() {
    entriesLeft++;
    releaseLater(getApp(), tree->takeAllEntries());
    selectedEntries.clear();
    expandedEntries.clear();
    for (kmEntryTable* t : recordTables()) t->clear();
    doomedEntries.clear();
    categoryFills.clear();
    categorySorts.clear();
    categoryEntryOf.clear();
    partnerEntry = nullptr;
}

// ---- The full fill ------------------------------------------------------------

void knowledge_manager::fillTree(FXival entryData, elem* item, elem_queue* queued) {
    getApp()->removeChore(this, ID_SELECT_ENTRY);
    getApp()->removeChore(this, ID_FILL_STEP);
    releaseEntries();
    nextFillItem = nullptr;
    nextFillQueued = nullptr;
    stickFill = 0;
    // Sized once: growing them step by step would rehash a large collection's entries again and again.
    itemEntries.reserve((size_t)get_elem_count());
    queuedEntries.reserve((size_t)get_elq_count());
    int* counts = count_all_per_cat();
    int count = get_cat_count();
    std::vector<FXTreeItem*> byIndex(count, nullptr);
    std::vector<int> later;
    for (int i = 0; i < count; i++) {
        category* c = get_cat(i);
        FXIcon* icon = counts[i] < 1 ? emptyCategoryIcon : categoryIcon;
        FXTreeItem* parent = nullptr;
        if (c->parent != i && c->parent < i)
            parent = byIndex[c->parent];
        else if (c->parent != i)
            later.push_back(i);
        byIndex[i] = appendEntry(parent, c->name, icon, (void*)(FXival)c->id, true);
    }
    for (int i : later)
        if (get_cat(i)->parent < count) moveEntryUnder(byIndex[i], byIndex[get_cat(i)->parent]);
    if ((long)get_elem_count() + get_elq_count() > kmFillStep) {
        startStepwiseFill(item, queued, entryData, counts + count);
    } else {
        // Items of a damaged record with an unknown category stay out of the tree.
        FXTreeItem* shownEntry = nullptr;
        auto fillFrom = [&](auto* head, kmEntryKind kind, kmEntryTable& set, const void* shown) {
            for (auto* r = head; r; r = r->next) {
                FXTreeItem* parent = r->ctgr < count ? byIndex[r->ctgr] : nullptr;
                if (!parent) continue;
                FXTreeItem* entry = appendRecordEntry(parent, r, kind, true, set);
                if (r == shown) shownEntry = entry;
            }
        };
        fillFrom(elem_list, KM_ITEM, itemEntries, item);
        fillFrom(queue_list, KM_QUEUED, queuedEntries, queued);
        // Its category opens once all its entries are there, to be sorted whole.
        if (shownEntry) makeCurrent(shownEntry);
    }
    free(counts);
    void* select = item ? (void*)item : queued ? (void*)queued : entryData != -1 ? (void*)entryData : nullptr;
    if (item || queued || entryData != -1) getApp()->addChore(this, ID_SELECT_ENTRY, select);
    // The tree now shows what All shows; the chosen filter applies anew.
    currentFilter = KM_FILTER_ALL;
    onCmdFilter(filterList, 0, nullptr);
}

// ---- Sort orders ----------------------------------------------------------------

// The keys are taken once, so that an alphabetical sort makes each label once.
void knowledge_manager::sortChildren(FXTreeItem* entry) {
    if (!entry || !entry->getFirst()) return;
    kmSortKeys keys(sortOrder);
    for (FXTreeItem* e = entry->getFirst(); e; e = e->getNext()) keys.addEntry(e);
    keys.sort();
    std::vector<kmEntry*> order(keys.size());
    for (size_t i = 0; i < keys.size(); i++) order[i] = static_cast<kmEntry*>(keys[i]);
    tree->hangChildren(entry, order);
}

void knowledge_manager::sortExpanded() {
    for (FXTreeItem* e : expandedEntries) sortInSteps(e, false);
    if (!categorySorts.empty()) sortStepNow();
}

long knowledge_manager::onCmdSortOrder(FXObject*, FXSelector, void*) {
    int row = sortList->getCurrentItem();
    if (row < 0 || row > 2) return 1;
    sortOrder = row;
    // Categories still coming in order come in the new one, and those still
    // being sorted are sorted by it.
    for (categoryFill& fill : categoryFills) fill = categoryFill(fill.category, sortOrder);
    for (categorySort& sort : categorySorts) sort = categorySort(sort.category, sortOrder);
    sortExpanded();
    tree->setFocus();
    if (tree->getCurrentItem()) tree->makeItemVisible(tree->getCurrentItem());
    return 1;
}

long knowledge_manager::onUpdSortOrder(FXObject* sender, FXSelector, void*) {
    FXint row = sortOrder;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    return 1;
}

// ---- Icons of category entries ----------------------------------------------------

void knowledge_manager::markPathFilled(FXTreeItem* entry) {
    for (FXTreeItem* e = entry; e; e = e->getParent())
        if (e->getClosedIcon() == emptyCategoryIcon) setItemIcon(e, categoryIcon);
}

void knowledge_manager::updateEmptyIcons(FXTreeItem* entry) {
    for (FXTreeItem* e = entry; e; e = e->getParent()) {
        if (e->getClosedIcon() == emptyCategoryIcon) return;
        if (e->getClosedIcon() != categoryIcon) continue;
        for (FXTreeItem* child = e->getFirst(); child; child = child->getNext())
            if (child->getClosedIcon() != emptyCategoryIcon) return;
        setItemIcon(e, emptyCategoryIcon);
    }
}

// ---- Entries added from outside -------------------------------------------------------

void knowledge_manager::addCategoryEntry(int categoryIndex) {
    category* c = get_cat(categoryIndex);
    if (!c) return;
    FXTreeItem* parent = c->parent == categoryIndex ? nullptr : findCategoryEntryByIndex(c->parent);
    if (c->parent != categoryIndex && !parent) return;
    appendEntry(parent, c->name, categoryIcon, (void*)(FXival)c->id, false);
    if (parent) markPathFilled(parent);
}

void knowledge_manager::addQueuedEntry(elem_queue* queued) {
    FXTreeItem* parent = findCategoryEntryByIndex(queued->ctgr);
    if (!parent) return;
    appendRecordEntry(parent, queued, KM_QUEUED, false, queuedEntries);
    markPathFilled(parent);
}

// ---- Look-ups -------------------------------------------------------------------------

FXTreeItem* knowledge_manager::findCategoryEntry(int categoryId) {
    auto found = categoryEntryOf.find(categoryId);
    return found == categoryEntryOf.end() ? nullptr : found->second;
}

FXTreeItem* knowledge_manager::findCategoryEntryByIndex(int categoryIndex) {
    return get_cat(categoryIndex) ? findCategoryEntry(cat_id_by_index(categoryIndex)) : nullptr;
}

FXTreeItem* knowledge_manager::findEntryByData(void* data) {
    for (const kmEntryTable* t : recordTables())
        if (FXTreeItem* entry = t->find(data)) return entry;
    // A category id is no address a record can have.
    FXival id = (FXival)data;
    return id >= 0 && id <= 0xFFFF ? findCategoryEntry((int)id) : nullptr;
}

FXTreeItem* knowledge_manager::findEntryById(u32 id) {
    elem* item = nullptr;
    elem_queue* queued = nullptr;
    if (!find_by_id(id, &item, &queued)) return nullptr;
    return findEntryByData(item ? (void*)item : (void*)queued);
}

u32 knowledge_manager::entryItemId(FXTreeItem* entry) {
    if (elem* item = entryItem(entry)) return item->id;
    if (elem_queue* queued = entryQueued(entry)) return queued->id;
    return 0;
}

int knowledge_manager::entryCategoryIndex(FXTreeItem* entry) {
    if (elem* item = entryItem(entry)) return item->ctgr;
    if (elem_queue* queued = entryQueued(entry)) return queued->ctgr;
    return 0;
}
