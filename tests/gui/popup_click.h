// Clicking an entry of a pop-up menu that a real right click opened. The
// menu runs an event loop of its own until it closes, so the click is sent
// from a timer that runs inside that loop.
#pragma once
#include <fx.h>
#include <functional>

#include "gui/input_grabs.h"
#include "gui/real_input.h"

namespace gui {

class PopupClick : public FXObject {
public:
    // Looks every 100 ms, for up to 10 s, for an open pop-up menu with an
    // entry that `pick` chooses, and clicks that entry with the real pointer.
    PopupClick(FXApp* app, RealInput& input, std::function<bool(FXMenuCommand*)> pick);
    ~PopupClick();
    long handle(FXObject*, FXSelector, void*) override;

    bool clicked = false;   // the entry was clicked
    InputGrabs underMenu;   // the grabs held while the menu was up, before the click

private:
    FXApp* app_;
    RealInput& input_;
    std::function<bool(FXMenuCommand*)> pick_;
    int looks_ = 0;  // times looked so far
};

}  // namespace gui
