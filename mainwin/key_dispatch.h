// The main window's key rules that need no display: the code a key press is
// looked up under among the user's shortcuts, where the arrow keys move the
// focus in the button column, and the repeat guard of the grade buttons.
#pragma once
#include <cstdint>
#include <fx.h>

// The shortcut code of a key press: the key symbol with letters upper case
// and the keypad's 0-5 as digits, or-ed with Shift, Control and Alt of the
// event state shifted left by 16. Other state bits (Caps Lock, Num Lock, the
// mouse buttons) are left out, so shortcuts work whatever those locks are.
FXuint shortcutCodeOf(FXuint keysym, FXuint state);

// The widgets the arrow keys move the focus between.
enum focusPlace {
    FOCUS_NONE = -1,
    FOCUS_GRADE_0 = 0,  // grade buttons 0..5 are 0..5
    FOCUS_QUESTION = 6,
    FOCUS_ANSWER,
    FOCUS_STOP,
    FOCUS_HINT,
    FOCUS_OK,
    FOCUS_PLACES
};

// What the focus may move to: shown[place] for buttons (OK also enabled),
// and for the areas whether they are editable.
struct focusChoices {
    bool available[FOCUS_PLACES] = {};
};

// Where Left/Up (back true) or Right/Down moves the focus from a place;
// FOCUS_NONE when the key does not move it.
focusPlace arrowTarget(focusPlace from, bool back, const focusChoices& choices);

// Repeated Return, keypad Enter or Space on a grade button: true (swallow
// the key) when now is less than 250 ms after *last; otherwise *last = now.
// Times in nanoseconds of a monotonic clock.
bool gradeKeyRepeated(int64_t* last, int64_t now);
// Now, in nanoseconds of the monotonic clock.
int64_t monotonicNanoseconds();
