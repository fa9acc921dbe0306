// The main window on a database folder of the test: the folder is built
// through the engine, then the window opens it the way the program does.
// The window is a spy that writes down every command it is sent, so a test
// can tell what a key or a menu entry reached, and can hold the live search
// between two of its slices.
#pragma once
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/categories.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/progress_dialog.h"
#include "gui/gui_test.h"
#include "mainwin/vd_window.h"
#include "test_database.h"
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

class spyWindow : public vd_window {
public:
    spyWindow(FXApp* a, bool* gone) : vd_window(a), gone(gone) {}
    ~spyWindow() { *gone = true; }
    std::vector<FXSelector> commands;  // ids of the SEL_COMMAND messages that reached the window, in order
    std::vector<FXSelector> rightReleases;  // ids of the SEL_RIGHTBUTTONRELEASE messages, in order
    std::vector<FXSelector> chores;    // ids of the chores that ran on the window, in order
    bool* gone;                        // set when the window is deleted (its close deletes it)
    bool swallowCommands = false;      // record SEL_COMMAND messages without acting on them
    // The live search held between two slices, as if the user's events came
    // in before the loop went idle again: while not -1, that many more
    // continuations run and the next waits, searchHeld set, for letSearchGo.
    int searchSlicesLeft = -1;
    bool searchHeld = false;           // a continuation of the live search waits
    // The continuation held stays due: queued again as the loop reaches it,
    // it is a slice the loop has not run yet, which whatever removes the
    // window's chores removes, and letSearchGo lets the queued one run.
    bool searchHeldDue = false;
    // The window's own members that the tests read, or set up as a session
    // would have left them; the window keeps them protected from the other
    // windows.
    using vd_window::addToQueue;
    using vd_window::answerPane;
    using vd_window::answerSoundButton;
    using vd_window::autosaveFlags;
    using vd_window::categoryFrame;
    using vd_window::categoryLabel;
    using vd_window::countersFrame;
    using vd_window::counterLabels;
    using vd_window::difficultPanel;
    using vd_window::focusedArea;
    using vd_window::formatButtons;
    using vd_window::grabbedTexts;
    using vd_window::forceButton;
    using vd_window::heldChores;
    using vd_window::hintLetters;
    using vd_window::hintButton;
    using vd_window::inputButton;
    using vd_window::inputState;
    using vd_window::itemStatsDialog;
    using vd_window::menuBar;
    using vd_window::netCommandRunning;
    using vd_window::net_last_connect_failure;
    using vd_window::newButton;
    using vd_window::prevItem;
    using vd_window::progressDialog;
    using vd_window::qaFrame;
    using vd_window::questionCategoryFont;
    using vd_window::questionPopup;
    using vd_window::questionSoundButton;
    using vd_window::reviewButton;
    using vd_window::reviewCategories;
    using vd_window::saveHeld;
    using vd_window::savingFlags;
    using vd_window::searchCategories;
    using vd_window::searchResults;
    using vd_window::showingSharedItem;
    using vd_window::statusBar;
    using vd_window::stickRequest;
    using vd_window::stopButton;
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_COMMAND) {
            commands.push_back(FXSELID(sel));
            if (swallowCommands) return 1;
        }
        if (FXSELTYPE(sel) == SEL_RIGHTBUTTONRELEASE) rightReleases.push_back(FXSELID(sel));
        if (FXSELTYPE(sel) == SEL_CHORE) {
            if (FXSELID(sel) == ID_SEARCH) searchHeld = false;
            if (FXSELID(sel) == ID_SEARCH_CONTINUE && searchSlicesLeft == 0) {
                searchHeld = true;
                if (searchHeldDue) getApp()->addChore(this, ID_SEARCH_CONTINUE);
                return 1;
            }
            if (FXSELID(sel) == ID_SEARCH_CONTINUE && searchSlicesLeft > 0) searchSlicesLeft--;
            chores.push_back(FXSELID(sel));
        }
        return vd_window::handle(sender, sel, ptr);
    }
    // Lets the live search run n more slices, the waiting one first (-1: on
    // to its end).
    void letSearchGo(int n) {
        searchSlicesLeft = n;
        if (!searchHeld) return;
        searchHeld = false;
        if (!searchHeldDue) getApp()->addChore(this, ID_SEARCH_CONTINUE);
    }
};

// The process as before a main window was made, once it is deleted: no
// window named, the engine's store empty, no screen or item shown.
inline void forgetMainWindow() {
    mainWindow = nullptr;
    engine_reset();
    mainWindowState::screenMode = SCREEN_IDLE;
    mainWindowState::currentElem = nullptr;
    mainWindowState::currentElq = nullptr;
}

class MainWindowTest : public gui::GuiTest {
protected:
    spyWindow* window = nullptr;
    bool windowGone = false;  // the window has deleted itself
    std::string db;           // the database folder, ending in '/'

    void TearDown() override {
        if (!windowGone) delete window;
        window = nullptr;
        forgetMainWindow();
        gui::GuiTest::TearDown();
    }

    // A learning item due `dueInDays` days from today (0 or less: due now).
    static elem* addItem(u32 id, const char* q, const char* a, int ctgr, int dueInDays) {
        elem* e = addTestItem(id, q, a, ctgr, static_cast<u16>(10 + dueInDays), 3);
        e->livl = e->rllivl = 3;
        return e;
    }

    // A folder (named name) built by fill() on an empty database whose day 10 is today.
    std::string makeFolder(const std::function<void()>& fill, const std::string& name = "db") {
        std::string path = gui().folder().slashed() + name + "/";
        auto fillFromDayTen = [&] {
            time_of_start = time(nullptr) - 10 * 86400 - 3600;
            // Before the new-day time today still counts as yesterday's date:
            // the start moves to the date that makes today day 10.
            time_of_start -= static_cast<time_t>(10 - day_number(0)) * 86400;
            fill();
        };
        EXPECT_EQ(buildTestDatabase(path, fillFromDayTen), "");
        return path;
    }

    // Two due items, one item due later and two queued items.
    std::string makeSample() {
        return makeFolder([] {
            int sciences = find_or_add_cat("Sciences", 0);
            addItem(1700000001, "What is <b>H2O</b>?", "Water", sciences, -1);
            addItem(1700000002, "Capital of Poland?", "Warsaw", 0, 0);
            addItem(1700000003, "Later", "Not yet", 0, 5);
            new_elq("Queued question", "Queued answer", 0);
            new_elq("Second queued", "Second answer", sciences);
        });
    }

    // Opens the window on the folder as main() does, and waits until it is idle.
    void openWindow(const std::string& folder) {
        db = folder;
        free(startDataDir);
        startDataDir = strdup(folder.c_str());
        // The pointer starts in the screen's far corner, away from where the
        // window opens: left on one of its buttons by an earlier test, the
        // button's help would take the status line a test reads.
        input().moveToScreen(app()->getRootWindow()->getWidth() - 1, app()->getRootWindow()->getHeight() - 1);
        window = new spyWindow(app(), &windowGone);
        mainWindow = window;
        window->create();
        settle();
        waitForStartChores();
    }
    // Grading waits for the network's start-up chore, which a loaded machine
    // may not have reached within one settling of the event loop.
    void waitForStartChores() {
        EXPECT_TRUE(runUntil([this] { return !app()->hasChore(window, vd_window::ID_NN_INIT); }));
    }

    // Until the grade buttons and OK, held back for a moment after they
    // come up, may be pressed.
    void waitForHeldButtons() {
        EXPECT_TRUE(runUntil([this] {
            return !app()->hasTimeout(window, vd_window::ID_GRADE_TIMER) &&
                   !app()->hasTimeout(window, vd_window::ID_GRADE_TIMER2);
        }));
    }

    // A real click on a button once it may be pressed.
    void click(FXButton* button) {
        ASSERT_TRUE(runUntil([button] { return button->shown() && button->isEnabled(); })) << button->getText().text();
        settle();
        input().click(button);
    }

    elem* itemById(u32 id) {
        elem* e = nullptr;
        elem_queue* q = nullptr;
        find_by_id(id, &e, &q);
        return e;
    }
};
