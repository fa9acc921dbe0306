// The database folder chooser's selector: the tree, the field, the buttons,
// the previously-opened block, and the idle-time checks that give database
// folders their pictures.
#include "collection/tn_dir_selector.h"
#include "collection/folder_chooser_rules.h"
#include "collection/folder_icons.h"
#include "engine/paths.h"
#include "framework/button_row.h"
#include "framework/hotkey_button.h"
#include "framework/input_dialog.h"
#include "framework/language.h"
#include "framework/media_files.h"
#include "framework/message_box.h"
#include "framework/path_utils.h"
#include "framework/pointer_menu.h"
#include "framework/text_utils.h"
#include "framework/toolkit_icons.h"
#include <fxkeys.h>

// The tree's items tell the selector when they go, so an idle-time check
// never reads an item the tree has dropped on a rescan; and they keep what
// the checks found, which the tree's own rescans would otherwise undo.
class chooserDirItem : public FXDirItem {
public:
    // `owner` is kept because the destructor calls back into the selector, so the selector must
    // outlive its items.
    chooserDirItem(TNDirSelector* owner, const FXString& text, FXIcon* oi, FXIcon* ci, void* ptr)
        : FXDirItem(text, oi, ci, ptr), owner(owner) {}
    virtual ~chooserDirItem() { owner->forgetItem(this); }

    FXIcon* pinnedIcon = nullptr;  // the picture a check gave it, null when none
    bool noSubfolders = false;     // a check found no subfolder: no expander

private:
    TNDirSelector* owner;  // the selector whose tree holds the item
};

// Makes each new item a chooserDirItem through createItem; the static_casts in pin, dropExpander
// and reapply rely on that.
class chooserDirList : public FXDirList {
    FXDECLARE(chooserDirList)
protected:
    chooserDirList() {}

public:
    chooserDirList(TNDirSelector* owner, FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts)
        : FXDirList(p, tgt, sel, opts), owner(owner) {}
    virtual FXTreeItem* createItem(const FXString& text, FXIcon* oi, FXIcon* ci, void* ptr) {
        return new chooserDirItem(owner, text, oi, ci, ptr);
    }
    virtual ~chooserDirList() {
        // The items' notices would reach a selector half gone.
        clearItems();
    }
    // The tree rescans its folders now and then, giving items their
    // toolkit pictures and expanders back; what the checks found stays.
    long onRefreshTimer(FXObject* sender, FXSelector sel, void* ptr) {
        // The toolkit's rescan goes first, because the pictures and expanders it resets are what
        // reapply then puts back.
        long handled = FXDirList::onRefreshTimer(sender, sel, ptr);
        reapply(getFirstItem());
        return handled;
    }
    // Gives the item one picture for both its open and closed state and notes it on the item, so
    // that reapply can restore it. FALSE leaves ownership with the selector: many items share one
    // icon, and the selector's destructor deletes it once.
    void pin(FXTreeItem* item, FXIcon* icon) {
        static_cast<chooserDirItem*>(item)->pinnedIcon = icon;
        setItemOpenIcon(item, icon, FALSE);
        setItemClosedIcon(item, icon, FALSE);
    }
    // Takes the expander away and notes the finding on the item, so that a later rescan cannot
    // bring the expander back while the item has no children.
    void dropExpander(FXTreeItem* item) {
        static_cast<chooserDirItem*>(item)->noSubfolders = true;
        item->setHasItems(FALSE);
        updateItem(item);
    }

private:
    // Walks siblings in the loop and children by recursion, so it covers the whole subtree from
    // `item` on; null ends both.
    void reapply(FXTreeItem* item) {
        for (; item; item = item->getNext()) {
            chooserDirItem* own = static_cast<chooserDirItem*>(item);
            // Comparing the closed icon is enough, as pin sets both icons together. Items that
            // still have their picture are skipped and not redrawn.
            if (own->pinnedIcon && item->getClosedIcon() != own->pinnedIcon) pin(item, own->pinnedIcon);
            // An item that has gained a child since the check keeps its expander, even with
            // noSubfolders set.
            if (own->noSubfolders && !item->getFirst() && item->hasItems()) dropExpander(item);
            reapply(item->getFirst());
        }
    }

    TNDirSelector* owner = nullptr;  // told about every item that goes
};

// Replaces just the refresh timer's handler; other messages go on to FXDirList.
FXDEFMAP(chooserDirList) chooserDirListMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXDirList::ID_REFRESHTIMER, chooserDirList::onRefreshTimer),
};
FXIMPLEMENT(chooserDirList, FXDirList, chooserDirListMap, ARRAYNUMBER(chooserDirListMap))

// clang-format off
FXDEFMAP(TNDirSelector) TNDirSelectorMap[] = {
    FXMAPFUNC(SEL_COMMAND, TNDirSelector::ID_DIRNAME, TNDirSelector::onCmdName),
    FXMAPFUNC(SEL_COMMAND, TNDirSelector::ID_HOME, TNDirSelector::onCmdHome),
    FXMAPFUNC(SEL_COMMAND, TNDirSelector::ID_VISIT, TNDirSelector::onCmdVisit),
    FXMAPFUNC(SEL_COMMAND, TNDirSelector::ID_NEW_DIRECTORY, TNDirSelector::onCmdNew),
    FXMAPFUNC(SEL_UPDATE, TNDirSelector::ID_NEW_DIRECTORY, TNDirSelector::onUpdNew),
    FXMAPFUNC(SEL_OPENED, TNDirSelector::ID_DIRLIST, TNDirSelector::onOpened),
    FXMAPFUNC(SEL_CLICKED, TNDirSelector::ID_DIRLIST, TNDirSelector::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, TNDirSelector::ID_DIRLIST, TNDirSelector::onDoubleClicked),
    FXMAPFUNC(SEL_EXPANDED, TNDirSelector::ID_DIRLIST, TNDirSelector::onExpanded),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, TNDirSelector::ID_DIRLIST, TNDirSelector::onPopupMenu),
    FXMAPFUNC(SEL_CHORE, TNDirSelector::ID_CHORE_CURRENT, TNDirSelector::onChoreCurrent),
    FXMAPFUNC(SEL_CHORE, TNDirSelector::ID_CHORE_NEXT, TNDirSelector::onChoreNext),
    FXMAPFUNC(SEL_CHORE, TNDirSelector::ID_CHORE_CHILDREN, TNDirSelector::onChoreChildren),
    FXMAPFUNC(SEL_UPDATE, TNDirSelector::ID_PREVIOUS, TNDirSelector::onUpdPrevious),
};
// clang-format on

FXIMPLEMENT(TNDirSelector, FXPacker, TNDirSelectorMap, ARRAYNUMBER(TNDirSelectorMap))

TNDirSelector::TNDirSelector(FXComposite* p, bool openMode, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                             FXint y, FXint w, FXint h)
    : FXPacker(p, opts, x, y, w, h), mrufiles(p->getApp(), "OpenedTNDBS", this, ID_VISIT), openMode(openMode) {
    // onDoubleClicked sends `message` to `target`; the three bottom buttons get their own targets
    // from the dialog instead.
    target = tgt;
    message = sel;
    homeicon = new FXGIFIcon(getApp(), gotohome);
    newicon = new FXGIFIcon(getApp(), foldernew);
    dbicon = new FXXPMIcon(getApp(), databaseFolderIconXpm);
    curdbicon = new FXXPMIcon(getApp(), openDatabaseFolderIconXpm);
    badicon = new FXXPMIcon(getApp(), badFolderIconXpm);

    // With the selector as target, the frame's SEL_UPDATE arrives as ID_PREVIOUS, and that is what
    // makes onUpdPrevious fill and hide the rows.
    previousFrame = new FXHorizontalFrame(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X | FRAME_SUNKEN, 0, 0, 0, 0, 4, 4, 2, 2);
    previousFrame->setTarget(this);
    previousFrame->setSelector(ID_PREVIOUS);
    new FXLabel(previousFrame, tr("Previously opened:"), nullptr, LAYOUT_TOP | JUSTIFY_LEFT);
    FXVerticalFrame* entries = new FXVerticalFrame(previousFrame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The rows start hidden and without text. They share ID_VISIT, so onCmdVisit tells them apart
    // by comparing the sender.
    for (FXButton*& entry : previous) {
        entry = new myButton(entries, FXString::null, dbicon, this, ID_VISIT,
                             BUTTON_TOOLBAR | FRAME_RAISED | ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0,
                             0, 0, 2, 2, 1, 1);
        entry->hide();
    }

    // FXPacker gives the outer edge to the child packed first: the buttons take the bottom, the
    // field made next sits above them, and the tree, made last, fills what is left.
    FXHorizontalFrame* buttons = new myHorizontalFrame(
        this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH | LAYOUT_RESERVED_1, 0, 0, 0, 0, 0, 0, 0, 0);
    accept = new myButton(buttons, openMode ? langText("&Open", "&Otwórz") : langText("&Select", "&Wybierz"), nullptr,
                          nullptr, 0, BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X,
                          0, 0, 0, 0, 20, 20);
    createnew = new myButton(buttons,
                             langText("Crea&te New\tCreate a new database in the selected directory\t@",
                                      "&Stwórz nową\tStwórz nową bazę nauki w wybranym katalogu.\t@"),
                             nullptr, nullptr, 0, BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0,
                             0, 20, 20);
    cancel = new myButton(buttons, tr("&Cancel"), nullptr, nullptr, 0,
                          BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 20, 20);
    if (!openMode) createnew->hide();

    FXHorizontalFrame* field = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(field, tr("&Directory:"), nullptr, JUSTIFY_LEFT | LAYOUT_CENTER_Y);
    dirname = new FXTextField(field, 25, this, ID_DIRNAME, LAYOUT_FILL_X | LAYOUT_CENTER_Y | FRAME_SUNKEN | FRAME_THICK);

    FXHorizontalFrame* treeFrame =
        new FXHorizontalFrame(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN | FRAME_THICK, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0);
    // The first `this` is the owner that the items notify, the second the target of the tree's
    // messages.
    dirbox = new chooserDirList(this, treeFrame, this, ID_DIRLIST,
                                DIRLIST_NO_OWN_ASSOC | TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES |
                                    TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Ctrl+H goes into the table of the enclosing window, which does not belong to the selector,
    // so the destructor has to take it out again.
    if (FXAccelTable* table = getShell()->getAccelTable())
        table->addAccel(MKUINT(KEY_h, CONTROLMASK), this, FXSEL(SEL_COMMAND, ID_HOME));
    dirbox->setFocus();
    // Shows the working directory but leaves the button states alone; those wait for the first
    // onClicked.
    setDirectory(FXSystem::getCurrentDirectory());
}

TNDirSelector::~TNDirSelector() {
    // A chore left with the application would later be sent to a deleted object.
    getApp()->removeChore(this, ID_CHORE_CURRENT);
    getApp()->removeChore(this, ID_CHORE_NEXT);
    getApp()->removeChore(this, ID_CHORE_CHILDREN);
    pendingNext = pendingChildren = nullptr;
    if (FXAccelTable* table = getShell()->getAccelTable()) table->removeAccel(MKUINT(KEY_h, CONTROLMASK));
    // The tree goes while the selector is still whole, because its dying items call forgetItem.
    // Left to the base class, it would be deleted after this class's members were gone. It also
    // goes before the icons its items point to.
    delete dirbox;
    dirbox = nullptr;
    delete homeicon;
    delete newicon;
    delete dbicon;
    delete curdbicon;
    delete badicon;
}

void TNDirSelector::create() {
    FXPacker::create();
    // The checks hand these three to tree items at any later time, so they are created here along
    // with the window. The two menu pictures are not among them.
    FXIcon* own[3] = {dbicon, curdbicon, badicon};
    for (FXIcon* icon : own) icon->create();
    // The constructor chose the folder before the window existed, so scrolling to it is done again
    // here.
    if (FXTreeItem* current = dirbox->getCurrentItem()) dirbox->makeItemVisible(current);
}

void TNDirSelector::detach() {
    FXPacker::detach();
    FXIcon* own[3] = {dbicon, curdbicon, badicon};
    for (FXIcon* icon : own) icon->detach();
}

void TNDirSelector::destroy() {
    FXPacker::destroy();
    FXIcon* own[3] = {dbicon, curdbicon, badicon};
    for (FXIcon* icon : own) icon->destroy();
}

// Shows `path` in both field and tree without notifying, so onOpened does not run and the buttons
// keep their states; callers follow it with onClicked when the states must match.
void TNDirSelector::setDirectory(const FXString& path) {
    dirname->setText(path);
    dirbox->setDirectory(path, FALSE);
    if (FXTreeItem* current = dirbox->getCurrentItem()) dirbox->makeItemVisible(current);
}

// Returns the field's text, which can differ from the tree's folder, for example while the user is
// typing.
FXString TNDirSelector::getDirectory() const {
    return dirname->getText();
}

void TNDirSelector::rememberFolder(const FXString& path) {
    mrufiles.appendFile(path);
}

// ---- State of the buttons ----

long TNDirSelector::onClicked(FXObject*, FXSelector, void*) {
    // Refreshes everything that depends on the chosen folder. The arguments are ignored, so other
    // handlers and the dialog call it directly after changing the folder. The path comes from the
    // field, which onOpened has filled when the user picks an item in the tree.
    FXString path = dirname->getText();
    // Queued, not run at once, so that a click is answered before the folders around it are read.
    getApp()->addChore(this, ID_CHORE_CURRENT);
    folderChoice choice = chooseFolder(path, path_to_data_dir);
    if (choice.accept) accept->enable();
    else accept->disable();
    if (choice.createNew) createnew->enable();
    else createnew->disable();
    // The tree may stand on another folder than the field names, and then its item must not get a
    // picture meant for the field's path.
    FXTreeItem* current = dirbox->getCurrentItem();
    if (current && same_path(dirbox->getItemPathname(current).text(), path.text())) {
        // A database picture wins over the bad one. The queued check comes later and, for a
        // database folder, picks between dbicon and curdbicon.
        if (choice.databaseIcon) setItemIcons(current, dbicon);
        else if (choice.badIcon) setItemIcons(current, badicon);
    }
    return 1;
}

// The cast holds because the constructor makes dirbox as a chooserDirList and nothing else assigns
// a tree to it.
void TNDirSelector::setItemIcons(FXTreeItem* item, FXIcon* icon) {
    static_cast<chooserDirList*>(dirbox)->pin(item, icon);
}

// ---- Navigation ----

long TNDirSelector::onOpened(FXObject*, FXSelector, void* ptr) {
    // Copies the item's path to the field only; the buttons follow in onClicked.
    FXTreeItem* item = static_cast<FXTreeItem*>(ptr);
    if (item) dirname->setText(dirbox->getItemPathname(item));
    return 1;
}

long TNDirSelector::onDoubleClicked(FXObject*, FXSelector, void*) {
    // A double click counts as pressing Open or Select, so it does nothing while that button is
    // disabled.
    if (accept->isEnabled() && target) target->handle(this, FXSEL(SEL_COMMAND, message), nullptr);
    return 1;
}

long TNDirSelector::onCmdHome(FXObject*, FXSelector, void*) {
    setDirectory(FXSystem::getHomeDirectory());
    onClicked(this, 0, nullptr);
    return 1;
}

// Serves two kinds of sender: the rows of the block, whose path is looked up in previousPaths, and
// the recent files list, which passes the path in `ptr`.
long TNDirSelector::onCmdVisit(FXObject* sender, FXSelector, void* ptr) {
    FXString path;
    // The rows are tried first because a button's `ptr` is not a path; it may be read as text only
    // when no row supplied one.
    for (int i = 0; i < 3; i++)
        if (sender == previous[i]) path = previousPaths[i];
    if (path.empty() && ptr) path = static_cast<const char*>(ptr);
    if (path.empty()) return 1;
    setDirectory(path);
    onClicked(this, 0, nullptr);
    return 1;
}

// The field lacks TEXTFIELD_ENTER_ONLY, so this runs on Enter and also when an edited field loses
// the focus. A path that does not exist is offered for creation before the tree moves to it.
long TNDirSelector::onCmdName(FXObject*, FXSelector, void*) {
    FXString path = dirname->getText();
    if (!FXStat::exists(path)) {
        FXuint answer = myMessageBox::question(this, MBOX_OK_CANCEL,
                                               langText("Create new directory", "Tworzenie nowego katalogu"),
                                               langText("Create new directory (%s)?", "Stworzyć nowy katalog (%s)?"),
                                               path.text());
        if (answer != MBOX_CLICKED_OK) {
            // On refusal the field goes back to the folder the tree still shows, so the two agree
            // again and the buttons need no refresh.
            dirname->setText(dirbox->getDirectory());
            return 1;
        }
        createFolderLevels(path);
    }
    // The field already holds this text, so only the tree is moved.
    dirbox->setDirectory(path, FALSE);
    onClicked(this, 0, nullptr);
    return 1;
}

// Creates a folder inside the tree's current one, not the field's, then selects it. Cancelling, a
// taken name and a failed creation each return with the selection unchanged.
long TNDirSelector::onCmdNew(FXObject*, FXSelector, void*) {
    FXString dir = dirbox->getDirectory();
    // `name` goes in as the suggestion and comes back as what the user typed.
    FXString name = langText("DirectoryName", "NowyKatalog");
    FXGIFIcon icon(getApp(), bigfolder);
    if (!myInputDialog::getString(name, this, tr("Create New Directory"),
                                  literalLabel(langText("Create new directory in: ", "Stwórz nowy katalog w: ") + dir),
                                  &icon))
        return 1;
    // A relative name is put under `dir`, an absolute one replaces it: with "/home/data", "cards"
    // gives "/home/data/cards" but "/tmp/cards" stays as it is.
    FXString path = FXPath::absolute(dir, name);
    if (FXStat::exists(path)) {
        myMessageBox::error(this, MBOX_OK, tr("Already Exists"),
                            langText("Directory (or file) %s already exists.\n",
                                     "Katalog (lub plik) o nazwie %s już istnieje.\n"),
                            path.text());
        return 1;
    }
    // The process's umask takes bits away from 0777. Just the last level is created, so the parent
    // must exist.
    if (!FXDir::create(path, 0777)) {
        myMessageBox::error(this, MBOX_OK, tr("Cannot Create"),
                            langText("Cannot create directory %s.\n", "Nie można stworzyć katalogu %s.\n"),
                            path.text());
        return 1;
    }
    setDirectory(path);
    onClicked(this, 0, nullptr);
    return 1;
}

// Runs as the menu's update handler and enables New directory by whether the tree's folder is
// writable, the same folder onCmdNew creates in.
long TNDirSelector::onUpdNew(FXObject* sender, FXSelector, void*) {
    bool writable = folderWritable(dirbox->getDirectory());
    sender->handle(this, FXSEL(SEL_COMMAND, writable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long TNDirSelector::onPopupMenu(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // Dragging with the right button scrolls the tree, so a release after movement opens no menu.
    if (event->moved) return 1;
    FXMenuPane menu(this);
    new FXMenuCommand(&menu, tr("Go to home directory"), homeicon, this, ID_HOME);
    new FXMenuSeparator(&menu);
    // Both panes are locals and take their commands with them on return; the icons stay with the
    // selector. The three checks below are sent straight to the tree, which also keeps their marks
    // up to date.
    FXMenuPane sorting(this);
    new FXMenuCheck(&sorting, tr("Reverse"), dirbox, FXDirList::ID_SORT_REVERSE);
    new FXMenuCheck(&sorting, tr("Ignore case"), dirbox, FXDirList::ID_SORT_CASE);
    new FXMenuCheck(&sorting, tr("Hidden files"), dirbox, FXDirList::ID_TOGGLE_HIDDEN);
    new FXMenuCascade(&menu, tr("Sorting"), nullptr, &sorting);
    if (openMode) {
        new FXMenuSeparator(&menu);
        new FXMenuCommand(&menu, tr("New directory..."), newicon, this, ID_NEW_DIRECTORY);
    }
    popUpAtPointer(&menu, event);
    return 1;
}

// ---- Folder checks in idle time ----

void TNDirSelector::forgetItem(FXTreeItem* item) {
    // Called from the item's destructor, so the pointer is only compared. Both slots are tested
    // because one item can wait in both, and a chore left behind would read freed memory.
    if (item == pendingNext) {
        getApp()->removeChore(this, ID_CHORE_NEXT);
        pendingNext = nullptr;
    }
    if (item == pendingChildren) {
        getApp()->removeChore(this, ID_CHORE_CHILDREN);
        pendingChildren = nullptr;
    }
}

// Records the item the chore will get, so that forgetItem can find it. Each chore has one slot,
// and addChore replaces a chore with the same target and message, so a newly started walk takes
// the place of one still under way.
void TNDirSelector::scheduleCheck(FXSelector chore, FXTreeItem* item) {
    (chore == ID_CHORE_NEXT ? pendingNext : pendingChildren) = item;
    getApp()->addChore(this, chore, item);
}

// Corrects one item's expander and picture from what is on disk.
void TNDirSelector::checkFolderItem(FXTreeItem* item) {
    FXString path = dirbox->getItemPathname(item);
    // Only an item that shows an expander but has no children loaded needs its folder listed. Once
    // the expander is dropped, hasItems is false and later checks skip the listing.
    if (!item->getFirst() && item->hasItems()) {
        folderListing listing = listFolderForSubfolder(path);
        // Without a found subfolder the expander goes, also when the folder is unreadable; in that
        // case the bad picture is added.
        if (listing != LISTING_HAS_SUBFOLDER) static_cast<chooserDirList*>(dirbox)->dropExpander(item);
        if (listing == LISTING_UNREADABLE) setItemIcons(item, badicon);
    }
    // Comes last so that a database picture replaces a bad one set just above.
    if (isDatabaseFolder(path)) setItemIcons(item, same_path(path.text(), path_to_data_dir) ? curdbicon : dbicon);
}

// Checks the current item first, as the user is looking at it, then starts on its siblings from
// the first. With B current among A, B and C, B is checked here, then A, then B is passed over,
// then C: four chores. A top-level item has no parent, so its siblings are not walked.
long TNDirSelector::onChoreCurrent(FXObject*, FXSelector, void*) {
    FXTreeItem* current = dirbox->getCurrentItem();
    if (!current) return 1;
    checkFolderItem(current);
    if (current->getParent()) scheduleCheck(ID_CHORE_NEXT, current->getParent()->getFirst());
    return 1;
}

long TNDirSelector::onChoreNext(FXObject*, FXSelector, void* ptr) {
    FXTreeItem* item = static_cast<FXTreeItem*>(ptr);
    // The chore has fired, so the slot is emptied before scheduleCheck fills it again for the next
    // sibling.
    pendingNext = nullptr;
    if (!item) return 1;
    // The current item is passed over but the walk goes on through it.
    if (item != dirbox->getCurrentItem()) checkFolderItem(item);
    if (item->getNext()) scheduleCheck(ID_CHORE_NEXT, item->getNext());
    return 1;
}

long TNDirSelector::onChoreChildren(FXObject*, FXSelector, void* ptr) {
    FXTreeItem* item = static_cast<FXTreeItem*>(ptr);
    pendingChildren = nullptr;
    if (!item) return 1;
    // Checks the expanded item itself, then hands its children to the sibling walk, starting at
    // the first.
    if (item != dirbox->getCurrentItem()) checkFolderItem(item);
    if (item->getFirst()) scheduleCheck(ID_CHORE_NEXT, item->getFirst());
    return 1;
}

long TNDirSelector::onExpanded(FXObject*, FXSelector, void* ptr) {
    if (ptr) scheduleCheck(ID_CHORE_CHILDREN, static_cast<FXTreeItem*>(ptr));
    return 0;
}

// ---- The previously-opened block ----

long TNDirSelector::onUpdPrevious(FXObject*, FXSelector, void*) {
    // Update messages keep coming while the dialog is open; this spares the disk tests once the
    // block is gone.
    if (previousHidden) return 1;
    bool any = false;
    // The newest entry counts here although it has no row, so the block goes only when none of the
    // four folders exists.
    for (int i = 1; i <= 4; i++) {
        FXString path = mrufiles.getFile(i);
        if (!path.empty() && FXStat::exists(path)) any = true;
    }
    if (!any) {
        previousHidden = true;
        previousFrame->hide();
        recalc();
        return 1;
    }
    for (int i = 0; i < 3; i++) {
        // Row 0 shows entry 2, row 1 entry 3 and row 2 entry 4. Rows do not move up: if only entry
        // 3's folder is missing, rows 0 and 2 show and row 1 is hidden.
        FXString path = mrufiles.getFile(i + 2);
        bool shown = !path.empty() && FXStat::exists(path);
        // The text is set only when the path changes. A hidden row's path is emptied below, so its
        // text is set anew when it returns.
        if (shown && path != previousPaths[i]) {
            FXString label = path;
            previous[i]->setText(literalLabel(label));
        }
        previousPaths[i] = shown ? path : FXString::null;
        // Layout is asked for only when a row appears or goes; doing it on each update would keep
        // the window laying itself out.
        if (shown && !previous[i]->shown()) {
            previous[i]->show();
            recalc();
        } else if (!shown && previous[i]->shown()) {
            previous[i]->hide();
            recalc();
        }
    }
    return 1;
}
