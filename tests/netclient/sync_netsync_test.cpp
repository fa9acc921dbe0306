// netsync against the scripted server: every result code, the retries, the
// cancel, and imports that break off or carry inconsistent data, which must
// leave the local database as it was.
#include "netclient/login.h"
#include "netclient/reply_limits.h"
#include "sync_fixture.h"
#include <atomic>
#include <cmath>
#include <sys/socket.h>

namespace {

void give_server_database(SyncServer& s, u32 start, u32 modified) {
    std::lock_guard<std::mutex> l(s.lock());
    SyncDatabase& db = s.db();
    db.start = start;
    db.modified = modified;
    ServerItem item;
    item.q = "server question";
    item.a = "server answer";
    item.fields[0] = 5;
    db.items[9000] = item;
    db.queue.push_back({0, "queued on server", "yes"});
    ServerCategory root;
    root.name = "root";
    db.categories.push_back(root);
}

struct ResultCase {
    const char* name;
    int mode;
    int expected;
    void (*setup)(SyncTest* t, SyncServer& s, TestServer& server);
    bool local_unchanged;   // the database must be exactly as before
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

const u32 kStart = 1600000000;

void server_has_same_start(SyncTest*, SyncServer& s, TestServer&) { give_server_database(s, kStart, 1750000000); }
void decide(SyncServer& s, int decision) {
    give_server_database(s, kStart, 1750000000);
    s.script().decision = decision;
}

const ResultCase kCases[] = {
    {"AutoAlreadyInSync", SYNC_AUTO, NET_ALREADY_SYNCED, [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 102); }, true},
    {"AutoClockMisset", SYNC_AUTO, NET_CLOCK_MISSET, [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 103); }, true},
    {"AutoUncertain", SYNC_AUTO, NET_DIRECTION_UNCERTAIN, [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 101); }, true},
    {"AutoImports", SYNC_AUTO, NET_IMPORTED, [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 1); }, false},
    {"AutoForcedImportIsReportedAsImport", SYNC_AUTO, NET_IMPORTED,
     [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 3); }, false},
    {"AutoExports", SYNC_AUTO, NET_EXPORTED, [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 2); }, false},
    {"AutoOtherDecisionExportsUnchecked", SYNC_AUTO, NET_EXPORTED,
     [](SyncTest*, SyncServer& s, TestServer&) { decide(s, 77); }, false},
    {"Import", SYNC_IMPORT, NET_OK, server_has_same_start, false},
    {"Export", SYNC_EXPORT, NET_OK, server_has_same_start, false},
    {"ForcedExport", SYNC_FORCE_EXPORT, NET_OK, server_has_same_start, false},
    {"ImportWithoutServerDatabase", SYNC_IMPORT, NET_NO_DB_ON_SERVER, [](SyncTest*, SyncServer&, TestServer&) {}, true},
    {"ExportOfNeverChangedDatabase", SYNC_EXPORT, NET_NO_LOCAL_DB,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         db_modified_time = 0;
     },
     true},
    {"ImportOfAnotherDatabase", SYNC_IMPORT, -1500000000,
     [](SyncTest*, SyncServer& s, TestServer&) { give_server_database(s, 1500000000, 1750000000); }, true},
    {"ForcedImportOfAnotherDatabase", SYNC_FORCE_IMPORT, NET_OK,
     [](SyncTest*, SyncServer& s, TestServer&) { give_server_database(s, 1500000000, 1750000000); }, false},
    {"ExportOverAnotherDatabase", SYNC_EXPORT, -1500000000,
     [](SyncTest*, SyncServer& s, TestServer&) { give_server_database(s, 1500000000, 1750000000); }, true},
    {"ExportOverADatabaseWithoutStartTime", SYNC_EXPORT, -1,
     [](SyncTest*, SyncServer& s, TestServer&) { give_server_database(s, 0, 1750000000); }, true},
    {"RejectedLogin", SYNC_EXPORT, NET_AUTHORIZATION_PROBLEM,
     [](SyncTest*, SyncServer&, TestServer& server) { server.script().login_answer = "ER 401"; }, true},
    {"RejectedLoginInAutomaticMode", SYNC_AUTO, NET_AUTHORIZATION_PROBLEM,
     [](SyncTest*, SyncServer&, TestServer& server) { server.script().login_answer = "ER 401"; }, true},
    {"MissingCredentials", SYNC_IMPORT, NET_AUTHORIZATION_PROBLEM,
     [](SyncTest*, SyncServer&, TestServer&) { set_net_credentials("alice", ""); }, true},
    {"UnknownLoginAnswer", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer&, TestServer& server) { server.script().login_answer = "XX 999"; }, true},
    {"NoConnection", SYNC_IMPORT, NET_CONNECTION_PROBLEM,
     [](SyncTest*, SyncServer&, TestServer& server) { set_server_address("127.0.0.1", 1); }, true},
    {"UnknownServerName", SYNC_IMPORT, NET_DNS_ERROR,
     [](SyncTest*, SyncServer&, TestServer& server) { set_server_address("no-such-host.invalid", server.port()); },
     true},
    {"DropOnceIsRetried", SYNC_IMPORT, NET_OK,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().break_at = SyncBreak::in_import;
         s.script().breaks = 1;
     },
     false},
    {"DropTwiceTerminates", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().break_at = SyncBreak::in_import;
         s.script().breaks = 2;
     },
     true},
    {"DropBeforeTheCasesTwice", SYNC_FORCE_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, 1500000000, 1750000000);
         s.script().break_at = SyncBreak::before_cases;
         s.script().breaks = 2;
     },
     true},
    {"UnknownImportCommand", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().extra_import = "\x07";
     },
     true},
    {"SameItemNamedTwice", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().extra_import = std::string("\x03") + le32(1000) + std::string("\x03") + le32(1000);
     },
     true},
    {"ItemWithoutId", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         std::lock_guard<std::mutex> l(s.lock());
         s.db().items[0] = s.db().items[9000];
     },
     true},
    {"UpdateAndDeleteOfOneItem", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().extra_import = std::string("\x03") + le32(9000);
     },
     true},
    {"SameQueuedItemDeletedTwice", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         std::string key = std::string("\x04") + le16(0) + le32(server_crc("bird")) + le32(server_crc("ptak"));
         s.script().extra_import = key + key;
     },
     true},
    {"CaseStreamLongerThanStated", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.db().cases = std::string(40, '\0');
         s.script().case_size_delta = -3;
     },
     true},
    {"CategoryTableWithACycle", SYNC_IMPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         ServerCategory a, b;
         a.name = "a";
         a.parent = 1;
         b.name = "b";
         b.parent = 0;
         s.db().categories = {a, b};
     },
     true},
    {"UnknownExportRequest", SYNC_EXPORT, NET_CONNECTION_TERMINATED,
     [](SyncTest*, SyncServer& s, TestServer&) {
         give_server_database(s, kStart, 1750000000);
         s.script().extra_export_request = 9;
     },
     true},
};

class SyncResultTest : public SyncTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(SyncResultTest, ResultCode) {
    const ResultCase& c = GetParam();
    build_client_db();
    c.setup(this, *sync, *server);
    DbSnapshot before = DbSnapshot::take();
    time_t modified_before = db_modified_time;
    int r = netsync_without_media((unsigned char)c.mode, 1);
    EXPECT_EQ(r, c.expected);
    if (c.local_unchanged) {
        EXPECT_TRUE(DbSnapshot::take() == before);
        EXPECT_EQ(db_modified_time, modified_before);
    } else {
        EXPECT_TRUE(sync->wait_completed(1, patienceMs));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SyncResultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// A callback that cancels while the client waits for the server's answer.
int idle_calls;
void cancel_soon() {
    if (++idle_calls == 3) abort_net_operation();
}

TEST_F(SyncTest, CancelDuringTheExchangeReturnsAborted) {
    build_client_db();
    give_server_database(*sync, kStart, 1750000000);
    sync->script().delay_ms = 1500;
    idle_calls = 0;
    set_net_idle_callback(cancel_soon);
    DbSnapshot before = DbSnapshot::take();
    EXPECT_EQ(netsync_without_media(SYNC_IMPORT, 1), NET_ABORTED);
    EXPECT_TRUE(DbSnapshot::take() == before);
    EXPECT_EQ(server_socket, 0);
}

// A Cancel that lands while the request code waits to be sent: the send fails,
// and the synchronisation starts again from the connection step, whose new
// connection clears the Cancel.
std::atomic<bool> cancelled{false};
void cancel_once() {
    if (!cancelled.exchange(true)) abort_net_operation();
}

TEST_F(SyncTest, FailedRequestCodeAfterCancelIsRetriedOnANewConnection) {
    build_client_db();
    give_server_database(*sync, kStart, 1750000000);
    // The kept connection: logged in, then the server stops reading until
    // the client has let go of it.
    cancelled = false;
    TestServer* s = server.get();
    server->set_connection_handler([s](Peer& peer) {
        std::string login;
        if (!peer.write_all(std::string("\x00\xFF\x7F\x80", 4)) || !peer.read_exact(login, 89, 5000)) return;
        peer.write_all("OK 200");
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (std::chrono::steady_clock::now() < end && !cancelled) usleep(10000);
        s->set_connection_handler(nullptr);
    });
    ASSERT_EQ(connect_to_server(), 0);
    ASSERT_EQ(ensure_server_login(), 0);
    // Fill the way to the server, so that the request code has to wait.
    std::string filler(65536, '\0');
    for (int i = 0; i < 1000 && send(server_socket, filler.data(), filler.size(), MSG_NOSIGNAL) > 0; i++) {}
    set_net_idle_callback(cancel_once);
    EXPECT_EQ(netsync_without_media(SYNC_EXPORT, 1), NET_OK);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(server->connections(), 2);
    EXPECT_TRUE(sync->wait_completed(1, patienceMs));
}

TEST_F(SyncTest, ImportAppliesEveryKindOfChange) {
    build_client_db();
    give_server_database(*sync, kStart, 1750000000);
    {
        std::lock_guard<std::mutex> l(sync->lock());
        SyncDatabase& db = sync->db();
        db.correction = 50;
        ServerItem changed;
        changed.q = "house";
        changed.a = "dom (budynek)";
        changed.fields[0] = 1;    // now due first
        changed.fields[2] = 7;    // a category the table does not have
        changed.fields[5] = 9999; // beyond the longest interval
        db.items[1000] = changed;
        // 1001 and 1002 are not on the server: deleted here.
        db.queue = {{1, "dog", "pies"}, {0, "new", "nowy"}, {0, "new", "nowy"}};
        ServerCategory root, words;
        root.name = "root";
        words.name = "Words";
        words.parent = 0;
        words.colours[0] = 0xABCDEF;
        words.strings[0] = "imgs/other.png";
        db.categories = {root, words};
        db.cases = lef32(0.5f) + lef32(0.5f) + lef32(0.5f) + lef32(0.5f) + lef32(0.25f);
        db.cases += lef32(2.0f) + lef32(0.5f) + lef32(0.5f) + lef32(0.5f) + lef32(0.25f);   // out of range: dropped
        db.weights = std::string();
        for (int k = 0; k < ANN_WEIGHTS; k++) db.weights += lef32(0.125f);
        // Deletion of an id the client never had.
        sync->script().extra_import = std::string("\x03") + le32(4242);
    }
    testing::internal::CaptureStderr();
    ASSERT_EQ(netsync_without_media(SYNC_IMPORT, 1), NET_OK);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("netsync_deleteNormalItem(4242): item not found.\n"), std::string::npos);

    std::vector<u32> ids;
    for (elem* e = elem_list; e; e = e->next) ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<u32>{1000, 9000}));   // due order: 1000 moved to day 1
    EXPECT_EQ(get_elem_count(), 2);
    elem* house = elem_list;
    EXPECT_STREQ(house->a, "dom (budynek)");
    EXPECT_EQ(house->ctgr, 0);
    EXPECT_EQ(house->ivl, 2047);
    std::vector<std::string> queued;
    for (elem_queue* q = queue_list; q; q = q->next) queued.push_back(q->q);
    EXPECT_EQ(queued, (std::vector<std::string>{"dog", "new"}));   // bird deleted, the equal copy refused
    ASSERT_EQ(categories_count, 2);
    EXPECT_EQ(categories[1]->qbgclr, 0xABCDEFu);
    EXPECT_STREQ(categories[1]->qimg, "imgs/other.png");
    EXPECT_EQ(ann_weights[3], 0.125f);
    ASSERT_EQ(ucases_count - builtin_ucases_count, 1);
    EXPECT_EQ(ucases[builtin_ucases_count]->v[4], 0.25f);
    EXPECT_EQ(time_of_start, (time_t)kStart);
}

// Counts near the bounds of one import: at the bound the changes are
// applied; beyond it the reply is refused (its retry meets the same reply)
// and the database and its folder stay as they were.
TEST_F(SyncTest, ImportBeyondTheBoundsIsRefused) {
    struct Case {
        const char* name;
        uint32_t records;
        size_t bytes;
        int commands;
        size_t text;
        int expected;
    } cases[] = {
        {"commands at the bound", 120, 1 << 24, 120, 10, NET_OK},
        {"one command beyond", 120, 1 << 24, 121, 10, NET_CONNECTION_TERMINATED},
        {"texts within the memory bound", 100000, 64 << 10, 25, 1000, NET_OK},
        {"texts beyond the memory bound", 100000, 64 << 10, 40, 1000, NET_CONNECTION_TERMINATED},
    };
    for (const Case& c : cases) {
        free_queue();
        time_of_start = kStart;
        db_modified_time = 1700000000;
        std::string commands;
        for (int i = 0; i < c.commands; i++) {
            std::string q = "q" + std::to_string(i);
            q.resize(c.text, '.');
            commands += std::string(1, '\2') + le16(0) + le16((uint16_t)q.size()) + q + le16((uint16_t)q.size()) + q;
        }
        {
            std::lock_guard<std::mutex> l(sync->lock());
            sync->db().start = kStart;
            sync->db().modified = 1750000000;
            sync->script().extra_import = commands;
        }
        set_net_reply_limits(c.records, c.bytes);
        DbSnapshot before = DbSnapshot::take();
        auto files = folder_files(client_dir);
        testing::internal::CaptureStderr();
        EXPECT_EQ(netsync_without_media(SYNC_FORCE_IMPORT, 1), c.expected) << c.name;
        std::string log = testing::internal::GetCapturedStderr();
        if (c.expected == NET_OK) {
            EXPECT_EQ(get_elq_count(), c.commands) << c.name;
        } else {
            EXPECT_TRUE(DbSnapshot::take() == before) << c.name;
            EXPECT_EQ(db_modified_time, 1700000000) << c.name;
            EXPECT_NE(log.find("netsync: the server's reply holds more than a database can"), std::string::npos)
                << c.name << log;
        }
        EXPECT_EQ(folder_files(client_dir), files) << c.name;
    }
}

TEST_F(SyncTest, ImportOfNothingNewKeepsTheServersModificationTime) {
    build_client_db();
    give_server_database(*sync, kStart, 1750000000);
    {
        std::lock_guard<std::mutex> l(sync->lock());
        SyncDatabase& db = sync->db();
        db.correction = 100;
        db.items.clear();
        db.queue.clear();
        // Only new items: nothing local is modified by applying them.
        for (elem* e = elem_list; e; e = e->next) {
            ServerItem same{e->q, e->a, {e->tmtrpt, e->stmtrpt, e->ctgr, e->livl, e->rllivl, e->ivl, e->rp, e->gr},
                            e->sstick, e->hstick};
            db.items[e->id] = same;
        }
        for (elem_queue* q = queue_list; q; q = q->next) db.queue.push_back({q->ctgr, q->q, q->a});
        db.items[777] = ServerItem{"fresh", "nowe", {3, 3, 0, 0, 0, 1, 1, 5}, 0, 0};
        db.categories.clear();
    }
    ASSERT_EQ(netsync_without_media(SYNC_IMPORT, 1), NET_OK);
    EXPECT_EQ(db_modified_time, (time_t)(1750000000 - 100));
    EXPECT_EQ(get_elem_count(), 4);
    EXPECT_EQ(elem_list->id, 777u);
}

TEST_F(SyncTest, WeightsThatAreNotNumbersAreRefusedAlone) {
    build_client_db();
    give_server_database(*sync, kStart, 1750000000);
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().weights = std::string();
        for (int k = 0; k < ANN_WEIGHTS; k++) sync->db().weights += lef32(k == 7 ? NAN : 0.5f);
    }
    std::vector<float> before(ann_weights, ann_weights + ANN_WEIGHTS);
    testing::internal::CaptureStderr();
    ASSERT_EQ(netsync_without_media(SYNC_IMPORT, 1), NET_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("weights are not numbers"), std::string::npos);
    EXPECT_EQ(std::vector<float>(ann_weights, ann_weights + ANN_WEIGHTS), before);
    ASSERT_NE(find_elem_by_id(9000), nullptr);
}

TEST_F(SyncTest, ExportSendsWhatTheServerLacks) {
    build_client_db();
    give_server_database(*sync, kStart, 1650000000);
    ASSERT_EQ(netsync_without_media(SYNC_EXPORT, 3), NET_OK);
    ASSERT_TRUE(sync->wait_completed(1, patienceMs));
    std::lock_guard<std::mutex> l(sync->lock());
    const SyncDatabase& db = sync->db();
    ASSERT_EQ(db.items.size(), 3u);
    EXPECT_EQ(db.items.at(1002).a, "kot <snd>snds/miau.wav</snd>");
    EXPECT_EQ(db.items.at(1001).fields[2], 1);
    ASSERT_EQ(db.queue.size(), 2u);
    EXPECT_EQ(db.queue[0].q, "dog");
    ASSERT_EQ(db.categories.size(), 2u);
    EXPECT_EQ(db.categories[1].strings[0], "imgs/cat.png");
    EXPECT_EQ(db.cases, lef32(0.1f) + lef32(0.2f) + lef32(0.3f) + lef32(0.4f) + lef32(0.5f));
    EXPECT_EQ(get_le32(db.weights, 0), get_le32(lef32(0.25f), 0));
    EXPECT_EQ(db.last_ann_flag, 3);
    EXPECT_EQ(db.modified, 1700000000u);
}

TEST_F(SyncTest, DuplicateLocalIdsAreMadeUniqueBeforeTheSummary) {
    add_elem("a", "1", 1, 500);
    add_elem("b", "2", 2, 500);
    add_elem("c", "3", 3, 501);
    add_elem("d", "4", 4, 500);
    time_of_start = kStart;
    db_modified_time = 1700000000;
    ASSERT_EQ(netsync_without_media(SYNC_FORCE_EXPORT, 1), NET_OK);
    std::vector<u32> ids;
    for (elem* e = elem_list; e; e = e->next) ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<u32>{500, 502, 501, 503}));
    ASSERT_TRUE(sync->wait_completed(1, patienceMs));
    std::lock_guard<std::mutex> l(sync->lock());
    EXPECT_EQ(sync->db().items.size(), 4u);
    EXPECT_EQ(sync->db().items.at(503).q, "d");
}

}  // namespace
