// The About box: its build date from the compiler's date text, its texts in
// English and Polish with the Close button focused, and the road a user
// takes to it through the Help menu with the keyboard.
#include "mainwin/about_box.h"
#include "main_window_fixture.h"

#include <fxkeys.h>
#include <regex>

namespace {

TEST(BuildDate, ComesFromTheCompilersDateText) {
    struct Case {
        const char* compiler;
        const char* date;
    };
    const Case cases[] = {
        {"Jul 12 2013", "2013-07-12"},
        {"Jul  2 2013", "2013-07-02"},  // a day below 10 is led by a space
        {"Jan  1 2000", "2000-01-01"},
        {"Dec 31 1999", "1999-12-31"},
        {"Sep 30 2026", "2026-09-30"},
        {"Xyz 15 2020", "2020-00-15"},  // not a month: no number for it
    };
    for (const Case& c : cases) EXPECT_STREQ(buildDateFrom(c.compiler).text(), c.date) << c.compiler;
    std::string built = buildDate().text();
    EXPECT_TRUE(std::regex_match(built, std::regex("20[0-9]{2}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])"))) << built;
}

class AboutTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=520\nx=0\ny=0\n";
    }
    bool polish() const { return GetParam() == 2; }
};

TEST_P(AboutTest, ShowsTheProgramItsAuthorsAndWhatItDoes) {
    openWindow(makeSample());
    std::string version, description, close;
    bool closeFocused = false;
    std::string shot = gui::screenshotFolder() + (polish() ? "about_pl.png" : "about_en.png");
    modals().arm(gui::ModalSeam::screenshot(shot, [&](FXTopWindow* dialog) {
        aboutBox* box = static_cast<aboutBox*>(dialog);
        version = box->versionLabel->getText().text();
        description = box->descriptionLabel->getText().text();
        close = box->closeButton->getText().text();
        // The focus chain, as the X focus itself needs a window manager.
        FXWindow* focused = box;
        while (focused->getFocus()) focused = focused->getFocus();
        closeFocused = focused == box->closeButton;
        box->handle(box->closeButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    }));
    EXPECT_EQ(window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ABOUT), nullptr), 1);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "O Tessavoran" : "About Tessavoran");
    EXPECT_EQ(version.rfind(std::string("Tessavoran 1.5.3, ") + buildDate().text() + "\n", 0), 0u) << version;
    // The line kept out of the plain strings comes back whole.
    EXPECT_NE(version.find(polish() ? "Z podziękowaniami dla wszystkich, którzy codziennie uczą się choć trochę."
                                    : "With thanks to everyone who learns a little every day."),
              std::string::npos)
        << version;
    const char* what =
        polish() ? "Tessavoran jest programem, który pomaga efektywnie zapamiętywać informacje w formie "
                   "pytanie-odpowiedź.\nOprogramowanie używa sztucznej sieci neuronowej, która dopasowuje się do "
                   "modelu pamięciowego użytkownika\naby wyznaczać powtórki na dni, w których dana informacja będzie "
                   "już bliska zapomnienia.\nTessavoran pomaga uzyskać maksimum efektów przy minimum czasu "
                   "poświęconego na naukę."
                 : "Tessavoran is a program that helps to memorize information in question-answer format.\nThe "
                   "software uses an artificial neural network, which gradually grasps user's forgetting curve,\nto "
                   "schedule reviews of every information for a day when user will be close to forgetting it.\n"
                   "Tessavoran helps us to achieve maximum effects with minimum time spend on learning.";
    EXPECT_EQ(description.rfind(what, 0), 0u) << description;
    for (const char* library : {"FOX Toolkit 1.6.", "zlib ", "minizip"})
        EXPECT_NE(description.find(library), std::string::npos) << library;
    EXPECT_EQ(close, polish() ? "Zamknij" : "Close");
    EXPECT_TRUE(closeFocused);
    // Both links lead to web pages.
    EXPECT_EQ(std::string(productWebsite()), polish() ? "https://www.tessavoran.net/pl/" : "https://www.tessavoran.net/");
}

// Help menu by its hot key, the About entry by its letter, Return on the
// focused Close: all through the X server.
TEST_P(AboutTest, OpensFromTheHelpMenuByKeyboardAndClosesWithReturn) {
    openWindow(makeSample());
    input().focus(window);
    modals().arm([&](FXTopWindow* dialog) {
        input().focus(dialog);
        input().tapKey(KEY_Return);
    });
    input().tapKey(polish() ? KEY_c : KEY_p, ALTMASK);
    ASSERT_TRUE(runUntil([this] { return window->menuEntry(vd_window::ID_ABOUT)->getParent()->shown(); }));
    input().tapKey(polish() ? KEY_o : KEY_b, ALTMASK);
    EXPECT_TRUE(runUntil([&] { return modals().shown().size() == 1 && !app()->getModalWindow(); }));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "O Tessavoran" : "About Tessavoran");
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutTest, ::testing::Values(1, 2));

}  // namespace
