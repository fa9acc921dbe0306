// Opening the knowledge manager beside the main window, with the item the
// screen shows chosen in it.
#include "collection/knowledge_manager.h"
#include "mainwin/vd_window.h"

// A collection window already open is brought forward instead of a second one.
bool vd_window::raiseOpenWindow(FXWindow* window) {
    if (!window) return false;
    window->show();
    window->raise();
    window->setFocus();
    return true;
}

long vd_window::onCmdKnowledgeManager(FXObject*, FXSelector, void*) {
    if (raiseOpenWindow(openKnowledgeManager)) return 1;
    // The manager shows items from the engine and the idle screen below
    // drops the areas: corrections made in a session are stored first.
    if (keepScreenItem()) return 1;
    // The item on the screen now is the one the window shows first.
    elem* item = currentElem;
    elem_queue* queued = currentElq;
    if (searchResults) searchResults->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    if (screenMode != SCREEN_IDLE) showIdleText(nullptr);
    setScreenMode(SCREEN_BROWSE);
    knowledge_manager* window = new knowledge_manager(this, item, queued);
    window->execute(PLACEMENT_CURSOR);
    return 1;
}
