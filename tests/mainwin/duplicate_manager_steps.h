// A user's steps in the duplicate manager's modal loop, as the modal seam's
// answers: a notch of the wheel over its modes, and steps taken in turn,
// each once the window shows what the one before did.
#pragma once
#include "collection/duplicate_manager.h"
#include "gui/find_widget.h"
#include "gui/modal_seam.h"
#include "gui/real_input.h"

#include <functional>
#include <gtest/gtest.h>

namespace duplicateSteps {

// What a step waits for the window to show.
typedef std::function<bool(FXTopWindow*)> state;

// `act`, then, once `shown` holds for the window, `next`.
inline gui::ModalSeam::Answer inTurn(gui::ModalSeam::Answer act, state shown, gui::ModalSeam::Answer next) {
    return gui::ModalSeam::when(act, shown, [shown, next](FXTopWindow* d) {
        EXPECT_TRUE(shown(d)) << d->getTitle().text();
        next(d);
    });
}

// A notch of the wheel over the modes: the next mode.
inline gui::ModalSeam::Answer turnModesWheel(gui::RealInput& input) {
    return [&input](FXTopWindow* d) {
        FXWindow* modes = gui::findWidget(d, [](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXListBox)) && w->getSelector() == duplicate_manager::ID_DUPLICATE_MODE;
        });
        ASSERT_NE(modes, nullptr);
        input.focus(d);
        input.moveTo(modes);
        input.pressButton(5);
        input.releaseButton(5);
    };
}

}  // namespace duplicateSteps
