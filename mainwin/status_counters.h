// The counters of the status bar: which one stands at each of the four
// positions, and the help text each kind carries.
#pragma once
#include <fx.h>

enum counterKindCode {
    COUNTER_NONE = 0,
    COUNTER_ITEMS = 1,     // learning items
    COUNTER_QUEUE = 2,     // queued items
    COUNTER_DUE = 3,       // items due today or earlier
    COUNTER_SELECTED = 4,  // items of the running Review or Force
    COUNTER_ALL = 5,       // learning plus queued items
};

// The counter at position 0-3 of the order option (one digit a position);
// COUNTER_NONE for '0', any other character, or a position past its end.
int counterKind(const FXString& order, int position);
// The label's tip and help text, "\t" tip "\t" help, in the interface language.
FXString counterHelp(int kind);
