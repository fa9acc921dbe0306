// XTest input. Each call is flushed to the server at once, so the order of
// the events is the order of the calls.
#include "gui/real_input.h"
#include "gui/gui_app.h"
#include "gui/input_lock.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fxkeys.h>

namespace gui {

namespace {

Display* xdisplay(FXApp* app) {
    return static_cast<Display*>(app->getDisplay());
}

// A keysym for a Unicode character: Latin-1 maps onto itself, everything
// else onto the Unicode keysym range.
KeySym keysymForCharacter(FXwchar c) {
    if (c == '\n') return XK_Return;
    if (c == '\t') return XK_Tab;
    if (c >= 0x20 && c <= 0xFF) return c;
    return 0x01000000 | c;
}

}  // namespace

RealInput::RealInput(FXApp* app) : app_(app) {}

RealInput::~RealInput() {
    if (holding_) releaseServerInput();
}

// Taken at the first event, so tests that never use real input never wait.
void RealInput::hold() {
    if (holding_) return;
    holdServerInput();
    holding_ = true;
}

// A user acts on what the screen shows once the application has gone idle,
// and the toolkit's idle pass runs every update handler first: a button is
// enabled or disabled, and asks the server for clicks or not, only then. A
// test acts sooner, often before that pass has reached the widget, and a
// click on a widget still disabled there goes to no one. So the pass runs
// before each move, press and key, as it would have before a user's.
void RealInput::userPace() {
    hold();
    app_->forceRefresh();
}

void RealInput::focus(FXWindow* window) {
    focusWindow(window->getShell()->id());
}

void RealInput::focusWindow(unsigned long xwindow) {
    hold();
    Display* d = xdisplay(app_);
    XRaiseWindow(d, xwindow);
    XSetInputFocus(d, xwindow, RevertToParent, CurrentTime);
    XSync(d, False);
}

void RealInput::moveTo(FXWindow* window, FXint x, FXint y) {
    FXint rx = 0, ry = 0;
    window->translateCoordinatesTo(rx, ry, window->getRoot(), x, y);
    moveToScreen(rx, ry);
}

void RealInput::moveToScreen(FXint x, FXint y) {
    userPace();
    Display* d = xdisplay(app_);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

void RealInput::nudge() {
    Display* d = xdisplay(app_);
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
    moveToScreen(x + 1, y);
}

void RealInput::moveTo(FXWindow* window) {
    moveTo(window, window->getWidth() / 2, window->getHeight() / 2);
}

void RealInput::pressButton(unsigned button) {
    userPace();
    Display* d = xdisplay(app_);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
}

void RealInput::releaseButton(unsigned button) {
    hold();
    Display* d = xdisplay(app_);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
}

void RealInput::click(FXWindow* window, unsigned button) {
    moveTo(window);
    pressButton(button);
    releaseButton(button);
}

// A key the keyboard map lacks gets a key of its own with no symbols for the
// rest of the run. Each character keeps its key: the application looks the
// map up when it handles the event, later than the event was made, so a key
// mapped again in between would be read as its newest character.
unsigned RealInput::keycodeFor(FXuint keysym) {
    Display* d = xdisplay(app_);
    KeyCode code = XKeysymToKeycode(d, keysym);
    if (code) return code;
    auto lent = lent_.find(keysym);
    if (lent != lent_.end()) return lent->second;
    if (spareKeycodes_.empty()) {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(d, &low, &high);
        KeySym* map = XGetKeyboardMapping(d, low, high - low + 1, &perCode);
        for (int k = high; k >= low; k--) {
            bool empty = true;
            for (int i = 0; i < perCode; i++)
                if (map[(k - low) * perCode + i] != NoSymbol) empty = false;
            if (empty) spareKeycodes_.push_back(k);
        }
        XFree(map);
        if (spareKeycodes_.empty()) return 0;
    }
    // Out of keys: let the application read what is typed so far, then reuse.
    if (nextSpare_ == spareKeycodes_.size()) {
        runUntilIdle(app_);
        nextSpare_ = 0;
        lent_.clear();
    }
    unsigned spare = spareKeycodes_[nextSpare_++];
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(d, spare, 2, both, 1);
    XSync(d, False);
    lent_[keysym] = spare;
    return spare;
}

void RealInput::keyEvent(FXuint keysym, bool down) {
    if (down)
        userPace();
    else
        hold();
    Display* d = xdisplay(app_);
    unsigned code = keycodeFor(keysym);
    if (!code) return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
}

void RealInput::modifiers(FXuint mask, bool down) {
    if (mask & SHIFTMASK) keyEvent(KEY_Shift_L, down);
    if (mask & CONTROLMASK) keyEvent(KEY_Control_L, down);
    if (mask & ALTMASK) keyEvent(KEY_Alt_L, down);
}

void RealInput::pressKey(FXuint keysym, FXuint mods) {
    modifiers(mods, true);
    keyEvent(keysym, true);
}

void RealInput::releaseKey(FXuint keysym, FXuint mods) {
    keyEvent(keysym, false);
    modifiers(mods, false);
}

void RealInput::tapKey(FXuint keysym, FXuint mods) {
    pressKey(keysym, mods);
    releaseKey(keysym, mods);
}

void RealInput::type(const std::string& utf8) {
    Display* d = xdisplay(app_);
    FXString text(utf8.c_str());
    for (FXint i = 0; i < text.length(); i = text.inc(i)) {
        KeySym sym = keysymForCharacter(text.wc(i));
        // A character on the shifted level of its key is typed with Shift.
        KeyCode code = XKeysymToKeycode(d, sym);
        bool shift = code && XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
        tapKey(static_cast<FXuint>(sym), shift ? SHIFTMASK : 0);
    }
}

}  // namespace gui
