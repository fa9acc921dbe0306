// The behaviours of the Main, Status bar, Title and Saving DB pages that act
// while the dialog is open, and the screenshots of every page.
#include "framework/main_window_ids.h"
#include "settings_fixture.h"

namespace {

// The check buttons and controls the main window handles send it their
// messages; the dialog only builds them.
TEST_F(SettingsTest, MainWindowControlsSendTheMainWindowTheirMessages) {
    open();
    const FXSelector ids[] = {mainWindowIds::ID_EXEC_TAGS,    mainWindowIds::ID_RANDOM_QUEUE,
                              mainWindowIds::ID_USE_CATEGORIES, mainWindowIds::ID_MIX_REVIEWS,
                              mainWindowIds::ID_QA_AUTOSCALE,  mainWindowIds::ID_CHECK_VERSION,
                              mainWindowIds::ID_SPLASH,        mainWindowIds::ID_BEEP};
    // A missing check must end the test at the assertion, because toggle() would then be handed a
    // null pointer.
    for (FXSelector id : ids) {
        ASSERT_NE(check(id), nullptr) << id;
        toggle(check(id));
        EXPECT_TRUE(main->commanded(id)) << id;
    }
    pick(dialog->prependCategoryList, 2);
    EXPECT_TRUE(main->commanded(mainWindowIds::ID_PREPEND_CATEGORY));
    // The predicate tests the class as well as the selector, and that is what makes the cast to
    // FXTextField valid.
    FXTextField* margin = static_cast<FXTextField*>(gui::findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == mainWindowIds::ID_TEXT_MARGIN;
    }));
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->getTarget(), main);
    // Eight toggled checks and one pick from the category list make nine commands. The margin
    // field is looked at but not operated, so it adds none; a control sending its message twice
    // would break the count.
    EXPECT_EQ(main->commands.size(), 9u);
}

TEST_F(SettingsTest, AutoHideAnswerFollowsItsOptionOnlyWhileThePanesScale) {
    app()->qaautoscaling = false;
    app()->autohide_answer_pane = true;
    open();
    FXCheckButton* autohide = check(settings::ID_AUTOHIDE_ANSWER);
    EXPECT_FALSE(autohide->isEnabled());
    // The starting state is read instead of assumed, since a greyed check need not show what its
    // option holds.
    bool before = autohide->getCheck();
    // The option is set to the opposite of what the check shows. If the check followed it while
    // greyed, the next comparison would fail, and once scaling is on there is a real difference to
    // catch up with.
    app()->autohide_answer_pane = !before;
    update();
    EXPECT_EQ((bool)autohide->getCheck(), before);
    app()->qaautoscaling = true;
    update();
    EXPECT_TRUE(autohide->isEnabled());
    EXPECT_EQ((bool)autohide->getCheck(), !before);
}

TEST_F(SettingsTest, LanguageSwitchesLiveWithOneNoticePerChange) {
    open();
    FXListBox* language = list(settings::ID_LANGUAGE);
    EXPECT_EQ(language->getCurrentItem(), 1);
    // The notice runs modally inside pick(), so its answer has to be armed beforehand.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    pick(language, 2);
    ASSERT_EQ(modals().shown().size(), 1u);
    // The notice already speaks the language chosen.
    EXPECT_EQ(modals().shown()[0].caption, "Język interfejsu");
    EXPECT_EQ(modals().shown()[0].texts.back(),
              "Zmiana języka interfejsu odnosi pełny skutek po ponownym uruchomieniu programu.");
    EXPECT_STREQ(langText("Settings", "Ustawienia"), "Ustawienia");
    // Picking the row already chosen is no change. No answer is armed for it, and the count of
    // notices stays at one.
    pick(language, 2);
    EXPECT_EQ(modals().shown().size(), 1u);
    // The open dialog keeps its texts; the next one is built in Polish.
    EXPECT_EQ(dialog->getTitle(), "Settings");
    closeAndDestroy();
    // The row number is itself the saved value: row 2 is written as language=2 and selects row 2
    // again when the dialog is reopened.
    EXPECT_NE(savedOptions().find("language=2"), std::string::npos);
    open();
    EXPECT_EQ(dialog->getTitle(), "Ustawienia");
    EXPECT_NE(gui::findButton(dialog->pageColumn, "Zapis bazy"), nullptr);
    EXPECT_EQ(list(settings::ID_LANGUAGE)->getCurrentItem(), 2);
}

TEST_F(SettingsTest, BackupFolderChooserAppendsOneSlashAndTypingOpensNothing) {
    TempDir folder;
    open();
    // The field's own Enter carries its text: no chooser.
    dialog->backupPathField->setText("typed");
    // The message data tells the two cases apart: here it is the field's text, and no chooser is
    // armed because none may open.
    dialog->handle(dialog->backupPathField, FXSEL(SEL_COMMAND, settings::ID_BACKUP_PATH), (void*)"typed");
    EXPECT_EQ(dialog->backupPathField->getText(), "typed");

    std::string title;
    // The lambda writes to title and reads folder by reference, so both must outlive the chooser,
    // which runs inside the browse message below.
    modals().arm([&](FXTopWindow* chooser) {
        title = chooser->getTitle().text();
        static_cast<FXDirDialog*>(chooser)->setDirectory(folder.path().c_str());
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    FXButton* browse = gui::findButton(dialog, "...");
    dialog->handle(browse, FXSEL(SEL_COMMAND, settings::ID_BROWSE_BACKUP), (void*)1);
    EXPECT_EQ(title, "Setting Target Directory for Auto-Backups");
    EXPECT_EQ(dialog->backupPathField->getText(), FXString(folder.slashed().c_str()));

    // Cancelled: the field keeps its text.
    modals().arm(gui::ModalSeam::cancel());
    dialog->handle(browse, FXSEL(SEL_COMMAND, settings::ID_BROWSE_BACKUP), (void*)1);
    EXPECT_EQ(dialog->backupPathField->getText(), FXString(folder.slashed().c_str()));
    closeAndDestroy();
    // Closing copies the field into the option. The path already ends in a slash by then, and a
    // second one must not be added.
    EXPECT_EQ(app()->backup_path, FXString(folder.slashed().c_str()));
}

TEST_F(SettingsTest, ARightButtonReleaseAfterAMoveOpensNoMenu) {
    open();
    FXEvent event{};
    event.type = SEL_RIGHTBUTTONRELEASE;
    event.moved = TRUE;
    // The moved flag marks the release as the end of a drag. The message still counts as handled,
    // hence the 1, but no menu comes up.
    EXPECT_EQ(dialog->handle(dialog->clozeField, FXSEL(SEL_RIGHTBUTTONRELEASE, settings::ID_CLOZE), &event), 1);
    EXPECT_TRUE(modals().shown().empty());
}

TEST_F(SettingsTest, SoftLimitQueuesReschedulingOnlyForANewPositiveLimit) {
    struct Case {
        int before;
        const char* typed;
        bool queued;
    };
    // Going from 0 to 50 or from 20 to 30 queues the chore. Going from 50 to 0, to the same 50 or
    // to an empty field does not, as an empty field counts as no positive limit.
    const Case cases[] = {{0, "50", true}, {50, "0", false}, {50, "50", false}, {50, "", false}, {20, "30", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + c.typed);
        // The application outlives each case, so a chore queued by the first one would make the
        // second, which expects none, fail.
        app()->removeChore(main, mainWindowIds::ID_RESCHEDULE);
        app()->soft_limit = c.before;
        open();
        // setText() sends no message by default, so the new limit is picked up when the dialog
        // closes.
        dialog->softLimitField->setText(c.typed);
        closeAndDestroy();
        EXPECT_EQ(app()->hasChore(main, mainWindowIds::ID_RESCHEDULE), c.queued);
    }
}

TEST_F(SettingsTest, StatusBarListsActAtOnceAndOnlyOnChange) {
    app()->status_bar_mode = 0;
    app()->ctgr_name_pos = 1;
    open();
    // The list's rows run against the option's values: mode 0, the bar at the bottom, is row 1.
    EXPECT_EQ(dialog->statusBarPositionList->getCurrentItem(), 1);
    pick(dialog->statusBarPositionList, 1);  // already at the bottom
    pick(dialog->categoryNamePositionList, 1);
    // Both picks chose the row already shown and added nothing; the single entry was there before
    // them.
    EXPECT_EQ(main->calls, std::vector<std::string>{"expandTitle"});
    pick(dialog->statusBarPositionList, 0);
    pick(dialog->statusBarPositionList, 1);
    EXPECT_EQ(app()->status_bar_mode, 0);
    pick(dialog->categoryNamePositionList, 3);
    pick(dialog->categoryNameDisplayList, 2);
    // Each real change adds one call, in the order of the picks: up, down, the name's position,
    // then its display.
    EXPECT_EQ(main->calls, (std::vector<std::string>{"expandTitle", "moveStatusBarUp", "moveStatusBarDown",
                                                       "rebuildStatusBar", "refreshCategoryName"}));
    // Hidden: the display list greys out and keeps its row.
    update();
    EXPECT_FALSE(dialog->categoryNameDisplayList->isEnabled());
    EXPECT_EQ(dialog->categoryNameDisplayList->getCurrentItem(), 2);
    pick(dialog->categoryNamePositionList, 0);
    update();
    EXPECT_TRUE(dialog->categoryNameDisplayList->isEnabled());

    // Unchanged counters are not rebuilt.
    closeAndDestroy();
    EXPECT_FALSE(main->called("createCounters"));
    EXPECT_EQ(app()->status_bar_order, "1230");
}

TEST_F(SettingsTest, IntervalsVerbosityWarnsEveryTimeAndLastsOneRun) {
    open();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    pick(dialog->statusBarVerbosityList, 0);
    pick(dialog->statusBarVerbosityList, 3);
    pick(dialog->statusBarVerbosityList, 0);
    // Three picks give two warnings: row 0 warns both times, while row 3 in between opens nothing,
    // which is why two answers were armed.
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[0].caption, "Intervals");
    EXPECT_EQ(app()->status_bar_verbosity, 0);
    closeAndDestroy();
    EXPECT_NE(savedOptions().find("status_bar_verbosity=0"), std::string::npos);
    app()->loadSettings();
    // The 0 reaches the saved options, but loading turns it into 1, so the choice ends with the
    // run that made it.
    EXPECT_EQ(app()->status_bar_verbosity, 1);
}

TEST_F(SettingsTest, TitleTemplateIsLiveAndMayBeEmpty) {
    open();
    type(dialog->titleField, "%v");
    EXPECT_EQ(app()->title, "%v");
    EXPECT_EQ(dialog->titlePreview->getText(), "%v");
    type(dialog->titleField, "");
    EXPECT_EQ(app()->title, "");
    // The list starts with one expandTitle from before the typing, and each of the two edits adds
    // an expandTitle and set_title pair, which makes five calls.
    EXPECT_EQ(main->calls, (std::vector<std::string>{"expandTitle", "expandTitle", "set_title", "expandTitle",
                                                       "set_title"}));
    closeAndDestroy();
    // An empty template survives closing and is not replaced by a default.
    EXPECT_EQ(app()->title, "");
}

TEST_F(SettingsTest, SavingFrequencyShowsUnlistedValuesOnTheFirstRowAndKeepsThem) {
    // Neither 5 nor 0 has a row of its own. Both lists fall back to row 0, and closing must not
    // write that row's value over an option whose list was left alone.
    app()->save_items_ac = 5;
    app()->save_reviews_bat = 0;
    open();
    EXPECT_EQ(list(settings::ID_SAVE_ITEMS_AC)->getCurrentItem(), 0);
    EXPECT_EQ(list(settings::ID_SAVE_REVIEWS_BAT)->getCurrentItem(), 0);
    EXPECT_EQ(list(settings::ID_SAVE_ITEMS_BAT)->getCurrentItem(), 3);  // the default 8
    pick(list(settings::ID_SAVE_ITEMS_BAT), 6);
    closeAndDestroy();
    EXPECT_EQ(app()->save_items_ac, 5);
    EXPECT_EQ(app()->save_reviews_bat, 0);
    // Row 6 stands for saving on exit or on opening another database and is stored as -1, which
    // selects row 6 again on reopening.
    EXPECT_EQ(app()->save_items_bat, -1);
    open();
    EXPECT_EQ(list(settings::ID_SAVE_ITEMS_BAT)->getCurrentItem(), 6);
    EXPECT_EQ(list(settings::ID_SAVE_ITEMS_BAT)->getItemText(6), "Save new items only on exit or opening another DB");
    EXPECT_EQ(list(settings::ID_SAVE_ITEMS_AC)->getItemText(6),
              "Save new elements only on exit or opening another DB");
}

// Every page in both languages, for looking at.
TEST_F(SettingsTest, ScreenshotsOfEveryPage) {
    // The two arrays run in parallel, and the loop's bound of 4 must change with them.
    const int pagesShown[] = {PAGE_MAIN, PAGE_STATUS_BAR, PAGE_TITLE, PAGE_SAVING_DB};
    const char* names[] = {"main", "status_bar", "title", "saving_db"};
    for (int language : {1, 2}) {
        // The language is set before open() because a dialog takes its texts when it is built.
        interfaceLanguage = language;
        open();
        dialog->move(0, 0);
        for (int i = 0; i < 4; i++) {
            ASSERT_TRUE(dialog->openPage(pagesShown[i]));
            settle();
            // The language suffix keeps the second round from overwriting the first: the title
            // page gives settings_title_en and then settings_title_pl.
            screenshot(std::string("settings_") + names[i] + (language == 2 ? "_pl" : "_en"), dialog);
        }
    }
}

}  // namespace
