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
    if (raiseOpenWindow(openOnlineManager)) return 1;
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
    if (window->execute(PLACEMENT_CURSOR)) delete window;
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

void vd_window::beginPublishing() {
    questionArea->setEditMode(true);
    answerArea->setEditMode(true);
    setScreenMode(SCREEN_PUBLISH);
    setStatusText(langText("Change the item, then click OK to publish it.",
                           "Popraw element, następnie przyciśnij OK aby go opublikować."));
    showEditButtons();
}

void vd_window::sendProposal() {
    online_manager* window = openOnlineManager;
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
    FXString question = questionArea->getMarkup(0), answer = answerArea->getMarkup(0);
    // Read-only while they go to the server, and after a refusal too.
    questionArea->setEditMode(false);
    answerArea->setEditMode(false);
    if (!window->proposeChanges(question.text(), answer.text())) return;
    setStatusText(onlineBrowsingStatus());
    questionArea->setTextFiltered(langText("Item successfully published.", "Element został opublikowany pomyślnie."));
    answerArea->setTextFiltered("");
    hideEditButtons();
    setScreenMode(SCREEN_IDLE);
}

void vd_window::abandonProposal() {
    online_manager* window = openOnlineManager;
    if (window) {
        // Shown again already: the proposal screen stays.
        if (window->shown()) return;
        window->returnFromProposal();
    }
    setScreenMode(SCREEN_IDLE);
}

bool vd_window::proposalUnchanged() {
    online_manager* window = openOnlineManager;
    return window && !window->shown() &&
           window->isCurrentItemUnchanged(questionArea->getMarkup(0).text(), answerArea->getMarkup(0).text());
}
