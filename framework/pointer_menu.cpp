// Right-click menus at the pointer.
#include "framework/pointer_menu.h"

void popUpAtPointer(FXMenuPane* menu, const FXEvent* event) {
    if (event->moved) return;
    menu->create();
    menu->popup(NULL, event->root_x, event->root_y);
    menu->grabKeyboard();
    menu->getApp()->runModalWhileShown(menu);
}
