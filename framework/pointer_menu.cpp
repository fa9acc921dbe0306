// Right-click menus at the pointer.
#include "framework/pointer_menu.h"

void popUpAtPointer(FXMenuPane* menu, const FXEvent* event) {
    if (event->moved) return;
    menu->create();
    menu->popup(NULL, event->root_x, event->root_y);
    menu->grabKeyboard();
    menu->getApp()->runModalWhileShown(menu);
}

FXMenuCommand* newPopupCommand(FXComposite* menu, const FXString& text, FXIcon* icon, FXObject* target,
                               FXSelector message) {
    FXMenuCommand* command =
        new FXMenuCommand(menu, text.section('\t', 0) + "\t\t" + text.section('\t', 2), icon, target, message);
    command->setAccelText(text.section('\t', 1));
    return command;
}
