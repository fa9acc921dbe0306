// The main window's screen mode and shown item, writable. Only the main
// window (and a test standing in for it) includes this; every other window
// reads the same state through the read-only names declared in
// framework/main_window_ids.h and changes it by the main window's services.
#pragma once
#include "engine/items.h"

struct mainWindowState {
    static unsigned char screenMode;  // one of the SCREEN_ values
    static elem* currentElem;         // the learning item on the screen, or null
    static elem_queue* currentElq;    // the queued item on the screen, or null
};
