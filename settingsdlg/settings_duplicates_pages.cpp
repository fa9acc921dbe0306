// The settings dialog's Difficult Items and Duplicates pages: when the main
// window warns that an item is difficult, and how duplicates are removed on
// loading and looked for when an item is added.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"

namespace {

// Builds two pages and stores the choices for removing duplicates. The row number of a removal
// list is itself the option's value, so the order of the rows in the tables gives the stored
// numbers their meaning. Both removal lists write to theApp through the dialog's handlers and
// share one update handler that shows the stored row again; the list about adding items reports to
// the owner instead. The two threshold fields have no target, so typing in them changes nothing
// until they are read back on closing.
const char* const itemRows[] = {
    "Do not remove duplicates", "Nie usuwaj duplikatów",
    "Remove duplicates on loading database", "Usuwaj duplikaty podczas wczytywania bazy",
    "Remove duplicates, even if a duplicate is in another category",
    "Usuwaj duplikaty, nawet jeśli duplikat jest w innej kategorii",
};

// Three English and Polish pairs in the same order as itemRows, so 0, 1 and 2 mean the same for
// both options. The row count is passed by hand to addGroup and must change along with the table.
const char* const queueRows[] = {
    "Do not remove duplicates in queue", "Nie usuwaj duplikatów w kolejce",
    "Remove duplicates in queue on loading database", "Usuwaj duplikaty w kolejce podczas wczytywania bazy",
    "Remove duplicates, even if a duplicate is in another category",
    "Usuwaj duplikaty, nawet jeśli duplikat jest w innej kategorii",
};

// Ten strings make five rows, matching the 5 passed to addGroup.
const char* const addingRows[] = {
    "Don't check for a duplicate during adding item", "Nie sprawdzaj czy dodawany element już jest w bazie",
    "Check for a question duplicate in the same category",
    "Sprawdzaj czy istnieje już takie pytanie w tej samej kategorii",
    "Check for a question-and-answer duplicate in the same category",
    "Sprawdzaj czy istnieje już takie pytanie-i-odpowiedź w tej samej kategorii",
    "Check for a question duplicate in all categories", "Sprawdzaj czy istnieje już takie pytanie w bazie nauki",
    "Check for a question-and-answer duplicate in all categories",
    "Sprawdzaj czy istnieje już takie pytanie-i-odpowiedź w bazie nauki",
};

}  // namespace

void settings::buildDifficultItemsPage(FXComposite* page) {
    FXGroupBox* box = keep(new FXGroupBox(
        page, langText("Threshold for the warning about difficult item", "Próg ostrzeżenia o trudnej jednostce"),
        GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
    FXMatrix* grid = keep(new FXMatrix(box, 3, MATRIX_BY_COLUMNS));
    // Adds one matrix row of three cells, label, field and unit, and returns the field so that the
    // caller can keep it for reading back.
    auto addThreshold = [&](const char* english, const char* polish, int value, const char* unitEnglish,
                            const char* unitPolish) {
        keep(new FXLabel(grid, langText(english, polish), nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
        // TEXTFIELD_LIMITED makes the 4 columns a limit on length as well as a width, so 9999 is
        // the largest number that can be typed.
        FXTextField* field =
            keep(new FXTextField(grid, 4, nullptr, 0, TEXTFIELD_INTEGER | TEXTFIELD_LIMITED | FRAME_SUNKEN |
                                                          FRAME_THICK));
        field->setText(FXStringVal(value));
        keep(new FXLabel(grid, langText(unitEnglish, unitPolish), nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
        return field;
    };
    difIntervalField =
        addThreshold("Interval smaller than:", "Interwał mniejszy niż:", theApp->dif_interval, "days", "dni");
    difRepetitionsField = addThreshold("Number of repetitions higher than:", "Liczba powtórek większa niż:",
                                       theApp->dif_repetitions, "(not counting forced reviews)",
                                       "(nie licząc wymuszonych powtórek)");
}

void settings::buildDuplicatesPage(FXComposite* page) {
    // Puts a list in a titled box and returns the box, so that a caller can add more widgets under
    // the list.
    auto addGroup = [&](const char* english, const char* polish, FXObject* target, FXSelector id,
                        const char* const* rows, int rowCount) {
        FXGroupBox* box =
            keep(new FXGroupBox(page, langText(english, polish), GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
        FXListBox* list = keep(new FXListBox(box, target, id, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
        appendRows(list, rows, rowCount);
        // Opens the list with all its rows in view, without scrolling.
        list->setNumVisible(rowCount);
        return box;
    };
    FXGroupBox* items = addGroup("Normal Items", "Normalne jednostki", this, ID_DUPLICATES, itemRows, 3);
    // Created after the list in the same box, so it is placed below it.
    duplicateNote = keep(new FXLabel(items,
                                     langText("If a duplicate is to be removed, the item having fewer reviews is "
                                              "deleted",
                                              "Jeśli duplikat ma być usunięty, usuwany jest element mający mniej "
                                              "powtórek"),
                                     nullptr, LABEL_NORMAL | JUSTIFY_LEFT));
    // The update handler does not touch the note, so its first state is set here; later changes
    // are made by onCmdDuplicates.
    if (theApp->removeexactduplicates == 0) duplicateNote->hide();
    addGroup("Queue", "Kolejka", this, ID_QUEUE_DUPLICATES, queueRows, 3);
    // The target is the main window, so the duplicate handlers below do not receive this list's
    // messages.
    addGroup("Adding new items", "Dodawanie nowych jednostek", getOwner(), mainWindowIds::ID_DUPLICATE_ALL,
             addingRows, 5);
}

// The list passes the chosen row in the pointer argument. Row 2 stores 2 and shows the note; row 0
// stores 0 and hides it.
long settings::onCmdDuplicates(FXObject*, FXSelector, void* ptr) {
    theApp->removeexactduplicates = (int)(FXival)ptr;
    if (theApp->removeexactduplicates == 0)
        duplicateNote->hide();
    else
        duplicateNote->show();
    // Showing or hiding a child does not lay out its parent again, so the box is told to recompute
    // its size; otherwise the note's space would stay as it was.
    duplicateNote->getParent()->recalc();
    return 1;
}

// Both removal lists: the row of their option.
long settings::onUpdDuplicates(FXObject* sender, FXSelector sel, void*) {
    // An id other than ID_DUPLICATES is taken for the queue list. ID_SETINTVALUE expects a pointer
    // to an FXint, hence the local variable.
    FXint row = FXSELID(sel) == ID_DUPLICATES ? theApp->removeexactduplicates : theApp->removeexactqueueduplicates;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    return 1;
}

// Unlike onCmdDuplicates, this changes no widget, because the note depends on the other option
// alone.
long settings::onCmdQueueDuplicates(FXObject*, FXSelector, void* ptr) {
    theApp->removeexactqueueduplicates = (int)(FXival)ptr;
    return 1;
}
