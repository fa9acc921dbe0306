// The progress dialog around a collection window's server requests.
#include "collection/net_wait.h"

#include "framework/language.h"
#include "framework/main_window_services.h"
#include "netclient/connection.h"

// Waits open now; only the outermost shows the dialog.
static int openWaits = 0;

netWait::netWait(FXWindow* owner, const char* message) : opened(openWaits++ == 0) {
    if (!opened || !mainWindow) return;
    // A Cancel of an earlier wait must not stop this one.
    net_abort = 0;
    owner->getApp()->beginWaitCursor();
    mainWindow->openProgressDialog(owner, langText("Online Database", "Baza online"),
                                   message ? message
                                           : langText("Communicating with the server, please wait.",
                                                      "Komunikacja z serwerem, proszę czekać."));
}

netWait::~netWait() {
    openWaits--;
    if (!opened || !mainWindow) return;
    mainWindow->closeProgressDialog();
    mainWindow->getApp()->endWaitCursor();
}
