// The HTTP test peer: reads one request up to its blank line, answers from the
// path's script and lets the test server's accept loop close the connection.
#include "server/http_server.h"

HttpServer::HttpServer() {
    server_.set_connection_handler([this](Peer& peer) { serve(peer); });
    server_.start();
}

void HttpServer::route(const std::string& path, const std::string& reply) {
    std::lock_guard<std::mutex> lock(lock_);
    routes_[path] = reply;
}

std::string HttpServer::reply(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}

std::vector<std::string> HttpServer::requests() { return server_.received(); }

void HttpServer::serve(Peer& peer) {
    std::string request, byte;
    while (request.size() < 4096 && request.find("\r\n\r\n") == std::string::npos) {
        if (!peer.read_exact(byte, 1, 5000)) return;
        request += byte;
    }
    std::string path;
    if (request.compare(0, 4, "GET ") == 0) path = request.substr(4, request.find(' ', 4) - 4);
    std::string out = reply("404 Not Found", "Content-Type: text/html\r\n", "<html>not here</html>");
    {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = routes_.find(path);
        if (it != routes_.end()) out = it->second;
    }
    peer.write_all(out);
}
