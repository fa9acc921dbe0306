// The fixture of the dialog tests: the started application with a shown main
// window that owns the dialogs under test.
#pragma once
#include "gui/gui_test.h"

class DialogTest : public gui::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        owner = new FXMainWindow(app(), "Tessavoran", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
        owner->create();
        owner->show(PLACEMENT_SCREEN);
    }
    void TearDown() override {
        delete owner;
        GuiTest::TearDown();
    }
    // Runs the GUI updates, which enable and disable the buttons, at once:
    // also inside a modal dialog's answer, where no loop may run.
    void update() { app()->forceRefresh(); }
    FXMainWindow* owner = nullptr;
};
