// Helpers the collection windows share.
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

void showAtStoredPlace(FXTopWindow* window, const char* section, FXuint placement) {
    FXRegistry& reg = window->getApp()->reg();
    if (reg.readIntEntry(section, "xpos", 0) > 0 || reg.readIntEntry(section, "ypos", 0) > 0)
        window->show(PLACEMENT_DEFAULT);
    else
        window->show(placement);
    if (reg.readBoolEntry(section, "maximized", false)) window->maximize();
    window->getApp()->refresh();
}

bool containsRootPoint(FXWindow* window, FXint rootX, FXint rootY) {
    FXint x, y;
    window->translateCoordinatesFrom(x, y, window->getRoot(), rootX, rootY);
    return x >= 0 && y >= 0 && x < window->getWidth() && y < window->getHeight();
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
