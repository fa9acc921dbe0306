// The Help menu's four windows open over the main window with their titles
// and close with Escape; the auto-grab help names the user's cloze string
// as it is, even one holding a '%'.
#include "framework/help_window.h"
#include "main_window_fixture.h"
#include "mainwin/help_texts.h"

#include <fxkeys.h>

namespace {

// Runs once for each language setting, 1 and 2, and expects the Polish titles for 2. A round opens
// the main window on the sample folder and sends it the four help commands in turn; an answer
// armed beforehand takes a screenshot and presses Escape. A separate plain test looks into the
// help texts as strings, without opening a window.
class HelpTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
};

TEST_P(HelpTest, EveryWindowOpensAndCloses) {
    openWindow(makeSample());
    bool polish = GetParam() == 2;
    struct Entry {
        FXSelector id;
        const char* title;
        const char* name;
    };
    const Entry entries[] = {
        {vd_window::ID_HELP, polish ? "Pomoc" : "Help on Tessavoran", "help"},
        {vd_window::ID_HELP_AUTOGRAB,
         polish ? "Pomoc na temat trybu przechwytywania schowka" : "Help on Auto-Grab-Clipboard Mode", "help_clipboard"},
        {vd_window::ID_TIPS, polish ? "Rady" : "Hint and Tips", "tips"},
        {vd_window::ID_TERMS_OF_USE, polish ? "Licencja" : "License", "license"},
    };
    for (const Entry& e : entries) {
        std::string shot = gui::screenshotFolder() + e.name + (polish ? "_pl" : "_en") + ".png";
        // Armed before the command, because the help window is modal and handle() comes back only
        // once it has closed.
        modals().arm(gui::ModalSeam::screenshot(shot, gui::ModalSeam::key(KEY_Escape)));
        EXPECT_EQ(window->handle(app(), FXSEL(SEL_COMMAND, e.id), nullptr), 1);
        EXPECT_EQ(modals().shown().back().caption, e.title);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpTest, ::testing::Values(1, 2));

TEST(HelpTexts, ClozeStringIsTakenAsItIs) {
    // Passed through a format string, the %s would be taken as a conversion. find() gives -1 for a
    // missing text, so 0 or more means found.
    FXString text = clipboardModeHelpText("{%s?}");
    EXPECT_GE(text.find("\"{%s?}\""), 0);
    EXPECT_GE(tipsText().find("* Use your imagination"), 0);
}

}  // namespace
