// Looking for the open pop-up menu from a timer and clicking into it.
#include "gui/popup_click.h"

namespace gui {

namespace {
const int LOOK_MS = 100;
const int MOST_LOOKS = 100;
}  // namespace

PopupClick::PopupClick(FXApp* app, RealInput& input, std::function<bool(FXMenuCommand*)> pick)
    : app_(app), input_(input), pick_(std::move(pick)) {
    app_->addTimeout(this, 0, LOOK_MS);
}

PopupClick::~PopupClick() {
    app_->removeTimeout(this, 0);
}

long PopupClick::handle(FXObject*, FXSelector, void*) {
    FXWindow* pane = app_->getModalWindow();
    if (pane && pane->isMemberOf(FXMETACLASS(FXMenuPane))) {
        for (FXWindow* w = pane->getFirst(); w; w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FXMenuCommand)) || !pick_(static_cast<FXMenuCommand*>(w))) continue;
            underMenu = inputGrabs(app_);
            input_.click(w);
            clicked = true;
            return 1;
        }
    }
    if (++looks_ < MOST_LOOKS) app_->addTimeout(this, 0, LOOK_MS);
    return 1;
}

}  // namespace gui
