// The program's main window: the menus, the formatting buttons of the top
// bar, the question and answer panes with their image views, the button
// column and the status bar; the screen states and the shown item; the
// keyboard shortcuts bound to its commands. Other windows reach it through
// mainWindowServices (framework/main_window_services.h) and the global
// mainWindow.
#pragma once
#include "editor/mytext.h"
#include "engine/duplicate_removal.h"
#include "framework/image_files.h"
#include "framework/main_window_ids.h"
#include "framework/main_window_services.h"
#include "mainwin/key_dispatch.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/main_window_state.h"
#include "mainwin/menu_table.h"
#include "mainwin/prev_item.h"
#include "mainwin/window_icons.h"
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class buttonVariableVisualPush;
class item_stats;

// Installed as the server client's idle callback: runs the main window's
// progress pump (vd_window_network.cpp).
void networkProgressCallback();
class difPanel;
class myPacker;

// Colour helpers of vd_window_colors.cpp.
// Background, hilite and shadow of a button in one colour; null leaves it.
void applyButtonColor(FXButton* button, const FXColor* colour);
// Whether the area's font is described by desc, or by fallbackDesc when desc is null.
bool fontDescMatches(FXText* area, const char* desc, const char* fallbackDesc);

class vd_window : public mainWindowServices, public mainWindowIds, public myTextOwner, public imageLoader,
                  protected mainWindowState {
    FXDECLARE(vd_window)
protected:
    vd_window() {}

private:
    vd_window(const vd_window&);
    vd_window& operator=(const vd_window&);

public:
    // The window's own ids, which only mainwin/ sends; the ids other windows
    // send are mainWindowIds' (framework/main_window_ids.h).
    enum {
        ID_FULL_SCREEN = mainWindowIds::ID_LAST,
        ID_QUESTION_AREA,  // the question text area's changes, keys and right button
        ID_ANSWER_AREA,  // the answer text area's
        ID_OPEN_DATABASE,
        ID_KNOWLEDGE_MANAGER,
        ID_ONLINE_MANAGER,
        ID_READY_MADE_DATABASES,
        ID_IMPORT_FILE,
        ID_NETWORK_IMPORT,
        ID_EXPORT_FILE,
        ID_NETWORK_EXPORT,
        ID_NETWORK_AUTOSYNC,  // the menu entry and the start-up chore
        ID_MERGE_DATABASE,
        ID_FIND,
        ID_DELETE_ITEM,
        ID_MOVE_TO_QUEUE,
        ID_REVIEW,
        ID_INPUT,
        ID_NEW,
        ID_FORCE,
        ID_ABOUT,
        ID_TERMS_OF_USE,
        ID_STOP,
        ID_HINT,
        ID_GENERAL_STATISTICS,
        ID_TIPS,
        ID_SCHEDULE,
        ID_HISTORY,
        ID_GRADE_0,  // grade buttons Null .. Ideal
        ID_GRADE_1,
        ID_GRADE_2,
        ID_GRADE_3,
        ID_GRADE_4,
        ID_GRADE_5,
        ID_TRAIN_NN,  // chores
        ID_SHOW_SPLASH,
        ID_SET_WM_PID,
        ID_HELP,
        ID_HELP_AUTOGRAB,
        ID_DEFAULT_QUESTION_FONT,
        ID_DEFAULT_ANSWER_FONT,
        ID_CATEGORY_QUESTION_FONT,
        ID_CATEGORY_ANSWER_FONT,
        ID_CATEGORY_IMAGES,
        ID_INTERFACE_FONT,
        ID_SETTINGS,
        ID_UNDO,
        ID_REDO,
        ID_CATEGORY_BACK_COLOR,
        ID_CHANGE_CATEGORY,
        ID_CATEGORY_FONT_COLOR,
        ID_SAVE_NOW,
        ID_AUTOSAVE,
        ID_WEBSITE,
        ID_EXIT,  // File menu "Exit", the chore, and SIGTERM, SIGINT, SIGHUP, SIGQUIT
        ID_NN_INIT,
        ID_CLIPBOARD_POLL,
        ID_SWITCH_QA,
        ID_ALWAYS_ON_TOP,
        ID_CLEAR_UNDO,
        ID_SELF_DIAGNOSIS,
        ID_IMAGES_DIALOG,
        ID_SOUNDS_DIALOG,
        ID_WEB_LINK,
        ID_TURN_BOLD,
        ID_TURN_COLOR,
        ID_TURN_UNDERLINE,
        ID_TURN_STRIKEOUT,
        ID_AND_VICE_VERSA,
        ID_DEFAULT_SOUND_PLAYER,
        ID_SEARCH,
        ID_SEARCH_CONTINUE,
        ID_CANCEL_LAST_GRADE,
        ID_BUTTONS_SPLITTER,
        ID_PRELOAD_ANSWER_IMAGE,
        ID_LOAD_ANSWER_IMAGE,
        ID_SWITCH_FOCUS,
        ID_QUESTION_IMAGE_VIEW,
        ID_ANSWER_IMAGE_VIEW,
        ID_QUESTION_CATEGORY_IMAGE_VIEW,
        ID_ANSWER_CATEGORY_IMAGE_VIEW,
        ID_NO_NET_EXPORT_WARNING,
        ID_CATEGORY_LABEL,
        ID_PLAY_QUESTION_SOUND,
        ID_PLAY_ANSWER_SOUND,
        ID_REMOVE_QUEUE_DUPLICATES,
        ID_REMOVE_DUPLICATES,
        ID_SHOW_QUOTE,
        ID_CHARACTER_PICKER,
        ID_NETWORK_QUERY,
        ID_DUPLICATE_MANAGER,
        ID_DIFFICULT_ITEMS,
        ID_GRADE_TIMER,
        ID_GRADE_TIMER2,
        ID_OFFER_BACKUPS,
        ID_UPPERCASE,
        ID_LOWERCASE,
        ID_SOFT_STICK_FROM,  // stick sub-menus: the "n/a" checks, then the "..." entries
        ID_HARD_STICK_FROM,
        ID_SOFT_STICK_TO,
        ID_HARD_STICK_TO,
        ID_PICK_SOFT_STICK_FROM,
        ID_PICK_HARD_STICK_FROM,
        ID_PICK_SOFT_STICK_TO,
        ID_PICK_HARD_STICK_TO,
        ID_END_EXIT_BOXES,  // the timer that answers the boxes of an exit a signal asked for
        ID_SAVE_FINISHED,   // the timer that asks whether the save in the background has ended
        ID_LAST
    };

    // The members the interface keeps from the other windows, open to the
    // main window's own code (framework/main_window_services.h describes
    // them).
    using mainWindowServices::answerArea;
    using mainWindowServices::answerCatImageView;
    using mainWindowServices::answerImage;
    using mainWindowServices::answerImageView;
    using mainWindowServices::answerShown;
    using mainWindowServices::answerSound;
    using mainWindowServices::findAnswer;
    using mainWindowServices::findQuestion;
    using mainWindowServices::gradeButtons;
    using mainWindowServices::inputCategory;
    using mainWindowServices::netBusy;
    using mainWindowServices::okButton;
    using mainWindowServices::questionArea;
    using mainWindowServices::questionCatImageView;
    using mainWindowServices::questionImage;
    using mainWindowServices::questionImageView;
    using mainWindowServices::questionPane;
    using mainWindowServices::questionSound;
    using mainWindowServices::searchBar;
    using mainWindowServices::statusLine;

    // Construction, the message map, opening and closing the database folder,
    // the checks whose target the window is (vd_window.cpp).
    explicit vd_window(FXApp* app);
    virtual ~vd_window();
    virtual void create();
    virtual FXbool close(FXbool notify = FALSE);
    long onCmdExit(FXObject*, FXSelector, void*);
    long onEndExitBoxes(FXObject*, FXSelector, void*);
    long onRefreshTitle(FXObject*, FXSelector, void*);
    // Checks whose target is the main window (the settings dialog's and the
    // category chooser's): the command flips a value, the update shows it.
    long onCmdToggle(FXObject*, FXSelector, void*);
    long onUpdToggle(FXObject*, FXSelector, void*);
    long onCmdDuplicateAll(FXObject*, FXSelector, void*);
    long onUpdDuplicateAll(FXObject*, FXSelector, void*);
    long onCmdNoNetExportWarning(FXObject*, FXSelector, void*);
    long onCmdUpdateGradeButtons(FXObject*, FXSelector, void*);
    long onCmdButtonsSplitter(FXObject*, FXSelector, void*);
    long onCmdAndViceVersa(FXObject*, FXSelector, void*);
    long onUpdAndViceVersa(FXObject*, FXSelector, void*);
    // Menu entries by id (null for ids without an entry), for the shortcut
    // texts and for tests.
    FXMenuCommand* menuEntry(FXSelector id) const;

    // The window's own geometry on every layout pass, "Q/A autoscale" and the
    // grade-button heights (vd_window_layout.cpp).
    // Fits the mode and grade buttons to the button column after the packing.
    virtual void layout();
    long onCmdQAAutoscale(FXObject*, FXSelector, void*);
    // The tallest of the text's height in its area and the shown item and
    // category images.
    int questionContentHeight();
    int answerContentHeight();
    virtual void layoutGradeButtons();
    virtual void relayoutGradeButtons();
    virtual void relayoutItemPanes();
    // Whether the grade buttons' natural heights fit into the grade area.
    bool gradeButtonsFit();

    // The knowledge manager beside the main window (vd_window_knowledge.cpp).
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

    // The text areas: undo steps, the typing style, undo and redo, case
    // changes and their pop-ups (vd_window_text.cpp).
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
    // The top-bar button of MT_BOLD, MT_UNDERLINE or MT_STRIKEOUT.
    FXButton* styleButton(FXuint style) const;

    // What the main window does for the other windows besides the screen
    // states: the status line and title, the image views, quotations, the
    // progress dialog (vd_window_services.cpp).
    virtual void setStatusText(const char* text);
    virtual void moveStatusBarUp();
    virtual void moveStatusBarDown();
    virtual FXString expandTitle(const FXString& templ);
    virtual void set_title();
    // Items of the running Review (due) or Force (learning) in reviewCategories.
    int selectedForReviewCount() const;
    virtual FXImage* loadImage(const FXString& path);
    virtual void setCustomQuotes(const char* text, int length);
    virtual void clearUndoLists();
    virtual unsigned char getScreenMode() const;
    virtual myText* clozeAnswerArea();
    virtual void openProgressDialog(FXWindow* owner, const char* title, const char* message);
    virtual void closeProgressDialog();
    long onUpdImagePos(FXObject*, FXSelector, void*);
    long onImageViewLeftPress(FXObject*, FXSelector, void*);
    long onImageViewRightRelease(FXObject*, FXSelector, void*);
    // The image at path (the item's, relative to the folder) in the question's
    // or the answer's view, scaled down beside the text; an image already
    // read may be given (it becomes the window's). The file is read once for
    // the showing. False, the view unchanged, for an empty path or a file
    // that does not load.
    bool showImage(const FXString& path, bool isAnswer, FXImage* preloaded);
    // The side's image as read for its showing, fitted into its view again
    // (the pane's size or colour changed) without reading the file again.
    bool fitShownImage(bool isAnswer);
    // The item image at path as read from its file, unblended; null when it
    // does not load.
    FXImage* readItemImage(const FXString& path);
    // The box an item image is scaled down into, by the pane and its text.
    void imageBox(bool isAnswer, FXint& w, FXint& h);
    // The image view's options for an image position: 1 top, 3 bottom, else centred.
    static FXuint imageAlignment(int position);
    // Hides an image view and deletes its image, which views do not own; an
    // item view's image as read goes too.
    void dropImage(FXImageView* view);
    // Shows a created image, scaled to fit already, whole in the view: the
    // view is as wide as the image and has no scroll bars.
    static void showWholeImage(FXImageView* view, FXImage* image);

    // Screen states and the shown item; the button column each state shows
    // (vd_window_screen.cpp).
    virtual elem* getCurrentElem() const;
    virtual elem_queue* getCurrentElq() const;
    // Switches screenMode with its buttons; nothing when unchanged.
    void setScreenMode(unsigned char mode);
    // Stores screenMode alone, the one place it changes: leaving Find ends
    // the live search.
    void storeScreenMode(unsigned char mode);
    void returnToIdle(const char* question, const char* answer, const char* status);
    virtual void showIdleText(const char* status);
    virtual void showQuestion(const char* markup, int prependMode);
    virtual void showAnswer(const char* markup);
    virtual void editItem(elem* item);
    virtual void editQueueItem(elem_queue* item);
    // The formatting buttons of the top bar.
    void showEditButtons();
    void hideEditButtons();
    // The category whose colours and name the screen shows: 0 when idle or in
    // Find, the shown item's otherwise, inputCategory while typing; with
    // nothing shown beside an open knowledge manager, its current category,
    // which inputCategory then records. An invalid inputCategory becomes 0.
    int currentCategoryIndex();
    // The box a category image of the question or the answer is scaled into.
    void categoryImageBox(bool isAnswer, FXint& w, FXint& h);
    void imageTakesPane(bool isAnswer, bool image);
    void arrangeQuestionButtons();
    void arrangeAnswerButtons();
    void delayGradeButtons();
    void delayOkButton();
    void setGradeLabels();
    // The grade buttons' help texts outside Review and New.
    void setGradeHelpGeneric();
    // Grade buttons' delay.
    long onGradeTimer(FXObject*, FXSelector, void*);
    long onGradeTimer2(FXObject*, FXSelector, void*);
    long onRefreshNewButton(FXObject*, FXSelector, void*);

    // Review, New and Force up to their first question, the next learning
    // item, the difficult-item strip, the review prompts and grade help, the
    // network's training in idle time (vd_window_review.cpp).
    long onCmdReview(FXObject*, FXSelector, void*);
    long onCmdNew(FXObject*, FXSelector, void*);
    long onCmdForce(FXObject*, FXSelector, void*);
    long onTrainNN(FXObject*, FXSelector, void*);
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

    // Revealing the answer, grading, Stop and Cancel Last Grade
    // (vd_window_grading.cpp).
    long onCmdOK(FXObject*, FXSelector, void*);
    long onUpdOk(FXObject*, FXSelector, void*);
    long onCmdHint(FXObject*, FXSelector, void*);
    long onGrade(FXObject*, FXSelector, void*);
    long onCmdStop(FXObject*, FXSelector, void*);
    long onCmdCancelLastGrade(FXObject*, FXSelector, void*);
    // Cancel Last Grade's parts: the remembered items looked up (false:
    // nothing to undo), then the undoing of each kind of action.
    bool findUndoneItems(elem** item, elem_queue** queued);
    void undoGrading(elem* item, int kind);
    void undoIntroduction(elem* item, elem_queue* queued, int kind);
    void undoTypedItem(elem* item, elem_queue* queued);
    long onUpdCancelLastGrade(FXObject*, FXSelector, void*);
    // Grades the shown item (0-5) and brings the next one.
    void applyGrade(int grade);
    // The typed text against the hidden answer's next letter: true when it
    // matched and was taken.
    bool checkTypedAnswer(const FXString& typed);

    // Status-bar parts, counters and the category label; the question's
    // category prefix; text kept on the clipboard; staying on top and full
    // screen (vd_window_status.cpp).
    void createStatusBar();
    virtual void showCategoryName();
    virtual void refreshCategoryName();
    void hideCategoryName();
    virtual void createCounters(bool fromConstructor);
    virtual void rebuildStatusBar();
    virtual void keepClipboardText(const FXString& text);
    long onRefreshCounters(FXObject*, FXSelector, void*);
    long onCategoryLabelClicked(FXObject*, FXSelector, void*);
    long onCategoryLabelRightClick(FXObject*, FXSelector, void*);
    long onCmdUseCategories(FXObject*, FXSelector, void*);
    long onCmdPrependCategory(FXObject*, FXSelector, void*);
    long onCmdAlwaysOnTop(FXObject*, FXSelector, void*);
    long onCmdFullScreen(FXObject*, FXSelector, void*);
    // The number a counter kind (COUNTER_*) shows now.
    int counterValue(int kind) const;
    // The category whose name the status bar shows: the shown item's, else
    // inputCategory when valid, else the first.
    int shownCategoryIndex() const;
    // Asks the window manager to add or remove states of _NET_WM_STATE; no
    // window manager, no change.
    void requestWindowState(bool add, const char* const* states, int count);

    // Category colours and fonts, the default and interface fonts, the
    // grade-button and base colours (vd_window_colors.cpp).
    virtual void applyCategoryColors(int categoryIndex);
    virtual void applyCategoryBackColor(int categoryIndex);
    virtual void applyCategoryFontColor(int categoryIndex);
    virtual void applyCategoryFonts(int categoryIndex);
    virtual void apply_fonts();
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

    // Keyboard shortcuts: the accelerator table and the keys shown in the
    // menu entries (vd_window_shortcuts.cpp).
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
    virtual void saveEditedItem(elem* item, bool visual);
    virtual void saveEditedQueueItem(elem_queue* item, bool visual);
    virtual void deleteItem(elem* item);
    virtual void deleteQueueItem(elem_queue* item);
    virtual elem_queue* resetItem(elem* item);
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
    // The prefix "[name] " of the shown category, empty without the option.
    FXString shownCategoryPrefix();

    // Text tools (vd_window_text_tools.cpp).
    long onCmdTurnColor(FXObject*, FXSelector, void*);
    long onUpdTurnColor(FXObject*, FXSelector, void*);
    long onCmdWebLink(FXObject*, FXSelector, void*);
    long onCmdCharacterPicker(FXObject*, FXSelector, void*);
    long onUpdCharacterPicker(FXObject*, FXSelector, void*);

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

    // Items shown for another window's list, and the way back to Find
    // (vd_window_browse.cpp).
    virtual void showItemForBrowsing(elem* item, elem_queue* queued, browsingPanes panes, const char* status);
    virtual void clearShownItem(shownItemClearing areas);
    virtual void editBrowsedItem(const char* status);
    virtual void returnToFind();
    virtual void holdOk(okHoldReason reason);
    virtual void showItemForReading(elem* item, elem_queue* queued);
    virtual void storeShownItem(bool visual);
    virtual void endBrowsing();
    // The image views hidden and the shown item's image and sound paths
    // forgotten.
    void clearShownMedia();
    virtual void showCategoryForBrowsing(int categoryIndex);
    virtual void showBrowsingTexts(const char* question, const char* answer);
    virtual void clearBrowsingScreen(bool defaultFonts);
    virtual void showReadOnlyBrowsing(const char* status);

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
    // Hides the search bar as Find ends, whatever ends it, a list or the
    // menu the bar popped up closed first.
    void hideSearchBar();
    // searchCategories again from the ids the user chose; all categories
    // once none of them is left.
    void refreshSearchCategories();
    // The live count started again when Find shows a count made before the
    // items last changed (an import, the one change a user can make with
    // Find on the screen).
    void countAgainAfterChange();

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

    // Images and sounds of the shown item and its category
    // (vd_window_media.cpp).
    virtual void setQuestionSound(const FXString& path);
    virtual void setAnswerSound(const FXString& path);
    virtual void setPickedSound(bool answer, const FXString& path);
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
    // The images of deleted records (paths as their texts named them, in
    // the order the records went) that nothing names any more, each offered
    // once, at the last place it had there: one walk of the texts for all.
    void offerDeleteStaleImages(const std::vector<FXString>& paths);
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

    // Start-up chores and switching databases (vd_window_lifecycle.cpp).
    long onNnInit(FXObject*, FXSelector, void*);
    long onSelfDiagnose(FXObject*, FXSelector, void*);
    long onReschedule(FXObject*, FXSelector, void*);
    long onShowSplash(FXObject*, FXSelector, void*);
    long onSetWmPid(FXObject*, FXSelector, void*);
    long onCmdOpenDatabase(FXObject*, FXSelector, void*);
    // Queues the start-up chores (after the folder opened at start); the
    // ones a start-up synchronisation replaces are queued by it when done.
    void queueStartChores();
    void queueAfterSyncChores();
    // The window of the copy that holds the folder brought forward; ends the
    // process (0 when raised, 1 with the warning when no window was found).
    void raiseRunningCopy();
    // The weekday backup of the folder just released, with its warning.
    void writeBackup();
    // The warning shown when the database's start lies ahead of the clock.
    void warnIfStartedInFuture();

    // Autosave and the background chores on the database: duplicates, the
    // version check, the quotation, the backups offer (vd_window_autosave.cpp).
    virtual void requestAutosave(int flags);
    virtual void requestAutosaveAhead(int flags);
    virtual void saveAddedItems(int flags);
    virtual void beginChosenSetCommand();
    virtual void endChosenSetCommand(const chosenSetOutcome& outcome);
    // The flags of what is not saved yet gain these, those of what changes
    // while a save is written too.
    void noteUnsaved(int flags);
    long onAutosave(FXObject*, FXSelector, void*);
    long onSaveNow(FXObject*, FXSelector, void*);
    long onRemoveDuplicates(FXObject*, FXSelector, void*);
    // Whether a removal of exact duplicates is under way (its steps go on
    // between the events).
    bool removingDuplicates() const { return duplicateRemoval != nullptr; }
    // Drops the removal under way, as another database opens (which queues
    // its own); the chores it held come back.
    void dropDuplicateRemoval();
    long onCheckVersion(FXObject*, FXSelector, void*);
    long onShowQuote(FXObject*, FXSelector, void*);
    long onOfferAutoBackups(FXObject*, FXSelector, void*);
    long onSaveFinished(FXObject*, FXSelector, void*);
    // Takes the outcome of the save in the background once it has ended,
    // warns when it failed and starts the save held behind it; false while
    // it still writes.
    bool takeEndedSave();
    // Starts the save of what the flags ask for in the background, or holds
    // it behind the one under way, to write the state of when that one ends,
    // or until a change to the lists made in steps has ended.
    void startBackgroundSave();
    // Ends the hold on saves of a change to the lists made in steps
    // (listsChangeInSteps): the save of what it changed (flags; 0 when it
    // changed nothing or was taken back) follows, or else the one that came
    // due meanwhile.
    void endListChangeInSteps(int flags);
    // Waits for the save in the background under way, if any, and keeps the
    // flags of what it could not write; drops a save held behind it. For a
    // save in the foreground that follows and reports for both.
    void finishBackgroundSave();
    // The outcome of the save in the background: the flags of what it could
    // not write, kept with the changes made meanwhile as the unsaved ones.
    int takeSaveOutcome(int failedParts);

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
    // The request's result, the login asked for first when none is stored
    // and again each time the request ends in `refusal` (the server refused
    // the login); `refusal` when the user cancelled the question.
    int withServerLogin(const std::function<int()>& request, int refusal);
    // The result told; the mode to run again with after a confirmation, or -1.
    int reportNetResult(int command, unsigned char mode, int result, const char* media, bool atStart);
    // Its questions: which database wins when the server holds another one,
    // and which way a synchronisation goes when it cannot tell; the mode to
    // run again with, or -1.
    int askAboutAnotherDatabase(int command, int result, bool atStart);
    int askSyncDirection();
    // Chores that ask or go to the server wait while a network command or a
    // network wait runs, and the start's chores after a duplicate removal
    // (the other removal, the version check, the backups offer) wait for its
    // end: true when the chore `id` was put off; it comes again once the
    // command, the wait or the removal has ended.
    bool holdChore(FXSelector id);
    // The chores held until a network command or a duplicate removal ended
    // queued again, in the order they came.
    void releaseHeldChores();

    // The shared online database: the online manager, the ready-made
    // databases, and OK and Stop while an online item is edited for a change
    // proposal (vd_window_online.cpp).
    long onCmdOnlineManager(FXObject*, FXSelector, void*);
    long onCmdReadyMadeDatabases(FXObject*, FXSelector, void*);
    virtual void beginPublishing();
    void sendProposal();
    void abandonProposal();
    // Whether the edited proposal still holds the online item's own texts.
    bool proposalUnchanged();

    // Menu states that follow the screen mode and the database, and closing
    // and deleting the non-modal windows (vd_window_housekeeping.cpp).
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

protected:
    // Members, by the file that keeps them; widget pointers are children of
    // the window.

    // vd_window.cpp: the widgets built at construction.
    FXHorizontalFrame* topBar = nullptr;           // menu bar and formatting buttons
    FXMenuBar* menuBar = nullptr;                  // the menus' bar at the top bar's left
    FXPacker* mainFrame = nullptr;                 // everything below the top bar; its children go by side
    FXHorizontalFrame* qaFrameRow = nullptr;       // the item area beside the button column
    FXVerticalFrame* qaFrame = nullptr;            // frame of both panes
    FXHorizontalFrame* answerPane = nullptr;       // the answer area with its image views
    FXSplitter* buttonsSplitter = nullptr;         // item area | button column
    myPacker* buttonColumn = nullptr;              // the right-hand button column
    buttonVariableVisualPush* hintButton = nullptr;    // Hint: reveals the answer letter by letter
    buttonVariableVisualPush* reviewButton = nullptr;  // the mode buttons: Review,
    buttonVariableVisualPush* inputButton = nullptr;   // Input,
    buttonVariableVisualPush* newButton = nullptr;     // New
    buttonVariableVisualPush* forceButton = nullptr;   // and Force
    FXButton* stopButton = nullptr;                // Stop; "Finish" in Input
    FXButton* formatButtons[8] = {};               // and-vice-versa, bold, underline, strike-out, colour, images, sounds, link
    FXButton* questionSoundButton = nullptr;       // plays the shown question's sound; hidden without one
    FXButton* answerSoundButton = nullptr;         // plays the shown answer's sound; hidden without one
    FXStatusBar* statusBar = nullptr;              // the status line's bar
    FXHorizontalSeparator* statusSeparator = nullptr;  // between a top status bar and the item area
    difPanel* difficultPanel = nullptr;            // the difficult-item strip above the panes
    // The two text-area pop-ups; entry 0 of the question's is "Make It Answer".
    FXMenuPane* questionPopup = nullptr;
    FXMenuPane* answerPopup = nullptr;             // the answer area's pop-up
    FXDragType qaWithTagsType = 0;                 // "TNQAWithTags"
    FXDragType uriListType = 0;                    // "text/uri-list"
    PrevItem* prevItem = nullptr;                  // the previously shown item

    // vd_window_layout.cpp: the layout pass's last heights (pixels); each
    // step is redone only when its height changed.
    int modeFitColumnHeight = 0;                   // the button column's at the last mode-button fit
    int gradeFitColumnHeight = 0;                  // the button column's at the last grade-button fit
    int plainQuestionHeight = 0;                   // the question pane's at the last layout without autoscale
    int autoscaleFrameHeight = 0;                  // the frame of both panes' at the last autoscale layout; -1 forces one

    // vd_window_launchers.cpp, vd_window_find.cpp: the non-modal windows
    // while open (the knowledge and online managers are openKnowledgeManager
    // and openOnlineManager of collection/).
    FXWindow* searchResults = nullptr;             // the search results
    item_stats* itemStatsDialog = nullptr;         // ours once made: kept for the program's life

    // vd_window_text.cpp and vd_window_edit.cpp: the text areas.
    int focusedArea = 0;                           // 1 question, 2 answer had the focus last
    int editState = 0;                             // cleared when Input or edit mode starts

    // vd_window_screen.cpp: the shown item.
    FXImage* preloadedAnswerImage = nullptr;       // answer image read ahead while the question is shown
    FXImage* readImages[2] = {nullptr, nullptr};   // the question's [0] and the answer's [1] item image as
                                                   // read for the showing, unscaled and unblended: what
                                                   // each fitting into the view starts from; owned
    bool showingSharedItem = false;                // the shown item came from other people (online or
                                                   // ready-made database): its <exec> tags never run

    // vd_window_review.cpp and vd_window_grading.cpp: the running Review, New or Force.
    int* reviewCategories = nullptr;               // categories of Review, New and Force; null = all
    std::unordered_set<u32> gradedThisRound;       // ids graded since Review, New or Force started
    unsigned short hintLetters = 0;                // letters of the answer revealed by Hint
    FXWindow* preHintFocus = nullptr;              // text area focused when the Hint key went down, else null
    clock_t trainingDeadline = 0;                  // process clock at which the running idle training ends; 0 = none runs

    // vd_window_status.cpp: the status bar's parts and the window states.
    FXHorizontalFrame* countersFrame = nullptr;    // the counters, at the status bar's right end
    FXLabel* counterLabels[4] = {};                // by position; null = no counter there
    FXHorizontalFrame* categoryFrame = nullptr;    // holds categoryLabel; hidden until a category is shown
    FXLabel* categoryLabel = nullptr;              // the shown item's category (a clickableLabel)
    FXVerticalSeparator* categorySeparator = nullptr;  // shown and hidden with categoryFrame
    FXVerticalSeparator* partsSeparator = nullptr;     // between the other two parts
    bool fullScreenOn = false;                     // full screen now; the window manager forgets it with the window

    // vd_window_colors.cpp: fonts.
    FXFont* questionCategoryFont = nullptr;        // the question's per-category font in use, ours; null = the default
    FXFont* answerCategoryFont = nullptr;          // the answer's
    std::vector<FXFont*> interfaceFonts;           // ours: fonts the interface-font command made; widgets
                                                   // may hold earlier ones, so all live as long as the window

    // vd_window_input.cpp and vd_window_autograb.cpp: typing new items.
    char newQuestion[8192] = {};                   // markup of the item being typed in Input
    char newAnswer[8192] = {};                     // and of its answer
    int inputState = 0;                            // Input and auto-grab-clipboard state
    unsigned char addToQueue = 0;                  // Input stores new items in the queue
    // The auto-grab poll's clipboard texts, the one fetched now and the
    // previous one in alternate slots; they outlive a run of the mode, and a
    // new run's first poll overwrites them.
    FXString grabbedTexts[2];
    int grabbedSlot = 0;                           // the slot the next poll fills; the other holds the previous text

    // vd_window_sticks.cpp.
    RememberStick stickRequest;                    // stick request for the next stored item
    // The four stick check entries as last worked out, with what they were
    // worked out from: their update handler runs after every event, and the
    // entries change only with the shown item, the previous one, a pending
    // request or the database.
    struct stickCaptionCache {
        bool filled = false;                       // false until first worked out
        u32 shown = 0;                             // the shown item's id then, 0 = none
        u32 shownHard = 0;                         // its hard and soft partners then
        u32 shownSoft = 0;
        bool prevValid = false;                    // the previous item's memory then
        u32 prevItem = 0;
        u32 prevQueued = 0;
        RememberStick request;                     // the pending request then
        unsigned long changes = 0;                 // the database's change count then
        struct entry {
            FXString text;                         // the caption: the partner's or the previous item's question, shortened
            bool checked;                          // a partner is set
            bool enabled;                          // there is a partner or a previous item
        } entries[4];                              // by id from ID_SOFT_STICK_FROM
    };
    stickCaptionCache stickCaptions;               // the stick entries as last worked out

    // vd_window_keys.cpp.
    FXButton* keyPressedButton = nullptr;          // pushed by a key, released with it
    bool keyPressedRight = false;                  // ... with the right mouse button
    int64_t gradeKeyLastPress[6] = {};             // when each grade button's key last acted (monotonic ns), against repeats

    // vd_window_browse.cpp.
    okHoldReason okHold = OK_FREE;                 // why OK stays disabled whatever the screen

    // vd_window_find.cpp.
    FXString liveQuestion, liveAnswer;             // the queries of the running live search
    bool liveCountShown = false;                   // the status line shows an ended live search of this Find
    unsigned long liveCountChanges = 0;            // the store's change count when that search ended
    std::vector<unsigned short> searchCategoryIds; // ids of the categories chosen for Find
    int* searchCategories = nullptr;               // categories of Find; null = all

    // vd_window_files.cpp.
    FXString importPath;                           // the file of the last import of this run

    // vd_window_services.cpp.
    FXString* customQuotes = nullptr;              // quotes.txt once read
    FXWindow* progressDialog = nullptr;            // the network progress dialog while one runs

    // vd_window_autosave.cpp.
    int autosaveFlags = 0;                         // unsaved changes, saveFlags combined (a save's under way among them)
    int savingFlags = 0;                           // the changes the save in the background writes; 0 when none runs
    int changedWhileSaving = 0;                    // changes made since that save began, saveFlags combined
    bool saveHeld = false;                         // a save came due while one ran: it follows that one
    bool listsChangeInSteps = false;               // the lists change in steps between event runs: saves wait for the end
    autosaveCountdowns countdowns;                 // changes left before the next autosave
    std::unique_ptr<duplicate_removal> duplicateRemoval;  // the removal of exact duplicates under way; null when none is
    FXSelector removalChore = 0;                   // the chore that runs it (items' or queue's)
    FXString statusBeforeRemoval;                  // the status line's text its message stands in for

    // vd_window_network.cpp.
    bool netCommandRunning = false;                // a network command runs; no second one starts
    std::vector<FXSelector> heldChores;            // chore ids put off until the network command or the duplicate removal ends
    int net_last_connect_failure = 0;              // when the server last could not be reached (Unix time, 0 = never)
    int pumpCalls = 0;                             // calls of the network progress pump since its dot last moved

private:
    // Construction steps (vd_window.cpp).
    void buildTopBar();
    void buildItemArea(FXComposite* parent);
    void buildButtonColumn(FXComposite* parent);
    void buildStatusBar();
    void buildMenus();
    void buildPopups();
    void openDataFolder();
    // The "Cannot Save Database" error box.
    void warnCannotSave();
    // (vd_window_shortcuts.cpp)
    void bindShortcutsAtStart();
    // (vd_window_keys.cpp) The widget of a focus place, the place of a
    // widget, and the places the arrow keys may move the focus to now.
    FXWindow* focusPlaceWidget(focusPlace place) const;
    focusPlace focusPlaceOf(FXObject* sender) const;
    focusChoices focusChoicesNow() const;
    // (vd_window_housekeeping.cpp) Answers an update with the entry's state
    // by the screen and the database.
    long answerMenuState(FXObject* sender, FXSelector sel);
    // (vd_window_screen.cpp)
    // Runs the <exec> commands of a shown text when the option allows it.
    void runExecTags(const char* text);
    void showModeButtons();
    void editShownItem(int category, const char* question, const char* answer);
    // (vd_window_edit.cpp) Edit mode for the whole item another window
    // opened: the answer counts as shown, as a review's would after OK.
    void showEditPrompt();
    void showCategoryImage(catImgViewer* view, const char* path, FXint maxW, FXint maxH);
    void releasePreloadedAnswerImage();
    // Asks before a command of an <exec> tag runs for the first time.
    static int approveExecTag(const char* command, void* window);
    // (vd_window_review.cpp)
    bool startMode(unsigned char mode, FXSelector sel);
    bool chooseReviewCategories(unsigned char mode);
    void setStatusDirect(const char* text);
    void startInputInCategory(int category);
    // (vd_window_grading.cpp)
    void revealAnswer();
    void revealHintLetters(const char* caption, int length);
    void gradeReviewedItem(int grade);
    void gradeQueuedItem(int grade);
    void showQueuedQuestion(elem_queue* item);
    int askAboutDuplicate(elem_queue* item, elem* duplicate);
    // (vd_window_input.cpp)
    // Both areas emptied for typing, or given the placeholders (texts that
    // count as empty) while the database has few items.
    void fillInputAreas();

    // Construction's own (vd_window.cpp).
    FXIcon* icons[WINDOW_ICON_COUNT] = {};         // ours: the formatting and sound buttons' pictures
    FXIcon* programIcon = nullptr;                 // ours: the window's icon
    bool databaseOpen = false;                     // the engine holds the folder open for this window
    FXMenuPane* panes[PANE_COUNT] = {};            // ours: the menu panes
    FXMenuCommand* entries[MENU_ROWS] = {};        // the entry built for each row of menuRows
    FXMenuCommand* popupUndo[2] = {};              // "Undo" of the question's and the answer's pop-up
    FXMenuCommand* popupRedo[2] = {};              // "Redo"
    FXMenuCommand* makeItAnswer = nullptr;         // the question pop-up's "Make It Answer"
};
