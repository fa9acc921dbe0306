// The steps through a command's menus and dialogs.
#include "gui_support/dialog_steps.h"

#include <chrono>
#include <memory>

#include "collection/cat_list_dialog.h"
#include "editor/media_picker.h"
#include "engine/categories.h"
#include "framework/file_icons.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"

namespace {

typedef std::chrono::steady_clock stepClock;

// How long the pointer rests on a menu entry before it is brought there
// again: a pane is shown to the toolkit before the server has mapped it, and
// a move made sooner brings the pane no motion, so its entry never lights up.
const auto kMoveAgainAfter = std::chrono::milliseconds(100);

// The button of a shown dialog of the class that sends `id`, once a user can
// click it; null otherwise.
template <class Dialog>
FXButton* buttonOf(FXSelector id) {
    Dialog* dialog = benchWindowOf<Dialog>();
    FXButton* button = dialog ? gui::findButton(dialog, id) : nullptr;
    return button && clickable(button) ? button : nullptr;
}

// The pane of the pop-up menu the program runs its modal loop for, or null.
FXPopup* shownPopup(FXApp* app) {
    FXWindow* modal = app->getModalWindow();
    return modal && modal->isMemberOf(FXMETACLASS(FXMenuPane)) && modal->shown() ? static_cast<FXPopup*>(modal)
                                                                                   : nullptr;
}

// The entry of a pane showing `label`: a cascade, or a command for the last.
FXWindow* entryOf(FXPopup* pane, const FXString& label, bool command) {
    for (FXWindow* w = pane->getFirst(); w; w = w->getNext()) {
        bool kind = command ? w->isMemberOf(FXMETACLASS(FXMenuCommand)) : w->isMemberOf(FXMETACLASS(FXMenuCascade));
        if (kind && static_cast<FXMenuCaption*>(w)->getText() == label) return w;
    }
    return nullptr;
}

}  // namespace

void placeBesideStatusLine(FXTopWindow* shown, vd_window* window) {
    FXint x = 0, y = 0;
    window->statusLine->translateCoordinatesTo(x, y, window->getRoot(), window->statusLine->getWidth() / 2, 0);
    const FXint left = x + 20, screen = window->getRoot()->getWidth();
    shown->position(left, window->getY(), FXMIN(shown->getWidth(), screen - left), shown->getHeight());
}

bool progressShown() { return benchWindowOf<myProgressDialog>() != nullptr; }

FXMessageBox* shownMessageBox() {
    FXMessageBox* box = benchWindowOf<FXMessageBox>();
    FXButton* first = box ? gui::findWidget<FXButton>(box) : nullptr;
    return first && clickable(first) ? box : nullptr;
}

userStep answerYes() {
    return {[] { return shownMessageBox() && buttonOf<FXMessageBox>(FXMessageBox::ID_CLICKED_YES); },
            [] { benchInput().click(buttonOf<FXMessageBox>(FXMessageBox::ID_CLICKED_YES)); }};
}

userStep closeMessageBox() {
    return {[] { return shownMessageBox() && buttonOf<FXMessageBox>(FXMessageBox::ID_CLICKED_OK); },
            [] { benchInput().click(buttonOf<FXMessageBox>(FXMessageBox::ID_CLICKED_OK)); }};
}

popupPath popupEntry(FXApp* app, const std::function<void()>& open, const std::vector<FXString>& labels) {
    // Where the pointer goes next, the pane it lies in, and when it was
    // brought there.
    struct way {
        FXWindow* at = nullptr;
        FXPopup* pane = nullptr;
        stepClock::time_point moved;
        bool again = false;
    };
    auto w = std::make_shared<way>();
    popupPath path;
    path.steps.push_back({nullptr, [w, open] {
                              *w = way();
                              open();
                          }});
    for (size_t i = 0; i < labels.size(); i++) {
        const bool last = i + 1 == labels.size();
        const FXString label = labels[i];
        path.steps.push_back({[app, w, label, last] {
                                  if (!w->pane) w->pane = shownPopup(app);
                                  w->at = w->pane && w->pane->shown() ? entryOf(w->pane, label, last) : nullptr;
                                  // Update handlers may enable an entry after its pane showed.
                                  return w->at && w->at->isEnabled();
                              },
                              [w] {
                                  benchInput().moveTo(w->at);
                                  w->moved = stepClock::now();
                              }});
        path.steps.push_back({[w, last] {
                                  bool took;
                                  if (last) {
                                      took = w->at->hasFocus() || w->at->isActive();
                                  } else {
                                      FXPopup* next = static_cast<FXMenuCascade*>(w->at)->getMenu();
                                      took = next->shown();
                                      if (took) w->pane = next;
                                  }
                                  if (!took && stepClock::now() - w->moved > kMoveAgainAfter) {
                                      // A pixel aside, so that the server reports a motion.
                                      w->again = !w->again;
                                      benchInput().moveTo(w->at, w->at->getWidth() / 2 + w->again, w->at->getHeight() / 2);
                                      w->moved = stepClock::now();
                                  }
                                  return took;
                              },
                              nullptr});
    }
    path.click = {nullptr, [w] { benchInput().click(w->at); }};
    return path;
}

myFileDialog* fileDialog() { return benchWindowOf<myFileDialog>(); }

FXButton* fileDialogOk() {
    // By its target too: the directory box's own button sends its box the
    // same number as the selector's OK sends the selector, and comes first.
    myFileDialog* dialog = fileDialog();
    FXWindow* ok = dialog ? gui::findWidget(dialog,
                                            [](FXWindow* w) {
                                                return w->isMemberOf(FXMETACLASS(FXButton)) &&
                                                       w->getSelector() == FXFileSelector::ID_ACCEPT && w->getTarget() &&
                                                       w->getTarget()->isMemberOf(FXMETACLASS(FXFileSelector));
                                            })
                          : nullptr;
    return ok && clickable(ok) ? static_cast<FXButton*>(ok) : nullptr;
}

std::vector<userStep> fileNamedSteps(const std::string& file) {
    return {{[] { return fileDialogOk() != nullptr; },
             [file] {
                 fileDialog()->setFilename(file.c_str());
                 gui::findFileNameField(fileDialog())->setFocus();
                 benchInput().focus(fileDialog());
             }},
            {[] { return fileDialog()->hasFocus(); }, nullptr}};
}

userStep chooseCategory(int category) {
    return {[] { return buttonOf<catListDialog>(FXDialogBox::ID_ACCEPT) != nullptr; },
            [category] {
                FXButton* select = buttonOf<catListDialog>(FXDialogBox::ID_ACCEPT);
                benchWindowOf<catListDialog>()->selectCategory(cat_id_by_index(category));
                benchInput().click(select);
            }};
}

userStep pickMedia(const FXString& path) {
    return {[] { return buttonOf<mediaPicker>(mediaPicker::ID_ACCEPT) != nullptr; },
            [path] {
                FXButton* ok = buttonOf<mediaPicker>(mediaPicker::ID_ACCEPT);
                gui::findWidget<FXTextField>(benchWindowOf<mediaPicker>())->setText(path);
                benchInput().click(ok);
            }};
}
