// The main window's side of the server client: the progress pump that keeps
// the windows alive while the client waits, and the Export, Import and
// Autosync commands with their results in words. The start-up chore and the
// exit run the same commands.
#include "mainwin/vd_window.h"
#include "engine/clock.h"
#include "engine/items.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/freed_blocks.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/login_dialog.h"
#include "framework/message_box.h"
#include "framework/my_dialog.h"
#include "framework/progress_dialog.h"
#include "framework/text_utils.h"
#include "framework/toolkit_icons.h"
#include "mainwin/network_texts.h"
#include "netclient/connection.h"
#include "netclient/media_sync.h"
#include "netclient/netsync.h"
#include "netclient/online.h"
#include <algorithm>
#include <ctime>

void networkProgressCallback() {
    if (vd_window* w = dynamic_cast<vd_window*>(mainWindow)) w->pumpNetworkProgress();
}

void vd_window::pumpNetworkProgress() {
    // Events dispatched below may wait on the network again: one pump at a time.
    if (netBusy++ > 0) {
        netBusy--;
        return;
    }
    // The blocks the last part freed are merged now, a part's worth: left
    // to pile up over the whole command, they were merged all at once by the
    // first large allocation after it, the window waiting.
    mergeFreedBlocks();
    if (++pumpCalls > 20) {
        pumpCalls = 0;
        if (progressDialog) static_cast<myProgressDialog*>(progressDialog)->increment();
    }
    // One pass of the loop dispatches what is pending and takes one step of
    // the toolkit's walk over the widgets' update handlers, which a progress
    // dialog starts anew; with one pass a call, the main window's repaint
    // waited a fifth of a second behind that walk.
    for (int pass = 0; pass < 32; pass++) {
        if (progressDialog) getApp()->runModalWhileEvents(progressDialog);
        else getApp()->runWhileEvents();
    }
    netBusy--;
}

// ---- Export, import and automatic synchronisation ----

long vd_window::onCmdNetworkExport(FXObject*, FXSelector, void*) {
    runNetworkCommand(NET_COMMAND_EXPORT, false);
    return 1;
}

long vd_window::onCmdNetworkImport(FXObject*, FXSelector, void*) {
    runNetworkCommand(NET_COMMAND_IMPORT, false);
    return 1;
}

long vd_window::onCmdNetworkAutosync(FXObject*, FXSelector sel, void*) {
    runNetworkCommand(NET_COMMAND_AUTOSYNC, FXSELTYPE(sel) == SEL_CHORE);
    return 1;
}

long vd_window::onUpdNetworkExport(FXObject* sender, FXSelector, void*) {
    bool any = next_elem(nullptr) || next_elq(nullptr);
    sender->handle(this, FXSEL(SEL_COMMAND, any ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

void vd_window::runNetworkCommand(int command, bool atStart) {
    // Another window's request may be waiting on the one connection.
    if (netCommandRunning || netBusy) {
        theApp->beep();
        return;
    }
    netCommandRunning = true;
    cancelCollectionWindows();
    getApp()->removeChore(this, ID_TRAIN_NN);
    getApp()->removeChore(this, ID_REFRESH_COUNTERS);
    netCommand cmd = static_cast<netCommand>(command);
    int mode = cmd == NET_COMMAND_EXPORT ? SYNC_EXPORT : cmd == NET_COMMAND_IMPORT ? SYNC_IMPORT : SYNC_AUTO;
    while (mode >= 0) {
        setStatusText(netRunningStatus(cmd));
        char media[254] = {};
        int result = withServerLogin(
            [&] { return runNetSync(static_cast<unsigned char>(mode), netProgressMessage(cmd), media); },
            NET_AUTHORIZATION_PROBLEM);
        mode = reportNetResult(command, static_cast<unsigned char>(mode), result, media, atStart);
    }
    netCommandRunning = false;
    releaseHeldChores();
}

// A question opened from inside a transfer's wait would stop the transfer
// under it, its time-outs and its Cancel included, until answered; a
// request would meet the one connection in use. A command's chores wait for
// its end, as its own questions may be open meanwhile; during a window's
// wait the chore comes back at each idle moment until the wait is over. The
// chores that follow a duplicate removal at start wait for its end, which
// its steps put off: they come in the order the start queued them.
bool vd_window::holdChore(FXSelector id) {
    if (netCommandRunning || (duplicateRemoval && id != removalChore)) {
        if (std::find(heldChores.begin(), heldChores.end(), id) == heldChores.end()) heldChores.push_back(id);
        return true;
    }
    if (!netBusy) return false;
    getApp()->addChore(this, id);
    return true;
}

void vd_window::releaseHeldChores() {
    for (FXSelector id : heldChores) getApp()->addChore(this, id);
    heldChores.clear();
}

int vd_window::runNetSync(unsigned char mode, const char* progress, char* media) {
    openProgressDialog(this, langText("Synchronizing Data", "Synchronizacja danych"), progress);
    getApp()->beginWaitCursor();
    int received = 0, sent = 0, tooBig = 0, mediaResult = 0;
    unsigned char annFlag = theApp->allow_use_of_uploaded_ann_data ? 1 : 0;
    int result;
    if (theApp->sync_multimedia_during_netsync) {
        int shrink = theApp->reg().readIntEntry("Network", "media_shrink_above_kib", 0);
        int limit = theApp->reg().readIntEntry("Network", "media_filesize_limit_kib", 400);
        result = netsync(mode, annFlag, &received, &sent, &tooBig, limit, shrink, &mediaResult);
    } else {
        result = netsync(mode, annFlag, nullptr, nullptr, nullptr, 0, 0, nullptr);
    }
    // The windows answer once more after the last part, which freed much:
    // its blocks are merged here, not beside the closing of the dialog.
    pumpNetworkProgress();
    getApp()->endWaitCursor();
    closeProgressDialog();
    mediaSyncText(media, mediaResult, mode, received, sent, tooBig);
    return result;
}

int vd_window::withServerLogin(const std::function<int()>& request, int refusal) {
    for (bool refused = false;; refused = true) {
        if ((refused || net_credentials_missing()) && !askServerLogin(this, refused)) return refusal;
        int result = request();
        if (result != refusal) return result;
    }
}

// The local database beside the server's copy, one row per figure.
static void addComparisonTable(FXComposite* parent, const net_db_summary& remote, bool queueRowShort) {
    bool media = theApp->sync_multimedia_during_netsync;
    FXTable* table = new FXTable(parent, nullptr, 0,
                                 TABLE_READONLY | TABLE_NO_COLSELECT | TABLE_NO_ROWSELECT | HSCROLLER_NEVER |
                                     VSCROLLER_NEVER | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT | FRAME_SUNKEN,
                                 0, 0, 0, 0, 2, 2, 2, 2);
    int rows = media ? 5 : 4;
    table->setTableSize(rows, 2);
    table->setColumnText(0, langText("Local database", "Lokalna baza"));
    table->setColumnText(1, langText("Remote database", "Zdalna baza"));
    const char* labels[5] = {langText("Last modification:", "Ostatnia modyfikacja:"),
                             langText("Main items:", "Jednostek:"),
                             langText("Reviews for now:", "Powtórek na teraz:"),
                             queueRowShort ? langText("Queue items:", "W kolejce:")
                                           : langText("Queued items:", "W kolejce:"),
                             langText("Multimedia files:", "Pliki multimedialne:")};
    char local[40], server[40];
    formatUtcTime(local, sizeof local, db_modified_time);
    formatUtcTime(server, sizeof server, static_cast<time_t>(remote.remote_modified));
    FXString values[5][2] = {{local, server},
                             {FXStringVal(get_elem_count()), FXStringVal(static_cast<FXint>(remote.items))},
                             {FXStringVal(count_due_within(0, nullptr)), FXStringVal(static_cast<FXint>(remote.due_now))},
                             {FXStringVal(get_elq_count()), FXStringVal(static_cast<FXint>(remote.queued))},
                             {"", FXStringVal(static_cast<FXint>(remote.media_files))}};
    if (media) {
        set_media_size_limit(theApp->reg().readIntEntry("Network", "media_filesize_limit_kib", 400));
        int files = scan_media_files();
        int tooBig = get_media_too_big_count();
        free_media_scan();
        values[4][0] = tooBig ? FXStringFormat(langText("%d (too big: %d)", "%d (za duże: %d)"), files, tooBig)
                              : FXStringVal(files);
    }
    FXint labelWidth = 0;
    for (int r = 0; r < rows; r++) {
        table->setRowText(r, labels[r]);
        labelWidth = FXMAX(labelWidth, table->getFont()->getTextWidth(labels[r]) + 8);
        for (int c = 0; c < 2; c++) table->setItemText(r, c, values[r][c]);
    }
    table->setRowHeaderWidth(labelWidth);
    FXFont* font = table->getFont();
    FXint sample = font->getTextWidth(" 2010-12-01 23:59 UTC ");
    for (int c = 0; c < 2; c++)
        table->setColumnWidth(
            c, FXMAX(sample, font->getTextWidth(" " + table->getColumnText(c) + " ")));
    FXint width = labelWidth + 4;
    for (int c = 0; c < 2; c++) width += table->getColumnWidth(c);
    table->setWidth(width);
    table->setHeight(table->getColumnHeaderHeight() + rows * table->getDefRowHeight() + 8);
}

// The dialogs that ask before a forced run: 1 accept, 2 the third choice, 0
// cancel; with a summary of the server's copy, the comparison table below the text.
static FXuint askNetChoice(vd_window* w, const char* title, const FXString& text, const char* cancel,
                           const char* accept, const char* third, const net_db_summary* remote = nullptr,
                           bool queueRowShort = false) {
    my_dialog dialog(w, title, DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 4, 4, 4, 4);
    FXHorizontalFrame* top = new FXHorizontalFrame(&dialog, LAYOUT_FILL_X);
    FXGIFIcon icon(w->getApp(), FX::questionicon);
    new FXLabel(top, FXString::null, &icon, ICON_BEFORE_TEXT | LAYOUT_TOP);
    FXString shown = text;
    if (!shown.empty()) new FXLabel(top, literalLabel(shown), nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    if (remote) addComparisonTable(shown.empty() ? static_cast<FXComposite*>(top) : &dialog, *remote, queueRowShort);
    new FXHorizontalSeparator(&dialog, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons = new myHorizontalFrame(&dialog, LAYOUT_FILL_X | LAYOUT_RESERVED_1);
    FXButton* first = new myButton(buttons, cancel, nullptr, &dialog, FXDialogBox::ID_CANCEL,
                                   BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0,
                                   0, 0, 10, 10);
    new myButton(buttons, accept, nullptr, &dialog, FXDialogBox::ID_ACCEPT,
                 BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 10, 10);
    if (third)
        new myButton(buttons, third, nullptr, &dialog, my_dialog::ID_CHOICE2,
                     BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 10, 10);
    first->setFocus();
    return dialog.execute(PLACEMENT_OWNER);
}

// The server holds another database (started at -result): the user
// chooses which copy wins. The mode to run again with, or -1 when the
// command ends there.
int vd_window::askAboutAnotherDatabase(int command, int result, bool atStart) {
    netCommand cmd = static_cast<netCommand>(command);
    char server[64] = {}, local[64] = {};
    time_t serverStart = -static_cast<time_t>(result);
    ctime_r(&serverStart, server);
    ctime_r(&time_of_start, local);
    const char* copyTo = langText("Copy Database To Server", "Skopiuj tę bazę na serwer");
    const char* abortSync = langText("Abort the sync", "Anuluj pobieranie bazy");
    FXuint answer;
    if (cmd == NET_COMMAND_EXPORT)
        answer = askNetChoice(
            this, langText("Another Database", "Inna baza nauki"),
            FXStringFormat(langText("Server contains another database.\nDate of starting database that is on "
                                    "server: %sDate of starting local database: %sIf you are sure, you can "
                                    "export the database overwritting previously exported database.",
                                    "Na serwerze jest inna baza nauki:\nData założenia bazy, która znajduje się "
                                    "na serwerze: %sData założenia bazy lokalnej: %sJeśli jesteś pewien, możesz "
                                    "eksportować bazę na serwer nadpisując poprzednio eksportowaną bazę nauki."),
                           server, local),
            langText("Abort the export", "Anuluj wysyłanie bazy"), copyTo, nullptr);
    else if (cmd == NET_COMMAND_IMPORT)
        answer = askNetChoice(
            this, langText("Another Database", "Inna baza nauki"),
            FXStringFormat(langText("Server contains another database.\nDate of starting database that is on "
                                    "server: %sDate of starting local database: %sIf you are sure, you can "
                                    "import the database overwritting currently opened database.",
                                    "Na serwerze jest inna baza nauki:\nData stworzenia bazy, która znajduje się "
                                    "na serwerze: %sData stworzenia bazy lokalnej: %sJeśli jesteś pewien, możesz "
                                    "zaimportować bazę z serwera nadpisując tym aktualną bazę nauki."),
                           server, local),
            abortSync, langText("Get Database From Server", "Pobierz bazę z serwera"), nullptr);
    else
        answer = askNetChoice(
            this, langText("Another Database", "Inna baza nauki"),
            FXStringFormat(langText("Server contains another database.\nDate of starting database that is on "
                                    "server: %sDate of starting local database: %s",
                                    "Na serwerze jest inna baza nauki:\nData założenia bazy, która znajduje się "
                                    "na serwerze: %sData założenia bazy lokalnej: %s"),
                           server, local),
            abortSync, langText("Copy Database From Server", "Skopiuj bazę z serwera"), copyTo);
    if (answer == 1) return cmd == NET_COMMAND_EXPORT ? SYNC_FORCE_EXPORT : SYNC_FORCE_IMPORT;
    if (answer == 2) return SYNC_FORCE_EXPORT;
    setStatusText(cmd == NET_COMMAND_EXPORT ? langText("Export cancelled.", "Eksport anulowany.")
                                            : langText("Importing cancelled.", "Import anulowany."));
    if (cmd == NET_COMMAND_AUTOSYNC && atStart) queueAfterSyncChores();
    return -1;
}

// The synchronisation cannot tell its direction: the user chooses it, with
// the two databases' summaries when the server gives its own. The mode to
// run again with, or -1 when the command ends there.
int vd_window::askSyncDirection() {
    net_db_summary remote = {};
    bool compared = vd_net_get_db_summary(&remote) == 0;
    FXuint answer = askNetChoice(this, langText("Sync Direction", "Kierunek synchronizacji"),
                                 langText("Cannot automatically determine the sync direction.",
                                          "Nie można automatycznie wyznaczyć kierunku synchronizacji."),
                                 langText("Abort the sync", "Anuluj synchronizację"),
                                 langText("Copy Database From Server", "Pobierz bazę z serwera"),
                                 langText("Copy Database To Server", "Skopiuj bazę na serwer"),
                                 compared ? &remote : nullptr, true);
    if (answer == 1) return SYNC_FORCE_IMPORT;
    if (answer == 2) return SYNC_FORCE_EXPORT;
    setStatusText(langText("Synchronization cancelled.", "Synchronizacja anulowana."));
    return -1;
}

int vd_window::reportNetResult(int command, unsigned char mode, int result, const char* media, bool atStart) {
    netCommand cmd = static_cast<netCommand>(command);
    if (result < 0) return askAboutAnotherDatabase(command, result, atStart);
    if (cmd == NET_COMMAND_AUTOSYNC && result == NET_DIRECTION_UNCERTAIN) return askSyncDirection();
    if (cmd == NET_COMMAND_AUTOSYNC && result == NET_OK)
        result = mode == SYNC_FORCE_IMPORT ? NET_IMPORTED : NET_EXPORTED;
    netResultWords words = netResultText(cmd, result);
    bool imported = result == NET_OK ? cmd == NET_COMMAND_IMPORT : cmd == NET_COMMAND_AUTOSYNC && result == NET_IMPORTED;
    bool exported = result == NET_OK ? cmd == NET_COMMAND_EXPORT : cmd == NET_COMMAND_AUTOSYNC && result == NET_EXPORTED;
    if (words.status) {
        char items[160] = {};
        if (cmd == NET_COMMAND_AUTOSYNC && atStart && theApp->status_bar_verbosity <= 1)
            itemsText(items, sizeof items, get_elem_count(), count_due_within(0, nullptr));
        // The formats are the program's own; media and items texts are arguments.
        FXString status = FXStringFormat(words.status, media, items);
        if (imported) {
            // The typed item would otherwise vanish under the database that came in.
            if (cmd == NET_COMMAND_AUTOSYNC) askSaveUnsavedInputYesNo();
            showIdleText(status.text());
        } else {
            setStatusText(status.text());
        }
    }
    if (exported) theApp->lastnetworkexport = static_cast<int>(vd_now());
    if (imported || exported || (cmd == NET_COMMAND_AUTOSYNC && result == NET_ALREADY_SYNCED))
        getApp()->addChore(this, ID_REFRESH_COUNTERS);
    if (words.recordFailure) net_last_connect_failure = static_cast<int>(vd_now());
    if (words.box == NET_BOX_WARNING) myMessageBox::warning(this, MBOX_OK, words.title, "%s", words.text);
    if (words.box == NET_BOX_ERROR) myMessageBox::error(this, MBOX_OK, words.title, "%s", words.text);
    if (cmd == NET_COMMAND_AUTOSYNC && atStart && words.followUp) queueAfterSyncChores();
    return -1;
}

long vd_window::onCmdNetworkQuery(FXObject*, FXSelector, void*) {
    if (netCommandRunning || netBusy) {
        theApp->beep();
        return 1;
    }
    netCommandRunning = true;
    net_db_summary remote = {};
    int result = withServerLogin([&] { return vd_net_get_db_summary(&remote); }, -10);
    netCommandRunning = false;
    if (result == -10) {
        netResultWords words = netResultText(NET_COMMAND_EXPORT, NET_AUTHORIZATION_PROBLEM);
        myMessageBox::error(this, MBOX_OK, words.title, "%s", words.text);
        return 1;
    }
    if (result) {
        myMessageBox::warning(this, MBOX_OK, langText("Connection Problem", "Problem z połączeniem"), "%s",
                              langText("Cannot connect to the server.", "Nie można połączyć się z serwerem."));
        return 1;
    }
    if (!remote.remote_modified) {
        myMessageBox::warning(this, MBOX_OK, langText("No database", "Brak bazy nauki"), "%s",
                              langText("No database on server.", "Brak bazy nauki na serwerze."));
        return 1;
    }
    FXuint answer = askNetChoice(this, langText("Network Query", "Zapytanie sieciowe"), FXString::null, "OK",
                                 langText("Copy Database From Server", "Skopiuj bazę z serwera"),
                                 langText("Copy Database To Server", "Skopiuj bazę na serwer"), &remote);
    if (answer == 1) handle(this, FXSEL(SEL_COMMAND, ID_NETWORK_IMPORT), nullptr);
    if (answer == 2) handle(this, FXSEL(SEL_COMMAND, ID_NETWORK_EXPORT), nullptr);
    return 1;
}
