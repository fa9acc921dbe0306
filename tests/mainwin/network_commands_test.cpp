// The network commands of the main window: every result in words (English
// and Polish), the media texts, and on the real window against the loopback
// server: export, import and automatic synchronisation from the menu, Cancel
// in the progress dialog during a held transfer, closing the window during
// a transfer, the synchronisation at start and at exit, and the login asked
// for in its dialog when none is stored or the server refuses it.
#include "patience.h"
#include "engine/clock.h"
#include "framework/language.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/network_texts.h"
#include "netclient/connection.h"
#include "netclient/netsync.h"
#include "netclient/sync_summary.h"
#include "login_answer.h"
#include "options_file.h"
#include "server/sync_server.h"
#include "temp_dir.h"
#include <csignal>
#include <fxkeys.h>

namespace {

TEST(NetworkWords, EveryResultOfEveryCommandInBothLanguages) {
    const struct {
        netCommand command;
        int result;
        const char* status;  // English status, "" = left unchanged
        netBox box;
        const char* title;
        bool recordFailure, followUp;
    } cases[] = {
        {NET_COMMAND_EXPORT, 0, "Database successfully copied to the Tessavoran server.%s", NET_BOX_NONE, "", false, true},
        {NET_COMMAND_EXPORT, 1, "DNS Error, cannot copy data to the server.", NET_BOX_WARNING, "DNS Error", false, true},
        {NET_COMMAND_EXPORT, 2, "Connection problem, cannot export data to server.", NET_BOX_WARNING,
         "Connection Problem", false, true},
        {NET_COMMAND_EXPORT, 3, "Authorization problem, cannot copy data to server.", NET_BOX_ERROR,
         "Authorization Problem", false, true},
        {NET_COMMAND_EXPORT, 5, "Export was not successful.", NET_BOX_WARNING, "Connection Terminated", false, true},
        {NET_COMMAND_EXPORT, 8, "", NET_BOX_WARNING, "No Local Database", false, true},
        {NET_COMMAND_EXPORT, 25, "Network operation cancelled.", NET_BOX_NONE, "", false, true},
        {NET_COMMAND_EXPORT, 9, "", NET_BOX_NONE, "", false, true},
        {NET_COMMAND_IMPORT, 0, "Database successfully copied from the Tessavoran server.%s", NET_BOX_NONE, "", false,
         true},
        {NET_COMMAND_IMPORT, 1, "DNS Error, cannot connect to the server. Network import isn't possible.",
         NET_BOX_WARNING, "DNS Error", true, true},
        {NET_COMMAND_IMPORT, 2, "Connection problem, cannot import data from server.", NET_BOX_WARNING,
         "Connection Problem", true, true},
        {NET_COMMAND_IMPORT, 3, "Authorization problem, cannot import data from server.", NET_BOX_ERROR,
         "Authorization Problem", false, true},
        {NET_COMMAND_IMPORT, 5, "Connection was terminated, database was not imported from the server.",
         NET_BOX_WARNING, "Connection Terminated", false, true},
        {NET_COMMAND_IMPORT, 7, "", NET_BOX_WARNING, "No Database on Server", false, true},
        {NET_COMMAND_IMPORT, 25, "Network operation cancelled.", NET_BOX_NONE, "", false, true},
        {NET_COMMAND_AUTOSYNC, 11, "Database synced successfully (copied from server).%s%s", NET_BOX_NONE, "", false,
         true},
        {NET_COMMAND_AUTOSYNC, 12, "Database synced successfully (copied to server).%s%s", NET_BOX_NONE, "", false,
         true},
        {NET_COMMAND_AUTOSYNC, 1, "DNS Error, cannot connect to the server, synchronization cancelled.",
         NET_BOX_WARNING, "DNS Error", true, true},
        {NET_COMMAND_AUTOSYNC, 2, "Connection problem, cannot connect to the server, synchronization cancelled.",
         NET_BOX_WARNING, "Connection Problem", true, true},
        {NET_COMMAND_AUTOSYNC, 3, "Authorization problem, synchronization cancelled.", NET_BOX_ERROR,
         "Authorization Problem", false, true},
        {NET_COMMAND_AUTOSYNC, 5, "Connection problem, cannot synchronize data with server.", NET_BOX_WARNING,
         "Connection Terminated", false, true},
        {NET_COMMAND_AUTOSYNC, 7, "No database on server.", NET_BOX_WARNING, "No Database on Server", false, true},
        {NET_COMMAND_AUTOSYNC, 8, "Database sync cancelled.", NET_BOX_WARNING, "No Database", false, true},
        {NET_COMMAND_AUTOSYNC, 9, "Database is already synced.%s%s", NET_BOX_NONE, "", false, true},
        {NET_COMMAND_AUTOSYNC, 10, "Database is not synced due to mis-set clock.", NET_BOX_WARNING,
         "Clock is Mis-set", false, false},
        {NET_COMMAND_AUTOSYNC, 25, "Network operation cancelled.", NET_BOX_NONE, "", false, false},
    };
    for (const auto& c : cases) {
        interfaceLanguage = 1;
        netResultWords en = netResultText(c.command, c.result);
        interfaceLanguage = 2;
        netResultWords pl = netResultText(c.command, c.result);
        std::string what = std::to_string(c.command) + "/" + std::to_string(c.result);
        EXPECT_EQ(std::string(en.status ? en.status : ""), c.status) << what;
        EXPECT_EQ(en.box, c.box) << what;
        EXPECT_EQ(std::string(en.title ? en.title : ""), c.title) << what;
        EXPECT_EQ(en.recordFailure, c.recordFailure) << what;
        EXPECT_EQ(en.followUp, c.followUp) << what;
        // Polish says the same in its own words, with the same arguments.
        EXPECT_EQ(pl.box, en.box) << what;
        if (en.status) {
            ASSERT_NE(pl.status, nullptr) << what;
            EXPECT_STRNE(pl.status, en.status) << what;
            EXPECT_EQ(std::string(pl.status).find("%s") == std::string::npos,
                      std::string(en.status).find("%s") == std::string::npos)
                << what;
        }
        if (en.text) {
            EXPECT_STRNE(pl.text, en.text) << what;
        }
    }
    interfaceLanguage = 1;
}

TEST(NetworkWords, MediaAndItemsTexts) {
    interfaceLanguage = 1;
    const struct {
        int mediaResult;
        unsigned char mode;
        int received, sent, tooBig;
        const char* text;
    } cases[] = {
        {0, SYNC_AUTO, 3, 2, 1, "(unchanged)"},
        {1, SYNC_AUTO, 0, 0, 0, ""},
        {2, SYNC_AUTO, 0, 0, 0, " Media sync cancelled."},
        {1, SYNC_AUTO, 3, 2, 1, " Files: Received: 3. Sent: 2. Too big: 1."},
        {3, SYNC_AUTO, 3, 2, 0, " Connection dropped during media sync. Files: Received: 3. Sent: 2."},
        {1, SYNC_FORCE_IMPORT, 4, 0, 0, " Files: Received: 4."},
        {1, SYNC_EXPORT, 0, 5, 2, " Files: Sent: 5. Too big: 2."},
        {1, SYNC_EXPORT, 0, 5, 0, " Files: Sent: 5."},
    };
    for (const auto& c : cases) {
        char buffer[254] = "(unchanged)";
        mediaSyncText(buffer, c.mediaResult, c.mode, c.received, c.sent, c.tooBig);
        EXPECT_STREQ(buffer, c.text);
    }
    char items[160];
    itemsText(items, sizeof items, 10, 3);
    EXPECT_STREQ(items, " Items in the learning process: 10. Reviews left for today: 3.");
    itemsText(items, sizeof items, 10, 1);
    EXPECT_STREQ(items, " Items in the learning process: 10. 1 review left for today.");
    itemsText(items, sizeof items, 10, 0);
    EXPECT_STREQ(items, " Items in the learning process: 10. No reviews left for today.");
    char when[40];
    formatUtcTime(when, sizeof when, 1291247940);
    EXPECT_STREQ(when, "2010-12-01 23:59 UTC");
}

class NetworkCommandTest : public MainWindowTest {
protected:
    TempDir serverMedia;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<SyncServer> sync;

    void SetUp() override {
        startSettings = "[SETTINGS]\nsplash=0\n";
        MainWindowTest::SetUp();
        server.reset(new TestServer);
        server->store().accounts["alice"] = "secret";
        sync.reset(new SyncServer(serverMedia.path()));
        sync->attach(*server);
        server->start();
        set_server_address("127.0.0.1", server->port());
        set_net_credentials("alice", "secret");
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        free_sync_state();
        server->stop();
    }
    void serverHolds(u32 start) {
        std::lock_guard<std::mutex> l(sync->lock());
        SyncDatabase& d = sync->db();
        d.start = start;
        d.modified = 1750000000;
        ServerItem item;
        item.q = "server question";
        item.a = "server answer";
        item.fields[0] = 5;
        d.items[9000] = item;
        ServerCategory root;
        root.name = "root";
        d.categories.push_back(root);
    }
    // Every exchange from now on waits at its first reply until the test
    // lets it go, so that its progress dialog is on the screen however fast
    // the transfer would be.
    void holdExchanges() {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->script().held = true;
    }
    // The progress dialog of a held exchange, met: the exchange goes on.
    gui::ModalSeam::Answer letExchangeGo() {
        return [this](FXTopWindow*) { sync->release(); };
    }
    std::string status() { return window->statusLine->getNormalText().text(); }
};

TEST_F(NetworkCommandTest, ExportImportAndAutosyncFromTheMenu) {
    openWindow(makeSample());
    runUntilIdle();
    theApp->lastnetworkexport = 0;
    holdExchanges();
    modals().armProgress(
        gui::ModalSeam::screenshot(gui::screenshotFolder() + "network_progress_en.png", letExchangeGo()));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_EXPORT), nullptr);
    EXPECT_EQ(status(), "Database successfully copied to the Tessavoran server.");
    EXPECT_GT(theApp->lastnetworkexport, 0);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Synchronizing Data");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(sync->db().items.size(), 3u) << "the server holds this database now";

    // The server's copy changes; import brings it here and shows the idle screen.
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().items.begin()->second.a = "changed on the server";
        sync->db().modified = static_cast<uint32_t>(vd_now()) + 100;
    }
    modals().armProgress(letExchangeGo());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    EXPECT_EQ(status(), "Database successfully copied from the Tessavoran server.");
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    bool changed = false;
    for (elem* e = elem_list; e; e = e->next) changed = changed || std::string(e->a) == "changed on the server";
    EXPECT_TRUE(changed);

    // Nothing changed since: already in step.
    modals().armProgress(letExchangeGo());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_AUTOSYNC), nullptr);
    EXPECT_EQ(status().rfind("Database is already synced.", 0), 0u) << status();
    EXPECT_EQ(modals().shown().size(), 3u) << "each transfer under its progress dialog";
}

TEST_F(NetworkCommandTest, FailuresAreToldInWords) {
    openWindow(makeSample());
    runUntilIdle();
    set_server_address("127.0.0.1", 1);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    EXPECT_EQ(status(), "Connection problem, cannot import data from server.");
    ASSERT_FALSE(modals().shown().empty());
    EXPECT_EQ(modals().shown().back().caption, "Connection Problem");
    EXPECT_GT(window->net_last_connect_failure, 0);
    // The password never shows in what the user is told.
    for (const auto& shown : modals().shown())
        for (const std::string& text : shown.texts) EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST_F(NetworkCommandTest, CancelInTheProgressDialogStopsASlowTransfer) {
    openWindow(makeSample());
    runUntilIdle();
    serverHolds(static_cast<u32>(time_of_start));
    holdExchanges();
    modals().armProgress(gui::ModalSeam::cancel());
    auto before = get_elem_count();
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    EXPECT_EQ(status(), "Network operation cancelled.");
    EXPECT_EQ(get_elem_count(), before) << "nothing half-imported";
    EXPECT_EQ(window->netBusy, 0);
}

TEST_F(NetworkCommandTest, ClosingDuringATransferAbortsItAndSaves) {
    openWindow(makeSample());
    runUntilIdle();
    serverHolds(static_cast<u32>(time_of_start));
    holdExchanges();
    modals().armProgress([this](FXTopWindow*) {
        // The window manager's close while the client waits.
        window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    // The close ends the event loop it ran in, so look again once it has.
    runUntil([&] { return windowGone; });
    EXPECT_TRUE(windowGone);
    EXPECT_FALSE(access((db + "lockfile").c_str(), F_OK) == 0) << "released after the transfer ended";
    engine_reset();
    ASSERT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
    EXPECT_EQ(get_elem_count(), 3);
    vd_deinit(1);
}

TEST_F(NetworkCommandTest, SynchronisesAtStartAndExportsAtExitByTheOptions) {
    theApp->netmode = -1;
    theApp->soft_limit = 5;
    set_server_address("127.0.0.1", 1);  // unreachable: the follow-up chores still come
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    openWindow(makeSample());
    EXPECT_TRUE(runUntil([&] { return !modals().shown().empty(); }));
    runUntilIdle();
    EXPECT_EQ(modals().shown()[0].caption, "Connection Problem");
    EXPECT_GT(window->net_last_connect_failure, 0);

    // Exit with netmode 1 exports first.
    set_server_address("127.0.0.1", server->port());
    theApp->netmode = 1;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    EXPECT_TRUE(windowGone);
    EXPECT_EQ(sync->db().items.size(), 3u);
}

// The start-up requests against a server that takes the connection and
// never says a word, with the backup offer due: the synchronisation ends by
// its own time-out or by a real click on Cancel, the version check by its
// time-out, and only then the offer comes.
enum startRequestEnd { SYNC_TIMES_OUT, SYNC_CANCELLED, VERSION_CHECK_TIMES_OUT };

class StartRequestTest : public NetworkCommandTest, public ::testing::WithParamInterface<startRequestEnd> {};

TEST_P(StartRequestTest, BackupOfferWaitsUntilTheTransferHasEnded) {
    startRequestEnd end = GetParam();
    server->set_connection_handler([](Peer& peer) {
        std::string ignored;
        peer.read_exact(ignored, 1 << 30, patienceMs);
    });
    theApp->reg().deleteEntry("SETTINGS", "backup_dialog_displayed");
    std::string folder = makeFolder([] {
        for (int i = 0; i < 200; i++) new_elq(FXStringFormat("Q%d", i).text(), "A", 0);
    });
    std::vector<std::string> captions = {"Auto-backups"};
    if (end == VERSION_CHECK_TIMES_OUT) {
        theApp->check_version = 1;
        theApp->last_check_version_data = 0;
    } else {
        theApp->netmode = -1;
    }
    if (end == SYNC_CANCELLED) {
        // Cancel once the request is out; the client's limit lies beyond.
        captions.insert(captions.begin(), "Synchronizing Data");
        modals().armProgress(gui::ModalSeam::when([](FXTopWindow*) {},
                                                  [this](FXTopWindow*) { return server->connections() > 0; },
                                                  [this](FXTopWindow* progress) {
                                                      input().focus(progress);
                                                      input().click(gui::findButton(progress, "Cancel"));
                                                  }));
    } else {
        // The time-out that ends the request.
        set_net_time_limits(2, 200, 1000);
    }
    if (end == SYNC_TIMES_OUT) {
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        captions.insert(captions.begin(), "Connection Terminated");
    }
    // Whether a transfer was still under way when the backup offer opened.
    bool transferUnder = true;
    modals().arm([&](FXTopWindow* box) {
        transferUnder = window->netCommandRunning || window->netBusy || window->progressDialog;
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
    });
    openWindow(folder);
    EXPECT_TRUE(runUntil([&] { return modals().shown().size() >= captions.size(); }));
    std::vector<std::string> shown;
    for (const auto& w : modals().shown()) shown.push_back(w.caption);
    EXPECT_EQ(shown, captions);
    EXPECT_GT(server->connections(), 0) << "the request went out";
    if (end == SYNC_CANCELLED) {
        EXPECT_EQ(status(), "Network operation cancelled.");
    }
    EXPECT_FALSE(transferUnder) << "the question came only after the transfer had ended";
}

INSTANTIATE_TEST_SUITE_P(Ends, StartRequestTest,
                         ::testing::Values(SYNC_TIMES_OUT, SYNC_CANCELLED, VERSION_CHECK_TIMES_OUT));

}  // namespace

namespace {

class NetworkLookTest : public NetworkCommandTest {
protected:
    void SetUp() override {
        NetworkCommandTest::SetUp();
        interfaceLanguage = 2;
    }
};

TEST_F(NetworkLookTest, ProgressAndResultInPolish) {
    openWindow(makeSample());
    runUntilIdle();
    holdExchanges();
    modals().armProgress(
        gui::ModalSeam::screenshot(gui::screenshotFolder() + "network_progress_pl.png", letExchangeGo()));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_EXPORT), nullptr);
    EXPECT_EQ(status(), "Baza nauki pomyślnie skopiowana na serwer Tessavoran.");
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Synchronizacja danych");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Anuluj"});
    close_server_connection();
    set_server_address("127.0.0.1", 1);
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "network_result_pl.png",
                                            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_AUTOSYNC), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Problem z połączeniem");
    EXPECT_EQ(status(), "Problem z połączeniem, synchronizacja anulowana.");
}

}  // namespace

namespace {

TEST_F(NetworkCommandTest, QueryComparesBothCopies) {
    theApp->sync_multimedia_during_netsync = true;
    openWindow(makeSample());
    runUntilIdle();
    {
        std::lock_guard<std::mutex> l(server->lock());
        uint32_t summary[7] = {0, 1750000000, 0, 42, 7, 3, 0};
        std::copy(summary, summary + 7, server->store().summary);
    }
    std::vector<std::string> cells;
    // Once both copies' figures stand in the table.
    auto filled = [](FXTopWindow* dialog) {
        FXTable* table = gui::findWidget<FXTable>(dialog);
        if (!table || table->getNumRows() < 5) return false;
        for (int r = 0; r < table->getNumRows(); r++)
            if (table->getItemText(r, 0).empty() || table->getItemText(r, 1).empty()) return false;
        return true;
    };
    modals().arm(gui::ModalSeam::when([](FXTopWindow*) {}, filled, gui::ModalSeam::screenshot(
        gui::screenshotFolder() + "network_query_en.png", [&cells](FXTopWindow* dialog) {
            FXTable* table = gui::findWidget<FXTable>(dialog);
            for (int r = 0; table && r < table->getNumRows(); r++)
                cells.push_back(std::string(table->getRowText(r).text()) + " " + table->getItemText(r, 0).text() +
                                " | " + table->getItemText(r, 1).text());
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        })));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_QUERY), nullptr);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].substr(cells[0].find(" | ")), " | 2025-06-15 15:06 UTC");
    EXPECT_EQ(cells[1], "Main items: 3 | 42");
    EXPECT_EQ(cells[2], "Reviews for now: 2 | 3");
    EXPECT_EQ(cells[3], "Queued items: 2 | 7");
    EXPECT_EQ(cells[4], "Multimedia files: 0 | 0");
    EXPECT_EQ(modals().shown()[0].caption, "Network Query");
    EXPECT_EQ(modals().shown()[0].buttons,
              (std::vector<std::string>{"", "Copy Database To Server", "Copy Database From Server", "OK"}));

    {
        std::lock_guard<std::mutex> l(server->lock());
        server->store().summary[1] = 0;
    }
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_QUERY), nullptr);
    EXPECT_EQ(modals().shown().back().texts[0], "No database on server.");
}

}  // namespace

namespace {

// SIGTERM while the command asks whether to take the server's other
// database: the question ends unanswered, nothing is imported, and the
// program saves and closes.
TEST_F(NetworkCommandTest, SignalWhileTheCommandAsksEndsTheQuestionAndCloses) {
    openWindow(makeSample());
    runUntilIdle();
    serverHolds(1500000000);
    holdExchanges();
    modals().armProgress(letExchangeGo());
    modals().arm([](FXTopWindow*) { kill(getpid(), SIGTERM); });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    runUntil([&] { return windowGone; });
    EXPECT_TRUE(windowGone);
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, "Another Database");
    EXPECT_FALSE(access((db + "lockfile").c_str(), F_OK) == 0);
    engine_reset();
    ASSERT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
    EXPECT_EQ(get_elem_count(), 3) << "the local database stays";
    vd_deinit(1);
}

TEST_F(NetworkCommandTest, AnotherDatabaseOnTheServerIsImportedOnlyWhenConfirmed) {
    openWindow(makeSample());
    runUntilIdle();
    serverHolds(1500000000);
    holdExchanges();
    // Declined: the status says so and nothing changes.
    modals().armProgress(letExchangeGo());
    modals().arm(gui::ModalSeam::cancel());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    EXPECT_EQ(status(), "Importing cancelled.");
    EXPECT_EQ(get_elem_count(), 3);
    // Confirmed: a forced import.
    modals().armProgress(letExchangeGo());
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "network_another_en.png",
                                            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
    modals().armProgress(letExchangeGo());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT), nullptr);
    EXPECT_EQ(status(), "Database successfully copied from the Tessavoran server.");
    ASSERT_EQ(get_elem_count(), 1);
    EXPECT_STREQ(elem_list->q, "server question");
    ASSERT_EQ(modals().shown().size(), 5u);
    EXPECT_EQ(modals().shown()[1].caption, "Another Database");
    EXPECT_EQ(modals().shown()[1].buttons, (std::vector<std::string>{"Get Database From Server", "Abort the sync"}));
}

}  // namespace

namespace {

// The login asked for through its dialog, answered with the real keyboard
// and pointer: no login stored yet, or the server refuses the stored one.
class NetworkLoginTest : public NetworkCommandTest {
protected:
    void SetUp() override {
        NetworkCommandTest::SetUp();
        set_net_credentials("", "");
    }
    static constexpr const char* LOGIN_TITLE = "Tessavoran Server Login";
    // Answers the next `times` windows, whichever come: the login dialog
    // with `onLogin`, a message box with a click on OK.
    void armForEveryWindow(const std::function<void(FXTopWindow*)>& onLogin, int times) {
        for (int i = 0; i < times; i++)
            modals().arm([this, onLogin](FXTopWindow* d) {
                if (d->getTitle() == LOGIN_TITLE)
                    onLogin(d);
                else if (d->isMemberOf(FXMETACLASS(FXMessageBox)))
                    gui::ModalSeam::clickButton(input(), "OK")(d);
            });
    }
    // The captions of the windows shown from the `from`th on, in order.
    std::vector<std::string> asked(size_t from = 0) {
        std::vector<std::string> out;
        for (size_t i = from; i < modals().shown().size(); i++) out.push_back(modals().shown()[i].caption);
        return out;
    }
    std::string storedLogin() { return storedServerLogin(gui().settingsPath()); }
    unsigned optionsMode() { return permissionBits(gui().settingsPath()); }
    bool menuCommand(FXSelector id) { return menuClicks::clickMenuEntry(app(), input(), window, id); }
};

// Network Autosync from the menu with no login stored: the dialog asks, a
// wrong password is refused by the server and asked again with the name
// kept, the right one synchronises, and the login is kept in the options
// file, readable by its owner only; the next command asks nothing.
TEST_F(NetworkLoginTest, AFirstSynchronisationAsksAndAWrongPasswordAsksAgain) {
    openWindow(makeSample());
    runUntilIdle();
    std::vector<std::string> passwords = {"wrong", "secret"}, texts, names;
    armForEveryWindow([&](FXTopWindow* d) {
        size_t n = texts.size();
        texts.push_back(gui::describeWindow(d).texts.at(0));
        names.push_back(gui::findWidget<FXTextField>(d)->getText().text());
        typeServerLogin(input(), n == 0 ? "alice" : "", passwords.at(std::min(n, passwords.size() - 1)))(d);
    }, 2);
    ASSERT_TRUE(menuCommand(vd_window::ID_NETWORK_AUTOSYNC));
    ASSERT_TRUE(runUntil([&] { return status().rfind("Database synced successfully (copied to server).", 0) == 0; }))
        << status();
    EXPECT_EQ(asked(), (std::vector<std::string>{LOGIN_TITLE, LOGIN_TITLE}));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Enter the login name and password of your account\non the Tessavoran server.",
                         "The server did not accept the login name and password.\nPlease enter them again."}));
    EXPECT_EQ(names, (std::vector<std::string>{"", "alice"}));
    EXPECT_EQ(sync->db().items.size(), 3u) << "the server holds this database now";
    EXPECT_STREQ(get_net_login(), "alice");
    EXPECT_EQ(storedLogin(), "alice/secret");
    EXPECT_EQ(optionsMode(), 0600u);

    size_t windows = modals().shown().size();
    ASSERT_TRUE(menuCommand(vd_window::ID_NETWORK_AUTOSYNC));
    ASSERT_TRUE(runUntil([&] { return status().rfind("Database is already synced.", 0) == 0; })) << status();
    EXPECT_EQ(asked(windows), std::vector<std::string>{}) << "nothing asked";
}

// Cancel in the dialog ends the command as a refused login does, with the
// login stored, the options file and the server's copy as they were: with
// no login stored the server is not even contacted.
TEST_F(NetworkLoginTest, CancelEndsTheCommandAsARefusedLoginWithNothingChanged) {
    openWindow(makeSample());
    runUntilIdle();
    struct Case {
        const char* stored;  // the password stored with "alice", "" for no login
        FXSelector command;
        const char* status;  // after the command, "" for unchanged
    } cases[] = {
        {"", vd_window::ID_NETWORK_EXPORT, "Authorization problem, cannot copy data to server."},
        {"wrong", vd_window::ID_NETWORK_IMPORT, "Authorization problem, cannot import data from server."},
        {"", vd_window::ID_NETWORK_QUERY, ""},
        {"wrong", vd_window::ID_NETWORK_AUTOSYNC, "Authorization problem, synchronization cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.command));
        set_net_credentials(c.stored[0] ? "alice" : "", c.stored);
        const std::string file = gui().saveAndReadSettings();
        window->setStatusText("before");
        int connections = server->connections();
        size_t seen = modals().shown().size();
        armForEveryWindow([this](FXTopWindow* d) { gui::ModalSeam::clickButton(input(), "Cancel")(d); }, 2);
        ASSERT_TRUE(menuCommand(c.command));
        ASSERT_TRUE(runUntil([&] {
            return modals().shown().size() > seen && modals().shown().back().caption == "Authorization Problem" &&
                   !app()->getModalWindow();
        }));
        EXPECT_EQ(asked(seen), (std::vector<std::string>{LOGIN_TITLE, "Authorization Problem"}));
        EXPECT_EQ(status(), c.status[0] ? c.status : "before");
        EXPECT_STREQ(get_net_login(), c.stored[0] ? "alice" : "");
        EXPECT_STREQ(get_net_password_given(), c.stored);
        EXPECT_EQ(read_file(gui().settingsPath()), file);
        if (!c.stored[0]) {
            EXPECT_EQ(server->connections(), connections) << "nothing went to the server";
        }
    }
    EXPECT_TRUE(sync->db().items.empty());
}

// The synchronisation at start asks as the menu's does; at the exit the
// server refuses the login, and a termination signal that comes while the
// dialog asks ends it as Cancel does: the window saves and closes.
TEST_F(NetworkLoginTest, StartAndExitSynchronisationsAskAndASignalEndsTheQuestion) {
    theApp->netmode = -1;
    armForEveryWindow([this](FXTopWindow* d) { typeServerLogin(input(), "alice", "secret")(d); }, 1);
    openWindow(makeSample());
    ASSERT_TRUE(runUntil([&] { return status().rfind("Database synced successfully (copied to server).", 0) == 0; }))
        << status();
    EXPECT_EQ(asked(), (std::vector<std::string>{LOGIN_TITLE}));
    EXPECT_EQ(storedLogin(), "alice/secret");
    EXPECT_EQ(sync->db().items.size(), 3u);

    {
        std::lock_guard<std::mutex> l(server->lock());
        server->store().accounts["alice"] = "changed elsewhere";
    }
    // The connection the start left open goes, as an idle one does: the exit logs in anew.
    server->close_idle_connection();
    ASSERT_TRUE(server->wait_connections_closed(server->connections(), patienceMs));
    size_t seen = modals().shown().size();
    // The login dialog, and the refused login's box, which may end before
    // anyone sees it.
    for (int i = 0; i < 2; i++)
        modals().arm([&](FXTopWindow* d) {
            if (d->getTitle() == LOGIN_TITLE) kill(getpid(), SIGTERM);
        });
    input().focus(window);
    input().tapKey(KEY_F4, ALTMASK);
    // The close ends the event loop it ran in, so look again once it has.
    runUntil([&] { return windowGone; });
    ASSERT_TRUE(windowGone);
    modals().disarm();
    std::vector<gui::ShownDialog> shown(modals().shown().begin() + seen, modals().shown().end());
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, LOGIN_TITLE);
    EXPECT_EQ(shown[0].texts.at(0), "The server did not accept the login name and password.\nPlease enter them again.");
    for (size_t i = 1; i < shown.size(); i++) EXPECT_EQ(shown[i].caption, "Authorization Problem");
    EXPECT_FALSE(access((db + "lockfile").c_str(), F_OK) == 0);
    EXPECT_EQ(storedLogin(), "alice/secret") << "the refused login stays as it was";
}

}  // namespace
