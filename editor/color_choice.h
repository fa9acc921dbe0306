// The choices the two colour dialogs add to the toolkit's colour dialog,
// worked out without a display: which of a category's colours a chosen
// colour applies to, and which colour the text/background dialog starts with.
#pragma once
#include <fx.h>

// The category colour dialog's "Set the color for" list; 0 = unset colour.
enum {
    APPLY_TO_BOTH = 0,       // "questions and answers"
    APPLY_TO_QUESTIONS = 1,  // "questions only"
    APPLY_TO_ANSWERS = 2,    // "answers only"
};
// The list item a category's two colours call for: one only when only that
// one is set.
int applyToFor(FXColor question, FXColor answer);
// The colour shown for a list item: the answer colour for "answers only",
// else the question colour; either way the other when it is unset.
FXColor shownColorFor(int applyTo, FXColor question, FXColor answer);
// What the dialog returns for each side: 0 for the side the item leaves out.
FXColor questionColorFor(int applyTo, FXColor chosen);
FXColor answerColorFor(int applyTo, FXColor chosen);

// The text/background dialog's mode list.
enum {
    COLOR_MODE_FONT = 0,        // "font"
    COLOR_MODE_BACKGROUND = 1,  // "background"
};
// The stored "backcolor_mode" as a list item: anything but background is font.
int storedColorMode(int value);
// The registry key that keeps the last colour chosen in the mode.
const char* lastChosenColorKey(int mode);
// The last colour chosen in the mode, from the store: "SETTINGS"
// "lastchosenbackcolor" (else "backcolor", else white) or
// "lastchosenfontcolor" (else black).
FXColor lastChosenColor(FXRegistry& registry, int mode);
