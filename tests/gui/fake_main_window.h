// A stand-in for the main window in the tests of the windows it opens (the
// collection windows, the settings dialog): a top-level window implementing
// the main window's services, which writes down every operation called on it
// and every command sent to its own message ids, and otherwise does nothing
// but keep the shown item and the screen mode as the main window keeps them.
// It becomes the global mainWindow for its lifetime.
#pragma once
#include <fx.h>
#include <string>
#include <vector>

#include "framework/main_window_services.h"

class fakeMainWindow : public mainWindowServices {
public:
    explicit fakeMainWindow(FXApp* a, FXint w = 400, FXint h = 300)
        : mainWindowServices(a, "Tessavoran", nullptr, nullptr, DECOR_ALL, 0, 0, w, h) {
        mainWindow = this;
    }
    ~fakeMainWindow() override {
        if (mainWindow == this) mainWindow = nullptr;
    }

    // The operations called, by name, in order ("showQuestion", ...).
    std::vector<std::string> calls;
    // Whether an operation was called at least once.
    bool called(const std::string& name) const {
        for (const std::string& c : calls)
            if (c == name) return true;
        return false;
    }
    // The ids of the commands sent to the main window's own messages
    // (mainWindowIds), in order, and whether one came.
    std::vector<FXSelector> commands;
    bool commanded(FXSelector id) const {
        for (FXSelector c : commands)
            if (c == id) return true;
        return false;
    }

    // The screen mode and the shown item as the main window would keep them;
    // a test may set them as a session would have left them.
    unsigned char screenMode = SCREEN_IDLE;
    elem* currentElem = nullptr;
    elem_queue* currentElq = nullptr;
    // The members the main window keeps from the other windows, open to the
    // tests that set them up or read them back.
    using mainWindowServices::answerArea;
    using mainWindowServices::answerShown;
    using mainWindowServices::answerSound;
    using mainWindowServices::findAnswer;
    using mainWindowServices::findQuestion;
    using mainWindowServices::inputCategory;
    using mainWindowServices::okButton;
    using mainWindowServices::questionArea;

    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) >= FXMainWindow::ID_LAST) commands.push_back(FXSELID(sel));
        return mainWindowServices::handle(sender, sel, ptr);
    }

    elem* getCurrentElem() const override { return currentElem; }
    elem_queue* getCurrentElq() const override { return currentElq; }
    void showIdleText(const char*) override { calls.push_back("showIdleText"); }
    void showQuestion(const char*, int) override { calls.push_back("showQuestion"); }
    void showAnswer(const char*) override { calls.push_back("showAnswer"); }
    void editItem(elem*) override { calls.push_back("editItem"); }
    void editQueueItem(elem_queue*) override { calls.push_back("editQueueItem"); }
    void showItemForBrowsing(elem* item, elem_queue* queued, browsingPanes, const char*) override {
        calls.push_back("showItemForBrowsing");
        screenMode = SCREEN_BROWSE;
        showItem(item, queued);
    }
    void clearShownItem(shownItemClearing) override {
        calls.push_back("clearShownItem");
        currentElem = nullptr;
        currentElq = nullptr;
    }
    void editBrowsedItem(const char*) override { calls.push_back("editBrowsedItem"); }
    void returnToFind() override { calls.push_back("returnToFind"); }
    void holdOk(okHoldReason) override { calls.push_back("holdOk"); }
    void showItemForReading(elem* item, elem_queue* queued) override {
        calls.push_back("showItemForReading");
        showItem(item, queued);
    }
    void storeShownItem(bool) override {
        calls.push_back("storeShownItem");
        currentElem = nullptr;
        currentElq = nullptr;
    }
    void endBrowsing() override {
        calls.push_back("endBrowsing");
        currentElem = nullptr;
        currentElq = nullptr;
    }
    void showCategoryForBrowsing(int categoryIndex) override {
        calls.push_back("showCategoryForBrowsing");
        currentElem = nullptr;
        currentElq = nullptr;
        answerShown = 0;
        inputCategory = categoryIndex;
    }
    void showBrowsingTexts(const char*, const char*) override { calls.push_back("showBrowsingTexts"); }
    void clearBrowsingScreen(bool) override {
        calls.push_back("clearBrowsingScreen");
        currentElem = nullptr;
        currentElq = nullptr;
    }
    void showReadOnlyBrowsing(const char*) override {
        calls.push_back("showReadOnlyBrowsing");
        currentElem = nullptr;
        currentElq = nullptr;
    }
    void beginPublishing() override { calls.push_back("beginPublishing"); }
    void saveEditedItem(elem*, bool) override { calls.push_back("saveEditedItem"); }
    void saveEditedQueueItem(elem_queue*, bool) override { calls.push_back("saveEditedQueueItem"); }
    void deleteItem(elem*) override { calls.push_back("deleteItem"); }
    void deleteQueueItem(elem_queue*) override { calls.push_back("deleteQueueItem"); }
    elem_queue* resetItem(elem*) override {
        calls.push_back("resetItem");
        return nullptr;
    }
    void requestAutosave(int) override { calls.push_back("requestAutosave"); }
    void requestAutosaveAhead(int) override { calls.push_back("requestAutosaveAhead"); }
    void beginChosenSetCommand() override {
        calls.push_back("beginChosenSetCommand");
        chosenSetRunning = true;
    }
    void endChosenSetCommand(const chosenSetOutcome& outcome) override {
        calls.push_back("endChosenSetCommand");
        chosenSetRunning = false;
        chosenSetOutcomes.push_back(outcome);
    }
    bool chosenSetRunning = false;                  // between the two calls above
    std::vector<chosenSetOutcome> chosenSetOutcomes;  // what each command that ended left, in order
    void saveAddedItems(int) override { calls.push_back("saveAddedItems"); }
    void clearUndoLists() override { calls.push_back("clearUndoLists"); }
    void setStatusText(const char*) override { calls.push_back("setStatusText"); }
    void showCategoryName() override { calls.push_back("showCategoryName"); }
    void refreshCategoryName() override { calls.push_back("refreshCategoryName"); }
    void createCounters(bool) override { calls.push_back("createCounters"); }
    void rebuildStatusBar() override { calls.push_back("rebuildStatusBar"); }
    void moveStatusBarUp() override { calls.push_back("moveStatusBarUp"); }
    void moveStatusBarDown() override { calls.push_back("moveStatusBarDown"); }
    FXString expandTitle(const FXString& templ) override {
        calls.push_back("expandTitle");
        return templ;
    }
    void set_title() override { calls.push_back("set_title"); }
    void applyCategoryColors(int) override { calls.push_back("applyCategoryColors"); }
    void applyCategoryBackColor(int) override { calls.push_back("applyCategoryBackColor"); }
    void applyCategoryFontColor(int) override { calls.push_back("applyCategoryFontColor"); }
    void applyCategoryFonts(int) override { calls.push_back("applyCategoryFonts"); }
    void apply_fonts() override { calls.push_back("apply_fonts"); }
    void layoutGradeButtons() override { calls.push_back("layoutGradeButtons"); }
    void relayoutGradeButtons() override { calls.push_back("relayoutGradeButtons"); }
    void relayoutItemPanes() override { calls.push_back("relayoutItemPanes"); }
    void setShortcut(FXHotKey, int, const char*) override { calls.push_back("setShortcut"); }
    void clearShortcut(FXHotKey, int) override { calls.push_back("clearShortcut"); }
    FXImage* loadImage(const FXString&) override {
        calls.push_back("loadImage");
        return nullptr;
    }
    void setQuestionSound(const FXString&) override { calls.push_back("setQuestionSound"); }
    void setAnswerSound(const FXString&) override { calls.push_back("setAnswerSound"); }
    void setPickedSound(bool answer, const FXString& path) override {
        calls.push_back("setPickedSound");
        (answer ? answerSound : questionSound) = path;
    }
    void keepClipboardText(const FXString&) override { calls.push_back("keepClipboardText"); }
    void setCustomQuotes(const char*, int) override { calls.push_back("setCustomQuotes"); }
    // The item the screen shows from now on, both sides of it.
    void showItem(elem* item, elem_queue* queued) {
        currentElem = item;
        currentElq = queued;
        answerShown = 1;
    }
    void openProgressDialog(FXWindow*, const char*, const char*) override { calls.push_back("openProgressDialog"); }
    void closeProgressDialog() override { calls.push_back("closeProgressDialog"); }
};
