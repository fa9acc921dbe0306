// The duplicate manager: its layout and settings, the search chore with its
// progress, showing groups and duplicates in the main window, and editing and
// deleting them.
#include "collection/duplicate_manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fxkeys.h>
#include <memory>
#include <unordered_set>
#include <utility>

#include "collection/chosen_rows.h"
#include "collection/collection_icons.h"
#include "collection/item_rows.h"
#include "collection/manager_dialogs.h"
#include "collection/released_memory.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "framework/chosen_set_command.h"
#include "framework/dialog_icons.h"
#include "framework/hotkey_button.h"
#include "framework/item_names.h"
#include "framework/item_stats_text.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/pointer_menu.h"
#include "framework/progress_dialog.h"
#include "framework/sliced_sort.h"
#include "framework/text_utils.h"

// clang-format off
FXDEFMAP(duplicate_manager) duplicate_managerMap[] = {
    // Lists.
    FXMAPFUNC(SEL_CLICKED, duplicate_manager::ID_GROUP_LIST, duplicate_manager::onClickedGroup),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, duplicate_manager::ID_GROUP_LIST, duplicate_manager::onRightBtnReleaseGroup),
    FXMAPFUNC(SEL_CLICKED, duplicate_manager::ID_DUPLICATE_LIST, duplicate_manager::onClickedDuplicate),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, duplicate_manager::ID_DUPLICATE_LIST, duplicate_manager::onRightBtnReleaseDuplicate),
    FXMAPFUNC(SEL_CHORE, duplicate_manager::ID_SHOW_GROUP_ROW, duplicate_manager::onChoreShowGroupRow),
    // Modes and the search.
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_DUPLICATE_MODE, duplicate_manager::onCmdDuplicateMode),
    FXMAPFUNC(SEL_UPDATE, duplicate_manager::ID_DUPLICATE_MODE, duplicate_manager::onUpdDuplicateMode),
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_DUPLICATE_CATMODE, duplicate_manager::onCmdCategoryMode),
    FXMAPFUNC(SEL_UPDATE, duplicate_manager::ID_DUPLICATE_CATMODE, duplicate_manager::onUpdCategoryMode),
    FXMAPFUNC(SEL_CHORE, duplicate_manager::ID_FIND_DUPLICATES, duplicate_manager::onChoreFind),
    // Editing and deleting.
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_EDIT_GROUP, duplicate_manager::onCmdEditGroup),
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_DELETE_GROUP, duplicate_manager::onCmdDeleteGroup),
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_EDIT_DUPLICATE, duplicate_manager::onCmdEditDuplicate),
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_DELETE_DUPLICATE, duplicate_manager::onCmdDeleteDuplicate),
    FXMAPFUNC(SEL_COMMAND, duplicate_manager::ID_DELETE_FOCUSED, duplicate_manager::onCmdDeleteFocused),
};
// clang-format on

FXIMPLEMENT(duplicate_manager, FXDialogBox, duplicate_managerMap, ARRAYNUMBER(duplicate_managerMap))

int duplicate_manager::catmode = 0;

namespace {

const char kSection[] = "Duplicate Manager";

// Group rows in the byte order of their texts.
FXint byRowText(const FXListItem* a, const FXListItem* b) { return strcmp(a->getText().text(), b->getText().text()); }

const char* questionOf(const qaCache* r) { return r->inQueue ? r->queued()->q : r->item()->q; }

// The width of the widest line of an item's statistics, for an item with
// wide figures. Its partners' lines, which a made-up item has none of, are
// not looked for: that would index every item of the collection.
FXint statsTextWidth(FXFont* font) {
    elem sample = {};
    sample.id = (u32)vd_now();
    sample.rp = 127;
    sample.ivl = sample.livl = sample.rllivl = 2047;
    FXString text;
    itemFiguresText(text, &sample);
    FXint widest = 0;
    for (FXint i = 0; i < text.contains('\n') + 1; i++) {
        FXString line = text.section('\n', i);
        widest = std::max(widest, font->getTextWidth(line.text(), line.length()));
    }
    return widest;
}

// A label's "nothing here" text, centred in its place.
void showCentred(FXLabel* label, const char* text) {
    label->setText(text);
    label->setJustify(JUSTIFY_CENTER_X | JUSTIFY_CENTER_Y);
}

void clearInfo(FXLabel* label) {
    label->setText("");
    label->setJustify(JUSTIFY_LEFT);
}

// How often the search has the windows repainted, and under its progress
// dialog the events run: on a busy computer the repaint after a step waits
// for the program and the X server to get a processor again, so a step is
// kept to a few milliseconds.
const auto kEventsEvery = std::chrono::milliseconds(5);

// Records from which a search, its texts to prepare included, is known to
// be long: its progress dialog shows from the start.
const size_t kDialogAtOnce = 100000;

// Records the search steps over between two looks at the clock.
const int kRecordsPerStep = 64;

// Group rows sorted in one slice between reports of progress.
const size_t kRowsPerReport = 1024;

}  // namespace

// The steps of a search: the stepped work's, under the wait cursor until
// its progress dialog shows.
struct duplicateSearchSteps {
    steppedWork& work;  // the search's stepped work, with its progress dialog
    FXApp* app;         // whose wait cursor it is
    bool waitCursor;    // whether the wait cursor is still on

    // False once the search is to stop.
    bool step() {
        const bool goOn = work.step();
        if (waitCursor && work.dialogShown()) {
            app->endWaitCursor();
            waitCursor = false;
        }
        return goOn;
    }
    static bool stepOf(void* steps) { return static_cast<duplicateSearchSteps*>(steps)->step(); }
};

duplicate_manager::duplicate_manager(FXWindow* owner)
    : FXDialogBox(owner, langText("Duplicate Manager", "Menedżer Duplikatów"),
                  DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE | DECOR_MAXIMIZE | DECOR_CLOSE,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {
    placeAsStored(this, kSection, 400, 400);
    FXRegistry& reg = getApp()->reg();
    mode = reg.readIntEntry(kSection, "mode", 0);
    if (mode < 0 || mode >= DUP_MODE_COUNT) mode = 0;
    catmode = reg.readIntEntry(kSection, "catmode", 0);
    if (catmode < 0 || catmode > 1) catmode = 0;

    itemIcon = new FXXPMIcon(getApp(), itemIconXpm);
    queuedIcon = new FXXPMIcon(getApp(), queuedIconXpm);
    windowIcon = new FXXPMIcon(getApp(), duplicatesIconXpm);
    editIcon = new FXXPMIcon(getApp(), editIconXpm);
    deleteIcon = new FXXPMIcon(getApp(), deleteIconXpm);
    setIcon(windowIcon);

    FXVerticalFrame* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    FXHorizontalFrame* columns = new FXHorizontalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH, 0,
                                                       0, 0, 0, 1, 1, 1, 1, 1, 1);
    FXVerticalFrame* left = new FXVerticalFrame(columns, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    groupList = new itemList(left, this, ID_GROUP_LIST, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y, true);
    groupInfo = new FXLabel(left, "", NULL, FRAME_SUNKEN | JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    FXVerticalFrame* right = new FXVerticalFrame(columns, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    duplicateList =
        new itemList(right, this, ID_DUPLICATE_LIST, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y, true);
    duplicateInfo = new FXLabel(right, "", NULL, FRAME_SUNKEN | JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);

    FXHorizontalFrame* bottom = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 1, 1, 1);
    new myButton(bottom, langText("&Close\tClose this dialog\t@", "Za&mknij\tZamyka ten dialog.\t@"), NULL, this,
                 ID_CANCEL, BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_FIX_WIDTH,
                 0, 0, 112, 0);
    modeList = new FXListBox(bottom, this, ID_DUPLICATE_MODE, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    const char* modes[DUP_MODE_COUNT] = {
        langText("Same question and answer", "Takie samo pytanie i odpowiedź"),
        langText("Same question", "Takie samo pytanie"),
        langText("Same answer", "Taka sama odpowiedź"),
        langText("Similar question and answer", "Podobne pytanie i odpowiedź"),
        langText("Similar question", "Podobne pytanie"),
        langText("Similar answer", "Podobna odpowiedź")};
    for (const char* m : modes) modeList->appendItem(m);
    modeList->setNumVisible(DUP_MODE_COUNT);
    catmodeList = new FXListBox(bottom, this, ID_DUPLICATE_CATMODE, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    catmodeList->appendItem(langText("Same category", "Taka sama kategoria"));
    catmodeList->appendItem(langText("Ignore category", "Ignoruj kategorie"));
    catmodeList->setNumVisible(2);
    modeList->setCurrentItem(mode);
    catmodeList->setCurrentItem(catmode);

    getAccelTable()->addAccel(MKUINT(KEY_Delete, 0), this, FXSEL(SEL_COMMAND, ID_DELETE_FOCUSED));

    getApp()->addChore(this, ID_FIND_DUPLICATES);
}

duplicate_manager::~duplicate_manager() {
    getApp()->removeChore(this, ID_FIND_DUPLICATES);
    getApp()->removeChore(this, ID_SHOW_GROUP_ROW);
    // A hundred thousand groups' rows deleted with the lists would hold the
    // main window for a tenth of a second as the window closes.
    releaseRows(groupList->takeRows());
    releaseRows(duplicateList->takeRows());
    delete itemIcon;
    delete queuedIcon;
    delete windowIcon;
    delete editIcon;
    delete deleteIcon;
    // Freed node by node and block by block, a million items' records and
    // maps would hold the main window well past a frame; nothing reads them
    // once the window goes.
    releaseOnHelper(std::move(store), std::move(cache), std::move(recordOf), std::move(groups), std::move(groupOf));
}

void duplicate_manager::create() {
    itemIcon->create();
    queuedIcon->create();
    // A stored or default size narrower than the bottom row, or than two
    // columns of item statistics, would cut them off.
    FXint needed = std::max(getDefaultWidth(), 2 * (statsTextWidth(groupInfo->getFont()) + 8));
    if (getWidth() < needed) setWidth(needed);
    FXDialogBox::create();
}

void duplicate_manager::hide() {
    FXRegistry& reg = getApp()->reg();
    reg.writeIntEntry(kSection, "catmode", catmode);
    reg.writeIntEntry(kSection, "mode", mode);
    saveDialogGeometry(this, kSection);
    FXDialogBox::hide();
}

FXuint duplicate_manager::execute(FXuint placement) {
    create();
    showAtStoredPlace(this, kSection, placement);
    return getApp()->runModalFor(this);
}

// Makes the records and normalised texts of every learning item and queued
// item, a step at a time: a million items, each away from the last in
// memory, take long to walk even without work. False when stopped, with no
// records.
bool duplicate_manager::prepareTexts(duplicateSearchSteps& steps) {
    std::unique_ptr<qaStore> made(new qaStore);
    cache.clear();
    cache.reserve((size_t)get_total_count());
    elem* e = elem_list;
    elem_queue* q = queue_list;
    for (int n = 0; e || q; n++) {
        if (e) {
            cache.push_back(made->add(e));
            e = e->next;
        } else {
            cache.push_back(made->add(q));
            q = q->next;
        }
        if (n % kRecordsPerStep == kRecordsPerStep - 1 && !steps.step()) {
            cache.clear();
            return false;
        }
    }
    store.swap(made);
    return true;
}

// The last search's groups and maps go to the helper to free, as the
// window's do when it closes, and its rows are deleted a slice at a time
// while the program is idle: a hundred thousand groups' rows deleted at
// once would hold the window at the next search; the records stay for
// the next search.
void duplicate_manager::clearResults() {
    releaseOnHelper(std::exchange(groups, {}), std::exchange(groupOf, {}), std::exchange(recordOf, {}));
    releaseRows(groupList->takeRows());
    releaseRows(duplicateList->takeRows());
}

itemRow* duplicate_manager::makeRow(const qaCache* r, const std::vector<FXString>& paths) {
    const FXString* known = r->category < paths.size() ? paths.data() : nullptr;
    return new itemRow(itemRowText(r->category, questionOf(r), known), r->inQueue ? queuedIcon : itemIcon, r->row);
}

// The category paths of the rows, made once for all of them.
static std::vector<FXString> rowPaths() {
    std::vector<FXString> paths((size_t)get_cat_count());
    for (size_t c = 0; c < paths.size(); c++) paths[c] = categoryPath((int)c);
    return paths;
}

void duplicate_manager::updateTitle() {
    setTitle(FXStringFormat(langText("Duplicate Manager (found duplicates: %d)",
                                     "Menedżer Duplikatów (znalezionych duplikatów: %d)"),
                            groupList->getNumItems()));
}

// ---- Modes and the search ----

// The group rows: made and sorted by their texts a slice at a time under
// the search's progress, then listed at once. A list that grows between
// the steps lays itself out and repaints at every step, each time over all
// its rows so far. False when cancelled, with no rows.
bool duplicate_manager::listGroups(duplicateSearchSteps& steps) {
    const size_t count = groups.size();
    const std::vector<FXString> paths = rowPaths();
    std::vector<std::unique_ptr<itemRow>> made;
    std::vector<itemRow*> rows;
    made.reserve(count);
    rows.reserve(count);
    // At every row (a row can take long: its group's many members); the
    // work runs the events when they are due.
    auto tell = [&] { return steps.step(); };
    for (size_t g = 0; g < count; g++) {
        made.emplace_back(makeRow(groups[g].key, paths));
        rows.push_back(made.back().get());
        if (!tell()) return false;
    }
    // Sorted in slices, then merged pass by pass: no one step sorts them all.
    auto byText = [](const itemRow* a, const itemRow* b) { return strcmp(a->getText().text(), b->getText().text()) < 0; };
    if (!stableSortInSlices(rows.begin(), rows.end(), byText, kRowsPerReport, tell)) return false;
    groupList->setSortFunc(byRowText);
    // Sized at once: a map grown row by row would move all its entries at
    // once, time and again.
    size_t members = 0;
    for (const duplicateGroup& g : groups) members += g.members.size();
    groupOf.reserve(count);
    recordOf.reserve(count + members);
    // A group can list a large part of the collection: its members are
    // entered a few dozen at a time.
    for (size_t g = 0, entered = 0; g < count; g++) {
        void* row = groups[g].key->row;
        groupOf[row] = g;
        recordOf[row] = groups[g].key;
        for (qaCache* m : groups[g].members) {
            recordOf[m->row] = m;
            if (++entered % kRecordsPerStep == 0 && !tell()) return false;
        }
        if (!tell()) return false;
    }
    for (std::unique_ptr<itemRow>& r : made) r.release();
    groupList->appendRows(rows);
    return true;
}

long duplicate_manager::onChoreFind(FXObject*, FXSelector, void*) {
    const char* preparing = langText("Preparing the items...", "Przygotowywanie elementów...");
    const char* looking = mode >= DUP_SIMILAR_QA
                              ? langText("Looking for similar items...", "Wyszukiwanie podobnych elementów...")
                              : langText("Looking for duplicates...", "Wyszukiwanie duplikatów...");
    steppedWork work(this, langText("Duplicate Manager", "Menedżer Duplikatów"), store ? looking : preparing,
                     kEventsEvery);
    if ((store ? cache.size() : (size_t)get_total_count()) > kDialogAtOnce) work.showDialog();
    duplicateSearchSteps steps{work, getApp(), !work.dialogShown()};
    if (steps.waitCursor) getApp()->beginWaitCursor();
    bool again = false;
    const bool complete = work.through([&] {
        clearResults();
        // The events run between steps changed the database: the records
        // may read items that are gone, and are made anew.
        if (again) releaseOnHelper(std::move(store));
        again = true;
        if (!store) {
            work.setMessage(preparing);
            if (!prepareTexts(steps)) return false;
            work.setMessage(looking);
        }
        return findDuplicateGroups(cache, mode, catmode, groups, duplicateSearchSteps::stepOf, &steps) &&
               listGroups(steps);
    });
    if (steps.waitCursor) getApp()->endWaitCursor();
    if (!store) {
        // Cancelled while the texts were prepared: there is nothing to show.
        getApp()->stopModal(this, 0);
        hide();
        return 1;
    }
    if (!complete) clearResults();
    updateTitle();
    if (!groups.empty())
        clearInfo(groupInfo);
    else if (complete)
        showCentred(groupInfo, langText("\n\n\n\nNo duplicates found.\n\n\n\n\n", "\n\n\n\nNie znaleziono duplikatów.\n\n\n\n\n"));
    else
        showCentred(groupInfo, searchCancelledText());
    return 1;
}

// A choice in either list box: a new value searches again.
long duplicate_manager::onCmdDuplicateMode(FXObject*, FXSelector sel, void* ptr) {
    int& value = FXSELID(sel) == ID_DUPLICATE_MODE ? mode : catmode;
    int chosen = (int)(FXival)ptr;
    if (chosen != value) {
        value = chosen;
        getApp()->addChore(this, ID_FIND_DUPLICATES);
    }
    return 1;
}

long duplicate_manager::onUpdDuplicateMode(FXObject*, FXSelector sel, void*) {
    if (FXSELID(sel) == ID_DUPLICATE_MODE)
        modeList->setCurrentItem(mode);
    else
        catmodeList->setCurrentItem(catmode);
    return 1;
}

long duplicate_manager::onCmdCategoryMode(FXObject* sender, FXSelector sel, void* ptr) {
    return onCmdDuplicateMode(sender, sel, ptr);
}

long duplicate_manager::onUpdCategoryMode(FXObject* sender, FXSelector sel, void* ptr) {
    return onUpdDuplicateMode(sender, sel, ptr);
}

// ---- Lists ----

// Selects the list's current row and shows its item in the main window,
// with the item's statistics under the list.
void duplicate_manager::showItem(FXList* list, FXLabel* info) {
    int current = list->getCurrentItem();
    if (!list->isItemSelected(current)) list->selectItem(current);
    const qaCache* r = recordOf.at(list->getItemData(current));
    if (r->item()) {
        FXString text;
        itemStatsText(text, r->item());
        info->setText(literalLabel(text));
    } else {
        info->setText("");
    }
    info->setJustify(JUSTIFY_LEFT);
    if (list == groupList) getApp()->addChore(this, ID_SHOW_GROUP_ROW, (void*)(FXival)current);
    mainWindow->showItemForReading(r->item(), r->queued());
}

long duplicate_manager::onClickedGroup(FXObject*, FXSelector, void*) {
    duplicateList->clearItems();
    clearInfo(duplicateInfo);
    int current = groupList->getCurrentItem();
    if (current < 0) {
        clearInfo(groupInfo);
        return 1;
    }
    if (!groupList->isItemSelected(current)) groupList->selectItem(current);
    auto g = groupOf.find(groupList->getItemData(current));
    if (g != groupOf.end()) {
        // A group may hold thousands: listed at once, their paths made once.
        const std::vector<FXString> paths = rowPaths();
        std::vector<itemRow*> rows;
        rows.reserve(groups[g->second].members.size());
        for (const qaCache* m : groups[g->second].members) rows.push_back(makeRow(m, paths));
        duplicateList->appendRows(rows);
    }
    showItem(groupList, groupInfo);
    return 1;
}

long duplicate_manager::onClickedDuplicate(FXObject*, FXSelector, void*) {
    if (duplicateList->getCurrentItem() < 0) {
        clearInfo(duplicateInfo);
        return 1;
    }
    showItem(duplicateList, duplicateInfo);
    return 1;
}

long duplicate_manager::onChoreShowGroupRow(FXObject*, FXSelector, void* ptr) {
    int row = (int)(FXival)ptr;
    if (row >= 0 && row < groupList->getNumItems()) groupList->makeItemVisible(row);
    return 1;
}

long duplicate_manager::popupMenu(itemList* list, FXSelector editId, FXSelector deleteId, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->moved) return 0;
    int current = list->getCurrentItem();
    if (current < 0 || !list->isItemSelected(current)) return 0;
    FXMenuPane menu(this);
    if (list->getNumSelected() == 1) new FXMenuCommand(&menu, langText("Edit", "Edytuj"), editIcon, this, editId);
    newPopupCommand(&menu, langText("Delete\tDel", "Skasuj\tDel"), deleteIcon, this, deleteId);
    popUpAtPointer(&menu, event);
    return 1;
}

long duplicate_manager::onRightBtnReleaseGroup(FXObject*, FXSelector, void* ptr) {
    return popupMenu(groupList, ID_EDIT_GROUP, ID_DELETE_GROUP, ptr);
}

long duplicate_manager::onRightBtnReleaseDuplicate(FXObject*, FXSelector, void* ptr) {
    return popupMenu(duplicateList, ID_EDIT_DUPLICATE, ID_DELETE_DUPLICATE, ptr);
}

// ---- Editing and deleting ----

long duplicate_manager::onCmdEditGroup(FXObject*, FXSelector sel, void*) {
    FXList* list = FXSELID(sel) == ID_EDIT_GROUP ? groupList : duplicateList;
    int current = list->getCurrentItem();
    if (current < 0) return 1;
    const qaCache* r = recordOf.at(list->getItemData(current));
    if (r->item())
        mainWindow->editItem(r->item());
    else
        mainWindow->editQueueItem(r->queued());
    getApp()->stopModal(this, 0);
    hide();
    return 1;
}

long duplicate_manager::onCmdEditDuplicate(FXObject* sender, FXSelector sel, void* ptr) {
    return onCmdEditGroup(sender, sel, ptr);
}

namespace {

// Records looked at between two looks at the clock while deleted items are
// forgotten, and groups.
const size_t kRecordsForgottenPerSlice = 16384;
const size_t kGroupsForgottenPerSlice = 4096;
// Rows taken out of a list between two looks at the clock once a deletion
// goes through: each row taken out is read, far from the last.
const size_t kRowsLeavingPerSlice = 8192;

}  // namespace

// What deleting items changes in the window's own lists, worked out a slice
// at a time beside the deletion (its preparation) and put in place once the
// deletion is made: the records later searches see lose the deleted items'
// (the store keeps them, which nothing reads any more: the texts they may
// read in place went with the items); a group whose first item went goes,
// and deleted items leave the other groups' duplicates. The lists stay as
// they are until then: a Cancel throws the work away.
class duplicate_manager::forgetting {
public:
    explicit forgetting(const duplicate_manager& window) : owner(window) { kept.reserve(window.cache.size()); }
    // The records noted and the lists let go (the window's former records
    // once put in place) are freed on the helper thread: a million items'
    // worth, node by node, takes several frames.
    ~forgetting() {
        releaseOnHelper(std::move(gone), std::move(records), std::move(kept), std::move(dropped), std::move(thinned));
    }
    forgetting(const forgetting&) = delete;
    forgetting& operator=(const forgetting&) = delete;
    // Takes note of a record deleted (or gone meanwhile), while the deletion goes.
    void note(qaCache* r) {
        gone.insert(r);
        records.push_back(r);
    }
    const std::vector<qaCache*>& noted() const { return records; }
    // One slice of the work; true once it is all worked out.
    bool step() {
        const std::vector<qaCache*>& cache = owner.cache;
        for (size_t end = std::min(cache.size(), nextRecord + kRecordsForgottenPerSlice); nextRecord < end; nextRecord++)
            if (!isGone(cache[nextRecord])) kept.push_back(cache[nextRecord]);
        if (nextRecord < cache.size()) return false;
        const std::vector<duplicateGroup>& groups = owner.groups;
        for (size_t end = std::min(groups.size(), nextGroup + kGroupsForgottenPerSlice); nextGroup < end; nextGroup++) {
            const duplicateGroup& g = groups[nextGroup];
            if (!g.key) continue;
            if (isGone(g.key)) {
                dropped.push_back(nextGroup);
                continue;
            }
            if (std::none_of(g.members.begin(), g.members.end(), [this](const qaCache* m) { return isGone(m); }))
                continue;
            std::vector<qaCache*> left;
            for (qaCache* m : g.members)
                if (!isGone(m)) left.push_back(m);
            thinned.emplace_back(nextGroup, std::move(left));
        }
        return nextGroup >= groups.size();
    }
    // Puts it in place. A dropped group's entries in the maps stay: no row
    // names its item any more, and the next search makes the maps anew.
    void apply(std::vector<qaCache*>& cache, std::vector<duplicateGroup>& groups) {
        cache.swap(kept);
        for (size_t g : dropped) groups[g].key = nullptr;
        for (auto& t : thinned) groups[t.first].members.swap(t.second);
    }

private:
    bool isGone(const qaCache* r) const { return gone.count(r) != 0; }

    const duplicate_manager& owner;           // whose lists
    std::unordered_set<const qaCache*> gone;  // the records noted
    std::vector<qaCache*> records;            // the same, in the order noted
    size_t nextRecord = 0;                    // the next of the window's records to look at
    size_t nextGroup = 0;                     // the next group
    std::vector<qaCache*> kept;               // the window's records less those noted, in their order
    std::vector<size_t> dropped;              // the groups whose first item went
    std::vector<std::pair<size_t, std::vector<qaCache*>>> thinned;  // groups that lost duplicates, with those left
};

// The group list's rows, top to bottom, whose items are among the records.
std::vector<FXint> duplicate_manager::groupRowsOf(const std::vector<qaCache*>& records) const {
    std::unordered_set<const void*> keys;
    for (const qaCache* r : records)
        if (groupOf.count(r->row)) keys.insert(r->row);
    std::vector<FXint> rows;
    // A group's first item is no other group's duplicate: seldom a walk.
    for (FXint i = 0; !keys.empty() && i < groupList->getNumItems(); i++)
        if (keys.count(groupList->getItemData(i))) rows.push_back(i);
    return rows;
}

bool duplicate_manager::deleteSelectedRows(itemList* list, std::vector<FXint>& groupRows) {
    int count = list->getNumSelected();
    if (count == 0 || !confirmedDelete(this, count, DELETE_COUNTED_IN_BRACKETS)) return false;
    // A row's window record.
    auto cached = [this, list](FXint row) { return recordOf.at(list->getItem(row)->getData()); };
    forgetting forgotten(*this);
    chosenRows command(this, deleteCaption(count, DELETE_COUNTED_IN_BRACKETS),
                       langText("Deleting items...", "Kasowanie elementów..."), list,
                       [&cached](FXint row) {
                           const qaCache* r = cached(row);
                           rowRecord record;
                           record.item = r->item();
                           record.queued = r->queued();
                           return record;
                       },
                       [&](size_t, FXint row, const rowRecord& r, chosen_change& change) {
                           // An item gone meanwhile goes from the window's lists all the same.
                           forgotten.note(cached(row));
                           removeRowRecord(r, change);
                       });
    command.command().thenPrepare([&forgotten] { return forgotten.step(); });
    // Once it goes through, the chosen rows leave a slice at a time, then
    // the window's own lists forget the deleted items.
    command.leaveOnceSettled(kRowsLeavingPerSlice, nullptr, [&] {
        groupRows.clear();
        if (list != groupList) groupRows = groupRowsOf(forgotten.noted());
        forgotten.apply(cache, groups);
        return true;
    });
    if (!command.run()) return false;
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    mainWindow->showQuestion("", PREFIX_NONE);
    mainWindow->showAnswer("");
    return true;
}

long duplicate_manager::onCmdDeleteGroup(FXObject*, FXSelector, void*) {
    std::vector<FXint> groupRows;
    if (!deleteSelectedRows(groupList, groupRows)) return 1;
    duplicateList->clearItems();
    onClickedGroup(this, 0, nullptr);
    updateTitle();
    return 1;
}

long duplicate_manager::onCmdDeleteDuplicate(FXObject*, FXSelector, void*) {
    std::vector<FXint> groupRows;
    if (!deleteSelectedRows(duplicateList, groupRows)) return 1;
    // A group left without duplicates goes.
    int group = groupList->getCurrentItem();
    if (duplicateList->getNumItems() == 0 && group >= 0) {
        groupOf.erase(groupList->getItemData(group));
        auto at = std::lower_bound(groupRows.begin(), groupRows.end(), group);
        if (at == groupRows.end() || *at != group) groupRows.insert(at, group);
    }
    groupList->removeRows(groupRows);
    onClickedDuplicate(this, 0, nullptr);
    updateTitle();
    return 1;
}

long duplicate_manager::onCmdDeleteFocused(FXObject* sender, FXSelector, void* ptr) {
    if (groupList->hasFocus()) return onCmdDeleteGroup(sender, FXSEL(SEL_COMMAND, ID_DELETE_GROUP), ptr);
    if (duplicateList->hasFocus()) return onCmdDeleteDuplicate(sender, FXSEL(SEL_COMMAND, ID_DELETE_DUPLICATE), ptr);
    return 1;
}
