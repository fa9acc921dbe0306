// Key codes, arrow-key focus moves and the grade keys' repeat guard.
#include "mainwin/key_dispatch.h"
#include <ctime>
#include <fxkeys.h>
#include <initializer_list>

// Turns key events into plain values the window can act on: a shortcut code, a place for the
// focus, or a yes or no for a repeated press. No state is kept here; the caller owns the time of
// the last accepted press and passes in which places are available.
FXuint shortcutCodeOf(FXuint keysym, FXuint state) {
    FXuint key = keysym & 0xFFFF;
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key >= KEY_KP_0 && key <= KEY_KP_5) key = '0' + (key - KEY_KP_0);
    return ((state & (SHIFTMASK | CONTROLMASK | ALTMASK)) << 16) | key;
}

// The first available place of a list, FOCUS_NONE when none is.
static focusPlace firstOf(const focusChoices& c, std::initializer_list<focusPlace> places) {
    for (focusPlace p : places)
        if (c.available[p]) return p;
    return FOCUS_NONE;
}

focusPlace arrowTarget(focusPlace from, bool back, const focusChoices& c) {
    if (from >= FOCUS_GRADE_0 && from <= 5) {
        int g = from;
        // Back climbs the grades and forward goes down: from 3 they lead to 4 and 2. Only at the
        // ends, 5 and 0, does the focus leave the grades.
        if (back && g < 5) return static_cast<focusPlace>(g + 1);
        if (!back && g > 0) return static_cast<focusPlace>(g - 1);
        if (back) return firstOf(c, {FOCUS_STOP, FOCUS_QUESTION});
        return firstOf(c, {FOCUS_QUESTION, FOCUS_STOP});
    }
    switch (from) {
    case FOCUS_STOP:
        return back ? firstOf(c, {FOCUS_ANSWER, FOCUS_GRADE_0, FOCUS_OK})
                    : c.available[5] ? static_cast<focusPlace>(5)
                    : c.available[FOCUS_QUESTION] ? FOCUS_ANSWER
                    : firstOf(c, {FOCUS_OK, FOCUS_HINT});
    case FOCUS_OK: return back ? firstOf(c, {FOCUS_HINT}) : firstOf(c, {FOCUS_QUESTION, FOCUS_STOP, FOCUS_HINT});
    case FOCUS_HINT: return back ? firstOf(c, {FOCUS_ANSWER, FOCUS_OK}) : firstOf(c, {FOCUS_OK});
    default: return FOCUS_NONE;
    }
}

// A swallowed press leaves *last alone, so a held key still gets through now and then: after a
// press at 0 ms, those at 100 and 200 are swallowed and one at 300 counts.
bool gradeKeyRepeated(int64_t* last, int64_t now) {
    // A clock stepped back cannot block the key: only a later, close press repeats.
    if (now >= *last && now - *last < 250000000) return true;
    *last = now;
    return false;
}

int64_t monotonicNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
