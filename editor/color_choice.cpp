// The apply-to and mode choices of the colour dialogs.
#include "editor/color_choice.h"

// Converts between a category's pair of colours and the list item that says which sides a colour
// applies to, and maps the font or background mode to its registry entries, without keeping any
// state.
int applyToFor(FXColor question, FXColor answer) {
    // A colour of 0 counts as unset, so two set colours and two unset ones both fall through to
    // APPLY_TO_BOTH.
    if (question && !answer) return APPLY_TO_QUESTIONS;
    if (answer && !question) return APPLY_TO_ANSWERS;
    return APPLY_TO_BOTH;
}

FXColor shownColorFor(int applyTo, FXColor question, FXColor answer) {
    return applyTo == APPLY_TO_ANSWERS ? answer : question;
}

FXColor questionColorFor(int applyTo, FXColor chosen) {
    return applyTo == APPLY_TO_ANSWERS ? 0 : chosen;
}

FXColor answerColorFor(int applyTo, FXColor chosen) {
    return applyTo == APPLY_TO_QUESTIONS ? 0 : chosen;
}

int storedColorMode(int value) {
    return value == COLOR_MODE_BACKGROUND ? COLOR_MODE_BACKGROUND : COLOR_MODE_FONT;
}

const char* lastChosenColorKey(int mode) {
    return mode == COLOR_MODE_BACKGROUND ? "lastchosenbackcolor" : "lastchosenfontcolor";
}

FXColor lastChosenColor(FXRegistry& registry, int mode) {
    if (mode != COLOR_MODE_BACKGROUND) return registry.readColorEntry("SETTINGS", "lastchosenfontcolor", FXRGB(0, 0, 0));
    // This is read first because it becomes the default of the next read.
    FXColor back = registry.readColorEntry("SETTINGS", "backcolor", FXRGB(255, 255, 255));
    return registry.readColorEntry("SETTINGS", "lastchosenbackcolor", back);
}
