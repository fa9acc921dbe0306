// The settings dialog's Keyboard page: the 62 keyboard shortcuts of the main
// window, one field per slot. A key pressed in a field is captured as its
// name; leaving the field stores the shortcut and binds it in the main
// window at once.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/shortcuts.h"
#include "settingsdlg/settings_rules.h"
#include <fxkeys.h>

namespace {

// A labelled shortcut field; slot -1 is an empty cell.
struct shortcutRow {
    // A null text belongs only to the second entry of a buttonRows pair, whose label is never
    // built, so addLabel doesn't see it.
    const char* english;
    const char* polish;
    // Index into theApp->shortCuts->codes, also added to ID_SHORTCUT_FIRST to make the field's
    // message id. Changing a number here ties the field to another shortcut.
    int slot;
};

// The main buttons: label, first key, second key.
const shortcutRow buttonRows[][2] = {
    {{"Review:", "Nauka:", 17}, {nullptr, nullptr, 18}},
    {{"Input:", "Dodaj:", 20}, {nullptr, nullptr, 21}},
    {{"New:", "Nowe:", 23}, {nullptr, nullptr, 24}},
    {{"Force:", "Wymuś:", 26}, {nullptr, nullptr, 27}},
    {{"OK:", "OK:", 12}, {nullptr, nullptr, 13}},
    {{"Hint:", "Wskazówka:", 14}, {nullptr, nullptr, 15}},
};

// FOX splits a label at its tabs into the visible text, the tip and the status-line help, so the
// tabs must stay in place when a text is edited.
const shortcutRow rightButtonRows[] = {
    {"Review-RMB:\t\"Review\" button pressed with the right mouse button\t@",
     "Nauka-PPM:\tPrzycisk \"Nauka\" naciśnięty prawym przyciskiem myszy\t@", 19},
    {"Input-RMB:\t\"Input\" button pressed with the right mouse button\t@",
     "Dodaj-PPM:\tPrzycisk \"Dodaj\" naciśnięty prawym przyciskiem myszy\t@", 22},
    {"New-RMB:\t\"New\" button pressed with the right mouse button\t@",
     "Nowe-PPM:\tPrzycisk \"Nowe\" naciśnięty prawym przyciskiem myszy\t@", 25},
    {"Force-RMB:\t\"Force\" button pressed with the right mouse button\t@",
     "Wymuś-PPM:\tPrzycisk \"Wymuś\" naciśnięty prawym przyciskiem myszy\t@", 28},
};

// The order of the rows is the order on the screen. The slot numbers alone link a row to its
// shortcut, so rows can be moved freely as long as each keeps its number.
const shortcutRow functionRowsLeft[] = {
    {"Knowledge mngr:", "Menedżer bazy:", 31},
    {"Online mngr:", "Menedżer online:", 33},
    {"Find an item:", "Szukaj elementu:", 34},
    {"Character Picker:", "Mapa znaków:", 53},
    {"Edit/Visual mode:", "Tryb edycji/wizualny:", 35},
    {"Delete item:", "Skasuj element:", 36},
    {"Move to queue:", "Zresetuj naukę elem.:", 37},
    {"Change item's cat.:", "Zmień kategorię el.:", 38},
    {"Switch que./ans.:", "Zamień pytanie-odp.:", 39},
    {"Change back. color:", "Zmień kolor tła:", 51},
    {"Repeat que. sound:", "Powtórz dźwięk pyt.:", 29},
    {"Repeat ans. sound:", "Powtórz dźwięk odp.:", 30},
};

const shortcutRow functionRowsRight[] = {
    {"General statistics:", "Statystyki ogólne:", 41},
    {"Item statistics:", "Statystyki elementu:", 42},
    {"Schedule:", "Harmonogram:", 43},
    {"History:", "Historia:", 52},
    {"Turn off edit/learn:", "Wyłącz edycję/naukę:", 16},
    {"Switch focus:\tSwitch focus to/from main window from/to search-results-window or knowledge-manager.\t@",
     "Przełącz focus:\tPrzełącz focus na główne okno, lub z powrotem, z okna z wynikami szukania lub z menedżera "
     "bazy.\t@",
     44},
    {"Make it answer:", "Uczyń odpowiedzią:", 50},
    {"Network Autosync:", "Auto. synchronizacja:", 54},
    {"Network Import:", "Import sieciowy:", 55},
    {"Network Export:", "Eksport sieciowy:", 56},
    {"Network Query:", "Zapytanie sieciowe:", 57},
    {"Cancel last grade:", "Anuluj ostatnią ocenę:", 40},
    {"Fullscreen:", "Pełny ekran:", 32},
};

// Slot -1 is one of the four editing keys every program has: shown, never changed.
const char* const FIXED_HELP_ENGLISH = "This shortcut cannot be changed.";
const char* const FIXED_LABEL_POLISH_HELP =
    "Ten skrót jest standardowy dla każdej aplikacji i nie może być zmieniony.";
// A row has either a slot of 0 or more and no fixedKey, or slot -1 and a fixedKey.
// buildKeyboardPage chooses by the slot and then uses fixedKey without testing it for null.
struct textEditRow {
    const char* english;
    const char* polish;
    int slot;
    const char* fixedKey;
};

const textEditRow textEditRows[] = {
    {"Bold:", "Pogrubienie:", 45, nullptr},
    {"Underline:", "Podkreślenie:", 46, nullptr},
    {"Strikeout:", "Przekreślenie:", 47, nullptr},
    {"Cut:", "Wytnij:", -1, "Ctrl+X"},
    {"Copy:", "Kopiuj:", -1, "Ctrl+C"},
    {"Paste:", "Wklej:", -1, "Ctrl+V"},
    {"Select All:", "Zaznacz wszystko:", -1, "Ctrl+A"},
    {"Undo:", "Cofnij:", 48, nullptr},
    {"Redo:", "Ponów:", 49, nullptr},
    {"Uppercase:", "Wielkie litery:", 58, nullptr},
    {"Lowercase:", "Małe litery:", 59, nullptr},
    {"Color Dialog:", "Dialog z kolorami:", 60, nullptr},
    {"Weblink Dialog:\tCreating a link to a website that will be opened in a browser after clicking it\t@",
     "Tworzenie odnośnika:\tTworzenie odnośnika do strony www, który po kliknięciu zostanie otwarty w "
     "przeglądarce.\t@",
     61, nullptr},
};

// With MATRIX_BY_COLUMNS the number given to FXMatrix is the count of columns, and children fill
// the grid row by row in the order they are created.
const FXuint GRID = MATRIX_BY_COLUMNS | LAYOUT_TOP;

// The slot of a field's message id, -1 outside the shortcut fields.
int slotOf(FXSelector id) {
    // Both ends of the range are included. The id ID_SHORTCUT_FIRST + 31 gives 31, and an id
    // outside gives -1, which callers must test before indexing the codes.
    return id >= settings::ID_SHORTCUT_FIRST && id <= settings::ID_SHORTCUT_LAST
               ? (int)(id - settings::ID_SHORTCUT_FIRST)
               : -1;
}

// The keys of cut, copy, paste and select all belong to every text field.
bool reservedKey(FXHotKey code) {
    // A hot key holds its modifiers in the upper 16 bits and its key in the lower 16. Ctrl is 4,
    // so Ctrl+C is 0x40000 | 0x43 = 0x40043. The whole code is compared, so the same letter with a
    // further modifier is not reserved.
    const FXuint ctrl = CONTROLMASK << 16;
    return code == (ctrl | 'A') || code == (ctrl | 'C') || code == (ctrl | 'V') || code == (ctrl | 'X');
}

}  // namespace

// The slot travels in the message id, from which slotOf gets it back in the handlers. The field
// gets no text here; onUpdShortcut fills it from the stored code.
FXTextField* settings::addShortcutField(FXComposite* grid, int slot) {
    return keep(new FXTextField(grid, 12, this, ID_SHORTCUT_FIRST + slot, FRAME_SUNKEN | FRAME_THICK));
}

void settings::buildKeyboardPage(FXComposite* page) {
    FXTabBook* tabs = keep(new FXTabBook(page, nullptr, 0, TABBOOK_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_Y));
    // FXTabBook takes its children in pairs, a tab item and then its page, so both are made here
    // together. A child added between them would shift the tabs that follow.
    auto addTab = [&](const char* english, const char* polish) {
        keep(new FXTabItem(tabs, langText(english, polish)));
        return keep(new FXHorizontalFrame(tabs, FRAME_RAISED | LAYOUT_FILL_X | LAYOUT_FILL_Y));
    };
    auto addLabel = [&](FXComposite* grid, const char* english, const char* polish) {
        keep(new FXLabel(grid, langText(english, polish), nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y | JUSTIFY_RIGHT |
                                                                       LAYOUT_RIGHT));
    };

    // The grades' labels follow the label mode as the dialog opened.
    FXHorizontalFrame* gradesTab = addTab("Grades", "Oceny");
    // Six columns, one for each grade: the labels created first make up the top row, and the
    // fields go below them.
    FXMatrix* gradesGrid = keep(new FXMatrix(gradesTab, 6, GRID));
    for (int grade = 0; grade < 6; grade++) {
        FXString label = FXString(gradeLabel(grade, theApp->grades_buttons_mode)) + ":";
        keep(new FXLabel(gradesGrid, label, nullptr, LABEL_NORMAL | LAYOUT_CENTER_X));
    }
    // Twelve fields fill two rows under the six labels, so a grade g has slots g and g + 6; grade
    // 3, for example, has slots 3 and 9.
    for (int slot = 0; slot < 12; slot++) addShortcutField(gradesGrid, slot);

    FXHorizontalFrame* buttonsTab = addTab("Main buttons", "Główne przyciski");
    // Each row takes three cells: the label of the pair's first entry, then a field for each of
    // its two slots. Leaving one out would shift all later rows.
    FXMatrix* buttonsGrid = keep(new FXMatrix(buttonsTab, 3, GRID));
    for (const auto& row : buttonRows) {
        addLabel(buttonsGrid, row[0].english, row[0].polish);
        addShortcutField(buttonsGrid, row[0].slot);
        addShortcutField(buttonsGrid, row[1].slot);
    }
    FXMatrix* rightButtonsGrid = keep(new FXMatrix(buttonsTab, 2, GRID));
    for (const shortcutRow& row : rightButtonRows) {
        addLabel(rightButtonsGrid, row.english, row.polish);
        addShortcutField(rightButtonsGrid, row.slot);
    }

    FXHorizontalFrame* functionsTab = addTab("Functions", "Funkcje");
    // Both calls put their grid into the same horizontal frame, so the two lists stand side by
    // side. The count is passed because the array arrives as a bare pointer.
    auto addFunctionGrid = [&](const shortcutRow* rows, size_t count) {
        FXMatrix* grid = keep(new FXMatrix(functionsTab, 2, GRID));
        for (size_t k = 0; k < count; k++) {
            addLabel(grid, rows[k].english, rows[k].polish);
            FXTextField* field = addShortcutField(grid, rows[k].slot);
            // This field carries the long explanation itself, so it also appears when the pointer
            // is over the field and not only over the label.
            if (rows[k].slot == 44) {
                const char* help = langText(
                    "Switch focus to/from main window from/to search-results-window or knowledge-manager.",
                    "Przełącz focus na główne okno, lub z powrotem, z okna z wynikami szukania lub z menedżera "
                    "bazy.");
                field->setHelpText(help);
                FXString tip = help;
                // The tip is the help text without its closing full stop, except when the language
                // is 2. Cutting one character is enough because the text ends in a one-byte '.'.
                if (interfaceLanguage != 2) tip.trunc(tip.length() - 1);
                field->setTipText(tip);
            }
        }
    };
    addFunctionGrid(functionRowsLeft, ARRAYNUMBER(functionRowsLeft));
    addFunctionGrid(functionRowsRight, ARRAYNUMBER(functionRowsRight));

    FXHorizontalFrame* textTab = addTab("Text edition", "Edycja tekstu");
    FXMatrix* textGrid = keep(new FXMatrix(textTab, 2, GRID));
    for (const textEditRow& row : textEditRows) {
        if (row.slot >= 0) {
            addLabel(textGrid, row.english, row.polish);
            addShortcutField(textGrid, row.slot);
            continue;
        }
        // The label is put together in the same tabbed form as the fixed rows above: "Cut:"
        // becomes "Cut:", a tab, the help sentence, a tab and "@".
        FXString english = FXString(row.english) + "\t" + FIXED_HELP_ENGLISH + "\t@";
        FXString polish = FXString(row.polish) + "\t" + FIXED_LABEL_POLISH_HELP + "\t@";
        addLabel(textGrid, english.text(), polish.text());
        // With no target and id 0 the field never reaches the handlers below, so nothing captures
        // keys for it or replaces its text by a stored shortcut.
        FXTextField* fixed = keep(new FXTextField(textGrid, 12, nullptr, 0, FRAME_SUNKEN | FRAME_THICK));
        fixed->setText(row.fixedKey);
        fixed->disable();
        const char* help = langText(FIXED_HELP_ENGLISH, "Ten skrót nie może być zmieniony.");
        fixed->setHelpText(help);
        fixed->setTipText(help);
    }
}

// The field never edits its text itself: every key is a shortcut to capture,
// Enter and Tab included.
long settings::onKeyShortcut(FXObject* sender, FXSelector, void* ptr) {
    // The cast holds because the shortcut fields, the senders of this message, are created as
    // FXTextField in addShortcutField.
    FXTextField* field = static_cast<FXTextField*>(sender);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Read before the field is emptied, since the test further down compares it with the new key.
    // That test covers Escape and Backspace only; another key pressed twice is simply captured
    // again. On a match the handler returns with the field already empty.
    FXString before = field->getText();
    // Emptied as if deleted by hand, so that leaving the field commits even
    // when nothing is typed after.
    if (!before.empty()) {
        field->handle(this, FXSEL(SEL_COMMAND, FXTextField::ID_SELECT_ALL), nullptr);
        field->handle(this, FXSEL(SEL_COMMAND, FXTextField::ID_DELETE_SEL), nullptr);
    }
    // The same key twice empties the field: the way to clear a shortcut.
    if ((event->code == KEY_Escape && before == hotKeyText(KEY_Escape)) ||
        (event->code == KEY_BackSpace && before == hotKeyText(KEY_BackSpace)))
        return 1;
    // Packs the event the way reservedKey expects: Ctrl (4) with F5 (0xFFC2) becomes 0x4FFC2. The
    // mask keeps a larger key code from spilling into the modifier bits.
    FXString text = hotKeyText(((FXHotKey)event->state << 16) | (event->code & 0xFFFF));
    // Typed, so the field counts as changed and leaving it commits.
    field->handle(this, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), (void*)text.text());
    // A nonzero result tells the field that the key was handled, so its own key handling doesn't
    // run as well.
    return 1;
}

// Commits a field: the text is turned back into a key code, then the main window's binding and the
// stored slot are both changed. The two must stay in step, because onUpdShortcut shows the stored
// slot while the main window answers by its binding.
long settings::onCmdShortcut(FXObject* sender, FXSelector sel, void*) {
    FXTextField* field = static_cast<FXTextField*>(sender);
    // The full id is kept beside the slot: the main window's calls take the id, while shortCuts is
    // indexed by the slot.
    int id = FXSELID(sel);
    int slot = slotOf(id);
    if (slot < 0) return 1;
    // Taken before the slot is overwritten, because the main window needs the old key in order to
    // release it.
    FXHotKey old = theApp->shortCuts->codes[slot];
    FXString text = field->getText();
    FXHotKey code = hotKeyOfText(text);
    // Modifiers without a key clear the slot like an empty field, so the
    // main window stops answering the old key too.
    if (text.empty() || code == 0) {
        field->setText(FXString());
        mainWindow->clearShortcut(old, id);
        theApp->shortCuts->setShortCut(slot, 0);
        return 1;
    }
    if (reservedKey(code)) {
        // Nothing has been changed at this point. The slot keeps its former key, and the next
        // onUpdShortcut puts that key's name back in the field.
        theApp->beep();
        return 1;
    }
    // Looked up before setShortCut writes the new code, so the search sees the slots as they were
    // before this change.
    int holder = theApp->shortCuts->find(code);
    mainWindow->clearShortcut(old, holder + 80);
    // Binding comes after clearing. When the field is committed with the key it already had, old
    // and code are equal, and the reverse order would remove the binding just made.
    mainWindow->setShortcut(code, id, hotKeyText(code).text());
    theApp->shortCuts->setShortCut(slot, code);
    return 1;
}

// Refreshes a field from the stored code, so the stored slot decides what is shown and a rejected
// entry doesn't stay.
long settings::onUpdShortcut(FXObject* sender, FXSelector sel, void*) {
    int slot = slotOf(FXSELID(sel));
    // The test keeps -1 from being used as an index; such a sender gets an empty text.
    FXString text = slot >= 0 ? hotKeyText(theApp->shortCuts->codes[slot]) : FXString();
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &text);
    return 1;
}
