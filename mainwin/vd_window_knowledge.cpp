// Opening the knowledge manager beside the main window, with the item the
// screen shows chosen in it.
#include "collection/knowledge_manager.h"
#include "mainwin/vd_window.h"

long vd_window::onCmdKnowledgeManager(FXObject*, FXSelector, void*) {
    if (knowledgeManager) {
        knowledgeManager->show();
        knowledgeManager->raise();
        knowledgeManager->setFocus();
        return 1;
    }
    if (askSaveUnsavedInput()) return 1;
    // The item on the screen now is the one the window shows first.
    elem* item = currentElem;
    elem_queue* queued = currentElq;
    if (searchResults) searchResults->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    if (screenMode != SCREEN_IDLE) showIdleText(nullptr);
    setScreenMode(SCREEN_BROWSE);
    knowledge_manager* window = new knowledge_manager(this, item, queued);
    knowledgeManager = window;
    window->execute(PLACEMENT_CURSOR);
    return 1;
}
