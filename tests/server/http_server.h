// A loopback HTTP/1.0 peer for download tests: each path has a scripted raw
// reply (status line, headers, body) after which the connection closes; the
// requests that arrived are kept.
#pragma once
#include "server/test_server.h"
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HttpServer {
public:
    HttpServer();
    int port() const { return server_.port(); }
    // The raw bytes sent for GET of `path`; unknown paths get a 404 page.
    void route(const std::string& path, const std::string& reply);
    // A reply with the given status line text ("200 OK"), header lines
    // (each ending in "\r\n") and body.
    static std::string reply(const std::string& status, const std::string& headers, const std::string& body);
    // The request texts received, one per connection, in order.
    std::vector<std::string> requests();
    // Held through each connection served (TestServer::serving()).
    std::mutex& serving() { return server_.serving(); }

private:
    void serve(Peer& peer);

    TestServer server_;
    std::mutex lock_;
    std::map<std::string, std::string> routes_;
};
