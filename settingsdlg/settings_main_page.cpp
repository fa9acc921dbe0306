// The settings dialog's Main page: the general options. Half of its check
// buttons belong to the main window, which handles and shows their options;
// the dialog handles the rest, the language, the button order and the backup
// folder chooser.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "settingsdlg/settings_rules.h"

namespace {

// The registry section for the two options this page writes itself, visual_confirmation and
// buttonsorder. Code that reads these keys has to use the same section.
const char* const S = "SETTINGS";

// The check buttons, two to a row. The owner column says whether the main
// window (true) or the dialog handles the message.
struct checkRow {
    // Both texts use FOX's tabbed label form: visible text, tip, then status-line help.
    const char* english;
    const char* polish;
    // Chooses the button's target in buildMainPage: getOwner() when true, the dialog when false.
    // It must agree with the id, which comes from mainWindowIds or from settings accordingly.
    bool mainWindowOwns;
    FXSelector id;
};

// The grid has two columns, so neighbours in this table share a row and twelve entries make six
// full rows. An odd count would push everything after the buttons one cell aside and part labels
// from their fields. An entry marked false also needs a line in toggleOptions.
const checkRow checkRows[] = {
    {"Exec tags\tExec tags allow to use external programs (see Help->Tips for details)\t@",
     "Tagi exec\tTagi exec umożliwiają uruchamianie zewnętrznych programów. Szczegóły w menu Pomoc->Rady.\t@", true,
     mainWindowIds::ID_EXEC_TAGS},
    {"Random pick from queue\tNot first, but random picking element from the queue.txt\tNot first, but random "
     "picking element from the queue.txt",
     "Losowe elementy z kolejki\tPobieraj losowy, a nie pierwszy wolny, element z kolejki.\tPobieraj losowy, a nie "
     "pierwszy wolny, element z kolejki.",
     true, mainWindowIds::ID_RANDOM_QUEUE},
    {"Use categories\tAsk for category (e.g. when creating new item)\t@",
     "Używaj kategorii\tJeśli opcja jest wyłączona to Tessavoran nie pyta o kategorię, umieszcza wszystko w "
     "pierwszej.\t@",
     true, mainWindowIds::ID_USE_CATEGORIES},
    {"Mix reviews from different categories\tDuring scheduled reviews mix items from different categories\t@",
     "Mieszaj powtórki z różnych kategorii\tPodczas zaplanowanych powtórek, mieszaj elementy z różnych kategorii.\t@",
     true, mainWindowIds::ID_MIX_REVIEWS},
    {"Auto-focus on grade buttons\tSet focus on grade \"Good\"/\"4\" after pressing OK\t@",
     "Automatyczny fokus na ocenach\tUstaw fokus na przycisku oceny \"4\" po przyciśnięciu OK.\t@", false,
     settings::ID_GRADE_FOCUS},
    {"Q/A autoscale\tAuto scaling question/answer fields (otherwise answer-field-size = question-field-size)\t@",
     "Autoskalowanie pól pyt./odp.\tAutoskalowanie pól pytań i odpowiedzi (jeśli nie, pola pytania i odpowiedzi są "
     "takie same).\t@",
     true, mainWindowIds::ID_QA_AUTOSCALE},
    {"Check for a new version\tCheck for a new version on Tessavoran start, at most once every 3 hours\t@",
     "Sprawdzaj czy jest nowa wersja\tSprawdź, przy uruchomieniu, nie częściej niż co 3h, czy jest dostępna nowsza "
     "wersja programu.\t@",
     true, mainWindowIds::ID_CHECK_VERSION},
    {"Auto-hide answer pane\tHide answer pane when it's not needed (applicable only if \"Q/A autoscale\" option is "
     "on)\t@",
     "Ukrywaj pole odpowiedzi\tUkrywaj pole odpowiedzi gdy nie jest potrzebne (opcja jest nieaktywna jeśli opcja "
     "\"Autoskalowanie pól pyt./odp.\" jest wył.).\t@",
     false, settings::ID_AUTOHIDE_ANSWER},
    {"Allow to use uploaded user cases\tAllow to use collected data about your memory (from network-exported "
     "database, if any) to improve generic ANN in next releases\t@",
     "Zezwól na używanie danych\tZezwól na użycie danych o Twojej pamięci (wyeksportowanych na serwer Tessavoran "
     "wraz z bazą nauki) do ulepszenia sieci-neuronowej w następnych wersjach programu.\t@",
     false, settings::ID_ALLOW_UPLOADED_CASES},
    {"Splash screen on start\tShow a splash screen (Tessavoran logo) on start\t@",
     "Ekran powitalny przy starcie\tPokazuj logo (\"splash screen\") Tessavoran przy starcie.\t@", true,
     mainWindowIds::ID_SPLASH},
    {"Visual confirmations of keyboard shortcuts\tVisually push buttons, where possible, while using keyboard "
     "shortcuts (at the cost of increased latency)\t@",
     "Wizualne konfirmacje skrótów klawiszowych\tPotwierdzaj użycie skrótu klawiszowego poprzez wizualne "
     "przyciśniecie odpowiadającego przycisku, jeśli to możliwe dla danego skrótu, kosztem większego opóźnienia.\t",
     false, settings::ID_VISUAL_CONFIRMATION},
    {"Beep on errors", "Dźwięki ostrzeżeń", true, mainWindowIds::ID_BEEP},
};

// The options the dialog's own check buttons flip, by message.
struct toggleOption {
    FXSelector id;
    // A pointer to a member, applied to theApp when a message arrives, so one pair of handlers
    // serves all four options.
    bool myApp::*member;
};

// Has one line for each checkRows entry marked false. A new button of the dialog's own needs an
// entry in both tables.
const toggleOption toggleOptions[] = {
    {settings::ID_GRADE_FOCUS, &myApp::grade_focus},
    {settings::ID_ALLOW_UPLOADED_CASES, &myApp::allow_use_of_uploaded_ann_data},
    {settings::ID_VISUAL_CONFIRMATION, &myApp::visual_confirmation},
    {settings::ID_AUTOHIDE_ANSWER, &myApp::autohide_answer_pane},
};

// Returns a reference into theApp, so onCmdToggle can flip the option through it and onUpdToggle
// can read it.
bool& toggledOption(FXSelector id) {
    for (const toggleOption& t : toggleOptions)
        if (t.id == id) return theApp->*t.member;
    // A reference has to refer to something, so an id not found in the table ends up at the first
    // entry, grade_focus. List a new id in the table before wiring a button to it.
    return theApp->*toggleOptions[0].member;
}

// English and Polish texts alternate: row n of the list is at 2n and 2n + 1, so these eight
// strings make four rows. The row number is the value of qprependcatname.
const char* const prependRows[] = {
    "Disabled", "Wyłączone",
    "Only root category name", "Nazwą kategorii głównej",
    "Only deepest subcategory name", "Nazwą najbardziej zagnieżdżonej kategorii",
    "Full category tree", "Nazwami z całego drzewa kategorii",
};

// Eight rows of two texts. Their order has to match the row numbers returned by netModeRow, which
// selects the current one.
const char* const netModeRows[] = {
    "Disabled", "Wyłączony",
    "Auto-sync DB on start and on exit", "Synchronizuj bazę przy starcie i wyłączeniu",
    "Only export DB on exit", "Tylko eksportuj przy wyłączeniu",
    "Only export, at most every 4 hours", "Tylko eksportuj, co najwyżej raz na 4 godziny",
    "Only export, at most every 12 hours", "Tylko eksportuj, co najwyżej raz na 12 godzin",
    "Only export, at most every day", "Tylko eksportuj, co najwyżej raz na dobę",
    "Only export, at most every three days", "Tylko eksportuj, co najwyżej raz na trzy doby",
    "Only export, at most every week", "Tylko eksportuj, co najwyżej raz na tydzień",
};

// The row number is the value stored in interfaceLanguage: 0 for Auto, 1 for English, 2 for
// Polski. The names are the same in both languages, so a user can find his own whichever is in
// use.
const char* const languageRows[] = {"Auto", "Auto", "English", "English", "Polski", "Polski"};

// The row number is the value stored in buttonsorder: 0 puts Cancel first, 1 puts Accept first.
const char* const buttonsOrderRows[] = {
    "Cancel-Accept (Mac OS X's order)", "Anuluj-Akceptuj (jak w Mac OS X)",
    "Accept-Cancel (Microsoft Windows' order)", "Akceptuj-Anuluj (jak w MS Windows)",
};

const FXuint FIELD_FRAME = FRAME_SUNKEN | FRAME_THICK;

}  // namespace

// A label, then a text field of `columns` columns with its status-line
// help and its tip, in the grid.
FXTextField* settings::addField(FXComposite* grid, const char* label, int columns, FXObject* target, FXSelector id,
                                FXuint options, const char* help, const char* tip) {
    // Adds exactly two children, a label and a field, which fill one row of the two-column grid.
    // Any further child here would shift the rows below.
    keep(new FXLabel(grid, label, nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    FXTextField* field = keep(new FXTextField(grid, columns, target, id, options));
    field->setHelpText(help);
    field->setTipText(tip);
    return field;
}

// The row of the auto-backups' folder: its label, field, browse button and
// the field's menu.
void settings::buildBackupRow(FXComposite* grid) {
    // The label is one cell, and the frame created next is the other. The field and its button sit
    // inside that frame so that together they count as a single cell.
    keep(new FXLabel(grid,
                     langText("Auto-backups path:\tPath to directory where backup files will be saved, leave empty "
                              "to not use auto-backups\t@",
                              "Ścieżka kopii zapasowych:\tŚcieżka katalogu, w którym będą zapisywane kopie zapasowe; "
                              "zostaw pustą jeśli nie chcesz używać automatycznych kopii zapasowych.\t@"),
                     nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    // The zeros after the options are the position, the size and the four paddings. Without
    // padding the field lines up with the fields of the other rows.
    FXHorizontalFrame* backupRow =
        keep(new FXHorizontalFrame(grid, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN, 0, 0, 0, 0, 0, 0, 0, 0));
    // The field and its menu are both given ID_BACKUP_PATH, which is why onCmdBackupPath looks at
    // the sender to tell typing from choosing.
    backupPathField = keep(new FXTextField(backupRow, 32, this, ID_BACKUP_PATH, FIELD_FRAME | LAYOUT_FILL_X));
    const char* backupHelp =
        langText("Path to directory where backup files will be saved, leave empty to not use auto-backups",
                 "Ścieżka katalogu, w którym będą zapisywane kopie zapasowe; zostaw pustą jeśli nie chcesz używać "
                 "automatycznych kopii zapasowych.");
    backupPathField->setHelpText(backupHelp);
    backupPathField->setTipText(backupHelp);
    // setText sends no command unless asked to, so filling the field doesn't look like an edit by
    // the user.
    backupPathField->setText(theApp->backup_path);
    keep(new myButton(backupRow, "...", nullptr, this, ID_BROWSE_BACKUP, BUTTON_NORMAL | LAYOUT_CENTER_Y));
    backupPathMenu = pathMenu(backupPathField, ID_BACKUP_PATH, "Set Directory", "Ustaw katalog");
}

void settings::buildMainPage(FXComposite* page) {
    // The target of the options that the main window handles. It is also what fills in their
    // state, so the dialog must be created with the main window as its owner.
    FXWindow* owner = getOwner();
    FXMatrix* grid = keep(new FXMatrix(page, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
    // No check button gets its state here. Its target sets the mark when the button asks for an
    // update, which for the dialog's own buttons is onUpdToggle.
    for (const checkRow& row : checkRows)
        keep(new FXCheckButton(grid, langText(row.english, row.polish), row.mainWindowOwns ? owner : this, row.id,
                               CHECKBUTTON_NORMAL | LAYOUT_FILL_COLUMN));
    // Two empty frames fill both cells of one row, which leaves a gap between the check buttons
    // and the labelled fields. They go in as a pair to keep the columns aligned.
    keep(new FXFrame(grid, FRAME_NONE));
    keep(new FXFrame(grid, FRAME_NONE));

    keep(new FXLabel(grid,
                     langText("Text margin in question/answer fields:\tMargin between text in question/answer "
                              "field, and end of question/answer field\t@",
                              "Margines pola pytania/odpowiedzi:\tMargines pomiędzy tekstem pytania/odpowiedzi, a "
                              "obramowaniem pola pytania/odpowiedzi.\t@"),
                     nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    // TEXTFIELD_LIMITED holds the text to the field's two columns, so 99 is the largest margin
    // that can be typed. The value isn't set here, since the owner is the field's target.
    keep(new FXTextField(grid, 2, owner, mainWindowIds::ID_TEXT_MARGIN,
                         TEXTFIELD_INTEGER | TEXTFIELD_LIMITED | FIELD_FRAME));

    prependCategoryList =
        addList(grid,
                langText("Prepend question with category name:\tShow also category name in the question field\t@",
                         "Poprzedź pytanie nazwą kategorii:\tPokaż nazwę kategorii w polu pytania.\t@"),
                4, owner, mainWindowIds::ID_PREPEND_CATEGORY, prependRows, 4);
    // A stored value outside the four rows, such as 7 or -1, selects row 0, "Disabled", because
    // the list must not be given an index past its end.
    prependCategoryList->setCurrentItem(theApp->qprependcatname >= 0 && theApp->qprependcatname < 4
                                            ? theApp->qprependcatname
                                            : 0);

    buildBackupRow(grid);

    // Without a target a choice here sends no message. The selection just stays in the list, which
    // is kept in netModeList.
    netModeList = addList(grid, langText("Network mode:", "Tryb sieciowy:"), 8, nullptr, 0, netModeRows, 8);
    // netmode isn't used as a row number directly; netModeRow translates it into the matching line
    // of netModeRows.
    netModeList->setCurrentItem(netModeRow(theApp->netmode));

    clozeField = addField(
        grid,
        langText("Cloze string:\tString that replaces question in answer when \"Make it answer\" option (available "
                 "under right mouse-click) is used\t@",
                 "Napis zastępujący pytanie:\tNapis, który pojawia się w odpowiedzi w miejscu pytania po użyciu opcji "
                 "\"Uczyń odpowiedzią\" w menu pod prawym przyciskiem myszy.\t@"),
        10, this, ID_CLOZE, FIELD_FRAME | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN,
        langText("String that replaces question in answer when \"Make it answer\" option (available under right "
                 "mouse-click) is used.",
                 "Napis, który pojawia się w odpowiedzi w miejscu pytania po użyciu opcji \"Uczyń odpowiedzią\" w "
                 "menu pod prawym przyciskiem myszy."),
        langText("String that replaces question in answer when \"Make it answer\" option (available under right "
                 "mouse-click) is used",
                 "Napis, który pojawia się w odpowiedzi w miejscu pytania po użyciu opcji \"Uczyń odpowiedzią\" w "
                 "menu pod prawym przyciskiem myszy."));
    clozeField->setText(theApp->clozestring);
    // The cloze string is plain text and no path, so pathMenu gets neither a message id nor titles
    // for a chooser.
    clozeMenu = pathMenu(clozeField, 0, nullptr, nullptr);

    // The list isn't kept and no row is selected here. onUpdLanguage selects the row from
    // interfaceLanguage whenever the list asks for an update.
    addList(grid, langText("Interface language:", "Język interfejsu:"), 3, this, ID_LANGUAGE, languageRows, 3);

    // Digits only and at most four characters, so the largest limit is 9999. With no target,
    // typing sends no message and the text waits in the field.
    softLimitField = addField(
        grid,
        langText("Soft-limit reviews per day:\tTry to limit number of scheduled reviews per day (0 for no limit)\t@",
                 "Miękki limit powtórek/dzień:\tJeśli wpisana jest liczba większa niż 0, TN stara się ograniczać "
                 "liczbę powtórek/dzień.\t@"),
        4, nullptr, 0, TEXTFIELD_INTEGER | TEXTFIELD_LIMITED | FIELD_FRAME,
        langText("Try to limit number of scheduled reviews per day (0 for no limit).",
                 "Jeśli wpisana jest liczba większa niż 0, TN stara się ograniczać liczbę powtórek/dzień."),
        langText("Try to limit number of scheduled reviews per day (0 for no limit)",
                 "Jeśli wpisana jest liczba większa niż 0, TN stara się ograniczać liczbę powtórek/dzień."));
    softLimitField->setText(FXStringVal(theApp->soft_limit));

    newDayField = addField(grid,
                           langText("New day:\tWhen new day starts, in format hour:minute (e.g. 3:30)\t@",
                                    "Nowy dzień:\tGodzina, o której zaczyna się nowy dzień.\t@"),
                           6, nullptr, 0, FIELD_FRAME,
                           langText("Beginning of a new day, in format h:mm (e.g. 3:30).",
                                    "Godzina rozpoczęcia nowego dnia, w formacie g:mm (np. 3:30)."),
                           langText("Beginning of a new day, in format h:mm (e.g. 3:30)",
                                    "Godzina rozpoczęcia nowego dnia, w formacie g:mm (np. 3:30)."));
    FXString newDay;
    // The minute is padded to two digits and the hour is not: 3 and 5 give "3:05", which agrees
    // with the h:mm form named in the help.
    newDay.format("%d:%02d", theApp->new_day_hour, theApp->new_day_minute);
    newDayField->setText(newDay);

    buttonsOrderList = addList(grid, langText("Buttons order:", "Kolejność przycisków:"), 2, this, ID_BUTTONS_ORDER,
                               buttonsOrderRows, 2);
    // Only 1 selects the second row; any other stored value shows the first. Selecting by code
    // sends no command, so opening the page doesn't write the option to the registry.
    buttonsOrderList->setCurrentItem(theApp->buttonsorder == 1 ? 1 : 0);
}

long settings::onCmdToggle(FXObject*, FXSelector sel, void*) {
    // The stored option is flipped without asking the button for its state. The button follows at
    // its next onUpdToggle, so the option in theApp is what counts.
    bool& option = toggledOption(FXSELID(sel));
    option = !option;
    // The buttons read the switch from the store at each key press.
    if (FXSELID(sel) == ID_VISUAL_CONFIRMATION) getApp()->reg().writeIntEntry(S, "visual_confirmation", option);
    // Runs after the flip, so that the panes are laid out by the new value. The other options need
    // no relayout.
    if (FXSELID(sel) == ID_AUTOHIDE_ANSWER) mainWindow->relayoutItemPanes();
    return 1;
}

long settings::onUpdToggle(FXObject* sender, FXSelector sel, void*) {
    // Hiding the answer pane means nothing while the panes do not scale:
    // the button greys out and keeps its look.
    if (FXSELID(sel) == ID_AUTOHIDE_ANSWER && !theApp->qaautoscaling) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), nullptr);
        return 1;
    }
    // Sent on each update, because the auto-hide button may have been disabled earlier and has to
    // come back once autoscaling is turned on.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    // The mark is set from the option by message, so it also follows changes that were not made by
    // clicking this button.
    sender->handle(this, FXSEL(SEL_COMMAND, toggledOption(FXSELID(sel)) ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long settings::onCmdLanguage(FXObject*, FXSelector, void* ptr) {
    // A list box sends the chosen row number in the pointer itself, so it is cast back to an
    // integer and never dereferenced.
    int language = (int)(FXival)ptr;
    // Choosing the current language again changes nothing, so the notice about restarting is left
    // out.
    if (language == interfaceLanguage) return 1;
    interfaceLanguage = language;
    // The text goes in as an argument of "%s" and not as the format, so a percent sign in a
    // translation would be shown as it is.
    myMessageBox::information(this, MBOX_OK, langText("Interface Language", "Język interfejsu"), "%s",
                              langText("Change of interface language takes full effect after program's restart.",
                                       "Zmiana języka interfejsu odnosi pełny skutek po ponownym uruchomieniu "
                                       "programu."));
    return 1;
}

long settings::onUpdLanguage(FXObject* sender, FXSelector, void*) {
    // The list has three rows, so a language number above 2 is shown as row 2. Only the display is
    // limited; interfaceLanguage itself stays unchanged.
    FXint row = interfaceLanguage > 2 ? 2 : interfaceLanguage;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    return 1;
}

long settings::onCmdButtonsOrder(FXObject*, FXSelector, void* ptr) {
    // The row number serves as the value without translation. It is set in theApp and in the
    // registry together so that the two agree.
    theApp->buttonsorder = (int)(FXival)ptr;
    // Button rows built from now on read it from the store.
    getApp()->reg().writeIntEntry(S, "buttonsorder", theApp->buttonsorder);
    return 1;
}

// Opens a folder chooser for any sender other than the field and puts the result into the field.
// theApp->backup_path isn't touched here.
long settings::onCmdBackupPath(FXObject* sender, FXSelector, void*) {
    // Typing a path by hand never opens the chooser.
    if (sender == backupPathField) return 1;
    myDirDialog chooser(this,
                        langText("Setting Target Directory for Auto-Backups",
                                 "Wybór katalogu docelowego automatycznych kopii zapasowych"),
                        0, 0, 0, 400, 300);
    FXString current = backupPathField->getText();
    // The chooser starts in the folder named in the field if it exists; when the field is empty or
    // the folder is gone, it starts in the home folder.
    chooser.setDirectory(!current.empty() && FXStat::isDirectory(current) ? current : FXSystem::getHomeDirectory());
    // Cancelling leaves the field as it was.
    if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
    FXString chosen = chooser.getDirectory();
    // Stored folders end in a slash: "/home/u/copies" becomes "/home/u/copies/". The test for
    // empty comes first, because an empty string has no last character to look at.
    if (chosen.empty() || chosen[chosen.length() - 1] != '/') chosen += '/';
    backupPathField->setText(chosen);
    return 1;
}
