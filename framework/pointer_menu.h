// Right-click menus, opened where the click ended.
#pragma once
#include <fx.h>

// Unless the pointer moved during the click, pops the menu up at the
// pointer with the keyboard grabbed, so that its keys (Escape, the arrows,
// the keys its entries show) reach it and nothing under it, and runs it
// until it closes. Every right-click menu of the program opens through it.
void popUpAtPointer(FXMenuPane* menu, const FXEvent* event);

// A command of a right-click menu whose text names, after a tab, the key
// that does the same in the window ("Delete\tDel", or "label\tkey\thelp"),
// which the menu shows only. A toolkit menu command given its key in its
// text binds the key in its owner's table while the menu lives, and unbinds
// it as the menu goes, taking the window's own binding of the key with it.
FXMenuCommand* newPopupCommand(FXComposite* menu, const FXString& text, FXIcon* icon, FXObject* target,
                               FXSelector message);
