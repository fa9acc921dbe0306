// Helpers the two item managers share.
#include "collection/manager_dialogs.h"

#include "framework/message_box.h"

void saveDialogGeometry(FXTopWindow* window, const char* section) {
    FXRegistry& reg = window->getApp()->reg();
    if (window->isMaximized()) {
        reg.writeBoolEntry(section, "maximized", true);
        reg.deleteEntry(section, "height");
        reg.deleteEntry(section, "width");
        reg.deleteEntry(section, "xpos");
        reg.deleteEntry(section, "ypos");
    } else {
        reg.deleteEntry(section, "maximized");
        reg.writeIntEntry(section, "height", window->getHeight());
        reg.writeIntEntry(section, "width", window->getWidth());
        reg.writeIntEntry(section, "xpos", window->getX());
        reg.writeIntEntry(section, "ypos", window->getY());
    }
}

int selectedRowCount(const FXList* list) {
    int count = 0;
    for (int i = 0; i < list->getNumItems(); i++)
        if (list->isItemSelected(i)) count++;
    return count;
}

void popUpRowMenu(FXMenuPane& menu, const FXEvent* event) {
    menu.create();
    menu.popup(NULL, event->root_x, event->root_y);
    menu.grabKeyboard();
    menu.getApp()->runModalWhileShown(&menu);
}

bool confirmedByYes(FXWindow* owner, const char* caption, const char* message) {
    return myMessageBox::question(owner, MBOX_YES_NO_DEFAULT_NO, caption, "%s", message) == MBOX_CLICKED_YES;
}
