// The knowledge manager's stepwise fill. A large collection shows its
// categories at once; its records get their entries a step at a time while
// the window is idle: under a collapsed category in list order, without the
// tree laying itself out; under a category shown expanded in the order the
// tree sorts them, a slice at a time among the entries standing there, the
// entry in view staying where it stands. All that is left is done before a
// command that takes the whole tree. A filter change goes the same way: the
// entries it no longer shows go a step at a time, then those it shows come.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "framework/language.h"
#include "framework/progress_dialog.h"

int kmFillStep = 10000;
bool kmFillHeld = false;

namespace {

bool showsItems(int filter) { return filter == KM_FILTER_ALL || filter == KM_FILTER_REGULAR; }
bool showsQueued(int filter) { return filter == KM_FILTER_ALL || filter == KM_FILTER_QUEUED; }

typedef std::chrono::steady_clock fillClock;

// How many records ahead of the one given its entry the walk of the lists
// prefetches the set's slot for it.
const int kPrefetchAhead = 8;

// The processor time the program's thread has used, in nanoseconds.
int64_t threadNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

}  // namespace

// The budget of a step that starts now: up to `records` records looked at
// (or entries placed, or records sorted), until the step has had 15 ms of
// the processor, or 25 ms have passed on the clock. A busy computer gives
// the program less of each moment: counting the processor time it got, a
// step there does about as much work as on a quiet computer, so the fill
// takes no more steps, each with its own cost; the clock still ends a step
// in time for the window to answer and repaint however busy. The clocks are
// read every few hundred records, and after each sorted slice.
class knowledge_manager::stepBudget {
public:
    explicit stepBudget(size_t records)
        : left(records), cpuEnd(threadNanoseconds() + 15000000), end(fillClock::now() + std::chrono::milliseconds(25)) {}
    // Takes `records` from the budget: false once it is spent, when nothing
    // is taken.
    bool operator()(size_t records = 1) {
        if (!left) return false;
        left -= std::min(records, left);
        const size_t before = taken;
        taken += records;
        if (taken / 256 != before / 256 && (threadNanoseconds() >= cpuEnd || fillClock::now() >= end)) left = 0;
        return true;
    }

private:
    size_t left;                    // records the step may still take
    size_t taken = 0;               // records taken so far
    int64_t cpuEnd;                 // the thread's processor time at which the step ends, in nanoseconds
    fillClock::time_point end;      // the time at which the step ends
};

// ---- Records and their sets ---------------------------------------------------------

template <class T>
FXTreeItem* knowledge_manager::appendRecord(T* record, kmEntryKind kind, kmEntryTable& set) {
    // Items of a damaged record with an unknown category stay out of the tree.
    FXTreeItem* parent = findCategoryEntryByIndex(record->ctgr);
    return parent ? appendRecordEntry(parent, record, kind, true, set) : nullptr;
}

// The set the fill puts a record's entry in.
kmEntryTable& knowledge_manager::setFor(kmEntryKind kind) {
    if (stickFill) return currentFilter == KM_FILTER_SOFT_STICKED ? softStickEntries : hardStickEntries;
    return kind == KM_ITEM ? itemEntries : queuedEntries;
}

// Under a stick filter: a record stuck to another, or the first of a
// partner's id the steps meet.
template <class T>
bool knowledge_manager::stickShows(T* record) {
    bool partner = stickPartners.count(record->id) && partnersShown.insert(record->id).second;
    return partner || (currentFilter == KM_FILTER_SOFT_STICKED ? record->sstick : record->hstick) != 0;
}

// ---- Where the steps stand ---------------------------------------------------------

knowledge_manager::collectionState knowledge_manager::currentCollection() const {
    return {get_db_change_count(), false};
}

// The collection changed under the fill (records deleted or added, or moved
// to another category): the places the steps reached may be freed records,
// so the steps start again from the heads of the lists, passing every record
// that has its entry, and the categories filled apart gather again.
void knowledge_manager::restartIfChanged() {
    if (currentCollection() == pendingState) return;
    // The labels the sorts' keys were made of may have changed too.
    for (categorySort& sort : categorySorts) sort = categorySort(sort.category, sortOrder);
    if (stickFill == 1) {
        startStickFill();
        return;
    }
    // A fill whose walk of the lists had ended (only sorts were left) gave
    // every record its entry; the commands that changed them since have
    // kept the entries.
    if (nextFillItem || nextFillQueued || stickFill || !categoryFills.empty()) {
        if (stickFill || showsItems(currentFilter)) nextFillItem = elem_list;
        if (stickFill || showsQueued(currentFilter)) nextFillQueued = queue_list;
        partnersShown.clear();
        fillChecksEntries = true;
        for (categoryFill& fill : categoryFills) fill = categoryFill(fill.category, sortOrder);
    }
    pendingState = currentCollection();
}

// An entry moved to another place: its record may have changed category.
void knowledge_manager::noteMoved() {
    if (fillPending()) pendingState.entryMoved = true;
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
    categoryFills.clear();
    filledApart.assign(filledApart.size(), false);
    pendingState = currentCollection();
}

void knowledge_manager::startStepwiseFill(elem* item, elem_queue* queued, FXival entryData, const int* ownCounts) {
    nextFillItem = elem_list;
    nextFillQueued = queue_list;
    fillChecksEntries = false;
    filledApart.assign(filledApart.size(), false);
    pendingState = currentCollection();
    // Categories holding records of their own can be expanded before any
    // entry stands under them.
    for (int i = 0; i < get_cat_count(); i++)
        if (FXTreeItem* category = ownCounts[i] > 0 ? findCategoryEntryByIndex(i) : nullptr) category->setHasItems(true);
    // The entry shown first, or chosen when the window last closed, is there
    // at once; the rest of its category comes in order around it. The one
    // chosen last is a record still when the record of its id stands at its
    // address.
    FXTreeItem* first = nullptr;
    if (item) {
        first = appendRecord(item, KM_ITEM, itemEntries);
    } else if (queued) {
        first = appendRecord(queued, KM_QUEUED, queuedEntries);
    } else if (lastKmEntryId && entryData == lastKmEntry) {
        elem* e = find_elem_by_id(lastKmEntryId);
        elem_queue* q = find_elq_by_id(lastKmEntryId);
        if (e && (FXival)e == entryData) first = appendRecord(e, KM_ITEM, itemEntries);
        if (q && (FXival)q == entryData) first = appendRecord(q, KM_QUEUED, queuedEntries);
    }
    if (first && (item || queued)) {
        // Its category, and those above it, come by fills of their own from
        // the next step on, as every category shown expanded does; expanded
        // to show it, each finds its fill there and sorts what stands in it.
        for (FXTreeItem* e = first->getParent(); e; e = e->getParent()) fillApart(e, false);
        makeCurrent(first);
    }
    fillExpandedApart();
    if (fillPending()) getApp()->addChore(this, ID_FILL_STEP);
}

// ---- Categories filled apart ---------------------------------------------------------

// The category's records come by a fill of its own, in order: placed at
// once as far as a step goes when `now`, else from the next step on. False
// when the category needs none (the walk of the lists gives no more entries,
// or the category has its own fill already).
bool knowledge_manager::fillApart(FXTreeItem* category, bool now) {
    if (!isCategoryEntry(category) || stickFill == 1 || (!nextFillItem && !nextFillQueued && stickFill != 2)) return false;
    int id = entryCategoryId(category);
    if (filledApart[id]) return false;
    filledApart[id] = true;
    // The category the user opened is the one looked at: it comes first.
    categoryFills.emplace(now ? categoryFills.begin() : categoryFills.end(), category, sortOrder);
    if (now) {
        restartIfChanged();
        stepBudget take(SIZE_MAX);
        categoryFillsStep(take);
    }
    if (fillPending()) getApp()->addChore(this, ID_FILL_STEP);
    return true;
}

// Every category shown expanded gets its own fill: the one holding the
// current entry and those above it first.
void knowledge_manager::fillExpandedApart() {
    for (FXTreeItem* e = tree->getCurrentItem(); e; e = e->getParent())
        if (e->isExpanded()) fillApart(e, false);
    for (auto& c : categoryEntryOf)
        if (c.second->isExpanded()) fillApart(c.second, false);
}

// Gathers the category's records the filter shows in list order: the
// learning items through the store's index of each category's items by day,
// which keeps list order, the queued items by a walk of the queue; then sorts
// them. True once they are sorted.
bool knowledge_manager::gatherStep(categoryFill& fill, stepBudget& take) {
    if (fill.gathered) return true;
    if (fill.index < 0) {
        fill.index = cat_index_by_id((u16)entryCategoryId(fill.category));
        fill.nextQueued = queue_list;
        // Brings the index up to date with items moved without it.
        items_per_category(get_cat_count());
    }
    const bool items = fill.index >= 0 && (stickFill || showsItems(currentFilter));
    const bool queued = fill.index >= 0 && (stickFill || showsQueued(currentFilter));
    while (items && !fill.itemsGathered) {
        if (!fill.nextItem) {
            int day = next_day_with_items(fill.day, 0xFFFF);
            if (day < 0) break;
            fill.day = day + 1;
            fill.nextItem = first_elem_of_category_on_day(fill.index, (u16)day);
            continue;
        }
        if (!take()) return false;
        elem* e = fill.nextItem;
        fill.nextItem = e->cnext;
        if (e->ctgr == fill.index && (!stickFill || stickShows(e))) fill.records.addRecord(e, KM_ITEM);
    }
    fill.itemsGathered = true;
    for (; queued && fill.nextQueued; fill.nextQueued = fill.nextQueued->next) {
        if (!take()) return false;
        elem_queue* q = fill.nextQueued;
        if (q->ctgr == fill.index && (!stickFill || stickShows(q))) fill.records.addRecord(q, KM_QUEUED);
    }
    // Sorted a slice at a time: a large category's sort in one go would hold
    // the window.
    while (fill.records.sortSlice())
        if (!take(sortSlice())) return false;
    fill.gathered = true;
    // Only these can have their entry already: any other record's comes with
    // the fill, or by a change that starts the gathering again.
    for (FXTreeItem* c = fill.category->getFirst(); c; c = c->getNext())
        if (!isCategoryEntry(c)) fill.standing.push_back(c->getData());
    std::sort(fill.standing.begin(), fill.standing.end());
    FXTreeItem* current = tree->getCurrentItem();
    if (current && current->getParent() == fill.category)
        for (size_t i = 0; i < fill.records.size(); i++)
            if (fill.records[i] == current->getData()) fill.first = i;
    return true;
}

// Puts the next gathered records among the category's entries, each after
// the one placed before it, from the first to the end, then from the start
// up to the first; an entry standing there already is moved into its place
// (from below: those not placed yet all stand after the last one placed).
// Each is measured as it comes, within the step; `span` gets where they
// went: the tree shows them in the order of the records. True once all are
// placed.
bool knowledge_manager::placeStep(categoryFill& fill, stepBudget& take, placedSpan& span) {
    kmEntry* category = static_cast<kmEntry*>(fill.category);
    const size_t count = fill.records.size();
    while (fill.placed < count) {
        if (!take()) return false;
        const size_t at = (fill.first + fill.placed) % count;
        if (fill.placed + kPrefetchAhead < count) {
            const size_t ahead = (at + kPrefetchAhead) % count;
            setFor(fill.records.kindOf(ahead)).prefetch(fill.records[ahead]);
            // The labels were made in the records' order and are met in the
            // sort's, scattered over a large category's.
            if (const char* label = fill.records.labelOf(ahead)) __builtin_prefetch(label);
        }
        // Those before the first go before it, from the top.
        if (at == 0) fill.after = nullptr;
        void* record = fill.records[at];
        kmEntryKind kind = fill.records.kindOf(at);
        fill.placed++;
        kmEntry* after = static_cast<kmEntry*>(fill.after);
        if (!after)
            for (FXTreeItem* c = category->getFirst(); c && isCategoryEntry(c); c = c->getNext()) after = static_cast<kmEntry*>(c);
        const bool stands = std::binary_search(fill.standing.begin(), fill.standing.end(), record);
        kmEntry* entry = stands ? static_cast<kmEntry*>(findEntryByData(record)) : nullptr;
        if (entry) {
            if (entry->getParent() != category) continue;
            if (entry->getPrev() != after) {
                entry->unlink();
                entry->linkUnder(category, after);
                span.movedUp = true;
            }
        } else {
            entry = newRecordEntry(record, kind, true, setFor(kind));
            entry->linkUnder(category, after);
        }
        // The label the sort made is measured rather than made again from
        // the question, which a large category would read again scattered
        // over memory.
        entry->measure(tree, fill.records.labelOf(at));
        if (!span.highest || at < span.highestAt) {
            span.highest = entry;
            span.highestAt = at;
        }
        if (!span.lowest || at > span.lowestAt) {
            span.lowest = entry;
            span.lowestAt = at;
        }
        fill.after = entry;
    }
    return true;
}

// Steps of the categories filled apart, the first first; the entry in view
// stays where it stands. True while any is left.
bool knowledge_manager::categoryFillsStep(stepBudget& take) {
    FXint offset = 0;
    FXTreeItem* steady = nullptr;
    // Where the step placed entries when it placed one category's: a step
    // lays out what it placed, and moves down what lies below, not laying
    // out again the entries the steps before placed.
    placedSpan placed;
    int categoriesPlaced = 0;
    while (!categoryFills.empty()) {
        categoryFill& fill = categoryFills.front();
        if (!gatherStep(fill, take)) break;
        if (!steady && tree->id()) steady = tree->steadyEntry(offset);
        placedSpan span;
        bool done = placeStep(fill, take, span);
        if (span.highest) {
            placed = span;
            categoriesPlaced++;
        }
        if (!done) break;
        fill.category->setHasItems(false);
        categoryFills.erase(categoryFills.begin());
    }
    if (categoriesPlaced) {
        if (categoriesPlaced == 1 && tree->id())
            tree->layoutFrom(placed.highest, placed.movedUp ? nullptr : placed.lowest);
        else
            tree->recalc();
        if (steady) tree->keepAt(steady, offset);
    }
    return !categoryFills.empty();
}

// ---- Categories sorted in steps -------------------------------------------------------

void knowledge_manager::sortInSteps(FXTreeItem* entry, bool now) {
    if (!entry) return;
    size_t children = 0;
    for (FXTreeItem* c = entry->getFirst(); c && children <= sortSlice(); c = c->getNext()) children++;
    if (children <= sortSlice()) {
        sortChildren(entry);
        return;
    }
    // Steps that begin now see changes from now on.
    if (!fillPending()) pendingState = currentCollection();
    auto same = [entry](const categorySort& s) { return s.category == entry; };
    categorySorts.erase(std::remove_if(categorySorts.begin(), categorySorts.end(), same), categorySorts.end());
    categorySorts.emplace(categorySorts.begin(), entry, sortOrder);
    if (now)
        sortStepNow();
    else
        getApp()->addChore(this, ID_FILL_STEP);
}

// A step of the sorts at once, as the window would take it once idle; the
// rest while it is.
void knowledge_manager::sortStepNow() {
    stepBudget take((size_t)kmFillStep);
    categorySortsStep(take);
    if (fillPending()) getApp()->addChore(this, ID_FILL_STEP);
}

// Takes the keys of the next children, then sorts them a slice at a time;
// once sorted, hangs the children anew in that order, a slice at a time,
// unless they are no longer those whose keys were taken (entries came or
// went meanwhile), when it begins again. True once they hang in order,
// laid out.
bool knowledge_manager::sortStep(categorySort& sort, stepBudget& take) {
    for (; sort.next; sort.next = sort.next->getNext()) {
        if (!take()) return false;
        sort.keys.addEntry(sort.next);
        // The label the key was made with measures the entry, as the tree
        // would make it again for that.
        if (const char* label = sort.keys.labelOf(sort.keys.size() - 1))
            static_cast<kmEntry*>(sort.next)->measure(tree, label);
    }
    while (sort.keys.sortSlice())
        if (!take(sortSlice())) return false;
    // The children are hung in order a step at a time, each moved after the
    // one before it (a large category's in one go would hold the window):
    // whatever came meanwhile stands after them, and a change that took one
    // away began the sort again. Those shown are laid out again after each
    // step's moves, a slice at a time once they all hang.
    kmEntry* category = static_cast<kmEntry*>(sort.category);
    while (sort.hung < sort.keys.size()) {
        if (!take()) {
            tree->reordered(category);
            return false;
        }
        kmEntry* e = static_cast<kmEntry*>(sort.keys[sort.hung++]);
        if (e->getParent() != category) {
            sort = categorySort(category, sortOrder);
            return false;
        }
        kmEntry* after = static_cast<kmEntry*>(sort.lastHung);
        if (e->getPrev() != after) {
            e->unlink();
            e->linkUnder(category, after);
        }
        sort.lastHung = e;
        if (sort.hung == sort.keys.size()) tree->reordered(category);
    }
    while (!tree->layOutSome(kmTreeList::kLaidOutPerSlice))
        if (!take(kmTreeList::kLaidOutPerSlice)) return false;
    return true;
}

// Steps of the categories sorted in steps, the first first. True while any
// is left.
bool knowledge_manager::categorySortsStep(stepBudget& take) {
    while (!categorySorts.empty()) {
        if (!sortStep(categorySorts.front(), take)) break;
        categorySorts.erase(categorySorts.begin());
    }
    return !categorySorts.empty();
}

// ---- A step --------------------------------------------------------------------------

// Takes up to `records` steps of the pending work (an entry removed, a
// record looked at or placed is a step), ending sooner as the budget says;
// false once none is left.
bool knowledge_manager::fillStep(size_t records) {
    restartIfChanged();
    records -= removeDoomed(records);
    if (!doomedEntries.empty()) return true;
    stepBudget take(records);
    if (stickFill == 1) {
        bool soft = currentFilter == KM_FILTER_SOFT_STICKED;
        auto gather = [&](auto*& next) {
            for (; next && take(); next = next->next)
                if (u32 partner = soft ? next->sstick : next->hstick) stickPartners.insert(partner);
        };
        gather(nextFillItem);
        gather(nextFillQueued);
        if (nextFillItem || nextFillQueued) return true;
        stickFill = 2;
        nextFillItem = elem_list;
        nextFillQueued = queue_list;
        fillExpandedApart();
    }
    // What the user looks at first.
    if (categoryFillsStep(take) || categorySortsStep(take)) return true;
    auto fillFrom = [&](auto*& next, kmEntryKind kind) {
        kmEntryTable& set = setFor(kind);
        auto* ahead = next;
        for (int i = 0; ahead && i < kPrefetchAhead; i++) ahead = ahead->next;
        for (; next && take(); next = next->next) {
            if (ahead) {
                set.prefetch(ahead);
                ahead = ahead->next;
            }
            FXTreeItem* category = findCategoryEntryByIndex(next->ctgr);
            if (!category || filledApart[entryCategoryId(category)]) continue;
            // A category shown expanded gets its own fill, which meets this record too.
            if (category->isExpanded() && fillApart(category, false)) continue;
            if ((stickFill && !stickShows(next)) || (fillChecksEntries && findEntryByData(next))) continue;
            appendRecordEntry(category, next, kind, true, set);
        }
    };
    fillFrom(nextFillItem, KM_ITEM);
    fillFrom(nextFillQueued, KM_QUEUED);
    if (nextFillItem || nextFillQueued || !categoryFills.empty()) return true;
    stickFill = 0;
    std::unordered_set<u32>().swap(stickPartners);
    std::unordered_set<u32>().swap(partnersShown);
    if (fillPending()) return true;
    endStepwiseFill();
    return false;
}

void knowledge_manager::endStepwiseFill() {
    getApp()->removeChore(this, ID_FILL_STEP);
    nextFillItem = nullptr;
    nextFillQueued = nullptr;
    // The boxes of categories that got no entry go; every entry stands laid
    // out already (a whole tree's layout would hold the window at a million).
    for (auto& c : categoryEntryOf) c.second->setHasItems(false);
    tree->update();
}

long knowledge_manager::onChoreFillStep(FXObject*, FXSelector, void*) {
    if (kmFillHeld || fillWaits) return 1;
    if (fillStep((size_t)kmFillStep)) getApp()->addChore(this, ID_FILL_STEP);
    return 1;
}

void knowledge_manager::runPendingWork() {
    getApp()->removeChore(this, ID_FILL_STEP);
    if (fillPending() && fillStep((size_t)kmFillStep)) getApp()->addChore(this, ID_FILL_STEP);
}

bool knowledge_manager::finishFill() {
    if (!fillPending()) return true;
    steppedWork work(this, langText("Knowledge Manager", "Menedżer bazy nauki"),
                     langText("Loading items...", "Wczytywanie elementów..."));
    // The steps take up a collection that the events changed under them by
    // themselves, from where they stand: the work just goes on.
    const bool filled = work.through([&] {
        while (fillStep((size_t)kmFillStep))
            if (!work.step()) return false;
        return true;
    });
    // Cancelled: the rest comes while the window is idle, as before the command.
    if (!filled) getApp()->addChore(this, ID_FILL_STEP);
    return filled;
}

// ---- Filters ------------------------------------------------------------------

// The set's entries leave the tree a step at a time; the set is empty at once.
void knowledge_manager::doom(kmEntryTable& set) {
    if (set.empty()) return;
    doomedEntries.push_back(std::move(set));
    set.clear();
}

size_t knowledge_manager::removeDoomed(size_t entries) {
    size_t removed = 0;
    while (removed < entries && !doomedEntries.empty()) {
        FXTreeItem* e = doomedEntries.back().takeAny();
        if (!e) {
            doomedEntries.pop_back();
            continue;
        }
        forgetEntry(e, false);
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
    // Categories filled apart start again under the new filter; records
    // their fills had not reached yet are met by the walk anew.
    bool apart = std::find(filledApart.begin(), filledApart.end(), true) != filledApart.end();
    categoryFills.clear();
    filledApart.assign(filledApart.size(), false);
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
    if (showsItems(r) && (apart || (!nextFillItem && itemEntries.empty()))) {
        nextFillItem = elem_list;
        fillChecksEntries = fillChecksEntries || !itemEntries.empty();
        itemEntries.reserve((size_t)get_elem_count());
    }
    if (showsQueued(r) && (apart || (!nextFillQueued && queuedEntries.empty()))) {
        nextFillQueued = queue_list;
        fillChecksEntries = fillChecksEntries || !queuedEntries.empty();
        queuedEntries.reserve((size_t)get_elq_count());
    }
    pendingState = currentCollection();
    currentFilter = r;
    if (r == KM_FILTER_SOFT_STICKED || r == KM_FILTER_HARD_STICKED) startStickFill();
    fillExpandedApart();
    runPendingWork();
    tree->setFocus();
    return 1;
}
