// The font, colour and file dialogs that the main window's commands open,
// reached by real clicks: each is the program's own, so the font dialog's
// and the settings' colour wells' button rows follow "buttonsorder" and the
// file lists show the image and audio icons (Import, Export, the image and
// sound pickers), in English and Polish.
#include "editor/media_picker.h"
#include "framework/button_row.h"
#include "framework/file_icons.h"
#include "gui/find_widget.h"
#include "language_fixture.h"
#include "menu_clicks.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

class ProgramDialogsTest : public LanguageWindowTest {
protected:
    std::string moreSettings() const override { return "buttonsorder=1\nsound_app_path=/bin/true\n"; }

    // A folder with an image, a sound and a text file for the file lists.
    std::string mediaFolder() {
        std::string folder = db + "media";
        mkdir(folder.c_str(), 0755);
        for (const char* name : {"picture.png", "voice.wav", "notes.txt"}) std::ofstream(folder + "/" + name) << "x";
        return folder;
    }

    // The answer to a file dialog: it is the program's own, and once its list
    // shows the media folder, the image and the sound have their own small
    // icons beside the text file's; then it is cancelled.
    gui::ModalSeam::Answer checkFileDialog(const std::string& folder, const std::string& shot) {
        return gui::ModalSeam::when(
            [folder](FXTopWindow* d) {
                EXPECT_TRUE(d->isMemberOf(FXMETACLASS(myFileDialog))) << d->getClassName();
                FXFileDialog* dialog = dynamic_cast<FXFileDialog*>(d);
                ASSERT_NE(dialog, nullptr);
                dialog->setPattern("*");
                dialog->setDirectory(folder.c_str());
            },
            [](FXTopWindow* d) {
                FXFileList* list = gui::findWidget<FXFileList>(d);
                return list && list->getNumItems() >= 3;
            },
            [this, shot](FXTopWindow* d) {
                FXFileList* list = gui::findWidget<FXFileList>(d);
                std::map<std::string, FXIcon*> icons;
                for (FXint i = 0; list && i < list->getNumItems(); i++)
                    icons[list->getItemFilename(i).text()] = list->getItemMiniIcon(i);
                for (const char* name : {"picture.png", "voice.wav", "notes.txt"})
                    EXPECT_EQ(icons.count(name), 1u) << name << " is not listed";
                EXPECT_NE(icons["picture.png"], icons["notes.txt"]) << "no image icon";
                EXPECT_NE(icons["voice.wav"], icons["notes.txt"]) << "no sound icon";
                EXPECT_NE(icons["picture.png"], icons["voice.wav"]);
                gui::saveScreenshot(app(), gui::screenshotFolder() + shot + suffix() + ".png", d);
                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            });
    }

    // Every check button of the dialog (the selector's "Scalable" and "All
    // Fonts") lies wholly inside it.
    static void expectWholeCheckButtons(FXTopWindow* dialog) {
        gui::findWidget(dialog, [dialog](FXWindow* w) {
            if (!w->isMemberOf(FXMETACLASS(FXCheckButton))) return false;
            FXint x, y;
            dialog->translateCoordinatesFrom(x, y, w->getParent(), w->getX(), w->getY());
            EXPECT_LE(x + w->getDefaultWidth(), dialog->getWidth()) << static_cast<FXCheckButton*>(w)->getText().text();
            return false;
        });
    }

    // Accept stands before Cancel in a dialog's row: the toolkit's own row
    // reads Cancel, Accept, and "buttonsorder" turns it round.
    void expectAcceptFirst(const std::vector<std::string>& buttons, const std::string& which) {
        auto at = [&](const char* label) { return std::find(buttons.begin(), buttons.end(), label) - buttons.begin(); };
        const char* accept = polish() ? " OK " : "Accept";
        const char* cancel = polish() ? "Anuluj" : "Cancel";
        ASSERT_LT(at(cancel), (long)buttons.size()) << which;
        ASSERT_LT(at(accept), (long)buttons.size()) << which << " " << ::testing::PrintToString(buttons);
        EXPECT_LT(at(accept), at(cancel)) << which;
    }

    // Clicks the menu entry and waits until every armed answer was used.
    void throughMenu(FXSelector id) {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, id)) << id;
        EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); })) << id;
    }
};

TEST_P(ProgramDialogsTest, FontDialogOfTheFontCommandsFollowsTheButtonOrder) {
    openWindow(makeSample());
    for (FXSelector id : {vd_window::ID_DEFAULT_QUESTION_FONT, vd_window::ID_INTERFACE_FONT}) {
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "font_dialog" + suffix() + ".png",
                                                [](FXTopWindow* d) {
                                                    EXPECT_TRUE(d->isMemberOf(FXMETACLASS(myFontDialog)))
                                                        << d->getClassName();
                                                    expectWholeCheckButtons(d);
                                                    d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                                                }));
        throughMenu(id);
        ASSERT_FALSE(modals().shown().empty());
        expectAcceptFirst(modals().shown().back().buttons, std::to_string(id));
    }
}

// A double click on a colour well of the settings' Colors page opens the
// colour selector: the program's, with its row in the order asked for. The
// well follows the colour picked in it, and Cancel brings the old one back.
TEST_P(ProgramDialogsTest, ColorDialogOfTheSettingsColorWellsFollowsTheButtonOrder) {
    openWindow(makeSample());
    FXColor before = theApp->grade0color, during = 0;
    FXTopWindow* settingsDialog = nullptr;
    auto gradeWell = [&] {
        return static_cast<FXColorWell*>(gui::findWidget(settingsDialog, [](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXColorWell)) && w->getSelector() == vd_window::ID_GRADE0_COLOR;
        }));
    };
    // The well is on the screen once its page is: the page switcher shows
    // only the current page, as it lays the dialog out.
    auto onScreen = [&](FXWindow* w) {
        for (; w && w != settingsDialog; w = w->getParent())
            if (!w->shown()) return false;
        return w != nullptr;
    };
    modals().arm(gui::ModalSeam::when(
        [&](FXTopWindow* d) {
            settingsDialog = d;
            input().focus(d);
            input().click(gui::findButton(d, text("Colors", "Kolory")));
        },
        [&](FXTopWindow*) { return onScreen(gradeWell()); },
        [&](FXTopWindow* d) {
            FXColorWell* well = gradeWell();
            input().focus(d);
            input().moveTo(well);
            for (int click = 0; click < 2; click++) {
                input().pressButton(1);
                input().releaseButton(1);
            }
        }));
    // The selector: a colour picked in it reaches the grade button at once.
    modals().arm(gui::ModalSeam::screenshot(
        gui::screenshotFolder() + "color_dialog" + suffix() + ".png", [&](FXTopWindow* d) {
            EXPECT_TRUE(d->isMemberOf(FXMETACLASS(myColorDialog))) << d->getClassName();
            FXColorSelector* selector = gui::findWidget<FXColorSelector>(d);
            ASSERT_TRUE(selector);
            selector->setRGBA(FXRGB(10, 200, 30));
            selector->handle(selector, FXSEL(SEL_COMMAND, FXColorSelector::ID_WELL_CHANGED),
                             (void*)(FXuval)FXRGB(10, 200, 30));
            during = theApp->grade0color;
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }));
    // Back in the settings once the selector closed.
    modals().arm(gui::ModalSeam::cancel());
    throughMenu(vd_window::ID_SETTINGS);
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[1].caption, text("Color Dialog", "Wybór koloru"));
    EXPECT_EQ(modals().shown()[2].caption, modals().shown()[0].caption);
    expectAcceptFirst(modals().shown()[1].buttons, "colour well");
    EXPECT_EQ(during, FXRGB(10, 200, 30));
    EXPECT_EQ(theApp->grade0color, before) << "Cancel gives the old colour back";
    EXPECT_EQ(window->gradeButtons[0]->getBackColor(), before);
}

TEST_P(ProgramDialogsTest, ImportAndExportFileDialogsShowMediaIcons) {
    openWindow(makeSample());
    std::string folder = mediaFolder();
    modals().arm(checkFileDialog(folder, "import_dialog"));
    throughMenu(vd_window::ID_IMPORT_FILE);
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));  // all categories
    modals().arm(checkFileDialog(folder, "export_dialog"));
    throughMenu(vd_window::ID_EXPORT_FILE);
}

// The pickers' "..." buttons open the file dialog inside the picker, which
// then comes back and is cancelled.
TEST_P(ProgramDialogsTest, ImageAndSoundPickersShowMediaIcons) {
    openWindow(makeSample());
    std::string folder = mediaFolder();
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));  // the new item's category
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INPUT), nullptr);
    for (FXSelector id : {vd_window::ID_IMAGES_DIALOG, vd_window::ID_SOUNDS_DIALOG}) {
        modals().arm([this](FXTopWindow* picker) {
            FXButton* pick = gui::findButton(picker, mediaPicker::ID_PICK_QUESTION);
            EXPECT_NE(pick, nullptr);
            input().focus(picker);
            if (pick) input().click(pick);
        });
        modals().arm(checkFileDialog(folder, id == vd_window::ID_IMAGES_DIALOG ? "image_picker" : "sound_picker"));
        modals().arm(gui::ModalSeam::cancel());
        FXButton* button = gui::findButton(window, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(runUntil([&] { return button->shown() && button->isEnabled(); }));
        input().focus(window);
        input().click(button);
        EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); })) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramDialogsTest, ::testing::Values(1, 2));

}  // namespace
