// The main window on a real display: its menus and what their commands
// reach, the screen states with the buttons each shows, showing an item,
// <exec> tags, and releasing the database folder on close and on SIGTERM.
#include "collection/knowledge_manager.h"
#include "editor/styled_text.h"
#include "editor/image_viewer.h"
#include <FXPNGImage.h>
#include "framework/button_push.h"
#include "framework/exec_approvals.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "main_window_fixture.h"
#include "mainwin/menu_table.h"
#include "mainwin/screen_texts.h"
#include <csignal>
#include <fxkeys.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string label(FXMenuCommand* entry) {
    return entry->getText().text();
}

bool isFile(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

TEST_F(MainWindowTest, EveryMenuCommandReachesItsHandlerOrIsDisabled) {
    openWindow(makeSample());
    // Once the update handlers have disabled what waits for an item.
    EXPECT_TRUE(runUntil([&] {
        return !window->menuEntry(vd_window::ID_CATEGORY_QUESTION_FONT)->isEnabled() &&
               !window->menuEntry(vd_window::ID_CATEGORY_ANSWER_FONT)->isEnabled();
    }));
    // Commands with an update handler of their own follow the screen's
    // state, which their own tests check.
    for (int i = 0; i < MENU_ROWS; i++) {
        const menuRow& row = menuRows[i];
        if (row.kind != MENU_COMMAND && row.kind != MENU_CHECK) continue;
        FXMenuCommand* entry = window->menuEntry(row.id);
        ASSERT_NE(entry, nullptr) << row.english;
        std::string english = row.english;
        EXPECT_EQ(label(entry), stripHotKey(english.substr(0, english.find('\t')).c_str()).text()) << row.id;
        const void* handler = window->getMetaClass()->search(FXSEL(SEL_COMMAND, row.id));
        // The current category's entries wait for an item on the screen,
        // Cancel Last Grade for a grade to undo.
        bool needsItem = row.id == vd_window::ID_CATEGORY_QUESTION_FONT || row.id == vd_window::ID_CATEGORY_ANSWER_FONT;
        bool ownUpdate = window->getMetaClass()->search(FXSEL(SEL_UPDATE, row.id)) != nullptr;
        if (needsItem) {
            EXPECT_FALSE(entry->isEnabled()) << english;
        } else if (!ownUpdate) {
            EXPECT_TRUE(entry->isEnabled()) << english;
        }
        EXPECT_NE(handler, nullptr) << english;
    }
    EXPECT_TRUE(window->inputButton->isEnabled());

    // Exit is carried out: the window closes and the folder is released.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_FALSE(isFile(db + "lockfile"));
}

TEST_F(MainWindowTest, ChecksOfOtherWindowsFlipAndShowTheirValues) {
    openWindow(makeSample());
    FXMainWindow* dialog = new FXMainWindow(app(), "Settings");
    struct check {
        FXSelector id;
        std::function<bool()> value;
    };
    const check checks[] = {
        {vd_window::ID_EXEC_TAGS, [] { return theApp->exectags; }},
        {vd_window::ID_RANDOM_QUEUE, [] { return theApp->randomqueue; }},
        {vd_window::ID_QUOTES_ON_START, [] { return theApp->quotes; }},
        {vd_window::ID_SPLASH, [] { return theApp->splash; }},
        {vd_window::ID_BEEP, [] { return theApp->reg().readIntEntry("SETTINGS", "beep", 1) != 0; }},
        {vd_window::ID_CHECK_VERSION, [] { return theApp->check_version == 10800; }},
        {vd_window::ID_MIX_REVIEWS, [] { return theApp->mixreviewsfromdifferentcategories; }},
        {vd_window::ID_ADD_TO_QUEUE, [this] { return window->addToQueue != 0; }},
        {vd_window::ID_SYNC_MEDIA, [] { return theApp->sync_multimedia_during_netsync; }},
    };
    for (const check& c : checks) {
        FXCheckButton* box = new FXCheckButton(dialog, "x", window, c.id);
        bool before = c.value();
        EXPECT_EQ(window->handle(box, FXSEL(SEL_COMMAND, c.id), nullptr), 1) << c.id;
        EXPECT_NE(c.value(), before) << c.id;
        window->handle(box, FXSEL(SEL_UPDATE, c.id), nullptr);
        EXPECT_EQ(box->getCheck() == TRUE, c.value()) << c.id;
        window->handle(box, FXSEL(SEL_COMMAND, c.id), nullptr);
        EXPECT_EQ(c.value(), before) << c.id;
    }
    // "Use categories" shows the opposite of the option that stores it.
    theApp->alwaysdefaultcat = false;
    FXCheckButton* useCategories = new FXCheckButton(dialog, "x", window, vd_window::ID_USE_CATEGORIES);
    window->handle(useCategories, FXSEL(SEL_UPDATE, vd_window::ID_USE_CATEGORIES), nullptr);
    EXPECT_TRUE(useCategories->getCheck());
    // The duplicate check stores the list's row; the grade captions follow theirs.
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_DUPLICATE_ALL), reinterpret_cast<void*>(FXival(3)));
    EXPECT_EQ(theApp->duplicate_all, 3);
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_UPDATE_GRADE_BUTTONS), reinterpret_cast<void*>(FXival(2)));
    EXPECT_EQ(window->gradeButtons[5]->getText(), "A");
    EXPECT_EQ(window->gradeButtons[0]->getText(), "F");
    // The Polish list has no words row: its second row is the letters.
    int language = interfaceLanguage;
    interfaceLanguage = 2;
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_UPDATE_GRADE_BUTTONS), reinterpret_cast<void*>(FXival(1)));
    interfaceLanguage = language;
    EXPECT_EQ(theApp->grades_buttons_mode, 2);
    delete dialog;
}

// What the button column shows once a state has had its 180 ms.
struct column {
    bool stop, hint, ok, grades, review, input, newItems, force;
};

column columnOf(const spyWindow* w) {
    bool grades = true;
    for (FXButton* b : w->gradeButtons) grades = grades && b->shown();
    return {w->stopButton->shown(), w->hintButton->shown(), w->okButton->shown(), grades,
            w->reviewButton->shown(), w->inputButton->shown(), w->newButton->shown(), w->forceButton->shown()};
}

std::string describe(const column& c) {
    std::ostringstream s;
    s << "stop " << c.stop << " hint " << c.hint << " ok " << c.ok << " grades " << c.grades << " review "
      << c.review << " input " << c.input << " new " << c.newItems << " force " << c.force;
    return s.str();
}

TEST_F(MainWindowTest, ScreenStatesShowAndHideTheirButtons) {
    openWindow(makeSample());
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_EQ(describe(columnOf(window)), describe({false, false, false, false, true, true, true, true}));
    struct state {
        unsigned char mode;
        column question;  // after the switch
        const char* stop;
    };
    const state states[] = {
        {SCREEN_REVIEW, {false, true, true, false, false, false, false, false}, "Stop"},
        {SCREEN_NEW, {false, true, true, false, false, false, false, false}, "Stop"},
        {SCREEN_FORCE, {false, true, true, false, false, false, false, false}, "Stop"},
        {SCREEN_INPUT, {true, false, true, false, false, false, false, false}, "Finish"},
        {SCREEN_EDIT, {true, false, true, false, false, false, false, false}, "Stop"},
        {SCREEN_PUBLISH, {true, false, true, false, false, false, false, false}, "Stop"},
        {SCREEN_FIND, {true, false, true, false, false, false, false, false}, "Stop"},
        {SCREEN_SHOWN, {true, false, true, false, false, false, false, false}, "Stop"},
        {SCREEN_ADDING, {false, false, false, false, false, false, false, false}, "Stop"},
        {SCREEN_BROWSE, {false, false, false, false, false, false, false, false}, "Stop"},
    };
    for (const state& s : states) {
        window->showIdleText(nullptr);
        window->setScreenMode(s.mode);
        EXPECT_EQ(screenMode, s.mode);
        waitForHeldButtons();
        EXPECT_EQ(describe(columnOf(window)), describe(s.question)) << int(s.mode);
        EXPECT_STREQ(window->stopButton->getText().text(), s.stop) << int(s.mode);
    }

    // The answer of a review: the grades replace OK, Stop ends the review.
    window->showIdleText(nullptr);
    window->setScreenMode(SCREEN_REVIEW);
    window->arrangeAnswerButtons();
    EXPECT_FALSE(window->gradeButtons[3]->isEnabled()) << "held back for 180 ms";
    waitForHeldButtons();
    EXPECT_EQ(describe(columnOf(window)), describe({true, false, false, true, false, false, false, false}));

    // Switching to the state the window is in changes nothing, not even the grades' help.
    window->gradeButtons[2]->setHelpText("mine");
    window->setScreenMode(SCREEN_REVIEW);
    EXPECT_STREQ(window->gradeButtons[2]->getHelpText().text(), "mine");

    // Input to edit keeps "Finish"; back to idle, directly or from there, it reads "Stop" again.
    for (bool throughEdit : {false, true}) {
        window->showIdleText(nullptr);
        window->setScreenMode(SCREEN_INPUT);
        if (throughEdit) window->setScreenMode(SCREEN_EDIT);
        EXPECT_STREQ(window->stopButton->getText().text(), "Finish");
        window->showIdleText(nullptr);
        EXPECT_STREQ(window->stopButton->getText().text(), "Stop") << throughEdit;
    }
    EXPECT_STREQ(window->gradeButtons[2]->getHelpText().text(), gradeHelpGeneric(2, theApp->status_bar_verbosity));
}

TEST_F(MainWindowTest, IdleScreenFollowsWhatTheDatabaseHolds) {
    // Nothing due: Review hidden and Input takes the free height.
    openWindow(makeFolder([] {
        addItem(1700000003, "Later", "Not yet", 0, 5);
        new_elq("Queued", "Answer", 0);
    }));
    EXPECT_EQ(describe(columnOf(window)), describe({false, false, false, false, false, true, true, true}));
    EXPECT_TRUE(window->inputButton->getLayoutHints() & LAYOUT_FILL_Y);
    EXPECT_EQ(window->statusLine->getNormalText(), "Items in the learning process: 1. No reviews for today.");
    // The idle text, empty answer and the status, with the quotation option off.
    theApp->quotes = false;
    window->returnToIdle(nullptr, nullptr, nullptr);
    EXPECT_EQ(window->questionArea->getText(), "");
    window->showIdleText("Done.");
    EXPECT_EQ(window->questionArea->getText(), "Tessavoran 1.5.3");
    EXPECT_EQ(window->statusLine->getNormalText(), "Done.");

    // The queue emptied by another window: the chore hides New.
    free_queue();
    app()->addChore(window, vd_window::ID_REFRESH_NEW_BUTTON);
    EXPECT_TRUE(runUntil([&] { return !window->newButton->shown(); }));
}

TEST_F(MainWindowTest, AnEmptyDatabaseOffersOnlyInput) {
    openWindow(makeFolder([] {}));
    EXPECT_EQ(describe(columnOf(window)), describe({false, false, false, false, false, true, false, false}));
    EXPECT_EQ(window->statusLine->getNormalText(),
              "Learning process hasn't started yet. Press \"Input\" to add new items.");
}

TEST_F(MainWindowTest, ShowsAWholeItemForEditingAndReturnsToIdle) {
    openWindow(makeFolder([] {
        addItem(1700000001, "<b>Bold</b> question<img>imgs/x.png</img><snd>snds/q.ogg</snd>",
                "Answer<snd>snds/a.ogg</snd>", 0, 0);
    }));
    elem* item = itemById(1700000001);
    ASSERT_NE(item, nullptr);
    window->editItem(item);
    EXPECT_EQ(currentElem, item);
    EXPECT_EQ(currentElq, nullptr);
    EXPECT_EQ(screenMode, SCREEN_EDIT);
    EXPECT_EQ(window->questionArea->getText(), "Bold question");
    EXPECT_EQ(window->questionArea->getStyle(0) & MT_BOLD, MT_BOLD);
    EXPECT_EQ(window->questionArea->getStyle(5) & MT_BOLD, 0);
    EXPECT_EQ(window->answerArea->getText(), "Answer");
    EXPECT_EQ(window->questionImage, "imgs/x.png");
    EXPECT_EQ(window->questionSound, (db + "snds/q.ogg").c_str());
    EXPECT_EQ(window->answerSound, (db + "snds/a.ogg").c_str());
    EXPECT_TRUE(window->questionSoundButton->shown());
    EXPECT_TRUE(window->answerSoundButton->shown());
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_TRUE(window->answerArea->isEditable());
    EXPECT_EQ(window->okButton->getText(), "Save");
    EXPECT_EQ(window->statusLine->getNormalText(), "Correct element, then press \"Save\".");
    EXPECT_FALSE(window->questionArea->undoList.canUndo());

    window->showIdleText(nullptr);
    EXPECT_EQ(currentElem, nullptr);
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_EQ(window->okButton->getText(), "OK");
    EXPECT_FALSE(window->questionArea->isEditable());
    EXPECT_EQ(window->answerArea->getText(), "");
    EXPECT_TRUE(window->questionImage.empty() && window->questionSound.empty() && window->answerSound.empty());
    EXPECT_FALSE(window->questionSoundButton->shown());

    // A queued item the same way.
    elem_queue* queued = new_elq("Queued <u>q</u>", "Queued a", 0);
    window->editQueueItem(queued);
    EXPECT_EQ(currentElq, queued);
    EXPECT_EQ(currentElem, nullptr);
    EXPECT_EQ(window->questionArea->getText(), "Queued q");
}

TEST_F(MainWindowTest, ItemImagesStandBesideTheTextOrTakeThePane) {
    openWindow(makeFolder([] {
        addItem(1700000001, "<img>imgs/pic.png</img>", "Text and picture<img>imgs/pic.png</img>", 0, 0);
        addItem(1700000002, "Missing <img>imgs/none.png</img>", "a", 0, 0);
        addItem(1700000003, "Unclosed <img>imgs/pic.png", "Unclosed too <img>imgs/pic.png", 0, 0);
    }));
    mkdir((db + "imgs").c_str(), 0777);
    FXPNGImage picture(app(), nullptr, IMAGE_OWNED, 40, 30);
    FXFileStream out;
    ASSERT_TRUE(out.open((db + "imgs/pic.png").c_str(), FXStreamSave));
    ASSERT_TRUE(picture.savePixels(out));
    out.close();

    mainWindowState::currentElem = itemById(1700000001);
    window->setScreenMode(SCREEN_REVIEW);
    window->showQuestion(currentElem->q, 0);
    settle();
    ASSERT_TRUE(window->questionImageView->shown());
    EXPECT_NE(window->questionImageView->getImage(), nullptr);
    EXPECT_TRUE(window->questionImageView->getLayoutHints() & LAYOUT_FILL_X) << "the image alone takes the pane";
    window->showAnswer(currentElem->a);
    settle();
    EXPECT_TRUE(window->answerImageView->shown());
    EXPECT_TRUE(window->answerArea->getLayoutHints() & LAYOUT_FILL_X) << "beside a text the text takes it";
    EXPECT_EQ(window->answerImage, "imgs/pic.png");

    // An image tag that is never closed names no image: the text stands as
    // it is, and the image of the item shown before is neither shown beside
    // it nor written into it when it is stored.
    elem* unclosed = itemById(1700000003);
    std::string question = unclosed->q, answer = unclosed->a;
    mainWindowState::currentElem = unclosed;
    window->showQuestion(unclosed->q, 0);
    window->showAnswer(unclosed->a);
    settle();
    EXPECT_FALSE(window->questionImageView->shown());
    EXPECT_FALSE(window->answerImageView->shown());
    EXPECT_EQ(window->questionImage, "");
    EXPECT_EQ(window->answerImage, "");
    EXPECT_NE(window->questionArea->getText().find("imgs/pic.png"), -1) << window->questionArea->getText().text();
    window->saveEditedItem(unclosed, true);
    EXPECT_EQ(unclosed->q, question);
    EXPECT_EQ(unclosed->a, answer);
    mainWindowState::currentElem = itemById(1700000001);
    window->showQuestion(currentElem->q, 0);
    window->showAnswer(currentElem->a);
    settle();

    // A left click shows it in its own window; any key closes that.
    modals().arm(gui::ModalSeam::key(KEY_Escape));
    window->handle(window->questionImageView, FXSEL(SEL_LEFTBUTTONPRESS, vd_window::ID_QUESTION_IMAGE_VIEW), nullptr);
    EXPECT_EQ(modals().shown().size(), 1u);

    // A file that does not load leaves the view hidden and the text in place.
    window->showIdleText(nullptr);
    mainWindowState::currentElem = itemById(1700000002);
    window->setScreenMode(SCREEN_REVIEW);
    window->showQuestion(currentElem->q, 0);
    EXPECT_FALSE(window->questionImageView->shown());
    EXPECT_EQ(window->questionArea->getText(), "Missing ");
    window->showIdleText(nullptr);
    EXPECT_FALSE(window->answerImageView->shown());
}

// A command in an <exec> tag writes a file; the test looks whether it did.
class ExecTagTest : public MainWindowTest {
protected:
    std::string marker;
    elem* item = nullptr;
    std::string command;

    void openWithCommand() {
        marker = gui().folder().file("ran");
        command = "touch " + marker;
        std::string question = "Run? <exec>" + command + "</exec>";
        openWindow(makeFolder([&] { addItem(1700000001, question.c_str(), "a", 0, 0); }));
        item = itemById(1700000001);
        theApp->exectags = true;
    }
    bool ran() {
        bool there = runUntil([&] { return isFile(marker); }, 1500);
        unlink(marker.c_str());
        return there;
    }
    void show() {
        window->returnToIdle(nullptr, nullptr, nullptr);
        mainWindowState::currentElem = item;
        window->setScreenMode(SCREEN_REVIEW);
        window->showQuestion(item->q, 0);
    }
};

TEST_F(ExecTagTest, CommandsRunOnlyOnceApprovedAndWithTheOptionOn) {
    openWithCommand();
    // Not approved yet: the question shows the whole command, and No (the default) runs nothing.
    modals().arm(gui::ModalSeam::key(KEY_Return));
    show();
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_NE(modals().shown()[0].texts[0].find(command), std::string::npos);
    EXPECT_FALSE(ran());
    EXPECT_FALSE(execCommandApproved(theApp, command.c_str()));

    // Yes runs it and remembers the exact text in the options.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    show();
    EXPECT_TRUE(ran());
    EXPECT_NE(gui().saveAndReadSettings().find(execApprovalKey(command.c_str()).text()), std::string::npos);
    // From then on it runs without asking.
    show();
    EXPECT_TRUE(ran());
    EXPECT_EQ(modals().shown().size(), 2u);
    // Not with the option off, nor for an item that came from other people.
    theApp->exectags = false;
    show();
    EXPECT_FALSE(ran());
    theApp->exectags = true;
    window->returnToIdle(nullptr, nullptr, nullptr);
    window->showingSharedItem = true;
    window->showQuestion(item->q, 0);
    EXPECT_FALSE(ran());
    window->showIdleText(nullptr);
    mainWindowState::screenMode = SCREEN_PUBLISH;
    window->showQuestion(item->q, 0);
    EXPECT_FALSE(ran());
    mainWindowState::screenMode = SCREEN_IDLE;
}

TEST_F(ExecTagTest, AnotherCommandTextAsksAgain) {
    openWithCommand();
    approveExecCommand(theApp, (command + " ").c_str());
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    show();
    EXPECT_EQ(modals().shown().size(), 1u);
    EXPECT_FALSE(ran());
}

TEST_F(MainWindowTest, ClosingSavesAndReleasesTheFolder) {
    openWindow(makeSample());
    EXPECT_TRUE(isFile(db + "lockfile"));
    elem* item = itemById(1700000002);
    free_item_text(item->a);
    item->a = strdup("Warszawa");
    window->requestAutosave(SAVE_ITEM_DATA);
    theApp->width = 0;
    window->handle(app(), FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_FALSE(isFile(db + "lockfile"));
    EXPECT_GT(theApp->width, 0) << "the geometry is kept";
    EXPECT_NE(read_file(gui().settingsPath()).find("width="), std::string::npos) << "options saved";
    engine_reset();
    ASSERT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
    EXPECT_STREQ(itemById(1700000002)->a, "Warszawa");
    vd_deinit(1);
}

// The idle screen gives the question area the focus, which starts a timer of
// the area; the window deleted soon after must leave no timer behind.
TEST_F(MainWindowTest, DeletedWindowLeavesNoTimersBehind) {
    openWindow(makeSample());
    window->showIdleText(nullptr);
    window->setScreenMode(SCREEN_REVIEW);
    window->arrangeAnswerButtons();
    delete window;
    windowGone = true;
    runFor(400);
}

TEST_F(MainWindowTest, SigtermArrivesAsExitAndReleasesTheFolder) {
    openWindow(makeSample());
    kill(getpid(), SIGTERM);
    // The close ends the event loop it ran in, so look again once it has.
    runUntil([&] { return windowGone; });
    EXPECT_TRUE(windowGone);
    EXPECT_FALSE(isFile(db + "lockfile"));
}

}  // namespace

// The Knowledge Manager command opens the window on the item the screen
// shows; a second use only raises it; closing it has the window deleted.
TEST_F(MainWindowTest, KnowledgeManagerOpensOnTheShownItemAndIsDeletedAfterClosing) {
    openWindow(makeSample());
    // Shown as the screen shows an item: the command keeps what the panes hold.
    mainWindowState::currentElem = itemById(1700000002);
    window->showQuestion(currentElem->q, 0);
    window->showAnswer(currentElem->a);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    knowledge_manager* km = openKnowledgeManager;
    ASSERT_NE(km, nullptr);
    EXPECT_TRUE(km->shown());
    EXPECT_EQ(screenMode, SCREEN_BROWSE);
    // The shown item is chosen by a chore of the window, which must not come
    // after the category clicked below.
    EXPECT_TRUE(runUntil([&] {
        return km->getTree()->getCurrentItem() != nullptr && !app()->hasChore(km, knowledge_manager::ID_SELECT_ENTRY);
    }));
    EXPECT_STREQ(knowledge_manager::entryLabel(km->getTree()->getCurrentItem()).text(), "Capital of Poland?");
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    EXPECT_EQ(openKnowledgeManager, km);
    // A category clicked in it, with no item shown: the main window's
    // category is that one, and the title names it.
    theApp->title = "[%c|%C]";
    settle();
    int sciences = find_category_by_name_or_path("Sciences");
    FXTreeItem* entry = km->findCategoryEntryByIndex(sciences);
    ASSERT_NE(entry, nullptr);
    km->getTree()->setCurrentItem(entry);
    km->handle(km->getTree(), FXSEL(SEL_CLICKED, knowledge_manager::ID_TREE), nullptr);
    EXPECT_EQ(currentElem, nullptr);
    EXPECT_EQ(window->currentCategoryIndex(), sciences);
    std::string expected = std::string("[Sciences|") + categories[0]->name + "/Sciences]";
    EXPECT_TRUE(runUntil([&] { return window->getTitle().text() == expected; })) << window->getTitle().text();
    // Another category chosen for input meanwhile does not hide the one the
    // knowledge manager shows.
    window->inputCategory = 0;
    EXPECT_EQ(window->currentCategoryIndex(), sciences);
    km->handle(window, FXSEL(SEL_COMMAND, knowledge_manager::ID_CANCEL), nullptr);
    EXPECT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
    EXPECT_EQ(currentElem, nullptr);
}

// A first start has no size saved: the window opens tall enough for an item
// beside the mode and grade buttons, not at its natural height.
class FirstStartTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\n"; }
};

TEST_P(FirstStartTest, OpensAtAUsableSize) {
    openWindow(makeSample());
    EXPECT_EQ(window->getWidth(), 620);
    EXPECT_EQ(window->getHeight(), 480);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_REVIEW), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    // The splash closes itself after a second.
    EXPECT_TRUE(runUntil([&] { return !gui::findWidget<FXSplashWindow>(app()->getRootWindow()); }));
    settle();
    screenshot(GetParam() == 2 ? "first_start_pl" : "first_start_en", window);
    // The size is kept for the next start.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_EQ(theApp->height, 480);
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstStartTest, ::testing::Values(1, 2));
