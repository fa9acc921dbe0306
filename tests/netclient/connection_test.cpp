// The connection layer against loopback peers: time limits (one at full
// length), abort from the idle callback, refused and hanging connects, the
// stale cached address, dead connections, descriptor 0, close-on-exec and
// the idle jobs.
#include "engine/dbfolder.h"
#include "netclient/login.h"
#include "netclient/online.h"
#include "net_fixture.h"
#include "temp_dir.h"
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include "process_state.h"

using Clock = std::chrono::steady_clock;

static double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A peer that sends its challenge and then nothing, until the client leaves.
static void silent(Peer& peer) {
    peer.write_all("1234");
    std::string ignored;
    peer.read_exact(ignored, 1 << 30, 40000);
}

TEST_F(NetTest, SilentServerTimesOutAfterFourteenSecondsWithoutProgress) {
    set_net_time_limits(14, 5000, 3500);
    server->set_connection_handler(silent);
    ASSERT_EQ(connect_to_server(), 0);
    char challenge[4];
    ASSERT_EQ(read_netdata(server_socket, challenge, 4), 4);
    testing::internal::CaptureStderr();
    auto start = Clock::now();
    char reply[6];
    EXPECT_EQ(read_netdata(server_socket, reply, 6), -1);
    double waited = seconds_since(start);
    EXPECT_GT(waited, 14.0);
    EXPECT_LT(waited, 21.5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "read_netdata(6) Timeout of 14 seconds elapsed, during waiting for data, without any reply from the "
                  "TN server, giving up the connection.\n"),
              std::string::npos);
}

TEST_F(NetTest, TricklingServerNeverTimesOut) {
    // Three seconds without progress would end the read; the server pauses
    // half of that between bytes, leaving room for a loaded machine.
    set_net_time_limits(3, 200, 500);
    server->set_connection_handler([](Peer& peer) {
        for (char c : std::string("slow")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            peer.write_all(std::string(1, c));
        }
    });
    ASSERT_EQ(connect_to_server(), 0);
    char got[5] = {0};
    auto start = Clock::now();
    EXPECT_EQ(read_netdata(server_socket, got, 4), 4) << "each byte resets the three-second limit";
    EXPECT_STREQ(got, "slow");
    EXPECT_GT(seconds_since(start), 5.0) << "longer than the limit in all";
}

// Each byte comes well within the no-progress limit; what decides is the
// rate over a whole window of waiting: far below it the reply fails as a
// time-out, a slow but steady link spans several windows and arrives whole.
TEST_F(NetTest, ReplyBelowTheLeastRateTimesOutWhileASlowLinkArrives) {
    struct Case {
        const char* name;
        size_t piece;
        int pause_ms;
        int length;
        int result;
    } cases[] = {
        {"one byte every 100 ms", 1, 100, 60, -1},
        {"100 bytes every 200 ms", 100, 200, 1500, 1500},
    };
    for (const Case& c : cases) {
        close_server_connection();
        set_net_time_limits(3, 200, 500);
        set_net_rate_limit(1000, 200);
        server->set_connection_handler([c](Peer& peer) {
            for (int sent = 0; sent < c.length + 100; sent += (int)c.piece) {
                if (!peer.write_all(std::string(c.piece, 'x'))) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
            }
        });
        ASSERT_EQ(connect_to_server(), 0);
        std::string got((size_t)c.length, '\0');
        testing::internal::CaptureStderr();
        auto start = Clock::now();
        EXPECT_EQ(read_netdata(server_socket, &got[0], c.length), c.result) << c.name;
        std::string log = testing::internal::GetCapturedStderr();
        if (c.result < 0) {
            EXPECT_LT(seconds_since(start), 2.5) << c.name << ": ends after the first window, not the whole reply";
            EXPECT_NE(log.find("less than 200; giving up the connection"), std::string::npos) << log;
        } else {
            EXPECT_GT(seconds_since(start), 2.0) << c.name << ": longer than one window in all";
        }
    }
}

static std::atomic<bool> deaf_peer_done;

TEST_F(NetTest, SendGivesUpWhenThePeerStopsReading) {
    deaf_peer_done = false;
    // Released however the test ends, so the server thread never outlives it.
    std::shared_ptr<void> release(nullptr, [](void*) { deaf_peer_done = true; });
    set_net_time_limits(1, 200, 500);
    server->set_connection_handler([](Peer& peer) {
        // A small, fixed receive buffer: the kernel cannot grow it while
        // nobody reads, so the sender's progress stops for certain.
        int small = 4096;
        setsockopt(peer.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        for (int i = 0; i < 1200 && !deaf_peer_done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    ASSERT_EQ(connect_to_server(), 0);
    std::string big(16 << 20, 'x');
    testing::internal::CaptureStderr();
    auto start = Clock::now();
    EXPECT_EQ(send_netdata(server_socket, big.data(), (int)big.size()), -1);
    EXPECT_GE(seconds_since(start), 1.0) << "gives up only after the limit without progress";
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "send_netdata(16777216B) Timeout of 1 seconds elapsed during sending data. Giving up the connection.\n"),
              std::string::npos);
}

static int callback_calls;
static void abort_on_third_call() {
    if (++callback_calls == 3) abort_net_operation();
}

TEST_F(NetTest, AbortFromTheIdleCallbackEndsTheWait) {
    set_net_time_limits(14, 5000, 3500);
    server->set_connection_handler(silent);
    set_net_idle_callback(abort_on_third_call);
    ASSERT_EQ(connect_to_server(), 0);
    callback_calls = 0;
    auto start = Clock::now();
    char buf[64];
    EXPECT_EQ(read_netdata(server_socket, buf, 64), -1);
    EXPECT_LT(seconds_since(start), 2.0);
    EXPECT_GE(callback_calls, 3);

    // The flag stays set: a request on the kept connection fails at once,
    // while a new connection clears it.
    EXPECT_EQ(send_netdata(server_socket, "x", 1), -1);
    close_server_connection();
    ASSERT_EQ(connect_to_server(), 0);
    EXPECT_EQ(net_abort, 0);
}

TEST_F(NetTest, RefusedAndHangingConnects) {
    // A port bound by a socket that does not listen refuses connections, and
    // stays ours: no test running beside this one can start listening there.
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, (sockaddr*)&addr, sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(holder, (sockaddr*)&addr, &len), 0);
    set_server_address("127.0.0.1", ntohs(addr.sin_port));
    testing::internal::CaptureStderr();
    EXPECT_EQ(connect_to_server(), -3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cnt(): getsockopt(), valopt==111\n"), std::string::npos);
    EXPECT_EQ(server_socket, 0);

    // Listening now, but never accepting and with a full backlog, it lets
    // further connects neither complete nor fail.
    ASSERT_EQ(listen(holder, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; i++) {
        int f = socket(AF_INET, SOCK_STREAM, 0);
        fcntl(f, F_SETFL, O_NONBLOCK);
        connect(f, (sockaddr*)&addr, sizeof addr);
        fillers.push_back(f);
    }
    // The connect limit ends the wait, long before the system's own.
    set_net_time_limits(patienceMs / 1000, 200, 500);
    auto start = Clock::now();
    EXPECT_EQ(connect_to_server(), -3);
    EXPECT_GT(seconds_since(start), 0.45);
    EXPECT_LT(seconds_since(start), 20.0);
    for (int f : fillers) close(f);
    close(holder);
}

TEST_F(NetTest, StaleCachedAddressIsReplaced) {
    set_server_ip("127.0.0.2");   // nothing of ours listens there
    testing::internal::CaptureStderr();
    ASSERT_EQ(connect_to_server(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("info: stale server's IP address detected, discarding.\n"),
              std::string::npos);
    EXPECT_STREQ(get_server_ip(), "127.0.0.1");
    EXPECT_EQ(server_login(server_socket), 0);

    // With a cached address and no name service the connect fails.
    close_server_connection();
    set_server_address("name.that.does.not.resolve.invalid", server->port());
    EXPECT_EQ(connect_to_server(), -1);
    EXPECT_EQ(server_socket, 0);
}

TEST_F(NetTest, ClosedConnectionIsNoticedByTheProbingRequests) {
    server->set_connection_handler([](Peer& peer) {
        std::string login;
        peer.write_all("abcd");
        peer.read_exact(login, 89, 5000);
        peer.write_all("OK 200");
    });
    ASSERT_EQ(connect_to_server(), 0);
    ASSERT_EQ(ensure_server_login(), 0);
    // The handler has returned and the server shut its side.
    for (auto end = Clock::now() + std::chrono::milliseconds(patienceMs);
         Clock::now() < end && !server_connection_dead(server_socket);)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server_connection_dead(server_socket), 1);
    server->set_connection_handler(nullptr);
    server->store().categories = {{3, 0, "C"}};
    void** cats;
    EXPECT_EQ(vd_net_list_categories(&cats, 0), 1);
    free_net_list(cats);
    EXPECT_EQ(server->connections(), 2);
}

TEST_F(NetTest, SocketOnDescriptorZeroIsMoved) {
    int saved = dup(0);
    close(0);
    ASSERT_EQ(connect_to_server(), 0);
    EXPECT_GT(server_socket, 0);
    EXPECT_EQ(ensure_server_login(), 0);
    dup2(saved, 0);
    close(saved);
}

// The server's socket goes with an exec (a sound player, a viewer, an
// <exec> command never holds the connection), also when it was moved off
// descriptor 0.
TEST_F(NetTest, TheServerSocketIsCloseOnExec) {
    for (bool inputClosed : {false, true}) {
        SCOPED_TRACE(inputClosed);
        int saved = inputClosed ? dup(0) : -1;
        if (inputClosed) close(0);
        EXPECT_EQ(connect_to_server(), 0);
        if (inputClosed) {
            dup2(saved, 0);
            close(saved);
        }
        ASSERT_GT(server_socket, 0);
        EXPECT_TRUE(fcntl(server_socket, F_GETFD) & FD_CLOEXEC);
        close_server_connection();
    }
}

TEST_F(NetTest, ServerAddressFromTheEnvironment) {
    netclient_reset();
    set_net_credentials("alice", "secret");
    EXPECT_STREQ(server_host_name(), SERVER_HOST_NAME);
    EXPECT_EQ(server_port(), 112);
    std::string address = "127.0.0.1:" + std::to_string(server->port());
    ScopedEnv server_address("TESSAVORAN_SERVER", address);
    EXPECT_STREQ(server_host_name(), "127.0.0.1");
    EXPECT_EQ(server_port(), server->port());
    EXPECT_EQ(vd_net_get_my_rating(1), 0);
    EXPECT_EQ(server->connections(), 1);
}

static std::string job_log;
static void job_a() { job_log += "A"; }
static void job_b() { job_log += "B"; }
static void job_c() { job_log += "C"; }
static void job_d() { job_log += "D"; }
static void note_callback() { job_log += "."; }

TEST_F(NetTest, IdleJobsRunOneAtATimeInOrderBeforeTheCallback) {
    set_net_idle_job(NET_JOB_ID_INDEX, job_a);
    set_net_idle_job(NET_JOB_CRC_CATEGORIES, job_b);
    set_net_idle_job(NET_JOB_SCAN_MEDIA, job_c);
    set_net_idle_job(NET_JOB_CLEAN_UCASES, job_d);
    set_net_idle_callback(note_callback);
    pending_clean_ucases = pending_scan_media = pending_crc_categories = pending_build_id_index = 1;
    job_log.clear();
    for (int i = 0; i < 6; i++) net_wait(0, -1);
    EXPECT_EQ(job_log, "ABCD..");

    // Jobs also run inside a wait for data, which polls without delay meanwhile.
    server->script().reply_delay_ms = 300;
    pending_build_id_index = pending_scan_media = 1;
    job_log.clear();
    EXPECT_EQ(vd_net_get_my_rating(1), 0);
    EXPECT_EQ(job_log.substr(0, 2), "AC");
    EXPECT_EQ(pending_build_id_index + pending_scan_media, 0);
}

TEST_F(NetTest, ReleasingTheDatabaseFolderClosesTheConnection) {
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    vd_init(folder.path().c_str());
    ASSERT_EQ(connect_to_server(), 0);
    ASSERT_EQ(ensure_server_login(), 0);
    vd_deinit(0);
    EXPECT_EQ(server_socket, 0);
    EXPECT_EQ(server_logged_in, 0);
    EXPECT_TRUE(server->wait_connections_closed(1, patienceMs));
}
