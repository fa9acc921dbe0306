// The switches of the toolkit behaviour, the toolkit's starting look, and the
// gate of the toolkit's bell. (The buttons' hot keys are in hotkey_button.cpp.)
#include "framework/toolkit_behaviour.h"
#include <X11/Xlib.h>

namespace {
const char* const S = "SETTINGS";
}

bool beepEnabled(FXApp* app) {
    return app->reg().readIntEntry(S, "beep", 1) != 0;
}

// The toolkit rings its bell from its widgets' own handlers (a text field's
// refused key, a failed paste, a spinner at its end), which call FXApp::beep,
// no virtual, and from its modal loop, for a key or a click on a window the
// modal dialog blocks and for a close asked of one. All of them ring through
// Xlib's XBell inside the toolkit's application object, so the link sends the
// toolkit's calls to XBell to this gate (-Wl,--wrap, see CMakeLists.txt),
// which leaves the events to the toolkit as they were; XBell itself stays
// reachable under the linker's __real_ name.
int xlibBell(Display* display, int percent) __asm__("__real_XBell");
int toolkitBellGate(Display* display, int percent) __asm__("__wrap_XBell");

int toolkitBellGate(Display* display, int percent) {
    FXApp* app = FXApp::instance();
    if (app && !beepEnabled(app)) return 0;
    return xlibBell(display, percent);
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
