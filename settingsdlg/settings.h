// The settings dialog: the user-settable options of the application on
// pages chosen from a column of buttons, with a single Close button. Some
// controls change an option at once (through the dialog's handlers or the main
// window's); the fields and lists read back are applied, and every option is
// saved, when the dialog is destroyed after its closing checks passed.
#pragma once
#include <fx.h>
#include <set>

class mainWindowServices;

// The pages by their fixed numbers; the main window opens the dialog on one
// of them. A page whose controls the program does not have yet is absent:
// it has no button and cannot be opened.
enum settingsPage {
    PAGE_MAIN = 0,
    PAGE_STATUS_BAR = 1,
    PAGE_TITLE = 2,
    PAGE_KEYBOARD = 3,
    PAGE_GRADES = 4,
    PAGE_DIFFICULT_ITEMS = 5,
    PAGE_DUPLICATES = 6,
    PAGE_COLORS = 7,
    PAGE_MULTIMEDIA = 8,
    PAGE_QUOTES = 9,
    PAGE_SAVING_DB = 10,
    PAGE_COUNT = 11
};

class settings : public FXDialogBox {
    FXDECLARE(settings)
private:
    settings(const settings&);
    settings& operator=(const settings&);

protected:
    settings() {}

    // Frame.
    FXVerticalFrame* pageColumn = nullptr;      // the page buttons, one under the other
    FXSwitcher* pages = nullptr;                // the pages present, in the order of their buttons
    FXVerticalFrame* pageFrames[PAGE_COUNT] = {};  // each page by its number; null for an absent page
    FXIcon* pageIcons[PAGE_COUNT] = {};         // the page buttons' icons; null for an absent page
    FXIcon* pasteIcon = nullptr;                // "Paste" of the path fields' menus
    FXIcon* folderIcon = nullptr;               // "Set Directory" of the path fields' menus
    FXButton* closeButton = nullptr;            // "&Close", the only way out
    std::set<FXWindow*> widgets;                // every widget the constructor created
    bool fieldsPassed = false;                  // the closing checks passed: the fields are applied

    // Main page.
    FXTextField* clozeField = nullptr;       // the cloze string, read back on closing
    FXTextField* backupPathField = nullptr;  // the auto-backup folder, checked and read back on closing
    FXTextField* softLimitField = nullptr;   // reviews per day, checked and read back on closing
    FXTextField* newDayField = nullptr;      // "h:mm", checked and read back on closing
    FXListBox* prependCategoryList = nullptr;  // the main window's prepend mode
    FXListBox* netModeList = nullptr;          // network mode, read back on closing
    FXListBox* buttonsOrderList = nullptr;     // the order of dialog buttons
    FXMenuPane* backupPathMenu = nullptr;      // right-button menu of the backup folder field
    FXMenuPane* clozeMenu = nullptr;           // right-button menu of the cloze field

    // Status bar and Title pages.
    FXListBox* statusBarPositionList = nullptr;
    FXListBox* statusBarVerbosityList = nullptr;
    FXListBox* categoryNamePositionList = nullptr;
    FXListBox* categoryNameDisplayList = nullptr;
    FXListBox* counterLists[4] = {};  // the four counters, read back on closing
    FXLabel* titlePreview = nullptr;  // the title template as the main window would show it
    FXTextField* titleField = nullptr;

    template <class W>
    W* keep(W* widget) {
        widgets.insert(widget);
        return widget;
    }
    FXVerticalFrame* addPage(int page, const char* english, const char* polish, const char** iconXpm);
    void buildMainPage(FXComposite* page);
    void buildStatusBarPage(FXComposite* page);
    void buildTitlePage(FXComposite* page);
    void buildSavingPage(FXComposite* page);
    FXListBox* addList(FXComposite* grid, const char* label, int visibleRows, FXObject* target, FXSelector id,
                       const char* const* rows, int rowCount);
    FXMenuPane* pathMenu(FXTextField* field, FXSelector chooserId, const char* chooserEnglish,
                         const char* chooserPolish);
    bool refuseField(FXTextField* field, const char* titleEnglish, const char* titlePolish,
                     const char* messageEnglish, const char* messagePolish);
    bool fieldsAccepted();
    void applyReadBackFields();

public:
    enum {
        ID_GRADE_FOCUS = FXDialogBox::ID_LAST,
        ID_ALLOW_UPLOADED_CASES,
        ID_VISUAL_CONFIRMATION,
        ID_AUTOHIDE_ANSWER,
        ID_LANGUAGE,
        ID_BUTTONS_ORDER,
        ID_BACKUP_PATH,
        ID_BROWSE_BACKUP,
        ID_CLOZE,
        ID_STATUS_BAR_POSITION,
        ID_STATUS_BAR_VERBOSITY,
        ID_CATEGORY_POSITION,
        ID_CATEGORY_DISPLAY,
        ID_TITLE,
        // The keyboard page's shortcut fields: slot s has the id s + 81, which
        // the main window's setShortcut and clearShortcut take.
        ID_SHORTCUT_FIRST = 81,
        ID_SHORTCUT_LAST = 142,
        ID_SAVE_ITEMS_AC,
        ID_SAVE_ITEMS_BAT,
        ID_SAVE_REVIEWS_AC,
        ID_SAVE_REVIEWS_BAT,
        ID_LAST
    };

    // Builds every present page over the current options; owner is the main
    // window, the target of the controls whose options it handles.
    explicit settings(FXWindow* owner);
    // Applies the fields read back, in their fixed order, and saves every option.
    virtual ~settings();

    // Shows a page by its number; false for an absent page.
    bool openPage(int page);
    // The page shown.
    int currentPage() const;

    // Closing: the Close button, Escape and the window manager's close.
    long onCmdCancel(FXObject*, FXSelector, void*);
    // The right-button menus of the path fields.
    long onPathMenu(FXObject*, FXSelector, void*);

    // Main page.
    long onCmdToggle(FXObject*, FXSelector, void*);
    long onUpdToggle(FXObject*, FXSelector, void*);
    long onCmdLanguage(FXObject*, FXSelector, void*);
    long onUpdLanguage(FXObject*, FXSelector, void*);
    long onCmdButtonsOrder(FXObject*, FXSelector, void*);
    long onCmdBackupPath(FXObject*, FXSelector, void*);

    // Status bar and Title pages.
    long onCmdStatusBarPosition(FXObject*, FXSelector, void*);
    long onCmdStatusBarVerbosity(FXObject*, FXSelector, void*);
    long onCmdCategoryPosition(FXObject*, FXSelector, void*);
    long onCmdCategoryDisplay(FXObject*, FXSelector, void*);
    long onUpdCategoryDisplay(FXObject*, FXSelector, void*);
    long onChangedTitle(FXObject*, FXSelector, void*);

    // Saving DB page.
    long onCmdSaveFrequency(FXObject*, FXSelector, void*);
    long onUpdSaveFrequency(FXObject*, FXSelector, void*);
};

// The main window's Settings command: runs the dialog modally over the main
// window, 60 pixels right of and below it, on the given page (the first when
// that page is absent), and destroys it, which applies and saves the options.
void runSettingsDialog(mainWindowServices* owner, int page = PAGE_MAIN);
