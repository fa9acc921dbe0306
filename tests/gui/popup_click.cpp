// Looking for the open pop-up menu from a timer and clicking into it.
#include "gui/popup_click.h"

#include "gui/gui_app.h"
#include "gui/later.h"
#include "gui/screenshot.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace gui {

namespace {
const int LOOK_MS = 50;
const int TAKE_MS = 5;  // between looks at whether the entry has the pointer
}  // namespace

PopupClick::PopupClick(FXApp* app, RealInput& input, std::function<bool(FXMenuCommand*)> pick)
    : app_(app), input_(input), pick_(std::move(pick)),
      deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs)) {
    app_->addTimeout(this, 0, LOOK_MS);
}

PopupClick::PopupClick(FXApp* app, RealInput& input, const std::string& cascade,
                       std::function<bool(FXMenuCommand*)> pick)
    : PopupClick(app, input, std::move(pick)) {
    cascade_ = cascade;
}

PopupClick::~PopupClick() {
    app_->removeTimeout(this, 0);
}

// The pointer goes to the entry first, and the click follows once the entry
// has taken the pointer, as a user's would: a menu that came up under the
// pointer may hold the pointer grabbed until the pointer moves in it, and a
// click sent with the move goes to the menu, which closes.
long PopupClick::handle(FXObject*, FXSelector, void*) {
    FXWindow* modal = app_->getModalWindow();
    if (!clicked && modal && modal->isMemberOf(FXMETACLASS(FXMenuPane))) {
        // The pane that holds the entry: the menu, or its cascade's once shown.
        FXWindow* pane = cascade_.empty() ? modal : nullptr;
        if (!cascade_.empty() && !cascadeEntry_) {
            for (FXWindow* w = modal->getFirst(); w && !cascadeEntry_; w = w->getNext())
                if (w->isMemberOf(FXMETACLASS(FXMenuCascade)) && static_cast<FXMenuCascade*>(w)->getText() == cascade_.c_str())
                    cascadeEntry_ = static_cast<FXMenuCascade*>(w);
            if (cascadeEntry_) {
                underMenu = inputGrabs(app_);
                input_.moveTo(cascadeEntry_);
            }
        } else if (cascadeEntry_ && cascadeEntry_->getMenu()->shown()) {
            pane = cascadeEntry_->getMenu();
        }
        if (!entry_ && pane) {
            for (FXWindow* w = pane->getFirst(); w && !entry_; w = w->getNext())
                if (w->isMemberOf(FXMETACLASS(FXMenuCommand)) && pick_(static_cast<FXMenuCommand*>(w))) entry_ = w;
            if (entry_) {
                if (cascade_.empty()) underMenu = inputGrabs(app_);
                input_.moveTo(entry_);
            }
        } else if (entry_ && (entry_->hasFocus() || entry_->isActive())) {
            input_.click(entry_);
            clicked = true;
        }
    }
    if (clicked) return 1;
    if (std::chrono::steady_clock::now() < deadline_) {
        app_->addTimeout(this, 0, entry_ || cascadeEntry_ ? TAKE_MS : LOOK_MS);
    } else if (modal && modal->isMemberOf(FXMETACLASS(FXMenuPane))) {
        // A menu left up would hold the test in its loop for ever.
        ADD_FAILURE() << (entry_ ? "the menu's entry never took the pointer" : "the menu had no such entry");
        static_cast<FXMenuPane*>(modal)->popdown();
        app_->stopModal(modal);
    }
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

namespace {
// The menu pane whose loop runs now; null when none.
FXMenuPane* menuUp(FXApp* app) {
    FXWindow* modal = app->getModalWindow();
    return modal && modal->isMemberOf(FXMETACLASS(FXMenuPane)) ? static_cast<FXMenuPane*>(modal) : nullptr;
}
}  // namespace

bool rightClickForKeys(FXApp* app, RealInput& input, const std::function<void(FXMenuPane*, const InputGrabs&)>& keys) {
    bool shown = false, rescued = false;
    Later act(app, [app] { return menuUp(app) && menuUp(app)->shown(); }, [&] {
        shown = menuUp(app) != nullptr;
        if (shown) keys(menuUp(app), inputGrabs(app));
    });
    Later rescue(app, patienceMs, [&] {
        if (FXMenuPane* menu = menuUp(app)) {
            rescued = true;
            menu->popdown();
            app->stopModal(menu);
        }
    });
    input.pressButton(3);
    input.releaseButton(3);
    const bool ended = runUntil(app, [&] { return shown && !menuUp(app); }, 2 * patienceMs);
    return ended && !rescued;
}

bool saveMenuScreenshot(FXApp* app, const std::string& name, FXWindow* window, FXMenuPane* menu) {
    FXint mx, my, wx, wy;
    menu->translateCoordinatesTo(mx, my, menu->getRoot(), 0, 0);
    window->translateCoordinatesTo(wx, wy, window->getRoot(), 0, 0);
    const FXint x = std::min(mx, wx), y = std::min(my, wy);
    app->repaint();
    app->flush(true);
    return saveScreenArea(app, screenshotFolder() + name + ".png", x, y,
                          std::max(wx + window->getWidth(), mx + menu->getWidth()) - x,
                          std::max(wy + window->getHeight(), my + menu->getHeight()) - y);
}

}  // namespace gui
