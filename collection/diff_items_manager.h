// The "Difficult Items Manager": a modal dialog listing the learning items
// that pass the enabled thresholds (many reviews, a short interval, a low
// last grade, a long life), sorted by one of five keys. A clicked item shows
// in the main window behind it; items can be edited there, deleted, moved
// back to the queue or exported in the four text formats.
//
// The main window's command runs it:
//   diff_items_manager* d = new diff_items_manager(this); d->execute(PLACEMENT_CURSOR); delete d;
#pragma once
#include <fx.h>

#include <functional>
#include <vector>

#include "collection/difficult_items.h"
#include "engine/chosen_change.h"
#include "framework/item_list.h"

class diff_items_manager : public FXDialogBox {
    FXDECLARE(diff_items_manager)
protected:
    itemList* difficultList;                    // one row per listed item (even rows); row data = the elem*
    FXLabel* difficultInfo;                     // under the list: the shown item's statistics
    FXTextField* fields[THRESHOLD_COUNT];       // the threshold values; a disabled field is not in force
    FXListBox* sortKindList;                    // the five sort keys
    FXListBox* sortOrderList;                   // "Descending" / "Ascending"
    FXHorizontalFrame* thresholdsFrame;         // the toggles and fields
    int sortKey;                                // SORT_DIFFICULTY ... SORT_GRADE
    FXIcon* windowIcon;                         // the dialog's icon, owned
    FXIcon* itemIcon;                           // row icon of learning items, owned
    FXIcon* menuIcons[4];                       // edit, delete, to the queue, export; owned

    diff_items_manager() {}

private:
    diff_items_manager(const diff_items_manager&);
    diff_items_manager& operator=(const diff_items_manager&);

    difficultThresholds thresholds() const;
    void showNoneFound();
    void updateTitle();
    void updateSortHelp();
    // The rows sorted again by the key and direction, a slice at a time;
    // false when the user cancelled it, the rows left as they were.
    bool sortList();
    // Changes the items of the chosen rows from the last row to the first,
    // each passed over should it have gone meanwhile, as one command in
    // slices under the progress dialog (title, message; chosenRows); once it
    // goes through, the rows leave the list. False when the user cancelled
    // it: the collection and the rows are as before, and the item the main
    // window showed shown again.
    bool changeChosenItems(const char* title, const char* message,
                           const std::function<void(elem*, chosen_change&)>& change, bool withQueue);

public:
    // Whether the thresholds row is shown; false at the start of a run.
    static bool thresholdsShown;
    // The category filter: the chosen categories' ids ended by -1, null =
    // all; kept for the whole run, owned here (allocated with xcalloc).
    static int* chosenCategories;
    // The sort direction; read from the registry by each construction.
    static bool sortAscending;

    enum {
        ID_DIFFICULT_LIST = FXDialogBox::ID_LAST,
        ID_EDIT_DIFFICULT,
        ID_DELETE_DIFFICULT,
        ID_SORT_KIND,
        ID_RESET_DIFFICULT,
        ID_EXPORT_TN,
        ID_EXPORT_SM,
        ID_EXPORT_TAB,
        ID_EXPORT_CSV,
        ID_SHOW_DIFFICULT_ROW,
        ID_SORT_ORDER,
        ID_REVIEWS_FIELD,
        ID_INTERVAL_FIELD,
        ID_GRADE_FIELD,
        ID_LIFETIME_FIELD,
        ID_REVIEWS_TOGGLE,
        ID_INTERVAL_TOGGLE,
        ID_GRADE_TOGGLE,
        ID_LIFETIME_TOGGLE,
        ID_CATEGORY_FILTER,
        ID_SHOW_THRESHOLDS,
        ID_LAST
    };

    explicit diff_items_manager(FXWindow* owner);
    virtual ~diff_items_manager();
    virtual void create();
    // Saves the geometry and the threshold values, then hides.
    virtual void hide();

    // Refills the list from the learning items.
    void fillDifficultList();

    // The list.
    long onClickedDifficult(FXObject*, FXSelector, void*);
    long onRightBtnReleaseDifficult(FXObject*, FXSelector, void*);
    long onChoreShowDifficultRow(FXObject*, FXSelector, void*);

    // Commands on the chosen items.
    long onCmdEditDifficult(FXObject*, FXSelector, void*);
    long onCmdDeleteDifficult(FXObject*, FXSelector, void*);
    long onCmdResetDifficult(FXObject*, FXSelector, void*);
    long onCmdExportDifficult(FXObject*, FXSelector, void*);

    // Sorting.
    long onCmdSortKind(FXObject*, FXSelector, void*);
    long onCmdSortOrder(FXObject*, FXSelector, void*);

    // Thresholds and the category filter.
    long onChangedThreshold(FXObject*, FXSelector, void*);
    long onLeftBtnPressThreshold(FXObject*, FXSelector, void*);
    long onCmdThresholdToggle(FXObject*, FXSelector, void*);
    long onUpdThresholdToggle(FXObject*, FXSelector, void*);
    long onCmdCategoryFilter(FXObject*, FXSelector, void*);
    long onUpdCategoryFilter(FXObject*, FXSelector, void*);
    long onCmdShowThresholds(FXObject*, FXSelector, void*);
    long onUpdShowThresholds(FXObject*, FXSelector, void*);
    long onReleaseSwitch(FXObject*, FXSelector, void*);

    itemList* getList() const { return difficultList; }
    FXLabel* getInfo() const { return difficultInfo; }
    FXTextField* getField(int threshold) const { return fields[threshold]; }
    FXHorizontalFrame* getThresholdsFrame() const { return thresholdsFrame; }
};
