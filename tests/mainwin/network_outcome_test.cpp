// The line the command-line mode prints for each synchronisation result and
// the exit status that result gives.
#include "mainwin/cli_mode.h"
#include "netclient/netsync.h"
#include <gtest/gtest.h>

namespace {

// Each row of the table goes through network_outcome on its own, with no server or window. The
// last three rows hold codes that have no wording of their own and fall back to the number in
// brackets, so NET_ABORTED gives "Unknown error (25)".
TEST(NetworkOutcome, EveryResultHasItsLineAndStatus) {
    struct Case {
        // A plain int, so a row can also hold a bare number such as 6 or -1700000000, whose minus
        // sign must survive into the line.
        int result;
        // The whole expected text, closing newline included.
        const char* line;
        // 0 for the four results that count as success, an already synced database among them, and
        // 1 for the rest.
        int status;
    } cases[] = {
        {NET_OK, "OK, done\n", 0},
        {NET_ALREADY_SYNCED, "OK, done (database is already synced)\n", 0},
        {NET_IMPORTED, "OK, done\n", 0},
        {NET_EXPORTED, "OK, done\n", 0},
        {NET_DNS_ERROR, "DNS Error\n", 1},
        {NET_CONNECTION_PROBLEM, "Connection problem\n", 1},
        {NET_AUTHORIZATION_PROBLEM, "Authorization problem\n", 1},
        {NET_DIRECTION_UNCERTAIN,
         "Cannot conclude sync-direction with certainty, please use explicit network-import or network-export\n", 1},
        {NET_CONNECTION_TERMINATED, "Connection terminated\n", 1},
        {NET_NO_DB_ON_SERVER, "No DB on server\n", 1},
        {NET_NO_LOCAL_DB, "No local DB, cannot copy empty database to the server\n", 1},
        {NET_CLOCK_MISSET, "DB is not synced due to mis-set clock on this device\n", 1},
        {6, "Unknown error (6)\n", 1},
        {NET_ABORTED, "Unknown error (25)\n", 1},
        {-1700000000, "Unknown error (-1700000000)\n", 1},
    };
    for (auto& c : cases) {
        NetworkOutcome o = network_outcome(c.result);
        // EXPECT lets the loop go on after a mismatch, and the streamed code tells which row
        // failed.
        EXPECT_EQ(o.line, c.line) << c.result;
        EXPECT_EQ(o.status, c.status) << c.result;
    }
}

}  // namespace
