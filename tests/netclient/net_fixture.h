// Shared fixture for client tests: a fresh client and engine, a loopback test
// server with one account, time limits it meets on a busy machine, and a
// captured log.
#pragma once
#include "patience.h"
#include "engine/engine.h"
#include "netclient/connection.h"
#include "server/test_server.h"
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <string>

class NetTest : public ::testing::Test {
protected:
    std::unique_ptr<TestServer> server;
    int refusing = -1;

    void SetUp() override {
        engine_reset();
        netclient_reset();
        server.reset(new TestServer());
        ASSERT_NE(server->port(), 0);
        server->store().accounts["alice"] = "secret";
        server->start();
        set_server_address("127.0.0.1", server->port());
        set_net_credentials("alice", "secret");
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
    }

    void TearDown() override {
        netclient_reset();
        server.reset();
        engine_reset();
        if (refusing >= 0) close(refusing);
    }

    // Points the client at a port that refuses connections. A socket that is
    // bound there but never listens keeps it so: no test running beside this
    // one can start listening on it.
    void use_refusing_port() {
        refusing = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ASSERT_EQ(bind(refusing, (sockaddr*)&addr, sizeof addr), 0);
        ASSERT_EQ(getsockname(refusing, (sockaddr*)&addr, &len), 0);
        set_server_address("127.0.0.1", ntohs(addr.sin_port));
    }

    // Bytes the server received on one connection, after the 89-byte login.
    std::string after_login(int connection = 0) {
        std::string all = server->received().at((size_t)connection);
        return all.size() >= 89 ? all.substr(89) : std::string();
    }

    static std::string bytes(std::initializer_list<int> list) {
        std::string s;
        for (int b : list) s.push_back((char)b);
        return s;
    }
};
