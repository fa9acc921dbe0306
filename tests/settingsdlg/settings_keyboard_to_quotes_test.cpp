// The Keyboard, Grades, Difficult Items, Duplicates, Colors, Multimedia and
// Quotes pages of the settings dialog: a shortcut captured from real key
// presses and bound in the main window, the refused keys, every page's
// fields applied and read back after a restart, the sound player chosen
// through its field's menu, and the pages' screenshots.
#include "engine/ann.h"
#include "engine/paths.h"
#include "framework/shortcuts.h"
#include "gui/bell_counter.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/popup_click.h"
#include "settings_fixture.h"
#include "settingsdlg/quotes_file.h"
#include <cstdlib>
#include <cstring>
#include <fxkeys.h>

namespace {

const char* const RESTART_FILE = "TESSAVORAN_PAGES_RESTART_FILE";
const char* const RESTART_DATA = "TESSAVORAN_PAGES_RESTART_DATA";
const FXuint CTRL = CONTROLMASK << 16, ALT = ALTMASK << 16;

// The stand-in main window, noting the shortcut calls with their arguments.
class shortcutRecorder : public fakeMainWindow {
public:
    using fakeMainWindow::fakeMainWindow;
    struct call {
        std::string name;
        FXHotKey code;
        int fieldId;
        std::string text;
        bool operator==(const call& o) const {
            return name == o.name && code == o.code && fieldId == o.fieldId && text == o.text;
        }
    };
    std::vector<call> shortcutCalls;
    void setShortcut(FXHotKey code, int fieldId, const char* text) override {
        fakeMainWindow::setShortcut(code, fieldId, text);
        shortcutCalls.push_back({"set", code, fieldId, text});
    }
    void clearShortcut(FXHotKey code, int fieldId) override {
        fakeMainWindow::clearShortcut(code, fieldId);
        shortcutCalls.push_back({"clear", code, fieldId, ""});
    }
};

std::ostream& operator<<(std::ostream& os, const shortcutRecorder::call& c) {
    return os << c.name << "(" << std::hex << c.code << std::dec << ", " << c.fieldId << ", \"" << c.text << "\")";
}

class SettingsPagesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        delete main;
        recorder = new shortcutRecorder(app());
        main = recorder;
        main->create();
        main->show(PLACEMENT_SCREEN);
        // The database folder, where the quotes file lives.
        std::string dir = dataDir();
        strncpy(path_to_data_dir, dir.c_str(), sizeof(path_to_data_dir) - 1);
    }
    virtual std::string dataDir() { return gui().folder().path() + "/"; }

    FXTextField* shortcutField(int slot) {
        return static_cast<FXTextField*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXTextField)) &&
                   w->getSelector() == (FXSelector)(settings::ID_SHORTCUT_FIRST + slot);
        }));
    }
    // A field's text committed, as when it loses the focus after a change.
    void commit(FXTextField* field, const char* text) {
        field->setText(text);
        field->getTarget()->handle(field, FXSEL(SEL_COMMAND, field->getSelector()), (void*)text);
        update();
    }
    // Enter in a field bound to a data target.
    static void enter(FXTextField* field, const char* text) {
        field->setText(text);
        field->getTarget()->handle(field, FXSEL(SEL_COMMAND, field->getSelector()), (void*)text);
    }
    void showTab(int tab) {
        FXTabBook* book = gui::findWidget<FXTabBook>(dialog);
        book->setCurrent(tab);
        update();
    }
    // The field bound to the data target of grade k's padding or weight.
    FXTextField* boundField(FXSelector targetId, int grade) {
        int seen = 0;
        FXTextField* found = nullptr;
        gui::findWidget(dialog, [&](FXWindow* w) {
            if (!w->isMemberOf(FXMETACLASS(FXTextField)) || !w->getTarget() ||
                !w->getTarget()->isMemberOf(FXMETACLASS(FXDataTarget)))
                return false;
            if (static_cast<FXDataTarget*>(w->getTarget())->getSelector() != targetId) return false;
            // Rows run from grade 5 down to grade 0.
            if (seen++ == 5 - grade) found = static_cast<FXTextField*>(w);
            return found != nullptr;
        });
        return found;
    }
    // A real click into a field once the dialog is on the screen; true
    // when the field got the focus.
    // Returns once the click is handled: the toolkit grabs the pointer with
    // the time of the press it handles, and the server refuses a time older
    // than the press of a click sent meanwhile.
    bool clickInto(FXTextField* field) {
        settle();
        input().focus(dialog);
        input().click(field);
        runUntilIdle();
        return runUntil([&] { return field->hasFocus(); });
    }
    shortcutRecorder* recorder = nullptr;
};

// Ctrl+K pressed on the X server in the "Knowledge mngr:" field is shown as
// its name; leaving the field binds it to the slot in the main window and
// takes it from "Change back. color:", which had it. Escape in the field that
// shows "Esc" empties it, and leaving it removes that shortcut.
TEST_F(SettingsPagesTest, RealKeysAreCapturedAndBoundWhenTheFieldIsLeft) {
    ASSERT_EQ(app()->shortCuts->codes[31], CTRL | 'G');
    ASSERT_EQ(app()->shortCuts->codes[51], CTRL | 'K');
    ASSERT_EQ(app()->shortCuts->codes[16], (FXHotKey)KEY_Escape);
    open();
    dialog->openPage(PAGE_KEYBOARD);
    showTab(2);
    FXTextField* knowledge = shortcutField(31);
    FXTextField* color = shortcutField(51);
    FXTextField* stop = shortcutField(16);
    EXPECT_EQ(knowledge->getText(), "Ctrl+G");
    EXPECT_EQ(color->getText(), "Ctrl+K");
    EXPECT_EQ(stop->getText(), "Esc");

    ASSERT_TRUE(clickInto(knowledge));
    input().tapKey(KEY_k, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return knowledge->getText() == "Ctrl+K"; })) << knowledge->getText().text();
    EXPECT_TRUE(recorder->shortcutCalls.empty());  // nothing bound while the field has the focus

    ASSERT_TRUE(clickInto(stop));
    ASSERT_TRUE(runUntil([&] { return recorder->shortcutCalls.size() == 2; }));
    typedef shortcutRecorder::call call;
    EXPECT_EQ(recorder->shortcutCalls[0], (call{"clear", CTRL | 'G', 51 + 81, ""}));
    EXPECT_EQ(recorder->shortcutCalls[1], (call{"set", CTRL | 'K', 31 + 81, "Ctrl+K"}));
    EXPECT_EQ(app()->shortCuts->codes[31], CTRL | 'K');
    EXPECT_EQ(app()->shortCuts->codes[51], 0u);
    EXPECT_EQ(app()->shortCuts->find(CTRL | 'K'), 32);
    ASSERT_TRUE(runUntil([&] { return color->getText().empty(); }));

    // Escape twice: the field empties instead of closing the dialog.
    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return stop->getText().empty(); }));
    runUntilIdle();
    EXPECT_TRUE(dialog->shown());
    ASSERT_TRUE(clickInto(knowledge));
    ASSERT_TRUE(runUntil([&] { return recorder->shortcutCalls.size() == 3; }));
    EXPECT_EQ(recorder->shortcutCalls[2], (call{"clear", KEY_Escape, 16 + 81, ""}));
    EXPECT_EQ(app()->shortCuts->codes[16], 0u);

    // Saved with the options.
    closeAndDestroy();
    EXPECT_NE(savedOptions().find(app()->shortCuts->toText().text()), std::string::npos);
}

// The four keys of every text field are refused with the bell and the field
// shows the slot's shortcut again; modifiers without a key clear the slot in
// the main window too; the four fixed fields cannot be edited.
TEST_F(SettingsPagesTest, ReservedKeysAreRefusedAndModifiersAloneClear) {
    open();
    dialog->openPage(PAGE_KEYBOARD);
    showTab(3);
    FXTextField* bold = shortcutField(45);
    ASSERT_EQ(bold->getText(), "Ctrl+B");
    for (const char* reserved : {"Ctrl+C", "Ctrl+A", "Ctrl+V", "Ctrl+X"}) {
        gui::BellCounter bells(app());
        commit(bold, reserved);
        EXPECT_EQ(bells.count(), 1) << reserved;
        EXPECT_EQ(bold->getText(), "Ctrl+B") << reserved;
    }
    EXPECT_EQ(app()->shortCuts->codes[45], CTRL | 'B');
    EXPECT_TRUE(recorder->shortcutCalls.empty());

    // Ctrl+Shift+C is no editing key.
    commit(bold, "Ctrl+Shift+C");
    EXPECT_EQ(app()->shortCuts->codes[45], CTRL | (SHIFTMASK << 16) | 'C');
    EXPECT_EQ(bold->getText(), "Ctrl+Shift+C");

    commit(bold, "Ctrl+");
    typedef shortcutRecorder::call call;
    ASSERT_EQ(recorder->shortcutCalls.size(), 3u);
    EXPECT_EQ(recorder->shortcutCalls[2], (call{"clear", CTRL | (SHIFTMASK << 16) | 'C', 45 + 81, ""}));
    EXPECT_EQ(app()->shortCuts->codes[45], 0u);
    EXPECT_EQ(bold->getText(), "");

    for (const char* fixed : {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}) {
        FXTextField* field = static_cast<FXTextField*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXTextField)) && static_cast<FXTextField*>(w)->getText() == fixed;
        }));
        ASSERT_NE(field, nullptr) << fixed;
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->getTarget(), nullptr);
        EXPECT_EQ(field->getTipText(), "This shortcut cannot be changed.");
    }
}

// Every page's fields changed through the dialog, in force at once or on
// closing, saved, and read by the next run of the program.
TEST_F(SettingsPagesTest, EveryFieldIsAppliedSavedAndReadAfterARestart) {
    std::string imagesElsewhere = gui().folder().path() + "/pictures";
    open();
    // Keyboard.
    commit(shortcutField(33), "Alt+K");
    // Grades.
    pick(list(settings::ID_GRADE_HEIGHTS), 1);
    EXPECT_TRUE(app()->auto_scalling_grades_height);
    EXPECT_TRUE(main->called("relayoutGradeButtons"));
    enter(boundField(settings::ID_PADDING, 5), "400");
    enter(boundField(settings::ID_PADDING, 2), "-3");
    enter(boundField(settings::ID_PADDING, 0), "12");
    EXPECT_EQ(app()->gr5_pad, 300);
    EXPECT_EQ(app()->gr2_pad, 0);
    EXPECT_EQ(app()->gr0_pad, 12);
    enter(boundField(settings::ID_WEIGHT, 5), "200");
    enter(boundField(settings::ID_WEIGHT, 3), "93");
    int weights[6];
    get_grade_multipliers(weights);
    EXPECT_EQ(weights[5], 150);
    EXPECT_EQ(weights[3], 93);
    update();
    EXPECT_EQ(boundField(settings::ID_WEIGHT, 5)->getText(), "150");
    // Difficult items, read on closing.
    dialog->difIntervalField->setText("7");
    dialog->difRepetitionsField->setText("");
    // Duplicates, at once.
    EXPECT_FALSE(dialog->duplicateNote->shown());
    pick(list(settings::ID_DUPLICATES), 2);
    EXPECT_TRUE(dialog->duplicateNote->shown());
    pick(list(settings::ID_QUEUE_DUPLICATES), 1);
    EXPECT_EQ(app()->removeexactduplicates, 2);
    EXPECT_EQ(app()->removeexactqueueduplicates, 1);
    // Multimedia.
    dialog->soundAppField->setText("/usr/bin/paplay");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    pick(list(settings::ID_IMAGES_HANDLING), 1);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Note About Web-links");
    pick(list(settings::ID_SOUNDS_HANDLING), 1);
    dialog->imagesDirField->setText(imagesElsewhere.c_str());
    dialog->soundsDirField->setText("media\\sounds");
    pick(list(settings::ID_SHRINK), 4);
    pick(list(settings::ID_SIZE_LIMIT), 4);
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_shrink_above_kib", 0), 300);
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_filesize_limit_kib", 0), 1024);
    // Quotes: custom quotes for a database without a file start empty.
    ASSERT_TRUE(app()->quotes);
    toggle(check(settings::ID_CUSTOM_QUOTES));
    EXPECT_TRUE(app()->custom_quotes);
    EXPECT_TRUE(FXStat::isFile(quotesFilePath(path_to_data_dir)));
    EXPECT_EQ(dialog->quotesText->getText(), "");
    dialog->quotesText->setText("Cytat — zażółć gęślą jaźń\nSecond quote");

    closeAndDestroy();
    EXPECT_EQ(app()->dif_interval, 7);
    EXPECT_EQ(app()->dif_repetitions, 0);
    EXPECT_EQ(app()->sound_app_path, "/usr/bin/paplay");
    EXPECT_EQ(app()->imgs_from_internet_path, FXString((imagesElsewhere + "/").c_str()));
    EXPECT_EQ(app()->snds_from_internet_path, "media/sounds/");
    EXPECT_EQ(read_file(quotesFilePath(path_to_data_dir).text()), "Cytat — zażółć gęślą jaźń\nSecond quote");
    EXPECT_TRUE(main->called("setCustomQuotes"));
    EXPECT_EQ(modals().shown().size(), 1u);

    EXPECT_EQ(gui::runTestsInChild("SettingsPagesSecondRunTest.ReadsWhatThePagesSaved",
                                   {{RESTART_FILE, gui().settingsPath()}, {RESTART_DATA, dataDir()}}),
              0);
}

class SettingsPagesSecondRunTest : public SettingsPagesTest {
protected:
    std::string settings() const override { return read_file(getenv(RESTART_FILE)); }
    std::string dataDir() override { return getenv(RESTART_DATA); }
    void SetUp() override {
        if (!getenv(RESTART_FILE)) GTEST_SKIP() << "run by EveryFieldIsAppliedSavedAndReadAfterARestart";
        SettingsPagesTest::SetUp();
    }
};

TEST_F(SettingsPagesSecondRunTest, ReadsWhatThePagesSaved) {
    EXPECT_EQ(app()->shortCuts->codes[33], ALT | 'K');
    EXPECT_TRUE(app()->auto_scalling_grades_height);
    EXPECT_EQ(app()->gr5_pad, 300);
    EXPECT_EQ(app()->gr2_pad, 0);
    EXPECT_EQ(app()->gr0_pad, 12);
    int weights[6];
    get_grade_multipliers(weights);
    EXPECT_EQ(weights[5], 150);
    EXPECT_EQ(weights[3], 93);
    EXPECT_EQ(app()->dif_interval, 7);
    EXPECT_EQ(app()->dif_repetitions, 0);
    EXPECT_EQ(app()->removeexactduplicates, 2);
    EXPECT_EQ(app()->removeexactqueueduplicates, 1);
    EXPECT_EQ(app()->sound_app_path, "/usr/bin/paplay");
    EXPECT_EQ(app()->images_handling, 1);
    EXPECT_EQ(app()->sounds_handling, 1);
    EXPECT_EQ(app()->snds_from_internet_path, "media/sounds/");
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_shrink_above_kib", 0), 300);
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_filesize_limit_kib", 0), 1024);
    EXPECT_TRUE(app()->custom_quotes);

    // The dialog opens on what was saved.
    open();
    EXPECT_EQ(shortcutField(33)->getText(), "Alt+K");
    EXPECT_EQ(boundField(settings::ID_PADDING, 5)->getText(), "300");
    EXPECT_EQ(boundField(settings::ID_WEIGHT, 5)->getText(), "150");
    EXPECT_EQ(list(settings::ID_GRADE_HEIGHTS)->getCurrentItem(), 1);
    EXPECT_EQ(dialog->difIntervalField->getText(), "7");
    EXPECT_EQ(dialog->difRepetitionsField->getText(), "0");
    EXPECT_TRUE(dialog->duplicateNote->shown());
    EXPECT_EQ(list(settings::ID_DUPLICATES)->getCurrentItem(), 2);
    EXPECT_EQ(list(settings::ID_SIZE_LIMIT)->getCurrentItem(), 4);
    EXPECT_EQ(list(settings::ID_SHRINK)->getCurrentItem(), 4);
    EXPECT_EQ(dialog->soundAppField->getText(), "/usr/bin/paplay");
    EXPECT_EQ(dialog->soundsDirField->getText(), "media/sounds/");
    EXPECT_FALSE(dialog->soundsDirField->isEnabled());  // sounds are linked
    EXPECT_EQ(dialog->quotesText->getText(), "Cytat — zażółć gęślą jaźń\nSecond quote");
    EXPECT_TRUE(check(settings::ID_CUSTOM_QUOTES)->getCheck());
}

// A new interface colour shows in the dialog at once (lists' drop-down
// buttons included, text fields' editing areas excepted) and goes to the main
// window; "Set To Defaults" restores all eight colours in one step.
TEST_F(SettingsPagesTest, ColoursReachTheDialogAndTheMainWindow) {
    app()->grades_buttons_mode = 2;
    open();
    dialog->openPage(PAGE_COLORS);
    // In letter mode the well under "A:" is grade 5's.
    FXLabel* a = static_cast<FXLabel*>(gui::findWidget(dialog->colorWells[0]->getParent(), [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXLabel)) && static_cast<FXLabel*>(w)->getText() == "A:";
    }));
    ASSERT_NE(a, nullptr);
    FXWindow* under = a;
    for (int k = 0; k < 4; k++) under = under->getNext();
    EXPECT_EQ(under, dialog->colorWells[6]);
    EXPECT_EQ(dialog->colorWells[6]->getSelector(), (FXSelector)mainWindowIds::ID_GRADE5_COLOR);

    FXColor field = dialog->softLimitField->getBackColor();
    const FXColor pink = FXRGB(250, 200, 220);
    dialog->handle(dialog->colorWells[3], FXSEL(SEL_COMMAND, settings::ID_INTERFACE_COLOR), (void*)(FXuval)pink);
    EXPECT_TRUE(main->commanded(mainWindowIds::ID_BASE_COLOR));
    EXPECT_EQ(dialog->closeButton->getBackColor(), pink);
    EXPECT_EQ(dialog->pageColumn->getBackColor(), pink);
    EXPECT_EQ(dialog->softLimitField->getBaseColor(), pink);
    EXPECT_EQ(dialog->softLimitField->getBackColor(), field);
    FXWindow* dropDown = gui::findWidget<FXMenuButton>(dialog->netModeList);
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->getBackColor(), pink);
    EXPECT_NE(dialog->netModeList->getBackColor(), pink);
    EXPECT_EQ(dialog->quotesText->verticalScrollBar()->getBackColor(), pink);
    EXPECT_NE(dialog->quotesText->getBackColor(), pink);

    main->commands.clear();
    FXButton* defaults = gui::findButton(dialog, "Set To Defaults");
    ASSERT_NE(defaults, nullptr);
    // The Grades page has a button of that name too: the one sending the colours.
    defaults = static_cast<FXButton*>(gui::findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXButton)) && w->getSelector() == (FXSelector)settings::ID_DEFAULT_COLORS;
    }));
    defaults->getTarget()->handle(defaults, FXSEL(SEL_COMMAND, defaults->getSelector()), nullptr);
    const FXColor expected[8] = {0xFF8BC3FE, 0xFFB5DBF2, 0xFFABDFE2, 0xFFC8D0D4,
                                 0xFFB9E5D1, 0xFFCADFB2, 0xFFE2E0C0, 0xFFFFFFFF};
    for (int k = 0; k < 8; k++) EXPECT_EQ(dialog->colorWells[k]->getRGBA(), expected[k]) << k;
    EXPECT_EQ(main->commands,
              (std::vector<FXSelector>{mainWindowIds::ID_GRADE0_COLOR, mainWindowIds::ID_GRADE1_COLOR,
                                       mainWindowIds::ID_GRADE2_COLOR, mainWindowIds::ID_BASE_COLOR,
                                       mainWindowIds::ID_GRADE3_COLOR, mainWindowIds::ID_GRADE4_COLOR,
                                       mainWindowIds::ID_GRADE5_COLOR, mainWindowIds::ID_BACK_COLOR}));
    EXPECT_EQ(dialog->closeButton->getBackColor(), 0xFFC8D0D4u);
}

// The media limits: greyed while media are not synchronised; 1MiB refused
// while the server does not shrink; a folder chosen inside the database
// folder is kept relative.
TEST_F(SettingsPagesTest, MediaLimitsAndFolders) {
    app()->sync_multimedia_during_netsync = false;
    app()->reg().writeIntEntry("Network", "media_filesize_limit_kib", 500);
    open();
    dialog->openPage(PAGE_MULTIMEDIA);
    EXPECT_FALSE(list(settings::ID_SIZE_LIMIT)->isEnabled());
    EXPECT_FALSE(list(settings::ID_SHRINK)->isEnabled());
    EXPECT_FALSE(dialog->shrinkInfoButton->isEnabled());
    app()->sync_multimedia_during_netsync = true;
    update();
    EXPECT_TRUE(list(settings::ID_SIZE_LIMIT)->isEnabled());
    EXPECT_TRUE(dialog->shrinkInfoButton->isEnabled());
    EXPECT_EQ(list(settings::ID_SIZE_LIMIT)->getCurrentItem(), 2);  // 500 has no row

    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    pick(list(settings::ID_SIZE_LIMIT), 4);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Too Big");
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_filesize_limit_kib", 0), 500);
    update();
    EXPECT_EQ(list(settings::ID_SIZE_LIMIT)->getCurrentItem(), 2);
    pick(list(settings::ID_SHRINK), 5);
    pick(list(settings::ID_SIZE_LIMIT), 5);
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_filesize_limit_kib", 0), 2048);
    pick(list(settings::ID_SHRINK), 0);  // off: the limit comes down
    EXPECT_EQ(app()->reg().readIntEntry("Network", "media_filesize_limit_kib", 0), 600);

    // Typing in the field opens nothing; the menu's entry opens the chooser.
    std::string inside = std::string(path_to_data_dir) + "imgs2";
    ASSERT_EQ(mkdir(inside.c_str(), 0755), 0);
    dialog->handle(dialog->imagesDirField, FXSEL(SEL_COMMAND, settings::ID_IMAGES_DIR), (void*)"typed");
    modals().arm([&](FXTopWindow* chooser) {
        static_cast<FXDirDialog*>(chooser)->setDirectory(inside.c_str());
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    dialog->handle(dialog, FXSEL(SEL_COMMAND, settings::ID_IMAGES_DIR), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Setting Directory for Saved Images");
    EXPECT_EQ(dialog->imagesDirField->getText(), "imgs2/");
    EXPECT_EQ(dialog->imagesDirPrefix->getText(), FXString(path_to_data_dir));
    modals().arm([&](FXTopWindow* chooser) {
        static_cast<FXDirDialog*>(chooser)->setDirectory("/tmp");
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    dialog->handle(dialog, FXSEL(SEL_COMMAND, settings::ID_IMAGES_DIR), nullptr);
    EXPECT_EQ(dialog->imagesDirField->getText(), "/tmp/");
    EXPECT_EQ(dialog->imagesDirPrefix->getText(), "");
}

// The sound player field's menu, opened by a real right click: it holds the
// keyboard, so Escape closes it; its "Set Application" chooses a program
// whose path has blanks, which the field takes quoted, and that setting
// then plays a sound, the program given the file alone.
TEST_F(SettingsPagesTest, SoundPlayerChosenThroughTheFieldMenuIsQuotedAndPlays) {
    TempDir programs;
    std::string folder = programs.path() + "/My Player";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string record = programs.file("played");
    write_file(folder + "/play", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record + ".tmp\"\nmv \"" + record + ".tmp\" \"" +
                                     record + "\"\n",
               0755);
    open();
    ASSERT_TRUE(dialog->openPage(PAGE_MULTIMEDIA));
    settle();
    FXTextField* field = dialog->soundAppField;
    field->setText("typed");
    // The right clicks go where a left click has reached the field, over any
    // window that came up meanwhile.
    ASSERT_TRUE(clickInto(field));

    // Escape closes the menu and chooses nothing.
    gui::InputGrabs underMenu;
    bool menuLeftOpen = false;
    std::unique_ptr<gui::Later> guard;
    auto menuUp = [this] {
        FXWindow* modal = app()->getModalWindow();
        return modal && modal->isMemberOf(FXMETACLASS(FXMenuPane));
    };
    bool menuSeen = false;
    gui::Later escape(app(), menuUp, [&] {
        if (!menuUp()) return;
        menuSeen = true;
        underMenu = gui::inputGrabs(app());
        input().tapKey(KEY_Escape);
        // Should Escape not reach it, the menu is closed here, so that the test goes on.
        guard.reset(new gui::Later(app(), patienceMs, [&] {
            FXWindow* open = app()->getModalWindow();
            if (!open || !open->isMemberOf(FXMETACLASS(FXMenuPane))) return;
            menuLeftOpen = true;
            static_cast<FXMenuPane*>(open)->popdown();
        }));
    });
    input().pressButton(3);
    input().releaseButton(3);
    ASSERT_TRUE(runUntil([&] { return menuSeen && !menuUp(); }));
    EXPECT_TRUE(underMenu.keyboard) << "the menu holds the keyboard while it is up";
    EXPECT_FALSE(menuLeftOpen) << "Escape did not close the menu";
    EXPECT_EQ(field->getText(), "typed");

    gui::PopupClick entry(app(), input(), [](FXMenuCommand* c) { return c->getText() == "Set Application"; });
    modals().arm([&](FXTopWindow* chooser) {
        static_cast<FXFileDialog*>(chooser)->setFilename((folder + "/play").c_str());
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ASSERT_TRUE(clickInto(field));
    ASSERT_TRUE(entry.rightClickThrough(modals()));
    entry.expectMenuLetGo();
    EXPECT_EQ(modals().shown().back().caption, "Setting Application That Will Handle Sound Files");
    EXPECT_EQ(field->getText(), ("\"" + folder + "/play\"").c_str());

    closeAndDestroy();
    std::string sound = programs.write("-voice.wav", "RIFF");
    app()->playSound(sound.c_str());
    EXPECT_TRUE(runUntil([&] { return read_file(record) == sound + "|"; })) << read_file(record);
}

// With the start-up quote off the custom check is greyed and unticked while
// its option keeps its value; restoring the built-in quotes and closing
// writes them; closing with custom quotes off leaves the file alone.
TEST_F(SettingsPagesTest, QuotesFollowTheirSwitches) {
    write_file(quotesFilePath(path_to_data_dir).text(), "mine\r\nyours\r\n");
    app()->custom_quotes = true;
    open();
    EXPECT_EQ(dialog->quotesText->getText(), "mine\nyours\n");
    toggle(check(mainWindowIds::ID_QUOTES_ON_START));
    EXPECT_TRUE(main->commanded(mainWindowIds::ID_QUOTES_ON_START));
    app()->quotes = false;  // what the main window does with that command
    update();
    EXPECT_FALSE(check(settings::ID_CUSTOM_QUOTES)->isEnabled());
    EXPECT_FALSE(check(settings::ID_CUSTOM_QUOTES)->getCheck());
    EXPECT_FALSE(dialog->quotesText->isEditable());
    EXPECT_TRUE(app()->custom_quotes);
    app()->quotes = true;
    update();
    EXPECT_TRUE(check(settings::ID_CUSTOM_QUOTES)->getCheck());
    EXPECT_TRUE(dialog->quotesText->isEditable());

    FXButton* restore = gui::findButton(dialog, "Restore default quotes");
    restore->getTarget()->handle(restore, FXSEL(SEL_COMMAND, restore->getSelector()), nullptr);
    EXPECT_EQ(dialog->quotesText->getText(), builtInQuotes());
    closeAndDestroy();
    EXPECT_EQ(read_file(quotesFilePath(path_to_data_dir).text()), builtInQuotes().text());

    write_file(quotesFilePath(path_to_data_dir).text(), "kept");
    open();
    toggle(check(settings::ID_CUSTOM_QUOTES));
    EXPECT_FALSE(app()->custom_quotes);
    EXPECT_EQ(dialog->quotesText->getText(), builtInQuotes());
    main->calls.clear();
    closeAndDestroy();
    EXPECT_EQ(read_file(quotesFilePath(path_to_data_dir).text()), "kept");
    EXPECT_FALSE(main->called("setCustomQuotes"));
}

// Pictures of the seven pages in English and in Polish, for a person to look at.
TEST_F(SettingsPagesTest, ScreenshotsOfThePages) {
    const int pages[] = {PAGE_KEYBOARD, PAGE_GRADES, PAGE_DIFFICULT_ITEMS, PAGE_DUPLICATES,
                         PAGE_COLORS,   PAGE_MULTIMEDIA, PAGE_QUOTES};
    app()->removeexactduplicates = 1;
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        open();
        for (int page : pages) {
            dialog->openPage(page);
            for (int tab = 0; tab < (page == PAGE_KEYBOARD ? 4 : 1); tab++) {
                if (page == PAGE_KEYBOARD) showTab(tab);
                input().focus(dialog);
                update();
                settle();
                std::string name = "settings_page" + std::to_string(page) + "_" + std::to_string(tab) +
                                   (language == 2 ? "_pl" : "_en");
                EXPECT_FALSE(screenshot(name, dialog).empty());
            }
        }
        delete dialog;
        dialog = nullptr;
    }
}

}  // namespace
