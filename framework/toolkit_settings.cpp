// The toolkit's colour, size and time setters of the application object:
// each value also goes into the options store at once, where the toolkit's
// init finds it on the next start (once the store is next written out).
#include "framework/app.h"

namespace {
// Section of every entry written below. toolkit_behaviour.cpp names the same section for saving
// and restoring these entries around the starting look, so the two must stay equal.
const char* const S = "SETTINGS";

// The key must be spelled as the toolkit's init reads it, or the value would hold for this run
// only. The keys used below are the same 24 as toolkitKeys in toolkit_behaviour.cpp; a key missing
// there would not be put back or deleted after the starting values are set.
void storeColor(FXApp* app, const char* key, FXColor value) {
    app->reg().writeColorEntry(S, key, value);
}
void storeSize(FXApp* app, const char* key, FXint value) {
    app->reg().writeIntEntry(S, key, value);
}
// Times in milliseconds.
void storeTime(FXApp* app, const char* key, FXuint value) {
    // The unsigned writer matches FXuint: a value above 2147483647 passed to writeIntEntry would
    // turn into a negative number.
    app->reg().writeUnsignedEntry(S, key, value);
}
}  // namespace

// In this and the following setters the FXApp:: prefix is needed: without it the method would call
// itself without end. The running application takes the value first, then the store gets the same
// argument.
void myApp::setSelMenuBackColor(FXColor value) { FXApp::setSelMenuBackColor(value); storeColor(this, "selmenubackcolor", value); }
void myApp::setSelMenuTextColor(FXColor value) { FXApp::setSelMenuTextColor(value); storeColor(this, "selmenutextcolor", value); }
void myApp::setTipbackColor(FXColor value) { FXApp::setTipbackColor(value); storeColor(this, "tipbackcolor", value); }
void myApp::setTipforeColor(FXColor value) { FXApp::setTipforeColor(value); storeColor(this, "tipforecolor", value); }
void myApp::setSelbackColor(FXColor value) { FXApp::setSelbackColor(value); storeColor(this, "selbackcolor", value); }
void myApp::setSelforeColor(FXColor value) { FXApp::setSelforeColor(value); storeColor(this, "selforecolor", value); }
void myApp::setForeColor(FXColor value) { FXApp::setForeColor(value); storeColor(this, "forecolor", value); }
void myApp::setBackColor(FXColor value) { FXApp::setBackColor(value); storeColor(this, "backcolor", value); }
void myApp::setShadowColor(FXColor value) { FXApp::setShadowColor(value); storeColor(this, "shadowcolor", value); }
void myApp::setHiliteColor(FXColor value) { FXApp::setHiliteColor(value); storeColor(this, "hilitecolor", value); }
// Writes "basecolor" alone. The shadow and highlight colours derived from a base have entries of
// their own, so a caller changing the whole look passes them to setShadowColor and setHiliteColor,
// as setToolkitDefaults does.
void myApp::setBaseColor(FXColor value) { FXApp::setBaseColor(value); storeColor(this, "basecolor", value); }
void myApp::setBorderColor(FXColor value) { FXApp::setBorderColor(value); storeColor(this, "bordercolor", value); }
// Sizes are plain signed integers: setScrollBarSize(15) leaves scrollbarsize at 15 in SETTINGS.
void myApp::setScrollBarSize(FXint value) { FXApp::setScrollBarSize(value); storeSize(this, "scrollbarsize", value); }
void myApp::setWheelLines(FXint value) { FXApp::setWheelLines(value); storeSize(this, "wheellines", value); }
void myApp::setDragDelta(FXint value) { FXApp::setDragDelta(value); storeSize(this, "dragdelta", value); }
// The key does not follow the setter's name here or in the next line: the tooltip's time is
// "tiptime" and its pause "tippause".
void myApp::setTooltipTime(FXuint value) { FXApp::setTooltipTime(value); storeTime(this, "tiptime", value); }
void myApp::setTooltipPause(FXuint value) { FXApp::setTooltipPause(value); storeTime(this, "tippause", value); }
void myApp::setMenuPause(FXuint value) { FXApp::setMenuPause(value); storeTime(this, "menupause", value); }
void myApp::setAnimSpeed(FXuint value) { FXApp::setAnimSpeed(value); storeTime(this, "animspeed", value); }
void myApp::setBlinkSpeed(FXuint value) { FXApp::setBlinkSpeed(value); storeTime(this, "blinkspeed", value); }
void myApp::setScrollDelay(FXuint value) { FXApp::setScrollDelay(value); storeTime(this, "scrolldelay", value); }
void myApp::setScrollSpeed(FXuint value) { FXApp::setScrollSpeed(value); storeTime(this, "scrollspeed", value); }
void myApp::setClickSpeed(FXuint value) { FXApp::setClickSpeed(value); storeTime(this, "clickspeed", value); }
void myApp::setTypingSpeed(FXuint value) { FXApp::setTypingSpeed(value); storeTime(this, "typingspeed", value); }
