// The GoogleTest fixture of the window tests: a started application, the
// modal seam, real input, and the failures of the seam turned into test
// failures at the end. See README.md in this folder.
#pragma once
#include "gui/bell_counter.h"
#include "gui/find_widget.h"
#include "gui/gui_app.h"
#include "gui/modal_seam.h"
#include "gui/real_input.h"
#include "gui/screenshot.h"
#include <gtest/gtest.h>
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
        input_.reset();
        modals_.reset();
        gui_.reset();
    }

    myApp* app() const { return gui_->app(); }
    GuiApp& gui() { return *gui_; }
    ModalSeam& modals() { return *modals_; }
    RealInput& input() { return *input_; }

    void runFor(int ms) { gui::runFor(app(), ms); }
    bool runUntil(const std::function<bool()>& cond, int timeoutMs = 5000) {
        return gui::runUntil(app(), cond, timeoutMs);
    }
    void settle() { gui::settle(app()); }
    // A screenshot named after the test, in screenshotFolder(); gives its path.
    std::string screenshot(const std::string& name, FXWindow* window = nullptr) {
        std::string path = screenshotFolder() + name + ".png";
        EXPECT_TRUE(saveScreenshot(app(), path, window)) << path;
        return path;
    }

    std::string startSettings;  // the options file's text when settings() is not overridden

private:
    std::unique_ptr<GuiApp> gui_;
    std::unique_ptr<ModalSeam> modals_;
    std::unique_ptr<RealInput> input_;
};

}  // namespace gui
