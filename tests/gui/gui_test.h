// The GoogleTest fixture of the window tests: a started application, the
// modal seam, real input, and the failures of the seam turned into test
// failures at the end. See README.md in this folder.
#pragma once
#include "gui/bell_counter.h"
#include "engine/engine.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/gui_app.h"
#include "gui/layout_check.h"
#include "gui/modal_seam.h"
#include "gui/real_input.h"
#include "gui/screenshot.h"
#include "netclient/connection.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace gui {

class GuiTest : public ::testing::Test {
protected:
    // The options file the application starts with (empty: none). A test
    // class overrides it, or sets startSettings before GuiTest::SetUp runs.
    virtual std::string settings() const { return startSettings; }

    void SetUp() override {
        gui_.reset(new GuiApp(settings()));
        modals_.reset(new ModalSeam(app()));
        input_.reset(new RealInput(app()));
    }

    void TearDown() override {
        if (!gui_) return;  // skipped before the application started
        for (const std::string& failure : modals_->failures()) ADD_FAILURE() << failure;
        EXPECT_EQ(modals_->pending(), 0u) << "answers were armed for modal windows that never came";
        // A test that ended early may have left stepped work held.
        steppedWorkHeld = false;
        input_.reset();
        modals_.reset();
        gui_.reset();
        // What the test left in the engine and the server client (an open
        // folder, a connection to its test server) is not the next test's.
        engine_reset();
        netclient_reset();
    }

    myApp* app() const { return gui_->app(); }
    GuiApp& gui() { return *gui_; }
    ModalSeam& modals() { return *modals_; }
    RealInput& input() { return *input_; }

    void runFor(int ms) { gui::runFor(app(), ms); }
    bool runUntil(const std::function<bool()>& cond, int timeoutMs = patienceMs) {
        return gui::runUntil(app(), cond, timeoutMs);
    }
    bool runUntilIdle() { return gui::runUntilIdle(app()); }
    // The toolkit sends a drag's next position only once the target has
    // answered the last, so the pointer's last move may have gone unsent:
    // once the answers are in, the pointer moves a pixel on, and the answer
    // to where it rests is waited for too.
    void settleDrag() {
        gui::settleDrag(app());
        if (!app()->getDragWindow()) return;
        input().nudge();
        gui::settleDrag(app());
    }
    // The left button pressed at (fx, fy) of `over` and the pointer carried
    // in steps to (tx + 1, ty), the drag's answer there settled; the button
    // stays down for the caller to read the answer and release. False when
    // no drag began.
    bool dragHeldTo(FXWindow* over, FXint fx, FXint fy, FXint tx, FXint ty) {
        input().moveTo(over, fx, fy);
        input().pressButton(1);
        runUntilIdle();
        // The drag begins with a move along the pressed spot, as a hand's
        // first move is short.
        input().moveTo(over, fx + 12, fy);
        if (!runUntil([this] { return app()->getDragWindow() != nullptr; })) return false;
        for (int step = 1; step <= 8; step++) {
            input().moveTo(over, fx + 12 + (tx - fx - 12) * step / 8, fy + (ty - fy) * step / 8);
            runUntilIdle();
        }
        input().moveTo(over, tx + 1, ty);
        settleDrag();
        return true;
    }
    void settle() { gui::settle(app()); }
    // A screenshot named after the test, in screenshotFolder(); gives its path.
    std::string screenshot(const std::string& name, FXWindow* window = nullptr) {
        std::string path = screenshotFolder() + name + ".png";
        EXPECT_TRUE(saveScreenshot(app(), path, window)) << path;
        return path;
    }
    // The picture of a top window for looking at, after checking what any
    // picture of it must show: every text fits its widget, no widget reaches
    // past the window, and each of `mustShow` stands on a shown label or button.
    void lookAt(const std::string& name, FXWindow* window, const std::vector<std::string>& mustShow) {
        settle();
        checkLooks(name, window, mustShow);
        screenshot(name, window);
    }
    // The same for a modal dialog, as its armed answer: checked, taken, then answered.
    ModalSeam::Answer lookAtModal(const std::string& name, const std::vector<std::string>& mustShow,
                                  ModalSeam::Answer then) {
        return [=](FXTopWindow* dialog) {
            checkLooks(name, dialog, mustShow);
            ModalSeam::screenshot(screenshotFolder() + name + ".png", then)(dialog);
        };
    }

    std::string startSettings;  // the options file's text when settings() is not overridden

private:
    static void checkLooks(const std::string& name, FXWindow* window, const std::vector<std::string>& mustShow) {
        for (const std::string& fault : layoutFaults(window)) ADD_FAILURE() << name << ": " << fault;
        const std::vector<std::string> shown = shownTexts(window);
        for (const std::string& text : mustShow)
            if (std::find(shown.begin(), shown.end(), text) == shown.end())
                ADD_FAILURE() << name << ": \"" << text << "\" is not shown";
    }

    std::unique_ptr<GuiApp> gui_;
    std::unique_ptr<ModalSeam> modals_;
    std::unique_ptr<RealInput> input_;
};

}  // namespace gui
