// The online manager: the shared online database on the product's server as
// a tree of server categories, their items and the changes proposed to them,
// listed lazily one category at a time. Clicking an entry shows it read-only
// in the main window's text areas; its commands download entries into the
// queue, evaluate items, propose changes, create sub-categories and drag
// entries to the knowledge manager. The window is modeless; the main window
// deletes it through its chore when it closes.
#pragma once
#include <fx.h>

#include <set>
#include <unordered_map>
#include <vector>

#include "collection/online_store.h"
#include "collection/tree_selection.h"

class online_manager;
// The one online manager once it is built, until it is deleted (the main
// window deletes it through a chore after it closed), else null.
extern online_manager* openOnlineManager;

// The status line while the online databases are browsed, also after a
// change proposal was published.
const char* onlineBrowsingStatus();

class online_manager : public FXDialogBox, public treeSelection {
    FXDECLARE(online_manager)
protected:
    FXTreeList* tree;                  // the server tree
    FXListBox* visibilityList;         // "Visible items:", rows 0-6
    FXListBox* sortList;               // "Items sorted:", three rows
    FXButton* closeButton;             // "&Close"
    float visibilityThreshold;         // items at or below it are hidden
    std::set<int> loadedCategories;    // server category ids listed already (0 = the top level)
    std::unordered_map<FXival, FXTreeItem*> entryOf;  // every entry made, in the tree or hidden, by its data
    int loadStatus;                    // result of listing the top level during construction
    FXint myRating;                    // the user's evaluation, bound to the Evaluate submenu
    FXDataTarget ratingTarget;         // binds the evaluation radio items to myRating
    FXIcon* windowIcon;                // ours: the title bar's icon
    FXIcon* categoryIcon;              // ours: category entries
    FXIcon* itemIcon;                  // ours: item entries
    FXIcon* downloadIcon;              // ours: menu entry icons
    FXIcon* rateIcon;
    FXIcon* newCategoryIcon;
    FXCursor* dragMoveCursor;          // drag feedback
    FXCursor* dragStopCursor;
    std::vector<FXTreeItem*>* pendingLoads;  // the background list of the ID_LOAD_NEXT chore, null when none
    std::vector<int> dragData;         // the running drag's entries, by their data

    online_manager() {}

private:
    online_manager(const online_manager&);
    online_manager& operator=(const online_manager&);

    FXTreeItem* appendEntry(FXTreeItem* parent, const char* label, FXIcon* icon, FXival data, bool draggable);
    FXTreeItem* newDetachedItem(const char* question, int id);
    void scheduleLoads(std::vector<FXTreeItem*>* list);
    void sortChildren(FXTreeItem* entry);
    void applySortFunction(int row);
    void applyVisibility(float oldThreshold);
    void hideEntry(FXTreeItem* entry);
    FXTreeItem* attachmentPoint(int id);
    void showCategorySummary(FXTreeItem* entry);
    void prefetchAnswer(FXTreeItem* entry);
    void countBelow(FXTreeItem* entry, int& items, int& categories);
    bool overKnowledgeManager(FXint rootX, FXint rootY);

public:
    enum {
        ID_SWITCH_FOCUS = FXDialogBox::ID_LAST,
        ID_SORT_ORDER,
        ID_VISIBILITY,
        ID_TREE,
        ID_FETCH_ANSWER,
        ID_PREFETCH_PREV,
        ID_PREFETCH_NEXT,
        ID_LOAD_NEXT,
        ID_RATE,
        ID_DOWNLOAD,
        ID_NEW_SUBCATEGORY,
        ID_PROPOSE_CHANGES,
        ID_LAST
    };

    explicit online_manager(FXWindow* owner);
    virtual ~online_manager();
    virtual void create();
    // Shows the window and returns 0 at once: the application's own loop
    // keeps it working beside the main window. After a failure to list the
    // top level it says why and returns 1.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);
    // Stores the geometry, then hides.
    virtual void hide();

    // Lists one server category (null: the top level); depth 1 queues its
    // sub-categories for background listing, a negative depth lists the
    // whole subtree. 0, or the listing's negative status.
    int loadCategory(FXTreeItem* entry, int depth);
    // Whether the current entry is a cached item holding exactly these texts.
    bool isCurrentItemUnchanged(const char* question, const char* answer);
    // The change proposal edited in the main window, sent; false when the
    // server did not take it (the main window stays in its proposal mode).
    // Taken, it joins the tree and the window shows again.
    bool proposeChanges(const char* question, const char* answer);
    // Shows the hidden window again after a proposal given up, with its
    // current entry on the main window's screen.
    void returnFromProposal();

    // For the knowledge manager's publishing.
    void addCategory(int parentId, const char* name, int newId);
    void addPublishedItem(const char* question, const char* answer, int id, int categoryId);
    void sortCategory(int categoryId);
    // The visible entry whose data is given, null when none.
    FXTreeItem* findEntry(FXival data);
    // Downloads an entry into the queue under a local category; the number
    // of items refused as duplicates.
    int downloadItem(FXTreeItem* entry, int categoryIndex);

    long onClose(FXObject*, FXSelector, void*);
    long onSwitchFocus(FXObject*, FXSelector, void*);
    long onCmdSortOrder(FXObject*, FXSelector, void*);
    long onCmdVisibility(FXObject*, FXSelector, void*);
    long onClicked(FXObject*, FXSelector, void*);
    long onExpanded(FXObject*, FXSelector, void*);
    long onCollapsed(FXObject*, FXSelector, void*);
    long onSelected(FXObject*, FXSelector, void*);
    long onDeselected(FXObject*, FXSelector, void*);
    long onChoreFetchAnswer(FXObject*, FXSelector, void*);
    long onChorePrefetchPrev(FXObject*, FXSelector, void*);
    long onChorePrefetchNext(FXObject*, FXSelector, void*);
    long onChoreLoadNext(FXObject*, FXSelector, void*);

    // Commands on the tree.
    long onPopupMenu(FXObject*, FXSelector, void*);
    long onCmdRate(FXObject*, FXSelector, void*);
    long onCmdDownload(FXObject*, FXSelector, void*);
    long onCmdNewSubcategory(FXObject*, FXSelector, void*);
    long onCmdProposeChanges(FXObject*, FXSelector, void*);
    long onBeginDrag(FXObject*, FXSelector, void*);
    long onDragged(FXObject*, FXSelector, void*);
    long onEndDrag(FXObject*, FXSelector, void*);
    long onDNDIgnore(FXObject*, FXSelector, void*);
    long onDNDRequest(FXObject*, FXSelector, void*);

    // The context menu's entries for the current selection, built into menu
    // (also for the tests).
    void fillPopup(FXMenuPane* menu, FXMenuPane* rateMenu);
    // Entries of a drag payload found again; ids no longer in the tree are left out.
    std::vector<FXTreeItem*> entriesOfDrag(const std::vector<int>& data);
    // Downloads the given server categories onto a knowledge manager's empty
    // space, reporting duplicates.
    void downloadOntoKnowledgeManager(const std::vector<FXTreeItem*>& entries);

    static bool isCategoryEntry(const FXTreeItem* entry) { return entry && (FXival)entry->getData() < 0; }
    static int entryServerId(const FXTreeItem* entry) {
        FXival d = (FXival)entry->getData();
        return (int)(d < 0 ? -d : d);
    }

    // For the window's tests.
    FXTreeList* getTree() const { return tree; }
    FXListBox* getVisibilityList() const { return visibilityList; }
    FXListBox* getSortList() const { return sortList; }
    float getVisibilityThreshold() const { return visibilityThreshold; }
    bool backgroundPending() const { return pendingLoads != nullptr; }
    FXint getMyRating() const { return myRating; }
};
