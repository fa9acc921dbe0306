// Menu entries that follow the screen mode and the database, closing the
// non-modal collection windows, and the chores that delete them once they
// have closed.
#include "mainwin/vd_window.h"
#include "collection/knowledge_manager.h"
#include "collection/online_manager.h"
#include "engine/items.h"
#include "framework/button_push.h"
#include "framework/my_packer.h"
#include "mainwin/menu_states.h"
#include "mainwin/menu_table.h"

// Answers an update with the entry's state by the screen and the database;
// an entry whose command comes with a later part of the program stays
// disabled.
long vd_window::answerMenuState(FXObject* sender, FXSelector sel) {
    menuStateInput s;
    s.mode = screenMode;
    s.learningItems = next_elem(nullptr) != nullptr;
    s.queuedItems = next_elq(nullptr) != nullptr;
    s.searchResultsOpen = searchResults != nullptr;
    s.questionEditable = questionArea->isEditable();
    s.answerShown = answerShown;
    s.itemShown = currentElem || currentElq;
    bool enabled = menuEntryEnabled(FXSELID(sel), s);
    sender->handle(this, FXSEL(SEL_COMMAND, enabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    return 1;
}

long vd_window::onUpdNonEmptyDb(FXObject* sender, FXSelector sel, void*) {
    return answerMenuState(sender, sel);
}

long vd_window::onUpdNonEmptyMainDb(FXObject* sender, FXSelector sel, void*) {
    return answerMenuState(sender, sel);
}

long vd_window::onUpdSearch(FXObject* sender, FXSelector sel, void*) {
    return answerMenuState(sender, sel);
}

long vd_window::onUpdCatFontChange(FXObject* sender, FXSelector sel, void*) {
    return answerMenuState(sender, sel);
}

long vd_window::onUpdChangeCatColors(FXObject* sender, FXSelector sel, void*) {
    menuStateInput s;
    s.mode = screenMode;
    bool enabled = menuEntryEnabled(ID_CATEGORY_BACK_COLOR, s);
    // The Sticking and Current Category submenus go with these entries.
    FXMenuPane* submenus[2] = {panes[PANE_STICKING], panes[PANE_CURRENT_CATEGORY]};
    for (FXMenuPane* pane : panes)
        for (FXWindow* child = pane->getFirst(); child; child = child->getNext()) {
            FXMenuCascade* cascade = dynamic_cast<FXMenuCascade*>(child);
            if (!cascade || (cascade->getMenu() != submenus[0] && cascade->getMenu() != submenus[1])) continue;
            if (enabled == cascade->isEnabled()) continue;
            if (enabled) cascade->enable();
            else cascade->disable();
        }
    return answerMenuState(sender, sel);
}

long vd_window::onDeleteKWManager(FXObject*, FXSelector, void*) {
    delete openKnowledgeManager;
    if (get_elq_count() == 0) {
        newButton->hide();
        buttonColumn->recalc();
    }
    return 1;
}

long vd_window::onDeleteSResults(FXObject*, FXSelector, void*) {
    delete searchResults;
    searchResults = nullptr;
    return 1;
}

long vd_window::onDeleteOLManager(FXObject*, FXSelector, void*) {
    // A wait on the server may run inside one of its handlers: later.
    if (netBusy) {
        getApp()->addTimeout(this, ID_DELETE_ONLINE_MANAGER, 100);
        return 1;
    }
    delete openOnlineManager;
    return 1;
}

void vd_window::cancelCollectionWindows() {
    FXWindow* windows[3] = {openKnowledgeManager, searchResults, openOnlineManager};
    for (FXWindow* w : windows)
        if (w) w->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
}
