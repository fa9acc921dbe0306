// Network Import of the main window over a folder of users' folders' shape
// (bench_make_users_collection) of 100,000 and 1,000,000 items, against the
// loopback test server, on Xvfb: File > Network Import clicked (XTest,
// through the X server) and measured until the status line says the
// database was copied from the server. The server holds the folder's own
// database with a tenth as many changes as there are items: a quarter of
// them items changed on the server, a quarter items it no longer has, and
// the rest queued items it deletes alternating with queued items it sends
// again though the queue holds them already (each refused as a duplicate).
// Reported as every window benchmark reports: the longest stall of the main
// window ("main_stall_ms", at its status line) and of any window
// ("longest_stall_ms"), the longest stretch of the window thread's own
// processor time between two passes of the event loop ("pass_cpu_ms"); and
// beside the wall time its floor, the same import run by the engine alone
// with no window to keep alive ("engine_ms"), on another fresh copy of the
// folder. Quiet and busy ("busy" 1: sixteen other processes spinning
// meanwhile); medians with the minimum beside them. Each run starts on a
// fresh copy of the folder, as the import changes it. At 1,000,000 items
// each case runs three times, or as many as BENCH_MILLION_REPETITIONS says.
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "framework/app.h"
#include "framework/language.h"
#include "gui_support/command_runs.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "netclient/connection.h"
#include "netclient/netsync.h"
#include "netclient/sync_summary.h"
#include "server/sync_server.h"
#include "support/collection.h"
#include "tests/mainwin/menu_clicks.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s.push_back((char)(v >> (8 * i)));
    return s;
}

// The loopback server, started at the first use.
struct loopback {
    std::string media = bench_folder() + "server-media/";
    TestServer server;
    SyncServer sync{media};
    loopback() {
        std::filesystem::create_directories(media);
        signal(SIGPIPE, SIG_IGN);
        server.store().accounts["alice"] = "secret";
        // A run before the change application was mended took minutes
        // between the import and the media phase.
        server.script().read_timeout_ms = 3600 * 1000;
        sync.attach(server);
        server.start();
    }
};

loopback& theServer() {
    static loopback* one = new loopback;
    return *one;
}

// The client of the opened folder pointed at the loopback server.
void pointClientAtServer() {
    set_server_address("127.0.0.1", theServer().server.port());
    set_net_credentials("alice", "secret");
    set_net_time_limits(600, 200, 10000);
}

// The server's database made from the open database, then changed as the
// header says; the same folder gives the same server every run.
void fillServer() {
    // The ids the summary will send, made unique first as it makes them.
    build_id_index();
    free_sync_state();
    loopback& l = theServer();
    std::lock_guard<std::mutex> hold(l.sync.lock());
    SyncDatabase& d = l.sync.db();
    d = SyncDatabase();
    d.start = (uint32_t)time_of_start;
    d.modified = (uint32_t)time(nullptr) + 100;
    for (elem* e = elem_list; e; e = e->next) {
        ServerItem& s = d.items[e->id];
        s.q = e->q;
        s.a = e->a;
        const uint16_t fields[8] = {e->tmtrpt, e->stmtrpt, e->ctgr, e->livl, e->rllivl, e->ivl, e->rp, e->gr};
        std::copy(fields, fields + 8, s.fields);
        s.sstick = e->sstick;
        s.hstick = e->hstick;
    }
    std::vector<elem_queue*> queued;
    for (elem_queue* q = queue_list; q; q = q->next) {
        queued.push_back(q);
        d.queue.push_back({q->ctgr, q->q, q->a});
    }
    for (int i = 0; i < categories_count; i++) {
        const category* c = categories[i];
        ServerCategory s;
        s.name = c->name ? c->name : "";
        const uint32_t colours[4] = {c->qbgclr, c->abgclr, c->qfntclr, c->afntclr};
        std::copy(colours, colours + 4, s.colours);
        s.parent = c->parent;
        const char* strings[4] = {c->qimg, c->aimg, c->qfont, c->afont};
        for (int k = 0; k < 4; k++) s.strings[k] = strings[k] ? strings[k] : "";
        d.categories.push_back(s);
    }
    const int quarter = get_elem_count() / 40;
    // Items changed and items gone, spread over the list.
    const int step = get_elem_count() / (2 * quarter);
    int k = 0;
    for (elem* e = elem_list; e && k < 2 * quarter; e = e->next, k++) {
        if (k % step) continue;
        if ((k / step) % 2) {
            d.items.erase(e->id);
        } else {
            ServerItem& s = d.items[e->id];
            s.q += " (changed on the server)";
            s.fields[0] = (uint16_t)(s.fields[0] + 3);
        }
    }
    // Deletions of queued items alternating with queued items sent again.
    std::string& extra = l.sync.script().extra_import;
    extra.clear();
    for (int i = 0; i < quarter && 2 * i + 1 < (int)queued.size(); i++) {
        const elem_queue* gone = queued[2 * i];
        const elem_queue* again = queued[2 * i + 1];
        extra += "\x04" + le(gone->ctgr, 2) + le(crc_text(gone->q), 4) + le(crc_text(gone->a), 4);
        extra += "\x02" + le(again->ctgr, 2) + le((uint32_t)strlen(again->q), 2) + again->q +
                 le((uint32_t)strlen(again->a), 2) + again->a;
    }
}

// Arguments: the items, busy.
void BM_NetworkImport(benchmark::State& state) {
    const int items = (int)state.range(0);
    const FXString told =
        langText("Database successfully copied from the Tessavoran server.", "Baza nauki pomyślnie skopiowana z serwera Tessavoran.");
    for (auto _ : state) {
        vd_window* window = benchFreshUsersWindow(items);
        FXApp* app = window->getApp();
        fillServer();
        pointClientAtServer();
        window->setStatusText("");
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_NETWORK_IMPORT);
        if (!entry) {
            state.SkipWithError("the menu entry of Network Import could not be reached");
            return;
        }
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const int served = theServer().sync.completed();
        const std::vector<userStep> steps = {
            {nullptr, [&] { benchInput().click(entry); }},
            {[&] { return window->statusLine->getNormalText().find(told) == 0; }, nullptr}};
        const userActionFigures figures = measureUserSteps(app, window->statusLine, steps);
        load.reset();
        if (theServer().sync.completed() != served + 1) {
            state.SkipWithError("the server did not serve the import to its end");
            return;
        }
        reportUserAction(state, figures);
        benchCloseFreshWindow(window);
        state.counters["engine_ms"] = engineFloorMs(items, chosenRecords(), [](recordsInStore&) {
            pointClientAtServer();
            int received = 0, sent = 0, tooBig = 0, media = 0;
            netsync(SYNC_IMPORT, 0, &received, &sent, &tooBig, 400, 0, &media);
        }, state.range(1));
        benchSettle();
    }
}

const int registered = registerUserPaths(
    {
        {"BM_NetworkImport", BM_NetworkImport},
        {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
    },
    {100000, 1000000}, getenv("BENCH_MILLION_REPETITIONS") ? atoi(getenv("BENCH_MILLION_REPETITIONS")) : 3);

}  // namespace
