// The toolkit's colours, sizes and times: the program's own starting values,
// the setters (the toolkit's own, which the program relies on to write each
// value into the options store at once), and the
// base colour, back colour and normal font holding across a restart of the
// program through the options file.
#include "gui/gui_test.h"
#include <cstdlib>

namespace {

// Checks FXApp's settings in two ways. The first test walks a table of member function pointers:
// for each row it compares the starting value, calls the setter, then reads the new value back
// from both FXApp and the options store. The second test changes a few settings, saves them and
// starts a child process that runs only SecondRunTest, handing it the path of the options file in
// an environment variable. That child starts from the saved file and must find the same values.
struct Setting {
    const char* key;
    // In each row either the pair set and get or the pair setSize and getSize is filled and the
    // other pair is null. The null checks in the test and in current() choose by that.
    void (FXApp::*set)(FXuint);  // colours and times; sizes go through setSize
    void (FXApp::*setSize)(FXint);
    FXuint (FXApp::*get)() const;
    FXint (FXApp::*getSize)() const;
    FXuint initial;
    // Decides the changed value and how the store is read back: 'c' through readColorEntry, the
    // others as an unsigned number.
    char kind;  // 'c' colour, 's' size, 't' time
};

// Derived from the same base colour as the "basecolor" row, so a new starting base colour has to
// be entered here, in hiliteOfBase() and in that row.
FXColor shadowOfBase() {
    return makeShadowColor(FXRGB(212, 208, 200));
}
FXColor hiliteOfBase() {
    return makeHiliteColor(FXRGB(212, 208, 200));
}

// The rows run in order within one program, so a row's starting value is checked after the setters
// of all the rows above it have been called. A setter that also altered a later row's value would
// make that row fail.
const Setting settingsTable[] = {
    {"selmenubackcolor", &FXApp::setSelMenuBackColor, nullptr, &FXApp::getSelMenuBackColor, nullptr, FXRGB(10, 36, 106), 'c'},
    {"selmenutextcolor", &FXApp::setSelMenuTextColor, nullptr, &FXApp::getSelMenuTextColor, nullptr, FXRGB(255, 255, 255), 'c'},
    {"tipbackcolor", &FXApp::setTipbackColor, nullptr, &FXApp::getTipbackColor, nullptr, FXRGB(255, 255, 225), 'c'},
    {"tipforecolor", &FXApp::setTipforeColor, nullptr, &FXApp::getTipforeColor, nullptr, FXRGB(0, 0, 0), 'c'},
    {"selbackcolor", &FXApp::setSelbackColor, nullptr, &FXApp::getSelbackColor, nullptr, FXRGB(10, 36, 106), 'c'},
    {"selforecolor", &FXApp::setSelforeColor, nullptr, &FXApp::getSelforeColor, nullptr, FXRGB(255, 255, 255), 'c'},
    {"forecolor", &FXApp::setForeColor, nullptr, &FXApp::getForeColor, nullptr, FXRGB(0, 0, 0), 'c'},
    {"backcolor", &FXApp::setBackColor, nullptr, &FXApp::getBackColor, nullptr, FXRGB(255, 255, 255), 'c'},
    {"shadowcolor", &FXApp::setShadowColor, nullptr, &FXApp::getShadowColor, nullptr, shadowOfBase(), 'c'},
    {"hilitecolor", &FXApp::setHiliteColor, nullptr, &FXApp::getHiliteColor, nullptr, hiliteOfBase(), 'c'},
    {"basecolor", &FXApp::setBaseColor, nullptr, &FXApp::getBaseColor, nullptr, FXRGB(212, 208, 200), 'c'},
    {"bordercolor", &FXApp::setBorderColor, nullptr, &FXApp::getBorderColor, nullptr, FXRGB(0, 0, 0), 'c'},
    {"scrollbarsize", nullptr, &FXApp::setScrollBarSize, nullptr, &FXApp::getScrollBarSize, 15, 's'},
    {"wheellines", nullptr, &FXApp::setWheelLines, nullptr, &FXApp::getWheelLines, 10, 's'},
    {"dragdelta", nullptr, &FXApp::setDragDelta, nullptr, &FXApp::getDragDelta, 6, 's'},
    {"tiptime", &FXApp::setTooltipTime, nullptr, &FXApp::getTooltipTime, nullptr, 4000, 't'},
    {"tippause", &FXApp::setTooltipPause, nullptr, &FXApp::getTooltipPause, nullptr, 500, 't'},
    {"menupause", &FXApp::setMenuPause, nullptr, &FXApp::getMenuPause, nullptr, 400, 't'},
    {"animspeed", &FXApp::setAnimSpeed, nullptr, &FXApp::getAnimSpeed, nullptr, 10, 't'},
    {"blinkspeed", &FXApp::setBlinkSpeed, nullptr, &FXApp::getBlinkSpeed, nullptr, 700, 't'},
    {"scrolldelay", &FXApp::setScrollDelay, nullptr, &FXApp::getScrollDelay, nullptr, 600, 't'},
    {"scrollspeed", &FXApp::setScrollSpeed, nullptr, &FXApp::getScrollSpeed, nullptr, 40, 't'},
    {"clickspeed", &FXApp::setClickSpeed, nullptr, &FXApp::getClickSpeed, nullptr, 400, 't'},
    {"typingspeed", &FXApp::setTypingSpeed, nullptr, &FXApp::getTypingSpeed, nullptr, 600, 't'},
};

FXuint current(myApp* app, const Setting& s) {
    // Sizes are signed in FXApp; the cast lets every row be compared as FXuint.
    return s.get ? (app->*s.get)() : static_cast<FXuint>((app->*s.getSize)());
}

class ToolkitSettingsTest : public gui::GuiTest {};

// Names the options file of the first run for the second.
const char* const RESTART_FILE = "TESSAVORAN_TEST_RESTART_SETTINGS";

TEST_F(ToolkitSettingsTest, StartsWithTheProgramsValuesAndTheSettersStoreAtOnce) {
    EXPECT_EQ(app()->getNormalFont()->getFont(), "Lucida Sans Unicode [b&h],90");
    for (const Setting& s : settingsTable) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(current(app(), s), s.initial);
        // Must come before the setter, which creates the entry.
        EXPECT_FALSE(app()->reg().existingEntry("SETTINGS", s.key)) << "starting values are not stored";
        // The new value has to differ from the starting one to prove anything: scrollbarsize, for
        // example, goes from 15 to 22.
        const FXuint changed = s.kind == 'c' ? FXRGB(1, 2, 3) : s.initial + 7;
        if (s.set)
            (app()->*s.set)(changed);
        else
            (app()->*s.setSize)(static_cast<FXint>(changed));
        EXPECT_EQ(current(app(), s), changed);
        // The fallback 0 can never equal the changed value, so an entry that was not written fails
        // here.
        if (s.kind == 'c')
            EXPECT_EQ(app()->reg().readColorEntry("SETTINGS", s.key, 0), changed);
        else
            EXPECT_EQ(app()->reg().readUnsignedEntry("SETTINGS", s.key, 0), changed);
    }
}

TEST_F(ToolkitSettingsTest, ColoursAndFontHoldAcrossARestart) {
    app()->setBaseColor(FXRGB(40, 90, 160));
    app()->setBackColor(FXRGB(250, 240, 200));
    app()->setTypingSpeed(777);
    // The font is changed on the font object and not through an FXApp setter, hence the separate
    // look for its entry in the saved file below.
    app()->getNormalFont()->setFont("DejaVu Serif,120");
    // Without a saved file the second run would have nothing to start from, so the test stops
    // here.
    ASSERT_TRUE(app()->saveSettings());
    std::string settings = TempDir::read(gui().settingsPath());
    EXPECT_NE(settings.find("normalfont="), std::string::npos) << settings;

    EXPECT_EQ(gui::runTestsInChild("SecondRunTest.SecondRun", {{RESTART_FILE, gui().settingsPath()}}), 0);
}

// The second run of the program: a new process started from the options
// file the first run saved.
class SecondRunTest : public gui::GuiTest {
protected:
    // Needs the variable to be set; SetUp checks that before it starts the base class.
    std::string settings() const override { return TempDir::read(getenv(RESTART_FILE)); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so in an ordinary run of all the tests the base class is
        // not started and the test body does not run.
        if (!getenv(RESTART_FILE)) GTEST_SKIP() << "run by ColoursAndFontHoldAcrossARestart";
        gui::GuiTest::SetUp();
    }
};

TEST_F(SecondRunTest, SecondRun) {
    // These values repeat the ones set in ColoursAndFontHoldAcrossARestart; change them in both
    // places.
    EXPECT_EQ(app()->getBaseColor(), FXRGB(40, 90, 160));
    EXPECT_EQ(app()->getBackColor(), FXRGB(250, 240, 200));
    EXPECT_EQ(app()->getTypingSpeed(), 777u);
    EXPECT_EQ(app()->getNormalFont()->getFont(), "DejaVu Serif,120");
    // What was not set keeps the program's starting value.
    EXPECT_EQ(app()->getSelbackColor(), FXRGB(10, 36, 106));
}

}  // namespace
