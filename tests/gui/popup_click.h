// Clicking an entry of a pop-up menu that a real right click opens. The
// menu runs an event loop of its own until it closes, so the click is sent
// from a timer that runs inside that loop; once the dialog that the entry
// opened is shown, the X server is asked which grabs it finds. Or the keys
// pressed while a menu is up, from a timer of its loop.
#pragma once
#include <fx.h>
#include <chrono>
#include <functional>
#include <string>

#include "gui/input_grabs.h"
#include "gui/modal_seam.h"
#include "gui/real_input.h"

namespace gui {

class PopupClick : public FXObject {
public:
    // Looks every 50 ms, for up to patienceMs, for an open pop-up menu with an
    // entry that `pick` chooses, moves the real pointer onto that entry and
    // clicks it once the entry has taken the pointer; a menu still up at the
    // end of that time is closed and the test fails.
    PopupClick(FXApp* app, RealInput& input, std::function<bool(FXMenuCommand*)> pick);
    // The same for an entry of the pane of the menu's cascade entry labelled
    // `cascade`: the pointer rests on the cascade until its pane shows, then
    // goes on to the entry.
    PopupClick(FXApp* app, RealInput& input, const std::string& cascade, std::function<bool(FXMenuCommand*)> pick);
    ~PopupClick();
    long handle(FXObject*, FXSelector, void*) override;

    // Right-clicks where the pointer is and runs the event loop until the
    // entry was clicked and every answer armed in `modals` was used and its
    // window closed; false after patienceMs. Then the menu must have held the
    // keyboard while it was up, and the entry's dialog found no grab left.
    bool rightClickThrough(ModalSeam& modals);
    void expectMenuLetGo() const;

    bool clicked = false;   // the entry was clicked
    InputGrabs underMenu;   // the grabs held while the menu was up, before the click
    InputGrabs underDialog; // the grabs held once a dialog had come up after the click
    bool dialogSeen = false;  // underDialog was taken

private:
    FXApp* app_;
    RealInput& input_;
    std::function<bool(FXMenuCommand*)> pick_;
    std::string cascade_;                             // the label of the cascade the entry stands under; empty: none
    FXMenuCascade* cascadeEntry_ = nullptr;           // that cascade, the pointer sent to it
    std::chrono::steady_clock::time_point deadline_;  // when to stop looking
    FXWindow* entry_ = nullptr;                       // the entry picked, the pointer sent to it
};

// Right-clicks where the pointer is and, once the menu it opens is up,
// calls `keys` from a timer of the menu's loop with the menu and the grabs
// held then; runs the event loop until the menu has gone. True when the
// keys closed it: a menu still up patienceMs after the click, its keys gone
// astray, is closed so that the test ends, and false given.
bool rightClickForKeys(FXApp* app, RealInput& input, const std::function<void(FXMenuPane*, const InputGrabs&)>& keys);

// A picture of the menu with the window it was opened over, as the user
// sees them, in screenshotFolder() under `name`.png.
bool saveMenuScreenshot(FXApp* app, const std::string& name, FXWindow* window, FXMenuPane* menu);

}  // namespace gui
