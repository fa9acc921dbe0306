// Feeds arbitrary bytes to the import of a synchronisation as the server's
// stream (changes, weights, training cases) against a small database. The
// import either applies whole or raises and leaves the database as it was.
// The reply bounds are lowered so that an input can pass them, as a
// compressed count bomb would pass the real ones.
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/reply_limits.h"
#include "netclient/sync_import.h"
#include "netclient/sync_summary.h"
#include "fuzz/fuzz_peer.h"
#include "fuzz/fuzz_silence.h"
#include "tests/test_database.h"
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

static void small_database() {
    engine_reset();
    int words = find_or_add_cat("Words", 0);
    for (u32 i = 0; i < 4; i++)
        addTestItem(1000 + i, i % 2 ? "tree" : "house", "answer", i % 2 ? words : 0, (u16)(10 + i));
    new_elq("dog", "pies", words);
    new_elq("bird", "ptak", 0);
}

// The summary goes to a socket pair nobody reads; it is small enough to fit.
static void send_summary() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    pending_build_id_index = 1;
    pending_crc_categories = 1;
    try {
        ccs_stream s;
        ccs_init(&s, fds[0], 2);
        netsync_sendSummary(&s, 0);
        ccs_finish(&s);
    } catch (const net_exception&) {
    }
    close(fds[0]);
    close(fds[1]);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    small_database();
    send_summary();
    int client = fuzz_peer_socket(data, size);
    if (client < 0) return 0;
    set_net_time_limits(0, 0, 0);
    set_net_reply_limits(64, 64 << 10);
    fuzz_quietly([&] {
        try {
            netsync_import(client, 1600000000, 1700000000);
        } catch (const net_exception&) {
        }
    });
    free_sync_state();
    close(client);
    return 0;
}
