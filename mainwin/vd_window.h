// The program's main window: the menus, the formatting buttons of the top
// bar, the question and answer panes with their image views, the button
// column and the status bar; the screen states and the shown item; the
// keyboard shortcuts bound to its commands. Other windows reach it through
// mainWindowServices (framework/main_window_services.h) and the global
// mainWindow.
#pragma once
#include "editor/image_files.h"
#include "editor/mytext.h"
#include "framework/main_window_ids.h"
#include "framework/main_window_services.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/menu_table.h"
#include "mainwin/prev_item.h"
#include "mainwin/window_icons.h"
#include <unordered_set>
#include <vector>

class buttonVariableVisualPush;
class item_stats;

// Installed as the server client's idle callback: runs the main window's
// progress pump.
void networkProgressCallback();
class difPanel;
class myPacker;

// Background, hilite and shadow of a button in one colour; null leaves it.
void applyButtonColor(FXButton* button, const FXColor* colour);
// Whether the area's font is described by desc, or by fallbackDesc when desc is null.
bool fontDescMatches(FXText* area, const char* desc, const char* fallbackDesc);

class vd_window : public mainWindowServices, public mainWindowIds, public myTextOwner, public imageLoader {
    FXDECLARE(vd_window)
protected:
    vd_window() {}

private:
    vd_window(const vd_window&);
    vd_window& operator=(const vd_window&);

public:
    // Ids are those of mainWindowIds; they follow FXMainWindow::ID_LAST.
    using mainWindowIds::ID_LAST;

    explicit vd_window(FXApp* app);
    virtual ~vd_window();
    virtual void create();
    virtual FXbool close(FXbool notify = FALSE);
    // Fits the mode and grade buttons to the button column after the packing.
    virtual void layout();

    // Window lifecycle.
    long onCmdExit(FXObject*, FXSelector, void*);
    long onCmdClose(FXObject*, FXSelector, void*);
    long onRefreshNewButton(FXObject*, FXSelector, void*);
    long onRefreshTitle(FXObject*, FXSelector, void*);

    // The knowledge manager beside the main window.
    long onCmdKnowledgeManager(FXObject*, FXSelector, void*);
    bool raiseOpenWindow(FXWindow* window);

    // Window launchers: the managers, statistics, schedule, history and
    // settings windows, the current category's colours, the web site and the
    // About box (vd_window_launchers.cpp).
    long onCmdDuplicateManager(FXObject*, FXSelector, void*);
    long onCmdDifficultItems(FXObject*, FXSelector, void*);
    long onCmdGeneralStatistics(FXObject*, FXSelector, void*);
    long onCmdItemStatistics(FXObject*, FXSelector, void*);
    long onUpdItemStatistics(FXObject*, FXSelector, void*);
    long onCmdSchedule(FXObject*, FXSelector, void*);
    long onCmdHistory(FXObject*, FXSelector, void*);
    long onCmdSettings(FXObject*, FXSelector, void*);
    long onCmdCategoryBackColor(FXObject*, FXSelector, void*);
    long onCmdCategoryFontColor(FXObject*, FXSelector, void*);
    long onCmdWebsite(FXObject*, FXSelector, void*);
    long onCmdAbout(FXObject*, FXSelector, void*);
    // The grade buttons' top and bottom padding from the "Grades Padding" options.
    void padGradeButtons();
    // The shown category's background (background) or font colours chosen
    // in the colour dialog.
    void categoryColorCommand(bool background);
    // The item and category images on the screen loaded again, blended on
    // the panes' present background.
    void redrawShownImages();
    // The box a category image of the question or the answer is scaled into.
    void categoryImageBox(bool isAnswer, FXint& w, FXint& h);

    // Checks whose target is the main window (the settings dialog's and the
    // category chooser's): the command flips a value, the update shows it.
    long onCmdToggle(FXObject*, FXSelector, void*);
    long onUpdToggle(FXObject*, FXSelector, void*);
    long onCmdDuplicateAll(FXObject*, FXSelector, void*);
    long onUpdDuplicateAll(FXObject*, FXSelector, void*);
    long onCmdNoNetExportWarning(FXObject*, FXSelector, void*);
    long onCmdUpdateGradeButtons(FXObject*, FXSelector, void*);
    long onCmdButtonsSplitter(FXObject*, FXSelector, void*);

    // Grade buttons' delay.
    long onGradeTimer(FXObject*, FXSelector, void*);
    long onGradeTimer2(FXObject*, FXSelector, void*);

    // Text areas.
    long onCmdAndViceVersa(FXObject*, FXSelector, void*);
    long onUpdAndViceVersa(FXObject*, FXSelector, void*);
    long onTextChange(FXObject*, FXSelector, void*);
    long onCmdClearUndo(FXObject*, FXSelector, void*);
    long onStyleSwitch(FXObject*, FXSelector, void*);
    long onTurnStyle(FXObject*, FXSelector, void*);
    long onColorSwitch(FXObject*, FXSelector, void*);
    long onColorSwitchButton(FXObject*, FXSelector, void*);
    long onCmdUndoRedo(FXObject*, FXSelector, void*);
    long onCmdChangeCase(FXObject*, FXSelector, void*);
    long onCmdSwitchFocus(FXObject*, FXSelector, void*);
    long onAreaRightRelease(FXObject*, FXSelector, void*);
    myText* focusedTextArea() const;
    myText* selectingArea() const;
    // Image views.
    long onUpdImagePos(FXObject*, FXSelector, void*);
    long onImageViewLeftPress(FXObject*, FXSelector, void*);
    long onImageViewRightRelease(FXObject*, FXSelector, void*);
    // The image at path (the item's, relative to the folder) in the question's
    // or the answer's view, scaled down beside the text; an image already
    // loaded may be given. False, the view unchanged, for an empty path or a
    // file that does not load.
    bool showImage(const FXString& path, bool isAnswer, FXImage* preloaded);
    // The box an item image is scaled down into, by the pane and its text.
    void imageBox(bool isAnswer, FXint& w, FXint& h);
    // The image view's options for an image position: 1 top, 3 bottom, else centred.
    static FXuint imageAlignment(int position);
    void imageTakesPane(bool isAnswer, bool image);
    // Hides an image view and deletes its image, which views do not own.
    static void dropImage(FXImageView* view);
    // The top-bar button of MT_BOLD, MT_UNDERLINE or MT_STRIKEOUT.
    FXButton* styleButton(FXuint style) const;

    // Screen states and the shown item.
    virtual void setScreenMode(unsigned char mode);
    void returnToIdle(const char* question, const char* answer, const char* status);
    virtual void showIdleText(const char* status);
    virtual void showQuestion(const char* markup, int prependMode);
    virtual void showAnswer(const char* markup);
    virtual void editItem(elem* item);
    virtual void editQueueItem(elem_queue* item);
    virtual void showEditButtons();
    virtual void hideEditButtons();
    // The category whose colours and name the screen shows: 0 when idle or in
    // Find, the shown item's otherwise, inputCategory while typing; with
    // nothing shown beside an open knowledge manager, its current category,
    // which inputCategory then records. An invalid inputCategory becomes 0.
    int currentCategoryIndex();

    // Button column.
    void arrangeQuestionButtons();
    void arrangeAnswerButtons();
    void delayGradeButtons();
    void delayOkButton();
    void setGradeLabels();
    // The grade buttons' help texts outside Review and New.
    void setGradeHelpGeneric();

    // Item storage and deletion (come with the review commands).
    virtual void saveEditedItem(elem* item, bool visual);
    virtual void saveEditedQueueItem(elem_queue* item, bool visual);
    virtual void deleteItem(elem* item);
    virtual void deleteQueueItem(elem_queue* item);
    virtual elem_queue* resetItem(elem* item);
    virtual void requestAutosave(int flags);
    virtual void saveAddedItems(int flags);
    virtual void clearUndoLists();
    virtual myText* clozeAnswerArea();

    // Review, New and Force; revealing the answer, grading, Stop and Cancel
    // Last Grade (vd_window_review.cpp, vd_window_grading.cpp).
    long onCmdReview(FXObject*, FXSelector, void*);
    long onCmdNew(FXObject*, FXSelector, void*);
    long onCmdForce(FXObject*, FXSelector, void*);
    long onTrainNN(FXObject*, FXSelector, void*);
    long onCmdOK(FXObject*, FXSelector, void*);
    long onUpdOk(FXObject*, FXSelector, void*);
    long onCmdHint(FXObject*, FXSelector, void*);
    long onGrade(FXObject*, FXSelector, void*);
    long onCmdStop(FXObject*, FXSelector, void*);
    long onCmdCancelLastGrade(FXObject*, FXSelector, void*);
    long onUpdCancelLastGrade(FXObject*, FXSelector, void*);
    // Grades the shown item (0-5) and brings the next one.
    void applyGrade(int grade);
    // The typed text against the hidden answer's next letter: true when it
    // matched and was taken.
    bool checkTypedAnswer(const FXString& typed);
    void noMoreReviews();
    void showForcedQuestionPrompt();
    void showForcedAnswerPrompt();
    // The grade buttons' help for currentElem, and for a new item.
    void setGradeHelpReview();
    void setGradeHelpNew();
    // A learning item on the screen in Review or Force: the item stuck before
    // it (graded excluded at first, the round's graded items always), the
    // recent ring, the difficult-item strip, its category and question.
    void showNextElem(elem* item, elem* graded);
    // The strip shown for a difficult item, hidden otherwise.
    void showDifficultPanel(const elem* item);
    // The item that has to come before item: the chain of items stuck to it,
    // followed until none is left or an item comes round again. exclude is
    // passed over at the first step, the ids in passedOver at every step.
    static elem* firstOfStickChain(elem* item, const elem* exclude,
                                   const std::unordered_set<u32>* passedOver = nullptr);
    difPanel* difficultPanel = nullptr;            // the difficult-item strip above the panes
    FXWindow* preHintFocus = nullptr;              // text area focused when the Hint key went down, else null

    // Status bar and title.
    virtual void setStatusText(const char* text);
    virtual void showCategoryName();
    virtual void refreshCategoryName();
    virtual void hideCategoryName();
    virtual void createCounters(bool fromConstructor);
    virtual void rebuildStatusBar();
    virtual void moveStatusBarUp();
    virtual void moveStatusBarDown();
    virtual FXString expandTitle(const FXString& templ);
    virtual void set_title();
    // Items of the running Review (due) or Force (learning) in reviewCategories.
    int selectedForReviewCount() const;

    // Colours and fonts.
    virtual void applyCategoryColors(int categoryIndex);
    virtual void applyCategoryBackColor(int categoryIndex);
    virtual void applyCategoryFontColor(int categoryIndex);
    virtual void applyCategoryFonts(int categoryIndex);
    virtual void apply_fonts();

    // Status-bar parts, counters and the category label; the question's
    // category prefix; staying on top and full screen (vd_window_status.cpp).
    void createStatusBar();
    long onRefreshCounters(FXObject*, FXSelector, void*);
    long onCategoryLabelClicked(FXObject*, FXSelector, void*);
    long onCategoryLabelRightClick(FXObject*, FXSelector, void*);
    long onCmdUseCategories(FXObject*, FXSelector, void*);
    long onCmdPrependCategory(FXObject*, FXSelector, void*);
    long onCmdAlwaysOnTop(FXObject*, FXSelector, void*);
    long onCmdFullScreen(FXObject*, FXSelector, void*);
    long onCmdQAAutoscale(FXObject*, FXSelector, void*);
    // The tallest of the text's height in its area and the shown item and
    // category images (vd_window_layout.cpp).
    int questionContentHeight();
    int answerContentHeight();
    // The number a counter kind (COUNTER_*) shows now.
    int counterValue(int kind) const;
    // The category whose name the status bar shows: the shown item's, else
    // inputCategory when valid, else the first.
    int shownCategoryIndex() const;
    // Asks the window manager to add or remove states of _NET_WM_STATE; no
    // window manager, no change.
    void requestWindowState(bool add, const char* const* states, int count);
    FXHorizontalFrame* countersFrame = nullptr;    // the counters, at the status bar's right end
    FXLabel* counterLabels[4] = {};                // by position; null = no counter there
    FXHorizontalFrame* categoryFrame = nullptr;    // holds categoryLabel; hidden until a category is shown
    FXLabel* categoryLabel = nullptr;              // the shown item's category (a clickableLabel)
    FXVerticalSeparator* categorySeparator = nullptr;  // shown and hidden with categoryFrame
    FXVerticalSeparator* partsSeparator = nullptr;     // between the other two parts

    // Category colours and fonts, the default and interface fonts, the
    // grade-button and base colours (vd_window_colors.cpp).
    void applyCategoryQuestionFont(const char* desc);
    void applyCategoryAnswerFont(const char* desc);
    long onCmdDefaultQuestionFont(FXObject*, FXSelector, void*);
    long onCmdDefaultAnswerFont(FXObject*, FXSelector, void*);
    long onCmdCategoryQuestionFont(FXObject*, FXSelector, void*);
    long onCmdCategoryAnswerFont(FXObject*, FXSelector, void*);
    long onCmdInterfaceFont(FXObject*, FXSelector, void*);
    long onCmdColor(FXObject*, FXSelector, void*);
    void applyInterfaceFont(FXFont* font);
    void applyBaseColor(FXColor colour);
    void defaultFontCommand(bool question);
    void categoryFontCommand(bool question);
    std::vector<FXFont*> interfaceFonts;           // ours: fonts the interface-font command made; widgets
                                                   // may hold earlier ones, so all live as long as the window

    // Grade-button heights.
    virtual void layoutGradeButtons();
    virtual bool gradeButtonsFit();

    // Keyboard shortcuts.
    void bindMenuShortcut(FXMenuCommand* entry, int fieldId, FXSelector id);
    virtual void setShortcut(FXHotKey code, int fieldId, const char* text);
    virtual void clearShortcut(FXHotKey code, int fieldId);
    // The menu entries that show the key of a shortcut field, null-ended.
    void shortcutEntries(int fieldId, FXMenuCommand* entries[3]) const;

    // Typing new items (vd_window_input.cpp).
    // Answers of the duplicate question: the modal results of its buttons.
    enum { DUPLICATE_ESCAPE = 0, DUPLICATE_ADD = 62, DUPLICATE_DISCARD = 63, DUPLICATE_REPLACE = 64, DUPLICATE_EDIT = 65 };
    long onCmdInput(FXObject*, FXSelector, void*);
    long onUpdInput(FXObject*, FXSelector, void*);
    // True when the typed item is not complete; a prompt said what is missing.
    bool checkNewItemTexts();
    // True when the area holds "</q>" or "</a>"; a warning said so and the
    // element is selected.
    bool checkForbiddenInQuestion();
    bool checkForbiddenInAnswer();
    // newQuestion and newAnswer from the areas and the media paths.
    void captureInputTexts();
    // Input shows a question and an answer that are not stored yet.
    bool hasUnsavedInput();
    // Offers to store the typed item in the queue; true for Cancel.
    bool askSaveUnsavedInput();
    void askSaveUnsavedInputYesNo();
    // Before a command takes the screen away: offers the typed item for the
    // queue and stores the corrections of the item Review, New or Force
    // shows; true when the user cancelled the command.
    bool keepScreenItem();
    void storeInputInQueue();
    // 0 store the typed pair, 1 drop it, 2 keep it on the screen.
    int checkDuplicateInput(const char* question, const char* answer, int category);
    // The duplicate question; one of the DUPLICATE_ answers.
    virtual int duplicatePrompt(const char* title, const char* answer, bool sameCategory, const char* categoryName);
    // What OK and a grade button do in Input.
    void storeTypedItemWithOk();
    void storeTypedItemWithGrade(int grade);
    // The markup of an area with its media tags, at most limit bytes; the
    // user is told when it was cut.
    FXString itemText(bool answer, int limit);
    void warnTextCut(bool answer, int limit);
    // The category chooser of Input with the category of this id chosen
    // first (none for -1); -1 when cancelled.
    int chooseInputCategory(int preselectedId);
    int newItemCategory() const;
    void emptyInputAreas();
    // The previous item becomes a just stored item, for Cancel Last Grade.
    void rememberStoredItem(elem* item, elem_queue* queued);
    // Auto-grab-clipboard mode (vd_window_autograb.cpp): inputState 1 until
    // the first look at the clipboard, 2 while the mode runs.
    long onClipboardPoll(FXObject*, FXSelector, void*);
    void startAutoGrab();
    // A new clipboard text into the next empty area, or the shown pair stored.
    void takeGrabbedText(const FXString& text);
    // The shown pair to the queue; text becomes the next question.
    void storeGrabbedPair(const FXString& text);

    // Saving, deleting and resetting the shown item (vd_window_items.cpp).
    long onCmdDeleteItem(FXObject*, FXSelector, void*);
    long onUpdDeleteItem(FXObject*, FXSelector, void*);
    long onCmdMoveToQueue(FXObject*, FXSelector, void*);
    long onUpdMoveToQueue(FXObject*, FXSelector, void*);
    // Shows the next item of Review, New or Force after the shown one went;
    // false when there is none (the screen then says so).
    bool showNextAfterRemoval(bool withPrefix);

    // Edit mode and the shown item's commands (vd_window_edit.cpp).
    long onCmdEditMode(FXObject*, FXSelector, void*);
    long onUpdEditMode(FXObject*, FXSelector, void*);
    long onCmdSaveEdit(FXObject*, FXSelector, void*);
    long onCmdSwitchQA(FXObject*, FXSelector, void*);
    long onUpdSwitchQA(FXObject*, FXSelector, void*);
    long onCmdChangeCategory(FXObject*, FXSelector, void*);
    long onUpdChangeCategory(FXObject*, FXSelector, void*);
    long onCmdFocusSwitch(FXObject*, FXSelector, void*);
    long onCmdTextFocused(FXObject*, FXSelector, void*);
    long onCmdTextMargin(FXObject*, FXSelector, void*);
    long onUpdTextMargin(FXObject*, FXSelector, void*);
    long onUpdTextTools(FXObject*, FXSelector, void*);
    // Text tools (vd_window_text_tools.cpp).
    long onCmdTurnColor(FXObject*, FXSelector, void*);
    long onUpdTurnColor(FXObject*, FXSelector, void*);
    long onCmdWebLink(FXObject*, FXSelector, void*);
    long onCmdCharacterPicker(FXObject*, FXSelector, void*);
    long onUpdCharacterPicker(FXObject*, FXSelector, void*);
    void showEditPrompt();
    // The prefix "[name] " of the shown category, empty without the option.
    FXString shownCategoryPrefix();

    // Sticking the shown item (vd_window_sticks.cpp).
    long onCmdStick(FXObject*, FXSelector, void*);
    long onUpdStick(FXObject*, FXSelector, void*);
    long onCmdPickStick(FXObject*, FXSelector, void*);

    // Keyboard (vd_window_keys.cpp).
    long onKeyPress(FXObject*, FXSelector, void*);
    long onWindowKeyPress(FXObject*, FXSelector, void*);
    long onGradeKeyPress(FXObject*, FXSelector, void*);
    long onKeyRelease(FXObject*, FXSelector, void*);
    // A button's key: pushed until the release with visual confirmation, else its command.
    long pressForKey(FXButton* button, FXSelector command, bool right, FXEvent* event);
    long defaultKeyAction(FXEvent* event);
    long turnOffKey(FXObject* sender, FXEvent* event);
    long modeKey(FXButton* button, FXSelector command, bool right, FXEvent* event);
    FXButton* keyPressedButton = nullptr;          // pushed by a key, released with it
    bool keyPressedRight = false;                  // ... with the right mouse button

    // Media, clipboard, quotations, network progress.
    virtual FXImage* loadImage(const FXString& path);
    virtual void setQuestionSound(const FXString& path);
    virtual void setAnswerSound(const FXString& path);
    virtual void keepClipboardText(const FXString& text);
    virtual void setCustomQuotes(const char* text, int length);
    virtual void openProgressDialog(FXWindow* owner, const char* title, const char* message);
    virtual void closeProgressDialog();

    // Items shown for another window's list, and the way back to Find
    // (vd_window_browse.cpp).
    virtual void showItemForBrowsing(elem* item, elem_queue* queued, const char* status);
    virtual void clearShownItem(shownItemClearing areas);
    virtual void editBrowsedItem(const char* status);
    virtual void returnToFind();
    virtual void holdOk(okHoldReason reason);
    okHoldReason okHold = OK_FREE;  // why OK stays disabled whatever the screen

    // Find and the live search (vd_window_find.cpp).
    long onCmdFind(FXObject*, FXSelector, void*);
    long onCmdSearchCheck(FXObject*, FXSelector, void*);  // ignore case, questions only, ignore filenames
    long onUpdSearchCheck(FXObject*, FXSelector, void*);
    long onCmdSearchList(FXObject*, FXSelector, void*);  // match mode and scope
    long onUpdSearchList(FXObject*, FXSelector, void*);
    long onCmdSearchCategories(FXObject*, FXSelector, void*);
    long onUpdSearchCategories(FXObject*, FXSelector, void*);
    long onTextChanged(FXObject*, FXSelector, void*);
    long onSearch(FXObject*, FXSelector, void*);
    // OK in Find mode: the query kept for the next Find, and the search
    // results window opened on its matches (or the status line says none).
    void findOk();
    void refocusAfterSearchOption(bool anyArea);
    // searchCategories again from the ids the user chose; all categories
    // once none of them is left.
    void refreshSearchCategories();
    FXString liveQuestion, liveAnswer;             // the queries of the running live search
    std::vector<unsigned short> searchCategoryIds; // ids of the categories chosen for Find

    // Import, export and merge (vd_window_files.cpp).
    long onCmdImport(FXObject*, FXSelector, void*);
    long onCmdExport(FXObject*, FXSelector, void*);
    long onCmdMerge(FXObject*, FXSelector, void*);
    // The category chooser for one category (its index in *index) or several
    // (a new set in *set, null for all); false when cancelled.
    bool chooseCategory(const char* title, int* index);
    bool chooseCategories(const char* title, int** set);
    // The folder of the database to merge; false when cancelled.
    bool chooseMergeFolder(FXString& folder);
    FXString importPath;                           // the file of the last import of this run

    // Images and sounds (vd_window_media.cpp).
    long onCmdImages(FXObject*, FXSelector, void*);
    long onCmdSetImage(FXObject*, FXSelector, void*);
    long onCmdCategoryImages(FXObject*, FXSelector, void*);
    long onCmdSetCategoryImage(FXObject*, FXSelector, void*);
    long onChangeImageDialog(FXObject*, FXSelector, void*);
    long onDiscardImage(FXObject*, FXSelector, void*);
    long onLoadAnsImage(FXObject*, FXSelector, void*);
    long onPreloadAnswerImage(FXObject*, FXSelector, void*);
    long onCmdSounds(FXObject*, FXSelector, void*);
    long onCmdPlaySound(FXObject*, FXSelector, void*);
    long onUpdPlaySound(FXObject*, FXSelector, void*);
    long onCmdDropSound(FXObject*, FXSelector, void*);
    long onDefaultSoundPlayer(FXObject*, FXSelector, void*);
    // 1 downloaded into folder (the file in result), 0 not a web address,
    // -1 failed (a message was shown).
    int downloadImage(const FXString& url, const FXString& folder, FXString& result);
    void offerDeleteStaleImage(const FXString& path);
    // Takes the first sound tag out of a shown text into sound, made
    // absolute, and plays it unless a collection window is open.
    void takeSoundTag(FXString& text, FXString& sound);
    void copySoundIntoDatabase(FXString& path);
    imageViewer* imageViewOf(FXObject* sender) const;

    // Help menu (vd_window_help.cpp).
    long show_help(FXObject*, FXSelector, void*);
    long show_help_clipboardmode(FXObject*, FXSelector, void*);
    long show_tips(FXObject*, FXSelector, void*);
    long show_license(FXObject*, FXSelector, void*);
    long onUpdAvailable(FXObject*, FXSelector, void*);
    // Start-up chores, autosave, housekeeping chores and switching databases
    // (vd_window_lifecycle.cpp, vd_window_autosave.cpp).
    long onNnInit(FXObject*, FXSelector, void*);
    long onSelfDiagnose(FXObject*, FXSelector, void*);
    long onReschedule(FXObject*, FXSelector, void*);
    long onShowSplash(FXObject*, FXSelector, void*);
    long onSetWmPid(FXObject*, FXSelector, void*);
    long onCmdOpenDatabase(FXObject*, FXSelector, void*);
    long onAutosave(FXObject*, FXSelector, void*);
    long onSaveNow(FXObject*, FXSelector, void*);
    long onRemoveDuplicates(FXObject*, FXSelector, void*);
    long onCheckVersion(FXObject*, FXSelector, void*);
    long onShowQuote(FXObject*, FXSelector, void*);
    long onOfferAutoBackups(FXObject*, FXSelector, void*);
    // Queues the start-up chores (after the folder opened at start); the
    // ones a start-up synchronisation replaces are queued by it when done.
    void queueStartChores();
    void queueAfterSyncChores();
    // Writes what the flags ask for; false (the flags of what failed kept,
    // the warning shown) when a file could not be written.
    bool saveNow();
    // The window of the copy that holds the folder brought forward; ends the
    // process (0 when raised, 1 with the warning when no window was found).
    void raiseRunningCopy();
    // The weekday backup of the folder just released, with its warning.
    void writeBackup();
    // The warning shown when the database's start lies ahead of the clock.
    void warnIfStartedInFuture();

    // Network commands and the progress pump the server client calls while
    // it waits (vd_window_network.cpp).
    void pumpNetworkProgress();
    long onCmdNetworkExport(FXObject*, FXSelector, void*);
    long onCmdNetworkImport(FXObject*, FXSelector, void*);
    long onCmdNetworkAutosync(FXObject*, FXSelector, void*);
    long onUpdNetworkExport(FXObject*, FXSelector, void*);
    long onCmdNetworkQuery(FXObject*, FXSelector, void*);
    // One network command from start to its result in words; atStart: the
    // start-up synchronisation, which queues the chores it replaced.
    void runNetworkCommand(int command, bool atStart);
    // One synchronisation under the progress dialog; the media text into media.
    int runNetSync(unsigned char mode, const char* progress, char* media);
    // The result told; the mode to run again with after a confirmation, or -1.
    int reportNetResult(int command, unsigned char mode, int result, const char* media, bool atStart);
    bool netCommandRunning = false;                // a network command runs; no second one starts
    // Chores that ask or go to the server wait while a network command or a
    // network wait runs: true when the chore `id` was put off; it comes again
    // once the command or the wait has ended.
    bool holdDuringTransfer(FXSelector id);
    std::vector<FXSelector> heldChores;            // chore ids put off until the network command ends

    // The shared online database: the online manager, the ready-made
    // databases, and OK and Stop while an online item is edited for a change
    // proposal (vd_window_online.cpp).
    long onCmdOnlineManager(FXObject*, FXSelector, void*);
    long onCmdReadyMadeDatabases(FXObject*, FXSelector, void*);
    void sendProposal();
    void abandonProposal();
    // Whether the edited proposal still holds the online item's own texts.
    bool proposalUnchanged();

    // Menu states that follow the screen mode and the database, and the
    // deletion of the non-modal windows (vd_window_housekeeping.cpp).
    long onUpdNonEmptyDb(FXObject*, FXSelector, void*);
    long onUpdNonEmptyMainDb(FXObject*, FXSelector, void*);
    long onUpdSearch(FXObject*, FXSelector, void*);
    long onUpdCatFontChange(FXObject*, FXSelector, void*);
    long onUpdChangeCatColors(FXObject*, FXSelector, void*);
    long onDeleteKWManager(FXObject*, FXSelector, void*);
    long onDeleteSResults(FXObject*, FXSelector, void*);
    long onDeleteOLManager(FXObject*, FXSelector, void*);
    // Closes the knowledge manager, the search results and the online manager.
    void cancelCollectionWindows();

    // Menu entries by id (null for ids without an entry), for the shortcut
    // texts and for tests.
    FXMenuCommand* menuEntry(FXSelector id) const;
    // The two text-area pop-ups; entry 0 of the question's is "Make It Answer".
    FXMenuPane* questionPopup = nullptr;
    FXMenuPane* answerPopup = nullptr;

    // Members; widget pointers are children of the window.
    FXString* customQuotes = nullptr;              // quotes.txt once read
    char newQuestion[8192] = {};                   // markup of the item being typed in Input
    char newAnswer[8192] = {};
    RememberStick stickRequest;                    // stick request for the next stored item
    FXHorizontalFrame* qaFrameRow = nullptr;       // the item area beside the button column
    FXVerticalFrame* qaFrame = nullptr;            // frame of both panes
    FXHorizontalFrame* answerPane = nullptr;       // the answer area with its image views
    FXHorizontalFrame* topBar = nullptr;           // menu bar and formatting buttons
    FXMenuBar* menuBar = nullptr;
    FXPacker* mainFrame = nullptr;                 // everything below the top bar; its children go by side
    FXStatusBar* statusBar = nullptr;              // the status line's bar
    FXHorizontalSeparator* statusSeparator = nullptr;  // between a top status bar and the item area
    FXSplitter* buttonsSplitter = nullptr;         // item area | button column
    buttonVariableVisualPush* hintButton = nullptr;
    buttonVariableVisualPush* reviewButton = nullptr;
    buttonVariableVisualPush* inputButton = nullptr;
    buttonVariableVisualPush* newButton = nullptr;
    buttonVariableVisualPush* forceButton = nullptr;
    FXButton* stopButton = nullptr;                // Stop; "Finish" in Input
    int autosaveFlags = 0;                         // unsaved changes, saveFlags combined
    autosaveCountdowns countdowns;                 // changes left before the next autosave
    int net_last_connect_failure = 0;              // when the server last could not be reached (Unix time, 0 = never)
    int inputState = 0;                            // Input and auto-grab-clipboard state
    int editState = 0;                             // cleared when Input or edit mode starts
    PrevItem* prevItem = nullptr;                  // the previously shown item
    std::unordered_set<u32> gradedThisRound;       // ids graded since Review, New or Force started
    FXImage* preloadedAnswerImage = nullptr;       // answer image loaded ahead or shown
    FXButton* formatButtons[8] = {};               // and-vice-versa, bold, underline, strike-out, colour, images, sounds, link
    FXButton* questionSoundButton = nullptr;
    FXButton* answerSoundButton = nullptr;
    int focusedArea = 0;                           // 1 question, 2 answer had the focus last
    myPacker* buttonColumn = nullptr;              // the right-hand button column
    FXWindow* onlineManager = nullptr;             // open non-modal windows (come with the collection windows)
    FXWindow* knowledgeManager = nullptr;
    FXWindow* searchResults = nullptr;
    item_stats* itemStatsDialog = nullptr;         // ours once made: kept for the program's life
    FXWindow* progressDialog = nullptr;            // the network progress dialog while one runs
    unsigned short hintLetters = 0;                // letters of the answer revealed by Hint
    unsigned char addToQueue = 0;                  // Input stores new items in the queue
    int* reviewCategories = nullptr;               // categories of Review, New and Force; null = all
    int* searchCategories = nullptr;               // categories of Find; null = all
    FXDragType qaWithTagsType = 0;                 // "TNQAWithTags"
    FXDragType uriListType = 0;                    // "text/uri-list"
    bool showingSharedItem = false;                // the shown item came from other people (online or
                                                   // ready-made database): its <exec> tags never run
    FXFont* questionCategoryFont = nullptr;        // per-category fonts in use
    FXFont* answerCategoryFont = nullptr;

private:
    // Construction steps.
    void buildTopBar();
    void buildItemArea(FXComposite* parent);
    void buildButtonColumn(FXComposite* parent);
    void buildStatusBar();
    void buildMenus();
    void buildPopups();
    void bindShortcutsAtStart();
    void openDataFolder();
    // Runs the <exec> commands of a shown text when the option allows it.
    void runExecTags(const char* text);
    void showModeButtons();
    void editShownItem(int category, const char* question, const char* answer);
    void showCategoryImage(catImgViewer* view, const char* path, FXint maxW, FXint maxH);
    void releasePreloadedAnswerImage();
    // Asks before a command of an <exec> tag runs for the first time.
    static int approveExecTag(const char* command, void* window);
    // The "Cannot Save Database" error box.
    void warnCannotSave();
    // Review road helpers.
    bool startMode(unsigned char mode, FXSelector sel);
    bool chooseReviewCategories(unsigned char mode);
    void setStatusDirect(const char* text);
    void revealAnswer();
    void revealHintLetters(const char* caption, int length);
    void gradeReviewedItem(int grade);
    void gradeQueuedItem(int grade);
    void showQueuedQuestion(elem_queue* item);
    void startInputInCategory(int category);
    // Both areas emptied for typing, or given the placeholders (texts that
    // count as empty) while the database has few items.
    void fillInputAreas();
    int askAboutDuplicate(elem_queue* item, elem* duplicate);

    FXIcon* icons[WINDOW_ICON_COUNT] = {};         // ours: the formatting and sound buttons' pictures
    FXIcon* programIcon = nullptr;                 // ours: the window's icon
    bool databaseOpen = false;                     // the engine holds the folder open for this window
    FXMenuPane* panes[PANE_COUNT] = {};            // ours: the menu panes
    FXMenuCommand* entries[MENU_ROWS] = {};        // the entry built for each row of menuRows
    FXMenuCommand* popupUndo[2] = {};              // "Undo" of the question's and the answer's pop-up
    FXMenuCommand* popupRedo[2] = {};              // "Redo"
    FXMenuCommand* makeItAnswer = nullptr;         // the question pop-up's "Make It Answer"
};
