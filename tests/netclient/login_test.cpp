// The challenge login against the loopback server: the exact 89-byte message,
// the three kinds of answer, and credentials refused before any traffic.
#include "netclient/login.h"
#include "netclient/netsync.h"
#include "netclient/online.h"
#include "net_fixture.h"
#include "server/server_md5.h"

// Uses the longest name and password that fit, 63 and 15 characters, so each field is tested at
// its edge. The message is 1 byte of code, 64 of name, 16 of digest and 8 of version: 89 in all.
TEST_F(NetTest, LoginMessageCarriesNameDigestOfChallengeAndVersion) {
    std::string name(63, 'n'), password(15, 'p');
    server->store().accounts[name] = password;
    set_net_credentials(name.c_str(), password.c_str());
    ASSERT_EQ(connect_to_server(), 0);
    EXPECT_EQ(server_login(server_socket), 0);
    close_server_connection();
    // The received bytes are complete only once the server has seen the close, so they are read
    // after this wait.
    ASSERT_TRUE(server->wait_connections_closed(1, patienceMs));

    std::string got = server->received().at(0);
    ASSERT_EQ(got.size(), 89u);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got.substr(1, 64), name + std::string(1, '\0'));
    // The challenge holds 0x00 and 0xFF bytes; the digest covers it as sent,
    // followed by the password without its terminating NUL.
    EXPECT_EQ(got.substr(65, 16), server_md5(std::string("\x00\xFF\x7F\x80", 4) + password));
    // The version is padded with NULs to eight bytes; the explicit length keeps them in the
    // expected string.
    EXPECT_EQ(got.substr(81, 8), std::string("1.5.3\0\0\0", 8));
}

// Tells the outcomes apart by result: 0 for accepted, -1 for refused, 5 for an answer the client
// doesn't know and 4 for a connection closed before the answer. An empty canned answer lets the
// server judge the password itself.
TEST_F(NetTest, LoginAnswers) {
    struct Case {
        const char* password;
        const char* canned_answer;
        bool close_first;
        int result;
        const char* log;
    } cases[] = {
        {"secret", "", false, 0, nullptr},
        {"wrong", "", false, -1, nullptr},
        {"secret", "XX 999", false, 5, "Unknown answer from server, server replied=[XX 999]\n"},
        {"secret", "", true, 4, nullptr},
    };
    for (const Case& c : cases) {
        {
            // The server runs beside the test, so its script is changed under its lock. The inner
            // block releases the lock before the client connects.
            std::lock_guard<std::mutex> lock(server->lock());
            server->script().login_answer = c.canned_answer;
            server->script().close_before_login_answer = c.close_first;
        }
        set_net_credentials("alice", c.password);
        ASSERT_EQ(connect_to_server(), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(server_login(server_socket), c.result) << c.password << " " << c.canned_answer;
        std::string log = testing::internal::GetCapturedStderr();
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("secret"), std::string::npos) << "the password must never reach the log";
        close_server_connection();
    }
}

TEST_F(NetTest, CredentialsOutsideTheLimitsAreRefusedWithoutTraffic) {
    struct Case {
        std::string name, password;
    } cases[] = {
        {std::string(64, 'n'), "pw"},
        {"alice", std::string(16, 'p')},
        {"alice", ""},
        {"", "pw"},
    };
    for (const Case& c : cases) {
        // Fill the buffers directly: the setter cuts values to fit.
        memset(net_login, 0, sizeof net_login);
        memset(net_password, 0, sizeof net_password);
        // A 64-character name fills the whole buffer and leaves no NUL, as 16 characters do for
        // the password. The copy stops at the buffer size, so the overlong values reach the check
        // without writing past the end.
        memcpy(net_login, c.name.data(), c.name.size() < 64 ? c.name.size() : 64);
        memcpy(net_password, c.password.data(), c.password.size() < 16 ? c.password.size() : 16);
        ASSERT_EQ(connect_to_server(), 0);
        EXPECT_EQ(server_login_send(server_socket), -1) << c.name.size() << "/" << c.password.size();
        close_server_connection();
    }
    // Each of the four cases opened its own connection; all must be closed before the received
    // bytes are final.
    ASSERT_TRUE(server->wait_connections_closed(4, patienceMs));
    for (const std::string& got : server->received()) EXPECT_EQ(got, "");
}

TEST_F(NetTest, CredentialSetterCutsToTheBuffers) {
    set_net_credentials(std::string(80, 'x').c_str(), std::string(30, 'y').c_str());
    EXPECT_EQ(strlen(get_net_login()), 63u);
    EXPECT_EQ(strlen(net_password), 15u);
    EXPECT_EQ(get_net_password_given(), std::string(30, 'y')) << "kept whole for the options";
    // The buffer holds only 15 characters by now, so the check has to go by the password as given,
    // 30 characters long.
    EXPECT_EQ(net_password_too_long(), 1);
    EXPECT_EQ(net_credentials_missing(), 0);
    set_net_credentials("x", "");
    // A name alone is not enough: an empty password counts as missing credentials.
    EXPECT_EQ(net_credentials_missing(), 1);
}

// A password cut to fit would only fail as a wrong one: it is refused before
// anything goes to the server, and a synchronisation does not even connect.
TEST_F(NetTest, PasswordLongerThanTheLoginCarriesIsRefused) {
    server->store().accounts["alice"] = "secret-and-long";
    set_net_credentials("alice", "secret-and-long");
    EXPECT_EQ(vd_net_get_my_rating(5), 0) << "15 bytes are sent";
    close_server_connection();
    set_net_credentials("alice", "secret-and-longer");
    EXPECT_EQ(netsync_without_media(SYNC_EXPORT, 1), NET_AUTHORIZATION_PROBLEM);
    // Still the one connection of the rating request above: the synchronisation gave up before
    // opening another.
    EXPECT_EQ(server->connections(), 1);
    // A single request does connect and is refused at the login step, with the same -3 that a
    // wrong password gives.
    EXPECT_EQ(vd_net_get_my_rating(5), -3);
    EXPECT_EQ(server_socket, 0);
    ASSERT_TRUE(server->wait_connections_closed(2, patienceMs));
    // Index 1 is the second connection, the one opened with the overlong password.
    EXPECT_EQ(server->received().at(1), "");
}

TEST_F(NetTest, FailedLoginOfARequestClosesTheConnection) {
    set_net_credentials("alice", "wrong");
    EXPECT_EQ(vd_net_get_my_rating(5), -3);
    EXPECT_EQ(server_socket, 0);
    // The flag must fall together with the socket, or the next request would skip the login on its
    // new connection.
    EXPECT_EQ(server_logged_in, 0);
    EXPECT_EQ(server->violations(), 0);
}
