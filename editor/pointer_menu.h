// A right-click menu of the image views, opened where the click ended.
#pragma once
#include <fx.h>

// Unless the pointer moved during the click, pops the menu up at the
// pointer with the keyboard grabbed and runs it until it closes.
void popUpAtPointer(FXMenuPane* menu, const FXEvent* event);
