// Reaching a main-window menu entry with the real pointer: its menu title is
// clicked, the pointer rests on each cascade on the way until its pane
// opens, and the entry is clicked (or only looked at). The benchmarks use it
// too, to measure a command from its click.
#pragma once
#include "gui/find_widget.h"
#include "gui/gui_app.h"
#include "gui/real_input.h"
#include "mainwin/vd_window.h"

#include <vector>

namespace menuClicks {

// The cascades from a pane down to the entry, ending with the entry; empty
// when the entry is not below the pane.
inline std::vector<FXWindow*> pathBelow(FXPopup* pane, FXWindow* entry) {
    for (FXWindow* child = pane->getFirst(); child; child = child->getNext()) {
        if (child == entry) return {child};
        if (!child->isMemberOf(FXMETACLASS(FXMenuCascade))) continue;
        std::vector<FXWindow*> below = pathBelow(static_cast<FXMenuCascade*>(child)->getMenu(), entry);
        if (below.empty()) continue;
        below.insert(below.begin(), child);
        return below;
    }
    return {};
}

// The menu title and the cascades that lead to the entry sending `id`, and
// the entry last; empty when no entry sends it.
inline std::vector<FXWindow*> pathTo(vd_window* window, FXSelector id) {
    FXWindow* entry = window->menuEntry(id);
    if (!entry) return {};
    std::vector<FXWindow*> path;
    gui::findWidget(window, [&](FXWindow* w) {
        if (!w->isMemberOf(FXMETACLASS(FXMenuTitle))) return false;
        path = pathBelow(static_cast<FXMenuTitle*>(w)->getMenu(), entry);
        if (path.empty()) return false;
        path.insert(path.begin(), w);
        return true;
    });
    return path;
}

// The pane a title or cascade opens.
inline FXPopup* paneOf(FXWindow* opener) {
    return opener->isMemberOf(FXMETACLASS(FXMenuTitle)) ? static_cast<FXMenuTitle*>(opener)->getMenu()
                                                        : static_cast<FXMenuCascade*>(opener)->getMenu();
}

// Opens the menus on the way to the entry sending `id`, as a user does: a
// click on the title, the pointer resting on each cascade until its pane
// shows. The path to the entry, empty when a pane did not open.
inline std::vector<FXWindow*> openMenusTo(FXApp* app, gui::RealInput& input, vd_window* window, FXSelector id) {
    std::vector<FXWindow*> path = pathTo(window, id);
    if (path.empty()) return {};
    input.focus(window);
    input.click(path[0]);
    if (!gui::runUntil(app, [&] { return paneOf(path[0])->shown(); })) return {};
    // A pane is shown to the toolkit before the server has mapped it and
    // given it the pointer: a move made sooner brings the pane no motion, so
    // its cascade or entry never lights up, and a click reaches the window
    // below.
    gui::settle(app);
    for (size_t i = 1; i + 1 < path.size(); i++) {
        // A cascade opens its pane only for a pointer that came while it was
        // enabled, and update handlers may enable it after its pane showed.
        if (!gui::runUntil(app, [&] { return path[i]->isEnabled(); })) return {};
        input.moveTo(path[i]);
        if (!gui::runUntil(app, [&] { return paneOf(path[i])->shown(); })) return {};
        gui::settle(app);
    }
    return path;
}

// Opens the menus on the way to the entry sending `id` and rests the pointer
// on the entry until it has taken it (an entry answers a click only once it
// has): the entry, ready to be clicked; null when a pane did not open or the
// entry did not take the pointer.
inline FXWindow* pointAtMenuEntry(FXApp* app, gui::RealInput& input, vd_window* window, FXSelector id) {
    std::vector<FXWindow*> path = openMenusTo(app, input, window, id);
    if (path.empty()) return nullptr;
    FXWindow* entry = path.back();
    input.moveTo(entry);
    if (!gui::runUntil(app, [entry] { return entry->hasFocus() || entry->isActive(); })) return nullptr;
    return entry;
}

// Clicks the way to the entry sending `id`; the entry's click arrives when
// the event loop runs next. False when a pane did not open or the entry did
// not take the pointer.
inline bool clickMenuEntry(FXApp* app, gui::RealInput& input, vd_window* window, FXSelector id) {
    FXWindow* entry = pointAtMenuEntry(app, input, window, id);
    if (!entry) return false;
    input.click(entry);
    return true;
}

}  // namespace menuClicks
