// The switches of the toolkit behaviour, the toolkit's starting look, and the
// one bell of the toolkit's own that the program can see coming: the one for
// input that a modal dialog blocks. (The bell itself is myApp::beep, the
// buttons' hot keys are in hotkey_button.cpp.)
#include "framework/toolkit_behaviour.h"
#include <X11/Xlib.h>

namespace {
const char* const S = "SETTINGS";
}

bool beepEnabled(FXApp* app) {
    return app->reg().readIntEntry(S, "beep", 1) != 0;
}

bool visualConfirmation(FXApp* app) {
    return app->reg().readIntEntry(S, "visual_confirmation", 1) != 0;
}

bool buttonRowsReversed(FXApp* app) {
    return app->reg().readIntEntry(S, "buttonsorder", 0) != 0;
}

namespace {

// The toolkit's settings of the store, as the toolkit reads them at init.
const char* const toolkitKeys[] = {
    "selmenubackcolor", "selmenutextcolor", "tipbackcolor", "tipforecolor", "selbackcolor", "selforecolor",
    "forecolor",        "backcolor",        "shadowcolor",  "hilitecolor",  "basecolor",    "bordercolor",
    "scrollbarsize",    "wheellines",       "dragdelta",    "tiptime",      "tippause",     "menupause",
    "animspeed",        "blinkspeed",       "scrolldelay",  "scrollspeed",  "clickspeed",   "typingspeed",
};

}  // namespace

// The toolkit's setters write their value into the store at once (which is
// what makes a colour the user sets hold in later runs), so the entries the
// store held before are put back afterwards and the others taken out again:
// init must find the user's values, and only those get saved.
void setToolkitDefaults(FXApp* app) {
    FXSettings& store = app->reg();
    FXString before[ARRAYNUMBER(toolkitKeys)];
    bool stored[ARRAYNUMBER(toolkitKeys)];
    for (size_t i = 0; i < ARRAYNUMBER(toolkitKeys); i++) {
        stored[i] = store.existingEntry(S, toolkitKeys[i]);
        if (stored[i]) before[i] = store.readStringEntry(S, toolkitKeys[i], "");
    }
    const FXColor base = FXRGB(212, 208, 200);
    app->setSelMenuBackColor(FXRGB(10, 36, 106));
    app->setSelMenuTextColor(FXRGB(255, 255, 255));
    app->setTipbackColor(FXRGB(255, 255, 225));
    app->setTipforeColor(FXRGB(0, 0, 0));
    app->setSelbackColor(FXRGB(10, 36, 106));
    app->setSelforeColor(FXRGB(255, 255, 255));
    app->setForeColor(FXRGB(0, 0, 0));
    app->setBackColor(FXRGB(255, 255, 255));
    app->setShadowColor(makeShadowColor(base));
    app->setHiliteColor(makeHiliteColor(base));
    app->setBaseColor(base);
    app->setBorderColor(FXRGB(0, 0, 0));
    app->setScrollBarSize(15);
    app->setWheelLines(10);
    app->setDragDelta(6);
    app->setTooltipTime(4000);
    app->setTooltipPause(500);
    app->setMenuPause(400);
    app->setAnimSpeed(10);
    app->setBlinkSpeed(700);
    app->setScrollDelay(600);
    app->setScrollSpeed(40);
    app->setClickSpeed(400);
    app->setTypingSpeed(600);
    app->getNormalFont()->setFont("Lucida Sans Unicode [b&h],90");
    for (size_t i = 0; i < ARRAYNUMBER(toolkitKeys); i++) {
        if (stored[i])
            store.writeStringEntry(S, toolkitKeys[i], before[i].text());
        else
            store.deleteEntry(S, toolkitKeys[i]);
    }
}

namespace {

// The shells the window manager does not handle (popup menus and tool tips)
// take clicks also while a modal dialog runs.
bool isOverrideRedirect(FXWindow* shell) {
    return shell->isMemberOf(FXMETACLASS(FXPopup)) || shell->isMemberOf(FXMETACLASS(FXToolTip));
}

}  // namespace

// The toolkit's modal run drops a mouse button pressed on, and a close asked
// of, a window outside the modal dialog (or any window it owns), ringing the
// bell for them. A pointer grab sends every press to the grabbing window, so
// a press the toolkit hands to a grab is not taken for blocked.
bool toolkitRingsForBlockedWindow(FXApp* app, FXRawEvent& ev) {
    if (app->getModality() == MODAL_FOR_NONE) return false;
    if (ev.type != ButtonPress && ev.type != ClientMessage) return false;
    FXWindow* window = app->findWindowWithId(ev.xany.window);
    if (!window) return false;
    FXWindow* modal = app->getModalWindow();
    if (modal && modal->isOwnerOf(window)) return false;
    if (ev.type == ButtonPress) return !isOverrideRedirect(window->getShell());
    Display* display = static_cast<Display*>(app->getDisplay());
    if (ev.xclient.message_type != XInternAtom(display, "WM_PROTOCOLS", False)) return false;
    const Atom request = static_cast<Atom>(ev.xclient.data.l[0]);
    return request == XInternAtom(display, "WM_DELETE_WINDOW", False) ||
           request == XInternAtom(display, "_WM_QUIT_APP", False);
}
