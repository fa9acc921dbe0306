// The category chooser: the one modal dialog through which a command asks for
// one category or several. It lists the category tree with item, due and
// queue counts, and by its options offers the force mode, random picking from
// the queue, adding to the queue, the auto-replace behaviour of clipboard
// grabbing, creating and renaming categories and re-parenting them by drag.
//
// The caller builds it, runs execute(PLACEMENT_CURSOR), on a result of 1
// reads getChosenCategories (several) or getChosenCategory / Id (one), and
// deletes it; the destructor keeps the size in the options.
#pragma once
#include <fx.h>

#include "engine/items.h"

class myFoldingList;

// Options of the constructor.
enum {
    CATLIST_MULTIPLE = 0x01,       // several categories; "Select All"; the last choice pre-selected
    CATLIST_QUEUE = 0x02,          // the "Queue" column; only categories holding queued items; "Random"
    CATLIST_REVIEW = 0x04,         // the "For review" column; only categories holding items due today
    CATLIST_CREATE = 0x08,         // creating and renaming categories ("Create" in single mode, the popup)
    CATLIST_NO_FORCE_MODE = 0x10,  // no force-mode choice with CATLIST_MULTIPLE alone
    CATLIST_ADD_TO_QUEUE = 0x20,   // the "Add To The Queue" check
    CATLIST_AUTOREPLACE = 0x40,    // the auto-replace check of clipboard grabbing
    CATLIST_DRAGGABLE = 0x80,      // rows can be dragged onto others to re-parent categories
};

class catListDialog : public FXDialogBox {
    FXDECLARE(catListDialog)
protected:
    bool allChosen;            // "Select All" closed the dialog
    bool multiple;             // CATLIST_MULTIPLE
    bool queueMode;            // CATLIST_QUEUE
    bool reviewMode;           // CATLIST_REVIEW
    bool forceModeChoice;      // CATLIST_MULTIPLE without QUEUE, REVIEW and NO_FORCE_MODE
    bool createAllowed;        // CATLIST_CREATE
    bool draggableRows;        // CATLIST_DRAGGABLE
    myFoldingList* list;       // the categories; row data is the category id
    FXButton* selectButton;    // "Select", the default button
    FXIcon* folderIcon;        // a category without sub-categories, owned
    FXIcon* parentFolderIcon;  // a category with sub-categories, owned
    FXIcon* newCategoryIcon;   // the popup's creating entries, owned
    FXIcon* renameIcon;        // the popup's renaming entry, owned
    FXPopup* forceModePane;    // the force-mode menu's pane, owned; null without the choice

    catListDialog()
        : allChosen(false),
          multiple(false),
          queueMode(false),
          reviewMode(false),
          forceModeChoice(false),
          createAllowed(false),
          draggableRows(false),
          list(NULL),
          selectButton(NULL),
          folderIcon(NULL),
          parentFolderIcon(NULL),
          newCategoryIcon(NULL),
          renameIcon(NULL),
          forceModePane(NULL) {}

private:
    catListDialog(const catListDialog&);
    catListDialog& operator=(const catListDialog&);

    // The constructor's parts: the list, the force mode's menu, the buttons.
    void buildList(FXComposite* content);
    void buildForceModeMenu(FXComposite* bottom);
    void buildButtons(FXComposite* bottom, FXWindow* owner, FXuint options);
    // Rebuilds every row from the engine; then the row of category id
    // `selectId` (-1: none) is made current, selected and shown.
    void fillList(int selectId);
    // Names a new category under the current row's category (parent -1: a
    // root) through the name dialog and lists it.
    void createCategory(bool offerMainCategory);
    // The category index of a row, -1 for none or a category that is gone.
    static int rowIndex(const FXFoldingItem* row);
    static u16 rowId(const FXFoldingItem* row);
    // Whether the pointer, in list coordinates, is over the list where no
    // row is, or over its header.
    bool overEmptyListPart(FXint x, FXint y) const;
    // The row under a drag or drop's pointer (list coordinates).
    FXFoldingItem* rowAt(FXint x, FXint y) const;

public:
    enum {
        ID_SELECT_ALL = FXDialogBox::ID_LAST,
        ID_NEW_CATEGORY,
        ID_NEW_SUBCATEGORY,
        ID_LIST,
        ID_RENAME,
        ID_AUTOREPLACE,
        ID_NORMAL_FORCE,
        ID_RANDOM_FORCE,
        ID_LAST
    };

    // `label`, when not null, is shown on a line of its own under the list.
    catListDialog(FXWindow* owner, FXuint options, const char* title, const char* label);
    virtual ~catListDialog();
    virtual void create();

    // The chosen categories (a new cat_set the caller frees), remembered as
    // the last choice; null after "Select All", which means all of them.
    int* getChosenCategories();
    // The current row's category index, remembered as the last choice.
    int getChosenCategory();
    // The current row's category id; nothing is remembered.
    int getChosenCategoryId();
    // Makes the row of a category id current, selected and visible.
    void selectCategory(int categoryId);

    myFoldingList* getList() const { return list; }

    // Closing with a choice.
    long onCmdAccept(FXObject*, FXSelector, void*);
    long select_all(FXObject*, FXSelector, void*);
    long deselect_all(FXObject*, FXSelector, void*);
    long onDoubleClick(FXObject*, FXSelector, void*);

    // Options.
    long onCmdAutoReplace(FXObject*, FXSelector, void*);
    long onUpdAutoReplace(FXObject*, FXSelector, void*);
    long onCmdNormalForce(FXObject*, FXSelector, void*);
    long onCmdRandomForce(FXObject*, FXSelector, void*);

    // Creating and renaming.
    long onRightBtnRelease(FXObject*, FXSelector, void*);
    long onCmdNewCategory(FXObject*, FXSelector, void*);
    long onCmdNewSubcategory(FXObject*, FXSelector, void*);
    long onCmdRename(FXObject*, FXSelector, void*);

    // Re-parenting by drag and drop.
    long onBeginDrag(FXObject*, FXSelector, void*);
    long onDragged(FXObject*, FXSelector, void*);
    long onDNDMotion(FXObject*, FXSelector, void*);
    long onEndDrag(FXObject*, FXSelector, void*);
};

// What the chooser shows of a category, from its make_cat_stats row.
struct catListRow {
    bool listed;    // the mode's filter keeps the category
    FXString text;  // the tab-separated columns
};
catListRow catListRowFor(FXuint options, const char* name, const int* stats);
