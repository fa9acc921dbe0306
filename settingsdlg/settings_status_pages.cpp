// The settings dialog's Status bar and Title pages: where the status bar
// stands and what it says, the four counters at its right, and the main
// window's title template. All but the counters take effect at once.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/text_utils.h"
#include "settingsdlg/settings_rules.h"

namespace {

// Each row takes two strings, English then Polish, so four strings make the two rows
// buildStatusBarPage asks for. Top is row 0 although it stands for status_bar_mode 1; the page and
// onCmdStatusBarPosition both turn the number round.
const char* const positionRows[] = {"Top", "Na górze", "Bottom", "Na dole"};

// The row number is the value kept in status_bar_verbosity, so the order is part of the stored
// setting. Row 0, the one with intervals, is also the value onCmdStatusBarVerbosity tests for
// before it shows its warning.
const char* const verbosityRows[] = {
    "Normal plus intervals", "Normalna plus interwały",
    "Normal", "Normalna",
    "Low", "Niska",
    "Critical messages only", "Tylko krytyczne komunikaty",
};

// The row number is stored in ctgr_name_pos. A row put in before "Hidden" would have to move
// CATEGORY_HIDDEN with it, or the wrong position would disable the display list.
const char* const categoryPositionRows[] = {
    "On the left", "Z lewej strony",
    "Before brief stats", "Przed statystykami",
    "On the right", "Z prawej strony",
    "Hidden", "Ukryta",
};
// The category-name position that hides the name.
const int CATEGORY_HIDDEN = 3;

// The row number goes unchanged into ctgr_name_display_type, so reordering the rows changes the
// meaning of a setting already saved.
const char* const categoryDisplayRows[] = {
    "Full category tree", "Nazwy z całego drzewa kategorii",
    "Only root category name", "Nazwa kategorii głównej",
    "Only deepest subcategory name", "Nazwa najbardziej zagnieżdżonej kategorii",
};

// The row stored is the counter's digit, as the main window reads it.
const char* const counterRows[] = {
    "Hide", "Ukryj",
    "Total items", "Elementów w bazie",
    "Queued items", "Elementów w kolejce",
    "Scheduled for today", "Do powtórki na dziś",
    "Selected for review", "Wybranych do powtórki",
    "Sum: regular + queue items", "Suma: normalne + skolejkowane",
};

// Counter k has its English label at 2 * k and its Polish one at 2 * k + 1: the third counter, k =
// 2, reads entries 4 and 5.
const char* const counterLabels[] = {
    "First number:", "Pierwsza liczba:",
    "Second number:", "Druga liczba:",
    "Third number:", "Trzecia liczba:",
    "Fourth number:", "Czwarta liczba:",
};

// Gives a list a row it really has: with four rows, 3 stays 3, while 4 or -1 becomes row 0. The
// application's value itself is left as it was.
int rowWithin(int value, int rows) {
    return value >= 0 && value < rows ? value : 0;
}

}  // namespace

// Fills each list from the application's current values. The first four lists name this dialog as
// target with an ID of their own, which is how a choice reaches the onCmd handlers below; the
// counter lists get no target.
void settings::buildStatusBarPage(FXComposite* page) {
    FXMatrix* grid = keep(new FXMatrix(page, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
    statusBarPositionList = addList(grid, langText("Status bar position:", "Pozycja paska stanu:"), 2, this,
                                    ID_STATUS_BAR_POSITION, positionRows, 2);
    // Any mode other than zero means the bar is at the top, which is row 0. The setting is not
    // used as the row number here, unlike in the three lists that follow.
    statusBarPositionList->setCurrentItem(theApp->status_bar_mode ? 0 : 1);
    statusBarVerbosityList = addList(grid, langText("Status bar hints verbosity:", "Komunikatywność paska stanu:"), 4,
                                     this, ID_STATUS_BAR_VERBOSITY, verbosityRows, 4);
    // The current row is set without asking for a notification, so building the page with row 0
    // stored does not bring up the interval warning.
    statusBarVerbosityList->setCurrentItem(rowWithin(theApp->status_bar_verbosity, 4));
    categoryNamePositionList =
        addList(grid, langText("Current category name position:", "Pozycja nazwy aktualnej kategorii:"), 4, this,
                ID_CATEGORY_POSITION, categoryPositionRows, 4);
    categoryNamePositionList->setCurrentItem(rowWithin(theApp->ctgr_name_pos, 4));
    categoryNameDisplayList =
        addList(grid, langText("Category name to display:", "Nazwa kategorii do wyświetlenia:"), 3, this,
                ID_CATEGORY_DISPLAY, categoryDisplayRows, 3);
    categoryNameDisplayList->setCurrentItem(rowWithin(theApp->ctgr_name_display_type, 3));

    FXGroupBox* stats = keep(new FXGroupBox(page,
                                            langText("Brief stats on the right side of the status bar",
                                                     "Statystyki po prawej stronie paska stanu"),
                                            GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
    FXMatrix* counters = keep(new FXMatrix(stats, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
    for (int k = 0; k < 4; k++) {
        // With a null target and selector 0 a choice here runs no handler; it stays in
        // counterLists until it is read from there. The 6 is the number of rows, half the strings
        // in counterRows.
        counterLists[k] =
            addList(counters, langText(counterLabels[2 * k], counterLabels[2 * k + 1]), 6, nullptr, 0, counterRows, 6);
        // All four counters share the one value status_bar_order, and counterRow picks the row for
        // place k out of it.
        counterLists[k]->setCurrentItem(counterRow(theApp->status_bar_order, k));
    }
}

// Builds the preview and the edit field from the same stored title, so they agree before the first
// keystroke; from then on onChangedTitle keeps them in step.
void settings::buildTitlePage(FXComposite* page) {
    FXMatrix* grid = keep(new FXMatrix(page, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
    keep(new FXLabel(grid, langText("Title simulation:", "Symulacja tytułu:"), nullptr, LABEL_NORMAL));
    // FXLabel reads "&" and tabs in its text as marks of its own, and a title or an expanded
    // category name may contain them, so the text goes through literalLabel first.
    titlePreview = keep(new FXLabel(grid, literalLabel(mainWindow->expandTitle(theApp->title)), nullptr, LABEL_NORMAL));
    keep(new FXLabel(grid, langText("Title edit:", "Edycja tytułu:"), nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    titleField = keep(new FXTextField(grid, 50, this, ID_TITLE, FRAME_SUNKEN | FRAME_THICK));
    // Filling the field asks for no notification, so the stored title is not written back and the
    // window title is not set while the page is being built.
    titleField->setText(theApp->title);
    // The symbols are written with a single percent sign because the text goes to a label and not
    // through a format. The list must follow what expandTitle replaces, in both languages.
    keep(new FXLabel(
        page,
        langText("Special symbols:\n%p - path to currently opened database\n%i - number of non-queue items in the "
                 "database\n%q - number of queue items\n%r - number of scheduled items for review for today\n%c - "
                 "current subcategory name (e.g. \"Biology\")\n%t - current top category name (e.g. \"Science\")\n%C "
                 "- current full category name (e.g. \"Science/Natural Sciences/Biology\")\n%s - number of currently "
                 "selected items for review\n%v - Tessavoran's version",
                 "Symbole specjalne:\n%p - ścieżka do aktualnie otwartej bazy nauki\n%i - liczba jednostek w bazie "
                 "nauki\n%q - liczba jednostek w kolejce\n%r - liczba jednostek do powtórki na dziś\n%c - nazwa "
                 "aktualnej kategorii najniższego rzędu (np. \"Biologia\")\n%t - nazwa aktualnej kategorii "
                 "najwyższego rzędu (np. \"Nauka\")\n%C - pełna nazwa drzewa aktualnej kategorii (np. "
                 "\"Nauka/Przyrodnicze/Biologia\")\n%s - liczba aktualnie wybranych elementów do powtórki\n%v - wersja "
                 "Tessavoran"),
        nullptr, LABEL_NORMAL | JUSTIFY_LEFT));
}

// FOX passes the chosen row in ptr. Row 0 (Top) gives mode 1 and row 1 gives mode 0, the reverse
// of what buildStatusBarPage does to select the row.
long settings::onCmdStatusBarPosition(FXObject*, FXSelector, void* ptr) {
    int mode = (FXival)ptr == 0 ? 1 : 0;
    // Picking the row that already holds must not ask the main window to move a bar that is in
    // place. Returning 1 tells FOX the message was handled.
    if (mode == theApp->status_bar_mode) return 1;
    theApp->status_bar_mode = mode;
    if (mode)
        mainWindow->moveStatusBarUp();
    else
        mainWindow->moveStatusBarDown();
    return 1;
}

// The row is stored as it comes. There is no test for an unchanged value, so each command carrying
// row 0 shows the warning; the box has only an OK button and leaves the choice in force.
long settings::onCmdStatusBarVerbosity(FXObject*, FXSelector, void* ptr) {
    theApp->status_bar_verbosity = (int)(FXival)ptr;
    // The options loader turns a stored 0 into 1, so this lasts one run.
    if (theApp->status_bar_verbosity == 0)
        myMessageBox::warning(
            this, MBOX_OK, langText("Intervals", "Interwały"), "%s",
            langText("Revealing projected intervals for every grade is an option that could be helpful in diagnosing "
                     "some rare problems,\nand helps to satisfy one's curiosity, but it's not intended to be used in "
                     "day-to-day learning.\n\nBeing influenced by the projected intervals during grading is "
                     "counterproductive in the long term,\nas it hinders artificial neural network (ANN) "
                     "self-correcting.\nLet ANN do mistakes (i.e., schedule suboptimal intervals) wthout controlling "
                     "it, it will learn from the mistakes latter.\nYour choice of grades should reflect how well you "
                     "remember a fact (thus how good/bad LAST interval was),\nand shouldn't be influenced in any way by "
                     "the FUTURE projected interval that a choice of grade brings.\n\nThis option can be active only "
                     "until next program start.",
                     "Pokazywanie przyszłych interwałów jakie kryją się pod ocenami czasami może być pomocne\nw "
                     "diagnozowaniu pewnych rzadkich problemów, zaspokaja też ciekawość,\nale nie jest to opcja "
                     "przeznaczona do codziennego użycia.\n\nJeśli te interwały wpłyną na Twój wybór ocen, utrudni to "
                     "zadanie sztucznej sieci neuronowej (SSN).\nPozwól SSN popełniać błędy (tj. wyznaczać "
                     "nieoptymalne interwały) bez kontrolowania jej,\nwtedy SSN nauczy się jakie interwały powinna dla "
                     "Ciebie wyznaczać w danych okolicznościach.\nTwój wybór oceny powinien odzwierciedlać jak dobrze "
                     "pamiętasz dany fakt (tym samym jak celny był OSTATNI interwał),\na nie to jaki interwał kryje się "
                     "w PRZYSZŁOŚCI za wyborem danej oceny.\n\nTa opcja może być aktywna tylko do następnego "
                     "uruchomienia programu."));
    return 1;
}

// The new position is stored before the bar is rebuilt, since rebuildStatusBar is passed nothing.
// An unchanged row returns early and spares the rebuild.
long settings::onCmdCategoryPosition(FXObject*, FXSelector, void* ptr) {
    int position = (int)(FXival)ptr;
    if (position == theApp->ctgr_name_pos) return 1;
    theApp->ctgr_name_pos = position;
    mainWindow->rebuildStatusBar();
    return 1;
}

// A different part of the category path needs only the name refreshed; the status bar keeps its
// layout, so it is not rebuilt as it is for a new position.
long settings::onCmdCategoryDisplay(FXObject*, FXSelector, void* ptr) {
    theApp->ctgr_name_display_type = (int)(FXival)ptr;
    mainWindow->refreshCategoryName();
    return 1;
}

// Answers a widget's update request by sending it a disable or enable command. The display list
// thus follows ctgr_name_pos by itself, and onCmdCategoryPosition need not touch it: position 3
// greys it, positions 0 to 2 bring it back.
long settings::onUpdCategoryDisplay(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, theApp->ctgr_name_pos == CATEGORY_HIDDEN ? ID_DISABLE : ID_ENABLE),
                   nullptr);
    return 1;
}

// The field's text is stored first because both later steps depend on it: the preview expands
// theApp->title, and set_title is handed no text.
long settings::onChangedTitle(FXObject*, FXSelector, void*) {
    theApp->title = titleField->getText();
    titlePreview->setText(literalLabel(mainWindow->expandTitle(theApp->title)));
    mainWindow->set_title();
    return 1;
}
