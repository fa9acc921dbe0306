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
// of them.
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
    friend void runSettingsDialog(mainWindowServices* owner, int page);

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

    // Grades page.
    FXListBox* gradeLabelsList = nullptr;  // the grade buttons' labels, the main window's option
    FXDataTarget weightTargets[6];         // weight k bound to gradeWeights[k]
    FXDataTarget paddingTargets[6];        // padding k bound to the option of grade k's padding
    int gradeWeights[6] = {};              // the engine's grade weights in percent, grade 0 first

    // Difficult Items and Duplicates pages.
    FXTextField* difIntervalField = nullptr;     // days, read back on closing
    FXTextField* difRepetitionsField = nullptr;  // reviews, read back on closing
    FXLabel* duplicateNote = nullptr;            // shown while duplicates are removed

    // Colors page.
    FXColorWell* colorWells[8] = {};  // grades 0, 1, 2, interface, grades 3, 4, 5, background
    FXLabel* interfaceColorLabel = nullptr;
    FXLabel* backgroundColorLabel = nullptr;

    // Multimedia page.
    FXTextField* soundAppField = nullptr;   // the sound player, read back on closing
    FXTextField* imagesDirField = nullptr;  // folder of copied images, read back on closing
    FXTextField* soundsDirField = nullptr;  // folder of copied sounds, read back on closing
    FXLabel* imagesDirPrefix = nullptr;     // the database folder while imagesDirField is relative
    FXLabel* soundsDirPrefix = nullptr;     // the same for soundsDirField
    FXLabel* imagesDirLabel = nullptr;
    FXLabel* soundsDirLabel = nullptr;
    FXLabel* sizeLimitLabel = nullptr;
    FXLabel* shrinkLabel = nullptr;
    FXButton* shrinkInfoButton = nullptr;
    FXMenuPane* soundAppMenu = nullptr;   // right-button menu of soundAppField
    FXMenuPane* imagesDirMenu = nullptr;  // right-button menu of imagesDirField
    FXMenuPane* soundsDirMenu = nullptr;  // right-button menu of soundsDirField

    // Quotes page.
    FXText* quotesText = nullptr;  // the custom quotes, one a line, written on closing

    template <class W>
    W* keep(W* widget) {
        widgets.insert(widget);
        return widget;
    }
    FXVerticalFrame* addPage(int page, const char* english, const char* polish, const char** iconXpm);
    void buildMainPage(FXComposite* page);
    // Its parts: the row of the backups' folder, and a field with its label.
    void buildBackupRow(FXComposite* grid);
    FXTextField* addField(FXComposite* grid, const char* label, int columns, FXObject* target, FXSelector id,
                          FXuint options, const char* help, const char* tip);
    void buildStatusBarPage(FXComposite* page);
    void buildTitlePage(FXComposite* page);
    void buildSavingPage(FXComposite* page);
    void buildKeyboardPage(FXComposite* page);
    void buildGradesPage(FXComposite* page);
    void buildDifficultItemsPage(FXComposite* page);
    void buildDuplicatesPage(FXComposite* page);
    void buildColorsPage(FXComposite* page);
    void buildMultimediaPage(FXComposite* page);
    // Its parts: the sound application's row, the images' and sounds'
    // groups, the media's synchronisation group.
    void buildSoundAppRow(FXComposite* page);
    void buildMediaGroups(FXComposite* page);
    void buildMediaSyncGroup(FXComposite* page);
    void buildQuotesPage(FXComposite* page);
    FXTextField* addShortcutField(FXComposite* grid, int slot);
    void loadQuotes();
    void showBuiltInQuotes();
    void saveQuotes();
    void chooseMediaDir(FXTextField* field, FXLabel* prefix, const char* titleEnglish, const char* titlePolish);
    void recolor(FXColor color);
    // Rows are English and Polish text pairs, one pair a row.
    static void appendRows(FXListBox* list, const char* const* rows, int rowCount);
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
        ID_WEIGHT,
        ID_DEFAULT_WEIGHTS,
        ID_WEIGHTS_INSTRUCTION,
        ID_PADDING,
        ID_GRADE_HEIGHTS,
        ID_DUPLICATES,
        ID_QUEUE_DUPLICATES,
        ID_INTERFACE_COLOR,
        ID_BACKGROUND_COLOR,
        ID_DEFAULT_COLORS,
        ID_SOUND_APP,
        ID_IMAGES_DIR,
        ID_SOUNDS_DIR,
        ID_IMAGES_HANDLING,
        ID_SOUNDS_HANDLING,
        ID_SIZE_LIMIT,
        ID_SHRINK,
        ID_SHRINK_INFO,
        ID_CUSTOM_QUOTES,
        ID_RESTORE_QUOTES,
        ID_QUOTES_TEXT,
        ID_LAST
    };

    // Builds every present page over the current options; owner is the main
    // window, the target of the controls whose options it handles.
    explicit settings(FXWindow* owner);
    // Applies the fields read back, in their fixed order, and saves every option.
    virtual ~settings();

    // Shows a page by its number; false for an absent page.
    bool openPage(int page);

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

    // Keyboard page.
    long onKeyShortcut(FXObject*, FXSelector, void*);
    long onCmdShortcut(FXObject*, FXSelector, void*);
    long onUpdShortcut(FXObject*, FXSelector, void*);

    // Grades page.
    long onCmdWeight(FXObject*, FXSelector, void*);
    long onCmdDefaultWeights(FXObject*, FXSelector, void*);
    long onCmdWeightsInstruction(FXObject*, FXSelector, void*);
    long onCmdPadding(FXObject*, FXSelector, void*);
    long onCmdGradeHeights(FXObject*, FXSelector, void*);
    long onUpdGradeHeights(FXObject*, FXSelector, void*);

    // Duplicates page.
    long onCmdDuplicates(FXObject*, FXSelector, void*);
    long onUpdDuplicates(FXObject*, FXSelector, void*);
    long onCmdQueueDuplicates(FXObject*, FXSelector, void*);

    // Colors page.
    long onCmdInterfaceColor(FXObject*, FXSelector, void*);
    long onCmdBackgroundColor(FXObject*, FXSelector, void*);
    long onCmdDefaultColors(FXObject*, FXSelector, void*);

    // Multimedia page.
    long onCmdSoundApp(FXObject*, FXSelector, void*);
    long onCmdImagesDir(FXObject*, FXSelector, void*);
    long onCmdSoundsDir(FXObject*, FXSelector, void*);
    long onCmdImagesHandling(FXObject*, FXSelector, void*);
    long onCmdSoundsHandling(FXObject*, FXSelector, void*);
    long onUpdMediaHandling(FXObject*, FXSelector, void*);
    long onCmdSizeLimit(FXObject*, FXSelector, void*);
    long onUpdSizeLimit(FXObject*, FXSelector, void*);
    long onCmdShrink(FXObject*, FXSelector, void*);
    long onUpdShrink(FXObject*, FXSelector, void*);
    long onCmdShrinkInfo(FXObject*, FXSelector, void*);

    // Quotes page.
    long onCmdCustomQuotes(FXObject*, FXSelector, void*);
    long onUpdCustomQuotes(FXObject*, FXSelector, void*);
    long onCmdRestoreQuotes(FXObject*, FXSelector, void*);
    long onUpdRestoreQuotes(FXObject*, FXSelector, void*);
    long onUpdQuotesText(FXObject*, FXSelector, void*);
};

// The main window's Settings command: runs the dialog modally over the main
// window, 60 pixels right of and below it, on the given page (the first when
// that page is absent), and destroys it, which applies and saves the options.
void runSettingsDialog(mainWindowServices* owner, int page = PAGE_MAIN);
