// The main window as the collection windows, the settings dialog and the
// item editor's pickers see it: the operations they call and the few members
// they read. The main window alone changes its widgets and its screen state;
// the others ask for the screen they need by name. The main window (mainwin/)
// derives from this class and implements every operation; the windows it
// opens include only this header and reach it through mainWindow, so mainwin/
// depends on them, never the reverse.
#pragma once
#include "engine/items.h"
#include "framework/main_window_ids.h"
#include <fx.h>

#include <vector>

class myText;        // a rich-text question or answer area (editor/)
class imageViewer;   // an item image view (editor/)
class catImgViewer;  // a category image view (editor/)
class searchPanel;   // the Find options bar

// What requestAutosave is told changed; they combine with |.
enum saveFlags {
    SAVE_ITEMS_FULL = 1,  // every item file (items added, deleted or moved out)
    SAVE_QUEUE = 2,       // the queue file
    SAVE_ITEM_DATA = 4    // the learning items' texts and review data (quick saves write elements.bin only)
};

// What the question and answer areas show once clearShownItem leaves no
// item shown.
enum shownItemClearing {
    CLEAR_KEEP_TEXTS,   // the areas as they are: another item is shown next
    CLEAR_EMPTY_TEXTS,  // emptied: the item is gone
    CLEAR_FIND_TEXTS    // the Find texts put back
};

// The category name showQuestion puts before the question, as the
// "qprependcatname" option chooses it.
enum categoryPrefixMode {
    PREFIX_NONE = 0,  // none
    PREFIX_ROOT = 1,  // the root category's name
    PREFIX_OWN = 2,   // the category's own name
    PREFIX_PATH = 3   // the category's path from the root
};

// How showItemForBrowsing leaves the heights of the question and answer panes.
enum browsingPanes {
    PANES_KEPT,  // as the screen behind the list had them
    PANES_EVEN   // the question pane half their height, until a layout changes it
};

// Why OK stays disabled whatever the screen; the main window's OK update
// handler reads it.
enum okHoldReason {
    OK_FREE,             // the screen alone decides
    OK_HELD_FOR_RESULTS  // the search results are open: their rows, not OK, choose what is shown
};

// What a command over chosen records (runChosenSetCommand) leaves for the
// main window to do once it ended, rather than once per record.
struct chosenSetOutcome {
    int saveFlags = 0;             // what it changed (saveFlags combined); 0 when nothing, or when it was taken back
    std::vector<u32> leftIds;      // ids of the items and queued items that left their lists (deleted or moved to the queue)
    std::vector<FXString> images;  // image paths (as the texts name them) the deleted records named and nothing else names any more, files of the database folder, each once, in the order the last record naming it went
};

class mainWindowServices : public FXMainWindow {
    FXDECLARE_ABSTRACT(mainWindowServices)
protected:
    mainWindowServices() {}
    mainWindowServices(FXApp* a, const FXString& name, FXIcon* ic = NULL, FXIcon* mi = NULL,
                       FXuint opts = DECOR_ALL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

private:
    mainWindowServices(const mainWindowServices&);
    mainWindowServices& operator=(const mainWindowServices&);

public:
    // Screen states and the shown item.
    // The learning item on the screen, or null; at most one of the two is set.
    virtual elem* getCurrentElem() const = 0;
    // The queued item on the screen, or null.
    virtual elem_queue* getCurrentElq() const = 0;
    virtual void showIdleText(const char* status) = 0;   // back to the idle screen; null status = the learning status
    virtual void showQuestion(const char* markup, int prependMode) = 0;  // prependMode: a categoryPrefixMode
    virtual void showAnswer(const char* markup) = 0;
    virtual void editItem(elem* item) = 0;  // shows the whole item in edit mode; it becomes currentElem
    virtual void editQueueItem(elem_queue* item) = 0;  // the same for a queued item, which becomes currentElq
    // An item of another window's list (item or queued, the other null)
    // becomes the shown item on the browsing screen: its texts editable, its
    // category's colours, the edit buttons, Find's options hidden, status in
    // the status line. The window that shows it stores its corrections.
    virtual void showItemForBrowsing(elem* item, elem_queue* queued, browsingPanes panes, const char* status) = 0;
    // No item is shown any more (currentElem and currentElq null).
    virtual void clearShownItem(shownItemClearing areas) = 0;
    // The item shown for browsing goes on in edit mode: OK reads "Save",
    // status in the status line, the question area has the focus.
    virtual void editBrowsedItem(const char* status) = 0;
    // From browsing back to the Find screen: no item shown, the Find texts
    // and options back, the default colours and fonts, no media, the search
    // run again.
    virtual void returnToFind() = 0;
    // Holds OK disabled for the reason, or with OK_FREE lets the screen decide again.
    virtual void holdOk(okHoldReason reason) = 0;
    // An item of another window's list (item or queued, the other null)
    // becomes the shown item to be read: its texts with the answer, its
    // category's colours; the screen and the areas' edit mode stay.
    virtual void showItemForReading(elem* item, elem_queue* queued) = 0;
    // The corrections of the shown item written back (visual switches the
    // areas read-only), then no item is shown; browsing shows both sides, so
    // the answer counts as shown.
    virtual void storeShownItem(bool visual) = 0;
    // The window that showed items closes: the shown item's corrections
    // stored with the areas read-only, then the idle screen.
    virtual void endBrowsing() = 0;
    // A category chosen in another window's list: the shown item's
    // corrections stored, and an item that was shown leaves its answer, media
    // and edit buttons behind, the areas read-only in the default fonts (its
    // question stays until the category's summary replaces it); no answer
    // shown, new items go into the category, its colours and its name in the
    // status bar.
    virtual void showCategoryForBrowsing(int categoryIndex) = 0;
    // Texts of another window's list that belong to no item (a category's
    // summary, a note) in the question area, and in the answer area unless
    // answer is null.
    virtual void showBrowsingTexts(const char* question, const char* answer) = 0;
    // The list's items left the screen: no item shown, the areas emptied and
    // read-only in the default colours (and the default fonts with
    // defaultFonts), no media, edit buttons, status or category name.
    virtual void clearBrowsingScreen(bool defaultFonts) = 0;
    // Browsing entries that are not the database's items (the online
    // databases): no item shown, the areas read-only in the default colours,
    // no media, edit buttons or category name, status in the status line.
    virtual void showReadOnlyBrowsing(const char* status) = 0;
    // The online item on the screen edited as a change proposal: the areas
    // editable, the publishing screen with its prompt and the edit buttons.
    // The main window's OK sends it through the online manager, Stop gives
    // it up.
    virtual void beginPublishing() = 0;

    // Item storage and deletion.
    // The text areas written back into the item; visual switches them to
    // read-only. Requests an autosave when a text changed.
    virtual void saveEditedItem(elem* item, bool visual) = 0;
    virtual void saveEditedQueueItem(elem_queue* item, bool visual) = 0;
    // Deletion, offering to delete images that no other item uses.
    virtual void deleteItem(elem* item) = 0;
    virtual void deleteQueueItem(elem_queue* item) = 0;
    // The item back to the queue: the new queued item, or null when an equal
    // one was queued already; the learning item is gone in both cases.
    virtual elem_queue* resetItem(elem* item) = 0;
    // Notes unsaved changes (saveFlags combined) and starts the autosave
    // countdown.
    virtual void requestAutosave(int flags) = 0;
    // Asks ahead for a save of what the flags name, for changes that may
    // come (a drag asks at every move for the moves its end makes): the
    // flags are noted and the change time recorded, but nothing that
    // follows a change of the collection moves (its change count, the
    // look-ups dropped at a change, the countdown), so that asking costs
    // nothing more while nothing changed; the change, when it comes, asks
    // again.
    virtual void requestAutosaveAhead(int flags) = 0;
    // A command over chosen records (another window's rows or entries)
    // begins to change the lists a part at a time: a save that comes due
    // waits for its end, so that the folder never holds part of it.
    virtual void beginChosenSetCommand() = 0;
    // It ended, committed or taken back (the outcome then empty): the memory
    // of the last undoable action forgets the records that left; each of
    // the outcome's images is offered for deletion, in their order (the
    // question each deleted item asked, without asking twice for one file);
    // one autosave is requested for what changed; the counters and the
    // title are refreshed; a save held meanwhile goes.
    virtual void endChosenSetCommand(const chosenSetOutcome& outcome) = 0;
    // Saves at once what an import, a merge or a download added (flags as
    // for requestAutosave), in the background after the save under way, and
    // returns once it is on disk (or once the user stopped the waiting under
    // the progress dialog), so that a crash after its count is shown loses
    // nothing; a warning when it cannot, and the autosave tries again.
    virtual void saveAddedItems(int flags) = 0;
    virtual void clearUndoLists() = 0;  // of both text areas

    // Status bar and title.
    virtual void setStatusText(const char* text) = 0;  // shown and repainted at once
    virtual void showCategoryName() = 0;  // the shown item's category in the status bar
    virtual void refreshCategoryName() = 0;  // again, after the display option changed
    // The counters rebuilt from the status-bar order option; false also
    // queues their refresh.
    virtual void createCounters(bool fromConstructor) = 0;
    virtual void rebuildStatusBar() = 0;  // after the category-name position option changed
    virtual void moveStatusBarUp() = 0;
    virtual void moveStatusBarDown() = 0;
    virtual FXString expandTitle(const FXString& templ) = 0;  // the title template with its %-codes filled in
    virtual void set_title() = 0;  // the window title from the title option

    // Colours and fonts of the text areas; category index -1 = the defaults.
    virtual void applyCategoryColors(int categoryIndex) = 0;  // background and font colours
    virtual void applyCategoryBackColor(int categoryIndex) = 0;
    virtual void applyCategoryFontColor(int categoryIndex) = 0;
    virtual void applyCategoryFonts(int categoryIndex) = 0;
    virtual void apply_fonts() = 0;  // the application's fonts
    // The question and answer panes laid out again after the option that
    // hides an unshown answer's pane changed.
    virtual void relayoutItemPanes() = 0;

    // Grade buttons.
    virtual void layoutGradeButtons() = 0;  // fixed heights in proportion to the paddings
    // Laid out again after the grade-heights option changed: fixed heights in
    // proportion when it is on or their natural heights do not fit, else
    // their natural heights.
    virtual void relayoutGradeButtons() = 0;

    // Keyboard shortcuts; fieldId is the settings field of the slot (slot + 81).
    virtual void setShortcut(FXHotKey code, int fieldId, const char* text) = 0;
    virtual void clearShortcut(FXHotKey code, int fieldId) = 0;

    // Media, clipboard and quotations.
    virtual FXImage* loadImage(const FXString& path) = 0;  // null when it cannot be loaded; the caller owns it
    virtual void setQuestionSound(const FXString& path) = 0;  // copied into the sounds folder first when set so
    virtual void setAnswerSound(const FXString& path) = 0;
    // A file picked in the sounds picker is the side's sound at once, as it
    // is; the picker's OK sets both again through the two above.
    virtual void setPickedSound(bool answer, const FXString& path) = 0;
    virtual void keepClipboardText(const FXString& text) = 0;  // stays pasteable after a dialog is gone
    virtual void setCustomQuotes(const char* text, int length) = 0;  // the quotations of the idle screen

    // The network progress dialog; its Cancel aborts the running transfer.
    virtual void openProgressDialog(FXWindow* owner, const char* title, const char* message) = 0;
    virtual void closeProgressDialog() = 0;

    // What the other windows read of the members below.
    const myText* getAnswerArea() const { return answerArea; }
    const FXString& getFindQuestion() const { return findQuestion; }
    bool isNetBusy() const { return netBusy != 0; }  // while a network wait runs

protected:
    // Members the main window fills and changes; other windows read a few
    // through the accessors above and ask for every change through the
    // operations.
    myText* questionArea = nullptr;                // question text area
    myText* answerArea = nullptr;                  // answer text area
    FXHorizontalFrame* questionPane = nullptr;     // the question area with its image views
    FXStatusLine* statusLine = nullptr;            // the status line's message part
    FXButton* okButton = nullptr;                  // OK; disabled while held (holdOk)
    searchPanel* searchBar = nullptr;              // Find options; hidden while a found item is shown
    FXButton* gradeButtons[6] = {};                // index = grade, 0 Null to 5 Ideal
    imageViewer* questionImageView = nullptr;      // the shown item's question image
    imageViewer* answerImageView = nullptr;        // the shown item's answer image
    catImgViewer* questionCatImageView = nullptr;  // the category's question image
    catImgViewer* answerCatImageView = nullptr;    // the category's answer image
    FXString questionImage, answerImage;           // image paths of the shown item
    FXString questionSound, answerSound;           // sound paths of the shown item
    FXString findQuestion, findAnswer;             // Find texts kept while another screen is shown
    int netBusy = 0;                               // nesting count of network waits; non-zero while one runs
    unsigned char answerShown = 0;                 // 1 while the shown item's answer is on the screen
    int inputCategory = 0;                         // category index of new items and of an item shown for another window
};

// The one main window; null until main() has created it.
extern mainWindowServices* mainWindow;
