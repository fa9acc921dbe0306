// The online manager's window: the server tree and its lazy listing, the
// visibility threshold, the sort orders, showing entries in the main window,
// fetching answers, the operations the knowledge manager calls after
// publishing, and closing.
#include "collection/online_manager.h"

#include <cstdlib>
#include <cstring>

#include "collection/km_icons.h"
#include "collection/manager_dialogs.h"
#include "collection/collection_icons.h"
#include "collection/net_wait.h"
#include "collection/tree_label.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "editor/mytext.h"
#include "framework/app.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/program_icon.h"
#include "framework/shortcuts.h"
#include "netclient/online.h"

// Null until a constructor has run to its end and again once that window is destroyed, so whoever
// tests it never meets a half-built window.
online_manager* openOnlineManager = nullptr;

static const char* SECTION = "Online Manager";

// clang-format off
FXDEFMAP(online_manager) onlineManagerMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, online_manager::onClose),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_CANCEL, online_manager::onClose),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_SWITCH_FOCUS, online_manager::onSwitchFocus),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_SORT_ORDER, online_manager::onCmdSortOrder),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_VISIBILITY, online_manager::onCmdVisibility),
    FXMAPFUNC(SEL_CLICKED, online_manager::ID_TREE, online_manager::onClicked),
    FXMAPFUNC(SEL_EXPANDED, online_manager::ID_TREE, online_manager::onExpanded),
    FXMAPFUNC(SEL_COLLAPSED, online_manager::ID_TREE, online_manager::onCollapsed),
    FXMAPFUNC(SEL_SELECTED, online_manager::ID_TREE, online_manager::onSelected),
    FXMAPFUNC(SEL_DESELECTED, online_manager::ID_TREE, online_manager::onDeselected),
    FXMAPFUNC(SEL_CHORE, online_manager::ID_FETCH_ANSWER, online_manager::onChoreFetchAnswer),
    FXMAPFUNC(SEL_TIMEOUT, online_manager::ID_FETCH_ANSWER, online_manager::onChoreFetchAnswer),
    FXMAPFUNC(SEL_CHORE, online_manager::ID_PREFETCH_PREV, online_manager::onChorePrefetchPrev),
    FXMAPFUNC(SEL_CHORE, online_manager::ID_PREFETCH_NEXT, online_manager::onChorePrefetchNext),
    FXMAPFUNC(SEL_CHORE, online_manager::ID_LOAD_NEXT, online_manager::onChoreLoadNext),
    FXMAPFUNC(SEL_TIMEOUT, online_manager::ID_LOAD_NEXT, online_manager::onChoreLoadNext),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, online_manager::ID_TREE, online_manager::onPopupMenu),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, online_manager::ID_TREE, online_manager::onPopupMenu),
    FXMAPFUNC(SEL_BEGINDRAG, online_manager::ID_TREE, online_manager::onBeginDrag),
    FXMAPFUNC(SEL_DRAGGED, online_manager::ID_TREE, online_manager::onDragged),
    FXMAPFUNC(SEL_ENDDRAG, online_manager::ID_TREE, online_manager::onEndDrag),
    FXMAPFUNC(SEL_DND_ENTER, online_manager::ID_TREE, online_manager::onDNDIgnore),
    FXMAPFUNC(SEL_DND_LEAVE, online_manager::ID_TREE, online_manager::onDNDIgnore),
    FXMAPFUNC(SEL_DND_DROP, online_manager::ID_TREE, online_manager::onDNDIgnore),
    FXMAPFUNC(SEL_DND_REQUEST, online_manager::ID_TREE, online_manager::onDNDRequest),
    FXMAPFUNC(SEL_DND_REQUEST, 0, online_manager::onDNDRequest),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_RATE, online_manager::onCmdRate),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_DOWNLOAD, online_manager::onCmdDownload),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_NEW_SUBCATEGORY, online_manager::onCmdNewSubcategory),
    FXMAPFUNC(SEL_COMMAND, online_manager::ID_PROPOSE_CHANGES, online_manager::onCmdProposeChanges),
};
// clang-format on

FXIMPLEMENT(online_manager, FXDialogBox, onlineManagerMap, ARRAYNUMBER(onlineManagerMap))

// ---- Sort orders ------------------------------------------------------------------------

namespace {

// An entry without a stored rating counts as -1, the same value addPublishedItem stores for a
// fresh item, so both sort alike.
float ratingOf(const FXTreeItem* entry) {
    auto found = itemRatings.find(online_manager::entryServerId(entry));
    return found == itemRatings.end() ? -1.0f : found->second;
}

// Categories come before items in every order; -2 when both are of one kind.
int byKind(const FXTreeItem* a, const FXTreeItem* b) {
    bool ca = online_manager::isCategoryEntry(a), cb = online_manager::isCategoryEntry(b);
    if (ca != cb) return ca ? -1 : 1;
    return -2;
}

// strcmp goes by byte values, so "Zebra" comes before "apple" (90 against 97) and accented letters
// follow the plain ones.
FXint compareAlphabetically(const FXTreeItem* a, const FXTreeItem* b) {
    int kind = byKind(a, b);
    return kind != -2 ? kind : strcmp(a->getText().text(), b->getText().text());
}

// The server id stands in for the date: the lower id comes first. The ids are compared rather than
// subtracted, so no difference can overflow.
FXint compareByDate(const FXTreeItem* a, const FXTreeItem* b) {
    int kind = byKind(a, b);
    if (kind != -2) return kind;
    int ia = online_manager::entryServerId(a), ib = online_manager::entryServerId(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

FXint compareByEvaluation(const FXTreeItem* a, const FXTreeItem* b) {
    int kind = byKind(a, b);
    if (kind != -2) return kind;
    // Ratings are kept for items only, so two categories fall back to the order of their ids.
    if (online_manager::isCategoryEntry(a)) return compareByDate(a, b);
    return compareEvaluations(ratingOf(a), ratingOf(b));
}

// Indexed by the row of sortList, which is also the number stored as "sortorder"; a new order has
// to take the same position in the list, here and in the range checks.
FXTreeListSortFunc const sortFunctions[3] = {compareAlphabetically, compareByDate, compareByEvaluation};

}  // namespace

// ---- Construction -----------------------------------------------------------------------

online_manager::online_manager(FXWindow* owner)
    : FXDialogBox(owner, langText("Tessavoran's Online Manager", "Menedżer baz nauki online Tessavoran"),
                  DECOR_TITLE | DECOR_BORDER | DECOR_MAXIMIZE | DECOR_CLOSE | DECOR_STRETCHABLE,
                  0, 0, 0, 0, 4, 4, 4, 4),
      loadStatus(0),
      myRating(-1),
      pendingLoads(nullptr) {
    // With no stored width the window starts at 0 wide, and execute() widens it to its default
    // width once the contents can be measured.
    placeAsStored(this, SECTION, 0, 560);
    FXRegistry& reg = getApp()->reg();
    // The default lies just below zero: an item with an average of 0 is above it, while an unrated
    // one at -1 is below it and stays hidden.
    visibilityThreshold = (float)reg.readRealEntry(SECTION, "visibilitythreshold", -0.00001f);
    FXApp* a = getApp();
    windowIcon = new FXXPMIcon(a, programIconXpm);
    categoryIcon = new FXXPMIcon(a, kmCategoryXpm);
    itemIcon = new FXXPMIcon(a, kmItemXpm);
    downloadIcon = new FXXPMIcon(a, toQueueIconXpm);
    rateIcon = new FXXPMIcon(a, kmEditXpm);
    newCategoryIcon = new FXXPMIcon(a, newCategoryIconXpm);
    setIcon(windowIcon);
    dragMoveCursor = a->getDefaultCursor(DEF_DNDMOVE_CURSOR);
    dragStopCursor = a->getDefaultCursor(DEF_DNDSTOP_CURSOR);

    FXHorizontalFrame* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_SIDE_TOP);
    new FXLabel(row,
                langText("Visible items:\tThis option lets you hide items that were not yet evaluated by other users, "
                         "or had been evaluated as poor.\t@",
                         "Widoczne elementy:\tTa opcja pozwala ukryć elementy, których inni użytkownicy jeszcze nie "
                         "ocenili lub ocenili słabo.\t@"),
                nullptr, LAYOUT_CENTER_Y);
    visibilityList = new FXListBox(row, this, ID_VISIBILITY, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    const char* visibilityRows[7][2] = {
        {"All", "Wszystkie"},
        {"Evaluated", "Ocenione"},
        {"Average eval. above 0.5", "Ze średnią oceną powyżej 0.5"},
        {"Average eval. above 1.0", "Ze średnią oceną powyżej 1.0"},
        {"Average eval. above 2.0", "Ze średnią oceną powyżej 2.0"},
        {"Average eval. above 3.0", "Ze średnią oceną powyżej 3.0"},
        {"Average eval. above 4.0", "Ze średnią oceną powyżej 4.0"}};
    // onCmdVisibility passes the bare row number to visibilityThresholdOf, so the order of these
    // rows carries meaning and must match that function.
    for (auto& r : visibilityRows) visibilityList->appendItem(langText(r[0], r[1]));
    visibilityList->setNumVisible(7);
    const char* visibilityTip =
        langText("This option lets you hide items that were not yet evaluated by other users, or had been badly "
                 "evaluated.",
                 "Ta opcja pozwala ukryć elementy, których inni użytkownicy jeszcze nie ocenili lub ocenili źle.");
    visibilityList->setTipText(visibilityTip);
    visibilityList->setHelpText(visibilityTip);
    new FXLabel(row, langText("Items sorted:", "Sortowanie elementów:"), nullptr, LAYOUT_CENTER_Y);
    sortList = new FXListBox(row, this, ID_SORT_ORDER, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    sortList->appendItem(langText("Alphabetically", "Alfabetyczna"));
    sortList->appendItem(langText("By date of submission", "Po dacie dodania"));
    sortList->appendItem(langText("By users' evaluation", "Po ocenach użytkowników"));
    sortList->setNumVisible(3);

    int row0 = visibilityRowOf(visibilityThreshold);
    if (row0 >= 0) visibilityList->setCurrentItem(row0);

    FXHorizontalFrame* buttons = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM);
    closeButton = new myButton(buttons, langText("&Close\tClose this dialog\t@", "Za&mknij\tZamyka ten dialog.\t@"),
                               nullptr, this, ID_CANCEL, BUTTON_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_RIGHT, 0, 0, 112, 0);
    FXHorizontalFrame* treeFrame =
        new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    tree = new FXTreeList(treeFrame, this, ID_TREE,
                          TREELIST_EXTENDEDSELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES |
                              TREELIST_ROOT_BOXES | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    tree->dropEnable();

    // A shortcut code of zero leaves the switch of focus without a key.
    if (theApp && theApp->shortCuts && theApp->shortCuts->codes[44])
        getAccelTable()->addAccel(accelKeyOf(theApp->shortCuts->codes[44]), this,
                                  FXSEL(SEL_COMMAND, ID_SWITCH_FOCUS));

    // The top level is listed right here, which needs the tree, the category icon and the
    // threshold in place. A failure does not stop the construction: the negative result is kept,
    // and execute() reports it instead of showing the window.
    loadStatus = loadCategory(nullptr, 1);
    tree->setFocus();
    int order = reg.readIntEntry(SECTION, "sortorder", 0);
    // The stored number may be anything, so whatever is not 1 or 2 becomes the alphabetical order.
    if (order != 1 && order != 2) order = 0;
    sortList->setCurrentItem(order);
    applySortFunction(order);
    // Open once it is whole.
    openOnlineManager = this;
}

online_manager::~online_manager() {
    // Chores and timeouts hold a bare pointer to their target, so none may be left to fire after
    // the window is gone.
    getApp()->removeChore(this, ID_FETCH_ANSWER);
    getApp()->removeChore(this, ID_PREFETCH_NEXT);
    getApp()->removeChore(this, ID_PREFETCH_PREV);
    getApp()->removeChore(this, ID_LOAD_NEXT);
    getApp()->removeTimeout(this, ID_LOAD_NEXT);
    getApp()->removeTimeout(this, ID_FETCH_ANSWER);
    // Frees the list alone; the entries it points to belong to the tree.
    delete pendingLoads;
    // Detached entries belong to no tree.
    for (auto& hidden : hiddenItems) delete hidden.second;
    FXRegistry& reg = getApp()->reg();
    reg.writeRealEntry(SECTION, "visibilitythreshold", visibilityThreshold);
    // The child windows are destroyed later, by the base class, so the list box can still be read
    // at this point.
    reg.writeIntEntry(SECTION, "sortorder", sortList->getCurrentItem());
    clearOnlineStores();
    if (openOnlineManager == this) openOnlineManager = nullptr;
    delete windowIcon;
    delete categoryIcon;
    delete itemIcon;
    delete downloadIcon;
    delete rateIcon;
    delete newCategoryIcon;
}

void online_manager::create() {
    // The entries share these two icons, those that background listing adds later too, so both are
    // realized before the base class creates the child windows.
    categoryIcon->create();
    itemIcon->create();
    FXDialogBox::create();
}

// Returns 1, with nothing created or shown, when the first listing failed; otherwise shows the
// window and returns 0 at once, without waiting for it to close. The statuses -3 and -1 have their
// own texts, and others are shown with the sign turned, -5 as "error no. 5".
FXuint online_manager::execute(FXuint placement) {
    if (loadStatus != 0) {
        FXString text;
        if (loadStatus == -3)
            text = langText("There is a problem with network connection, Online Manager cannot be started right now.",
                            "Wystąpił problem z połączeniem sieciowym, nie można teraz uruchomić Menedżera online.");
        else if (loadStatus == -1)
            text = langText("There is a problem with network connection (cannot resolve host's IP address, nameserver "
                            "problem?), Online Manager cannot be started right now.",
                            "Wystąpił problem z połączeniem sieciowym (nie można ustalić adresu IP hosta, problem z "
                            "serwerem DNS?), nie można teraz uruchomić Menedżera online.");
        else
            text.format(langText("There is a problem with network connection (error no. %d), Online Manager cannot be "
                                 "started right now.",
                                 "Wystąpił problem z połączeniem sieciowym (błąd nr. %d), nie można teraz uruchomić "
                                 "Menedżera online."),
                        -loadStatus);
        // The box belongs to the owner because this window has not been created yet at this point.
        myMessageBox::warning(getOwner(), MBOX_OK,
                              langText("Problem With Network Connection", "Problem z połączeniem"), "%s", text.text());
        return 1;
    }
    create();
    if (getWidth() < getDefaultWidth()) resize(getDefaultWidth(), getHeight());
    showAtStoredPlace(this, SECTION, placement);
    return 0;
}

void online_manager::hide() {
    // Saved before the base class hides the window, so every way of closing that ends in hide()
    // keeps the geometry.
    saveDialogGeometry(this, SECTION);
    FXDialogBox::hide();
}

// ---- Entries ---------------------------------------------------------------------------

FXTreeItem* online_manager::appendEntry(FXTreeItem* parent, const char* label, FXIcon* icon, FXival data,
                                        bool draggable) {
    // The data pointer holds a number that is also the key in entryOf: an item's id as it is, a
    // category's id negated. Item 7 and category 7 thus share one map as 7 and -7, and the sign
    // tells the kind.
    FXTreeItem* entry = tree->appendItem(parent, label, icon, icon, (void*)data);
    entry->setDraggable(draggable);
    entryOf[data] = entry;
    return entry;
}

// Builds an entry that no tree owns. It stands in entryOf, so a listing does not add the item
// twice, and in hiddenItems, from which applyVisibility takes it back into the tree or the
// destructor deletes it.
FXTreeItem* online_manager::newDetachedItem(const char* question, int id) {
    FXTreeItem* entry = new FXTreeItem(treeLabel(question), itemIcon, itemIcon, (void*)(FXival)id);
    entry->setDraggable(true);
    entryOf[id] = entry;
    hiddenItems[id] = entry;
    return entry;
}

// Finds only entries that are in the tree. A detached item stands in both maps with the same
// pointer and gives null, as does an unknown key. Key 0 gives null as well, which callers such as
// addCategory take for the top level.
FXTreeItem* online_manager::findEntry(FXival data) {
    auto found = entryOf.find(data);
    if (found == entryOf.end()) return nullptr;
    auto hidden = hiddenItems.find((int)data);
    if (data > 0 && hidden != hiddenItems.end() && hidden->second == found->second) return nullptr;
    return found->second;
}

void online_manager::sortChildren(FXTreeItem* entry) {
    if (entry)
        tree->sortChildItems(entry);
    else
        tree->sortRootItems();
}

// This only sets the function; entries already in the tree keep their places until sortChildren or
// onCmdSortOrder sorts them.
void online_manager::applySortFunction(int row) { tree->setSortFunc(sortFunctions[row == 1 || row == 2 ? row : 0]); }

// ---- Listing ---------------------------------------------------------------------------

void online_manager::scheduleLoads(std::vector<FXTreeItem*>* list) {
    // One background list per window: a newer one replaces it; the
    // categories left out are listed when the user expands them.
    delete pendingLoads;
    // The window owns the list from here on. onChoreLoadNext recognizes a replacement by this
    // pointer having changed.
    pendingLoads = list;
    getApp()->addChore(this, ID_LOAD_NEXT);
}

// Lists a category, or the top level for null, and returns 0 or the server's negative error. Depth
// 0 lists this level alone, depth 1 also queues its subcategories for the background, and a
// negative depth goes down the whole branch at once, since it only gets more negative. A level
// listed before is not requested again; only its subcategories are looked at.
int online_manager::loadCategory(FXTreeItem* entry, int depth) {
    int id = entry ? entryServerId(entry) : 0;
    if (!loadedCategories.count(id)) {
        void** list = nullptr;
        int n = vd_net_list_categories(&list, id);
        // The id has not been entered in loadedCategories yet, so after a failure the next
        // expansion asks the server again.
        if (n < 0) return n;
        std::vector<FXTreeItem*>* background = depth == 1 ? new std::vector<FXTreeItem*>() : nullptr;
        for (int i = 0; i < n && list[i]; i++) {
            u32 childId = net_entry_u32(list[i], 0);
            FXTreeItem* child = appendEntry(entry, (const char*)list[i] + NET_CAT_ENTRY_TEXT, categoryIcon,
                                            -(FXival)childId, true);
            if (background) background->push_back(child);
        }
        free_net_list(list);
        // scheduleLoads takes the list over; an empty one, or the null of other depths, is
        // disposed of here.
        if (background && !background->empty())
            scheduleLoads(background);
        else
            delete background;
        // The top level holds categories only. The call for the questions names no category while
        // its results are filed under id, so it has to stay directly behind the category listing
        // for that same id.
        if (id != 0) {
            net_question_entry** questions = nullptr;
            int m = vd_net_list_questions(&questions);
            for (int i = 0; i < m && questions[i]; i++) {
                int itemId = (int)net_entry_u32(questions[i], 0);
                int parentItem = (int)net_entry_u32(questions[i], 4);
                float average = net_entry_f32(questions[i], 8);
                // An item this program published or proposed meanwhile is in the tree already.
                if (itemId < 1 || entryOf.count(itemId)) continue;
                // An item that is cached already keeps the rating it has.
                if (!itemCache.count(itemId)) itemRatings[itemId] = average;
                // The parent key follows the sign rule of the entries: a proposal to item 12 gets
                // 12, a plain item of category 5 gets -5. The answer is left null, which is how
                // onClicked and prefetchAnswer know that it is still to be fetched.
                elem_queue_special* record = cacheServerItem(itemId, questions[i] + NET_QUESTION_ENTRY_TEXT, nullptr,
                                                             id, parentItem ? parentItem : -id);
                // Too low for the threshold: the item is kept detached, so that a lower threshold
                // can show it without another request.
                if (!shownAtThreshold(average, visibilityThreshold)) {
                    newDetachedItem(record->q, itemId);
                    continue;
                }
                FXTreeItem* parent = entry;
                int key = parentItem;
                // Up the chain of proposals to the nearest one in the tree.
                for (size_t step = 0; key && step <= itemCache.size(); step++) {
                    if (FXTreeItem* found = findEntry(key)) {
                        parent = found;
                        break;
                    }
                    auto cached = itemCache.find(key);
                    if (key < 0 || cached == itemCache.end()) break;
                    key = cached->second->parentKey;
                }
                appendEntry(parent, treeLabel(record->q), itemIcon, itemId, true);
            }
            free_net_list((void**)questions);
        }
        // The categories were appended before the questions, so the first item entry ends the
        // walk.
        if (depth < 0)
            for (FXTreeItem* child = entry ? entry->getFirst() : tree->getFirstItem(); child && isCategoryEntry(child);
                 child = child->getNext())
                loadCategory(child, depth - 1);
        loadedCategories.insert(id);
        return 0;
    }
    if (depth == 0) return 0;
    std::vector<FXTreeItem*> children;
    for (FXTreeItem* child = entry ? entry->getFirst() : tree->getFirstItem(); child; child = child->getNext())
        if (isCategoryEntry(child)) children.push_back(child);
    // A background list still being worked off is not replaced here: the subcategories are then
    // listed at once, at depth 0 when the call came with 1.
    if (depth >= 1 && !pendingLoads) {
        if (!children.empty()) scheduleLoads(new std::vector<FXTreeItem*>(children));
    } else {
        for (FXTreeItem* child : children) loadCategory(child, depth - 1);
    }
    return 0;
}

// Lists one category per run and queues itself again, so the window can handle events between two
// requests.
long online_manager::onChoreLoadNext(FXObject*, FXSelector, void*) {
    if (!pendingLoads) return 1;
    // Another wait is running: try again a little later, without spinning.
    if (mainWindow->isNetBusy()) {
        getApp()->addTimeout(this, ID_LOAD_NEXT, 100);
        return 1;
    }
    FXTreeItem* next = pendingLoads->front();
    // Taken off the list before the request, so a category that fails is not tried over and over;
    // it stays unlisted until the user expands it.
    pendingLoads->erase(pendingLoads->begin());
    std::vector<FXTreeItem*>* list = pendingLoads;
    loadCategory(next, 0);
    // Events handled during the request may have replaced or deleted the list, so the saved
    // pointer is only compared, never followed.
    if (pendingLoads != list) return 1;  // replaced meanwhile
    if (pendingLoads->empty()) {
        delete pendingLoads;
        pendingLoads = nullptr;
    } else {
        getApp()->addChore(this, ID_LOAD_NEXT);
    }
    return 1;
}

// ---- Tree bookkeeping ----------------------------------------------------------------

long online_manager::onExpanded(FXObject*, FXSelector, void* ptr) {
    FXTreeItem* entry = (FXTreeItem*)ptr;
    if (mainWindow->isNetBusy() || !isCategoryEntry(entry)) return 1;
    // The progress dialog is opened only for a category that has not been listed; for a listed one
    // the call merely sees to its subcategories, mostly in the background.
    if (loadedCategories.count(entryServerId(entry))) {
        loadCategory(entry, 1);
    } else {
        netWait wait(this);
        loadCategory(entry, 1);
    }
    // Listing appends in the server's order, and background listing does not sort, so the order is
    // set when the entries come into sight.
    sortChildren(entry);
    expandedEntries.insert(entry);
    return 1;
}

long online_manager::onCollapsed(FXObject*, FXSelector, void* ptr) {
    expandedEntries.erase((FXTreeItem*)ptr);
    return 1;
}

long online_manager::onSelected(FXObject*, FXSelector, void* ptr) {
    selectedEntries.insert((FXTreeItem*)ptr);
    return 1;
}

long online_manager::onDeselected(FXObject*, FXSelector, void* ptr) {
    selectedEntries.erase((FXTreeItem*)ptr);
    return 1;
}

long online_manager::onSwitchFocus(FXObject*, FXSelector, void*) {
    if (getOwner()) getOwner()->setFocus();
    return 1;
}

// ---- Sort order and visibility -------------------------------------------------------

long online_manager::onCmdSortOrder(FXObject*, FXSelector, void*) {
    applySortFunction(sortList->getCurrentItem());
    tree->sortRootItems();
    // Only the open branches need sorting now; a collapsed one is sorted by onExpanded when it
    // opens.
    for (FXTreeItem* e : expandedEntries) tree->sortChildItems(e);
    tree->setFocus();
    if (tree->getCurrentItem()) tree->makeItemVisible(tree->getCurrentItem());
    return 1;
}

long online_manager::onCmdVisibility(FXObject*, FXSelector, void*) {
    // applyVisibility needs both thresholds, since it touches only the items whose average lies
    // between them.
    float old = visibilityThreshold;
    visibilityThreshold = visibilityThresholdOf(visibilityList->getCurrentItem());
    applyVisibility(old);
    return 1;
}

// Takes an item out of the tree without deleting it, so that the same entry, its selected state
// included, can return later. The proposals have to leave it first, or they would disappear
// together with it.
void online_manager::hideEntry(FXTreeItem* entry) {
    if (entry == tree->getCurrentItem())
        mainWindow->showBrowsingTexts(langText("Online Learning Databases.", "Bazy nauki online."), "");
    // Its proposals stay in sight, one level up.
    FXTreeItem* parent = entry->getParent();
    while (FXTreeItem* child = entry->getFirst()) tree->moveItem(nullptr, parent, child);
    tree->extractItem(entry);
    forgetEntry(entry);
    hiddenItems[entryServerId(entry)] = entry;
}

// Finds where a hidden item goes when it returns. It climbs the parent keys past hidden items
// only: with 30 under 20 and 20 hidden in category 5, the keys run 20, then -5, and the category
// is the answer. Null means the top level to the tree.
FXTreeItem* online_manager::attachmentPoint(int id) {
    elem_queue_special* own = itemCache.count(id) ? itemCache[id] : nullptr;
    if (!own) return nullptr;
    int key = own->parentKey;
    for (size_t step = 0; step <= itemCache.size(); step++) {
        if (FXTreeItem* found = findEntry(key)) return found;
        auto cached = itemCache.find(key);
        if (key < 0 || cached == itemCache.end() || !hiddenItems.count(key)) break;
        key = cached->second->parentKey;
    }
    // A chain that ends nowhere: the item's own category, as listing does.
    return findEntry(-(FXival)own->ctgr);
}

void online_manager::applyVisibility(float oldThreshold) {
    // The bounds match in both directions. Going from 0.5 to 2.0 hides averages of 1.3 and of
    // exactly 2.0 but not 2.1; going back brings the same two in again. An unchanged threshold
    // selects nothing.
    if (visibilityThreshold > oldThreshold) {
        for (auto& rating : itemRatings) {
            if (!(rating.second > oldThreshold && rating.second <= visibilityThreshold)) continue;
            if (FXTreeItem* entry = findEntry(rating.first)) hideEntry(entry);
        }
        return;
    }
    FXTreeItem* current = tree->getCurrentItem();
    bool currentMissing = !current || !current->isSelected();
    // A copy, because the loop erases from hiddenItems.
    std::vector<std::pair<int, FXTreeItem*>> candidates(hiddenItems.begin(), hiddenItems.end());
    std::vector<FXTreeItem*> parents, reinserted;
    for (auto& hidden : candidates) {
        float average = itemRatings.count(hidden.first) ? itemRatings[hidden.first] : -1.0f;
        if (!(average > visibilityThreshold && average <= oldThreshold)) continue;
        FXTreeItem* point = attachmentPoint(hidden.first);
        // Its proposals went up to its parent when it was hidden, whatever kind that is.
        std::vector<FXTreeItem*> proposals;
        if (point)
            for (FXTreeItem* child = point->getFirst(); child; child = child->getNext()) {
                // Gathered before anything is moved, since moving an entry changes the chain of
                // siblings being walked. This also makes the order of return unimportant: if
                // proposal 20 comes back before its item 12, it waits under the attachment point
                // and is moved below 12 here.
                auto cached = itemCache.find(entryServerId(child));
                if (cached != itemCache.end() && cached->second->parentKey == hidden.first) proposals.push_back(child);
            }
        // From now on findEntry sees the item again, so candidates later in the loop can attach to
        // it.
        hiddenItems.erase(hidden.first);
        tree->appendItem(point, hidden.second);
        for (FXTreeItem* p : proposals) tree->moveItem(nullptr, hidden.second, p);
        // Appending sends no selection message, so the set is brought up to date by hand.
        if (hidden.second->isSelected()) selectedEntries.insert(hidden.second);
        parents.push_back(point);
        reinserted.push_back(hidden.second);
    }
    // A parent may occur several times, which merely repeats the sort; null sorts the top level.
    for (FXTreeItem* p : parents) sortChildren(p);
    if (!currentMissing) return;
    FXTreeItem* chosen = nullptr;
    int marked = 0;
    for (FXTreeItem* e : reinserted)
        if (e->isSelected()) {
            chosen = e;
            marked++;
        }
    // A returned entry is shown only when nothing selected was current before and exactly one of
    // them is still marked; among several there would be no clear choice.
    if (marked != 1) return;
    tree->setCurrentItem(chosen);
    onClicked(nullptr, 0, nullptr);
}

// ---- Showing entries -----------------------------------------------------------------

const char* onlineBrowsingStatus() {
    return langText("Network Manager browsing mode.", "Przeglądanie baz online.");
}

// Adds to the counters for the whole branch below the entry. Only what is in the tree counts, so
// hidden items and categories not yet listed are left out, while proposals count as items.
void online_manager::countBelow(FXTreeItem* entry, int& items, int& categories) {
    for (FXTreeItem* child = entry->getFirst(); child; child = child->getNext()) {
        (isCategoryEntry(child) ? categories : items)++;
        countBelow(child, items, categories);
    }
}

void online_manager::showCategorySummary(FXTreeItem* entry) {
    int items = 0, categories = 0;
    countBelow(entry, items, categories);
    mainWindow->apply_fonts();
    FXString text;
    text.format(langText("Online Learning Databases.\nCategory: %s\nItems: %d\nSubcategories: %d",
                         "Bazy nauki online.\nKategoria: %s\nElementów: %d\nPodkategorii: %d"),
                entry->getText().text(), items, categories);
    mainWindow->showBrowsingTexts(text.text(), "");
}

long online_manager::onClicked(FXObject*, FXSelector, void*) {
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry || mainWindow->isNetBusy()) return 1;
    mainWindowServices* w = mainWindow;
    w->showReadOnlyBrowsing(onlineBrowsingStatus());
    if (isCategoryEntry(entry)) {
        showCategorySummary(entry);
    } else {
        int id = entryServerId(entry);
        elem_queue_special* record = itemCache.count(id) ? itemCache[id] : nullptr;
        w->showQuestion(record ? record->q : "", PREFIX_NONE);
        if (record && !record->a) {
            // The chore carries the id rather than the entry, so the answer can be cached even if
            // the entry has left the tree by then. The answer area is emptied now because
            // onChoreFetchAnswer fills it only while it is empty.
            getApp()->addChore(this, ID_FETCH_ANSWER, (void*)(FXival)id);
            w->showAnswer("");
        } else {
            w->showAnswer(record ? record->a : "");
        }
    }
    // The neighbours are looked up when the chores run, so sorting or listing in between is taken
    // into account.
    getApp()->addChore(this, ID_PREFETCH_NEXT, entry);
    getApp()->addChore(this, ID_PREFETCH_PREV, entry);
    return 1;
}

long online_manager::onChoreFetchAnswer(FXObject*, FXSelector, void* ptr) {
    int id = (int)(FXival)ptr;
    if (mainWindow->isNetBusy()) {
        // The timeout comes back to this same handler with the same id until the connection is
        // free.
        getApp()->addTimeout(this, ID_FETCH_ANSWER, 100, ptr);
        return 1;
    }
    char* answer = nullptr;
    int result;
    {
        // The inner block ends the wait, and with it the progress dialog, before a warning can
        // open.
        netWait wait(this);
        result = vd_net_get_answer(&answer, id);
    }
    if (result < 0) {
        myMessageBox::warning(this, MBOX_OK, langText("Network I/O Error", "Błąd we/wy"), "%s",
                              langText("I/O error, cannot download the answer.",
                                       "Błąd we/wy, nie można pobrać odpowiedzi."));
        return 1;
    }
    if (!answer) return 1;
    cacheServerAnswer(id, answer);
    free(answer);
    FXTreeItem* current = tree->getCurrentItem();
    // The user may have moved on during the wait, so the text is shown only if this item is still
    // current and the answer area still empty. A category never matches, its data being negative.
    if (current && (FXival)current->getData() == id && mainWindow->getAnswerArea()->getLength() == 0)
        mainWindow->showAnswer(itemCache[id]->a);
    return 1;
}

// Fetches ahead quietly: there is no progress dialog and no message. After a failure the answer
// stays null, and a click on the item requests it in the usual way.
void online_manager::prefetchAnswer(FXTreeItem* entry) {
    if (!entry || mainWindow->isNetBusy() || isCategoryEntry(entry)) return;
    int id = entryServerId(entry);
    auto cached = itemCache.find(id);
    if (cached == itemCache.end() || cached->second->a) return;
    char* answer = nullptr;
    if (vd_net_get_answer(&answer, id) >= 0 && answer) cacheServerAnswer(id, answer);
    free(answer);
}

long online_manager::onChorePrefetchNext(FXObject*, FXSelector, void* ptr) {
    prefetchAnswer(((FXTreeItem*)ptr)->getNext());
    return 1;
}

long online_manager::onChorePrefetchPrev(FXObject*, FXSelector, void* ptr) {
    prefetchAnswer(((FXTreeItem*)ptr)->getPrev());
    return 1;
}

// True only when both texts match the cached ones. An item whose answer has not been fetched gives
// false, as there is nothing to compare with.
bool online_manager::isCurrentItemUnchanged(const char* question, const char* answer) {
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry || isCategoryEntry(entry)) return false;
    auto cached = itemCache.find(entryServerId(entry));
    if (cached == itemCache.end()) return false;
    return !strcmp(cached->second->q, question) && cached->second->a && !strcmp(cached->second->a, answer);
}

// ---- For the knowledge manager ---------------------------------------------------------

void online_manager::addCategory(int parentId, const char* name, int newId) {
    FXTreeItem* parent = findEntry(-(FXival)parentId);
    // Parent 0 is the top level, where a null entry is expected; another parent that is not in the
    // tree means there is no place to show the category.
    if (!parent && parentId != 0) return;
    for (FXTreeItem* child = parent ? parent->getFirst() : tree->getFirstItem(); child; child = child->getNext())
        if (isCategoryEntry(child) && child->getText() == name) return;
    appendEntry(parent, name, categoryIcon, -(FXival)newId, false);
    sortChildren(parent);
    // Entered as listed, so expanding the new category does not request it from the server.
    loadedCategories.insert(newId);
}

// Does nothing for an id below 1, an item already known or a category that is not in the tree. The
// entry is not sorted in; sortCategory does that, once for a whole series of items.
void online_manager::addPublishedItem(const char* question, const char* answer, int id, int categoryId) {
    if (id < 1 || entryOf.count(id)) return;
    FXTreeItem* parent = findEntry(-(FXival)categoryId);
    if (!parent) return;
    const char* label = cacheServerItem(id, question, answer, categoryId, -categoryId)->q;
    // A new item has no evaluation and counts as -1, so only a threshold below that shows it. At
    // the default of -0.00001 it is kept detached, and the rating stored at the end lets
    // applyVisibility find it when the threshold is lowered.
    if (visibilityThreshold < -1.0f)
        appendEntry(parent, treeLabel(label), itemIcon, id, true);
    else
        newDetachedItem(label, id);
    itemRatings[id] = -1.0f;
}

void online_manager::sortCategory(int categoryId) {
    if (FXTreeItem* entry = findEntry(-(FXival)categoryId)) sortChildren(entry);
}

// ---- Closing ---------------------------------------------------------------------------

long online_manager::onClose(FXObject*, FXSelector, void*) {
    mainWindow->endBrowsing();
    FXDialogBox::onCmdCancel(this, FXSEL(SEL_COMMAND, ID_CANCEL), nullptr);
    // The window lives on, hidden, until the main window deletes it, and no request may start in
    // that time.
    const FXSelector chores[] = {ID_FETCH_ANSWER, ID_PREFETCH_NEXT, ID_PREFETCH_PREV, ID_LOAD_NEXT};
    for (FXSelector c : chores) {
        getApp()->removeChore(this, c);
        getApp()->removeTimeout(this, c);
    }
    delete pendingLoads;
    // The destructor deletes this pointer too, so it must not keep the old address.
    pendingLoads = nullptr;
    // The window cannot be deleted inside its own message handler, so the main window is asked to
    // do it once this one has returned.
    getApp()->addChore(mainWindow, mainWindowIds::ID_DELETE_ONLINE_MANAGER);
    return 1;
}
