// The main window's state that windows below it read: what it is doing and
// which item it shows. Defined here so those windows link without it.
#include "framework/main_window_ids.h"

unsigned char screenMode = SCREEN_IDLE;
elem* currentElem = nullptr;
elem_queue* currentElq = nullptr;
