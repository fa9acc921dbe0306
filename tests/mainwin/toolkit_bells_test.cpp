// The toolkit's own bells follow "Beep on errors": switched off by a real
// click in the settings, no window of the program rings them, neither the
// main window's question area in Input, nor the main window taking keys
// while the settings dialog blocks it, nor a read-only text of another
// window; switched on, each of them rings. The settings' shortcut fields
// take every key, so they ring neither way. Bells are counted at the X
// server.
#include "framework/button_push.h"
#include "framework/main_window_ids.h"
#include "gui/bell_counter.h"
#include "gui/find_widget.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "settingsdlg/settings.h"

#include <fxkeys.h>

#include <iostream>
#include <map>

namespace {

using gui::ModalSeam;

class ToolkitBells : public MainWindowTest {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nalwaysdefaultcat=1\nsplash=0\nwidth=760\nheight=520\nx=0\ny=0\n";
    }

    // The answers one after the other, each once the modal loop has handled
    // what the one before did.
    static ModalSeam::Answer inTurn(std::vector<ModalSeam::Answer> steps) {
        ModalSeam::Answer answer = steps.back();
        for (size_t i = steps.size() - 1; i-- > 0;) answer = ModalSeam::then(steps[i], answer);
        return answer;
    }

    // Opens the dialog of the menu entry with the real pointer and waits
    // until the armed answers have closed it.
    void throughMenu(FXSelector id) {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, id)) << id;
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); })) << id;
    }

    // A real click on the widget inside a modal dialog.
    ModalSeam::Answer clickOn(std::function<FXWindow*(FXTopWindow*)> find) {
        return [this, find](FXTopWindow* dialog) {
            FXWindow* target = find(dialog);
            EXPECT_NE(target, nullptr) << "nothing to click in " << dialog->getTitle().text();
            if (!target) return;
            input().focus(dialog);
            input().click(target);
        };
    }
};

FXCheckButton* beepCheck(FXTopWindow* dialog) {
    return static_cast<FXCheckButton*>(gui::findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXCheckButton)) && w->getSelector() == mainWindowIds::ID_BEEP;
    }));
}

// The first field of the Keyboard page: grade 0's first key.
FXTextField* shortcutField(FXTopWindow* dialog) {
    return static_cast<FXTextField*>(gui::findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == settings::ID_SHORTCUT_FIRST;
    }));
}

TEST_F(ToolkitBells, BeepOnErrorsSilencesOrRingsEveryBellOfTheToolkit) {
    openWindow(makeSample());
    gui::BellCounter bells(app());
    struct Key {
        FXuint code, state;
        const char* name;  // as the shortcut field shows it
    };
    const Key keys[] = {{KEY_c, CONTROLMASK, "Ctrl+C"},
                        {KEY_x, CONTROLMASK, "Ctrl+X"},
                        {KEY_5, CONTROLMASK, "Ctrl+5"},
                        {KEY_q, 0, "Q"},
                        {KEY_BackSpace, 0, "Back"}};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "Beep on errors on" : "Beep on errors off");
        std::map<std::string, int> rings, quiet;  // bells by case: where the toolkit rings, where it never does
        int start = 0;
        auto from = [&](FXTopWindow*) { start = bells.count(); };
        auto tally = [&](std::map<std::string, int>& into, const std::string& name) {
            return [&, name](FXTopWindow*) { into[name] = bells.count() - start; };
        };

        // The settings' main page: the check flips the option. On the Keyboard
        // page, keys first reach the main window, which keeps the keyboard as
        // no window manager gives it to the new dialog: the toolkit drops them
        // with a bell. Then the field takes them, each shown by its name.
        bool storedAsClicked = false, checkShowsIt = false;
        std::vector<std::string> fieldTexts;
        std::vector<ModalSeam::Answer> steps = {
            clickOn(beepCheck),
            [&](FXTopWindow* d) {
                storedAsClicked = app()->reg().readIntEntry("SETTINGS", "beep", 1) == (on ? 1 : 0);
                checkShowsIt = beepCheck(d)->getCheck() == (on ? TRUE : FALSE);
            },
            clickOn([](FXTopWindow* d) { return gui::findButton(d, "Keyboard"); }),
            [&](FXTopWindow*) { input().focus(window); },
        };
        for (const Key& k : keys) {
            steps.push_back(from);
            steps.push_back([&, k](FXTopWindow*) { input().tapKey(k.code, k.state); });
            steps.push_back(tally(rings, std::string("the blocked main window, ") + k.name));
        }
        steps.push_back(clickOn(shortcutField));
        for (const Key& k : keys) {
            steps.push_back(from);
            steps.push_back([&, k](FXTopWindow*) { input().tapKey(k.code, k.state); });
            steps.push_back(tally(quiet, std::string("the shortcut field, ") + k.name));
            steps.push_back([&](FXTopWindow* d) { fieldTexts.push_back(shortcutField(d)->getText().text()); });
        }
        steps.push_back(clickOn([](FXTopWindow* d) { return gui::findButton(d, "Close"); }));
        modals().arm(inTurn(steps));
        throughMenu(vd_window::ID_SETTINGS);
        EXPECT_TRUE(storedAsClicked) << "the click set \"beep\" in the options";
        EXPECT_TRUE(checkShowsIt);
        EXPECT_EQ(fieldTexts, (std::vector<std::string>{"Ctrl+C", "Ctrl+X", "Ctrl+5", "Q", "Back"}));

        // Input: the placeholder goes with the first BackSpace, then the area is empty.
        click(window->inputButton);
        ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_INPUT && window->questionArea->hasFocus(); }));
        input().focus(window);
        start = bells.count();
        for (int i = 0; i < 3; i++) input().tapKey(KEY_BackSpace);
        runUntilIdle();
        EXPECT_TRUE(runUntil([&] { return window->questionArea->getText().empty(); }));
        rings["the empty question area, BackSpace three times"] = bells.count() - start;
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_IDLE; }));

        // The general statistics: letters typed into their read-only text.
        modals().arm(inTurn({
            clickOn([](FXTopWindow* d) {
                return gui::findWidget(d, [](FXWindow* w) { return w->isMemberOf(FXMETACLASS(FXText)) && w->shown(); });
            }),
            from,
            [&](FXTopWindow*) { input().type("ab"); },
            tally(rings, "the statistics' read-only text, two letters"),
            ModalSeam::cancel(),
        }));
        throughMenu(vd_window::ID_GENERAL_STATISTICS);

        for (const auto& c : rings) {
            std::cerr << "beep " << on << ": " << c.first << ": " << c.second << " bells\n";
            if (on)
                EXPECT_GE(c.second, 1) << c.first;
            else
                EXPECT_EQ(c.second, 0) << c.first;
        }
        for (const auto& c : quiet) {
            std::cerr << "beep " << on << ": " << c.first << ": " << c.second << " bells\n";
            EXPECT_EQ(c.second, 0) << c.first;
        }
        EXPECT_EQ(rings.size(), 7u);
        EXPECT_EQ(quiet.size(), 5u);
    }
}

}  // namespace
