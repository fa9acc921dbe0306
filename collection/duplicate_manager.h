// The "Duplicate Manager": a modal dialog that finds learning items and
// queued items with the same or similar questions and/or answers, shows them
// as groups (left) with each group's duplicates (right), shows a clicked item
// in the main window behind it, and edits or deletes items.
//
// The main window's command runs it:
//   duplicate_manager* d = new duplicate_manager(this); d->execute(PLACEMENT_CURSOR); delete d;
#pragma once
#include <fx.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "collection/duplicate_finder.h"
#include "framework/item_list.h"

// A running search's steps (duplicate_manager.cpp).
struct duplicateSearchSteps;

class duplicate_manager : public FXDialogBox {
    FXDECLARE(duplicate_manager)
protected:
    int mode;                             // comparison mode, 0 to 5 (DUP_SAME_QA ... DUP_SIMILAR_A)
    std::unique_ptr<qaStore> store;       // the records and normalised texts, made at the first search
    std::vector<qaCache*> cache;          // one record per learning item, then per queued item, in search order
    std::unordered_map<void*, qaCache*> recordOf;  // the item of a row of either list -> its record
    std::vector<duplicateGroup> groups;   // the last search's groups, in search order
    std::unordered_map<void*, size_t> groupOf;     // a group row's item -> its index in groups
    itemList* groupList;                  // left: one row per group, its first item (even rows)
    itemList* duplicateList;              // right: the current group's duplicates (even rows)
    FXLabel* groupInfo;                   // under the group list
    FXLabel* duplicateInfo;               // under the duplicate list
    FXListBox* modeList;                  // the six modes
    FXListBox* catmodeList;               // "Same category" / "Ignore category"
    FXIcon* itemIcon;                     // row icon of learning items, owned
    FXIcon* queuedIcon;                   // row icon of queued items, owned
    FXIcon* windowIcon;                   // the dialog's icon, owned
    FXIcon* editIcon;                     // pop-up menu icons, owned
    FXIcon* deleteIcon;

    duplicate_manager() {}

private:
    duplicate_manager(const duplicate_manager&);
    duplicate_manager& operator=(const duplicate_manager&);

    bool prepareTexts(duplicateSearchSteps& steps);
    bool listGroups(duplicateSearchSteps& steps);
    void clearResults();
    itemRow* makeRow(const qaCache* record, const std::vector<FXString>& paths);
    void showItem(FXList* list, FXLabel* info);
    // What deleting items changes in the window's lists, worked out beside the deletion.
    class forgetting;
    std::vector<FXint> groupRowsOf(const std::vector<qaCache*>& records) const;
    void updateTitle();
    // Asks, then deletes the items of the list's chosen rows as one command,
    // in slices under the progress dialog when they are many, Cancel taking
    // it back; once it goes through, the list's chosen rows leave a slice
    // at a time, then the items leave the groups and the records (worked
    // out in slices beside the deletion). groupRows: when the list is the
    // duplicate list, the group list's rows, top to bottom, whose items
    // went, for the caller to take out. False when nothing was deleted (No,
    // or cancelled).
    bool deleteSelectedRows(itemList* list, std::vector<FXint>& groupRows);
    long popupMenu(itemList* list, FXSelector editId, FXSelector deleteId, void* ptr);

public:
    // The category mode, one value for the whole run: 0 "Same category", 1
    // "Ignore category"; read from the registry by each construction.
    static int catmode;

    enum {
        ID_GROUP_LIST = FXDialogBox::ID_LAST,
        ID_DUPLICATE_LIST,
        ID_DUPLICATE_MODE,
        ID_DUPLICATE_CATMODE,
        ID_EDIT_GROUP,
        ID_DELETE_GROUP,
        ID_EDIT_DUPLICATE,
        ID_DELETE_DUPLICATE,
        ID_DELETE_FOCUSED,
        ID_FIND_DUPLICATES,
        ID_SHOW_GROUP_ROW,
        ID_LAST
    };

    explicit duplicate_manager(FXWindow* owner);
    virtual ~duplicate_manager();
    virtual void create();
    // Saves the settings, then hides.
    virtual void hide();
    // Shows the dialog at its stored place (or at placement when none is
    // stored), maximized when stored so, and runs it modally.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);

    // Lists.
    long onClickedGroup(FXObject*, FXSelector, void*);
    long onRightBtnReleaseGroup(FXObject*, FXSelector, void*);
    long onClickedDuplicate(FXObject*, FXSelector, void*);
    long onRightBtnReleaseDuplicate(FXObject*, FXSelector, void*);
    long onChoreShowGroupRow(FXObject*, FXSelector, void*);

    // Modes and the search.
    long onCmdDuplicateMode(FXObject*, FXSelector, void*);
    long onUpdDuplicateMode(FXObject*, FXSelector, void*);
    long onCmdCategoryMode(FXObject*, FXSelector, void*);
    long onUpdCategoryMode(FXObject*, FXSelector, void*);
    long onChoreFind(FXObject*, FXSelector, void*);

    // Editing and deleting.
    long onCmdEditGroup(FXObject*, FXSelector, void*);
    long onCmdDeleteGroup(FXObject*, FXSelector, void*);
    long onCmdEditDuplicate(FXObject*, FXSelector, void*);
    long onCmdDeleteDuplicate(FXObject*, FXSelector, void*);
    long onCmdDeleteFocused(FXObject*, FXSelector, void*);

    itemList* getGroupList() const { return groupList; }
    itemList* getDuplicateList() const { return duplicateList; }
    FXLabel* getGroupInfo() const { return groupInfo; }
    int getMode() const { return mode; }
};
