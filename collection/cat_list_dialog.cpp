// The category chooser: its rows built from the engine's category counts,
// the choices it hands back and remembers, and the category changes it
// makes (create, rename, re-parent by drag and drop).
#include "collection/cat_list_dialog.h"

#include <unordered_map>
#include <vector>

#include "collection/collection_icons.h"
#include "collection/folding_list.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/category_name_dialog.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"
#include "framework/message_box.h"
#include "framework/pointer_menu.h"
#include "framework/text_utils.h"

// Shows the categories as a tree with count columns, lets the user pick one or several, and routes
// button, menu and drag events to handlers through this map. The constructor builds the widgets,
// then fillList turns the engine's counts into rows; creating and re-parenting change the engine
// first and then refill. Rows carry category ids, while the engine calls and the choices
// remembered in theApp use indices, which a refill may change, so handlers convert with rowIndex
// when they need one. The getters read the live list, so they must run before the dialog is
// deleted.
FXDEFMAP(catListDialog)
catListDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, catListDialog::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_SELECT_ALL, catListDialog::select_all),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, catListDialog::ID_SELECT_ALL, catListDialog::deselect_all),
    FXMAPFUNC(SEL_DOUBLECLICKED, catListDialog::ID_LIST, catListDialog::onDoubleClick),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_AUTOREPLACE, catListDialog::onCmdAutoReplace),
    FXMAPFUNC(SEL_UPDATE, catListDialog::ID_AUTOREPLACE, catListDialog::onUpdAutoReplace),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_NORMAL_FORCE, catListDialog::onCmdNormalForce),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_RANDOM_FORCE, catListDialog::onCmdRandomForce),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, catListDialog::ID_LIST, catListDialog::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_NEW_CATEGORY, catListDialog::onCmdNewCategory),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_NEW_SUBCATEGORY, catListDialog::onCmdNewSubcategory),
    FXMAPFUNC(SEL_COMMAND, catListDialog::ID_RENAME, catListDialog::onCmdRename),
    FXMAPFUNC(SEL_BEGINDRAG, catListDialog::ID_LIST, catListDialog::onBeginDrag),
    FXMAPFUNC(SEL_DRAGGED, catListDialog::ID_LIST, catListDialog::onDragged),
    FXMAPFUNC(SEL_DND_MOTION, catListDialog::ID_LIST, catListDialog::onDNDMotion),
    FXMAPFUNC(SEL_ENDDRAG, catListDialog::ID_LIST, catListDialog::onEndDrag),
};

FXIMPLEMENT(catListDialog, FXDialogBox, catListDialogMap, ARRAYNUMBER(catListDialogMap))

namespace {

// make_cat_stats columns of one category.
enum { STAT_ITEMS, STAT_QUEUED, STAT_DUE_OWN, STAT_DUE_BELOW, STAT_SUBCATEGORIES };

const char* categoryHeader() { return langText("Category", "Kategoria"); }
const char* itemsHeader() { return langText("Items", "Jednostek"); }
const char* reviewHeader() { return langText("For review", "Do powtórki"); }
const char* queueHeader() { return langText("Queue", "W kolejce"); }

// Every number column is as wide as the widest header text the mode shows,
// with room for the sort arrow.
int numberWidthFor(FXFont* font, bool queueOnly) {
    // The arrow's share is half the font height forced odd, plus 14 pixels of margin: a 60 pixel
    // text in a font 16 high gives 60 + (8 | 1) + 14 = 83.
    return font->getTextWidth(FXString(queueOnly ? queueHeader() : reviewHeader())) +
           ((font->getFontHeight() / 2) | 1) + 14;
}

// The id itself is stored in the pointer value, so a row owns no memory for its data and the
// pointer must never be dereferenced. rowId casts it back.
void* rowData(u16 id) { return (void*)(FXuval)id; }

}  // namespace

// Works from its arguments alone, without the list or the engine. With stats 12, 3, 2, 5, 1 the
// plain row is "name", 12, 7, 3, where 7 is 2 + 5; the queue mode shows just 3 and the review mode
// just 7.
catListRow catListRowFor(FXuint options, const char* name, const int* stats) {
    bool queue = options & CATLIST_QUEUE, review = options & CATLIST_REVIEW;
    // Must agree with the constructor's forceModeChoice, because fillList passes that decision
    // back in as option bits.
    bool force = (options & CATLIST_MULTIPLE) && !(options & (CATLIST_QUEUE | CATLIST_REVIEW | CATLIST_NO_FORCE_MODE));
    int due = stats[STAT_DUE_OWN] + stats[STAT_DUE_BELOW];
    catListRow row;
    // The filters add up: with queue and review both set, a category needs a queued item and a due
    // one, though the text then shows the queue count alone. A category with no items of its own
    // is dropped where the force mode is offered, but stays in a plain single choice.
    row.listed = !(queue && stats[STAT_QUEUED] == 0) && !(review && due == 0) && !(force && stats[STAT_ITEMS] == 0);
    if (queue)
        row.text.format("%s\t%d", name, stats[STAT_QUEUED]);
    else if (review)
        row.text.format("%s\t%d", name, due);
    else
        row.text.format("%s\t%d\t%d\t%d", name, stats[STAT_ITEMS], due, stats[STAT_QUEUED]);
    return row;
}

// The size comes from the one the last chooser left in theApp. Widgets stack in the order they are
// created, so the list comes first, then the label and the check, and the button row last. The
// list has to exist before fillList can run.
catListDialog::catListDialog(FXWindow* owner, FXuint options, const char* title, const char* label)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, theApp->width_catdialog,
                  theApp->height_catdialog, 1, 1, 1, 1, 0, 0),
      allChosen(false),
      multiple(options & CATLIST_MULTIPLE),
      queueMode(options & CATLIST_QUEUE),
      reviewMode(options & CATLIST_REVIEW),
      forceModeChoice(multiple && !(options & (CATLIST_QUEUE | CATLIST_REVIEW | CATLIST_NO_FORCE_MODE))),
      createAllowed(options & CATLIST_CREATE),
      draggableRows(options & CATLIST_DRAGGABLE),
      list(NULL),
      selectButton(NULL),
      folderIcon(new FXXPMIcon(getApp(), folderIconXpm)),
      parentFolderIcon(new FXXPMIcon(getApp(), parentFolderIconXpm)),
      newCategoryIcon(new FXXPMIcon(getApp(), newCategoryIconXpm)),
      renameIcon(new FXXPMIcon(getApp(), renameIconXpm)),
      forceModePane(NULL) {
    FXVerticalFrame* content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    buildList(content);

    if (label) {
        new FXLabel(content, label, NULL, LAYOUT_CENTER_X);
        new FXHorizontalSeparator(content, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    }
    if (options & CATLIST_AUTOREPLACE) {
        const char* cloze = theApp->clozestring.text();
        FXString text;
        // The text is formatted with the cloze string twice, once for the label and once for the
        // tip after the first tab, so both translations must keep exactly two %s.
        text.format(langText("Auto-replace part of question that make up answer with \"%s\"\tIf answer "
                             "(auto-grabbed-from-clipboard) is longer than 3 characters and constitutes a part of "
                             "question, replace it in question with %s\t@",
                             "Zamieniaj część pytania stanowiącą odpowiedź na \"%s\"\tJeśli przechwycona ze schowka "
                             "odpowiedź jest dłuższa niż 3 znaki i stanowi część pytania, zamień ją w pytaniu na "
                             "%s.\t@"),
                    cloze, cloze);
        new FXCheckButton(content, literalLabel(text), this, ID_AUTOREPLACE, CHECKBUTTON_NORMAL | LAYOUT_LEFT);
        new FXHorizontalSeparator(content, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    }

    FXHorizontalFrame* bottom = new FXHorizontalFrame(content, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // Without the choice forceModePane stays null, which the destructor's delete accepts.
    if (forceModeChoice) buildForceModeMenu(bottom);
    buildButtons(bottom, owner, options);

    fillList(-1);
    list->setFocus();
}

// The list of categories with its number columns' headers.
void catListDialog::buildList(FXComposite* content) {
    FXVerticalFrame* sunken = new FXVerticalFrame(content, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                                  0, 0, 0, 0, 1, 1, 1, 1);
    list = new myFoldingList(sunken, this, ID_LIST,
                             FOLDINGLIST_SHOWS_LINES | FOLDINGLIST_SHOWS_BOXES | FOLDINGLIST_ROOT_BOXES |
                                 HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y |
                                 (multiple ? FOLDINGLIST_EXTENDEDSELECT : FOLDINGLIST_BROWSESELECT));
    // Rows are dropped on the same list they are dragged from, so it has to be a drop target as
    // well as the source of the drag.
    list->dropEnable();
    list->numberColumnWidth = numberWidthFor(getApp()->getNormalFont(), queueMode);
    list->appendHeader(categoryHeader(), NULL, list->numberColumnWidth);
    // The headers must match in number and order the tab-separated columns that catListRowFor
    // writes, and the queue mode is tested before the review mode in both places.
    if (queueMode) {
        list->appendHeader(queueHeader(), NULL, list->numberColumnWidth);
    } else if (reviewMode) {
        list->appendHeader(reviewHeader(), NULL, list->numberColumnWidth);
    } else {
        list->appendHeader(itemsHeader(), NULL, list->numberColumnWidth);
        list->appendHeader(reviewHeader(), NULL, list->numberColumnWidth);
        list->appendHeader(queueHeader(), NULL, list->numberColumnWidth);
    }

}

// The menu of the force mode, normal or random, at the bottom row's left.
void catListDialog::buildForceModeMenu(FXComposite* bottom) {
    // The pane is a popup of its own, not a child of the bottom row; the option menu merely refers
    // to it, so the destructor deletes it.
    forceModePane = new FXPopup(this);
    new FXOption(forceModePane,
                 langText("Normal Force Mode\tFavor items due to scheduled review soon, don't stop until Stop is "
                          "pressed\t@",
                          "Zwykły tryb wymuszenia\tFaworyzuj elementy, które mają wyznaczoną powtórkę na "
                          "najbliższy czas, nie zatrzymuj się dopóki nie wciśnięty \"Stop\".\t@"),
                 NULL, this, ID_NORMAL_FORCE, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
    new FXOption(forceModePane,
                 langText("Random Force Mode\tPick items randomly, review items once, stop when all reviewed\t@",
                          "Losowy tryb wymuszenia\tWybieraj elementy losowo, prezentuj każdy element raz, "
                          "zatrzymaj się gdy elementy będą przejrzane.\t@"),
                 NULL, this, ID_RANDOM_FORCE, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
    FXOptionMenu* menu = new FXOptionMenu(
        bottom, forceModePane,
        LAYOUT_LEFT | LAYOUT_CENTER_Y | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
    // The numbers follow the order in which the options were created above: 0 is normal, 1 is
    // random. Reordering them would show the wrong mode.
    menu->setCurrentNo(theApp->randomforce ? 1 : 0);
}

// The bottom row's right: the queue's and Input's checks, then Select,
// Select All or Create, and Cancel.
void catListDialog::buildButtons(FXComposite* bottom, FXWindow* owner, FXuint options) {
    // The checks keep their own widths; the push buttons share one. The
    // button order option turns both rows round.
    FXHorizontalFrame* right =
        new myHorizontalFrame(bottom, LAYOUT_RESERVED_1 | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // This check and the next one send their commands to the owner instead of this dialog, so the
    // owner has to handle those ids.
    if (queueMode)
        new FXCheckButton(right,
                          langText("Random\tPicking randomly item from the queue.txt\t@",
                                   "Losowe elementy\tPobieraj elementy z kolejki losowo.\t@"),
                          owner, mainWindowIds::ID_RANDOM_QUEUE, CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
    if (options & CATLIST_ADD_TO_QUEUE)
        new FXCheckButton(right,
                          langText("Add To The Queue\tAdd items to the queue (without grading), not to the learning "
                                   "process\t@",
                                   "Dodawaj do kolejki\tDodawaj elementy do kolejki, bez oceniania, zamiast do procesu "
                                   "nauki.\t@"),
                          owner, mainWindowIds::ID_ADD_TO_QUEUE, CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
    FXHorizontalFrame* buttons =
        new myHorizontalFrame(right, LAYOUT_RESERVED_1 | LAYOUT_CENTER_Y | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonOpts = BUTTON_NORMAL | LAYOUT_CENTER_Y;
    // As the default and initial button it answers the Enter key; createCategory gives it the
    // focus for the same reason.
    selectButton = new myButton(buttons,
                                multiple ? langText("&Select\tChoose selected category and close this dialog",
                                                    "&Wybierz\tWybiera kategorie i zamyka ten dialog")
                                         : langText("&Select\tSelect a category", "&Wybierz\tWybiera kategorię"),
                                NULL, this, ID_ACCEPT, buttonOpts | BUTTON_DEFAULT | BUTTON_INITIAL);
    // Several choices take precedence over creating: with both options set there is no Create
    // button, and new categories are made from the popup menu.
    if (multiple)
        new myButton(buttons, langText("Select &All\tSelect all categories", "W&szystkie\tWybiera wszystkie kategorie"),
                     NULL, this, ID_SELECT_ALL, buttonOpts);
    else if (createAllowed)
        new myButton(buttons, langText("C&reate\tCreate new category", "&Stwórz\tStwórz nową kategorię"), NULL, this,
                     ID_NEW_CATEGORY, buttonOpts);
    new myButton(buttons, langText("&Cancel", "&Anuluj"), NULL, this, ID_CANCEL, buttonOpts);

}

// Runs however the dialog was closed, so a resize is remembered after Cancel too. The icons are
// deleted here because list rows and menu entries do not own the icons they show.
catListDialog::~catListDialog() {
    theApp->width_catdialog = getWidth();
    theApp->height_catdialog = getHeight();
    delete forceModePane;
    delete folderIcon;
    delete parentFolderIcon;
    delete newCategoryIcon;
    delete renameIcon;
}

void catListDialog::create() {
    // Made ready even if no row uses it yet: a sub-category created or dropped while the dialog is
    // open can turn a plain folder into a parent.
    parentFolderIcon->create();
    FXDialogBox::create();
    // The main window registers the type at its start; a chooser opened
    // without it (another program window's tests, say) registers the same name.
    if (!theApp->dragTypeList) theApp->dragTypeList = getApp()->registerDragType("myDragTypeList");
}

// A null row gives 0, which cannot be told from a stored id of 0; callers that must know the
// difference test the row first, as rowIndex and getChosenCategoryId do.
u16 catListDialog::rowId(const FXFoldingItem* row) { return row ? (u16)(FXuval)row->getData() : 0; }

int catListDialog::rowIndex(const FXFoldingItem* row) { return row ? cat_index_by_id(rowId(row)) : -1; }

// Makes one pass over the categories to append rows, a second over rows whose parent was not
// found, then settles the current row. The old rows are gone after the first line, so callers must
// not keep row pointers across this call.
void catListDialog::fillList(int selectId) {
    list->clearItems();
    // One block of five counts per category, in index order, ended by -1 in the first column. It
    // belongs to this method, which frees it after the loops.
    int* stats = make_cat_stats();
    // Rebuilds the option bits from the stored flags, so that a later refill filters just as the
    // first one did. A false forceModeChoice becomes CATLIST_NO_FORCE_MODE.
    FXuint options = (multiple ? CATLIST_MULTIPLE : 0) | (queueMode ? CATLIST_QUEUE : 0) |
                     (reviewMode ? CATLIST_REVIEW : 0) | (forceModeChoice ? 0 : CATLIST_NO_FORCE_MODE);
    // The rows by category id: a child's parent row is found without a
    // search over the list, which thousands of categories would feel.
    std::unordered_map<u16, FXFoldingItem*> rowOf;
    std::vector<FXFoldingItem*> pending;
    FXFoldingItem* chosen = NULL;
    for (int i = 0; stats[i * 5] != -1; i++) {
        const category* c = get_cat(i);
        const int* own = stats + i * 5;
        catListRow shown = catListRowFor(options, c->name, own);
        if (!shown.listed) continue;
        FXIcon* icon = own[STAT_SUBCATEGORIES] > 0 ? parentFolderIcon : folderIcon;
        FXFoldingItem* father = NULL;
        bool orphan = false;
        if (!is_root_cat(i)) {
            auto found = rowOf.find(categories[c->parent]->id);
            // The parent has no row either because it comes later in the order or because the
            // filter dropped it. The row is put at the root for now and looked at again below.
            orphan = found == rowOf.end();
            if (!orphan) father = found->second;
        }
        FXFoldingItem* row = list->appendItem(father, shown.text, icon, icon, rowData(c->id));
        rowOf[c->id] = row;
        if (orphan) pending.push_back(row);
        if (draggableRows) row->setDraggable(TRUE);
        // An id fits in 16 bits without a sign, so a selectId of -1 matches no row.
        if (c->id == selectId) chosen = row;
        if (multiple && theApp->lastchosencategories.count(i)) {
            list->setCurrentItem(row);
            list->selectItem(row);
        }
    }
    // By now the listed categories have their rows, so a parent that merely came later is found.
    // If the filter dropped the parent, for instance one with an empty queue above a child with
    // queued items, the child stays at the root and can still be chosen.
    for (FXFoldingItem* row : pending) {
        int index = rowIndex(row);
        auto found = rowOf.find(categories[categories[index]->parent]->id);
        if (found != rowOf.end()) list->moveItem(NULL, found->second, row);
    }
    free(stats);
    // A row asked for by id wins over the remembered single choice, so a category just created or
    // moved is the one shown.
    if (chosen) {
        list->setCurrentItem(chosen);
        list->selectItem(chosen);
    } else if (!multiple && is_valid_cat_index(theApp->lastchosencategory)) {
        auto found = rowOf.find(cat_id_by_index(theApp->lastchosencategory));
        if (found != rowOf.end()) list->setCurrentItem(found->second);
    }
    if (FXFoldingItem* current = list->getCurrentItem()) {
        // A single choice keeps exactly one row marked. With several, the selection is left alone
        // so that the remembered rows stay selected.
        if (!multiple) list->killSelection();
        list->selectItem(current);
        list->makeItemVisible(current);
    }
}

// Walks the rows, collapsed ones included, and collects the selected indices in a std::set, which
// sorts them: rows with indices 7 and 2 give 2, 7, -1. No selection gives a lone -1, which is not
// the same as the null that stands for every category. After "Select All" the earlier remembered
// choice is left as it was.
int* catListDialog::getChosenCategories() {
    if (allChosen) return NULL;
    std::set<int>& remembered = theApp->lastchosencategories;
    remembered.clear();
    for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow()) {
        int index = row->isSelected() ? rowIndex(row) : -1;
        if (index >= 0) remembered.insert(index);
    }
    // One more element than there are choices, to hold the closing -1.
    int* set = (int*)xcalloc(remembered.size() + 1, sizeof(int));
    int n = 0;
    for (int index : remembered) set[n++] = index;
    set[n] = -1;
    return set;
}

// Gives -1 without a current row, and then keeps the earlier remembered choice.
int catListDialog::getChosenCategory() {
    int index = rowIndex(list->getCurrentItem());
    if (index >= 0) theApp->lastchosencategory = index;
    return index;
}

// Tests the row itself, since rowId would give 0 and not -1 for a missing one.
int catListDialog::getChosenCategoryId() {
    FXFoldingItem* current = list->getCurrentItem();
    return current ? rowId(current) : -1;
}

// An id without a row, such as a category the filter dropped, changes nothing. With several
// choices allowed the row is added to the selection already there.
void catListDialog::selectCategory(int categoryId) {
    for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getBelow()) {
        if (rowId(row) != categoryId) continue;
        if (!multiple) list->killSelection();
        list->setCurrentItem(row);
        list->selectItem(row);
        list->makeItemVisible(row);
        return;
    }
}

// Closing with a choice.

long catListDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr) {
    // A single choice passes at once, even with an empty list, so the caller must be ready for -1.
    // With several, one selected row is enough; with none the event counts as handled and the
    // dialog stays open.
    bool any = !multiple;
    for (FXFoldingItem* row = list->getFirstItem(); row && !any; row = row->getBelow()) any = row->isSelected();
    if (!any) return 1;
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

// Calls the base class directly, past the check in onCmdAccept, so it closes the dialog even when
// no row is selected. The flag is what getChosenCategories tests first.
long catListDialog::select_all(FXObject* sender, FXSelector, void* ptr) {
    allChosen = true;
    return FXDialogBox::onCmdAccept(sender, FXSEL(SEL_COMMAND, ID_ACCEPT), ptr);
}

// Reached by a right click on the "Select All" button; clears the selection and leaves the dialog
// open.
long catListDialog::deselect_all(FXObject*, FXSelector, void*) {
    list->killSelection(TRUE);
    return 1;
}

// Goes through onCmdAccept, so the rule about an empty selection holds here too. A double click in
// a list without a current row does nothing.
long catListDialog::onDoubleClick(FXObject* sender, FXSelector, void* ptr) {
    if (!list->getCurrentItem()) return 1;
    return onCmdAccept(sender, FXSEL(SEL_COMMAND, ID_ACCEPT), ptr);
}

// Options.

long catListDialog::onCmdAutoReplace(FXObject*, FXSelector, void*) {
    // Takes effect at once and is not undone by Cancel; the same goes for the two force mode
    // handlers.
    theApp->autograb_replace_questionpart = !theApp->autograb_replace_questionpart;
    return 1;
}

long catListDialog::onUpdAutoReplace(FXObject* sender, FXSelector, void*) {
    // The toolkit asks for this update repeatedly, and the check is set from the option each time,
    // so what it shows follows theApp and not its own clicks.
    sender->handle(this, FXSEL(SEL_COMMAND, theApp->autograb_replace_questionpart ? ID_CHECK : ID_UNCHECK), NULL);
    return 1;
}

long catListDialog::onCmdNormalForce(FXObject*, FXSelector, void*) {
    theApp->randomforce = false;
    return 1;
}

long catListDialog::onCmdRandomForce(FXObject*, FXSelector, void*) {
    theApp->randomforce = true;
    return 1;
}

// Creating and renaming.

long catListDialog::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // A release after the pointer moved is the end of a drag, not a click. The menu needs a row
    // under the pointer, but its entries carry no row: their handlers read the list's current row.
    if (event->moved || !createAllowed || !list->getItemAt(event->win_x, event->win_y)) return 1;
    FXMenuPane pane(this);
    new FXMenuCommand(&pane, langText("Rename...", "Zmień nazwę..."), renameIcon, this, ID_RENAME);
    new FXMenuCommand(&pane, langText("Create a new sub-category...", "Stwórz nową podkategorię..."), newCategoryIcon,
                      this, ID_NEW_SUBCATEGORY);
    new FXMenuCommand(&pane, langText("Create a new category...", "Stwórz nową kategorię..."), newCategoryIcon, this,
                      ID_NEW_CATEGORY);
    popUpAtPointer(&pane, event);
    return 1;
}

// The choice between a root and a sub-category is offered just when there is a current row to put
// it under; otherwise the dialog gets no name.
void catListDialog::createCategory(bool offerMainCategory) {
    int current = rowIndex(list->getCurrentItem());
    const category* under = get_cat(current);
    int before = get_cat_count();
    editCategoryName* dialog = offerMainCategory && under ? new editCategoryName(this, under->name)
                                                          : new editCategoryName(this, (const char*)NULL);
    if (dialog->execute(PLACEMENT_CURSOR)) {
        // Mode 1 asks for a root category. Without a current row the parent is -1 whatever the
        // mode.
        int parent = under && dialog->getMode() != 1 ? current : -1;
        int index = find_or_add_cat(dialog->getName().text(), parent);
        // find_or_add_cat may return a category that already exists, so the count decides: 10
        // before and 10 after leaves the database unmarked, 11 marks it modified.
        if (get_cat_count() > before) mark_db_modified();
        // The index is turned into an id before the refill starts, since the refill may give the
        // category another index.
        fillList(cat_id_by_index(index));
    }
    selectButton->setFocus();
    delete dialog;
}

long catListDialog::onCmdNewSubcategory(FXObject*, FXSelector, void*) {
    createCategory(false);
    return 1;
}

long catListDialog::onCmdNewCategory(FXObject*, FXSelector, void*) {
    createCategory(true);
    return 1;
}

long catListDialog::onCmdRename(FXObject*, FXSelector, void*) {
    FXFoldingItem* row = list->getCurrentItem();
    int index = rowIndex(row);
    if (index < 0) return 1;
    editCategoryName dialog(this, FXString(get_cat(index)->name));
    if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
    // A result of 1 means the name is taken; the row then keeps its old text.
    if (rename_cat(index, dialog.getName().text()) == 1) {
        myMessageBox::information(
            this, MBOX_OK, langText("Category Already Exists", "Kategoria już istnieje"), "%s",
            langText("Category having the name already exists.", "Kategoria o tej nazwie już istnieje."));
        return 1;
    }
    // Replaces the name up to the first tab and keeps the rest, so "Fruit", 12, 7, 3 becomes
    // "Food", 12, 7, 3. The name is read back from the engine, not taken from the dialog. No
    // refill is needed, so the expanded rows and the selection stay as they are.
    FXString text = list->getItemText(row);
    int tab = text.find('\t');
    list->setItemText(row, FXString(get_cat(index)->name) + (tab < 0 ? FXString() : text.mid(tab, text.length())));
    return 1;
}

// Re-parenting by drag and drop.

FXFoldingItem* catListDialog::rowAt(FXint x, FXint y) const { return list->getItemAt(x, y); }

// The bounds are tested because a point outside the list has no row either; without them a release
// elsewhere on the screen would turn a sub-category into a root.
bool catListDialog::overEmptyListPart(FXint x, FXint y) const {
    return x >= 0 && y >= 0 && x < list->getWidth() && y < list->getHeight() && !rowAt(x, y);
}

long catListDialog::onBeginDrag(FXObject* sender, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // The row pressed on: the pointer may have left it by the time the
    // motion counts as a drag.
    if (sender != list || !rowAt(event->click_x, event->click_y)) return 0;
    list->beginDrag(&theApp->dragTypeList, 1);
    list->setDragCursor(getApp()->getDefaultCursor(DEF_DNDMOVE_CURSOR));
    return 1;
}

long catListDialog::onDragged(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Has to come before didAccept: it reports the position to the window under the pointer, and
    // over this list that leads to onDNDMotion, whose answer didAccept then gives.
    list->handleDrag(event->root_x, event->root_y, DRAG_MOVE);
    FXFoldingItem* dragged = list->getCurrentItem();
    // Empty space never accepts a drop, yet a sub-category may be released there to become a root,
    // so it gets the move cursor as well. A root has nothing to gain there and gets the stop
    // cursor.
    bool move = list->didAccept() == DRAG_MOVE ||
                (overEmptyListPart(event->win_x, event->win_y) && dragged && dragged->getParent());
    list->setDragCursor(getApp()->getDefaultCursor(move ? DEF_DNDMOVE_CURSOR : DEF_DNDSTOP_CURSOR));
    return 1;
}

long catListDialog::onDNDMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    FXFoldingItem* target = rowAt(event->win_x, event->win_y);
    FXFoldingItem* dragged = list->getCurrentItem();
    // A category cannot go under itself or one of its descendants, as that would close the tree
    // into a loop. Returning 0 without acceptDrop refuses the position.
    if (!target || target == dragged || (dragged && target->isChildOf(dragged))) return 0;
    if (!list->offeredDNDType(FROM_DRAGNDROP, theApp->dragTypeList)) return 0;
    list->acceptDrop(DRAG_MOVE);
    return 1;
}

long catListDialog::onEndDrag(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Read before endDrag, which finishes the operation that the answer belongs to.
    bool accepted = list->didAccept() != DRAG_REJECT;
    list->endDrag(accepted);
    FXFoldingItem* dragged = list->getCurrentItem();
    if (!dragged) return 1;
    u16 draggedId = rowId(dragged);
    if (accepted) {
        FXFoldingItem* target = rowAt(event->win_x, event->win_y);
        // Tested again at the place of release, since the acceptance came from an earlier motion
        // and may even be another window's, in which case no row is found here.
        if (!target || target == dragged || target->isChildOf(dragged)) return 1;
        u16 targetId = rowId(target);
        // The parent comes first and the child second. Both ids were read from the rows
        // beforehand, because the refill below destroys those rows.
        make_cat_child(cat_index_by_id(targetId), cat_index_by_id(draggedId));
        // Indices change when the list is refilled (parents are put before
        // their children), so the row to show is named by its id.
        fillList(targetId);
    } else if (overEmptyListPart(event->win_x, event->win_y) && dragged->getParent()) {
        make_cat_root(cat_index_by_id(draggedId));
        // Looks the id up again after the change; if the category no longer has an index, the list
        // is refilled without a row to show.
        fillList(cat_index_by_id(draggedId) >= 0 ? draggedId : -1);
    }
    return 1;
}
