// The switches of the program's changes to toolkit behaviour and the
// toolkit's starting look. (The toolkit's bell obeys "beep" through the
// link: toolkit_behaviour.cpp.)
#pragma once
#include <fx.h>

// The three switches live in the options store and are read at each use, so
// a change the settings dialog writes holds from the next event on.
// SETTINGS "beep", default 1: the bell sounds.
bool beepEnabled(FXApp* app);
// SETTINGS "visual_confirmation", default 1: a button's hot key shows the
// pressed look while held and answers on release.
bool visualConfirmation(FXApp* app);
// SETTINGS "buttonsorder", default 0: dialog button rows are built reversed.
bool buttonRowsReversed(FXApp* app);

// Gives the toolkit the program's own starting colours, sizes, times and
// normal font; the toolkit's init then replaces each one the store holds.
// (The toolkit's own setters of those values, which the application object
// inherits, write each value into the store's SETTINGS section at once, so
// a colour set from a window, such as myApp::setBaseColor, holds in later runs.)
void setToolkitDefaults(FXApp* app);
