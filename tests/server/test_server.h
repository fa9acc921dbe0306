// A loopback peer that speaks the server side of the protocol: challenge
// login, the online database requests, version and summary. Tests script it
// (canned replies, delays, early closes, broken zlib, wrong lengths); the
// standalone program runs the same server over a database folder.
#pragma once
#include "server/wire.h"
#include <atomic>
#include <functional>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct OnlineCategory {
    uint32_t id;
    uint32_t parent;
    std::string name;
};

struct OnlineItem {
    uint32_t id;
    uint32_t category;
    uint32_t parent_item;   // 0 = directly in the category; else the item a proposal changes
    float average;
    std::string question, answer;
};

// The shared online database and the user's account data the server answers from.
struct OnlineStore {
    std::map<std::string, std::string> accounts;   // login name -> password
    std::string latest_version = "1.6.0";          // empty: the server knows none ("400")
    std::vector<OnlineCategory> categories;
    std::vector<OnlineItem> items;
    std::map<uint32_t, int> my_ratings;            // item id -> the user's evaluation (7 = author)
    uint32_t next_id = 1000;
    // The database summary's fields, in wire order.
    uint32_t summary[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Faults and canned replies, consulted per request.
struct ServerScript {
    std::string challenge = std::string("\x00\xFF\x7F\x80", 4);
    std::string login_answer;             // empty: "OK 200" or "ER 401" as the digest says
    bool close_before_login_answer = false;
    int close_after_code = -1;            // close (after draining) once this request code arrived
    int reply_delay_ms = 0;               // before every reply
    std::map<int, std::string> canned;    // request code -> raw reply bytes sent instead
    ChunkPlan chunks;                     // how list replies are cut
    bool corrupt_zlib = false;            // list replies carry a broken zlib stream
    int summary_length = 26;              // the length byte of the summary reply
    bool version_sends_challenge_again = false;
    bool category_always_new = false;     // a new category even for a name the parent holds already
    int read_timeout_ms = 20000;
};

class TestServer {
public:
    // port 0 = an ephemeral port on 127.0.0.1.
    explicit TestServer(int port = 0);
    ~TestServer();
    int port() const { return port_; }
    void start();
    void stop();

    // Both may be changed between requests; the server locks around its use.
    OnlineStore& store() { return store_; }
    ServerScript& script() { return script_; }
    std::mutex& lock() { return state_lock_; }

    // Serves a request code after the login (or also without one when
    // `anonymous`); the handler gets the read time-out and returns false to
    // close the connection.
    void set_request_handler(int code, std::function<bool(Peer&, int)> handler, bool anonymous = false);

    // Takes over whole connections (for peers that go silent, trickle bytes ...).
    void set_connection_handler(std::function<void(Peer&)> handler);

    // Bytes each accepted connection received, in accept order.
    std::vector<std::string> received();
    int connections();
    // Requests that arrived without a login though they need one.
    int violations() const { return violations_; }
    // Waits until `count` connections have ended (bounded by timeout_ms).
    bool wait_connections_closed(int count, int timeout_ms);
    // Closes the connection being served, if any, once it lies idle after a
    // request past the login, as a server does with a connection left idle
    // too long.
    void close_idle_connection();
    // Held by the server's thread through each connection it serves, from
    // the accept to the close, and free while it waits for the next: a test
    // that forks holds it around the fork, so that the child never inherits
    // a lock that thread held (the allocator's, under the sanitizers).
    std::mutex& serving() { return serving_lock_; }

private:
    void run();
    void serve(Peer& peer);
    bool wait_for_request(Peer& peer, bool served, int timeout_ms);
    bool handle_request(Peer& peer, int code, bool& logged_in, const std::string& challenge);
    void reply(Peer& peer, const std::string& bytes);

    int listen_fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex state_lock_;
    std::mutex record_lock_;
    std::mutex serving_lock_;  // held while a connection is served (serving())
    OnlineStore store_;
    ServerScript script_;
    std::function<void(Peer&)> handler_;
    std::map<int, std::function<bool(Peer&, int)>> request_handlers_;
    std::map<int, bool> anonymous_codes_;
    std::deque<std::string> records_;
    std::atomic<int> violations_{0};
    std::atomic<int> closed_{0};
    std::atomic<bool> close_idle_{false};
};
