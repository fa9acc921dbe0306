// The main window's menu rows, in building order.
#include "mainwin/menu_table.h"
#include "framework/main_window_ids.h"

// Describes the main window's menus as one constant table and answers two questions about command
// ids. menuRowOf finds the row of a command, and commandPending falls back on it once its own two
// lists have not decided. A row added to the table therefore changes the answers of both
// functions. Nothing here creates a widget or changes at run time, so the order of calls does not
// matter.
typedef mainWindowIds W;

// A row gives the pane it stands in, its kind, the English and the Polish text, the command id, a
// number and the pane it opens. Only title and cascade rows open a pane; the PANE_FILE that ends
// the other rows opens nothing. The rows of a pane come after the row that opens it: PANE_NETWORK
// is opened from PANE_IMPORT_EXPORT and filled next. Texts follow the toolkit's form of label,
// shortcut and help parted by tabs, so two tabs in a row mean no shortcut, and "&&" shows one
// ampersand. Separators have null texts, so look at the kind before reading them.
const menuRow menuRows[] = {
    {PANE_MENU_BAR, MENU_TITLE, "Fi&le", "&Plik", 0, 0, PANE_FILE},
    {PANE_FILE, MENU_COMMAND, "&Open/Create Another Database...\t\tOpen (or create) another database.",
     "&Otwórz/Stwórz inną bazę nauki...\t\tOtwiera (lub tworzy) inną bazę nauki.", W::ID_OPEN_DATABASE, 0, PANE_FILE},
    {PANE_FILE, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_FILE, MENU_COMMAND, "&Knowledge Manager\t\tShow all items.", "&Menedżer bazy\t\tLista wszystkich elementów.",
     W::ID_KNOWLEDGE_MANAGER, 112, PANE_FILE},
    {PANE_FILE, MENU_COMMAND, "Duplicate Manager\t\tShow duplicate items.",
     "Menedżer duplikatów\t\tPokazuje elementy-duplikaty.", W::ID_DUPLICATE_MANAGER, 0, PANE_FILE},
    {PANE_FILE, MENU_COMMAND, "Difficult Items Manager\t\tShow difficult items.",
     "Menedżer trudnych elementów\t\tPokazuje trudne elementy.", W::ID_DIFFICULT_ITEMS, 0, PANE_FILE},
    {PANE_FILE, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_FILE, MENU_CASCADE, "Shared Knowledge", "Gotowa wiedza", 0, 0, PANE_SHARED_KNOWLEDGE},
    {PANE_SHARED_KNOWLEDGE, MENU_COMMAND, "Online Manager\t\tBrowse, rate and download items shared by other users.",
     "Menedżer online\t\tPrzeglądanie, ocenianie i pobieranie elementów udostępnionych przez innych.",
     W::ID_ONLINE_MANAGER, 114, PANE_FILE},
    {PANE_SHARED_KNOWLEDGE, MENU_COMMAND, "Ready-made databases", "Gotowe bazy nauki", W::ID_READY_MADE_DATABASES, 0,
     PANE_FILE},
    {PANE_FILE, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_FILE, MENU_CASCADE, "&Import/Export", "&Import/Eksport", 0, 0, PANE_IMPORT_EXPORT},
    {PANE_IMPORT_EXPORT, MENU_CASCADE, "Network", "Sieć", 0, 0, PANE_NETWORK},
    {PANE_NETWORK, MENU_COMMAND,
     "Network Autosync\t\tSynchronise the database with the server in the direction of the newer change.",
     "Automatyczna synchronizacja\t\tSynchronizuje bazę z serwerem w kierunku nowszej zmiany.",
     W::ID_NETWORK_AUTOSYNC, 135, PANE_FILE},
    {PANE_NETWORK, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_NETWORK, MENU_COMMAND, "Network Import\t\tReplace this database with the copy kept on the server.",
     "Import sieciowy\t\tZastępuje tę bazę kopią przechowywaną na serwerze.", W::ID_NETWORK_IMPORT, 136, PANE_FILE},
    {PANE_NETWORK, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_NETWORK, MENU_COMMAND, "Network Export\t\tReplace the copy kept on the server with this database.",
     "Eksport sieciowy\t\tZastępuje kopię na serwerze tą bazą.", W::ID_NETWORK_EXPORT, 137, PANE_FILE},
    {PANE_NETWORK, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_NETWORK, MENU_COMMAND, "Network Query\t\tCompare this database with the copy kept on the server.",
     "Zapytanie sieciowe\t\tPorównuje tę bazę z kopią przechowywaną na serwerze.", W::ID_NETWORK_QUERY, 138,
     PANE_FILE},
    {PANE_IMPORT_EXPORT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_IMPORT_EXPORT, MENU_COMMAND,
     "Import Questions&&Answers From A File To The Queue...\t\tImports Q/A from a file (supported formats: "
     "TN/SM7/tab-delimited/CSV).",
     "Import pytań-i-odpowiedzi z pliku do kolejki...\t\tImportuje pytania/odpowiedzi z pliku (wspierane formaty: "
     "TN/SM7/pyt.rozdzielone-tab./CSV).",
     W::ID_IMPORT_FILE, 0, PANE_FILE},
    {PANE_IMPORT_EXPORT, MENU_COMMAND,
     "Import Data From Another TN Database (Merge Databases)...\t\tAdd the items of another database to this one.",
     "Import danych z innej bazy Tessavoran (łączy bazy nauki)...\t\tDodaje elementy innej bazy nauki do tej bazy.",
     W::ID_MERGE_DATABASE, 0, PANE_FILE},
    {PANE_IMPORT_EXPORT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_IMPORT_EXPORT, MENU_COMMAND, "Export Questions&&Answers To A File...",
     "Eksport pytań-i-odpowiedzi do pliku...", W::ID_EXPORT_FILE, 0, PANE_FILE},
    {PANE_FILE, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_FILE, MENU_COMMAND, "&Exit\tAlt+F4", "&Wyjście\tAlt+F4", W::ID_EXIT, 0, PANE_FILE},

    {PANE_MENU_BAR, MENU_TITLE, "&Edit", "&Edycja", 0, 0, PANE_EDIT},
    {PANE_EDIT, MENU_COMMAND, "&Find An Item...", "Szukaj e&lementu...", W::ID_FIND, 115, PANE_FILE},
    {PANE_EDIT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "Character Picker", "Mapa znaków", W::ID_CHARACTER_PICKER, 134, PANE_FILE},
    {PANE_EDIT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "&Edit Mode\t\tTurns on/off edit mode.", "Tryb &edycji\t\tWłącza/Wyłącza tryb edycji.",
     W::ID_EDIT_MODE, 116, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "&Delete This Item\t\tDelete the current item from the learning database.",
     "&Skasuj ten element\t\tSkasuj aktualny element z bazy nauki.", W::ID_DELETE_ITEM, 117, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "&Move To The Queue\t\tReset item's learning data and move it to the queue.",
     "&Zresetuj naukę elementu\t\tZresetuj naukę elementu i przenieś go do kolejki elementów czekających na wejście "
     "do procesu nauki.",
     W::ID_MOVE_TO_QUEUE, 118, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "Change Item &Category...\t\tChange current item's category.",
     "Zmień &kategorię elementu...\t\tZmienia kategorię aktualnego elementu.", W::ID_CHANGE_CATEGORY, 119, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "&Switch Question-Answer\t\tReverse question-answer.",
     "Za&mień pytanie-odpowiedź\t\tZamienia miejscami pytanie z odpowiedzią.", W::ID_SWITCH_QA, 120, PANE_FILE},
    {PANE_EDIT, MENU_CASCADE, "Sticking", "Klejenie", 0, 0, PANE_STICKING},
    {PANE_STICKING, MENU_CASCADE, "Soft-stick to", "Przyklej lekko do", 0, 0, PANE_SOFT_STICK_TO},
    {PANE_SOFT_STICK_TO, MENU_CHECK, "n/a", "brak", W::ID_SOFT_STICK_TO, 0, PANE_FILE},
    {PANE_SOFT_STICK_TO, MENU_COMMAND,
     "...\t\tSelects an item (among items in current category) to soft-stick current item to.",
     "...\t\tWybiera element (spośród elementów aktualnej kategorii), do którego aktualny element zostanie lekko "
     "przyklejony.",
     W::ID_PICK_SOFT_STICK_TO, 0, PANE_FILE},
    {PANE_STICKING, MENU_CASCADE, "Hard-stick to", "Przyklej mocno do", 0, 0, PANE_HARD_STICK_TO},
    {PANE_HARD_STICK_TO, MENU_CHECK, "n/a", "brak", W::ID_HARD_STICK_TO, 0, PANE_FILE},
    {PANE_HARD_STICK_TO, MENU_COMMAND,
     "...\t\tSelects an item (among items in current category) to hard-stick current item to.",
     "...\t\tWybiera element (spośród elementów aktualnej kategorii), do którego aktualny element zostanie mocno "
     "przyklejony.",
     W::ID_PICK_HARD_STICK_TO, 0, PANE_FILE},
    {PANE_STICKING, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_STICKING, MENU_CASCADE, "Soft-stick from", "Przyklej lekko z", 0, 0, PANE_SOFT_STICK_FROM},
    {PANE_SOFT_STICK_FROM, MENU_CHECK, "n/a", "brak", W::ID_SOFT_STICK_FROM, 0, PANE_FILE},
    {PANE_SOFT_STICK_FROM, MENU_COMMAND,
     "...\t\tSelects an item (among items in current category) to soft-stick current item from.",
     "...\t\tWybiera element (spośród elementów aktualnej kategorii), który zostanie lekko przyklejony do "
     "aktualnego elementu.",
     W::ID_PICK_SOFT_STICK_FROM, 0, PANE_FILE},
    {PANE_STICKING, MENU_CASCADE, "Hard-stick from", "Przyklej mocno z", 0, 0, PANE_HARD_STICK_FROM},
    {PANE_HARD_STICK_FROM, MENU_CHECK, "n/a", "brak", W::ID_HARD_STICK_FROM, 0, PANE_FILE},
    {PANE_HARD_STICK_FROM, MENU_COMMAND,
     "...\t\tSelects an item (among items in current category) to hard-stick current item from.",
     "...\t\tWybiera element (spośród elementów aktualnej kategorii), który zostanie mocno przyklejony do "
     "aktualnego elementu.",
     W::ID_PICK_HARD_STICK_FROM, 0, PANE_FILE},
    {PANE_EDIT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_EDIT, MENU_CASCADE, "Cu&rrent Category", "&Aktualna kategoria", 0, 0, PANE_CURRENT_CATEGORY},
    {PANE_CURRENT_CATEGORY, MENU_COMMAND, "&Background Color...\t\tChange background color for current category.",
     "Kolor &tła...\t\tZmienia kolor tła dla elementów aktualnej kategorii.", W::ID_CATEGORY_BACK_COLOR, 132,
     PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_COMMAND, "Default &Font Color...\t\tChange default font color for current category.",
     "Domyślny kolor &czcionki...\t\tZmienia domyślny kolor czcionki dla elementów aktualnej kategorii.",
     W::ID_CATEGORY_FONT_COLOR, 0, PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_COMMAND, "&Questions Font...\t\tQuestions font change dialog.", "Czcionka &pytań...",
     W::ID_CATEGORY_QUESTION_FONT, 0, PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_COMMAND, "&Answers Font...\t\tAnswers font change dialog.", "Czcionka &odpowiedzi...",
     W::ID_CATEGORY_ANSWER_FONT, 0, PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_CURRENT_CATEGORY, MENU_COMMAND, "Questions/Answers &Images...", "&Obrazki pytań/odpowiedzi...",
     W::ID_CATEGORY_IMAGES, 0, PANE_FILE},
    {PANE_EDIT, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_EDIT, MENU_COMMAND, "&Cancel Last Grade\t\tCancel last chosen grade.", "&Anuluj ostatnią ocenę",
     W::ID_CANCEL_LAST_GRADE, 121, PANE_FILE},

    {PANE_MENU_BAR, MENU_TITLE, "&Statistics", "&Statystyki", 0, 0, PANE_STATISTICS},
    {PANE_STATISTICS, MENU_COMMAND, "&General Statistics", "&Statystyki ogólne", W::ID_GENERAL_STATISTICS, 122,
     PANE_FILE},
    {PANE_STATISTICS, MENU_COMMAND, "&Item's Statistics\t\tShow statistics for current item.",
     "Statystyki &elementu\t\tPokazuje statystyki aktualnego elementu.", W::ID_ITEM_STATISTICS, 123, PANE_FILE},
    {PANE_STATISTICS, MENU_COMMAND, "&Schedule\t\tShow how many reviews are scheduled on days in the future.",
     "H&armonogram\t\tPokazuje ile elementów jest wyznaczonych do powtórki na określone dni.", W::ID_SCHEDULE, 124,
     PANE_FILE},
    {PANE_STATISTICS, MENU_COMMAND, "&History\t\tShow statistics about number of added items.",
     "&Historia\t\tPokazuje statystyki dodanych jednostek.", W::ID_HISTORY, 133, PANE_FILE},

    {PANE_MENU_BAR, MENU_TITLE, "&Options", "&Opcje", 0, 0, PANE_OPTIONS},
    {PANE_OPTIONS, MENU_CHECK, "&Always On Top\t\tKeep Tessavoran on top of other applications.",
     "&Zawsze na wierzchu\t\tUtrzymuj Tessavoran nad innymi aplikacjami.", W::ID_ALWAYS_ON_TOP, 0, PANE_FILE},
    {PANE_OPTIONS, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_OPTIONS, MENU_CASCADE, "&Fonts", "&Czcionki", 0, 0, PANE_FONTS},
    {PANE_FONTS, MENU_COMMAND, "Default &Question Font...\t\tQuestions font change dialog.", "Czcionka &pytań...",
     W::ID_DEFAULT_QUESTION_FONT, 0, PANE_FILE},
    {PANE_FONTS, MENU_COMMAND, "Default &Answer Font...\t\tAnswers font change dialog.", "Czcionka &odpowiedzi...",
     W::ID_DEFAULT_ANSWER_FONT, 0, PANE_FILE},
    {PANE_FONTS, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_FONTS, MENU_COMMAND, "&Interface Font...\t\tInterface font change dialog.", "Czcionka &intefejsu...",
     W::ID_INTERFACE_FONT, 0, PANE_FILE},
    {PANE_OPTIONS, MENU_COMMAND, "&Settings...", "&Ustawienia...", W::ID_SETTINGS, 0, PANE_FILE},

    {PANE_MENU_BAR, MENU_TITLE, "Hel&p", "Pomo&c", 0, 0, PANE_HELP},
    {PANE_HELP, MENU_COMMAND, "&Help", "Pomo&c", W::ID_HELP, 0, PANE_FILE},
    {PANE_HELP, MENU_COMMAND, "&Auto-Grab-Clipboard Mode\t\tHelp about auto-grab-clipboard mode.",
     "&Przechwytywanie schowka\t\tInformacje o trybie przechwytującym schowek.", W::ID_HELP_AUTOGRAB, 0, PANE_FILE},
    {PANE_HELP, MENU_COMMAND, "&Tips\t\tUseful hints and tips.", "&Rady\t\tUżyteczne rady i wskazówki.", W::ID_TIPS, 0,
     PANE_FILE},
    {PANE_HELP, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_HELP, MENU_COMMAND, "&License\t\tTerms of use.", "&Licencja\t\tZasady użytkowania programu.",
     W::ID_TERMS_OF_USE, 0, PANE_FILE},
    {PANE_HELP, MENU_COMMAND, "Tessavoran &Website\t\tOpen the program's web site in a browser.",
     "Strona &www Tessavoran\t\tOtwiera stronę programu w przeglądarce.", W::ID_WEBSITE, 0, PANE_FILE},
    {PANE_HELP, MENU_SEPARATOR, nullptr, nullptr, 0, 0, PANE_FILE},
    {PANE_HELP, MENU_COMMAND, "A&bout\t\tInformation about the program.", "&O programie\t\tInformacje o Tessavoran.",
     W::ID_ABOUT, 0, PANE_FILE},
};

// The array takes its size from its rows, so a row added or removed without the same change to
// MENU_ROWS stops the build here. Otherwise a loop that counts by MENU_ROWS would miss the last
// rows or run past the end. One more separator, for example, makes the quotient MENU_ROWS + 1. The
// check has to stay in this file, below the table, where the number of rows is known.
static_assert(sizeof(menuRows) / sizeof(menuRows[0]) == MENU_ROWS, "MENU_ROWS counts the rows");

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free. The search goes from the top and stops at the first hit. No id name is used by
// two command or check rows, so their order does not decide the answer; if a new entry shared an
// id with an older one, only the upper row could be found. ID_FIND, for instance, gives the row
// labelled "&Find An Item...".
const menuRow* menuRowOf(int id) {
    // The row is taken by reference because its address is returned; a copy would be gone after
    // the loop. Titles, separators and cascades have 0 as their id, and the test of the kind keeps
    // them out: without it a look-up of 0 would return the first row, the File title, which runs
    // no command. Check rows are let in beside the commands since they carry ids too, such as
    // ID_ALWAYS_ON_TOP.
    for (const menuRow& row : menuRows)
        if (row.id == id && (row.kind == MENU_COMMAND || row.kind == MENU_CHECK)) return &row;
    // Null is an ordinary answer, not an error: buttons such as ID_STOP have an id but no menu
    // row. A caller that wants the label or the number must test for it first.
    return nullptr;
}

// Tells whether an id is a known command that the built list does not name. The first step that
// matches decides. ID_DELETE_ITEM has a menu row but is in the built list, so it gives false.
// ID_STOP is found among the buttons and gives true. ID_FIND is in neither list and gives true
// through its menu row. An id found nowhere gives false, the same answer as a built one, so false
// alone does not prove that a command exists. To end the pending state of a command, add its id to
// the built list; its row or button entry can stay.
bool commandPending(int id) {
    // These ids need a list because menuRowOf cannot find them: none of them has a row in the
    // table. A new button without a menu row has to be added here, or it would count as unknown
    // and give false. The six grades are written out one by one, so nothing depends on their ids
    // being consecutive.
    static const int buttons[] = {W::ID_REVIEW,        W::ID_INPUT,        W::ID_NEW,         W::ID_FORCE,
                                  W::ID_HINT,          W::ID_STOP,         W::ID_OK,          W::ID_GRADE_0,
                                  W::ID_GRADE_1,       W::ID_GRADE_2,      W::ID_GRADE_3,     W::ID_GRADE_4,
                                  W::ID_GRADE_5,       W::ID_TURN_COLOR,   W::ID_IMAGES_DIALOG,
                                  W::ID_SOUNDS_DIALOG, W::ID_WEB_LINK,     W::ID_PLAY_QUESTION_SOUND,
                                  W::ID_PLAY_ANSWER_SOUND, W::ID_CHANGE_IMAGE, W::ID_DISCARD_IMAGE};
    // Typing and editing items, deleting and resetting them, sticking.
    static const int built[] = {W::ID_INPUT,          W::ID_EDIT_MODE,          W::ID_DELETE_ITEM,
                                W::ID_MOVE_TO_QUEUE,  W::ID_SWITCH_QA,          W::ID_SOFT_STICK_FROM,
                                W::ID_HARD_STICK_FROM, W::ID_SOFT_STICK_TO,     W::ID_HARD_STICK_TO,
                                W::ID_PICK_SOFT_STICK_FROM, W::ID_PICK_HARD_STICK_FROM, W::ID_PICK_SOFT_STICK_TO,
                                W::ID_PICK_HARD_STICK_TO, W::ID_TURN_COLOR, W::ID_WEB_LINK, W::ID_CHARACTER_PICKER,
                                W::ID_CHANGE_CATEGORY};
    // Exit has a menu row and is not in the built list, so without this line the look-up at the
    // end would report it as pending.
    if (id == W::ID_EXIT) return false;
    // This loop must come before the one over the buttons. ID_INPUT, ID_TURN_COLOR and ID_WEB_LINK
    // stand in both lists, and the built list has to win; with the loops swapped these three would
    // be pending. It must also come before the menu look-up, because entries such as ID_EDIT_MODE
    // have a row that would otherwise make them pending.
    for (int b : built)
        if (b == id) return false;
    // Only ids that the built list does not name get this far, so a hit settles the answer without
    // a look at the menus.
    for (int b : buttons)
        if (b == id) return true;
    // For the remaining ids a command or check row is enough. A new menu command is therefore
    // pending as soon as its row is in the table, with no list to change, and stays so until the
    // built list names it. ID_SETTINGS takes this path and gives true.
    return menuRowOf(id) != nullptr;
}
