// The search results window: its layout and stored settings, filling and
// sorting the rows, showing a row's item in the main window, closing back to
// Find, and the main window's commands on the item it shows.
#include "collection/search_results.h"

#include <fxkeys.h>

#include <algorithm>
#include <type_traits>

#include "collection/collection_icons.h"
#include "collection/km_icons.h"
#include "collection/manager_dialogs.h"
#include "engine/categories.h"
#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/dialog_icons.h"
#include "framework/hotkey_button.h"
#include "framework/item_names.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "framework/shortcuts.h"

// clang-format off
FXDEFMAP(search_results) search_resultsMap[] = {
    // Closing, showing rows.
    FXMAPFUNC(SEL_COMMAND, search_results::ID_CANCEL, search_results::onCmdCancel),
    FXMAPFUNC(SEL_CLOSE, 0, search_results::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_ACCEPT, search_results::onCmdShowIt),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_EDIT, search_results::onCmdShowIt),
    FXMAPFUNC(SEL_DOUBLECLICKED, search_results::ID_RESULT_LIST, search_results::onCmdShowIt),
    FXMAPFUNC(SEL_SELECTED, search_results::ID_RESULT_LIST, search_results::showCurrentRow),
    FXMAPFUNC(SEL_UPDATE, search_results::ID_RESULT_LIST, search_results::onUpdList),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SWITCH_FOCUS, search_results::onSwitchFocus),
    FXMAPFUNC(SEL_CHORE, search_results::ID_CHECK_ROWS, search_results::onChoreCheckRows),
    // Sorting.
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SORT_BY, search_results::onCmdSortBy),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SORT_DIRECTION, search_results::onCmdSortDirection),
    // The main window's commands on the shown item.
    FXMAPFUNC(SEL_COMMAND, search_results::ID_DELETE_SHOWN, search_results::onCmdDeleteShown),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_MOVE_SHOWN_TO_QUEUE, search_results::onCmdMoveShownToQueue),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SHOWN_SWAPPED, search_results::onCmdShownSwapped),
    // Commands on the selected rows.
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, search_results::ID_RESULT_LIST, search_results::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_DELETE_SELECTED, search_results::onCmdDeleteSelected),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_MOVE_SELECTED_TO_QUEUE, search_results::onCmdMoveSelectedToQueue),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_CHANGE_CATEGORY, search_results::onCmdChangeCategory),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SET_IMAGES, search_results::onCmdSetImages),
    FXMAPFUNC(SEL_COMMAND, search_results::ID_SET_SOUNDS, search_results::onCmdSetSounds),
    FXMAPFUNCS(SEL_COMMAND, search_results::ID_EXPORT_TN, search_results::ID_EXPORT_CSV, search_results::onCmdExport),
};
// clang-format on

FXIMPLEMENT(search_results, FXDialogBox, search_resultsMap, ARRAYNUMBER(search_resultsMap))

bool search_results::sortAscending = false;
// Borrowed, not owned: the constructor points it at the queueIcon of the window built last, and
// the destructor clears it only while it still points at its own icon. An older window that ends
// after a newer one was built thus leaves the newer one's icon in place.
FXIcon* search_results::sortQueueIcon = nullptr;

namespace {

// The registry section for both the window's place and size and the sort direction. A change to it
// makes the window start from the defaults for users with stored settings.
const char kSection[] = "Search Results";

// Rows checked against the lists between two steps of the check.
const FXint kRowsPerCheck = 4096;

// The texts of the six orders, English and Polish.
const char* const kOrders[SORT_ORDER_COUNT][2] = {
    {"category and question", "kategorii i pytaniu"},
    {"question", "pytaniu"},
    {"number of reviews", "liczbie powtórek"},
    {"day of next scheduled review", "dniu następnej powtórki"},
    {"similarity of question", "podobieństwie pytania"},
    {"lifetime in learning process", "czas istnienia w procesie nauki"},
};

}  // namespace

// Builds an empty window; fillList puts the rows in afterwards. The category set is not copied:
// fillList searches through this pointer at each pass, so the caller must keep the array alive
// until the filling has ended.
search_results::search_results(FXWindow* owner, int* categories)
    : FXDialogBox(owner, FXString::null, DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MAXIMIZE | DECOR_RESIZE,
                  0, 0, 0, 0, 1, 1, 1, 1, 0, 0),
      searchCategoriesRef(categories) {
    placeAsStored(this, kSection, 610, 460);
    // The database counts as changed, though no item is.
    mark_db_modified_time();
    FXRegistry& reg = getApp()->reg();
    // Widgets of the toolkit do not own the icons they are given, so the window keeps these
    // pointers itself and frees them in its destructor.
    windowIcon = new FXXPMIcon(getApp(), searchResultsIconXpm);
    itemIcon = new FXXPMIcon(getApp(), itemIconXpm, getApp()->getBaseColor(), IMAGE_ALPHACOLOR);
    queueIcon = new FXXPMIcon(getApp(), queuedIconXpm, getApp()->getBaseColor(), IMAGE_ALPHACOLOR);
    // The position in this list is the index into menuIcons, so the order is part of the meaning.
    // If MENU_ICON_COUNT grew without an entry here, the array's last pointers would be null and
    // would go to FXXPMIcon.
    const char** menuXpms[MENU_ICON_COUNT] = {renameIconXpm, deleteIconXpm, toQueueIconXpm, kmChangeCategoryXpm,
                                              kmImagesXpm,   soundIconXpm,  exportIconXpm};
    for (int i = 0; i < MENU_ICON_COUNT; i++) menuIcons[i] = new FXXPMIcon(getApp(), menuXpms[i]);
    setIcon(windowIcon);
    sortQueueIcon = queueIcon;

    // The toolkit's packer gives out space in the order the children are made. The bottom row must
    // therefore come before the frame of the list, which fills whatever is left.
    FXHorizontalFrame* bottom = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(bottom, langText("Sort by:", "Sortuj po:"), nullptr, LAYOUT_CENTER_Y);
    sortByBox = new FXListBox(bottom, this, ID_SORT_BY, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    // The position in the box is the sort order itself: getCurrentItem() is passed on as the order
    // to sortKeyOf and sortMatchRows. The texts in kOrders must stay in the sequence of the SORT_
    // values.
    for (const auto& order : kOrders) sortByBox->appendItem(langText(order[0], order[1]));
    sortByBox->setNumVisible(SORT_ORDER_COUNT);
    directionBox = new FXListBox(bottom, this, ID_SORT_DIRECTION, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    // Position 0 is descending and 1 ascending; the constructor and onCmdSortDirection both count
    // on these two numbers.
    directionBox->appendItem(langText("Descending", "Malejąco"));
    directionBox->appendItem(langText("Ascending", "Rosnąco"));
    directionBox->setNumVisible(2);
    myHorizontalFrame* buttons = new myHorizontalFrame(bottom, LAYOUT_RESERVED_1 | LAYOUT_RIGHT | LAYOUT_CENTER_Y | PACK_UNIFORM_WIDTH,
                                                       0, 0, 0, 0, 0, 0, 0, 0);
    new myButton(buttons, langText("&Cancel", "&Anuluj"), nullptr, this, ID_CANCEL,
                 BUTTON_NORMAL | LAYOUT_CENTER_Y, 0, 0, 0, 0, 16, 16, 3, 3);
    showButton = new myButton(buttons, langText("&Show it", "&Pokaż"), nullptr, this, ID_ACCEPT,
                              BUTTON_NORMAL | BUTTON_DEFAULT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 16, 16, 3, 3);

    FXHorizontalFrame* frame = new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                                     0, 0, 0, 0, 0, 0, 0, 0);
    resultList = new itemList(frame, this, ID_RESULT_LIST, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                              true);
    resultList->setFocus();

    // The remembered order may lie outside the box's range. With six orders, 5 is taken as it is,
    // while -1 or 6 falls back to 0.
    int order = theApp->find_sort_by;
    sortByBox->setCurrentItem(order >= 0 && order < SORT_ORDER_COUNT ? order : 0);
    // The key has to match, letter for letter, the one onCmdSortDirection writes and deletes. A
    // missing entry reads as descending.
    sortAscending = reg.readBoolEntry(kSection, "sort_asscending", false);
    directionBox->setCurrentItem(sortAscending ? 1 : 0);

    // Held for as long as the window is open. Both ways out, closeToFind and onCmdShowIt, give it
    // back with OK_FREE; a new way of closing would have to do the same.
    if (mainWindow) mainWindow->holdOk(OK_HELD_FOR_RESULTS);
    FXAccelTable* keys = getAccelTable();
    keys->addAccel(MKUINT(KEY_Delete, 0), this, FXSEL(SEL_COMMAND, ID_DELETE_SELECTED));
    if (theApp->shortCuts) {
        // The user's own keys of the main window's commands that act here.
        const struct {
            int slot;
            FXObject* target;
            FXSelector message;
        } user[] = {{44, this, FXSEL(SEL_COMMAND, ID_SWITCH_FOCUS)},
                    {38, this, FXSEL(SEL_COMMAND, ID_CHANGE_CATEGORY)},
                    {42, mainWindow, FXSEL(SEL_COMMAND, mainWindowIds::ID_ITEM_STATISTICS)}};
        // A code of 0 means the slot has no key, and the target is null when there is no main
        // window; either way the entry is passed over.
        for (const auto& u : user)
            if (theApp->shortCuts->codes[u.slot] && u.target)
                keys->addAccel(accelKeyOf(theApp->shortCuts->codes[u.slot]), u.target, u.message);
    }
}

// The chore goes first, as the application would otherwise call a deleted window. The rows are
// taken out of the list and released before the icons they point to are deleted, and all of this
// happens before the base class destroys the list itself.
search_results::~search_results() {
    getApp()->removeChore(this, ID_CHECK_ROWS);
    mark_db_modified_time();
    releaseRows(resultList->takeRows());
    if (sortQueueIcon == queueIcon) sortQueueIcon = nullptr;
    delete windowIcon;
    delete itemIcon;
    delete queueIcon;
    for (FXIcon* icon : menuIcons) delete icon;
}

// The rows share these two icons and may enter the list at any time after the window is created.
// The toolkit can draw an icon only once it has been created, so this is done here for both,
// whether or not a row uses them yet.
void search_results::create() {
    itemIcon->create();
    queueIcon->create();
    // A stored or default size narrower than the bottom row would cut it off.
    if (getWidth() < getDefaultWidth()) setWidth(getDefaultWidth());
    FXDialogBox::create();
}

// Both closeToFind and onCmdShowIt end here, so the geometry is stored on either way out, while
// the window still stands where the user left it.
void search_results::hide() {
    saveDialogGeometry(this, kSection);
    FXDialogBox::hide();
}

// The value is 0 in every case and tells nothing about how the window was closed. The outcome
// reaches the main window through closeToFind or onCmdShowIt.
FXuint search_results::execute(FXuint placement) {
    create();
    showAtStoredPlace(this, kSection, placement);
    return 0;
}

// ---- Filling ----

FXString search_results::rowText(int category, const char* question) {
    // The cache has one path for each category and is indexed by category number. When the number
    // of categories no longer fits, all paths are dropped and made again on demand. With 5
    // categories, 0 to 4 use the cache, and a row with category 5 or -1 gets its text without it.
    if ((int)paths.size() != categories_count) paths.assign((size_t)categories_count, FXString::null);
    if (category < 0 || category >= (int)paths.size()) return itemRowText(category, question);
    // Many rows share a category: its path is made once.
    if (paths[category].empty()) paths[category] = categoryPath(category);
    return itemRowText(category, question, paths.data());
}

// Exactly one of item and queued is expected to be set, and queued decides the icon. The row
// belongs to the caller until it is handed to the list: fillList must delete the rows of a pass it
// abandons.
matchRow* search_results::makeRow(elem* item, elem_queue* queued, int category, const char* question) {
    FXString text = rowText(category, question);
    return new matchRow(text, queued ? queueIcon : itemIcon, item, queued);
}

// Unlike releaseShownItem, this does not write the shown item's edits back. The notes on freed
// records go last, when no row is left that could be tested against them; kept, they could make a
// new row at a reused address look gone.
void search_results::clearList() {
    resultList->clearItems();
    paths.clear();
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    shownElem = nullptr;
    shownElq = nullptr;
    check.running = false;
    getApp()->removeChore(this, ID_CHECK_ROWS);
    forgetFreed();
}

void search_results::appendElem(elem* item) { resultList->appendItem(makeRow(item, nullptr, item->ctgr, item->q)); }

void search_results::appendElq(elem_queue* item) { resultList->appendItem(makeRow(nullptr, item, item->ctgr, item->q)); }

namespace {

// Appends the rows of one list's matches after start (from the list's head
// when start is null), a step at a time; false when a step says to stop, or
// when the search gave up (then *error points to its message).
template <class T, class Make, class Step>
bool appendMatches(T* start, int* catSet, std::vector<matchRow*>& rows, Make make, Step step, char** error) {
    // The last match found is where the next search starts, so start itself is never appended:
    // fillList pushes it beforehand. A null next marks the end of the list and the only successful
    // return. The step after each row lets the work be stopped between matches that lie close
    // together.
    for (T* at = start;;) {
        T* next = nullptr;
        if (!findElInSteps(at, catSet, error, next, step)) return false;
        if (*error) return false;
        if (!next) return true;
        rows.push_back(make(next));
        at = next;
        if (!step()) return false;
    }
}

}  // namespace

bool search_results::fillList(elem* firstElem, elem_queue* firstElq) {
    // Gathers the matches in a vector outside the list, sorts them there and hands them over in
    // one go, so a search that is stopped never leaves a half-filled list. Items come first and
    // queued items second, until the sort mixes them.
    clearList();
    steppedWork work(getOwner(), langText("Matched Elements", "Pasujące elementy"),
                     langText("Loading items...", "Wczytywanie elementów..."));
    const int order = sortByBox->getCurrentItem();
    theApp->find_sort_by = order;
    const bool caseSensitive = theApp->searchCaseSensitive;
    std::vector<uint32_t> pattern, buffer;
    // The pattern is the same for all rows, so it is made once, before the first key is computed.
    if (order == SORT_SIMILARITY) pattern = similarityPattern(mainWindow->getFindQuestion(), caseSensitive);
    // Each row gets its sort key as it is made, from the item at hand.
    auto make = [&](auto* item) {
        // The lambda is compiled once for learning items and once for queued ones. The branch must
        // be decided at compile time, since an elem_queue* cannot be assigned to an elem*, even in
        // a branch that never runs.
        constexpr bool queued = std::is_same<decltype(item), elem_queue*>::value;
        elem* learning = nullptr;
        elem_queue* waiting = nullptr;
        if constexpr (queued)
            waiting = item;
        else
            learning = item;
        matchRow* r = makeRow(learning, waiting, item->ctgr, item->q);
        // Ordering by row text needs nothing beyond the text the row already has, so question and
        // key are left alone.
        if (order == SORT_ROW_TEXT) return r;
        r->question = item->q;
        r->key = sortKeyOf(order, learning, waiting, pattern, caseSensitive, buffer);
        return r;
    };
    // A scope of 2 leaves out the learning items and 1 leaves out the queue; with another value,
    // such as 0, both lists are searched.
    const int scope = theApp->searchScope;
    // The caller found the first matches; a fill started again, after a
    // change to the items the rows read, looks from the lists' heads.
    bool withItems = scope != 2 && firstElem;
    auto step = [&work] { return work.step(); };
    std::vector<matchRow*> found;
    char* error = nullptr;
    // This body may run more than once, so it first undoes what an abandoned pass left: its rows,
    // its error and the freed records noted so far, which cannot concern rows made anew from the
    // lists as they are now.
    const bool filled = work.through([&] {
        for (matchRow* r : found) delete r;
        found.clear();
        forgetFreed();
        error = nullptr;
        bool complete = true;
        // On the first pass a null firstElem skips the learning items altogether, while a null
        // firstElq has the queue searched from its head. With scope 0, no firstElem and a given
        // firstElq, the rows are firstElq and the queued matches after it.
        if (withItems) {
            if (firstElem) found.push_back(make(firstElem));
            complete = appendMatches(firstElem, searchCategoriesRef, found, make, step, &error);
        }
        if (complete && scope != 1) {
            if (firstElq) found.push_back(make(firstElq));
            complete = appendMatches(firstElq, searchCategoriesRef, found, make, step, &error);
        }
        if (complete) complete = sortMatchRows(found, order, sortAscending, step);
        // Prepared for a pass that starts again: the first matches may no longer exist by then, so
        // both pointers are dropped and the searches begin at the heads. Whether the learning
        // items are searched then depends on the scope alone.
        withItems = scope != 2;
        firstElem = nullptr;
        firstElq = nullptr;
        return complete;
    });
    // The rows were never handed to the list, so they are deleted here. The error stays null when
    // the work was stopped rather than given up by the search, and the status text is then left
    // alone.
    if (!filled) {
        for (matchRow* r : found) delete r;
        closeToFind();
        // A list that left matches out is not shown: the main window says why.
        if (error) mainWindow->setStatusText(error);
        return false;
    }
    // From here on the list holds the rows. The order and direction they stand in are noted so
    // that a later sort the user cancels can put the two boxes back.
    resultList->appendRows(found);
    rowsOrder = order;
    rowsAscending = sortAscending;
    rememberLists();
    setTitleCount();
    showFirstRow();
    return true;
}

void search_results::setTitleCount() {
    FXString title;
    title.format(langText("Matched Elements (%d)", "Pasujące elementy (%d)"), resultList->getNumItems());
    setTitle(title);
}

// onCmdSortBy reads the order from the box and ignores the value passed along. The sort also makes
// the first row current and shows it.
void search_results::updateTitleAndSort() {
    setTitleCount();
    onCmdSortBy(sortByBox, FXSEL(SEL_COMMAND, ID_SORT_BY), (void*)(FXival)sortByBox->getCurrentItem());
}

// ---- Rows and their items ----

bool search_results::itemOf(const matchRow* r, elem*& item, elem_queue*& queued) const {
    // A row keeps only the address of its record, which may have been freed since. Asking here
    // before reading the item is what keeps callers off freed memory; both pointers come back null
    // when the answer is false.
    const bool gone = recordGone(r->record);
    item = gone ? nullptr : r->item();
    queued = gone ? nullptr : r->queuedItem();
    return !gone;
}

// A new record can be allocated at the address of one freed earlier. Say a deleted item was noted
// at address A and the new queued item is placed at A: unless A is struck from both the watch and
// the check's own notes, the live row would be dropped as gone. The row is named first, because
// the two calls after it need the new address in r.record.
void search_results::rowTakesUp(matchRow& r, elem* item, elem_queue* queued) {
    r.name(item, queued);
    watch.renew(r.record);
    check.freed.erase(r.record);
    r.setIcon(queued ? queueIcon : itemIcon);
}

// Exactly one of item and queued must be set. The text is made again from the item's present
// category and question, but the row keeps its place: nothing is sorted here.
void search_results::setRowItem(int index, elem* item, elem_queue* queued) {
    matchRow* r = row(index);
    rowTakesUp(*r, item, queued);
    r->setText(rowText(queued ? queued->ctgr : item->ctgr, queued ? queued->q : item->q));
    resultList->updateItem(index);
}

void search_results::forgetFreed() {
    watch.forget();
    check.freed.clear();
}

// Commands of this window that change the lists call this once they have brought the rows up to
// date. Otherwise the next update would find the counter moved and walk all the rows for a change
// already dealt with.
void search_results::rememberLists() { seenChanges = get_db_change_count(); }

bool search_results::listsChanged() const { return seenChanges != get_db_change_count(); }

// Starts a walk over all rows that runs in idle time, one slice per chore. A call during a walk
// does nothing, as the walk compares the change counter at its end and starts over by itself.
void search_results::checkRows() {
    if (check.running) return;
    check.running = true;
    check.changes = get_db_change_count();
    check.arrangement = resultList->getArrangement();
    check.next = 0;
    check.gone.clear();
    // The walk tests every row against the frees noted so far, taken from
    // the watch now (a walk begun again keeps those it took, and tests
    // against both); the watch notes the frees meanwhile for the next walk.
    if (check.freed.empty()) check.freed = watch.take_freed();
    getApp()->addChore(this, ID_CHECK_ROWS);
}

long search_results::onChoreCheckRows(FXObject*, FXSelector, void*) {
    if (!check.running) return 1;
    // Rows whose items a command is deleting stay until it ends (or is
    // cancelled): the check waits.
    if (chosenCommandRuns) {
        // The walk is given up, not paused. seenChanges still holds the old count, so onUpdList
        // starts a new walk once the command has ended, and the freed records already taken stay
        // in check.freed for it.
        check.running = false;
        return 1;
    }
    // Rows added, taken away or put in another order: the walk starts again.
    if (check.arrangement != resultList->getArrangement()) {
        // The indexes collected in check.gone would now name other rows. The flag must be cleared
        // first, or checkRows would return without doing anything.
        check.running = false;
        checkRows();
        return 1;
    }
    // With 10000 rows the slices are 0 to 4095, 4096 to 8191 and 8192 to 9999, with the event loop
    // running in between.
    const FXint end = FXMIN(resultList->getNumItems(), check.next + kRowsPerCheck);
    for (FXint i = check.next; i < end; i++) {
        elem* item;
        elem_queue* queued;
        if (!itemOf(row(i), item, queued)) check.gone.push_back(i);
    }
    check.next = end;
    if (end < resultList->getNumItems()) {
        getApp()->addChore(this, ID_CHECK_ROWS);
        return 1;
    }
    check.running = false;
    // Items that went while the walk went on may lie behind it: again.
    if (check.changes != get_db_change_count()) {
        checkRows();
        return 1;
    }
    // The counter did not move during the walk, so the indexes are complete and still valid. The
    // notes in check.freed may be cleared only after the rows are dropped, because
    // dropVanishedRows asks itemOf about each row again.
    std::vector<FXint> gone;
    gone.swap(check.gone);
    seenChanges = check.changes;
    if (!gone.empty()) dropVanishedRows(gone);
    check.freed.clear();
    return 1;
}

// Each row is tested again, so an index whose item still exists is simply passed over. The indexes
// must be valid for the list as it stands, and they are no longer so after the call.
void search_results::dropVanishedRows(const std::vector<FXint>& rows) {
    std::vector<int> gone;
    for (FXint i : rows) {
        const matchRow* r = row(i);
        elem* item;
        elem_queue* queued;
        if (itemOf(r, item, queued)) continue;
        // Only addresses are compared here, as the record itself may not be read any more. The
        // main window is cleared only if it still shows that same item; if it has moved on to
        // something else, that stays untouched.
        if (r->record == (r->queued ? (void*)shownElq : (void*)shownElem)) {
            // The shown item was deleted elsewhere: nothing is left to store.
            if (mainWindow->getCurrentElem() == shownElem && mainWindow->getCurrentElq() == shownElq)
                mainWindow->clearShownItem(CLEAR_EMPTY_TEXTS);
            shownElem = nullptr;
            shownElq = nullptr;
        }
        gone.push_back(i);
    }
    if (gone.empty()) return;
    dropRows(gone);
    setTitleCount();
    // An emptied list closes the window. One that is already hidden has been through its closing
    // and only waits to be deleted.
    if (!resultList->getNumItems() && shown()) closeToFind();
}

void search_results::dropRows(const std::vector<int>& rows) { resultList->removeRows(rows); }

// ---- Sorting ----

bool search_results::sortRows(bool showFirst) {
    const int order = sortByBox->getCurrentItem();
    const bool caseSensitive = theApp->searchCaseSensitive;
    std::vector<uint32_t> pattern, buffer;
    if (order == SORT_SIMILARITY) pattern = similarityPattern(mainWindow->getFindQuestion(), caseSensitive);
    // The check of the rows takes rows away: it waits for the sort.
    const bool checking = check.running;
    // The walk is started over after the sort, whether the sort succeeded or was cancelled, since
    // its indexes would not fit a new order.
    check.running = false;
    getApp()->removeChore(this, ID_CHECK_ROWS);
    steppedWork work(this, langText("Matched Elements", "Pasujące elementy"),
                     langText("Sorting items...", "Sortowanie elementów..."));
    auto step = [&work] { return work.step(); };
    std::vector<matchRow*> rows;
    std::vector<FXint> gone;
    // The keys are computed anew, because the items may have changed since the last sort. The list
    // itself is not touched until the sorted vector is complete, so a cancelled sort leaves the
    // rows as they stood.
    const bool sorted = work.through([&] {
        rows.assign((size_t)resultList->getNumItems(), nullptr);
        gone.clear();
        for (size_t i = 0; i < rows.size(); i++) {
            matchRow* r = row((int)i);
            rows[i] = r;
            elem* item;
            elem_queue* queued;
            if (!itemOf(r, item, queued))
                gone.push_back((FXint)i);
            else if (order != SORT_ROW_TEXT) {
                r->question = item ? item->q : queued->q;
                r->key = sortKeyOf(order, item, queued, pattern, caseSensitive, buffer);
            }
            // The first step comes after row 4095, the next after row 8191, so a short list takes
            // none in this loop.
            if ((i + 1) % kRowsPerCheck == 0 && !step()) return false;
        }
        // With a vanished row found, sorting would be wasted: the pass ends as successful, and the
        // caller drops the rows and starts again.
        return !gone.empty() || sortMatchRows(rows, order, sortAscending, step);
    });
    if (checking) checkRows();
    if (!sorted) return false;
    rememberLists();
    // Rows whose items went are dropped, and the rest sorted.
    if (!gone.empty()) {
        // Each repetition has fewer rows than the one before, so this comes to an end. A list
        // emptied by the drop counts as sorted, as there is nothing left to arrange or show.
        dropVanishedRows(gone);
        return !resultList->getNumItems() || sortRows(showFirst);
    }
    resultList->arrange(rows);
    // The anchor is a position, and the rows have just moved. Set to the current row, it makes the
    // next extended selection start where the user is.
    resultList->setAnchorItem(resultList->getCurrentItem());
    rowsOrder = order;
    rowsAscending = sortAscending;
    if (!showFirst) return true;
    // Hundreds of thousands of chosen rows take longer to let go than a
    // frame: a slice at a time, the sort past recall by now. The rows are
    // in the list already, so what the events do to it meanwhile is theirs.
    work.finishing();
    while (resultList->letGoOfSome(kRowsPerCheck)) work.step();
    showFirstRow();
    return true;
}

void search_results::showFirstRow() {
    // The list may have been emptied by events handled while a long selection was being let go, so
    // the count is tested here and not left to the callers.
    if (!resultList->getNumItems()) return;
    resultList->setCurrentItem(0);
    resultList->selectItem(0);
    resultList->makeItemVisible(0);
    showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
}

long search_results::onCmdSortBy(FXObject*, FXSelector, void*) {
    // The remembered order is changed before the sort and taken back together with the box if the
    // sort fails, so the two agree either way.
    theApp->find_sort_by = sortByBox->getCurrentItem();
    // A sort the user cancelled leaves the order the rows stand in.
    if (!sortRows(true)) {
        sortByBox->setCurrentItem(rowsOrder);
        theApp->find_sort_by = rowsOrder;
    }
    return 1;
}

long search_results::onCmdSortDirection(FXObject*, FXSelector, void* ptr) {
    // The box passes the position chosen: 1 is ascending, anything else descending.
    sortAscending = (FXival)ptr == 1;
    if (!sortRows(false)) {
        sortAscending = rowsAscending;
        directionBox->setCurrentItem(sortAscending ? 1 : 0);
        return 1;
    }
    // Only the ascending direction is stored. Deleting the entry is enough for descending, the
    // value the constructor assumes when it finds none.
    if (sortAscending)
        getApp()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    else
        getApp()->reg().deleteEntry(kSection, "sort_asscending");
    return 1;
}

// ---- Showing rows ----

// The edits of the item this window shows, written back while it still
// exists; an item deleted elsewhere is never written to.
void search_results::storeShownEdits() {
    // Nothing is stored unless the main window still holds the very item this window gave it, and
    // that item still exists. The comparison comes first, so an item the main window took up on
    // its own is left alone.
    elem* item = mainWindow->getCurrentElem();
    elem_queue* queued = mainWindow->getCurrentElq();
    if (item && item == shownElem && !recordGone(shownElem))
        mainWindow->saveEditedItem(item, false);
    else if (queued && queued == shownElq && !recordGone(shownElq))
        mainWindow->saveEditedQueueItem(queued, false);
}

void search_results::releaseShownItem() {
    // The edits must be stored first: once the main window has let go of the item, storeShownEdits
    // finds no current item and would store nothing.
    storeShownEdits();
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    shownElem = nullptr;
    shownElq = nullptr;
}

long search_results::showCurrentRow(FXObject*, FXSelector, void*) {
    int current = resultList->getCurrentItem();
    if (current < 0) return 1;
    elem* item;
    elem_queue* queued;
    if (!itemOf(row(current), item, queued)) {
        dropVanishedRows({current});
        return 1;
    }
    // The item is on show already, so showing it again is skipped; doing so could replace what the
    // user is typing. This also makes repeated calls for the same row harmless.
    if ((item && item == mainWindow->getCurrentElem()) || (queued && queued == mainWindow->getCurrentElq())) return 1;
    // This must run before shownElem and shownElq change, as it recognises the item being left by
    // those two.
    storeShownEdits();
    shownElem = item;
    shownElq = queued;
    mainWindow->showItemForBrowsing(item, queued, PANES_KEPT,
                                    langText("Changes will be automatically saved.", "Ewentualne zmiany zostaną zachowane."));
    return 1;
}

// This often runs inside one of the window's own handlers, so the window must not be deleted here.
// It is only hidden, and the main window is asked by a chore to delete it once control is back in
// the event loop.
void search_results::closeToFind() {
    releaseShownItem();
    mainWindow->holdOk(OK_FREE);
    mainWindow->returnToFind();
    hide();
    getApp()->addChore(mainWindow, mainWindowIds::ID_DELETE_SEARCH_RESULTS);
}

long search_results::onCmdCancel(FXObject*, FXSelector, void*) {
    // The main window sends Cancel before its own operations, also after the
    // window already closed and waits for its deletion.
    if (!shown()) return 1;
    closeToFind();
    return 1;
}

long search_results::onCmdShowIt(FXObject*, FXSelector, void*) {
    if (resultList->getCurrentItem() < 0) return 1;
    showCurrentRow(this, FXSEL(SEL_COMMAND, ID_ACCEPT), nullptr);
    // The row's item may have vanished, in which case showCurrentRow dropped the row and nothing
    // is on show to edit. Otherwise the item is not released here, unlike in closeToFind: the main
    // window goes on to edit it.
    if (!mainWindow->getCurrentElem() && !mainWindow->getCurrentElq()) return 1;
    mainWindow->holdOk(OK_FREE);
    hide();
    mainWindow->editBrowsedItem(theApp->status_bar_verbosity > 2
                                    ? ""
                                    : langText("Correct the question and/or the answer and press \"Save\".",
                                               "Popraw pytanie i/lub odpowiedź, następnie wciśnij \"Zapisz\"."));
    getApp()->addChore(mainWindow, mainWindowIds::ID_DELETE_SEARCH_RESULTS);
    return 1;
}

long search_results::onUpdList(FXObject*, FXSelector, void*) {
    // The toolkit sends this whenever it updates its widgets, which makes it the place where
    // changes made elsewhere are noticed. While the counter stands still it costs one comparison.
    if (shown() && !chosenCommandRuns && listsChanged()) checkRows();
    // The button acts on a single row, so it is off with no row selected as well as with several.
    if (resultList->getNumSelected() == 1)
        showButton->enable();
    else
        showButton->disable();
    return 1;
}

long search_results::onSwitchFocus(FXObject*, FXSelector, void*) {
    if (FXWindow* owner = getOwner()) owner->setFocus();
    return 1;
}

// ---- The main window's commands on the shown item ----

void search_results::showRowAfterRemoval(int index) {
    int count = resultList->getNumItems();
    if (!count) {
        closeToFind();
        return;
    }
    // The row after the removed one has moved up to its index. Of 5 rows, removing row 1 leaves
    // index 1 at the old row 2; removing row 4 leaves 4 rows, so the last one, 3, is taken.
    int next = index < count ? index : count - 1;
    resultList->killSelection();
    resultList->setCurrentItem(next);
    resultList->selectItem(next);
    resultList->makeItemVisible(next);
    showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
    setTitleCount();
}

// Gives the current row only if its item is the one in the main window, else -1. This keeps the
// commands on the shown item from deleting one item and removing the row of another.
int search_results::shownRow() const {
    int current = resultList->getCurrentItem();
    if (current < 0) return -1;
    elem* item;
    elem_queue* queued;
    if (!itemOf(row(current), item, queued)) return -1;
    bool shown = queued ? queued == mainWindow->getCurrentElq() : item == mainWindow->getCurrentElem();
    return shown ? current : -1;
}

long search_results::onCmdDeleteShown(FXObject*, FXSelector, void*) {
    int current = shownRow();
    if (current < 0) return 1;
    // The edits are not stored, as the item is about to go.
    if (elem_queue* queued = mainWindow->getCurrentElq())
        mainWindow->deleteQueueItem(queued);
    else
        mainWindow->deleteItem(mainWindow->getCurrentElem());
    resultList->removeItem(current);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    // Cleared before the next row is shown: showCurrentRow stores the edits of the item it leaves,
    // and that must not be the one just deleted.
    shownElem = nullptr;
    shownElq = nullptr;
    rememberLists();
    showRowAfterRemoval(current);
    return 1;
}

long search_results::onCmdMoveShownToQueue(FXObject*, FXSelector, void*) {
    int current = shownRow();
    elem* item = mainWindow->getCurrentElem();
    if (current < 0 || !item) return 1;
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    // Saved before the reset, so that the queued item is made from the edited texts. The main
    // window then lets go of the learning item before resetItem takes it out of use.
    mainWindow->saveEditedItem(item, false);
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    shownElem = nullptr;
    shownElq = nullptr;
    elem_queue* queued = mainWindow->resetItem(item);
    rememberLists();
    if (queued) {
        // The row stays where it is and now stands for the queued item, with its icon and text.
        // The main window was cleared above, so the call that follows shows the queued item
        // afresh.
        setRowItem(current, nullptr, queued);
        showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
        return 1;
    }
    tellDuplicateDiscarded(this, true);
    resultList->removeItem(current);
    showRowAfterRemoval(current);
    return 1;
}

long search_results::onCmdShownSwapped(FXObject*, FXSelector, void*) {
    int current = resultList->getCurrentItem();
    if (current < 0) return 1;
    elem* item;
    elem_queue* queued;
    // The row keeps its item and only its text is made again from the question as it now reads. A
    // vanished item is left for the check of the rows to drop.
    if (itemOf(row(current), item, queued)) setRowItem(current, item, queued);
    return 1;
}
