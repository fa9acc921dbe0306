// Looking for the open pop-up menu from a timer and clicking into it.
#include "gui/popup_click.h"

#include "gui/gui_app.h"

#include <gtest/gtest.h>

namespace gui {

namespace {
const int LOOK_MS = 50;
const int MOST_LOOKS = patienceMs / LOOK_MS;
}  // namespace

PopupClick::PopupClick(FXApp* app, RealInput& input, std::function<bool(FXMenuCommand*)> pick)
    : app_(app), input_(input), pick_(std::move(pick)) {
    app_->addTimeout(this, 0, LOOK_MS);
}

PopupClick::~PopupClick() {
    app_->removeTimeout(this, 0);
}

long PopupClick::handle(FXObject*, FXSelector, void*) {
    FXWindow* modal = app_->getModalWindow();
    if (!clicked && modal && modal->isMemberOf(FXMETACLASS(FXMenuPane))) {
        for (FXWindow* w = modal->getFirst(); w; w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FXMenuCommand)) || !pick_(static_cast<FXMenuCommand*>(w))) continue;
            underMenu = inputGrabs(app_);
            input_.click(w);
            clicked = true;
            break;
        }
    }
    if (!clicked && ++looks_ < MOST_LOOKS) app_->addTimeout(this, 0, LOOK_MS);
    return 1;
}

bool PopupClick::rightClickThrough(ModalSeam& modals) {
    // The dialog the entry opens, seen as it comes up, before its answer.
    modals.onShown = [this](FXTopWindow*) {
        if (!clicked || dialogSeen) return;
        underDialog = inputGrabs(app_);
        dialogSeen = true;
    };
    input_.pressButton(3);
    input_.releaseButton(3);
    bool done = runUntil(app_, [&] { return clicked && modals.pending() == 0 && !app_->getModalWindow(); });
    modals.onShown = nullptr;
    return done;
}

void PopupClick::expectMenuLetGo() const {
    EXPECT_TRUE(underMenu.keyboard) << "the menu holds the keyboard while it is up";
    EXPECT_TRUE(dialogSeen) << "no dialog came up after the click";
    EXPECT_FALSE(underDialog.keyboard) << "the menu's keyboard grab outlived it";
    EXPECT_FALSE(underDialog.pointer) << "the menu's pointer grab outlived it";
}

}  // namespace gui
