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

namespace {

bool isItemIcon(const FXTreeItem* e) { return e->getClosedIcon() == kmEntryIcons[3] || e->getClosedIcon() == kmEntryIcons[4]; }

bool isCategoryIcon(const FXTreeItem* e) { return e->getClosedIcon() == kmEntryIcons[0] || e->getClosedIcon() == kmEntryIcons[2]; }

// Categories come first, ordered by id, in every order.
int compareCategories(const FXTreeItem* a, const FXTreeItem* b, bool* decided) {
    bool ca = isCategoryIcon(a), cb = isCategoryIcon(b);
    *decided = ca || cb;
    if (ca && cb) return (int)((FXival)a->getData() - (FXival)b->getData());
    return ca ? -1 : 1;
}

// The review-based key of an entry: a learning item's field, 0 for anything
// else (a queued item shows the partner icon too, so the kind decides).
long reviewKey(const FXTreeItem* e, bool byAdding) {
    if (!isItemIcon(e) || knowledge_manager::entryKind(e) != KM_ITEM) return 0;
    const elem* item = static_cast<const elem*>(e->getData());
    return byAdding ? (long)item->id : (long)item->tmtrpt;
}

int compareByKey(const FXTreeItem* a, const FXTreeItem* b, bool byAdding) {
    bool decided;
    int c = compareCategories(a, b, &decided);
    if (decided) return c;
    long first = reviewKey(a, byAdding);
    long difference = isItemIcon(b) && knowledge_manager::entryKind(b) == KM_ITEM ? first - reviewKey(b, byAdding) : first;
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

FXint compareAlphabetically(const FXTreeItem* a, const FXTreeItem* b) {
    bool decided;
    int c = compareCategories(a, b, &decided);
    if (decided) return c;
    return strcmp(a->getText().text(), b->getText().text());
}

FXint compareByNextReview(const FXTreeItem* a, const FXTreeItem* b) { return compareByKey(a, b, false); }

FXint compareByTimeOfAdding(const FXTreeItem* a, const FXTreeItem* b) { return compareByKey(a, b, true); }

FXTreeListSortFunc const sortFunctions[3] = {compareAlphabetically, compareByNextReview, compareByTimeOfAdding};

}  // namespace

// ---- Entries ----------------------------------------------------------------

FXTreeItem* knowledge_manager::appendEntry(FXTreeItem* parent, const FXString& label, FXIcon* icon, void* data,
                                           kmEntryKind kind, bool draggable) {
    kmEntry* entry = new kmEntry(label, icon, data, kind);
    entry->setDraggable(draggable);
    if (parent && !parent->isExpanded()) {
        entry->linkLastUnder(static_cast<kmEntry*>(parent));
        // Its first child gives a category its box.
        if (parent->getFirst() == entry) tree->updateItem(parent);
    } else {
        tree->appendItem(parent, entry, false);
    }
    if (kind == KM_CATEGORY)
        categoryEntryOf.emplace((int)(FXival)data, entry);
    else
        recordEntryOf[data] = entry;
    return entry;
}

FXTreeItem* knowledge_manager::appendRecordEntry(FXTreeItem* parent, const char* question, void* record,
                                                 kmEntryKind kind, bool draggable) {
    return appendEntry(parent, treeLabel(question), kind == KM_ITEM ? itemIcon : queuedIcon, record, kind, draggable);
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

void knowledge_manager::relabel(FXTreeItem* entry) {
    elem* item = entryItem(entry);
    elem_queue* queued = entryQueued(entry);
    if (item || queued) tree->setItemText(entry, treeLabel(item ? item->q : queued->q));
}

// Drops an entry (and what lies below it) from every record the window keeps.
void knowledge_manager::forgetEntry(FXTreeItem* entry) {
    for (FXTreeItem* child = entry->getFirst(); child; child = child->getNext()) forgetEntry(child);
    entrySet* sets[] = {&selectedEntries, &expandedEntries, &itemEntries, &queuedEntries, &softStickEntries, &hardStickEntries};
    for (entrySet* s : sets) s->erase(entry);
    for (entrySet& s : doomedEntries) s.erase(entry);
    if (entry == partnerEntry) partnerEntry = nullptr;
    if (isCategoryEntry(entry)) {
        auto found = categoryEntryOf.find((int)(FXival)entry->getData());
        if (found != categoryEntryOf.end() && found->second == entry) categoryEntryOf.erase(found);
    } else {
        auto found = recordEntryOf.find(entry->getData());
        if (found != recordEntryOf.end() && found->second == entry) recordEntryOf.erase(found);
    }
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

void knowledge_manager::moveEntryUnder(FXTreeItem* entry, FXTreeItem* parent, FXTreeItem* before) {
    tree->moveItem(before, parent, entry);
}

// Every entry leaves the tree at once and is freed a step at a time while
// the application is idle, with the window's records of them: freeing a
// large collection's entries in one go would hold the window for seconds.
void knowledge_manager::releaseEntries() {
    FXTreeItem* roots = tree->takeAllEntries();
    std::vector<entrySet> sets;
    entrySet* all[] = {&selectedEntries, &expandedEntries, &itemEntries, &queuedEntries, &softStickEntries, &hardStickEntries};
    for (entrySet* set : all) sets.push_back(std::move(*set));
    for (entrySet& set : doomedEntries) sets.push_back(std::move(set));
    releaseLater(getApp(), roots, std::move(sets), std::move(recordEntryOf));
    for (entrySet* set : all) set->clear();
    doomedEntries.clear();
    recordEntryOf.clear();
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
    recordEntryOf.reserve((size_t)get_total_count());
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
        byIndex[i] = appendEntry(parent, c->name, icon, (void*)(FXival)c->id, KM_CATEGORY, true);
    }
    for (int i : later)
        if (get_cat(i)->parent < count) moveEntryUnder(byIndex[i], byIndex[get_cat(i)->parent]);
    if ((long)get_elem_count() + get_elq_count() > kmFillStep) {
        startStepwiseFill(item, queued, entryData, counts + count);
    } else {
        // Items of a damaged record with an unknown category stay out of the tree.
        auto fillFrom = [&](auto* head, kmEntryKind kind, entrySet& set, const void* shown) {
            for (auto* r = head; r; r = r->next) {
                FXTreeItem* parent = r->ctgr < count ? byIndex[r->ctgr] : nullptr;
                if (!parent) continue;
                FXTreeItem* entry = appendRecordEntry(parent, r->q, r, kind, true);
                set.insert(entry);
                if (r == shown) makeCurrent(entry);
            }
        };
        fillFrom(elem_list, KM_ITEM, itemEntries, item);
        fillFrom(queue_list, KM_QUEUED, queuedEntries, queued);
    }
    free(counts);
    tree->setSortFunc(sortFunctions[sortOrder]);
    void* select = item ? (void*)item : queued ? (void*)queued : entryData != -1 ? (void*)entryData : nullptr;
    if (item || queued || entryData != -1) getApp()->addChore(this, ID_SELECT_ENTRY, select);
    // The tree now shows what All shows; the chosen filter applies anew.
    currentFilter = KM_FILTER_ALL;
    onCmdFilter(filterList, 0, nullptr);
}

// ---- The stepwise fill ----------------------------------------------------------
//
// A large collection shows its categories at once; its records get their
// entries a step at a time while the window is idle, a category's all at
// once when it is expanded, and all that are left before a command that
// takes the whole tree. Entries come in list order, as the full fill puts
// them. A filter change goes the same way: the entries it no longer shows
// go a step at a time, then those it shows come.

int kmFillStep = 10000;
bool kmFillHeld = false;

namespace {
bool showsItems(int filter) { return filter == KM_FILTER_ALL || filter == KM_FILTER_REGULAR; }
bool showsQueued(int filter) { return filter == KM_FILTER_ALL || filter == KM_FILTER_QUEUED; }
}  // namespace

template <class T>
FXTreeItem* knowledge_manager::appendRecord(T* record, kmEntryKind kind, entrySet& set) {
    // Items of a damaged record with an unknown category stay out of the tree.
    FXTreeItem* parent = findCategoryEntryByIndex(record->ctgr);
    if (!parent) return nullptr;
    FXTreeItem* entry = appendRecordEntry(parent, record->q, record, kind, true);
    set.insert(entry);
    return entry;
}

knowledge_manager::collectionState knowledge_manager::currentCollection() const {
    return {get_db_modified_time(), get_elem_count(), get_elq_count(), elem_list, queue_list};
}

// The collection changed under the fill (records deleted or added): the
// places the steps reached may be freed records, so the steps start again
// from the heads of the lists, passing every record that has its entry.
void knowledge_manager::restartIfChanged() {
    if (currentCollection() == pendingState) return;
    if (stickFill == 1) {
        startStickFill();
        return;
    }
    if (stickFill || showsItems(currentFilter)) nextFillItem = elem_list;
    if (stickFill || showsQueued(currentFilter)) nextFillQueued = queue_list;
    partnersShown.clear();
    fillChecksEntries = true;
    pendingState = currentCollection();
}

// The stick filter's entries go and come anew: the steps first gather the
// ids of the partners, then give entries to the stuck records and to each
// partner (the first learning item of its id, else the first queued item).
void knowledge_manager::startStickFill() {
    doom(currentFilter == KM_FILTER_SOFT_STICKED ? softStickEntries : hardStickEntries);
    stickFill = 1;
    stickPartners.clear();
    partnersShown.clear();
    nextFillItem = elem_list;
    nextFillQueued = queue_list;
    fillChecksEntries = false;
    pendingState = currentCollection();
}

void knowledge_manager::startStepwiseFill(elem* item, elem_queue* queued, FXival entryData, const int* ownCounts) {
    nextFillItem = elem_list;
    nextFillQueued = queue_list;
    fillChecksEntries = false;
    pendingState = currentCollection();
    // Categories holding records of their own can be expanded before any
    // entry stands under them.
    for (int i = 0; i < get_cat_count(); i++)
        if (FXTreeItem* category = ownCounts[i] > 0 ? findCategoryEntryByIndex(i) : nullptr) category->setHasItems(true);
    // The entry shown first, or chosen when the window last closed, is
    // there at once, with the rest of its category. The one chosen last is
    // a record still when the record of its id stands at its address.
    int firstCategory = item ? item->ctgr : queued ? queued->ctgr : -1;
    if (firstCategory < 0 && lastKmEntryId && entryData == lastKmEntry) {
        elem* e = find_elem_by_id(lastKmEntryId);
        elem_queue* q = find_elq_by_id(lastKmEntryId);
        if (e && (FXival)e == entryData) firstCategory = e->ctgr;
        if (q && (FXival)q == entryData) firstCategory = q->ctgr;
    }
    if (firstCategory >= 0) {
        if (FXTreeItem* category = findCategoryEntryByIndex(firstCategory)) fillCategoryNow(category);
        const void* first = item ? (const void*)item : queued ? (const void*)queued : (const void*)entryData;
        if (FXTreeItem* entry = findEntryByData(const_cast<void*>(first)))
            if (item || queued) makeCurrent(entry);
    }
    if (fillPending()) getApp()->addChore(this, ID_FILL_STEP);
}

// Takes up to `records` steps of the pending work (an entry removed or a
// record looked at is a step), ending sooner at `end`; false once none is
// left.
bool knowledge_manager::fillStep(size_t records, std::chrono::steady_clock::time_point end) {
    restartIfChanged();
    records -= removeDoomed(records);
    if (!doomedEntries.empty()) return true;
    // The clock is read every few hundred records.
    size_t taken = 0;
    auto take = [&]() {
        if (!records) return false;
        records--;
        if (++taken % 256 == 0 && std::chrono::steady_clock::now() >= end) records = 0;
        return true;
    };
    bool soft = currentFilter == KM_FILTER_SOFT_STICKED;
    auto partnerOf = [soft](auto* record) { return soft ? record->sstick : record->hstick; };
    if (stickFill == 1) {
        auto gather = [&](auto*& next) {
            for (; next && take(); next = next->next)
                if (u32 partner = partnerOf(next)) stickPartners.insert(partner);
        };
        gather(nextFillItem);
        gather(nextFillQueued);
        if (nextFillItem || nextFillQueued) return true;
        stickFill = 2;
        nextFillItem = elem_list;
        nextFillQueued = queue_list;
    }
    // Under a stick filter: a record stuck to another, or the first of a partner's id.
    auto shown = [&](auto* record) {
        if (!stickFill) return true;
        bool partner = stickPartners.count(record->id) && partnersShown.insert(record->id).second;
        return partner || partnerOf(record) != 0;
    };
    entrySet& stickSet = soft ? softStickEntries : hardStickEntries;
    // Expanded categories keep their order: those given entries are sorted again.
    std::unordered_set<FXTreeItem*> shownParents;
    auto fillFrom = [&](auto*& next, kmEntryKind kind, entrySet& set) {
        for (; next && take(); next = next->next) {
            if (!shown(next) || (fillChecksEntries && recordEntryOf.count(next))) continue;
            // A category shown expanded (an ancestor of the entry shown first,
            // or one made visible since) gets all its entries now: given a
            // step at a time, each step would sort them again and have the
            // tree lay out every entry it shows again.
            FXTreeItem* category = stickFill ? nullptr : findCategoryEntryByIndex(next->ctgr);
            if (category && category->isExpanded()) {
                fillCategoryNow(category);
                sortChildren(category);
                continue;
            }
            FXTreeItem* entry = appendRecord(next, kind, set);
            if (entry && entry->getParent()->isExpanded()) shownParents.insert(entry->getParent());
        }
    };
    fillFrom(nextFillItem, KM_ITEM, stickFill ? stickSet : itemEntries);
    fillFrom(nextFillQueued, KM_QUEUED, stickFill ? stickSet : queuedEntries);
    for (FXTreeItem* parent : shownParents) sortChildren(parent);
    if (nextFillItem || nextFillQueued) return true;
    stickFill = 0;
    std::unordered_set<u32>().swap(stickPartners);
    std::unordered_set<u32>().swap(partnersShown);
    if (fillPending()) return true;
    endStepwiseFill();
    return false;
}

// A category's records without entries get theirs: the learning items found
// through the store's index of each category's items by day, which keeps
// list order, the queued items by a walk of the queue.
void knowledge_manager::fillCategoryNow(FXTreeItem* category) {
    if (!(nextFillItem || nextFillQueued) || stickFill || !isCategoryEntry(category)) return;
    restartIfChanged();
    int index = cat_index_by_id((u16)entryCategoryId(category));
    if (index < 0) return;
    if (nextFillItem) {
        // Brings the index up to date with items moved without it.
        items_per_category(get_cat_count());
        for (int day = next_day_with_items(0, 0xFFFF); day >= 0; day = next_day_with_items(day + 1, 0xFFFF))
            for (elem* e = first_elem_of_category_on_day(index, (u16)day); e; e = e->cnext)
                if (e->ctgr == index && !recordEntryOf.count(e)) appendRecord(e, KM_ITEM, itemEntries);
    }
    if (nextFillQueued)
        for (elem_queue* q = queue_list; q; q = q->next)
            if (q->ctgr == index && !recordEntryOf.count(q)) appendRecord(q, KM_QUEUED, queuedEntries);
    fillChecksEntries = true;
    category->setHasItems(false);
}

void knowledge_manager::endStepwiseFill() {
    getApp()->removeChore(this, ID_FILL_STEP);
    nextFillItem = nullptr;
    nextFillQueued = nullptr;
    for (auto& c : categoryEntryOf) c.second->setHasItems(false);
    tree->update();
}

namespace {
// When a step that starts now ends at the latest: steps short enough for the
// window to answer and repaint between them on a slow or busy computer too.
std::chrono::steady_clock::time_point stepEnd() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
}
}  // namespace

long knowledge_manager::onChoreFillStep(FXObject*, FXSelector, void*) {
    if (kmFillHeld) return 1;
    if (fillStep((size_t)kmFillStep, stepEnd())) getApp()->addChore(this, ID_FILL_STEP);
    return 1;
}

void knowledge_manager::runPendingWork() {
    getApp()->removeChore(this, ID_FILL_STEP);
    if (fillPending() && fillStep((size_t)kmFillStep, stepEnd())) getApp()->addChore(this, ID_FILL_STEP);
}

bool knowledge_manager::finishFill() {
    if (!fillPending() || !fillStep((size_t)kmFillStep, stepEnd())) return true;
    // More than a step is left.
    myProgressDialog* dialog = new myProgressDialog(this, langText("Knowledge Manager", "Menedżer bazy nauki"),
                                                    langText("Loading items...", "Wczytywanie elementów..."));
    dialog->create();
    dialog->show(PLACEMENT_OWNER);
    bool cancelled = false;
    while (!cancelled && fillStep((size_t)kmFillStep, stepEnd())) {
        dialog->increment();
        getApp()->runModalWhileEvents(dialog);
        cancelled = dialog->isCancelled();
    }
    delete dialog;
    if (cancelled) getApp()->addChore(this, ID_FILL_STEP);
    return !cancelled;
}

// ---- Filters ------------------------------------------------------------------

// The set's entries leave the tree a step at a time; the set is empty at once.
void knowledge_manager::doom(entrySet& set) {
    if (set.empty()) return;
    doomedEntries.push_back(std::move(set));
    set.clear();
}

size_t knowledge_manager::removeDoomed(size_t entries) {
    size_t removed = 0;
    while (removed < entries && !doomedEntries.empty()) {
        entrySet& set = doomedEntries.back();
        if (set.empty()) {
            doomedEntries.pop_back();
            continue;
        }
        FXTreeItem* e = *set.begin();
        set.erase(set.begin());
        forgetEntry(e);
        tree->removeItem(e, false);
        removed++;
    }
    if (doomedEntries.size() == 1 && doomedEntries.back().empty()) doomedEntries.clear();
    if (removed) mergeFreedBlocks();
    return removed;
}

// The entries the new filter no longer shows go, those it shows come: a step
// of that now, the rest while the window is idle.
long knowledge_manager::onCmdFilter(FXObject*, FXSelector, void*) {
    int r = filterList->getCurrentItem();
    if (r == currentFilter) return 1;
    // Places reached in a collection changed since are taken again first.
    if (fillPending()) restartIfChanged();
    if (!showsItems(r)) {
        nextFillItem = nullptr;
        doom(itemEntries);
    }
    if (!showsQueued(r)) {
        nextFillQueued = nullptr;
        doom(queuedEntries);
    }
    if (r != KM_FILTER_SOFT_STICKED) doom(softStickEntries);
    if (r != KM_FILTER_HARD_STICKED) doom(hardStickEntries);
    stickFill = 0;
    // The sets sized once, as for the first fill.
    if (showsItems(r) && !nextFillItem && itemEntries.empty()) {
        nextFillItem = elem_list;
        itemEntries.reserve((size_t)get_elem_count());
    }
    if (showsQueued(r) && !nextFillQueued && queuedEntries.empty()) {
        nextFillQueued = queue_list;
        queuedEntries.reserve((size_t)get_elq_count());
    }
    pendingState = currentCollection();
    currentFilter = r;
    if (r == KM_FILTER_SOFT_STICKED || r == KM_FILTER_HARD_STICKED) startStickFill();
    runPendingWork();
    tree->setFocus();
    return 1;
}

// ---- Sort orders ----------------------------------------------------------------

void knowledge_manager::sortChildren(FXTreeItem* entry) { tree->sortChildItems(entry); }

void knowledge_manager::sortExpanded() {
    for (FXTreeItem* e : expandedEntries) sortChildren(e);
}

long knowledge_manager::onCmdSortOrder(FXObject*, FXSelector, void*) {
    int row = sortList->getCurrentItem();
    if (row < 0 || row > 2) return 1;
    sortOrder = row;
    tree->setSortFunc(sortFunctions[sortOrder]);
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
    appendEntry(parent, c->name, categoryIcon, (void*)(FXival)c->id, KM_CATEGORY, false);
    if (parent) markPathFilled(parent);
}

void knowledge_manager::addQueuedEntry(elem_queue* queued) {
    FXTreeItem* parent = findCategoryEntryByIndex(queued->ctgr);
    if (!parent) return;
    queuedEntries.insert(appendRecordEntry(parent, queued->q, queued, KM_QUEUED, false));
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
    auto found = recordEntryOf.find(data);
    if (found != recordEntryOf.end()) return found->second;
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
