// "Matched Elements": the list of the items the main window's Find found,
// beside the main window. Choosing a row shows its item in the main window,
// where it is corrected in place; the rows sort six ways, and their pop-up
// menu deletes, re-queues, re-categorises, gives images and sounds to and
// exports the chosen items. Closing returns the main window to Find.
//
// Rows name their records by address, and the window's record_watch tells
// which of them the store freed since: a record deleted elsewhere while it
// is listed loses its row instead of being read, and twins of an id stay
// apart.
//
// The main window opens it and deletes it through its chore once it hid:
//   search_results* s = new search_results(this, searchCategories);
//   searchResults = s; if (s->fillList(firstElem, firstElq)) s->execute(PLACEMENT_CURSOR);
#pragma once
#include <fx.h>

#include <functional>
#include <vector>

#include "collection/chosen_rows.h"
#include "collection/search_sort.h"
#include "engine/chosen_change.h"
#include "engine/export_formats.h"
#include "framework/item_search.h"

class search_results : public FXDialogBox, public searchResultsList {
    FXDECLARE(search_results)
protected:
    itemList* resultList;         // the rows (matchRow), even, extended selection
    FXIcon* windowIcon;           // the window's icon, owned
    FXIcon* itemIcon;             // a learning item's row, owned
    FXIcon* queueIcon;            // a queued item's row, owned
    // The pop-up's pictures, owned: edit, delete, to the queue, category,
    // images, sounds, export.
    enum { MENU_ICON_COUNT = 7 };
    FXIcon* menuIcons[MENU_ICON_COUNT];
    FXListBox* sortByBox;         // the six orders
    FXListBox* directionBox;      // "Descending", "Ascending"
    FXButton* showButton;         // "Show it"
    int* searchCategoriesRef;     // the Find search's categories (null = all), the main window's
    std::vector<FXString> paths;  // category paths by index while the list fills; empty = not made yet
    // The store's change count when the rows were last checked against the
    // lists: a change since means rows may have lost their items.
    unsigned long seenChanges = 0;
    // The check of the rows against the lists under way, a slice of rows at
    // a time (a walk of every row takes longer than a frame).
    struct rowCheck {
        bool running = false;            // whether a check is under way
        unsigned long changes = 0;       // the store's change count when it began
        unsigned long arrangement = 0;   // the list's arrangement it walks
        FXint next = 0;                  // the next row to look at
        std::vector<FXint> gone;         // the rows looked at whose items are gone
        // The frees the watch noted before the walk began, taken from it:
        // once the walk passed every row they name none, and are let go.
        address_set freed;
    } check;
    // The records the store freed while the window holds rows (their
    // addresses, which new records may take); begun before the first row.
    record_watch watch;
    // A command over the chosen rows changes their items a part at a time:
    // the rows stay as they were, unchecked, until it ended.
    bool chosenCommandRuns = false;
    int rowsOrder = 0;                 // the order the rows stand in (SORT_ROW_TEXT ...)
    bool rowsAscending = false;        // and its direction
    elem* shownElem = nullptr;         // what this window put on the main window's screen, by address,
    elem_queue* shownElq = nullptr;    // both null when none (a row's record, read only while not freed)

    search_results() {}

private:
    search_results(const search_results&);
    search_results& operator=(const search_results&);

    matchRow* row(int index) const { return static_cast<matchRow*>(resultList->getItem(index)); }
    // Whether the store freed the record (an address a row or the shown
    // item names) since the window took it up.
    bool recordGone(const void* record) const {
        return watch.freed(record) || check.freed.contains(record);
    }
    // The row's item, exactly one of the two; false (both null) when it is
    // gone.
    bool itemOf(const matchRow* r, elem*& item, elem_queue*& queued) const;
    FXString rowText(int category, const char* question);
    matchRow* makeRow(elem* item, elem_queue* queued, int category, const char* question);
    // The row names this record from now on, one the store made (exactly
    // one given), with its icon.
    void rowTakesUp(matchRow& r, elem* item, elem_queue* queued);
    // Makes the row name this item, its text and icon too (after the item
    // was moved to the queue, or its texts swapped).
    void setRowItem(int index, elem* item, elem_queue* queued);
    // No row names a record freed so far (none is left): every free noted
    // is forgotten.
    void forgetFreed();
    // The row of the item the main window shows, -1 when none is.
    int shownRow() const;
    // Drops the rows at these indices, top to bottom, whose items are gone;
    // the shown one leaves the main window's screen unstored, and the last
    // one gone closes the window.
    void dropVanishedRows(const std::vector<FXint>& rows);
    void rememberLists();
    bool listsChanged() const;
    // Starts the check of the rows against the lists, unless one is under way.
    void checkRows();
    // The rows sorted again by the order and direction the boxes show, a
    // slice at a time; with showFirst the first row alone chosen and shown
    // afterwards. False when the user cancelled it: the rows, and the boxes,
    // stay as they were.
    bool sortRows(bool showFirst);
    // The first row selected and its item shown.
    void showFirstRow();
    void setTitleCount();
    // The row after one was removed at index: made current and shown.
    void showRowAfterRemoval(int index);
    // The shown item's corrections stored, while it still exists; release
    // also takes it off the screen's current item (before commands that
    // change items).
    void storeShownEdits();
    void releaseShownItem();
    // The rows at these indices (top to bottom) taken out of the list at
    // once, the others kept in their order and as chosen as they were.
    void dropRows(const std::vector<int>& rows);
    // A command over the chosen rows' records: one record's part, for the
    // i-th of the chosen rows counted from the last, r its row, which it may
    // show otherwise (its text, its icon) but not take away, and the record
    // the row names when its turn comes, none (both null) when it is gone
    // (chosenRows).
    typedef std::function<void(size_t i, matchRow& r, const rowRecord& record, chosen_change& change)> rowChange;
    // What a command over the chosen rows does besides each record's part
    // (apply), each a slice a call with the events between until it returns
    // true, given the chosen rows' indices top to bottom; each may be empty.
    struct rowsCommand {
        rowChange apply;                                             // one record's part
        std::function<bool(size_t i)> leaves;                        // whether the i-th row (as apply's) leaves the list once it goes through
        std::function<bool(const std::vector<int>& rows)> settled;   // the window's part once it goes through, after those rows left
        std::function<bool(const std::vector<int>& rows)> rowsBack;  // the rows put back as they were (what apply showed undone) once cancelled
        bool withQueue = false;                                      // it queues items
    };
    // Runs it from the last chosen row to the first as one change of the
    // collection, in slices under the progress dialog with the title and
    // message (chosenRows); the rows stay in the list, unchecked,
    // meanwhile. A command that frees what the main window shows lets it go
    // first (releaseShownItem). Once it goes through, the rows that leave
    // go a slice at a time, then the window's part, and *rows holds the
    // chosen rows' indices, top to bottom, as they were. False when the user
    // cancelled: every record is back, the rows are shown as before and the
    // shown row is shown again.
    bool changeChosenRecords(const FXString& title, const FXString& message, const rowsCommand& command,
                             std::vector<int>* rows);
    // The main window back to Find, and this window hidden.
    void closeToFind();
    // The selected items' images or sounds: the tags of their texts replaced.
    void setMedia(bool sounds);
    void exportSelected(exportFormat format);

public:
    // The sort direction, for every window of the class; stored as "sort_asscending".
    static bool sortAscending;
    // The row icon of queued items of the newest window.
    static FXIcon* sortQueueIcon;

    enum {
        ID_RESULT_LIST = FXDialogBox::ID_LAST,
        ID_SORT_BY,
        ID_EDIT,
        ID_DELETE_SELECTED,
        ID_DELETE_SHOWN,
        ID_MOVE_SELECTED_TO_QUEUE,
        ID_MOVE_SHOWN_TO_QUEUE,
        ID_EXPORT_TN,
        ID_EXPORT_SM,
        ID_EXPORT_TAB,
        ID_EXPORT_CSV,
        ID_SHOWN_SWAPPED,
        ID_CHANGE_CATEGORY,
        ID_SWITCH_FOCUS,
        ID_SORT_DIRECTION,
        ID_SET_IMAGES,
        ID_SET_SOUNDS,
        ID_CHECK_ROWS,
        ID_LAST
    };

    search_results(FXWindow* owner, int* categories);
    virtual ~search_results();
    virtual void create();
    // Stores the geometry, then hides.
    virtual void hide();
    // Shows the window beside the main window and returns at once.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);

    // Filling: every match from the first ones the caller found (null
    // firstElem: no learning items; null firstElq: the queue from its head),
    // a step at a time, under a progress dialog once it takes long. False
    // when the user cancelled it, or when a match reached its bound (the
    // main window's status line then says so): the window is then closed
    // back to Find, to be deleted, not shown.
    bool fillList(elem* firstElem, elem_queue* firstElq);
    virtual void clearList();
    virtual void appendElem(elem* item);
    virtual void appendElq(elem_queue* item);
    virtual void updateTitleAndSort();

    // Closing, showing rows.
    long onCmdCancel(FXObject*, FXSelector, void*);
    long onCmdShowIt(FXObject*, FXSelector, void*);
    long showCurrentRow(FXObject*, FXSelector, void*);
    long onUpdList(FXObject*, FXSelector, void*);
    long onSwitchFocus(FXObject*, FXSelector, void*);
    long onChoreCheckRows(FXObject*, FXSelector, void*);

    // Sorting.
    long onCmdSortBy(FXObject*, FXSelector, void*);
    long onCmdSortDirection(FXObject*, FXSelector, void*);

    // The main window's commands on the shown item.
    long onCmdDeleteShown(FXObject*, FXSelector, void*);
    long onCmdMoveShownToQueue(FXObject*, FXSelector, void*);
    long onCmdShownSwapped(FXObject*, FXSelector, void*);

    // Commands on the selected rows (search_results_commands.cpp).
    long onRightBtnRelease(FXObject*, FXSelector, void*);
    long onCmdDeleteSelected(FXObject*, FXSelector, void*);
    long onCmdMoveSelectedToQueue(FXObject*, FXSelector, void*);
    long onCmdChangeCategory(FXObject*, FXSelector, void*);
    long onCmdSetImages(FXObject*, FXSelector, void*);
    long onCmdSetSounds(FXObject*, FXSelector, void*);
    long onCmdExport(FXObject*, FXSelector, void*);

    itemList* getList() const { return resultList; }
    FXListBox* getSortBox() const { return sortByBox; }
    FXListBox* getDirectionBox() const { return directionBox; }
    FXButton* getShowButton() const { return showButton; }
    FXIcon* getQueueIcon() const { return queueIcon; }
};
