// The main window's screen mode and shown item, writable. Only the main
// window and its tests include this; the other windows ask the main window
// for the shown item and change it through its services
// (framework/main_window_services.h), the item editor asks its owner for the
// screen mode (myTextOwner).
#pragma once
#include "engine/items.h"

struct mainWindowState {
    static unsigned char screenMode;  // one of the SCREEN_ values
    static elem* currentElem;         // the learning item on the screen, or null
    static elem_queue* currentElq;    // the queued item on the screen, or null
};

// The same state read-only, for the main window's code outside its class.
// The main window's screen mode, one of the SCREEN_ values.
extern const unsigned char& screenMode;
// The learning item on the screen, or null; at most one of currentElem and
// currentElq is set.
extern elem* const& currentElem;
// The queued item on the screen, or null.
extern elem_queue* const& currentElq;
