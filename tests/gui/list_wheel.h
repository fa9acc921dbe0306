// Choosing a row of a list box by the mouse wheel with the real pointer, as a
// user turns it over the box: each notch chooses the next row (button 5) or
// the one before (button 4), and the box tells its target at once.
#pragma once
#include "gui/gui_app.h"
#include "gui/real_input.h"

namespace gui {

// Turns the wheel over the list box a notch at a time, each once the one
// before has been taken, until `row` is its current row; false when a notch
// never came through.
inline bool wheelListBoxTo(FXApp* app, RealInput& input, FXListBox* list, int row) {
    input.moveTo(list);
    while (list->getCurrentItem() != row) {
        int next = list->getCurrentItem() + (list->getCurrentItem() < row ? 1 : -1);
        unsigned button = next > list->getCurrentItem() ? 5 : 4;
        input.pressButton(button);
        input.releaseButton(button);
        if (!runUntil(app, [&] { return list->getCurrentItem() == next; })) return false;
    }
    return true;
}

}  // namespace gui
