// The knowledge manager: the whole collection as one tree of categories with
// their learning items and queued items. Clicking an entry shows it in the
// main window, editable in place; a context menu, buttons and keys edit the
// collection; entries are moved and stuck by dragging; chosen parts are
// exported. The window is modeless; it is openKnowledgeManager while it
// exists, and the main window deletes it through its chore when it closes.
#pragma once
#include <fx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "collection/km_entry_pool.h"
#include "collection/km_entry_table.h"
#include "collection/km_sort_keys.h"
#include "collection/recorded_tree_list.h"
#include "collection/tree_selection.h"
#include "engine/chosen_change.h"
#include "engine/items.h"
#include "framework/freed_blocks.h"

// Kinds of tree entries.
enum kmEntryKind : unsigned char { KM_CATEGORY = 0, KM_ITEM = 1, KM_QUEUED = 2 };

// The filters of "Visible items:", by their rows in the list.
enum kmFilter {
    KM_FILTER_ALL = 0,
    KM_FILTER_REGULAR = 1,
    KM_FILTER_QUEUED = 2,
    KM_FILTER_SOFT_STICKED = 3,
    KM_FILTER_HARD_STICKED = 4,
};

// A tree entry that knows what it shows, whatever icon it carries for the
// moment (a stick partner's icon says nothing about its kind). A category's
// entry keeps its label; a record's entry makes its label from the record's
// question whenever the tree draws it, so that a million entries hold no text
// of their own, and measures it once.
class kmEntry : public FXTreeItem {
    friend class kmTreeList;

public:
    // A category's entry; data is the category's id.
    kmEntry(const FXString& name, FXIcon* icon, void* data) : FXTreeItem(name, icon, icon, data), kind(KM_CATEGORY) {}
    // A learning or queued item's entry.
    kmEntry(FXIcon* icon, void* record, kmEntryKind kind) : FXTreeItem(FXString::null, icon, icon, record), kind(kind) {}
    // Entries lie in the entry pool, not one heap block each.
    static void* operator new(size_t bytes) { return kmEntryPool::take(bytes); }
    static void operator delete(void* entry) { kmEntryPool::give(entry); }
    // The label the tree shows; a record's lasts until the next label is made.
    const char* labelText() const;
    // The record's question changed: the label is measured again.
    void forgetWidth() { labelWidth = 0; }
    // Measures the label unless it was measured already; `label` is the
    // record's label when the caller has it made already, else null.
    void measure(const FXTreeList* list, const char* label) const { textWidth(list, label); }
    // Links the entry, in no tree yet, under an entry of a tree, after
    // `after` (null: as the first child) or as the last child, without the
    // tree laying itself out again, as it does for every entry it is given
    // and over every entry it shows; the caller has it laid out once.
    void linkUnder(kmEntry* under, kmEntry* after);
    void linkLastUnder(kmEntry* under) { linkUnder(under, static_cast<kmEntry*>(under->last)); }
    // Takes the entry out of its parent's children, leaving it in the tree's
    // care: the caller links it again at once.
    void unlink();
    // Where the tree last laid the entry out, in its content.
    FXint top() const { return y; }
    FXint left() const { return x; }

    virtual void draw(const FXTreeList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const;
    virtual FXint hitItem(const FXTreeList* list, FXint x, FXint y) const;
    virtual FXint getWidth(const FXTreeList* list) const;
    virtual FXint getHeight(const FXTreeList* list) const;

    kmEntryKind kind;  // category, learning item or queued item

private:
    // The label's width in pixels, measured when first needed (from
    // `label` when given: made from the record's question otherwise).
    FXint textWidth(const FXTreeList* list, const char* label = nullptr) const;
    // The toolkit's own drawing and hit test, given the label for their time.
    template <class F>
    auto withLabel(F f) const -> decltype(f());

    mutable FXushort labelWidth = 0;  // the label's width in pixels plus one as last measured, 0 before
};

// The entry tree, which lets all its entries go at once (taking them out
// one by one would visit every entry below each) and finds them by the
// labels they show.
class kmTreeList : public recordedTreeList {
public:
    using recordedTreeList::recordedTreeList;
    // Takes every entry out of the tree: the first root, the others after it.
    FXTreeItem* takeAllEntries();
    // Takes the entries out of the tree at once, each with what lies below
    // it (none may lie below another): the first, the others chained after
    // it as roots, for releaseLater. The current, anchor and extent entries
    // among them (or below them) move on as the toolkit moves them when it
    // removes an entry: to the next entry left after it, else the one
    // before it, else its parent. The tree is not laid out again: a walk
    // starts where the first of them stood (the places above it hold
    // meanwhile, and a painting below it starts there), which the caller
    // ends (beginLayoutFromFirst, layOutSome) once its entries are all out.
    FXTreeItem* takeEntries(const std::vector<FXTreeItem*>& entries);
    // Moves the entries (none below another, the parent below none of them)
    // under the parent (null: the top level) as its last children, in their
    // order; laid out as after takeEntries.
    void moveEntriesUnder(const std::vector<FXTreeItem*>& entries, FXTreeItem* parent);
    // Hangs the children of the entry anew in the given order (the same
    // entries), laying out those shown: the entries below them stay where
    // they stand.
    void hangChildren(FXTreeItem* parent, const std::vector<kmEntry*>& order);
    // A printable key typed in the tree makes the next entry whose label
    // starts with what was typed lately current, as the toolkit's tree does
    // with labels it keeps; false for any other key.
    bool lookUp(const FXEvent* event);
    // The entry shown at the top of the view, or the current one when it is
    // in view, laid out afresh; offset gets its distance from the view's top.
    FXTreeItem* steadyEntry(FXint& offset);
    // Lays the tree out and scrolls it so that the entry stands `offset`
    // below the view's top again.
    void keepAt(FXTreeItem* entry, FXint offset);
    // The entries above it that are collapsed are expanded first as a click
    // on their boxes expands them, telling the window, which keeps them with
    // the expanded entries the sort orders arrange; the toolkit's own way
    // expands them without a word.
    virtual void makeItemVisible(FXTreeItem* entry);
    // Entries were linked in or taken out, none before `from` (in the order
    // shown): lays out `from` and those below it, as the toolkit lays out
    // the whole tree, leaving those above as they stand; null lays out the
    // whole tree, and a tree to be laid out anyway is left to that. With
    // `last` (none taken out), those below it are the entries that stood
    // there, moved down together.
    void layoutFrom(FXTreeItem* from, FXTreeItem* last = nullptr);
    // The same from the first in tree order of the entries whose children
    // changed (a null among them: the whole tree), a slice at a time, for a
    // command's last steps: at a million entries the walk below the change
    // takes several frames. begin starts it; layOutSome places `entries`
    // entries at most and tells whether the tree is laid out. Until then the entries not reached keep their old
    // places: the entry under a point below those reached is found by
    // walking the tree, a painting there starts at the entry that stood at
    // the view's top, followed as the entries moved (else the walk reaches
    // the area first), and whatever else asks for places (a layout, a
    // scroll to an entry) has the walk finished first.
    void beginLayoutFromFirst(const std::vector<FXTreeItem*>& changed);
    bool layOutSome(size_t entries);
    // Entries layOutSome places in one slice of a command.
    static const size_t kLaidOutPerSlice = 8192;
    // Drops a layout walk under way: the toolkit lays the whole tree out.
    void recalc() override;
    // Closes the entry (one about to leave the tree) without the toolkit
    // laying the whole tree out: the walk lays out from it.
    void collapseUnlaid(FXTreeItem* e);
    // The entry's children were moved among themselves (the same entries,
    // none gone): those shown are laid out again from the first by the
    // walk (layOutSome), which ends past them, the entries below them
    // keeping their places, as does the entry in view outside them.
    void reordered(FXTreeItem* parent);
    // Whether the entry's children are shown: it is expanded, and so is
    // every entry above it.
    bool showsOpen(const FXTreeItem* e) const { return showsChildren(e) && shownEntry(e); }

private:
    // Where a layout walk stands: the entry it places next (null: none
    // under way), the last one whose place may change (null: every one
    // to the end), where the toolkit's walk would stand there, and once
    // past the last, how far those after it move.
    struct layoutWalk {
        kmEntry* item = nullptr;   // the entry placed next; null while no walk is under way
        FXTreeItem* last = nullptr;  // the entry after which the others only move; null for none
        FXint x = 0;               // the left of the entry placed next
        FXint y = 0;               // its top
        bool below = false;        // whether the walk is past `last`
        FXint moved = 0;           // how far the entries past `last` move down
        bool viewAbove = true;     // whether the walk has not reached the view's top yet
    };
    // Starts a walk from the entry (see layoutFrom), a walk under way
    // finished first; none when the tree is to be laid out whole anyway.
    void beginWalk(FXTreeItem* from, FXTreeItem* last);
    // The same, a walk under way dropped: the places from `from` on are
    // taken anew.
    void walkFrom(FXTreeItem* from, FXTreeItem* last);
    // The places of the entries shown from `at` on may have changed (null:
    // the whole tree's); `gone`, when not null, and what lies below it
    // left the tree or the view. The walk under way starts from there
    // when it had passed that place (or its entry was among those gone),
    // else goes on to meet it; with none, one starts there. So the places
    // above the walk always hold, however the entries move before it is
    // laid out again.
    void changedAt(FXTreeItem* at, const FXTreeItem* gone);
    // The entry was linked in: the places from it on may change.
    void linked(kmEntry* e);
    // Whether every entry above the entry shows its children.
    bool shownEntry(const FXTreeItem* e) const;

    // The entry at the view's top when entries began to move (the places
    // all holding), and where it stands as they move, the height of each
    // that moves before it counted; once it leaves itself, the entry that
    // takes its place: a painting below the walk's reach starts there,
    // rather than the walk reaching the view first (at a million entries,
    // many frames below the first that moved).
    struct viewAnchor {
        // Where the entry stands as seen from a parent whose children move.
        struct parentPlace {
            FXTreeItem* under = nullptr;  // among its children, the entry or the one it lies below; null for none
            bool before = false;          // with none, whether the parent comes before the entry
        };
        FXTreeItem* entry = nullptr;  // the entry; null while none is known
        FXint top = 0;                // its top now, in the content
        FXint laidTop = 0;            // the top, as last laid out, of the entry taken first: those laid out above it came before it
        bool walked = false;          // whether the walk placed entries since
        std::unordered_map<const FXTreeItem*, parentPlace> parents;  // each parent asked about (null: the top level)
    };
    // Takes the entry at the view's top unless a walk under way kept one.
    void anchorView();
    // The anchor follows an entry shown that leaves its place (the anchor
    // itself: the entry after it becomes the anchor), one that came as its
    // parent's last child, one whose children are no longer shown.
    void anchorLeaves(kmEntry* e);
    void anchorJoined(kmEntry* e);
    void anchorClosing(FXTreeItem* e);
    // The height of the entry's rows, its own when `own` and those shown
    // below it; past kAnchorRows the anchor is let go.
    FXint rowsHeight(const FXTreeItem* e, bool own);
    // Lets the anchor go when it is the entry or lies below it.
    bool lostAnchor(const FXTreeItem* e);
    // Where the anchor stands as seen from the parent, noted once.
    const viewAnchor::parentPlace& askAbout(FXTreeItem* parent);
    // Whether the entry (not moved since the anchor was taken) came before
    // the anchor: until the walk places entries, the places of those that
    // did not move are those of the last layout, in the order shown.
    bool laidAboveAnchor(const FXTreeItem* e);
    // Rows counted for an entry that moves before the anchor is let go.
    static const size_t kAnchorRows = 4096;

    viewAnchor anchor;  // the entry in view while entries move
    // Places `entries` entries at most of the walk under way; true once it
    // ended, the tree's size following, and the view's scroll range, at
    // once when `settle`, else at the next layout (from a painting).
    bool walkOn(size_t entries, bool settle = true);
    // The walk under way, if any, ends now.
    void finishWalk() { walkOn(SIZE_MAX); }

    // Those above the walk under way.
    FXint placesHoldAbove() const override;
    // The entry in view when the entries began to move, or the one that
    // took its place, where it stands now.
    FXTreeItem* knownBelow(FXint& top) const override;
    // The walk goes on from a painting.
    void layOutDownTo(FXint y) override;
    // Entries placed between two looks at how far the walk reached.
    static const size_t kLaidOutPerLook = 512;

    layoutWalk walk;  // the layout walk under way, a slice at a time
    // Takes the entry out of its parent's children or the top level,
    // leaving it in the tree's care; the walk starts where it stood.
    void detach(kmEntry* e);
};

// The five entry icons of the last knowledge manager built, null while none
// exists: empty category, queued item, category, learning item, partner.
extern FXIcon* kmEntryIcons[5];
// The data of the current entry when a knowledge manager last closed (a
// category id or a record address, compared as a value only); -1 at start.
extern FXival lastKmEntry;
// The id of the record behind lastKmEntry, 0 when it names a category.
extern u32 lastKmEntryId;

// Frees tree entries taken out of their tree (the roots from firstRoot on,
// with what lies below them), a step of kmFillStep at a time while the
// application is idle; the first at once.
void releaseLater(FXApp* app, FXTreeItem* firstRoot);
// Whether entries released so still wait to be freed. A seam kept on
// purpose: tests and benchmarks wait on it for a closing's freeing to end.
bool releasePending();

// The id of a category entry; -1 for any other entry or null.
int entryCategoryId(FXTreeItem* entry);

// Records (learning and queued items) the knowledge manager looks at, or
// entries it removes or frees, in one step: a larger collection shows its
// categories first and its items step by step, and a filter change or the
// closing goes step by step too; tests lower it to see small collections in
// steps.
extern int kmFillStep;
// While set, the steps of a fill and of freeing entries wait (tests hold
// them to meet a window in the middle of its fill, however fast the computer
// is); runPendingWork takes a fill's steps up again, the freeing goes on by
// itself.
extern bool kmFillHeld;

class knowledge_manager;
// The one knowledge manager once it is built, until it is deleted (the main
// window deletes it through a chore after it closed), else null.
extern knowledge_manager* openKnowledgeManager;

class knowledge_manager : public FXDialogBox, public treeSelection {
    FXDECLARE(knowledge_manager)
protected:
    kmTreeList* tree;                 // the entry tree
    FXListBox* filterList;            // "Visible items:", a row per kmFilter
    FXListBox* sortList;              // "Items sorted:", rows by sortOrder
    FXButton* invertButton;           // "&Invert Q/A"
    FXButton* closeButton;            // "&Close"
    FXVerticalFrame* mainFrame;       // the content; a drag released over it counts as inside the window
    FXHorizontalFrame* treeFrame;     // the sunken frame around the tree
    kmEntryTable itemEntries;         // learning-item entries of the full fill or the Regular filter
    kmEntryTable queuedEntries;       // queued-item entries of the full fill, the Queued filter or copies
    kmEntryTable softStickEntries;    // entries shown by the Soft-sticked filter
    kmEntryTable hardStickEntries;    // entries shown by the Hard-sticked filter
    kmEntryTable otherEntries;        // record entries in none of the four (downloaded items)
    FXTreeItem* partnerEntry;         // the entry showing the partner icon, null when none
    int sortOrder;                    // 0 alphabetical, 1 by next review, 2 by time of adding
    int currentFilter;                // the filter last applied: -1 before the first, else its kmFilter
    std::unordered_map<int, FXTreeItem*> categoryEntryOf;    // category id -> its entry
    FXIcon* windowIcon;               // the title bar's icon
    FXIcon* emptyCategoryIcon;        // entry icons
    FXIcon* categoryIcon;
    FXIcon* queuedIcon;
    FXIcon* itemIcon;
    FXIcon* partnerIcon;
    // Menu icons.
    FXIcon* moveUpIcon;
    FXIcon* moveDownIcon;
    FXIcon* editIcon;
    FXIcon* deleteIcon;
    FXIcon* colorIcon;
    FXIcon* newCategoryIcon;
    FXIcon* changeCategoryIcon;
    FXIcon* copyInvertedIcon;
    FXIcon* moveToQueueIcon;
    FXIcon* removeStickIcon;
    FXIcon* fontIcon;
    FXIcon* settingsIcon;
    FXIcon* imagesIcon;
    FXIcon* exportIcon;
    FXCursor* dragMoveCursor;         // drag feedback: a drop is possible here
    FXCursor* dragStopCursor;         // drag feedback: nothing happens here
    // A record a drag or a command over the chosen entries takes along: its
    // entry and the record (or category) it showed when gathered. Between
    // the gathering and the record's turn (the drag's end, the command's
    // slice) the events run, and others may free the record, whose address a
    // new one may take: a record_watch begun before the gathering tells,
    // where ids would not (they repeat within a list, and a learning and a
    // queued item may share one).
    struct entryRecord {
        FXTreeItem* entry;  // compared as an address only until found again; null for a record without one
        kmEntryKind kind;   // what the entry shows
        void* record;       // the learning or queued item (by kind), read only once found there; null for a category
        u16 category;       // a category entry's category id
    };
    // What a drag notes when it begins; the order of its entries and their
    // records are taken when it ends, a slice at a time.
    struct dragNote {
        entrySet entries;                // the entries chosen then, empty between drags
        unsigned long entriesLeft = 0;   // the entries that had left the tree then (knowledge_manager::entriesLeft)
        bool nonRootCategories = false;  // every chosen entry was a category entry and not a root
    };
    dragNote dragged;                    // the running drag's note
    unsigned long entriesLeft = 0;       // entries that left the tree since the window was built
    bool fillWaits = false;              // the fill's steps wait while the chosen entries are gathered
    // What the collection looked like when the fill's steps took their
    // places in the lists: they start again from the heads when it changed.
    // The store's change count tells every change; the change time, the
    // counts and the heads stay as they were after a deletion and an
    // addition within one second, and the places could then be freed records.
    struct collectionState {
        unsigned long changes;   // the store's change count
        bool entryMoved;         // an entry moved since: its record may have changed category
        bool operator==(const collectionState& o) const { return changes == o.changes && entryMoved == o.entryMoved; }
    };
    // The records a slice of a category's sort sorts or merges: no more than
    // a step takes, so that tests that lower the step see a small category
    // sorted in slices too.
    static size_t sortSlice() { return std::min<size_t>(kmSortKeys::kSortSlice, (size_t)std::max(16, kmFillStep)); }
    // A category shown expanded while the fill goes on: its records (those
    // the filter shows) are gathered in list order and sorted as the tree
    // sorts, a slice at a time, then put in that order among its entries a
    // slice at a time, each after the one before it, those standing there
    // already moved into their places as the slices reach them. The slices
    // begin at the current entry, so that what follows it in the view comes
    // first and the view has room to keep it in place while those before it
    // come.
    struct categoryFill {
        FXTreeItem* category;              // the category's entry
        int index = -1;                    // the category's index when the gathering began, -1 before
        int day = 0;                       // the next day of the store's index of items to look at
        elem* nextItem = nullptr;          // the next of its items under the day before; null: that day is done
        elem_queue* nextQueued = nullptr;  // the next queued record to look at, once the items are gathered
        bool itemsGathered = false;        // whether the learning items are gathered
        bool gathered = false;             // whether the records are gathered and sorted
        kmSortKeys records;                // the records gathered, in list order, then sorted
        std::vector<void*> standing;       // the records whose entries stood among the category's when the gathering ended, sorted
        size_t first = 0;                  // the one the slices began with: the current entry's record, else the first
        size_t placed = 0;                 // how many of them the slices have placed, from first on and then from the start
        FXTreeItem* after = nullptr;       // the entry the next one is put after; null: after the category's sub-categories
        categoryFill(FXTreeItem* category, int order) : category(category), records(order, sortSlice()) {}
    };
    // A category whose entries are put in the order the tree sorts them in
    // steps, as there are many: their keys taken in the order they stand in
    // (each label made once and the entry measured with it), sorted a slice
    // at a time, then the entries hung anew in that order at once.
    struct categorySort {
        FXTreeItem* category;   // the category's entry
        FXTreeItem* next;       // the next child whose key is to be taken; null once all are
        kmSortKeys keys;        // the children's keys in the order they stand in, then sorted
        size_t hung = 0;        // the sorted children hung in their places so far
        FXTreeItem* lastHung = nullptr;  // the last of them; null before the first
        categorySort(FXTreeItem* category, int order)
            : category(category), next(category->getFirst()), keys(order, sortSlice()) {}
    };
    elem* nextFillItem = nullptr;          // the next learning item in list order the fill's steps look at; null when none is left
    elem_queue* nextFillQueued = nullptr;  // likewise in the queue
    bool fillChecksEntries = false;        // records the steps reach may have their entry already: each is looked up first
    int stickFill = 0;                     // the stick filter's steps: 0 none, 1 gathering the partners' ids, 2 giving entries
    std::unordered_set<u32> stickPartners; // ids some record is stuck to under the stick filter, as gathered so far
    std::unordered_set<u32> partnersShown; // those of them whose record the steps met (the first of the id)
    std::vector<kmEntryTable> doomedEntries;  // entry sets a filter no longer shows, removed a step at a time, the last set first
    std::vector<categoryFill> categoryFills;  // categories shown expanded whose records come in order, the first first
    std::vector<categorySort> categorySorts;  // categories whose entries are put in order in steps, the first first
    std::vector<bool> filledApart = std::vector<bool>(0x10000);  // per category id: its records come by a fill of its own, the walk of the lists passes them
    collectionState pendingState{};        // the collection when the steps' places were taken

    knowledge_manager() {}

private:
    knowledge_manager(const knowledge_manager&);
    knowledge_manager& operator=(const knowledge_manager&);

    void buildIcons();
    // Entry making and bookkeeping.
    FXTreeItem* appendEntry(FXTreeItem* parent, const FXString& label, FXIcon* icon, void* data, bool draggable);
    kmEntry* newRecordEntry(void* record, kmEntryKind kind, bool draggable, kmEntryTable& set);
    FXTreeItem* appendRecordEntry(FXTreeItem* parent, void* record, kmEntryKind kind, bool draggable,
                                  kmEntryTable& set);
    std::array<kmEntryTable*, 5> recordTables();
    kmEntryTable* tableOf(FXTreeItem* entry);
    void repoint(FXTreeItem* entry, void* record, kmEntryKind kind);
    // inASet false: a record entry already taken out of its set.
    void forgetEntry(FXTreeItem* entry, bool inASet = true);
    void stepFillsPast(FXTreeItem* entry);
    void restartSortOf(FXTreeItem* category);
    void removeEntry(FXTreeItem* entry);
    void removeItemLeavingIcons(FXTreeItem* entry);
    void releaseEntries();
    // The stepwise fill of a large collection (knowledge_manager_fill.cpp).
    template <class T>
    FXTreeItem* appendRecord(T* record, kmEntryKind kind, kmEntryTable& set);
    template <class T>
    bool stickShows(T* record);
    kmEntryTable& setFor(kmEntryKind kind);
    collectionState currentCollection() const;
    void restartIfChanged();
    void noteMoved();
    void startStepwiseFill(elem* item, elem_queue* queued, FXival entryData, const int* ownCounts);
    bool fillStep(size_t records);
    size_t removeDoomed(size_t entries);
    void doom(kmEntryTable& set);
    bool fillApart(FXTreeItem* category, bool now);
    void fillExpandedApart();
    // What a step of the fill may still do (knowledge_manager_fill.cpp).
    class stepBudget;
    bool gatherStep(categoryFill& fill, stepBudget& take);
    // The entries a step placed among a category's entries.
    struct placedSpan {
        FXTreeItem* highest = nullptr;  // the highest in the tree, null when none: nothing above it moved
        FXTreeItem* lowest = nullptr;   // the lowest in the tree
        size_t highestAt = 0;           // their places among the category's records in order
        size_t lowestAt = 0;
        bool movedUp = false;           // an entry standing below the lowest was moved up among them
    };
    bool placeStep(categoryFill& fill, stepBudget& take, placedSpan& span);
    bool categoryFillsStep(stepBudget& take);
    bool sortStep(categorySort& sort, stepBudget& take);
    bool categorySortsStep(stepBudget& take);
    void sortStepNow();
    void endStepwiseFill();
    FXIcon* kindIcon(const FXTreeItem* entry) const;
    void showNeighbours(FXTreeItem* entry);
    void makeCurrent(FXTreeItem* entry);
    void moveEntryUnder(FXTreeItem* entry, FXTreeItem* parent, FXTreeItem* before = nullptr);
    // What the window keeps follows an entry about to move under parent.
    void noteMoving(FXTreeItem* entry, FXTreeItem* parent);
    void relabel(FXTreeItem* entry);
    // The record entries among these show new labels: measured again.
    void measureAgain(const std::vector<FXTreeItem*>& entries);
    void sortChildren(FXTreeItem* entry);
    // Sorts the children of the entry: at once when they are few, else a
    // step at a time while the window is idle, the first at once when `now`
    // (else once the window is idle too).
    void sortInSteps(FXTreeItem* entry, bool now = true);
    void closeWindow(bool rememberEntry);
    void collectEntriesBelow(FXTreeItem* category, std::vector<FXTreeItem*>& out);
    bool isBelow(FXTreeItem* entry, FXTreeItem* ancestor) const;
    // The learning and queued items deleting the categories takes along,
    // appended to `records`; false when the user cancelled (see
    // knowledge_manager_edit.cpp).
    bool recordsInCategories(const std::vector<u16>& ids, std::vector<entryRecord>& records);
    // Records a walk of the lists looks at between two runs of the events.
    static const size_t kRecordsWalkedPerSlice = 65536;
    // Delete's part once its records are decided: the entries follow and
    // the categories go, a slice a call.
    std::function<bool()> deletionSettling(const std::vector<entryRecord>& entries, const std::vector<u16>& categoryIds);
    void deleteCategories(const std::vector<u16>& ids);
    // Commands over the chosen entries (knowledge_manager_chosen.cpp).
    static entryRecord recordOf(FXTreeItem* entry);
    // The entries of the set in tree order with their records (topmostOnly:
    // without those below another of the set), a slice at a time with the
    // events between, under the progress dialog when they are many; the
    // fill's steps wait meanwhile, so that the tree stays as it is. False
    // when the user cancelled there or entries left the tree meanwhile: the
    // command is then dropped.
    bool chosenInOrder(const entrySet& set, bool topmostOnly, std::vector<entryRecord>& chosen);
    // A command's part for each chosen record: part(i, item, queued,
    // change) gets the record of records[i] (a learning item or a queued
    // one, the other null) unless the store freed it since `watch` began,
    // which was before the records were gathered; a record gone is passed
    // over. From the first part on the change's own watch tells, and
    // `watch` notes no more (the commit's frees would fill it).
    template <class Part>
    static auto eachRecordNow(const std::vector<entryRecord>& records, record_watch& watch, Part part) {
        return [&records, &watch, part](size_t i, chosen_change& change) {
            watch.listen(false);
            const entryRecord& r = records[i];
            if (!r.record || watch.freed(r.record) || !change.still_there(r.record)) return;
            part(i, r.kind == KM_ITEM ? static_cast<elem*>(r.record) : nullptr,
                 r.kind == KM_QUEUED ? static_cast<elem_queue*>(r.record) : nullptr, change);
        };
    }
    // Entries leaving the tree a slice at a time (removeChosenEntries).
    struct entryRemoval {
        size_t next = 0;                            // the next entry to take out
        std::vector<FXTreeItem*> parents;           // the entries they left so far, null for the top level
        std::unordered_set<FXTreeItem*> parentsSeen;  // the same, to note each once
    };
    // The entries from removal.next on leave, a slice of them (see
    // inEntrySlices); true once all of them left, the tree laid out again
    // from the first entry they left (a slice of the layout a call).
    bool removeChosenEntries(const std::vector<FXTreeItem*>& entries, entryRemoval& removal);
    // A slice of removeChosenEntries' entries taken out of the tree.
    void takeOutSome(const std::vector<FXTreeItem*>& entries, entryRemoval& removal);
    // Entries a command's settling (chosenSetCommand::whenSettled) handles
    // in one slice.
    static const size_t kEntriesPerSlice = 2048;
    // inSlices of kEntriesPerSlice.
    template <class Part>
    static bool inEntrySlices(size_t& next, size_t count, Part part) {
        return inSlices(next, count, kEntriesPerSlice, part);
    }
    void exportCategories(int format, const FXString& name, bool replace);
    // The entries were collected at the database's change count `collected`.
    void exportItems(int format, const FXString& name, bool replace, std::vector<FXTreeItem*>& entries,
                     unsigned long collected);
    // The category chooser: the chosen category's id, -1 when cancelled.
    int chooseCategoryId(const char* title);
    void noteDragged();
    bool draggedInOrder(std::vector<entryRecord>& chosen);
    // The drag's note let go; the end of a drag's handling.
    long dropped();
    void moveEntriesInto(FXTreeItem* target, const std::vector<entryRecord>& chosen, record_watch& watch);
    // moveEntriesInto's part once its records moved, a slice a call.
    std::function<bool()> moveSettling(FXTreeItem* target, const std::vector<entryRecord>& records,
                                       const std::vector<char>& moved, const std::vector<FXTreeItem*>& categories,
                                       bool& merged);
    int downloadOnlineInto(FXTreeItem* destination, int categoryIndex, FXTreeItem* onlineEntry, bool wholeCategory);
    void stickEntryTo(FXTreeItem* entry, FXTreeItem* target, int kind);
    void stickAfterChoice(FXTreeItem* entry, FXTreeItem* target);
    void makeRoots(const std::vector<entryRecord>& chosen);

public:
    enum {
        ID_EDIT = FXDialogBox::ID_LAST,
        ID_DELETE,
        ID_DELETE_NOW,
        ID_DELETE_SHOWN,
        ID_INVERT,
        ID_MOVE_UP,
        ID_MOVE_DOWN,
        ID_COPY_INVERTED,
        ID_TREE,
        ID_BACK_COLOR,
        ID_FONT_COLOR,
        ID_NEW_CATEGORY,
        ID_NEW_SUBCATEGORY,
        ID_CHANGE_CATEGORY,
        ID_SWITCH_FOCUS,
        ID_RESET,
        ID_RESET_SHOWN,
        ID_REFRESH_SHOWN,
        ID_EXPORT_TN,
        ID_EXPORT_SM,
        ID_EXPORT_TAB,
        ID_EXPORT_CSV,
        ID_FILTER,
        ID_SORT,
        ID_SELECT_ALL,
        ID_SELECT_ENTRY,
        ID_INFO,
        ID_REMOVE_STICK,
        ID_QUESTION_FONT,
        ID_ANSWER_FONT,
        ID_CATEGORY_IMAGES,
        ID_FILL_STEP,
        ID_LAST
    };

    // item or queued (at most one set) is the entry shown first.
    knowledge_manager(FXWindow* owner, elem* item, elem_queue* queued);
    virtual ~knowledge_manager();
    virtual void create();
    // Shows the window (where it stood last, else by placement, maximized
    // when it was) and returns at once: the application's own loop keeps it
    // working beside the main window.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);
    // Stores the geometry, then hides.
    virtual void hide();

    // The nearest category entry at or above the current entry: its id or
    // index, -1 when there is no current entry.
    int currentCategoryId();
    int currentCategoryIndex();
    // After the main window changed the category of the item it shows.
    void moveItemNode(void* record, int categoryIndex);

    // Tree content.
    void fillTree(FXival entryData, elem* item, elem_queue* queued);
    void startStickFill();
    void runPendingWork();
    void sortExpanded();
    void addCategoryEntry(int categoryIndex);
    void addQueuedEntry(elem_queue* queued);
    void markPathFilled(FXTreeItem* entry);
    void updateEmptyIcons(FXTreeItem* entry);
    void setItemIcon(FXTreeItem* entry, FXIcon* icon);
    // Whether records still wait for their entries, entries a filter no
    // longer shows wait for their removal, or entries wait to be sorted.
    bool fillPending() const {
        return nextFillItem || nextFillQueued || stickFill || !doomedEntries.empty() || !categoryFills.empty() ||
               !categorySorts.empty();
    }
    // Ends the pending steps (entries to give, entries to remove) before a
    // command that takes the whole tree, as stepped work under its progress
    // dialog when that takes long; false when the user cancelled it there
    // (the command is then dropped).
    bool finishFill();

    // Entry look-ups and queries.
    FXTreeItem* findCategoryEntry(int categoryId);
    FXTreeItem* findCategoryEntryByIndex(int categoryIndex);
    FXTreeItem* findEntryByData(void* data);
    FXTreeItem* findEntryById(u32 id);
    static kmEntryKind entryKind(const FXTreeItem* entry) { return static_cast<const kmEntry*>(entry)->kind; }
    static bool isCategoryEntry(const FXTreeItem* entry) { return entry && entryKind(entry) == KM_CATEGORY; }
    static elem* entryItem(const FXTreeItem* entry);
    // The label the entry shows.
    static FXString entryLabel(const FXTreeItem* entry) { return static_cast<const kmEntry*>(entry)->labelText(); }
    static elem_queue* entryQueued(const FXTreeItem* entry);
    u32 entryItemId(FXTreeItem* entry);
    int entryCategoryIndex(FXTreeItem* entry);

    // The selection as the commands take it.
    int selectionKinds();
    // The items chosen, those of the chosen categories among them, in tree
    // order; in slices unless `inSlices` is false (inside work in steps of
    // its own). False when the user cancelled the slices, or entries left
    // the tree meanwhile.
    bool collectSelectedItems(std::vector<FXTreeItem*>& entries, bool inSlices = true);
    bool onlyCategoriesSelected();
    int* selectedCategorySet();

    // Editing actions after their dialogs were answered.
    void renameCategory(FXTreeItem* entry, const FXString& name);
    void copyInvertedInto(int destinationId);
    void changeCategoryTo(int destinationId);
    void newCategory(FXTreeItem* parentEntry);
    void addNewCategory(FXTreeItem* parentEntry, const FXString& name);

    // The shared online database (knowledge_manager_online.cpp).
    // Entries released over the online manager at a root position: a single
    // empty category becomes a server category, anything else is published
    // after the terms were accepted. False when no server category lies there.
    bool releaseOverOnlineManager(FXint rootX, FXint rootY);
    // Publishes the chosen items into a server category; the number published.
    int publishItems(int serverCategoryId);
    // Its parts (knowledge_manager_online.cpp).
    struct publishRun;
    bool makeServerCategories(publishRun& run, FXTreeItem* entry, int& srv);
    bool textsToPublish(publishRun& run, FXTreeItem* entry, std::string& q, std::string& a, bool& skip);
    int takePublishReplies(publishRun& run);
    void createOnlineCategory(int serverParentId, const char* name);
    // The highest selected ancestor of the entry, null when none; chain gets
    // the ancestors below it down to the entry's parent, from the top.
    FXTreeItem* topSelectedAncestor(FXTreeItem* entry, std::vector<FXTreeItem*>& chain);
    // An online manager's entry downloaded under a category entry (null: a
    // root category); the number of items refused as duplicates.
    int downloadOnlineEntry(FXTreeItem* destination, FXTreeItem* onlineEntry, bool wholeCategory);
    // Online entries dropped on an entry of this tree: downloaded, reported.
    void dropOnlineEntries(FXTreeItem* target, const std::vector<FXTreeItem*>& entries);

    // The context menu's entries for the selection kinds c (bit 1 items,
    // bit 2 categories, bit 4 the pointer on the entry pointed).
    void fillPopup(FXMenuPane* menu, FXMenuPane* exportMenu, FXMenuPane* settingsMenu, int c, FXTreeItem* pointed);
    void fillCategorySettings(FXMenuPane* settingsMenu);

    // Showing entries.
    long onClicked(FXObject*, FXSelector, void*);
    long onDoubleClick(FXObject*, FXSelector, void*);
    long onSelected(FXObject*, FXSelector, void*);
    long onDeselected(FXObject*, FXSelector, void*);
    long onExpanded(FXObject*, FXSelector, void*);
    long onCollapsed(FXObject*, FXSelector, void*);
    long onChoreSelect(FXObject*, FXSelector, void*);
    long onChoreInfo(FXObject*, FXSelector, void*);
    long onChoreFillStep(FXObject*, FXSelector, void*);
    long onTreeKeyPress(FXObject*, FXSelector, void*);
    long onQueryTreeTip(FXObject*, FXSelector, void*);
    long onCmdSelectAll(FXObject*, FXSelector, void*);
    long onSwitchFocus(FXObject*, FXSelector, void*);
    long onCmdClose(FXObject*, FXSelector, void*);

    // Messages from the main window about the item it shows.
    long onCmdDeleteShown(FXObject*, FXSelector, void*);
    long onCmdResetShown(FXObject*, FXSelector, void*);
    long onCmdRefreshShown(FXObject*, FXSelector, void*);

    // Filters and sort orders.
    long onCmdFilter(FXObject*, FXSelector, void*);
    long onCmdSortOrder(FXObject*, FXSelector, void*);
    long onUpdSortOrder(FXObject*, FXSelector, void*);

    // Editing commands.
    long onPopup(FXObject*, FXSelector, void*);
    long onCmdEdit(FXObject*, FXSelector, void*);
    long onCmdDelete(FXObject*, FXSelector, void*);
    long onCmdInvert(FXObject*, FXSelector, void*);
    long onCmdMoveUp(FXObject*, FXSelector, void*);
    long onCmdMoveDown(FXObject*, FXSelector, void*);
    long onCmdCopyInverted(FXObject*, FXSelector, void*);
    long onCmdReset(FXObject*, FXSelector, void*);
    long onCmdRemoveStick(FXObject*, FXSelector, void*);
    long onCmdChangeCategory(FXObject*, FXSelector, void*);
    long onCmdNewCategory(FXObject*, FXSelector, void*);
    long onCmdNewSubcategory(FXObject*, FXSelector, void*);
    long onCmdBackColor(FXObject*, FXSelector, void*);
    long onCmdFontColor(FXObject*, FXSelector, void*);
    long onCmdQuestionFont(FXObject*, FXSelector, void*);
    long onCmdAnswerFont(FXObject*, FXSelector, void*);
    long onCmdCategoryImages(FXObject*, FXSelector, void*);

    // Export.
    long onCmdExport(FXObject*, FXSelector, void*);

    // Drag and drop.
    long onBeginDrag(FXObject*, FXSelector, void*);
    long onDragged(FXObject*, FXSelector, void*);
    long onEndDrag(FXObject*, FXSelector, void*);
    long onDNDMotion(FXObject*, FXSelector, void*);
    long onDNDIgnore(FXObject*, FXSelector, void*);
    long onDNDDrop(FXObject*, FXSelector, void*);

    // For the window's tests.
    kmTreeList* getTree() const { return tree; }
    FXListBox* getFilterList() const { return filterList; }
    FXListBox* getSortList() const { return sortList; }
    FXButton* getInvertButton() const { return invertButton; }
    FXVerticalFrame* getMainFrame() const { return mainFrame; }
    int getSortOrder() const { return sortOrder; }
};
