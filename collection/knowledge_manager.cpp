// The knowledge manager's frame: construction, showing the current entry in
// the main window, the category information, opening and closing, and the
// messages the main window sends about the item it shows. The tree's content,
// the editing commands, export and drag and drop live in the files beside.
#include "collection/knowledge_manager.h"
#include "collection/manager_dialogs.h"

#include <fxkeys.h>

#include "collection/km_icons.h"
#include "collection/tree_label.h"
#include "editor/image_viewer.h"
#include "editor/cat_img_viewer.h"
#include "engine/categories.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/shortcuts.h"

// Messages find their handler by type and id. The FXMAPFUNCS rows cover a range, so ID_DELETE to
// ID_DELETE_NOW and ID_EXPORT_TN to ID_EXPORT_CSV must stay next to each other in the enumeration:
// an id put between them would land in the same handler.
FXDEFMAP(knowledge_manager) knowledge_managerMap[] = {
    // Showing entries.
    FXMAPFUNC(SEL_CLOSE, 0, knowledge_manager::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_CANCEL, knowledge_manager::onCmdClose),
    FXMAPFUNC(SEL_CLICKED, knowledge_manager::ID_TREE, knowledge_manager::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, knowledge_manager::ID_TREE, knowledge_manager::onDoubleClick),
    FXMAPFUNC(SEL_SELECTED, knowledge_manager::ID_TREE, knowledge_manager::onSelected),
    FXMAPFUNC(SEL_DESELECTED, knowledge_manager::ID_TREE, knowledge_manager::onDeselected),
    FXMAPFUNC(SEL_EXPANDED, knowledge_manager::ID_TREE, knowledge_manager::onExpanded),
    FXMAPFUNC(SEL_COLLAPSED, knowledge_manager::ID_TREE, knowledge_manager::onCollapsed),
    FXMAPFUNC(SEL_CHORE, knowledge_manager::ID_SELECT_ENTRY, knowledge_manager::onChoreSelect),
    FXMAPFUNC(SEL_CHORE, knowledge_manager::ID_INFO, knowledge_manager::onChoreInfo),
    FXMAPFUNC(SEL_CHORE, knowledge_manager::ID_FILL_STEP, knowledge_manager::onChoreFillStep),
    FXMAPFUNC(SEL_KEYPRESS, knowledge_manager::ID_TREE, knowledge_manager::onTreeKeyPress),
    FXMAPFUNC(SEL_QUERY_TIP, knowledge_manager::ID_TREE, knowledge_manager::onQueryTreeTip),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_SELECT_ALL, knowledge_manager::onCmdSelectAll),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_SWITCH_FOCUS, knowledge_manager::onSwitchFocus),
    // Messages from the main window.
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_DELETE_SHOWN, knowledge_manager::onCmdDeleteShown),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_RESET_SHOWN, knowledge_manager::onCmdResetShown),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_REFRESH_SHOWN, knowledge_manager::onCmdRefreshShown),
    // Filters and sort orders.
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_FILTER, knowledge_manager::onCmdFilter),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_SORT, knowledge_manager::onCmdSortOrder),
    FXMAPFUNC(SEL_UPDATE, knowledge_manager::ID_SORT, knowledge_manager::onUpdSortOrder),
    // Editing commands.
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, knowledge_manager::ID_TREE, knowledge_manager::onPopup),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, knowledge_manager::ID_TREE, knowledge_manager::onPopup),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_EDIT, knowledge_manager::onCmdEdit),
    FXMAPFUNCS(SEL_COMMAND, knowledge_manager::ID_DELETE, knowledge_manager::ID_DELETE_NOW,
               knowledge_manager::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_INVERT, knowledge_manager::onCmdInvert),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_MOVE_UP, knowledge_manager::onCmdMoveUp),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_MOVE_DOWN, knowledge_manager::onCmdMoveDown),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_COPY_INVERTED, knowledge_manager::onCmdCopyInverted),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_RESET, knowledge_manager::onCmdReset),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_REMOVE_STICK, knowledge_manager::onCmdRemoveStick),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_CHANGE_CATEGORY, knowledge_manager::onCmdChangeCategory),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_NEW_CATEGORY, knowledge_manager::onCmdNewCategory),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_NEW_SUBCATEGORY, knowledge_manager::onCmdNewSubcategory),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_BACK_COLOR, knowledge_manager::onCmdBackColor),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_FONT_COLOR, knowledge_manager::onCmdFontColor),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_QUESTION_FONT, knowledge_manager::onCmdQuestionFont),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_ANSWER_FONT, knowledge_manager::onCmdAnswerFont),
    FXMAPFUNC(SEL_COMMAND, knowledge_manager::ID_CATEGORY_IMAGES, knowledge_manager::onCmdCategoryImages),
    // Export.
    FXMAPFUNCS(SEL_COMMAND, knowledge_manager::ID_EXPORT_TN, knowledge_manager::ID_EXPORT_CSV,
               knowledge_manager::onCmdExport),
    // Drag and drop.
    FXMAPFUNC(SEL_BEGINDRAG, knowledge_manager::ID_TREE, knowledge_manager::onBeginDrag),
    FXMAPFUNC(SEL_DRAGGED, knowledge_manager::ID_TREE, knowledge_manager::onDragged),
    FXMAPFUNC(SEL_ENDDRAG, knowledge_manager::ID_TREE, knowledge_manager::onEndDrag),
    FXMAPFUNC(SEL_DND_MOTION, knowledge_manager::ID_TREE, knowledge_manager::onDNDMotion),
    FXMAPFUNC(SEL_DND_DROP, knowledge_manager::ID_TREE, knowledge_manager::onDNDDrop),
    FXMAPFUNC(SEL_DND_ENTER, knowledge_manager::ID_TREE, knowledge_manager::onDNDIgnore),
    FXMAPFUNC(SEL_DND_LEAVE, knowledge_manager::ID_TREE, knowledge_manager::onDNDIgnore),
    FXMAPFUNC(SEL_DND_REQUEST, knowledge_manager::ID_TREE, knowledge_manager::onDNDIgnore),
};

FXIMPLEMENT(knowledge_manager, FXDialogBox, knowledge_managerMap, ARRAYNUMBER(knowledge_managerMap))

FXIcon* kmEntryIcons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
// Set as the constructor's last step and cleared by the destructor, so it is null while a window
// is still being built and filled.
knowledge_manager* openKnowledgeManager = nullptr;
// The data of the entry that was current when the window last closed: a category's id or a
// record's address. -1 means nothing was remembered, and the constructor then chooses the first
// entry.
FXival lastKmEntry = -1;
// Written together with lastKmEntry, from the same entry.
u32 lastKmEntryId = 0;

namespace {

// The registry section of the sort order and of the window's geometry. Another name here would
// lose what users have stored.
const char* const SECTION = "Knowledge Manager";

// The colour the window's own widgets are drawn on, which the entry icons'
// transparent parts take.
FXColor backgroundOf(FXApp* app) { return app->getBackColor(); }

}  // namespace

// Tells a category by its icon, not by its data: the data is an id for a category but an address
// for a record. An entry with icon 2 and data 7 gives 7; one with icon 3 gives -1 instead of an
// address cut down to an int.
int entryCategoryId(FXTreeItem* entry) {
    if (!entry) return -1;
    FXIcon* icon = entry->getClosedIcon();
    // The null test comes first because the icon table itself holds nulls before buildIcons and
    // after the destructor; an entry without an icon would match them and pass for a category.
    if (!icon || (icon != kmEntryIcons[0] && icon != kmEntryIcons[2])) return -1;
    FXival data = (FXival)entry->getData();
    return data == -1 ? -1 : (int)data;
}

// Builds the window from top to bottom, then fills the tree and shows its current entry. The icons
// must exist before the filling, which hangs them on entries, and the sort order must be checked
// before the list and the tree use it. The item or queued item given is the one to open on; with
// neither, the entry remembered from last time is.
knowledge_manager::knowledge_manager(FXWindow* owner, elem* item, elem_queue* queued)
    : FXDialogBox(owner, langText("Tessavoran's Knowledge Manager", "Menedżer bazy nauki Tessavoran"),
                  DECOR_TITLE | DECOR_MAXIMIZE | DECOR_CLOSE | DECOR_BORDER | DECOR_STRETCHABLE, 0, 0, 0, 0),
      partnerEntry(nullptr),
      sortOrder(getApp()->reg().readIntEntry(SECTION, "sortorder", 0)),
      currentFilter(-1) {
    placeAsStored(this, SECTION, 400, 560);
    // The registry may hold anything: a stored 7, say, becomes 0, alphabetical, as the list below
    // has only rows 0 to 2.
    if (sortOrder < 0 || sortOrder > 2) sortOrder = 0;
    mainFrame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    buildIcons();
    setIcon(windowIcon);

    // The two lists one under the other: side by side they would not fit
    // the window's width in either language.
    FXMatrix* top = new FXMatrix(mainFrame, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X);
    new FXLabel(top, langText("Visible items:", "Widoczne jednostki:"), nullptr, LAYOUT_CENTER_Y);
    filterList = new FXListBox(top, this, ID_FILTER,
                               FRAME_SUNKEN | FRAME_THICK | LISTBOX_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    // The rows stand in the order of the KM_FILTER_ values: onClicked compares the list's row
    // number with them directly, so a row added or moved here needs the same change there.
    const char* filters[5][2] = {{"All", "Wszystkie"},
                                 {"Regular", "Normalne"},
                                 {"Queued", "Skolejkowane"},
                                 {"Soft-sticked", "Sklejone lekko"},
                                 {"Hard-sticked", "Sklejone mocno"}};
    for (auto& f : filters) filterList->appendItem(langText(f[0], f[1]));
    filterList->setNumVisible(5);
    new FXLabel(top, langText("Items sorted:", "Kolejność elementów:"), nullptr, LAYOUT_CENTER_Y);
    sortList = new FXListBox(top, this, ID_SORT,
                             FRAME_SUNKEN | FRAME_THICK | LISTBOX_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    // A row's number is the sort order itself, 0 to 2, as the sort keys read it and the registry
    // keeps it. Reordering the rows would change the meaning of stored settings.
    const char* orders[3][2] = {
        {"Alphabetically", "Alfabetyczna"}, {"By next review", "Wg najbliższej powtórki"}, {"By time of adding", "Wg czasu dodania"}};
    for (auto& o : orders) sortList->appendItem(langText(o[0], o[1]));
    sortList->setNumVisible(3);
    sortList->setCurrentItem(sortOrder);

    treeFrame = new FXHorizontalFrame(mainFrame, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                      0, 0, 0, 0, 0);
    // The tree reports everything under ID_TREE; the message map sorts its events out by type.
    // Several entries may be selected at once, which is why the current entry and the selection
    // are kept apart throughout.
    tree = new kmTreeList(treeFrame, this, ID_TREE,
                          TREELIST_EXTENDEDSELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES |
                              HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);

    FXHorizontalFrame* buttons = new FXHorizontalFrame(mainFrame, LAYOUT_FILL_X);
    const FXuint fixed = BUTTON_NORMAL | LAYOUT_FIX_WIDTH;
    new myButton(buttons, langText("&Edit\tEdit the selected element\t@", "&Edytuj\tEdytuj wybrany element.\t@"),
                 nullptr, this, ID_EDIT, fixed, 0, 0, 112, 0);
    new myButton(buttons, langText("&Delete\tDelete selected elements\t@", "&Skasuj\tSkasuj zaznaczone elementy.\t@"),
                 nullptr, this, ID_DELETE, fixed, 0, 0, 112, 0);
    // Kept in a member because it follows the current entry: onChoreInfo disables it for a
    // category with nothing to invert, and onClicked enables it again for a record.
    invertButton = new myButton(
        buttons,
        langText("&Invert Q/A\tReplace question(s) with answer(s) in the selected element(s) (or category)\t@",
                 "&Zamień Pyt./Odp.\tZamienia miejscami pytania z odpowiedziami w zaznaczonych "
                 "elementach/kategoriach.\t@"),
        nullptr, this, ID_INVERT, fixed, 0, 0, 124, 0);
    closeButton = new myButton(buttons, langText("&Close\tClose this dialog\t@", "Za&mknij\tZamyka ten dialog.\t@"),
                               nullptr, this, ID_CANCEL, fixed | LAYOUT_RIGHT, 0, 0, 112, 0);

    // These keys work wherever the focus is in the window. Delete with and without Shift reach the
    // same handler, which can tell them apart by the id.
    FXAccelTable* keys = getAccelTable();
    keys->addAccel(MKUINT(KEY_Delete, 0), this, FXSEL(SEL_COMMAND, ID_DELETE));
    keys->addAccel(MKUINT(KEY_Delete, SHIFTMASK), this, FXSEL(SEL_COMMAND, ID_DELETE_NOW));
    keys->addAccel(MKUINT(KEY_Insert, 0), this, FXSEL(SEL_COMMAND, ID_EDIT));
    keys->addAccel(MKUINT(KEY_F1, 0), this, FXSEL(SEL_COMMAND, ID_MOVE_UP));
    keys->addAccel(MKUINT(KEY_F2, 0), this, FXSEL(SEL_COMMAND, ID_MOVE_DOWN));
    keys->addAccel(MKUINT(KEY_a, CONTROLMASK), this, FXSEL(SEL_COMMAND, ID_SELECT_ALL));
    if (theApp && theApp->shortCuts) {
        // The user's own keys for the commands the main window binds them to.
        const struct {
            // The command's index in the application's table of shortcut codes.
            int slot;
            FXObject* target;
            FXSelector message;
        } user[] = {{37, this, FXSEL(SEL_COMMAND, ID_RESET)},
                    {38, this, FXSEL(SEL_COMMAND, ID_CHANGE_CATEGORY)},
                    {44, this, FXSEL(SEL_COMMAND, ID_SWITCH_FOCUS)},
                    {42, mainWindow, FXSEL(SEL_COMMAND, mainWindowIds::ID_ITEM_STATISTICS)}};
        // A code of 0 means that no key is bound, and a command without a target is left out. The
        // statistics command goes to the main window, the others come here.
        for (auto& u : user)
            if (theApp->shortCuts->codes[u.slot] && u.target)
                keys->addAccel(accelKeyOf(theApp->shortCuts->codes[u.slot]), u.target, u.message);
    }

    fillTree(lastKmEntry, item, queued);
    // Only when there is nothing remembered and nothing asked for: otherwise this would override
    // the entry the filling is to open on.
    if (lastKmEntry == -1 && !item && !queued && tree->getFirstItem()) {
        FXTreeItem* first = tree->getFirstItem();
        tree->setCurrentItem(first);
        selectEntry(tree, first);
    }
    // Shows the current entry in the main window. The sender is this window and not the tree, so a
    // choice of entry still waiting for idle time is not cancelled. It reads the filter list, the
    // tree and the invert button, so it must come after they are made.
    onClicked(this, 0, nullptr);
    tree->setFocus();
    // Open once it is whole.
    openKnowledgeManager = this;
}

// Makes the icons, which the window owns until its destructor deletes them, and publishes the five
// entry icons in kmEntryIcons. An icon added here must be added to the destructor's list too.
void knowledge_manager::buildIcons() {
    FXApp* a = getApp();
    auto make = [a](const char** xpm) { return new FXXPMIcon(a, xpm); };
    windowIcon = make(kmWindowXpm);
    emptyCategoryIcon = make(kmEmptyCategoryXpm);
    categoryIcon = make(kmCategoryXpm);
    queuedIcon = make(kmQueuedXpm);
    itemIcon = make(kmItemXpm);
    partnerIcon = make(kmPartnerXpm);
    moveUpIcon = make(kmMoveUpXpm);
    moveDownIcon = make(kmMoveDownXpm);
    editIcon = make(kmEditXpm);
    deleteIcon = make(kmDeleteXpm);
    colorIcon = make(kmColorXpm);
    newCategoryIcon = make(kmNewCategoryXpm);
    changeCategoryIcon = make(kmChangeCategoryXpm);
    copyInvertedIcon = make(kmCopyInvertedXpm);
    moveToQueueIcon = make(kmMoveToQueueXpm);
    removeStickIcon = make(kmRemoveStickXpm);
    fontIcon = make(kmFontXpm);
    settingsIcon = make(kmSettingsXpm);
    imagesIcon = make(kmImagesXpm);
    exportIcon = make(kmExportXpm);
    // The order is a rule: entryCategoryId takes places 0 and 2 for categories, and the rest for
    // records.
    FXIcon* entries[5] = {emptyCategoryIcon, queuedIcon, categoryIcon, itemIcon, partnerIcon};
    for (int i = 0; i < 5; i++) {
        // Blending changes the pixels still held in memory, so it has to happen before create()
        // turns them into an image of the display.
        entries[i]->blend(backgroundOf(a));
        kmEntryIcons[i] = entries[i];
    }
    // These cursors belong to the application, so the destructor does not delete them.
    dragMoveCursor = a->getDefaultCursor(DEF_DNDMOVE_CURSOR);
    dragStopCursor = a->getDefaultCursor(DEF_DNDSTOP_CURSOR);
}

// Takes back what could still reach this window once it is gone: the global pointer, the three
// chores and the entry icons. The sort order is written here, for the next window's constructor to
// read.
knowledge_manager::~knowledge_manager() {
    // Compared first, so that a window going away does not clear the pointer to another one opened
    // meanwhile.
    if (openKnowledgeManager == this) openKnowledgeManager = nullptr;
    // A chore left behind would be sent to a deleted object when the application is next idle.
    getApp()->removeChore(this, ID_INFO);
    getApp()->removeChore(this, ID_SELECT_ENTRY);
    getApp()->removeChore(this, ID_FILL_STEP);
    getApp()->reg().writeIntEntry(SECTION, "sortorder", sortOrder);
    // The entries leave before their icons go; they are freed later.
    releaseEntries();
    FXIcon* all[] = {windowIcon, emptyCategoryIcon, categoryIcon, queuedIcon, itemIcon, partnerIcon,
                     moveUpIcon, moveDownIcon, editIcon, deleteIcon, colorIcon, newCategoryIcon,
                     changeCategoryIcon, copyInvertedIcon, moveToQueueIcon, removeStickIcon, fontIcon,
                     settingsIcon, imagesIcon, exportIcon};
    for (FXIcon* icon : all) delete icon;
    // Another window's icon may come to stand at a freed address: nothing
    // may take it for an entry icon of this one.
    for (FXIcon*& icon : kmEntryIcons) icon = nullptr;
}

// Creates the five entry icons itself, as setItemIcon may later give an entry one that no entry
// showed when the tree was created, such as the partner's, and an icon cannot be drawn before its
// create().
void knowledge_manager::create() {
    FXIcon* entries[] = {categoryIcon, emptyCategoryIcon, queuedIcon, partnerIcon, itemIcon};
    for (FXIcon* icon : entries) icon->create();
    FXDialogBox::create();
    myApp* app = static_cast<myApp*>(getApp());
    // The drag type is kept in the application and registered once, by the first window; later
    // windows find it there.
    if (!app->dragTypeTree) app->dragTypeTree = app->registerDragType("myDragTypeTreeList");
    // Without this the tree is no drop target and gets none of the drop messages in the map.
    tree->dropEnable();
}

// Widens the window if needed before showing it. The four buttons alone take 112 + 112 + 124 + 112
// = 460, more than the 400 the constructor passes to placeAsStored. The result is 0 whatever
// happens in the window.
FXuint knowledge_manager::execute(FXuint placement) {
    create();
    // Never narrower than its buttons: the window cannot be shrunk below that either.
    if (getWidth() < getDefaultWidth()) resize(getDefaultWidth(), getHeight());
    showAtStoredPlace(this, SECTION, placement);
    return 0;
}

// Saves the geometry while the window is still shown, so that each way of hiding it stores its
// place.
void knowledge_manager::hide() {
    saveDialogGeometry(this, SECTION);
    FXDialogBox::hide();
}

// ---- Showing entries ------------------------------------------------------

void knowledge_manager::showNeighbours(FXTreeItem* entry) {
    // Brings the rows on both sides of the entry into view. An expanded entry before it is passed
    // over: its own row lies above everything it shows, so with 500 rows open it would be 501 rows
    // up, and scrolling there would push the chosen entry out of sight.
    if (entry->getNext()) tree->makeItemVisible(entry->getNext());
    FXTreeItem* previous = entry->getPrev();
    if (previous && !previous->isExpanded()) tree->makeItemVisible(previous);
}

// Shows the tree's current entry in the main window. The constructor, onChoreSelect and
// onCmdResetShown also call it, with this window as the sender. A category's text follows later
// through the ID_INFO chore; a record is shown at once, after what stood there before is stored.
long knowledge_manager::onClicked(FXObject* sender, FXSelector, void*) {
    // Category information still pending belongs to an earlier entry and would overwrite the one
    // shown now.
    getApp()->removeChore(this, ID_INFO);
    // A click in the tree before the window came to choose the entry it
    // opened on (it does so once idle, and a large tree's filling keeps it
    // busy) holds.
    if (sender == tree) getApp()->removeChore(this, ID_SELECT_ENTRY);
    // At most one entry wears the partner icon. It gets its own back before anything else, even
    // when no entry is current, so that no mark is left from an earlier choice.
    if (partnerEntry) {
        setItemIcon(partnerEntry, kindIcon(partnerEntry));
        partnerEntry = nullptr;
    }
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry) return 1;
    if (isCategoryEntry(entry)) {
        int id = entryCategoryId(entry);
        mainWindow->showCategoryForBrowsing(cat_index_by_id((u16)id));
        // The chore carries the id: the statistics may renumber the categories.
        getApp()->addChore(this, ID_INFO, (void*)(FXival)id);
        mainWindow->setStatusText(langText("Knowledge Manager browsing mode.", "Tryb przeglądania w menedżerze bazy nauki."));
        showNeighbours(entry);
        return 1;
    }
    // Must come before the next record is shown, which replaces what the user may have edited in
    // the main window.
    mainWindow->storeShownItem(false);
    // An entry shows either a learning item or a queued one; the code below takes a null item to
    // mean that queued is set.
    elem* item = entryItem(entry);
    elem_queue* queued = entryQueued(entry);
    mainWindow->showItemForBrowsing(item, queued, PANES_EVEN,
                                    langText("Any corrections will be automatically saved.",
                                             "Ewentualne zmiany zostaną zachowane."));
    invertButton->enable();
    int shownFilter = filterList->getCurrentItem();
    // Only the two stick filters mark a partner. Under the hard one, an item whose hstick is 812
    // gives the partner icon to the entry with id 812; an id of 0 means there is no partner.
    if (shownFilter == KM_FILTER_SOFT_STICKED || shownFilter == KM_FILTER_HARD_STICKED) {
        const bool soft = shownFilter == KM_FILTER_SOFT_STICKED;
        u32 partnerId = item ? (soft ? item->sstick : item->hstick) : (soft ? queued->sstick : queued->hstick);
        FXTreeItem* partner = partnerId ? findEntryById(partnerId) : nullptr;
        if (partner) {
            setItemIcon(partner, partnerIcon);
            partnerEntry = partner;
        } else {
            // The partner is missing or has no entry in the tree, so the chosen entry just shows
            // the icon of its kind.
            setItemIcon(entry, kindIcon(entry));
        }
    }
    showNeighbours(entry);
    return 1;
}

// Counting waits until the application is idle, and each click removes the chore before it, so
// moving quickly through categories counts only the one stopped at.
long knowledge_manager::onChoreInfo(FXObject*, FXSelector, void* ptr) {
    int* stats = make_cat_stats();
    // Looked up after the statistics are made, as they may renumber the categories: an index taken
    // earlier could name another row. A negative index, for an id no longer there, leaves the text
    // and the button alone.
    int index = cat_index_by_id((u16)(FXival)ptr);
    if (index >= 0) {
        // Each category has five numbers in a row, so index 3 starts at number 15. The text shows
        // the reviews, row[2], before the queue, row[1]; both translations must take their values
        // in this same order.
        const int* row = stats + index * 5;
        FXString text;
        text.format(langText("Knowledge Manager.\nCategory: %s\nItems: %d; for review: %d; in queue: %d\nSubcategories: %d",
                             "Menedżer bazy nauki.\nKategoria: %s\nJednostek: %d; do powtórki: %d; w kolejce: %d\nPodkategorii: %d"),
                    get_cat(index)->name, row[0], row[2], row[1], row[4]);
        // The answer area keeps what it shows.
        mainWindow->showBrowsingTexts(text.text(), nullptr);
        // Queued items count too: a category with no learning items but two queued ones can still
        // be inverted.
        if (row[0] + row[1] > 0)
            invertButton->enable();
        else
            invertButton->disable();
    }
    // The array is the caller's to free, also when the category was not found.
    free(stats);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
    return 1;
}

// Chooses the entry the window was to open on, once idle. The chore carries the entry's data,
// which is looked up only now; when no entry has it, the choice stays as it is.
long knowledge_manager::onChoreSelect(FXObject*, FXSelector, void* ptr) {
    FXTreeItem* entry = findEntryByData(ptr);
    if (!entry) return 1;
    makeCurrent(entry);
    showNeighbours(entry);
    onClicked(this, 0, nullptr);
    return 1;
}

// The current entry and the selection are separate in the tree: commands on the shown entry read
// the first, selectedEntries follows the second. Setting just one would let them disagree.
void knowledge_manager::makeCurrent(FXTreeItem* entry) {
    tree->makeItemVisible(entry);
    tree->setCurrentItem(entry);
    selectEntry(tree, entry);
}

long knowledge_manager::onCmdSelectAll(FXObject*, FXSelector, void*) {
    // The records still to come must have their entries first, or they would be left out of the
    // selection. If the filling is not finished, nothing is selected.
    if (!finishFill()) return 1;
    tree->selectAllItems();
    // The set is taken whole from the tree, replacing what onSelected and onDeselected had
    // gathered entry by entry.
    selectedEntries = tree->selectedItems();
    return 1;
}

// A category opens or closes; a record is edited.
long knowledge_manager::onDoubleClick(FXObject*, FXSelector, void*) {
    FXTreeItem* entry = tree->getCurrentItem();
    if (entry && isCategoryEntry(entry)) {
        // Told as a click on the box is, so that the sort orders keep
        // arranging what the entry shows.
        if (entry->isExpanded())
            tree->collapseTree(entry, TRUE);
        else
            tree->expandTree(entry, TRUE);
        return 1;
    }
    return onCmdEdit(this, 0, nullptr);
}

// Keeps selectedEntries in step with the tree, together with onDeselected. A selection changed
// without notifying would not reach the set, so code doing that must update it itself, as
// onCmdSelectAll does.
long knowledge_manager::onSelected(FXObject*, FXSelector, void* ptr) {
    selectedEntries.insert((FXTreeItem*)ptr);
    return 1;
}

long knowledge_manager::onDeselected(FXObject*, FXSelector, void* ptr) {
    selectedEntries.erase((FXTreeItem*)ptr);
    return 1;
}

// Reached by a click on the box and also from code, when expandTree is called with TRUE, as
// onDoubleClick and moveItemNode do.
long knowledge_manager::onExpanded(FXObject*, FXSelector, void* ptr) {
    FXTreeItem* entry = (FXTreeItem*)ptr;
    // A category whose records still come gets them in order; one whose
    // entries are all there has them sorted, in steps when they are many.
    if (!fillApart(entry, true)) sortInSteps(entry);
    expandedEntries.insert(entry);
    return 1;
}

// Returning 0 for a key that lookUp did not use lets the toolkit's tree handle it, which keeps the
// arrow keys working.
long knowledge_manager::onTreeKeyPress(FXObject*, FXSelector, void* ptr) {
    return tree->lookUp((const FXEvent*)ptr) ? 1 : 0;
}

// The label under the pointer is the tree's tip, as the toolkit's tree gives
// the labels it keeps.
long knowledge_manager::onQueryTreeTip(FXObject* sender, FXSelector, void*) {
    FXint x, y;
    FXuint buttons;
    tree->getCursorPosition(x, y, buttons);
    kmEntry* entry = static_cast<kmEntry*>(tree->getItemAt(x, y));
    // No entry under the pointer: 0 tells the toolkit that there is no tip.
    if (!entry) return 0;
    FXString label = entry->labelText();
    // The sender takes the text during this call, so the address of a local string is enough.
    sender->handle(tree, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), (void*)&label);
    return 1;
}

long knowledge_manager::onCollapsed(FXObject*, FXSelector, void* ptr) {
    expandedEntries.erase((FXTreeItem*)ptr);
    return 1;
}

long knowledge_manager::onSwitchFocus(FXObject*, FXSelector, void*) {
    getOwner()->setFocus();
    getOwner()->getShell()->setFocus();
    return 1;
}

// Climbs from a record to the category it lies under; a category gives its own id. The result is
// -1 when nothing is current.
int knowledge_manager::currentCategoryId() {
    FXTreeItem* e = tree->getCurrentItem();
    while (e && !isCategoryEntry(e)) e = e->getParent();
    return e ? entryCategoryId(e) : -1;
}

int knowledge_manager::currentCategoryIndex() {
    int id = currentCategoryId();
    // The negative id is caught before the cast: (u16)-1 is 65535, which would be looked up as if
    // it were a real id.
    return id < 0 ? -1 : cat_index_by_id((u16)id);
}

// Moves a record's entry under another category in the tree alone and makes it current. It does
// nothing when the record has no entry or the category does not exist.
void knowledge_manager::moveItemNode(void* record, int categoryIndex) {
    FXTreeItem* entry = findEntryByData(record);
    if (!entry || !get_cat(categoryIndex)) return;
    FXTreeItem* category = findCategoryEntryByIndex(categoryIndex);
    if (!category) {
        // The category may have no entry yet, so one is made at the top level. Its data is the id
        // and not the index, as entryCategoryId reads it back as an id.
        category = appendEntry(nullptr, treeLabel(get_cat(categoryIndex)->name), categoryIcon,
                               (void*)(FXival)cat_id_by_index(categoryIndex), true);
        tree->makeItemVisible(category);
    }
    // Read before the move, which changes the parent. The old category may now be empty and need
    // the other icon; the new one and those above it now hold something.
    FXTreeItem* oldParent = entry->getParent();
    moveEntryUnder(entry, category);
    if (oldParent) updateEmptyIcons(oldParent);
    markPathFilled(category);
    // Expanded now, the category sorts what it shows with the entry; one
    // open already is not sorted again when expanded: the entry joins its
    // order here, or through the category's own fill while entries still come.
    if (!tree->expandTree(category, TRUE) && !fillApart(category, true)) sortInSteps(category);
    tree->setCurrentItem(entry);
    tree->makeItemVisible(entry);
}

// ---- Closing ----------------------------------------------------------------

void knowledge_manager::closeWindow(bool rememberEntry) {
    getApp()->removeChore(this, ID_INFO);
    // A selection still pending would show its entry again in the main window.
    getApp()->removeChore(this, ID_SELECT_ENTRY);
    // The data and the id are taken now, while the entry still exists; the next window's
    // constructor passes the data to fillTree.
    if (rememberEntry && tree->getCurrentItem()) {
        lastKmEntry = (FXival)tree->getCurrentItem()->getData();
        lastKmEntryId = entryItemId(tree->getCurrentItem());
    }
    if (rememberEntry) mainWindow->endBrowsing();
    // Only the window's own modal loop is ended; if another window is modal, its loop goes on.
    if (getApp()->getModalWindow() == this) getApp()->stopModal(this, 0);
    hide();
    // The window cannot delete itself here, as the handler that called this is still running in
    // it. The main window does it when idle.
    getApp()->addChore(mainWindow, mainWindowIds::ID_DELETE_KNOWLEDGE_MANAGER);
}

long knowledge_manager::onCmdClose(FXObject*, FXSelector, void*) {
    closeWindow(true);
    return 1;
}

// ---- Messages from the main window ---------------------------------------

long knowledge_manager::onCmdDeleteShown(FXObject*, FXSelector, void*) {
    // Acts on the current entry, the one the main window shows, and not on the selection. A
    // category is left alone.
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry || isCategoryEntry(entry)) return 1;
    // Learning items and queued ones are deleted by different calls, so the entry's kind decides.
    if (entryKind(entry) == KM_ITEM)
        mainWindow->deleteItem(entryItem(entry));
    else
        mainWindow->deleteQueueItem(entryQueued(entry));
    removeItemLeavingIcons(entry);
    mainWindow->clearBrowsingScreen(true);
    mark_db_modified();
    return 1;
}

// Turns the shown learning item back into a queued one, keeping its entry in the tree. Queued
// items and categories are left alone.
long knowledge_manager::onCmdResetShown(FXObject*, FXSelector, void*) {
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry || entryKind(entry) != KM_ITEM) return 1;
    elem* item = entryItem(entry);
    // Both chores run only once the application is idle, after the reset below, so they see its
    // result.
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
    // Edits still on the screen go into the item before it is reset, or they would be lost.
    mainWindow->saveEditedItem(item, false);
    elem_queue* queued = mainWindow->resetItem(item);
    if (queued) {
        // The entry now stands for the queued item; the old item pointer must not be used from
        // here on.
        repoint(entry, queued, KM_QUEUED);
        setItemIcon(entry, queuedIcon);
        // Cleared before onClicked, which first stores the item the main window shows: that would
        // still be the one just reset.
        mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
        onClicked(this, 0, nullptr);
        mark_db_modified();
    } else {
        // The entry goes before the box lets the window repaint: its record is gone.
        mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
        removeEntry(entry);
        tellDuplicateDiscarded(this, true);
    }
    return 1;
}

// Called when the shown record's text may have changed: the entry takes its label anew. Categories
// keep theirs.
long knowledge_manager::onCmdRefreshShown(FXObject*, FXSelector, void*) {
    FXTreeItem* entry = tree->getCurrentItem();
    if (entry && !isCategoryEntry(entry)) relabel(entry);
    return 1;
}
