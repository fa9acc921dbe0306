// The difficult items manager: its layout and settings, filling and sorting
// the list, the thresholds and the category filter, showing an item in the
// main window, and editing, deleting, re-queueing and exporting items.
#include "collection/diff_items_manager.h"

#include <cstdlib>
#include <fxkeys.h>
#include <vector>

#include "collection/cat_list_dialog.h"
#include "collection/chosen_rows.h"
#include "collection/collection_icons.h"
#include "collection/export_file.h"
#include "collection/item_rows.h"
#include "collection/manager_dialogs.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/button_nofocus.h"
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
#include "framework/text_utils.h"

// clang-format off
FXDEFMAP(diff_items_manager) diff_items_managerMap[] = {
    // The list.
    FXMAPFUNC(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST, diff_items_manager::onClickedDifficult),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, diff_items_manager::ID_DIFFICULT_LIST, diff_items_manager::onRightBtnReleaseDifficult),
    FXMAPFUNC(SEL_CHORE, diff_items_manager::ID_SHOW_DIFFICULT_ROW, diff_items_manager::onChoreShowDifficultRow),
    // Commands on the chosen items.
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_EDIT_DIFFICULT, diff_items_manager::onCmdEditDifficult),
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_DELETE_DIFFICULT, diff_items_manager::onCmdDeleteDifficult),
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_RESET_DIFFICULT, diff_items_manager::onCmdResetDifficult),
    FXMAPFUNCS(SEL_COMMAND, diff_items_manager::ID_EXPORT_TN, diff_items_manager::ID_EXPORT_CSV, diff_items_manager::onCmdExportDifficult),
    // Sorting.
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_SORT_KIND, diff_items_manager::onCmdSortKind),
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_SORT_ORDER, diff_items_manager::onCmdSortOrder),
    // Thresholds and the category filter.
    FXMAPFUNCS(SEL_CHANGED, diff_items_manager::ID_REVIEWS_FIELD, diff_items_manager::ID_LIFETIME_FIELD, diff_items_manager::onChangedThreshold),
    FXMAPFUNCS(SEL_LEFTBUTTONPRESS, diff_items_manager::ID_REVIEWS_FIELD, diff_items_manager::ID_LIFETIME_FIELD, diff_items_manager::onLeftBtnPressThreshold),
    FXMAPFUNCS(SEL_COMMAND, diff_items_manager::ID_REVIEWS_TOGGLE, diff_items_manager::ID_LIFETIME_TOGGLE, diff_items_manager::onCmdThresholdToggle),
    FXMAPFUNCS(SEL_UPDATE, diff_items_manager::ID_REVIEWS_TOGGLE, diff_items_manager::ID_LIFETIME_TOGGLE, diff_items_manager::onUpdThresholdToggle),
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_CATEGORY_FILTER, diff_items_manager::onCmdCategoryFilter),
    FXMAPFUNC(SEL_UPDATE, diff_items_manager::ID_CATEGORY_FILTER, diff_items_manager::onUpdCategoryFilter),
    FXMAPFUNC(SEL_COMMAND, diff_items_manager::ID_SHOW_THRESHOLDS, diff_items_manager::onCmdShowThresholds),
    FXMAPFUNC(SEL_UPDATE, diff_items_manager::ID_SHOW_THRESHOLDS, diff_items_manager::onUpdShowThresholds),
    FXMAPFUNCS(SEL_LEFTBUTTONRELEASE, diff_items_manager::ID_REVIEWS_TOGGLE, diff_items_manager::ID_SHOW_THRESHOLDS, diff_items_manager::onReleaseSwitch),
};
// clang-format on

FXIMPLEMENT(diff_items_manager, FXDialogBox, diff_items_managerMap, ARRAYNUMBER(diff_items_managerMap))

bool diff_items_manager::thresholdsShown = false;
// Category ids ended by -1, or null while no filter is on. Being static, it outlives the dialog,
// so a filter chosen in one run still narrows the next. onCmdCategoryFilter allocates and frees
// it.
int* diff_items_manager::chosenCategories = nullptr;
// Static, yet the constructor reads it anew from the registry, where onCmdSortOrder keeps an entry
// only for ascending order.
bool diff_items_manager::sortAscending = false;

namespace {

// Registry section of the dialog's geometry, thresholds and sort choice; under another name the
// stored settings would no longer be found.
const char kSection[] = "Difficult Items Manager";

// Learning items looked at, or rows made, between two steps of the fill.
const size_t kItemsPerStep = 4096;

// One threshold's texts and settings.
struct thresholdRow {
    // A tab parts the button's caption from its tip.
    const char* toggle[2];        // toggle button: English, Polish
    const char* help[2];          // the field's help: English, Polish
    // Written by hide(), whether the threshold is enabled or not.
    const char* valueKey;         // registry key of the value
    // Present only while the flag differs from enabledByDefault; onCmdThresholdToggle deletes it
    // when the two agree again.
    const char* enabledKey;       // registry key of the enabled flag
    bool enabledByDefault;
};

// Entry t goes with fields[t], with defaults[t] in the constructor and with the ids
// ID_REVIEWS_TOGGLE + t and ID_REVIEWS_FIELD + t. Moving an entry here means moving its
// counterpart in those places too.
const thresholdRow kThresholds[THRESHOLD_COUNT] = {
    {{"reviews>\tIf enabled, number of scheduled-and-executed reviews of an item has to be higher than the setting\t@",
      "powtórek>\tJeśli włączone, licza wyznaczonych-i-przebytych powtórek musi być większa niż ta liczba.\t@"},
     {"Number of reviews of an item have to be higher than the setting in order for the item to be regarded as "
      "difficult.",
      "Liczba powtórek elementu musi być większa niż to ustawienie aby element został uznany za trudny."},
     "threshold_reviews", "threshold_reviews_enabled", true},
    {{"interval<\tIf enabled, current interval (distance between planned reviews in days) of an item have to be less "
      "than the setting\t@",
      "interwał<\tJeśli włączone, aktualny interwał (tj. odstęp pomiędzy planowymi powtórkami w dniach) musi być "
      "mniejszy niż to ustawienie.\t@"},
     {"Interval (distance between planned reviews) of an item have to be smaller than the setting in order for an "
      "item to be regarded as difficult.",
      "Interwał (odstęp pomiędzy planowanymi powtórkami) musi mniejszy niż to ustawienie aby element został uznany "
      "za trudny."},
     "threshold_interval", "threshold_interval_enabled", true},
    {{"last grade<\tIf enabled, last grade an item received have to be less than the setting\t@",
      "ost. ocena<\tJeśli włączone, ostatnia ocena jaką dostała jednostka musi być mniejsza niż to ustawienie.\t@"},
     {"Last received grade of an item have to be less than the setting in order for an item to be regarded as "
      "difficult.",
      "Ostatnia ocena jednostki musi być mniejsza niż to ustawienie aby element został uznany za trudny."},
     "threshold_grade", "threshold_grade_enabled", false},
    {{"lifetime>\tIf enabled, an item have to be longer in the learning process (in days) than the setting\t@",
      "czas istnienia>\tJeśli włączone, jednostka musi być dłużej w procesie nauki (w dniach) niż to ustawienie.\t@"},
     {"Lifetime (number of days an item is in the learning process) have to be higher than the setting in order for "
      "an item to be regarded as difficult.",
      "Czas istnienia elementu w procesie nauki (w dniach) musi być większy niż to ustawienie aby element został "
      "uznany za trudny."},
     "threshold_lifetime", "threshold_lifetime_enabled", false},
};

// The text without its final period, for a tooltip.
FXString withoutPeriod(const char* text) {
    FXString s(text);
    // The length is tested first because the text can be empty: updateSortHelp passes "" for
    // SORT_REVIEWS, and the index would then be -1.
    if (s.length() && s[s.length() - 1] == '.') s.trunc(s.length() - 1);
    return s;
}

// A field's number: its text read as a decimal integer, 0 when there is none.
int fieldValue(const FXTextField* field) { return (int)strtol(field->getText().text(), nullptr, 10); }

// The item a row lists.
elem* itemOfRow(const itemRow* row) { return static_cast<elem*>(row->getData()); }

}  // namespace

// Builds the widgets and restores the settings first, and fills the list last, because the fill
// reads the threshold fields, sortKey and sortAscending. An earlier fill would work with null
// fields or an unset key.
diff_items_manager::diff_items_manager(FXWindow* owner)
    : FXDialogBox(owner, langText("Difficult Items Manager", "Menedżer trudnych elementów"),
                  DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE | DECOR_MAXIMIZE | DECOR_CLOSE,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {
    placeAsStored(this, kSection, 0, 600);
    FXRegistry& reg = getApp()->reg();
    windowIcon = new FXXPMIcon(getApp(), difficultIconXpm);
    itemIcon = new FXXPMIcon(getApp(), itemIconXpm);
    // The order is the one onRightBtnReleaseDifficult counts on: menuIcons[0] edit, [1] delete,
    // [2] move to the queue, [3] export.
    const char** menuXpms[4] = {editIconXpm, deleteIconXpm, toQueueIconXpm, exportIconXpm};
    for (int i = 0; i < 4; i++) menuIcons[i] = new FXXPMIcon(getApp(), menuXpms[i]);
    setIcon(windowIcon);

    FXVerticalFrame* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    difficultList = new itemList(frame, this, ID_DIFFICULT_LIST,
                                 LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y, true);
    difficultInfo = new FXLabel(frame, "", NULL, FRAME_SUNKEN | JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);

    thresholdsFrame = new FXHorizontalFrame(frame, LAYOUT_CENTER_X, 0, 0, 0, 0, 1, 1, 8, 8, 1, 1);
    // Used only where the registry holds no value yet. The first two come from the program's
    // settings, the grade and lifetime defaults are fixed here.
    const int defaults[THRESHOLD_COUNT] = {theApp->dif_repetitions, theApp->dif_interval, 3, 100};
    for (int t = 0; t < THRESHOLD_COUNT; t++) {
        if (t) new FXFrame(thresholdsFrame, FRAME_NONE | LAYOUT_FIX_WIDTH, 0, 0, 8, 1);
        const thresholdRow& row = kThresholds[t];
        new myButton(thresholdsFrame, langText(row.toggle[0], row.toggle[1]), NULL, this, ID_REVIEWS_TOGGLE + t,
                     FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 5, 5, 3, 3);
        // Four columns with TEXTFIELD_LIMITED let the user type at most four characters, so 9999
        // is the highest number that can be typed.
        fields[t] = new FXTextField(thresholdsFrame, 4, this, ID_REVIEWS_FIELD + t,
                                    TEXTFIELD_INTEGER | TEXTFIELD_LIMITED | FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 2, 2);
        const char* help = langText(row.help[0], row.help[1]);
        fields[t]->setHelpText(help);
        fields[t]->setTipText(withoutPeriod(help));
        // setText sends no SEL_CHANGED here, so onChangedThreshold does not start a fill while
        // later fields are still missing.
        fields[t]->setText(FXStringVal(reg.readIntEntry(kSection, row.valueKey, defaults[t])));
        // The field's enabled state is itself the threshold's on/off flag: thresholds() and the
        // toggle handlers read it from there, and no other copy is kept.
        if (!reg.readBoolEntry(kSection, row.enabledKey, row.enabledByDefault)) fields[t]->disable();
    }
    // Hiding the row only puts it out of sight; enabled thresholds go on deciding which items are
    // listed.
    if (!thresholdsShown) thresholdsFrame->hide();

    FXHorizontalFrame* bottom = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 1, 2, 2);
    new FXLabel(bottom, langText("Sort by:", "Sortuj po:"), NULL, LAYOUT_CENTER_Y);
    sortKindList = new FXListBox(bottom, this, ID_SORT_KIND, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    // A text's position in the list box is used as the sort key, both here and in onCmdSortKind,
    // so the order must follow the SORT_ values.
    const char* keys[SORT_KEY_COUNT] = {
        langText("approximate difficulty", "przybliżonej trudności"), langText("number of reviews", "liczbie powtórek"),
        langText("current interval", "aktualnym interwale"),
        langText("lifetime in learning process", "czasie istnienia w procesie nauki"),
        langText("last grade", "ostatniej ocenie")};
    for (const char* k : keys) sortKindList->appendItem(k);
    sortKindList->setNumVisible(SORT_KEY_COUNT);
    sortOrderList = new FXListBox(bottom, this, ID_SORT_ORDER, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    sortOrderList->appendItem(langText("Descending", "Malejąco"));
    sortOrderList->appendItem(langText("Ascending", "Rosnąco"));
    sortOrderList->setNumVisible(2);
    new myButton(bottom, langText("&Close\tClose this dialog\t@", "Za&mknij\tZamyka ten dialog.\t@"), NULL, this,
                 ID_CANCEL, BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_FIX_WIDTH |
                                LAYOUT_CENTER_Y,
                 0, 0, 112, 0);
    FXHorizontalFrame* buttons = new FXHorizontalFrame(bottom, LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 8, 0);
    new buttonNoFocus(buttons,
                      langText("Thresholds\tShow currently set thresholds for items to be regared as difficult\t@",
                               "Kryteria\tPokazuje aktualnie ustawione kryteria, które decydują czy element jest "
                               "trudny.\t@"),
                      NULL, this, ID_SHOW_THRESHOLDS, FRAME_RAISED | FRAME_THICK | LAYOUT_FIX_WIDTH, 0, 0, 92, 0);
    new buttonNoFocus(buttons,
                      langText("Categories\tIf the button is pressed, only some selected categories will be searched\t@",
                               "Kategorie\tJeśli ten przycisk jest wciśnięty, tylko wybrane kategorie będę "
                               "przeszukane.\t@"),
                      NULL, this, ID_CATEGORY_FILTER, FRAME_RAISED | FRAME_THICK | LAYOUT_FIX_WIDTH, 0, 0, 92, 0);

    sortKey = reg.readIntEntry(kSection, "sort_func", SORT_DIFFICULTY);
    // A stored key out of range falls back to difficulty, since the number also picks the entry of
    // the list box.
    if (sortKey < 0 || sortKey >= SORT_KEY_COUNT) sortKey = SORT_DIFFICULTY;
    sortKindList->setCurrentItem(sortKey);
    updateSortHelp();
    sortAscending = reg.readBoolEntry(kSection, "sort_ascending", false);
    // Entry 1 is "Ascending", the index onCmdSortOrder tests for.
    sortOrderList->setCurrentItem(sortAscending ? 1 : 0);

    // The Delete key sends the same command as the context menu, so both go through the
    // confirmation in onCmdDeleteDifficult.
    getAccelTable()->addAccel(MKUINT(KEY_Delete, 0), this, FXSEL(SEL_COMMAND, ID_DELETE_DIFFICULT));
    fillDifficultList();
}

// The waiting chore goes first, as it would otherwise call into a destroyed dialog. The rows are
// taken out of the list and freed while itemIcon, which they refer to, still exists.
diff_items_manager::~diff_items_manager() {
    getApp()->removeChore(this, ID_SHOW_DIFFICULT_ROW);
    releaseRows(difficultList->takeRows());
    delete windowIcon;
    delete itemIcon;
    for (FXIcon* icon : menuIcons) delete icon;
}

void diff_items_manager::create() {
    // The icon is realised here whether or not a row uses it yet: the list may be empty now, and
    // later fills give the same icon to new rows.
    itemIcon->create();
    // A stored or default size narrower than the bottom row would cut its
    // buttons off.
    if (getWidth() < getDefaultWidth()) setWidth(getDefaultWidth());
    FXDialogBox::create();
}

// Closing through ID_CANCEL and leaving through onCmdEditDifficult both hide the dialog, so this
// is where the geometry and the numbers are saved. The enabled flags and the sort choice are
// stored by their own handlers when they change.
void diff_items_manager::hide() {
    FXRegistry& reg = getApp()->reg();
    saveDialogGeometry(this, kSection);
    // The numbers of disabled thresholds are saved too, so that they are back when the threshold
    // is switched on again.
    for (int t = 0; t < THRESHOLD_COUNT; t++) reg.writeIntEntry(kSection, kThresholds[t].valueKey, fieldValue(fields[t]));
    FXDialogBox::hide();
}

// ---- Filling and sorting ----

difficultThresholds diff_items_manager::thresholds() const {
    // Copies the numbers and flags out of the widgets. A disabled field still gives its number,
    // and enabled[i] tells whether it counts.
    difficultThresholds t;
    for (int i = 0; i < THRESHOLD_COUNT; i++) {
        t.value[i] = fieldValue(fields[i]);
        t.enabled[i] = fields[i]->isEnabled() != 0;
    }
    return t;
}

// Rebuilds the list from elem_list: picks the items that pass the category filter and isDifficult,
// sorts them, then makes their rows. The rows enter the list only after these passes are through.
// If the user cancels, the list stays empty and the label below says so.
void diff_items_manager::fillDifficultList() {
    // The thresholds and the moment are taken once, so that items reached in later steps are
    // judged by the same measure as the first.
    const difficultThresholds t = thresholds();
    const time_t now = vd_now();
    std::vector<int> chosen;  // the filter's categories by index, ended by -1
    for (const int* id = chosenCategories; id && *id != -1; id++) {
        int index = cat_index_by_id((u16)*id);
        // An id whose category no longer exists gives a negative index and drops out of the set.
        if (index >= 0) chosen.push_back(index);
    }
    chosen.push_back(-1);
    // Null means that no filter is on. That differs from a filter whose categories have all gone,
    // which is a set holding only -1.
    const int* set = chosenCategories ? chosen.data() : nullptr;
    // The items are walked and their rows made a step at a time: a million
    // items, each away from the last in memory, take long to walk, and tens
    // of thousands of rows long to make.
    steppedWork work(shown() ? static_cast<FXWindow*>(this) : getOwner(),
                     langText("Difficult Items Manager", "Menedżer trudnych elementów"),
                     langText("Loading items...", "Wczytywanie elementów..."));
    auto step = [&work] { return work.step(); };
    std::vector<elem*> items;
    std::vector<itemRow*> rows;
    // Many rows share a category: each path is made once, when first needed.
    std::vector<FXString> paths;
    std::vector<char> known;
    // The old rows go before the walk begins, which is why a cancelled fill ends with an empty
    // list and not with the former one.
    releaseRows(difficultList->takeRows());
    const bool filled = work.through([&] {
        // The work starts by undoing what an earlier pass may have left, so it can be run again
        // from the top. The rows are freed by hand because the vector holds bare pointers.
        releaseRows(std::vector<FXListItem*>(rows.begin(), rows.end()));
        rows.clear();
        items.clear();
        bool complete = true;
        for (elem* e = elem_list; e && complete;) {
            for (size_t n = 0; n < kItemsPerStep && e; n++, e = e->next)
                if (cat_in_set(set, e->ctgr) && isDifficult(e, t, now)) items.push_back(e);
            // The step is skipped once the walk has reached the end: with exactly 4096 items e is
            // null after the first slice, and complete stays true without asking.
            complete = !e || work.step();
        }
        if (complete) {
            // The items are sorted before any row exists, so the accessor just returns its
            // argument. sortList hands the same function itemOfRow, and both orders follow one
            // rule.
            complete = sortDifficult(items, [](elem* e) { return e; }, sortKey, sortAscending, step);
            paths.assign(get_cat_count(), FXString::null);
            // A flag, and not an empty string, marks a path as made, so a path that comes out
            // empty is not worked out again.
            known.assign(paths.size(), 0);
        }
        for (size_t i = 0; complete && i < items.size(); i++) {
            elem* e = items[i];
            if (e->ctgr < paths.size() && !known[e->ctgr]) {
                paths[e->ctgr] = categoryPath(e->ctgr);
                known[e->ctgr] = 1;
            }
            // For an item whose category index lies beyond the table, null is passed in place of
            // the paths, so that the table is not indexed past its end.
            FXString text = itemRowText(e->ctgr, e->q, e->ctgr < paths.size() ? paths.data() : nullptr);
            // The row carries the item's address as its data, which itemOfRow and the handlers
            // read back.
            rows.push_back(new itemRow(text, itemIcon, e));
            // A step follows each 4096 rows except at the very end: 8192 items give one step,
            // after row 4096.
            if ((i + 1) % kItemsPerStep == 0 && i + 1 < items.size()) complete = work.step();
        }
        return complete;
    });
    if (!filled) {
        // These rows never reached the list, so nothing else would free them.
        releaseRows(std::vector<FXListItem*>(rows.begin(), rows.end()));
        updateTitle();
        difficultInfo->setText(searchCancelledText());
        difficultInfo->setJustify(JUSTIFY_CENTER_X | JUSTIFY_CENTER_Y);
        return;
    }
    // From here the list holds the rows; they come back through takeRows, at the next fill or in
    // the destructor.
    difficultList->appendRows(rows);
    if (difficultList->getNumItems()) {
        difficultInfo->setText("");
        // The label may still be centred from a cancelled or empty fill, so the alignment is set
        // back along with the text.
        difficultInfo->setJustify(JUSTIFY_LEFT);
    } else {
        showNoneFound();
    }
    updateTitle();
}

void diff_items_manager::showNoneFound() {
    difficultInfo->setText(langText("\n\n\n\nNo difficult items found.\n\n\n\n\n",
                                    "\n\n\n\nNie znaleziono trudnych elementów.\n\n\n\n\n"));
    difficultInfo->setJustify(JUSTIFY_CENTER_X | JUSTIFY_CENTER_Y);
}

// Takes the number from the list, so it has to be called after rows were added or removed.
void diff_items_manager::updateTitle() {
    setTitle(FXStringFormat(langText("Difficult Items Manager (items: %d)", "Menedżer trudnych elementów (elementów: %d)"),
                            difficultList->getNumItems()));
}

void diff_items_manager::updateSortHelp() {
    const char* help;
    switch (sortKey) {
    case SORT_REVIEWS: help = ""; break;
    case SORT_INTERVAL:
        help = langText("Interval is distance (in days) between planned reviews of an item.",
                        "Interwał to odstęp (w dniach) pomiędzy planowanymi powtórkami elementu.");
        break;
    case SORT_LIFETIME:
        help = langText("Lifetime is number of days an item is in the learning process.",
                        "Czas istnienia, w dniach, elementu w procesie nauki.");
        break;
    case SORT_GRADE: help = langText("Last received grade of an item.", "Ostatnia ocena jednostki."); break;
    // SORT_DIFFICULTY comes here, the key the constructor and onCmdSortKind fall back to.
    default:
        help = langText("Approximate difficulty = scheduled-and-made reviews / interval.",
                        "Przybliżona trudność = liczba przerobionych planowych powtórek / interwał.");
    }
    sortKindList->setHelpText(help);
    sortKindList->setTipText(withoutPeriod(help));
}

// Sorts a copy of the row pointers by the current sortKey and sortAscending, and rearranges the
// list only when the sort went through. On false the list is untouched, and the caller has to put
// back the key or direction it had set beforehand.
bool diff_items_manager::sortList() {
    steppedWork work(this, langText("Difficult Items Manager", "Menedżer trudnych elementów"),
                     langText("Sorting items...", "Sortowanie elementów..."));
    auto step = [&work] { return work.step(); };
    std::vector<itemRow*> rows;
    const bool sorted = work.through([&] {
        // The copy is taken from the list inside the work, so a pass begun again starts from the
        // list's own order and not from a half-sorted one.
        rows.resize((size_t)difficultList->getNumItems());
        for (size_t i = 0; i < rows.size(); i++) rows[i] = static_cast<itemRow*>(difficultList->getItem((FXint)i));
        return sortDifficult(rows, itemOfRow, sortKey, sortAscending, step);
    });
    if (sorted) difficultList->arrange(rows);
    return sorted;
}

long diff_items_manager::onCmdSortKind(FXObject*, FXSelector, void* ptr) {
    const int previous = sortKey;
    // FXListBox sends the index of the chosen entry as the message data.
    int chosen = (int)(FXival)ptr;
    // Index 0 and anything out of range both give difficulty.
    sortKey = chosen >= 1 && chosen < SORT_KEY_COUNT ? chosen : SORT_DIFFICULTY;
    // A sort the user cancelled leaves the rows as they were, and the key
    // that ordered them.
    if (!sortList()) {
        sortKey = previous;
        // The list box already shows the new choice, so it is set back to match the rows.
        sortKindList->setCurrentItem(sortKey);
        return 1;
    }
    // The default is stored by having no entry, as the constructor reads a missing "sort_func" as
    // SORT_DIFFICULTY.
    if (sortKey == SORT_DIFFICULTY)
        getApp()->reg().deleteEntry(kSection, "sort_func");
    else
        getApp()->reg().writeIntEntry(kSection, "sort_func", sortKey);
    int current = difficultList->getCurrentItem();
    // Sorting may have moved the current row out of view. It is scrolled to only if it is also
    // selected.
    if (current >= 0 && difficultList->isItemSelected(current)) difficultList->makeItemVisible(current);
    updateSortHelp();
    return 1;
}

long diff_items_manager::onCmdSortOrder(FXObject*, FXSelector, void* ptr) {
    const bool previous = sortAscending;
    // Set before sortList, which reads it; previous is what a cancelled sort goes back to.
    sortAscending = (FXival)ptr == 1;
    if (!sortList()) {
        sortAscending = previous;
        sortOrderList->setCurrentItem(sortAscending ? 1 : 0);
        return 1;
    }
    // Only ascending order is written, since a missing entry already reads as descending.
    if (sortAscending)
        getApp()->reg().writeBoolEntry(kSection, "sort_ascending", true);
    else
        getApp()->reg().deleteEntry(kSection, "sort_ascending");
    return 1;
}

// ---- Thresholds and the category filter ----

long diff_items_manager::onChangedThreshold(FXObject*, FXSelector, void*) {
    // The minus sign can be typed: "-" alone reads as 0 and stays, then "-5" reads as -5 and the
    // text becomes "0". The new text sends no further change message, so there is just the one
    // fill below.
    for (int t : {THRESHOLD_INTERVAL, THRESHOLD_REVIEWS})
        if (fieldValue(fields[t]) < 0) fields[t]->setText("0");
    // The message comes with each edit of the text, so typing 12 fills the list for 1 and then for
    // 12.
    fillDifficultList();
    return 1;
}

long diff_items_manager::onLeftBtnPressThreshold(FXObject* sender, FXSelector, void*) {
    FXTextField* field = static_cast<FXTextField*>(sender);
    // A disabled field is left to the toolkit's own handling.
    if (!field->isEnabled()) return 0;
    field->setFocus();
    field->selectAll();
    // Returning 1 stops the field's own press handling, which would set the cursor at the pointer
    // and lose the selection just made.
    return 1;
}

long diff_items_manager::onCmdThresholdToggle(FXObject*, FXSelector sel, void*) {
    // The toggle ids run in the order of the fields: ID_REVIEWS_TOGGLE + 2 gives t = 2, the grade.
    int t = FXSELID(sel) - ID_REVIEWS_TOGGLE;
    bool enable = !fields[t]->isEnabled();
    if (enable)
        fields[t]->enable();
    else
        fields[t]->disable();
    FXRegistry& reg = getApp()->reg();
    // Only a departure from the default is stored. Reviews are on by default, so switching them
    // off writes false and switching them on again deletes the entry.
    if (enable == kThresholds[t].enabledByDefault)
        reg.deleteEntry(kSection, kThresholds[t].enabledKey);
    else
        reg.writeBoolEntry(kSection, kThresholds[t].enabledKey, enable);
    fillDifficultList();
    return 1;
}

long diff_items_manager::onUpdThresholdToggle(FXObject* sender, FXSelector sel, void*) {
    int t = FXSELID(sel) - ID_REVIEWS_TOGGLE;
    // ID_CHECK puts a FOX button in its engaged state, the one onReleaseSwitch looks for. The
    // picture follows the field, so the toggle command needs not touch the button.
    sender->handle(this, FXSEL(SEL_COMMAND, fields[t]->isEnabled() ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long diff_items_manager::onCmdShowThresholds(FXObject*, FXSelector, void*) {
    // The flag is static, so the next dialog opens with the row as it was left. No fill is needed,
    // because hidden thresholds count as before.
    thresholdsShown = !thresholdsShown;
    if (thresholdsShown)
        thresholdsFrame->show();
    else
        thresholdsFrame->hide();
    // The row and the frame around it lay out again, not only the dialog,
    // whose own size stays the same.
    thresholdsFrame->recalc();
    return 1;
}

long diff_items_manager::onUpdShowThresholds(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, thresholdsShown ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

// Works as a switch: with a filter on, a click drops it without asking; with none, it opens the
// chooser. Either change is followed by a fill.
long diff_items_manager::onCmdCategoryFilter(FXObject*, FXSelector, void*) {
    if (chosenCategories) {
        free(chosenCategories);
        chosenCategories = nullptr;
    } else {
        catListDialog chooser(this, CATLIST_MULTIPLE | CATLIST_NO_FORCE_MODE,
                              langText("Select categories", "Wybierz kategorie"), nullptr);
        // When the chooser is cancelled the filter stays off and the list is left as it is,
        // without a fill.
        if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
        // Kept by id: indices shift when categories are deleted or moved
        // while the filter stays on between runs of the dialog.
        if (int* chosen = chooser.getChosenCategories()) {
            int count = 0;
            while (chosen[count] != -1) count++;
            // One place more than the categories, for the closing -1: three categories take four
            // ints.
            chosenCategories = (int*)xcalloc((size_t)count + 1, sizeof(int));
            for (int i = 0; i < count; i++) chosenCategories[i] = cat_id_by_index(chosen[i]);
            chosenCategories[count] = -1;
            // The chooser's array is ours to free; only the ids copied from it are kept.
            free(chosen);
        }
    }
    fillDifficultList();
    return 1;
}

long diff_items_manager::onUpdCategoryFilter(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, chosenCategories ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

// A toolkit button held pressed (engaged) by its update handler sends no
// command when clicked, so a switch that is on could never be turned off:
// a release over the pressed switch is its click.
long diff_items_manager::onReleaseSwitch(FXObject* sender, FXSelector sel, void* ptr) {
    FXButton* button = static_cast<FXButton*>(sender);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    const bool over = event->win_x >= 0 && event->win_y >= 0 && event->win_x < button->getWidth() &&
                      event->win_y < button->getHeight();
    // A button that is not engaged sends its own command on release. Returning 0 leaves it to
    // that, and the click is not carried out twice.
    if (button->getState() != STATE_ENGAGED || !over) return 0;
    // The command goes through this dialog's message map under the button's own id, so it reaches
    // the same handler as an ordinary click.
    handle(button, FXSEL(SEL_COMMAND, FXSELID(sel)), reinterpret_cast<void*>(1));
    return 1;
}

// ---- The list ----

long diff_items_manager::onClickedDifficult(FXObject*, FXSelector, void*) {
    int current = difficultList->getCurrentItem();
    // There may be no current row, for instance in an empty list; the old statistics are then
    // cleared.
    if (current < 0) {
        difficultInfo->setText("");
        return 1;
    }
    elem* e = static_cast<elem*>(difficultList->getItemData(current));
    FXString text;
    itemStatsText(text, e);
    difficultInfo->setText(literalLabel(text));
    difficultInfo->setJustify(JUSTIFY_LEFT);
    // The new text can change the label's height and with it the list's, so the row is brought
    // into view by a chore and not at once.
    getApp()->addChore(this, ID_SHOW_DIFFICULT_ROW, (void*)(FXival)current);
    mainWindow->showItemForReading(e, nullptr);
    return 1;
}

long diff_items_manager::onChoreShowDifficultRow(FXObject*, FXSelector, void* ptr) {
    int row = (int)(FXival)ptr;
    // The list may have been filled anew or shortened since the chore was set, so the index is
    // checked against the present rows.
    if (row >= 0 && row < difficultList->getNumItems()) difficultList->makeItemVisible(row);
    return 1;
}

long diff_items_manager::onRightBtnReleaseDifficult(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // A release that ends a drag is not taken as a click.
    if (event->moved) return 0;
    int current = difficultList->getCurrentItem();
    // The menu's commands work on the chosen rows, so it opens only when the current row is among
    // them.
    if (current < 0 || !difficultList->isItemSelected(current)) return 0;
    // Both panes are made for this one click and end with the function; the icons belong to the
    // dialog and stay.
    FXMenuPane menu(this);
    FXMenuPane exportMenu(this);
    new FXMenuCommand(&menu, langText("Edit", "Edytuj"), menuIcons[0], this, ID_EDIT_DIFFICULT);
    newPopupCommand(&menu, langText("Delete\tDel", "Skasuj\tDel"), menuIcons[1], this, ID_DELETE_DIFFICULT);
    new FXMenuCommand(&menu, langText("Move To The Queue", "Przenieś do kolejki"), menuIcons[2], this, ID_RESET_DIFFICULT);
    new FXMenuCascade(&menu, langText("Export", "Eksport"), menuIcons[3], &exportMenu);
    // The export commands count up from ID_EXPORT_TN, and onCmdExportDifficult turns the id back
    // into a format.
    fillExportMenu(&exportMenu, this, ID_EXPORT_TN);
    popUpAtPointer(&menu, event);
    return 1;
}

// ---- Commands on the chosen items ----

long diff_items_manager::onCmdEditDifficult(FXObject*, FXSelector, void*) {
    int current = difficultList->getCurrentItem();
    if (current < 0) return 1;
    // Only the current row's item is edited, however many rows are chosen.
    mainWindow->editItem(static_cast<elem*>(difficultList->getItemData(current)));
    // The modal loop is ended with 0 and the dialog hidden, so that the main window can be used
    // for the edit; hide() also saves the settings.
    getApp()->stopModal(this, 0);
    hide();
    return 1;
}

// Deleting and moving to the queue share this: `change` is run for the chosen items, and the
// return value is false when the user cancelled. `change` is held by reference, which holds good
// because the command is a local that ends with this call.
bool diff_items_manager::changeChosenItems(const char* title, const char* message,
                                           const std::function<void(elem*, chosen_change&)>& change, bool withQueue) {
    chosenRows command(this, title, message, difficultList,
                       [this](FXint row) {
                           rowRecord r;
                           // The item is read from the list when its row is asked for, so nothing
                           // is gathered before the command starts.
                           r.item = itemOfRow(static_cast<const itemRow*>(difficultList->getItem(row)));
                           return r;
                       },
                       [&](size_t, FXint, const rowRecord& r, chosen_change& made) {
                           // Without an item there is nothing to change, but the row still leaves
                           // the list with the others.
                           if (r.item) change(r.item, made);
                       },
                       withQueue);
    // Has to be set before run(), and takes the rows out 4096 at a time.
    command.leaveOnceSettled(kItemsPerStep);
    return command.run();
}

long diff_items_manager::onCmdDeleteDifficult(FXObject*, FXSelector, void*) {
    // Counted before the command, as the chosen rows are gone from the list afterwards.
    int count = difficultList->getNumSelected();
    if (count == 0) return 1;
    if (!confirmedDelete(this, count, DELETE_COUNTED)) return 1;
    if (!changeChosenItems(deleteCaption(count, DELETE_COUNTED), langText("Deleting items...", "Kasowanie elementów..."),
                           [](elem* e, chosen_change& change) { change.remove_item(e); }, false))
        return 1;
    // The command leaves the shown item's texts on the screen, and that item may be one of those
    // deleted, so both panes are emptied.
    mainWindow->showQuestion("", PREFIX_NONE);
    mainWindow->showAnswer("");
    updateTitle();
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    // The label may still describe a deleted item.
    if (difficultList->getNumItems())
        difficultInfo->setText("");
    else
        showNoneFound();
    return 1;
}

long diff_items_manager::onCmdResetDifficult(FXObject*, FXSelector, void*) {
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    int count = difficultList->getNumSelected();
    if (count == 0) return 1;
    const bool several = count > 1;
    if (!confirmedReset(this, several)) return 1;
    // Items whose equal stood in the queue already: they went all the same.
    int discarded = 0;
    if (!changeChosenItems(resetCaption(several),
                           langText("Moving items to the queue...", "Przenoszenie elementów do kolejki..."),
                           [&discarded](elem* e, chosen_change& change) {
                               // to_queue returns false when the item was discarded as a
                               // duplicate, which is what the message afterwards counts.
                               if (!change.to_queue(e)) discarded++;
                           },
                           true))
        return 1;
    // A cancelled move has returned above, so nothing is told about duplicates that were counted
    // on the way.
    if (!several) {
        if (discarded) tellDuplicateDiscarded(this);
    } else {
        tellDuplicatesDiscarded(this, discarded);
    }
    updateTitle();
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    return 1;
}

long diff_items_manager::onCmdExportDifficult(FXObject*, FXSelector sel, void*) {
    FXString path;
    bool replace = false;
    if (!chooseExportFile(this, path, &replace)) return 1;
    // The chosen rows, top to bottom, read as the export goes.
    chosen_items items;
    // The places are indices of the whole list, not of the chosen rows. With 10 rows of which 2
    // and 5 are chosen, gather gives 10 and item returns true for places 2 and 5 only.
    items.gather = [this] { return (size_t)difficultList->getNumItems(); };
    items.item = [this](size_t place, exported_item* out) {
        if (!difficultList->isItemSelected((FXint)place)) return false;
        const elem* e = static_cast<const elem*>(difficultList->getItemData((FXint)place));
        *out = {e->q, e->a, e->ctgr};
        return true;
    };
    // The format is the id's distance from ID_EXPORT_TN, so the export ids must keep the order of
    // exportFormat.
    exportChosenItems(this, (exportFormat)(FXSELID(sel) - ID_EXPORT_TN), path, replace, items);
    return 1;
}
