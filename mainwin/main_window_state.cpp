// The one copy of the main window's screen mode and shown item, and the
// read-only names by which the rest of the program sees them.
#include "mainwin/main_window_state.h"
#include "framework/main_window_ids.h"

unsigned char mainWindowState::screenMode = SCREEN_IDLE;
elem* mainWindowState::currentElem = nullptr;
elem_queue* mainWindowState::currentElq = nullptr;

const unsigned char& screenMode = mainWindowState::screenMode;
elem* const& currentElem = mainWindowState::currentElem;
elem_queue* const& currentElq = mainWindowState::currentElq;
