// The settings dialog as a whole: its pages, the checks that keep it open,
// every field of its pages changed, applied to the running main window, saved
// and read back after a restart, and a run through real input.
#include "engine/schedule.h"
#include "framework/main_window_ids.h"
#include "settings_fixture.h"
#include "settingsdlg/settings_rules.h"
#include <cstdlib>
#include <fxkeys.h>

namespace {

const char* const RESTART_FILE = "TESSAVORAN_SETTINGS_RESTART_FILE";
const char* const RESTART_BACKUP = "TESSAVORAN_SETTINGS_RESTART_BACKUP";

TEST_F(SettingsTest, EveryPageHasItsButton) {
    open();
    std::vector<std::string> labels;
    // The labels are compared as one list, so a missing, added or moved button fails. The cast
    // relies on the column holding nothing but buttons.
    for (FXWindow* w = dialog->pageColumn->getFirst(); w; w = w->getNext())
        labels.push_back(static_cast<FXButton*>(w)->getText().text());
    EXPECT_EQ(labels, (std::vector<std::string>{"Main", "Status bar", "Title", "Keyboard", "Grades",
                                                "Difficult Items", "Duplicates", "Colors", "Multimedia", "Quotes",
                                                "Saving DB"}));

    EXPECT_EQ(shownPage(dialog), PAGE_MAIN);
    for (int page = PAGE_MAIN; page < PAGE_COUNT; page++) {
        EXPECT_TRUE(dialog->openPage(page)) << page;
        update();
        EXPECT_EQ(shownPage(dialog), page);
    }
    // A number past the last page is refused and leaves the shown page alone, which is still the
    // last one the loop opened.
    EXPECT_FALSE(dialog->openPage(PAGE_COUNT));
    update();
    EXPECT_EQ(shownPage(dialog), PAGE_SAVING_DB);

    // A page button opens its page.
    FXButton* title = gui::findButton(dialog->pageColumn, "Title");
    // Sends the command straight to the button's target, as a click would, with no mouse events
    // involved.
    title->getTarget()->handle(title, FXSEL(SEL_COMMAND, title->getSelector()), (void*)1);
    update();
    EXPECT_EQ(shownPage(dialog), PAGE_TITLE);
    EXPECT_EQ(dialog->getTitle(), "Settings");
}

// Each check refused with its message and the focus in its field; nothing
// read back is applied while one fails, by the Close button or the window
// manager's close.
TEST_F(SettingsTest, ClosingChecksKeepTheDialogOpenAndApplyNothing) {
    TempDir folder;
    // One row per refused input. A null message means that the text isn't compared, only the
    // caption, the focus and the page.
    struct Case {
        const char* backup;
        const char* softLimit;
        const char* newDay;
        const char* title;
        const char* message;
    };
    // One path that doesn't exist and one that exists but is no directory. Both strings must
    // outlive the table, which keeps only their c_str() pointers.
    std::string missing = folder.path() + "/missing";
    std::string file = folder.path() + "/file";
    write_file(file, "x");
    // Each row breaks a single check and keeps the other fields valid, so the message can come
    // from that check alone. An empty backup path passes. 19 lies just under the minimum of 20;
    // the day formats fail for a one-digit minute, a leading space, a minute past 59 and a dot for
    // the colon.
    const Case cases[] = {
        {missing.c_str(), "0", "3:30", "Backup Path",
         "If you want to use auto-backups, please set up a correct directory for the backups.\n"
         "The directory has to exist, and you have to have write access to it."},
        {file.c_str(), "0", "3:30", "Backup Path", nullptr},
        {"", "19", "3:30", "Minimum Limit", "Minimum soft-limit is 20 elements per day (or 0 for no limit)."},
        {"", "-5", "3:30", "Minimum Limit", nullptr},
        {"", "20", "3:5", "New Day Format", "New day should be in h:mm format (e.g. 3:30)."},
        {"", "20", " 3:30", "New Day Format", nullptr},
        {"", "20", "3:60", "New Day Format", nullptr},
        {"", "20", "3.30", "New Day Format", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + c.backup + c.softLimit + c.newDay);
        open();
        dialog->openPage(PAGE_SAVING_DB);
        dialog->backupPathField->setText(c.backup);
        dialog->softLimitField->setText(c.softLimit);
        dialog->newDayField->setText(c.newDay);
        // These two fields have no failing check here; they are changed only to show further down
        // that a refused close applies nothing.
        dialog->clozeField->setText("[...]");
        pick(dialog->netModeList, 7);
        // Armed before the close, because the message box is modal: the answer has to be waiting
        // when it comes up.
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        // Every other case closes through the window manager's button.
        if (n++ % 2)
            dialog->handle(dialog, FXSEL(SEL_CLOSE, 0), nullptr);
        else
            dialog->handle(dialog->closeButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        update();
        EXPECT_TRUE(dialog->shown());
        // Stops the test here if no box came up, since back() on an empty list is undefined.
        ASSERT_FALSE(modals().shown().empty());
        EXPECT_EQ(modals().shown().back().caption, c.title);
        if (c.message) {
            EXPECT_EQ(modals().shown().back().texts.back(), c.message);
        }
        FXWindow* field = std::string(c.title) == "Backup Path"     ? dialog->backupPathField
                          : std::string(c.title) == "Minimum Limit" ? (FXWindow*)dialog->softLimitField
                                                                    : dialog->newDayField;
        EXPECT_EQ(focused(dialog), field);
        // The dialog stood on the Saving DB page before the close, so the refusal itself must have
        // turned it back to the page with the failing field.
        EXPECT_EQ(shownPage(dialog), PAGE_MAIN);
        // Going without passing the checks (the program ending) applies none of the fields.
        delete dialog;
        // open() and TearDown delete whatever this points to, so it must not keep the destroyed
        // dialog.
        dialog = nullptr;
        EXPECT_EQ(app()->clozestring, "{?}");
        EXPECT_EQ(app()->netmode, 0);
        EXPECT_EQ(app()->soft_limit, 0);
        EXPECT_EQ(app()->new_day_hour, 3);
        EXPECT_FALSE(main->called("createCounters"));
    }
}

TEST_F(SettingsTest, ClosingChecksPassAtTheirLimits) {
    struct Case {
        const char* softLimit;
        const char* newDay;
        int hour, minute;
    };
    // Values at the edge of what passes: no limit as 0 or as an empty field, the minimum of 20
    // itself, an hour with a leading zero, and 29:59, whose hour goes past 23.
    const Case cases[] = {{"0", "3:30", 3, 30}, {"20", "0:00", 0, 0}, {"", "03:30", 3, 30}, {"25", "29:59", 29, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newDay);
        open();
        dialog->softLimitField->setText(c.softLimit);
        dialog->newDayField->setText(c.newDay);
        closeAndDestroy();
        EXPECT_EQ(app()->new_day_hour, c.hour);
        EXPECT_EQ(app()->new_day_minute, c.minute);
        EXPECT_EQ(app()->soft_limit, leadingInteger(c.softLimit));
    }
    // Looked at once for all rows: no accepted value may have raised a message box.
    EXPECT_TRUE(modals().shown().empty());
}

TEST_F(SettingsTest, ClosingChecksSpeakPolish) {
    // Set before open(), so that the dialog is built in this language and its title can be checked
    // too.
    interfaceLanguage = 2;
    open();
    dialog->softLimitField->setText("5");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    // 5 is under the minimum of 20, so the close is refused; TearDown destroys the dialog that
    // stays open.
    EXPECT_FALSE(close());
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Minimalny limit");
    EXPECT_EQ(modals().shown()[0].texts.back(), "Minimalny limit to 20 elementów na dzień (lub 0 dla braku limitu).");
    EXPECT_EQ(dialog->getTitle(), "Ustawienia");
}

// Every field of the four pages changed through the dialog, applied to the
// running program at once or on closing, and saved; the second run of the
// program reads them back from the options file.
TEST_F(SettingsTest, EveryFieldIsAppliedSavedAndReadAfterARestart) {
    // Has to live until the end of the test, as the backup path must be an existing directory when
    // the dialog closes.
    TempDir backups;
    open();
    // Main page, the dialog's own controls.
    toggle(check(settings::ID_GRADE_FOCUS));               // default on
    toggle(check(settings::ID_ALLOW_UPLOADED_CASES));      // default off
    toggle(check(settings::ID_VISUAL_CONFIRMATION));       // default on
    toggle(check(settings::ID_AUTOHIDE_ANSWER));           // default on
    pick(dialog->buttonsOrderList, 1);
    pick(list(settings::ID_LANGUAGE), interfaceLanguage);  // unchanged: no box
    dialog->backupPathField->setText(backups.path().c_str());
    // Row 5 stands for a netmode of 24, which is stored only on closing.
    pick(dialog->netModeList, 5);
    // An emptied field is stored as "?", not as an empty string.
    dialog->clozeField->setText("");
    dialog->softLimitField->setText("40");
    dialog->newDayField->setText("04:15");
    // Status bar and Title pages.
    pick(dialog->statusBarPositionList, 0);
    pick(dialog->statusBarVerbosityList, 2);
    pick(dialog->categoryNamePositionList, 2);
    pick(dialog->categoryNameDisplayList, 1);
    // Picks rows 5, 4, 3 and 2 for the four counters, which closing turns into the order "5432".
    for (int k = 0; k < 4; k++) pick(dialog->counterLists[k], 5 - k);
    type(dialog->titleField, "%q - queue");
    // Saving DB page.
    pick(list(settings::ID_SAVE_ITEMS_AC), 0);
    pick(list(settings::ID_SAVE_REVIEWS_AC), 6);
    pick(list(settings::ID_SAVE_ITEMS_BAT), 5);
    pick(list(settings::ID_SAVE_REVIEWS_BAT), 3);

    // In force at once, before the dialog closes.
    EXPECT_FALSE(app()->grade_focus);
    EXPECT_TRUE(app()->allow_use_of_uploaded_ann_data);
    EXPECT_FALSE(app()->visual_confirmation);
    // The default passed here is the opposite of the expected value, so an entry that was never
    // written fails the check.
    EXPECT_EQ(app()->reg().readIntEntry("SETTINGS", "visual_confirmation", 1), 0);
    EXPECT_FALSE(app()->autohide_answer_pane);
    EXPECT_EQ(app()->reg().readIntEntry("SETTINGS", "buttonsorder", 0), 1);
    EXPECT_EQ(app()->status_bar_mode, 1);
    EXPECT_EQ(app()->status_bar_verbosity, 2);
    EXPECT_EQ(app()->ctgr_name_pos, 2);
    EXPECT_EQ(app()->ctgr_name_display_type, 1);
    EXPECT_EQ(app()->title, "%q - queue");
    EXPECT_EQ(app()->save_items_ac, 1);
    EXPECT_EQ(app()->save_reviews_ac, -1);
    EXPECT_EQ(app()->save_items_bat, 32);
    EXPECT_EQ(app()->save_reviews_bat, 8);
    // The whole list is compared, so an extra, missing or reordered call fails. createCounters is
    // not in it: that call is expected only after the dialog has closed.
    EXPECT_EQ(main->calls, (std::vector<std::string>{"expandTitle", "relayoutItemPanes", "moveStatusBarUp",
                                                       "rebuildStatusBar", "refreshCategoryName", "expandTitle",
                                                       "set_title"}));
    EXPECT_EQ(app()->netmode, 0);  // read back only on closing
    // Still the old order, although all four counter lists have been changed by now.
    EXPECT_EQ(app()->status_bar_order, "1230");

    closeAndDestroy();
    EXPECT_TRUE(main->called("createCounters"));
    EXPECT_TRUE(app()->hasChore(main, mainWindowIds::ID_RESCHEDULE));
    EXPECT_EQ(app()->netmode, 24);
    EXPECT_EQ(app()->clozestring, "?");
    EXPECT_EQ(app()->soft_limit, 40);
    EXPECT_EQ(app()->new_day_hour, 4);
    EXPECT_EQ(app()->new_day_minute, 15);
    EXPECT_EQ(app()->status_bar_order, "5432");
    EXPECT_EQ(app()->backup_path, FXString(backups.path().c_str()));
    // Every value entered was valid and the language stayed the same, so any box that came up is
    // reported by its caption.
    for (const gui::ShownDialog& d : modals().shown()) ADD_FAILURE() << "unexpected window " << d.caption;

    std::string saved = savedOptions();
    // Checked before the child starts, so a failure to save shows up here and not only as a failed
    // second run.
    EXPECT_NE(saved.find("netmode=24"), std::string::npos) << saved;
    // The second run needs a process of its own, so that the options are read by a freshly started
    // application. 0 means that the child's test passed.
    EXPECT_EQ(gui::runTestsInChild("SettingsSecondRunTest.ReadsWhatTheDialogSaved",
                                   {{RESTART_FILE, gui().settingsPath()}, {RESTART_BACKUP, backups.path()}}),
              0);
}

// Stands for the program's second start: the options text comes from the file the first run saved,
// while the fixture's other steps stay as they are.
class SettingsSecondRunTest : public SettingsTest {
protected:
    std::string settings() const override { return read_file(getenv(RESTART_FILE)); }
    void SetUp() override {
        // Skips before the base SetUp, because settings() needs the variable: in an ordinary run
        // getenv would return null there.
        if (!getenv(RESTART_FILE)) GTEST_SKIP() << "run by EveryFieldIsAppliedSavedAndReadAfterARestart";
        SettingsTest::SetUp();
    }
};

// Repeats the values the first run expected, first in the application's fields and then in the
// controls, which covers the way back from a stored value to its list row.
TEST_F(SettingsSecondRunTest, ReadsWhatTheDialogSaved) {
    EXPECT_FALSE(app()->grade_focus);
    EXPECT_TRUE(app()->allow_use_of_uploaded_ann_data);
    EXPECT_FALSE(app()->visual_confirmation);
    EXPECT_FALSE(app()->autohide_answer_pane);
    EXPECT_EQ(app()->buttonsorder, 1);
    EXPECT_EQ(app()->backup_path, FXString(getenv(RESTART_BACKUP)));
    EXPECT_EQ(app()->netmode, 24);
    EXPECT_EQ(app()->clozestring, "?");
    EXPECT_EQ(app()->soft_limit, 40);
    EXPECT_EQ(app()->new_day_hour, 4);
    EXPECT_EQ(app()->new_day_minute, 15);
    EXPECT_EQ(app()->status_bar_mode, 1);
    EXPECT_EQ(app()->status_bar_verbosity, 2);
    EXPECT_EQ(app()->ctgr_name_pos, 2);
    EXPECT_EQ(app()->ctgr_name_display_type, 1);
    EXPECT_EQ(app()->status_bar_order, "5432");
    EXPECT_EQ(app()->title, "%q - queue");
    EXPECT_EQ(app()->save_items_ac, 1);
    EXPECT_EQ(app()->save_reviews_ac, -1);
    EXPECT_EQ(app()->save_items_bat, 32);
    EXPECT_EQ(app()->save_reviews_bat, 8);

    // The dialog opens on what was saved.
    open();
    // The stored 24 has to find its way back to row 5.
    EXPECT_EQ(dialog->netModeList->getCurrentItem(), 5);
    // Entered as 04:15; the field is filled from the stored hour and minute, so the leading zero
    // is gone.
    EXPECT_EQ(dialog->newDayField->getText(), "4:15");
    EXPECT_EQ(dialog->softLimitField->getText(), "40");
    EXPECT_EQ(dialog->clozeField->getText(), "?");
    EXPECT_EQ(dialog->statusBarPositionList->getCurrentItem(), 0);
    // The first and last digits of "5432" select rows 5 and 2 again.
    EXPECT_EQ(dialog->counterLists[0]->getCurrentItem(), 5);
    EXPECT_EQ(dialog->counterLists[3]->getCurrentItem(), 2);
    EXPECT_EQ(dialog->titleField->getText(), "%q - queue");
    // -1 is shown as row 6, the row it was picked from.
    EXPECT_EQ(list(settings::ID_SAVE_REVIEWS_AC)->getCurrentItem(), 6);
    EXPECT_FALSE(check(settings::ID_GRADE_FOCUS)->getCheck());
    EXPECT_TRUE(check(settings::ID_ALLOW_UPLOADED_CASES)->getCheck());
}

// The main window's Settings command, worked by real keys and clicks: a page
// button, typing into the title, and Escape, which runs the closing checks.
TEST_F(SettingsTest, RealInputEditsTheTitleAndEscapeCloses) {
    // A known text to start from, so that the result shows the typing was added to it and did not
    // replace it.
    app()->title = "old";
    FXTextField* titleField = nullptr;
    // Three steps follow each other while the dialog runs: open the Title page, edit the field,
    // press Escape. The page has to be showing before its field can be clicked, hence the separate
    // steps.
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow* shown) {
            input().focus(shown);
            input().click(gui::findButton(shown, "Title"));
        },
        gui::ModalSeam::then(
            [&](FXTopWindow* shown) {
                // The cast holds only because the window shown is the settingsProbe created below,
                // not a plain settings dialog.
                titleField = static_cast<settingsProbe*>(shown)->titleField;
                // Other tests' windows may have come up on top meanwhile.
                input().focus(shown);
                input().click(titleField);
                // The click may put the cursor anywhere in the text; End moves it behind "old",
                // where the typed text belongs.
                input().pressKey(KEY_End);
                input().releaseKey(KEY_End);
                input().type(" Zażółć");
            },
            [&](FXTopWindow*) { input().tapKey(KEY_Escape); })));
    // The dialog under test must be the probe to reach its field; the
    // command's own run is the same apart from that.
    settingsProbe* shown = new settingsProbe(main);
    // Runs the modal loop in which the armed steps work, and returns once Escape has closed the
    // dialog. The checks come after the delete, since destroying the dialog is what finishes
    // applying and saving.
    shown->execute(PLACEMENT_OWNER);
    delete shown;
    EXPECT_EQ(app()->title, "old Zażółć");
    EXPECT_TRUE(main->called("set_title"));
    EXPECT_STREQ(app()->reg().readStringEntry("SETTINGS", "title", ""), "old Zażółć");
    EXPECT_NE(savedOptions().find("title=\"old Za"), std::string::npos) << savedOptions();
}

TEST_F(SettingsTest, TheSettingsCommandOpensOverTheMainWindowOnTheAskedPage) {
    // Gives the owner a known place: the dialog is expected 60 pixels right of and below it, at
    // 160, 140.
    main->move(100, 80);
    int page = -1;
    FXint x = 0, y = 0;
    // Page and position are noted while the dialog is up, because the test has no pointer to it
    // after runSettingsDialog returns. The cancel command at the end lets that call return.
    modals().arm([&](FXTopWindow* shown) {
        page = shownPage(shown);
        x = shown->getX();
        y = shown->getY();
        shown->handle(shown, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    runSettingsDialog(main, PAGE_SAVING_DB);
    EXPECT_EQ(page, PAGE_SAVING_DB);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 140);

    // Opened for want of a sound player: the player's field has the focus.
    FXString focusedTip;
    modals().arm([&](FXTopWindow* shown) {
        page = shownPage(shown);
        FXWindow* w = focused(shown);
        // The class is tested before the cast. If the focus is on some other kind of widget,
        // focusedTip stays empty and the last comparison fails; the tip text tells the player's
        // field from the page's other text fields.
        if (w->isMemberOf(FXMETACLASS(FXTextField))) focusedTip = static_cast<FXTextField*>(w)->getTipText();
        shown->handle(shown, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    runSettingsDialog(main, PAGE_MULTIMEDIA);
    EXPECT_EQ(page, PAGE_MULTIMEDIA);
    EXPECT_EQ(focusedTip, "Path to an application that will handle sound files (e.g. /usr/bin/mplayer)");
}

}  // namespace
