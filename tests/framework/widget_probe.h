// Small tools of the window tests: a target that writes down the messages it
// gets, all the widgets of a class inside a window, made-up mouse and key
// events, and the colour of a screenshot's pixel.
#pragma once
#include <fx.h>
#include <FXPNGImage.h>
#include "gui/input_lock.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace probe {

// Writes down every message but the GUI update requests, and answers each
// type with answers[type] (0 unless set: the sender carries on as without a
// target's answer).
class RecordingTarget : public FXObject {
public:
    struct Message {
        FXuint type;   // SEL_COMMAND, SEL_CLICKED, ...
        FXuint id;     // the sender's message id
        FXival data;   // the data pointer as a number (1 for the button's own commands)
    };
    std::vector<Message> got;
    std::map<FXuint, long> answers;

    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_UPDATE) return 0;
        got.push_back({FXSELTYPE(sel), FXSELID(sel), reinterpret_cast<FXival>(ptr)});
        auto a = answers.find(FXSELTYPE(sel));
        return a == answers.end() ? 0 : a->second;
    }
    // The messages of one type, in order.
    std::vector<Message> ofType(FXuint type) const {
        std::vector<Message> out;
        for (const Message& m : got)
            if (m.type == type) out.push_back(m);
        return out;
    }
};

// Every window inside `top` (depth first) that passes `keep`.
inline void collect(FXWindow* top, const std::function<bool(FXWindow*)>& keep, std::vector<FXWindow*>& out) {
    for (FXWindow* w = top->getFirst(); w; w = w->getNext()) {
        if (keep(w)) out.push_back(w);
        collect(w, keep, out);
    }
}

// The widgets of a class inside `top`, in widget order.
template <class W>
std::vector<W*> all(FXWindow* top) {
    std::vector<FXWindow*> found;
    collect(top, [](FXWindow* w) { return w->isMemberOf(FXMETACLASS(W)); }, found);
    std::vector<W*> out;
    for (FXWindow* w : found) out.push_back(static_cast<W*>(w));
    return out;
}

// The widget at the end of a window's focus path (getFocus() names only the
// child on the path).
inline FXWindow* focused(FXWindow* top) {
    FXWindow* w = top;
    while (w->getFocus()) w = w->getFocus();
    return w;
}

// For tests that send real input to their window: they take the server's
// input lock before their window is shown, so that no other such test's
// window comes up over it while its clicks and keys are under way, and put
// the window in the corner (intoCorner), away from the centred windows of
// the tests that run beside without real input.
struct ServerInputHeld {
    ServerInputHeld() { gui::holdServerInput(); }
    ~ServerInputHeld() { gui::releaseServerInput(); }
    ServerInputHeld(const ServerInputHeld&) = delete;
    ServerInputHeld& operator=(const ServerInputHeld&) = delete;
};

// Puts a window in the bottom left corner of the screen, at its own size (or
// its default size while it has none yet). Show it with PLACEMENT_DEFAULT,
// which keeps the place.
inline void intoCorner(FXTopWindow* w) {
    FXint width = w->getWidth() > 1 ? w->getWidth() : w->getDefaultWidth();
    FXint height = w->getHeight() > 1 ? w->getHeight() : w->getDefaultHeight();
    w->position(0, w->getRoot()->getHeight() - height, width, height);
}

// What a click on the button sends: its command to its target.
inline long push(FXButton* b) {
    return b->getTarget()->handle(b, FXSEL(SEL_COMMAND, b->getSelector()), reinterpret_cast<void*>(1));
}

// A key event as the toolkit hands it to a widget.
inline FXEvent keyEvent(FXuint type, FXuint keysym, FXuint state = 0) {
    FXEvent e{};
    e.type = type;
    e.code = keysym;
    e.state = state;
    return e;
}

// Presses and releases a key on a widget through handle().
inline void tap(FXWindow* w, FXuint keysym, FXuint state = 0) {
    FXEvent press = keyEvent(SEL_KEYPRESS, keysym, state);
    w->handle(w, FXSEL(SEL_KEYPRESS, 0), &press);
    FXEvent release = keyEvent(SEL_KEYRELEASE, keysym, state);
    w->handle(w, FXSEL(SEL_KEYRELEASE, 0), &release);
}

// A mouse event in the middle of a widget.
inline FXEvent mouseEvent(FXWindow* w, FXuint type, FXuint button) {
    FXEvent e{};
    e.type = type;
    e.code = button;
    e.win_x = w->getWidth() / 2;
    e.win_y = w->getHeight() / 2;
    w->translateCoordinatesTo(e.root_x, e.root_y, w->getRoot(), e.win_x, e.win_y);
    return e;
}

// Sends a made-up mouse message to a widget; gives the widget's answer.
inline long mouse(FXWindow* w, FXuint type, FXuint button = 1) {
    FXEvent e = mouseEvent(w, type, button);
    return w->handle(w, FXSEL(type, 0), &e);
}

// A PNG file's pixels, for reading colours off a screenshot.
class Picture {
public:
    Picture(FXApp* app, const std::string& path) : image(app) {
        FXFileStream stream;
        loaded = stream.open(path.c_str(), FXStreamLoad) && image.loadPixels(stream);
    }
    bool loaded = false;
    // The colour at (x, y) as 0xRRGGBB.
    unsigned rgb(FXint x, FXint y) const {
        FXColor c = image.getPixel(x, y);
        return (FXREDVAL(c) << 16) | (FXGREENVAL(c) << 8) | FXBLUEVAL(c);
    }

private:
    FXPNGImage image;
};

// A colour as 0xRRGGBB.
inline unsigned rgbOf(FXColor c) { return (FXREDVAL(c) << 16) | (FXGREENVAL(c) << 8) | FXBLUEVAL(c); }

}  // namespace probe
