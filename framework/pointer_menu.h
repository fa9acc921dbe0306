// Right-click menus, opened where the click ended.
#pragma once
#include <fx.h>

// Unless the pointer moved during the click, pops the menu up at the
// pointer with the keyboard grabbed, so that its keys (Escape, the arrows)
// reach it and nothing under it, and runs it until it closes.
void popUpAtPointer(FXMenuPane* menu, const FXEvent* event);
