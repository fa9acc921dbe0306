// The main window's side of the shared online database: opening the online
// manager and the ready-made databases, and OK and Stop while an online item
// is edited for a change proposal.
#include "collection/net_wait.h"
#include "collection/online_manager.h"
#include "collection/ready_made_dbs.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "mainwin/vd_window.h"

long vd_window::onCmdOnlineManager(FXObject*, FXSelector, void*) {
    if (raiseOpenWindow(onlineManager)) return 1;
    if (netCommandRunning || netBusy) {
        theApp->beep();
        return 1;
    }
    // The screen goes idle: corrections to a session's item are stored first.
    if (keepScreenItem()) return 1;
    if (searchResults) searchResults->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    if (screenMode != SCREEN_IDLE) showIdleText(nullptr);
    online_manager* window;
    {
        // Listing the top level happens while the window is built.
        netWait wait(this);
        window = new online_manager(this);
    }
    onlineManager = window;
    if (window->execute(PLACEMENT_CURSOR)) {
        delete window;
        onlineManager = nullptr;
    }
    return 1;
}

long vd_window::onCmdReadyMadeDatabases(FXObject*, FXSelector, void*) {
    if (netCommandRunning || netBusy) {
        theApp->beep();
        return 1;
    }
    readyMadeDbs dialog(this);
    dialog.execute(PLACEMENT_OWNER);
    return 1;
}

void vd_window::sendProposal() {
    online_manager* window = static_cast<online_manager*>(onlineManager);
    if (!window) return;
    if (questionArea->getLength() == 0) {
        myMessageBox::warning(this, MBOX_OK, langText("Empty question", "Puste pytanie"), "%s",
                              langText("Question cannot be empty. The item wasn't sent.",
                                       "Pytanie nie może być puste. Element nie został wysłany."));
        return;
    }
    if (answerArea->getLength() == 0) {
        myMessageBox::warning(this, MBOX_OK, langText("Empty answer", "Pusta odpowiedź"), "%s",
                              langText("Answer cannot be empty. The item wasn't sent.",
                                       "Odpowiedź nie może być pusta. Element nie został wysłany."));
        return;
    }
    window->proposeChanges(questionArea->getMarkup(0).text(), answerArea->getMarkup(0).text());
}

void vd_window::abandonProposal() {
    if (onlineManager) static_cast<online_manager*>(onlineManager)->returnFromProposal();
    else setScreenMode(SCREEN_IDLE);
}

bool vd_window::proposalUnchanged() {
    online_manager* window = static_cast<online_manager*>(onlineManager);
    return window && !window->shown() &&
           window->isCurrentItemUnchanged(questionArea->getMarkup(0).text(), answerArea->getMarkup(0).text());
}
