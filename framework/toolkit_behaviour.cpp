// FXApp::beep and the button hot-key handlers are not virtual, and every
// widget of the toolkit calls them through the shared library's symbol
// table. Defining them here, in the program, routes every call to the
// program's version (the dynamic linker takes the executable's definition
// first): the bell obeys the option also for the toolkit's own beeps (typing
// into a read-only field, a click on a window a modal dialog blocks), and the
// hot keys of the buttons inside the toolkit's dialogs follow the option too.
// This needs libFOX linked dynamically; the tests count bells and watch the
// buttons of stock dialogs, so a build where the routing fails shows up there.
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

// Every beep of the program and of the toolkit comes here.
void FX::FXApp::beep() {
    if (!isInitialized() || !beepEnabled(this)) return;
    XBell(static_cast<Display*>(getDisplay()), 0);
}

// A hot key (Alt and the '&' letter of the label) pressed on a button: with
// visual confirmation the button takes the focus and, when enabled, shows the
// pressed look until the key is released; without it nothing happens yet.
long FX::FXButton::onHotKeyPress(FXObject*, FXSelector, void*) {
    flags &= ~FLAG_TIP;
    if (!visualConfirmation(getApp())) return 1;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), nullptr);
    if (isEnabled() && !(flags & FLAG_PRESSED)) {
        setState(STATE_DOWN);
        flags |= FLAG_PRESSED;
        flags &= ~FLAG_UPDATE;
    }
    return 1;
}

// The release answers like a click: with visual confirmation only a button
// the key pressed down, without it any enabled button at once. A look left
// pressed by the key is restored in either case, also when the option changed
// while the key was held.
long FX::FXButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    const bool pressedByKey = (flags & FLAG_PRESSED) != 0;
    const bool wasDown = state == STATE_DOWN;
    if (pressedByKey) {
        setState(STATE_UP);
        flags |= FLAG_UPDATE;
        flags &= ~FLAG_PRESSED;
    }
    if (!isEnabled()) return 1;
    const bool answer = visualConfirmation(getApp()) ? pressedByKey && wasDown : true;
    if (answer && target) target->tryHandle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
    return 1;
}
