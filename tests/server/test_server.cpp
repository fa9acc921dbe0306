// The test server's accept loop and request handlers. Connections are served
// one after another, each read bounded by the script's time-out.
#include "server/test_server.h"
#include "server/server_md5.h"
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A thread polls a loopback socket and hands each accepted connection either to a handler the test
// installed or to serve(), which sends the challenge and then loops over one-byte request codes.
// handle_request() reads a code's arguments, works on the in-memory store and answers through
// reply(); a false result ends the connection. Test threads change script, store and handlers
// under state_lock_ while connections run, so values are copied out under it and no socket is read
// or written with it held. Records have their own lock.
TestServer::TestServer(int port) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons((uint16_t)port);
    if (bind(listen_fd_, (sockaddr*)&addr, sizeof addr) != 0 || listen(listen_fd_, 16) != 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        return;
    }
    socklen_t len = sizeof addr;
    // With port 0 the system picks a free port, so the real number has to be read back after bind.
    getsockname(listen_fd_, (sockaddr*)&addr, &len);
    port_ = ntohs(addr.sin_port);
}

// The thread is joined before the socket closes, so run() cannot poll a descriptor that is gone.
TestServer::~TestServer() {
    stop();
    if (listen_fd_ >= 0) close(listen_fd_);
}

void TestServer::start() {
    if (listen_fd_ >= 0 && !thread_.joinable()) thread_ = std::thread([this] { run(); });
}

// The accept loop sees the flag within its 50 ms poll. The flag is not cleared here, so a thread
// started afterwards ends at once.
void TestServer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void TestServer::set_connection_handler(std::function<void(Peer&)> handler) {
    std::lock_guard<std::mutex> lock(state_lock_);
    handler_ = std::move(handler);
}

// Handler and login flag change under one lock, so a request cannot see one without the other. An
// empty handler brings back the built-in treatment of the code.
void TestServer::set_request_handler(int code, std::function<bool(Peer&, int)> handler, bool anonymous) {
    std::lock_guard<std::mutex> lock(state_lock_);
    request_handlers_[code] = std::move(handler);
    anonymous_codes_[code] = anonymous;
}

std::vector<std::string> TestServer::received() {
    std::lock_guard<std::mutex> lock(record_lock_);
    return std::vector<std::string>(records_.begin(), records_.end());
}

int TestServer::connections() {
    std::lock_guard<std::mutex> lock(record_lock_);
    return (int)records_.size();
}

// The count is the total since construction, not the number closed during this call.
bool TestServer::wait_connections_closed(int count, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (closed_ < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void TestServer::close_idle_connection() {
    // With no connection open the flag would stay set and end a later one.
    if (connections() > closed_) close_idle_ = true;
}

void TestServer::run() {
    while (!stop_) {
        pollfd p = {listen_fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> busy(serving_lock_);
        std::string* record;
        {
            std::lock_guard<std::mutex> lock(record_lock_);
            records_.emplace_back();
            // The pointer is used after the lock is released, so records_ needs a container whose
            // elements stay put as it grows.
            record = &records_.back();
        }
        Peer peer(fd, &stop_, record, &record_lock_);
        std::function<void(Peer&)> handler;
        {
            std::lock_guard<std::mutex> lock(state_lock_);
            handler = handler_;
        }
        if (handler)
            handler(peer);
        else
            serve(peer);
        peer.drain_and_close(2000);
        // Counted only after the close, so a test that waited for it finds the connection
        // finished.
        closed_++;
    }
}

void TestServer::reply(Peer& peer, const std::string& bytes) {
    int delay;
    {
        std::lock_guard<std::mutex> lock(state_lock_);
        delay = script_.reply_delay_ms;
    }
    // Sleeping in short slices lets stop() cut the delay short; the bytes are still sent then.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    peer.write_all(bytes);
}

void TestServer::serve(Peer& peer) {
    std::string challenge;
    int timeout;
    {
        std::lock_guard<std::mutex> lock(state_lock_);
        // The login digest is checked against this copy, so changing the script mid-connection
        // does not upset a login under way.
        challenge = script_.challenge;
        timeout = script_.read_timeout_ms;
    }
    if (!peer.write_all(challenge)) return;
    bool logged_in = false;
    bool served = false;  // a request past the login had its reply
    std::string code;
    while (wait_for_request(peer, served, timeout) && peer.read_exact(code, 1, timeout)) {
        int c = (uint8_t)code[0];
        int close_after;
        {
            std::lock_guard<std::mutex> lock(state_lock_);
            // Read afresh for each request, so a test can set it while the connection is open.
            close_after = script_.close_after_code;
        }
        if (c == close_after || !handle_request(peer, c, logged_in, challenge)) return;
        served = served || c != 1;
    }
}

// False when the connection is to close as idle: the test asked for it and
// a request past the login has had its reply, or nothing came in time.
bool TestServer::wait_for_request(Peer& peer, bool served, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        // The exchange consumes the flag, so one call closes one connection. Before a request is
        // served the flag stays pending.
        if (served && close_idle_.exchange(false)) return false;
        pollfd p = {peer.fd(), POLLIN, 0};
        // Errors and hang-ups also count as ready; the read that follows then fails and ends the
        // loop.
        if (poll(&p, 1, 10) != 0) return true;
    }
    return false;
}

static std::string cstring(const std::string& field) { return field.substr(0, field.find('\0')); }

bool TestServer::handle_request(Peer& peer, int code, bool& logged_in, const std::string& challenge) {
    std::string args, q, a;
    int timeout;
    ServerScript s;
    {
        std::lock_guard<std::mutex> lock(state_lock_);
        s = script_;
    }
    timeout = s.read_timeout_ms;
    auto read = [&](size_t n) { return peer.read_exact(args, n, timeout); };

    if (code == 1) {
        // The 88 bytes are a 64-byte name, a 16-byte digest and an 8-byte version.
        if (!read(88)) return false;
        std::string name = cstring(args.substr(0, 64)), digest = args.substr(64, 16);
        bool known;
        std::string password;
        {
            std::lock_guard<std::mutex> lock(state_lock_);
            auto it = store_.accounts.find(name);
            known = it != store_.accounts.end();
            if (known) password = it->second;
        }
        bool match = known && server_md5(challenge + password) == digest && cstring(args.substr(80, 8)) == "1.5.3";
        // A scripted answer wins over the check, so "OK 200" logs in even a wrong password, and
        // any other text closes the connection after it is sent.
        std::string answer = !s.login_answer.empty() ? s.login_answer : match ? "OK 200" : "ER 401";
        if (s.close_before_login_answer) return false;
        reply(peer, answer);
        logged_in = answer == "OK 200";
        return logged_in;
    }
    if (code == 2) {
        std::string version;
        {
            std::lock_guard<std::mutex> lock(state_lock_);
            version = store_.latest_version;
        }
        if (version.empty()) version = "400";
        // Pads to the fixed eight bytes: "400" gets five zero bytes. A canned reply goes out at
        // its own length.
        version.resize(8, '\0');
        reply(peer, s.canned.count(code) ? s.canned[code] : version);
        return true;
    }
    std::function<bool(Peer&, int)> extra;
    bool anonymous = false;
    {
        std::lock_guard<std::mutex> lock(state_lock_);
        auto it = request_handlers_.find(code);
        if (it != request_handlers_.end()) extra = it->second;
        anonymous = anonymous_codes_[code];
    }
    if (!logged_in && !(extra && anonymous)) {
        violations_++;
        return false;
    }
    // Registered handlers take precedence over the built-in codes below and read their own
    // arguments; canned replies do not apply to them.
    if (extra) return extra(peer, timeout);

    std::string out;
    // Locked only once the arguments are in, so a slow client does not hold up the test's threads.
    std::unique_lock<std::mutex> lock(state_lock_, std::defer_lock);
    switch (code) {
    case 4: {
        if (!read(4)) return false;
        lock.lock();
        auto it = store_.my_ratings.find(get_le32(args, 0));
        out = std::string(1, (char)(it == store_.my_ratings.end() ? 0 : it->second));
        break;
    }
    case 5: {
        if (!read(5)) return false;
        uint32_t id = get_le32(args, 0);
        int evaluation = (uint8_t)args[4];
        lock.lock();
        float average = (float)evaluation;
        // An average of 0 means unrated, so the first rating is taken whole; later ones are
        // averaged with the old value: 4, then 2 gives 3, then 5 gives 4. For an unknown id the
        // rating itself is returned.
        for (OnlineItem& item : store_.items)
            if (item.id == id) average = item.average = item.average > 0 ? (item.average + evaluation) / 2 : evaluation;
        store_.my_ratings[id] = evaluation;
        out = lef32(average);
        break;
    }
    case 7:
    case 8:
    case 9: {
        if (!read(4)) return false;
        uint32_t id = get_le32(args, 0);
        std::string content;
        lock.lock();
        if (code == 7) {
            for (const OnlineCategory& c : store_.categories)
                if (c.parent == id) content += le32(c.id) + c.name + "\n";
        } else {
            for (const OnlineItem& item : store_.items) {
                if (item.category != id) continue;
                // Code 8 lists questions with parent and average, code 9 only the answers; both
                // end each entry with byte 3.
                if (code == 8)
                    content += le32(item.id) + le32(item.parent_item) + lef32(item.average) + item.question + "\x03";
                else
                    content += le32(item.id) + item.answer + "\x03";
            }
        }
        out = list_reply(content, s.chunks, s.corrupt_zlib);
        break;
    }
    case 10: {
        if (!read(4)) return false;
        uint32_t id = get_le32(args, 0);
        std::string answer;
        lock.lock();
        for (const OnlineItem& item : store_.items)
            if (item.id == id) answer = item.answer;
        out = list_reply(answer, s.chunks, s.corrupt_zlib);
        break;
    }
    case 11:
    case 12: {
        if (!read(4)) return false;
        uint32_t target = get_le32(args, 0);
        if (!read_compressed_text(peer, q, timeout) || !read_compressed_text(peer, a, timeout)) return false;
        lock.lock();
        OnlineItem item{store_.next_id++, target, 0, 0.0f, q, a};
        // For code 11 the target is an item, and the new one joins its category: target 7 in
        // category 3 gives parent 7, category 3.
        if (code == 11) {
            item.parent_item = target;
            for (const OnlineItem& old : store_.items)
                if (old.id == target) item.category = old.category;
        }
        store_.items.push_back(item);
        out = le32(item.id);
        break;
    }
    case 13: {
        if (!read(5)) return false;
        uint32_t parent = get_le32(args, 0);
        // The cast keeps lengths above 127 positive. Parent and length are taken out before the
        // next read reuses args.
        size_t length = (uint8_t)args[4];
        if (!read(length)) return false;
        lock.lock();
        // A name that exists under the parent already names that category,
        // unless the script says otherwise.
        uint32_t existing = 0;
        for (const OnlineCategory& c : store_.categories)
            if (!s.category_always_new && c.parent == parent && c.name == args) existing = c.id;
        if (existing) {
            out = le32(existing);
            break;
        }
        // Items and categories draw ids from the same counter, which moves on only when the reply
        // is built.
        store_.categories.push_back({store_.next_id, parent, args});
        out = le32(store_.next_id++);
        break;
    }
    case 15: {
        if (!read(3)) return false;
        lock.lock();
        std::string fields;
        for (int i = 0; i < 7; i++) fields += i == 5 ? le16((uint16_t)store_.summary[i]) : le32(store_.summary[i]);
        // The seven values take 26 bytes, the sixth being 16 bits wide. A stated length of 30 adds
        // four zero bytes; 10 cuts inside the third value.
        fields.resize((size_t)s.summary_length, '\0');
        out = std::string(1, (char)s.summary_length) + fields;
        break;
    }
    default:
        return false;
    }
    // reply() takes state_lock_ itself, so still holding it here would deadlock.
    if (lock.owns_lock()) lock.unlock();
    // The canned bytes replace only the answer; changes to the store have already been made.
    if (s.canned.count(code)) out = s.canned[code];
    reply(peer, out);
    return true;
}
