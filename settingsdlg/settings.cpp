// The settings dialog's frame: the page column and the pages, the closing
// checks, the fields applied when the dialog goes, and the right-button menus
// of the path fields.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/dialog_icons.h"
#include "framework/file_icons.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/option_handover.h"
#include "settingsdlg/settings_icons.h"
#include "settingsdlg/settings_rules.h"

FXDEFMAP(settings) settingsMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, settings::onCmdCancel),
    FXMAPFUNC(SEL_CLOSE, 0, settings::onCmdCancel),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_BACKUP_PATH, settings::onPathMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, settings::ID_CLOZE, settings::onPathMenu),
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
};

FXIMPLEMENT(settings, FXDialogBox, settingsMap, ARRAYNUMBER(settingsMap))

static_assert(settings::ID_TITLE < settings::ID_SHORTCUT_FIRST, "the shortcut fields' ids are fixed");

settings::settings(FXWindow* owner)
    : FXDialogBox(owner, langText("Settings", "Ustawienia"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0) {
    pasteIcon = new FXXPMIcon(getApp(), pasteIconXpm);
    folderIcon = new FXXPMIcon(getApp(), folderIconXpm);

    FXHorizontalFrame* frame =
        keep(new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    pageColumn = keep(new FXVerticalFrame(frame, FRAME_SUNKEN | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 2, 2,
                                          2, 2, 0, 2));
    FXVerticalFrame* right = keep(new FXVerticalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0));
    pages = keep(new FXSwitcher(right, FRAME_NONE | LAYOUT_FILL_X | LAYOUT_FILL_Y));
    FXHorizontalFrame* closeRow = keep(new FXHorizontalFrame(right, LAYOUT_FILL_X));
    closeButton = keep(new FXButton(closeRow, langText("&Close", "&Zamknij"), nullptr, this, ID_CANCEL,
                                    BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0,
                                    0, 0, 0, 20, 20, 2, 2));

    buildMainPage(addPage(PAGE_MAIN, "Main\tMain settings\tMain settings.",
                          "Ogólne\tUstawienia ogólne.\tUstawienia ogólne.", mainPageIconXpm));
    buildStatusBarPage(addPage(PAGE_STATUS_BAR, "Status bar", "Pasek stanu", statusBarPageIconXpm));
    buildTitlePage(addPage(PAGE_TITLE, "Title", "Tytuł", titlePageIconXpm));
    buildSavingPage(addPage(PAGE_SAVING_DB, "Saving DB", "Zapis bazy", savingPageIconXpm));

    closeButton->setFocus();
}

settings::~settings() {
    if (fieldsPassed) applyReadBackFields();
    for (FXIcon* icon : pageIcons) delete icon;
    delete pasteIcon;
    delete folderIcon;
    delete backupPathMenu;
    delete clozeMenu;
    // What was changed at once is in force whether the fields passed or not.
    if (!theApp->saveSettings())
        myMessageBox::error(getOwner(), MBOX_OK, langText("Settings Not Saved", "Nie zapisano ustawień"), "%s",
                            langText("The settings could not be written to disk; they hold until the program ends.",
                                     "Nie udało się zapisać ustawień na dysku; obowiązują do zamknięcia programu."));
}

FXVerticalFrame* settings::addPage(int page, const char* english, const char* polish, const char** iconXpm) {
    FXint index = pages->numChildren();
    FXVerticalFrame* frame = keep(new FXVerticalFrame(pages, LAYOUT_FILL_X | LAYOUT_FILL_Y));
    pageFrames[page] = frame;
    pageIcons[page] = new FXXPMIcon(getApp(), iconXpm);
    keep(new FXButton(pageColumn, langText(english, polish), pageIcons[page], pages, FXSwitcher::ID_OPEN_FIRST + index,
                      FRAME_RAISED | ICON_ABOVE_TEXT | LAYOUT_FILL_X, 0, 0, 0, 0, 6, 6, 4, 4));
    return frame;
}

bool settings::openPage(int page) {
    if (page < 0 || page >= PAGE_COUNT || !pageFrames[page]) return false;
    pages->setCurrent(pages->indexOfChild(pageFrames[page]));
    return true;
}

int settings::currentPage() const {
    for (int page = 0; page < PAGE_COUNT; page++)
        if (pageFrames[page] && pages->indexOfChild(pageFrames[page]) == pages->getCurrent()) return page;
    return PAGE_MAIN;
}

FXListBox* settings::addList(FXComposite* grid, const char* label, int visibleRows, FXObject* target, FXSelector id,
                             const char* const* rows, int rowCount) {
    keep(new FXLabel(grid, label, nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    FXListBox* list = keep(new FXListBox(grid, target, id, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
    for (int row = 0; row < rowCount; row++) list->appendItem(langText(rows[2 * row], rows[2 * row + 1]));
    list->setNumVisible(visibleRows);
    return list;
}

// Closing.

bool settings::refuseField(FXTextField* field, const char* titleEnglish, const char* titlePolish,
                           const char* messageEnglish, const char* messagePolish) {
    myMessageBox::information(this, MBOX_OK, langText(titleEnglish, titlePolish), "%s",
                              langText(messageEnglish, messagePolish));
    // The field's page comes to the front, so the focus lands where it is seen.
    for (int page = 0; page < PAGE_COUNT; page++)
        if (pageFrames[page] && pageFrames[page]->containsChild(field)) openPage(page);
    field->setFocus();
    return false;
}

bool settings::fieldsAccepted() {
    FXString backup = backupPathField->getText();
    if (!backup.empty() && !FXStat::isDirectory(backup))
        return refuseField(backupPathField, "Backup Path", "Ścieżka do katalogu z kopiami zapasowymi",
                           "If you want to use auto-backups, please set up a correct directory for the backups.\n"
                           "The directory has to exist, and you have to have write access to it.",
                           "Jeśli chcesz używać automatycznych kopii zapasowych,\n"
                           "wpisz ścieżkę do istniejącego katalogu, do którego masz prawa zapisu.");
    if (!softLimitAccepted(leadingInteger(softLimitField->getText())))
        return refuseField(softLimitField, "Minimum Limit", "Minimalny limit",
                           "Minimum soft-limit is 20 elements per day (or 0 for no limit).",
                           "Minimalny limit to 20 elementów na dzień (lub 0 dla braku limitu).");
    if (!newDayAccepted(newDayField->getText()))
        return refuseField(newDayField, "New Day Format", "Format godziny",
                           "New day should be in h:mm format (e.g. 3:30).",
                           "Godzina rozpoczęcia nowego dnia powinnna być w formacie g:mm (np. 3:30).");
    return true;
}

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
    int rows[4];
    for (int k = 0; k < 4; k++) rows[k] = counterLists[k]->getCurrentItem();
    FXString order = counterOrder(theApp->status_bar_order, rows);
    if (order != theApp->status_bar_order) {
        theApp->status_bar_order = order;
        mainWindow->createCounters(false);
    }

    theApp->netmode = netModeValue(netModeList->getCurrentItem());

    newDayTime(newDayField->getText(), theApp->new_day_hour, theApp->new_day_minute);
    handOverNewDayTime(theApp->new_day_hour, theApp->new_day_minute);

    int oldLimit = theApp->soft_limit;
    theApp->soft_limit = leadingInteger(softLimitField->getText());
    if (theApp->soft_limit != oldLimit && theApp->soft_limit > 0)
        getApp()->addChore(mainWindow, mainWindowIds::ID_RESCHEDULE);

    theApp->clozestring = clozeField->getText();
    if (theApp->clozestring.empty()) theApp->clozestring = "?";

    theApp->backup_path = backupPathField->getText();
}

// Path field menus.

FXMenuPane* settings::pathMenu(FXTextField* field, FXSelector chooserId, const char* chooserEnglish,
                               const char* chooserPolish) {
    FXMenuPane* menu = new FXMenuPane(this);
    if (chooserId) {
        new FXMenuCommand(menu, langText(chooserEnglish, chooserPolish), folderIcon, this, chooserId);
        new FXMenuSeparator(menu);
    }
    new FXMenuCommand(menu, langText("Paste\tCtrl+V", "Wklej\tCtrl+V"), pasteIcon, field, FXTextField::ID_PASTE_SEL);
    return menu;
}

long settings::onPathMenu(FXObject* sender, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->moved) return 1;
    FXMenuPane* menu = sender == backupPathField ? backupPathMenu : clozeMenu;
    menu->create();
    menu->popup(nullptr, event->root_x, event->root_y);
    getApp()->runModalWhileShown(menu);
    return 1;
}

void runSettingsDialog(mainWindowServices* owner, int page) {
    settings dialog(owner);
    dialog.openPage(page);
    dialog.move(owner->getX() + 60, owner->getY() + 60);
    dialog.execute(PLACEMENT_DEFAULT);
}
