// The settings dialog's frame: the page column and the pages, the closing
// checks, the fields applied when the dialog goes, and the right-button menus
// of the path fields.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/dialog_icons.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/option_handover.h"
#include "framework/path_utils.h"
#include "framework/pointer_menu.h"
#include "settingsdlg/settings_icons.h"
#include "settingsdlg/settings_rules.h"

// Messages from the dialog's widgets reach their handlers through this map, whose ranged entries
// rely on the order of the ids in the class. The constructor builds the page column and the pages,
// and fields such as the paths and limits keep what is typed in them while the dialog is open.
// Closing runs fieldsAccepted first; a refused field keeps the dialog open and gets the focus.
// Once the checks pass, onCmdCancel sets fieldsPassed and ends the modal loop, and the destructor
// copies the fields into theApp and saves the settings.
FXDEFMAP(settings) settingsMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, settings::onCmdCancel),
    FXMAPFUNC(SEL_CLOSE, 0, settings::onCmdCancel),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_BACKUP_PATH, settings::onPathMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_CLOZE, settings::onPathMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_SOUND_APP, settings::onPathMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_IMAGES_DIR, settings::onPathMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_SOUNDS_DIR, settings::onPathMenu),
    // Main page.
    FXMAPFUNCS(SEL_COMMAND, settings::ID_GRADE_FOCUS, settings::ID_AUTOHIDE_ANSWER, settings::onCmdToggle),
    FXMAPFUNCS(SEL_UPDATE, settings::ID_GRADE_FOCUS, settings::ID_AUTOHIDE_ANSWER, settings::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, settings::ID_LANGUAGE, settings::onCmdLanguage),
    FXMAPFUNC(SEL_UPDATE, settings::ID_LANGUAGE, settings::onUpdLanguage),
    FXMAPFUNC(SEL_COMMAND, settings::ID_BUTTONS_ORDER, settings::onCmdButtonsOrder),
    FXMAPFUNCS(SEL_COMMAND, settings::ID_BACKUP_PATH, settings::ID_BROWSE_BACKUP, settings::onCmdBackupPath),
    // Status bar and Title pages.
    FXMAPFUNC(SEL_COMMAND, settings::ID_STATUS_BAR_POSITION, settings::onCmdStatusBarPosition),
    FXMAPFUNC(SEL_COMMAND, settings::ID_STATUS_BAR_VERBOSITY, settings::onCmdStatusBarVerbosity),
    FXMAPFUNC(SEL_COMMAND, settings::ID_CATEGORY_POSITION, settings::onCmdCategoryPosition),
    FXMAPFUNC(SEL_COMMAND, settings::ID_CATEGORY_DISPLAY, settings::onCmdCategoryDisplay),
    FXMAPFUNC(SEL_UPDATE, settings::ID_CATEGORY_DISPLAY, settings::onUpdCategoryDisplay),
    FXMAPFUNC(SEL_CHANGED, settings::ID_TITLE, settings::onChangedTitle),
    // Saving DB page.
    FXMAPFUNCS(SEL_COMMAND, settings::ID_SAVE_ITEMS_AC, settings::ID_SAVE_REVIEWS_BAT, settings::onCmdSaveFrequency),
    FXMAPFUNCS(SEL_UPDATE, settings::ID_SAVE_ITEMS_AC, settings::ID_SAVE_REVIEWS_BAT, settings::onUpdSaveFrequency),
    // Keyboard page.
    FXMAPFUNCS(SEL_KEYPRESS, settings::ID_SHORTCUT_FIRST, settings::ID_SHORTCUT_LAST, settings::onKeyShortcut),
    FXMAPFUNCS(SEL_COMMAND, settings::ID_SHORTCUT_FIRST, settings::ID_SHORTCUT_LAST, settings::onCmdShortcut),
    FXMAPFUNCS(SEL_UPDATE, settings::ID_SHORTCUT_FIRST, settings::ID_SHORTCUT_LAST, settings::onUpdShortcut),
    // Grades page.
    FXMAPFUNC(SEL_COMMAND, settings::ID_WEIGHT, settings::onCmdWeight),
    FXMAPFUNC(SEL_COMMAND, settings::ID_DEFAULT_WEIGHTS, settings::onCmdDefaultWeights),
    FXMAPFUNC(SEL_COMMAND, settings::ID_WEIGHTS_INSTRUCTION, settings::onCmdWeightsInstruction),
    FXMAPFUNC(SEL_COMMAND, settings::ID_PADDING, settings::onCmdPadding),
    FXMAPFUNC(SEL_COMMAND, settings::ID_GRADE_HEIGHTS, settings::onCmdGradeHeights),
    FXMAPFUNC(SEL_UPDATE, settings::ID_GRADE_HEIGHTS, settings::onUpdGradeHeights),
    // Duplicates page.
    FXMAPFUNC(SEL_COMMAND, settings::ID_DUPLICATES, settings::onCmdDuplicates),
    FXMAPFUNC(SEL_COMMAND, settings::ID_QUEUE_DUPLICATES, settings::onCmdQueueDuplicates),
    FXMAPFUNCS(SEL_UPDATE, settings::ID_DUPLICATES, settings::ID_QUEUE_DUPLICATES, settings::onUpdDuplicates),
    // Colors page.
    FXMAPFUNC(SEL_COMMAND, settings::ID_INTERFACE_COLOR, settings::onCmdInterfaceColor),
    FXMAPFUNC(SEL_COMMAND, settings::ID_BACKGROUND_COLOR, settings::onCmdBackgroundColor),
    FXMAPFUNC(SEL_COMMAND, settings::ID_DEFAULT_COLORS, settings::onCmdDefaultColors),
    // Multimedia page.
    FXMAPFUNC(SEL_COMMAND, settings::ID_SOUND_APP, settings::onCmdSoundApp),
    FXMAPFUNC(SEL_COMMAND, settings::ID_IMAGES_DIR, settings::onCmdImagesDir),
    FXMAPFUNC(SEL_COMMAND, settings::ID_SOUNDS_DIR, settings::onCmdSoundsDir),
    FXMAPFUNC(SEL_COMMAND, settings::ID_IMAGES_HANDLING, settings::onCmdImagesHandling),
    FXMAPFUNC(SEL_COMMAND, settings::ID_SOUNDS_HANDLING, settings::onCmdSoundsHandling),
    FXMAPFUNCS(SEL_UPDATE, settings::ID_IMAGES_HANDLING, settings::ID_SOUNDS_HANDLING, settings::onUpdMediaHandling),
    FXMAPFUNC(SEL_COMMAND, settings::ID_SIZE_LIMIT, settings::onCmdSizeLimit),
    FXMAPFUNC(SEL_UPDATE, settings::ID_SIZE_LIMIT, settings::onUpdSizeLimit),
    FXMAPFUNC(SEL_COMMAND, settings::ID_SHRINK, settings::onCmdShrink),
    FXMAPFUNC(SEL_UPDATE, settings::ID_SHRINK, settings::onUpdShrink),
    FXMAPFUNC(SEL_COMMAND, settings::ID_SHRINK_INFO, settings::onCmdShrinkInfo),
    // Quotes page.
    FXMAPFUNC(SEL_COMMAND, settings::ID_CUSTOM_QUOTES, settings::onCmdCustomQuotes),
    FXMAPFUNC(SEL_UPDATE, settings::ID_CUSTOM_QUOTES, settings::onUpdCustomQuotes),
    FXMAPFUNC(SEL_COMMAND, settings::ID_RESTORE_QUOTES, settings::onCmdRestoreQuotes),
    FXMAPFUNC(SEL_UPDATE, settings::ID_RESTORE_QUOTES, settings::onUpdRestoreQuotes),
    FXMAPFUNC(SEL_UPDATE, settings::ID_QUOTES_TEXT, settings::onUpdQuotesText),
};

FXIMPLEMENT(settings, FXDialogBox, settingsMap, ARRAYNUMBER(settingsMap))

static_assert(settings::ID_TITLE < settings::ID_SHORTCUT_FIRST, "the shortcut fields' ids are fixed");

// The page column, the switcher and the close row have to exist before the first addPage, which
// puts a button in one and a frame in another. Widgets made here belong to their parents and go
// with them; the icons do not, so the destructor deletes those.
settings::settings(FXWindow* owner)
    : FXDialogBox(owner, langText("Settings", "Ustawienia"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0) {
    // pathMenu hands these two icons to its menu entries, so they are made before any page is
    // built.
    pasteIcon = new FXXPMIcon(getApp(), pasteIconXpm);
    folderIcon = new FXXPMIcon(getApp(), folderIconXpm);

    FXHorizontalFrame* frame =
        keep(new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // PACK_UNIFORM_WIDTH gives all the page buttons the width of the widest, whatever the language
    // of their labels.
    pageColumn = keep(new FXVerticalFrame(frame, FRAME_SUNKEN | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 2, 2,
                                          2, 2, 0, 2));
    FXVerticalFrame* right = keep(new FXVerticalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0));
    // A switcher shows one child at a time but asks for room for its largest, so the dialog keeps
    // its size when the page changes.
    pages = keep(new FXSwitcher(right, FRAME_NONE | LAYOUT_FILL_X | LAYOUT_FILL_Y));
    FXHorizontalFrame* closeRow = keep(new FXHorizontalFrame(right, LAYOUT_FILL_X));
    // The button sends the dialog ID_CANCEL, as the Escape key does, so both go through the checks
    // in onCmdCancel. It stands outside the switcher and so stays in sight on each page.
    closeButton = keep(new myButton(closeRow, langText("&Close", "&Zamknij"), nullptr, this, ID_CANCEL,
                                    BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0,
                                    0, 0, 0, 20, 20, 2, 2));

    // The order of these calls, not the values of the PAGE_ constants, sets the order of the
    // buttons in the column. A label may hold three parts divided by tabs: the caption, the
    // tooltip and the status line help.
    buildMainPage(addPage(PAGE_MAIN, "Main\tMain settings\tMain settings.",
                          "Ogólne\tUstawienia ogólne.\tUstawienia ogólne.", mainPageIconXpm));
    buildStatusBarPage(addPage(PAGE_STATUS_BAR, "Status bar", "Pasek stanu", statusBarPageIconXpm));
    buildTitlePage(addPage(PAGE_TITLE, "Title", "Tytuł", titlePageIconXpm));
    buildKeyboardPage(addPage(PAGE_KEYBOARD, "Keyboard", "Klawiatura", keyboardPageIconXpm));
    buildGradesPage(addPage(PAGE_GRADES, "Grades", "Oceny", gradesPageIconXpm));
    buildDifficultItemsPage(
        addPage(PAGE_DIFFICULT_ITEMS, "Difficult Items", "Trudne elementy", difficultItemsPageIconXpm));
    buildDuplicatesPage(addPage(PAGE_DUPLICATES, "Duplicates", "Duplikaty", duplicatesPageIconXpm));
    buildColorsPage(addPage(PAGE_COLORS, "Colors", "Kolory", colorsPageIconXpm));
    buildMultimediaPage(addPage(PAGE_MULTIMEDIA, "Multimedia", "Multimedia", multimediaPageIconXpm));
    buildQuotesPage(addPage(PAGE_QUOTES, "Quotes", "Cytaty", quotesPageIconXpm));
    buildSavingPage(addPage(PAGE_SAVING_DB, "Saving DB", "Zapis bazy", savingPageIconXpm));

    // The keyboard starts on Close, not in a field; runSettingsDialog moves the focus afterwards
    // when it opens the multimedia page.
    closeButton->setFocus();
}

// The order matters: the fields are read while the child widgets still exist, as the base class
// destroys them only after this body, and the settings are saved last so that the values just
// applied are written too.
settings::~settings() {
    // When the dialog goes without having passed onCmdCancel, what was typed in these fields is
    // dropped.
    if (fieldsPassed) applyReadBackFields();
    // FOX buttons and menu entries only point to their icons and never free them.
    for (FXIcon* icon : pageIcons) delete icon;
    delete pasteIcon;
    delete folderIcon;
    // A menu pane is a popup window of its own, not a child of the dialog, so it would outlive the
    // dialog if it were not deleted here.
    delete backupPathMenu;
    delete clozeMenu;
    delete soundAppMenu;
    delete imagesDirMenu;
    delete soundsDirMenu;
    // What was changed at once is in force whether the fields passed or not.
    if (!theApp->saveSettings())
        myMessageBox::error(getOwner(), MBOX_OK, langText("Settings Not Saved", "Nie zapisano ustawień"), "%s",
                            langText("The settings could not be written to disk; they hold until the program ends.",
                                     "Nie udało się zapisać ustawień na dysku; obowiązują do zamknięcia programu."));
}

// Adds an empty page with its button in the column and returns the frame for a build method to
// fill. The button talks to the switcher directly, so changing pages needs no handler in this
// class.
FXVerticalFrame* settings::addPage(int page, const char* english, const char* polish, const char** iconXpm) {
    // The count is taken before the frame is added, which makes it the new frame's position: the
    // first page gets 0 and its button sends ID_OPEN_FIRST + 0, the eleventh gets 10. Taken after,
    // it would make each button open the page behind its own.
    FXint index = pages->numChildren();
    FXVerticalFrame* frame = keep(new FXVerticalFrame(pages, LAYOUT_FILL_X | LAYOUT_FILL_Y));
    pageFrames[page] = frame;
    pageIcons[page] = new FXXPMIcon(getApp(), iconXpm);
    keep(new myButton(pageColumn, langText(english, polish), pageIcons[page], pages, FXSwitcher::ID_OPEN_FIRST + index,
                      FRAME_RAISED | ICON_ABOVE_TEXT | LAYOUT_FILL_X, 0, 0, 0, 0, 6, 6, 4, 4));
    return frame;
}

// Brings a page to the front by its PAGE_ constant. The frame is looked up among the switcher's
// children, since its position there follows the order of the addPage calls. An unknown or unbuilt
// page gives false and leaves the current one in front.
bool settings::openPage(int page) {
    if (page < 0 || page >= PAGE_COUNT || !pageFrames[page]) return false;
    pages->setCurrent(pages->indexOfChild(pageFrames[page]));
    return true;
}

// The strings lie in pairs, English then Polish, and rowCount counts pairs: row 1 reads rows[2]
// and rows[3], and three rows need six strings. When the list starts empty, a row's number is also
// its item index, the number getCurrentItem gives back.
void settings::appendRows(FXListBox* list, const char* const* rows, int rowCount) {
    for (int row = 0; row < rowCount; row++) list->appendItem(langText(rows[2 * row], rows[2 * row + 1]));
}

// Adds two children to the grid, the label and then the list, so a layout that counts cells has to
// allow for both. The label comes already translated, while the rows are translated here.
FXListBox* settings::addList(FXComposite* grid, const char* label, int visibleRows, FXObject* target, FXSelector id,
                             const char* const* rows, int rowCount) {
    keep(new FXLabel(grid, label, nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    FXListBox* list = keep(new FXListBox(grid, target, id, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
    appendRows(list, rows, rowCount);
    list->setNumVisible(visibleRows);
    return list;
}

// Closing.

bool settings::refuseField(FXTextField* field, const char* titleEnglish, const char* titlePolish,
                           const char* messageEnglish, const char* messagePolish) {
    // The text is passed through "%s" because the message box takes a printf format; a percent
    // sign in a message then stays plain text.
    myMessageBox::information(this, MBOX_OK, langText(titleEnglish, titlePolish), "%s",
                              langText(messageEnglish, messagePolish));
    // The field's page comes to the front, so the focus lands where it is seen.
    for (int page = 0; page < PAGE_COUNT; page++)
        if (pageFrames[page] && pageFrames[page]->containsChild(field)) openPage(page);
    field->setFocus();
    // The result is false in every case, so fieldsAccepted can return the call itself and stop at
    // the first refused field.
    return false;
}

// Only checks and changes no setting, so a refusal leaves nothing half applied. An empty backup
// path passes; any other has to name an existing directory.
bool settings::fieldsAccepted() {
    FXString backup = backupPathField->getText();
    if (!backup.empty() && !FXStat::isDirectory(backup))
        return refuseField(backupPathField, "Backup Path", "Ścieżka do katalogu z kopiami zapasowymi",
                           "If you want to use auto-backups, please set up a correct directory for the backups.\n"
                           "The directory has to exist, and you have to have write access to it.",
                           "Jeśli chcesz używać automatycznych kopii zapasowych,\n"
                           "wpisz ścieżkę do istniejącego katalogu, do którego masz prawa zapisu.");
    // applyReadBackFields reads the limit with the same leadingInteger, so the number checked here
    // is the number stored later.
    if (!softLimitAccepted(leadingInteger(softLimitField->getText())))
        return refuseField(softLimitField, "Minimum Limit", "Minimalny limit",
                           "Minimum soft-limit is 20 elements per day (or 0 for no limit).",
                           "Minimalny limit to 20 elementów na dzień (lub 0 dla braku limitu).");
    // applyReadBackFields parses this text with newDayTime and tests no result, so a badly formed
    // time has to be stopped here.
    if (!newDayAccepted(newDayField->getText()))
        return refuseField(newDayField, "New Day Format", "Format godziny",
                           "New day should be in h:mm format (e.g. 3:30).",
                           "Godzina rozpoczęcia nowego dnia powinnna być w formacie g:mm (np. 3:30).");
    return true;
}

// In spite of its id, this accepts the fields rather than discarding them. Returning 1 tells FOX
// the message is handled, so a refused close leaves the window open and the modal loop running.
// The values are not stored here: the flag lets the destructor do it.
long settings::onCmdCancel(FXObject*, FXSelector, void*) {
    if (!fieldsAccepted()) return 1;
    fieldsPassed = true;
    getApp()->stopModal(this, TRUE);
    hide();
    return 1;
}

// The order matters to the main window: the counters are rebuilt from the
// order before anything reads the other values.
void settings::applyReadBackFields() {
    saveQuotes();

    int rows[4];
    // counterOrder works out the new order from the present one and the row chosen in each of the
    // four lists.
    for (int k = 0; k < 4; k++) rows[k] = counterLists[k]->getCurrentItem();
    FXString order = counterOrder(theApp->status_bar_order, rows);
    // An unchanged order spares the main window a rebuild of its counters. The new order is stored
    // before createCounters, since the call does not carry it.
    if (order != theApp->status_bar_order) {
        theApp->status_bar_order = order;
        mainWindow->createCounters(false);
    }

    theApp->netmode = netModeValue(netModeList->getCurrentItem());

    newDayTime(newDayField->getText(), theApp->new_day_hour, theApp->new_day_minute);
    handOverNewDayTime(theApp->new_day_hour, theApp->new_day_minute);

    theApp->sound_app_path = soundAppField->getText();

    theApp->dif_interval = leadingInteger(difIntervalField->getText());
    theApp->dif_repetitions = leadingInteger(difRepetitionsField->getText());

    // The old limit is kept to tell whether a reschedule is due: 50 to 30 asks for one, while 50
    // to 50 does not, nor does 50 to 0, as 0 means no limit.
    int oldLimit = theApp->soft_limit;
    theApp->soft_limit = leadingInteger(softLimitField->getText());
    // A chore runs once the event loop is idle, so the rescheduling does not take place inside the
    // dialog's destructor.
    if (theApp->soft_limit != oldLimit && theApp->soft_limit > 0)
        getApp()->addChore(mainWindow, mainWindowIds::ID_RESCHEDULE);

    theApp->clozestring = clozeField->getText();
    // An emptied field falls back to "?", so the stored cloze string is not left empty.
    if (theApp->clozestring.empty()) theApp->clozestring = "?";

    // fieldsAccepted has found this path empty or an existing directory. The two media folders
    // below had no such check and are normalised in place after being stored.
    theApp->backup_path = backupPathField->getText();
    theApp->imgs_from_internet_path = imagesDirField->getText();
    normalizeDirName(theApp->imgs_from_internet_path);
    theApp->snds_from_internet_path = soundsDirField->getText();
    normalizeDirName(theApp->snds_from_internet_path);
}

// Path field menus.

FXMenuPane* settings::pathMenu(FXTextField* field, FXSelector chooserId, const char* chooserEnglish,
                               const char* chooserPolish) {
    // The caller keeps the pane, and the destructor deletes it. A chooserId of 0 leaves out the
    // chooser and the separator, so the menu holds Paste alone.
    FXMenuPane* menu = new FXMenuPane(this);
    if (chooserId) {
        new FXMenuCommand(menu, langText(chooserEnglish, chooserPolish), folderIcon, this, chooserId);
        new FXMenuSeparator(menu);
    }
    // Paste goes straight to the text field, which does the work itself, while the chooser entry
    // above goes to the dialog's own handler.
    new FXMenuCommand(menu, langText("Paste\tCtrl+V", "Wklej\tCtrl+V"), pasteIcon, field, FXTextField::ID_PASTE_SEL);
    return menu;
}

// The field that was clicked picks the menu, and the cloze field is the one left for the last
// branch. Another field with a menu needs an entry in the map and a branch here, or it would open
// the cloze menu.
long settings::onPathMenu(FXObject* sender, FXSelector, void* ptr) {
    FXMenuPane* menu = sender == backupPathField  ? backupPathMenu
                       : sender == soundAppField  ? soundAppMenu
                       : sender == imagesDirField ? imagesDirMenu
                       : sender == soundsDirField ? soundsDirMenu
                                                  : clozeMenu;
    popUpAtPointer(menu, static_cast<const FXEvent*>(ptr));
    return 1;
}

// Returns only after the dialog has closed. The dialog lives on the stack, so its destructor
// applies and saves the fields at the closing brace, before the caller goes on. A page number
// openPage refuses, such as -1, leaves the first page, Main, in front.
void runSettingsDialog(mainWindowServices* owner, int page) {
    settings dialog(owner);
    dialog.openPage(page);
    // Opened for want of a sound player: the field to set it is ready. (A
    // text field takes the focus only once it exists on the display.)
    if (page == PAGE_MULTIMEDIA) {
        // execute calls create again, which does nothing to windows that already exist.
        dialog.create();
        dialog.soundAppField->setFocus();
    }
    // The position has to be set before execute, which blocks until the dialog closes;
    // PLACEMENT_DEFAULT then leaves it as set. An owner at 100, 40 puts the dialog at 160, 100.
    dialog.move(owner->getX() + 60, owner->getY() + 60);
    dialog.execute(PLACEMENT_DEFAULT);
}
