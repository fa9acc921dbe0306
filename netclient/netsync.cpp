// The steps of one synchronisation: connect and split login, header, the
// server's decision and database header, the checks, then import or export
// and the media phase; a broken exchange is retried once from a new connection.
#include "netclient/netsync.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/login.h"
#include "netclient/media_sync.h"
#include "netclient/sync_export.h"
#include "netclient/sync_import.h"
#include "netclient/sync_summary.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <climits>

namespace {

struct sync_call {
    unsigned char mode;
    unsigned char ann_flag;
    bool media;
    int* received;
    int* sent;
    int* too_big;
    int shrink_above_kib;
    int* media_result;
    bool login_pending = false;
};

// The exchange ended on a rejected or unknown login answer.
struct login_failed {
    int reply;
};

int finish(int code) {
    free_sync_state();
    return code;
}

void read_login_answer(sync_call& call) {
    if (!call.login_pending) return;
    call.login_pending = false;
    int r = server_login_reply(server_socket);
    if (r) throw login_failed{r};
    server_logged_in = 1;
}

void send_summary(int with_rp) {
    ccs_stream s;
    ccs_init(&s, server_socket, 2);
    netsync_sendSummary(&s, with_rp);
    ccs_finish(&s);
}

void run_media(sync_call& call) {
    int r = netsync_media(call.received, call.sent, call.too_big, call.shrink_above_kib);
    if (call.media_result) *call.media_result = r;
}

// Steps after the request code; returns the result or raises on a broken stream.
int exchange(sync_call& call) {
    unsigned char header[14];
    header[0] = 2;
    header[1] = call.mode;
    le_put32(header + 2, (u32)time_of_start);
    le_put32(header + 6, (u32)db_modified_time);
    le_put32(header + 10, (u32)vd_now());
    if (send_netdata(server_socket, header, sizeof header) != (int)sizeof header) throw net_exception{12601};

    int mode = call.mode;
    if (call.mode == SYNC_AUTO) {
        send_summary(1);
        read_login_answer(call);
        unsigned char decision;
        if (read_netdata(server_socket, &decision, 1) != 1) throw net_exception{12602};
        switch (decision) {
        case 102:
            if (call.media) run_media(call);
            return finish(NET_ALREADY_SYNCED);
        case 103:
            return finish(NET_CLOCK_MISSET);
        case 101:
            return finish(NET_DIRECTION_UNCERTAIN);
        default:
            mode = decision;
        }
    }
    read_login_answer(call);
    unsigned char abc[12];
    if (read_netdata(server_socket, abc, 12) != 12) throw net_exception{12603};
    u32 A = le_get32(abc), B = le_get32(abc + 4), C = le_get32(abc + 8);

    bool import = mode == SYNC_IMPORT || mode == SYNC_FORCE_IMPORT;
    if (import && B == 0) return finish(NET_NO_DB_ON_SERVER);
    // Another database is told by its negated start; one claiming start 0
    // must still read as a refusal, never as 0 (done).
    int other_database = A ? -(int)std::min<u32>(A, INT_MAX) : -1;
    if (mode == SYNC_IMPORT && A != (u32)time_of_start && db_modified_time != 0) return finish(other_database);
    if (mode == SYNC_EXPORT && A != (u32)time_of_start && B != 0) return finish(other_database);
    if ((mode == SYNC_EXPORT || mode == SYNC_FORCE_EXPORT) && db_modified_time == 0) return finish(NET_NO_LOCAL_DB);
    if (mode == SYNC_EXPORT || mode == SYNC_FORCE_EXPORT) pending_clean_ucases = 1;

    if (call.mode != SYNC_AUTO) send_summary(0);
    if (pending_build_id_index) {
        build_id_index();
        pending_build_id_index = 0;
    }
    // The server's start time is adopted only with the changes, so a broken
    // import leaves the schedule where it was.
    if (import)
        netsync_import(server_socket, A, B - C);
    else
        netsync_export(server_socket, call.ann_flag);
    if (call.media) run_media(call);
    free_sync_state();
    if (call.mode != SYNC_AUTO) return NET_OK;
    // Told by what happened, not by the decision byte: a forced import the
    // server chose (3) copied its database here as well.
    return import ? NET_IMPORTED : NET_EXPORTED;
}

int login_failure(int reply) {
    close_server_connection();
    free_sync_state();
    if (net_abort) return NET_ABORTED;
    return reply == -1 ? NET_AUTHORIZATION_PROBLEM : NET_CONNECTION_TERMINATED;
}

}  // namespace

int netsync(unsigned char mode, unsigned char ann_flag, int* received, int* sent, int* too_big, int media_limit_kib,
            int shrink_above_kib, int* media_result) {
    sync_call call{mode, ann_flag, received != nullptr, received, sent, too_big, shrink_above_kib, media_result};
    for (int* counter : {received, sent, too_big})
        if (counter) *counter = 0;
    if (refuse_long_password()) return NET_AUTHORIZATION_PROBLEM;
    categories_crc = 0;
    pending_clean_ucases = 0;
    pending_build_id_index = 1;
    pending_crc_categories = 1;
    pending_scan_media = call.media ? 1 : 0;
    if (call.media) set_media_size_limit(media_limit_kib);
    net_abort = 0;
    install_sync_jobs();
    bool request_retried = false, exchange_retried = false;

    for (;;) {
        int c = probing_connect();
        if (c < 0) {
            free_sync_state();
            if (net_abort) return NET_ABORTED;
            return c == -1 ? NET_DNS_ERROR : NET_CONNECTION_PROBLEM;
        }
        call.login_pending = false;
        if (!server_logged_in) {
            int r = server_login_send(server_socket);
            if (r) return login_failure(r);
            call.login_pending = true;
        }
        unsigned char code = call.media ? REQ_SYNC_WITH_MEDIA : REQ_SYNC;
        if (send_netdata(server_socket, &code, 1) != 1) {
            close_server_connection();
            // A kept connection that went stale fails here first, so one new
            // connection is tried whatever the cause; opening it clears a
            // Cancel, as every new connection does.
            if (request_retried) return finish(net_abort ? NET_ABORTED : NET_CONNECTION_TERMINATED);
            request_retried = true;
            continue;
        }
        try {
            return exchange(call);
        } catch (const login_failed& f) {
            return login_failure(f.reply);
        } catch (const net_exception& e) {
            if (!net_abort) log_error("network exception nr=%d\n", e.nr);
        } catch (...) {
            log_error("network exception nr=%d\n", 0);
        }
        // The failure path: a pending login answer decides first.
        if (call.login_pending) {
            call.login_pending = false;
            int r = server_login_reply(server_socket);
            if (r) return login_failure(r);
        }
        close_server_connection();
        if (net_abort) return finish(NET_ABORTED);
        if (exchange_retried) return finish(NET_CONNECTION_TERMINATED);
        exchange_retried = true;
    }
}

int netsync_without_media(unsigned char mode, unsigned char ann_flag) {
    return netsync(mode, ann_flag, nullptr, nullptr, nullptr, 0, 0, nullptr);
}
