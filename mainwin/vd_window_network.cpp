// The main window's side of the server client: the progress pump that keeps
// the windows alive while the client waits.
#include "mainwin/vd_window.h"
#include "framework/progress_dialog.h"
#include "netclient/connection.h"

// Calls of the pump since the progress dot last moved.
static int pumpCalls = 0;

void networkProgressCallback() {
    if (vd_window* w = dynamic_cast<vd_window*>(mainWindow)) w->pumpNetworkProgress();
}

void vd_window::pumpNetworkProgress() {
    // Events dispatched below may wait on the network again: one pump at a time.
    if (netBusy++ > 0) {
        netBusy--;
        return;
    }
    if (++pumpCalls > 20) {
        pumpCalls = 0;
        if (progressDialog) static_cast<myProgressDialog*>(progressDialog)->increment();
    }
    if (progressDialog) getApp()->runModalWhileEvents(progressDialog);
    else getApp()->runWhileEvents();
    netBusy--;
}
