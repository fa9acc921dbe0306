// Real keyboard and mouse input through the X server's XTest extension, for
// the few tests that must prove the real paths: the X server delivers these
// events exactly as it delivers a user's, through focus, grabs, accelerator
// tables and hot keys, which handle() with a made-up event goes around.
//
// The calls return at once; the events arrive when the event loop (or a modal
// dialog's loop) next runs. Each move, press and key first lets every update
// handler run, as the toolkit's idle pass does before a user can act. Plain Xvfb has no window manager, so nothing
// gives a new window the keyboard focus: call focus() first. The first event
// takes the server's input lock (input_lock.h) until the object goes.
#pragma once
#include <fx.h>
#include <map>
#include <string>
#include <vector>

namespace gui {

class RealInput {
public:
    explicit RealInput(FXApp* app);
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    // Raises the window's top-level window and gives it the keyboard focus.
    void focus(FXWindow* window);
    // The same for a top-level window of another program, by its X window.
    void focusWindow(unsigned long xwindow);
    // Moves the pointer to (x, y) of the window, or to its middle. Other
    // tests' windows may lie on top: raise the window with focus() first.
    void moveTo(FXWindow* window, FXint x, FXint y);
    void moveTo(FXWindow* window);
    // Moves the pointer to (x, y) of the screen.
    void moveToScreen(FXint x, FXint y);
    // Moves the pointer one pixel to the right of where it is.
    void nudge();
    // Presses and releases a mouse button (1 left, 2 middle, 3 right) where
    // the pointer is; click() first moves it to the window's middle.
    void pressButton(unsigned button = 1);
    void releaseButton(unsigned button = 1);
    void click(FXWindow* window, unsigned button = 1);
    // A key (an X keysym, such as the toolkit's KEY_ constants) pressed or
    // released, with Shift, Control or Alt (SHIFTMASK, CONTROLMASK, ALTMASK)
    // held around it.
    void pressKey(FXuint keysym, FXuint modifiers = 0);
    void releaseKey(FXuint keysym, FXuint modifiers = 0);
    void tapKey(FXuint keysym, FXuint modifiers = 0);
    // Types UTF-8 text, one character after the other; characters the
    // keyboard map lacks (Polish letters among them) are mapped onto a spare
    // key for the moment they are typed.
    void type(const std::string& utf8);

private:
    void hold();
    void userPace();
    void modifiers(FXuint mask, bool down);
    void keyEvent(FXuint keysym, bool down);
    unsigned keycodeFor(FXuint keysym);

    FXApp* app_;
    std::vector<unsigned> spareKeycodes_;  // keys with no symbols, lent to characters the map lacks
    size_t nextSpare_ = 0;                 // the next of them to lend
    std::map<FXuint, unsigned> lent_;      // characters and the spare keys they have now
    bool holding_ = false;                 // this object holds the server's input lock
};

}  // namespace gui
