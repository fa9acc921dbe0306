// The shared server connection and the byte-exact timed transfers under every
// request: non-blocking sockets polled with select, idle work between polls.
#include "netclient/connection.h"
#include "engine/ann.h"
#include "engine/dbfolder.h"
#include "engine/log.h"
#include "netclient/reply_limits.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

char net_login[NET_LOGIN_MAX_BYTES + 1];
char net_password[NET_PASSWORD_MAX_BYTES + 1];
char server_ip[16];
int server_socket;
int server_logged_in;
void (*net_idle_callback)();
int net_abort;
int pending_build_id_index, pending_crc_categories, pending_scan_media, pending_clean_ucases;
u32 categories_crc;

// The password as it was given; net_password holds at most its first 15
// bytes, which are all the login can carry.
static std::string given_password;
static char address_host[256];
static int address_port;
static int no_progress_limit = 14;
static int wait_step_limit_ms = 5000;
static int connect_limit_ms = 3500;
// The rate a reply must keep: at least rate_min_bytes arrive in every
// rate_window_ms spent waiting for it. One byte now and then would otherwise
// hold a transfer open for hours, as each byte restarts the no-progress limit.
static int rate_window_ms = 60000;
static int rate_min_bytes = 4096;
// The current window: waiting time counted, bytes received, the socket it
// belongs to; a send starts a new reply and so a new window.
static long window_waited_ms;
static long window_bytes;
static int window_socket = -1;
// The user-case cleaning belongs to the network below us; the other jobs are
// installed by the synchronisation modules.
static void (*idle_jobs[NET_JOB_COUNT])() = {nullptr, nullptr, nullptr, is_it_bad_ucase};

static void copy_cut(char* to, const char* from, size_t size) {
    size_t n = from ? strnlen(from, size - 1) : 0;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

char* get_net_login() { return net_login; }

void set_net_credentials(const char* login, const char* password) {
    copy_cut(net_login, login, sizeof net_login);
    copy_cut(net_password, password, sizeof net_password);
    given_password = password ? password : "";
}

const char* get_net_password_given() { return given_password.c_str(); }

int net_password_too_long() { return given_password.size() >= sizeof net_password; }

int net_credentials_missing() { return !net_login[0] || !net_password[0]; }

char* get_server_ip() { return server_ip; }

void set_server_ip(const char* dotted) { copy_cut(server_ip, dotted, sizeof server_ip); }

hostent* resolve_server(const char* hostname) {
    hostent* host = gethostbyname(hostname);
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return nullptr;
    char dotted[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, host->h_addr_list[0], dotted, sizeof dotted)) set_server_ip(dotted);
    return host;
}

void set_server_address(const char* host, int port) {
    copy_cut(address_host, host, sizeof address_host);
    address_port = port;
}

// TESSAVORAN_SERVER is "host" or "host:port"; read on every use so that a test
// may change it between requests.
static int env_address(char* host, size_t size, int* port) {
    const char* env = getenv("TESSAVORAN_SERVER");
    if (!env || !*env) return 0;
    const char* colon = strrchr(env, ':');
    size_t n = colon ? (size_t)(colon - env) : strlen(env);
    if (n >= size) n = size - 1;
    memcpy(host, env, n);
    host[n] = 0;
    *port = 0;
    if (colon) {
        char* end;
        long p = strtol(colon + 1, &end, 10);
        if (*end == 0 && p > 0 && p < 65536) *port = (int)p;
    }
    return 1;
}

const char* server_host_name() {
    static char env_host[256];
    int port;
    if (address_host[0]) return address_host;
    if (env_address(env_host, sizeof env_host, &port) && env_host[0]) return env_host;
    return SERVER_HOST_NAME;
}

int server_port() {
    char host[256];
    int port = 0;
    if (address_host[0]) return address_port > 0 ? address_port : SERVER_PORT;
    if (env_address(host, sizeof host, &port) && port > 0) return port;
    return SERVER_PORT;
}

void set_net_time_limits(int no_progress_seconds, int wait_step_ms, int connect_ms) {
    no_progress_limit = no_progress_seconds;
    wait_step_limit_ms = wait_step_ms;
    connect_limit_ms = connect_ms;
}

void set_net_rate_limit(int window_ms, int min_bytes) {
    rate_window_ms = window_ms;
    rate_min_bytes = min_bytes;
}

static void start_reply_window(int socket) {
    window_socket = socket;
    window_waited_ms = 0;
    window_bytes = 0;
}

void set_net_idle_callback(void (*callback)()) { net_idle_callback = callback; }

void abort_net_operation() { net_abort = 1; }

void set_net_idle_job(int job, void (*run)()) {
    if (job >= 0 && job < NET_JOB_COUNT) idle_jobs[job] = run;
}

static int* const job_flags[NET_JOB_COUNT] = {&pending_build_id_index, &pending_crc_categories,
                                              &pending_scan_media, &pending_clean_ucases};

static int job_pending() {
    for (int* flag : job_flags)
        if (*flag) return 1;
    return 0;
}

int net_idle_work() {
    for (int i = 0; i < NET_JOB_COUNT; i++) {
        if (!*job_flags[i]) continue;
        if (idle_jobs[i]) idle_jobs[i]();
        *job_flags[i] = 0;
        return 1;
    }
    return 0;
}

static void idle_step() {
    if (!net_idle_work() && net_idle_callback) net_idle_callback();
}

// select() on one descriptor for reading or writing; the descriptor must fit
// an fd_set, which holds for every socket this client opens.
static int select_one(int socket, int for_read, int timeout_ms) {
    if (socket < 0 || socket >= FD_SETSIZE) return -1;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval tv = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return select(socket + 1, for_read ? &set : nullptr, for_read ? nullptr : &set, nullptr, &tv);
}

int net_wait(int socket, int mode) {
    idle_step();
    if (mode < 0) return 0;
    int elapsed = 0;
    while (!net_abort) {
        int slice = 0;
        if (!job_pending()) {
            slice = net_idle_callback ? 5 : 500;
            elapsed += slice;
        }
        if (select_one(socket, mode > 0, slice) > 0 || elapsed > wait_step_limit_ms) return 0;
        idle_step();
    }
    return 1;
}

static void increase_tcp_buffer_sizes(int socket) {
    const int wanted = 131072;
    const int options[2] = {SO_SNDBUF, SO_RCVBUF};
    for (int option : options) {
        int size = 0;
        socklen_t len = sizeof size;
        if (getsockopt(socket, SOL_SOCKET, option, &size, &len) == 0 && size >= wanted) continue;
        int r = setsockopt(socket, SOL_SOCKET, option, &wanted, sizeof wanted);
        if (r != 0) log_error("%s(), setsockopt() returned %d\n", "increase_tcp_buffer_sizes", r);
    }
}

int tcp_connect(const hostent* host, int port, int blocking) {
    int s = socket(host->h_addrtype, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // 0 means "no connection" to every caller, so a socket that landed on
    // descriptor 0 (standard input closed) moves to another number.
    if (s == 0) {
        int moved = fcntl(s, F_DUPFD_CLOEXEC, 1);
        close(s);
        if (moved < 0) return -1;
        s = moved;
    }
    increase_tcp_buffer_sizes(s);
    window_socket = -1;   // the number may be an earlier connection's
    if (!blocking) fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u16)port);
    memcpy(&addr.sin_addr, host->h_addr_list[0], sizeof addr.sin_addr);
    if (connect(s, (sockaddr*)&addr, sizeof addr) == 0 || errno == EINPROGRESS) return s;
    close(s);
    return -2;
}

int cnt(int socket) {
    if (socket < 0) return -1;
    int counted = 0;
    for (;;) {
        int slice = 0;
        if (!job_pending()) slice = net_idle_callback ? 10 : 80;
        counted += slice;
        int r = select_one(socket, 0, slice);
        if (r < 0) {
            log_error("select() returned %d, errno=%d\n", r, errno);
            close(socket);
            return -7;
        }
        if (r == 0) {
            if (counted > connect_limit_ms) {
                close(socket);
                return -3;
            }
            net_wait(socket, -1);
            continue;
        }
        int valopt = 0;
        socklen_t len = sizeof valopt;
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &valopt, &len);
        if (valopt == 0) return 0;
        log_error("cnt(): getsockopt(), valopt==%d\n", valopt);
        close(socket);
        return -6;
    }
}

void close_server_connection() {
    if (server_socket > 0) close(server_socket);
    server_socket = 0;
    server_logged_in = 0;
}

// Makes the socket the shared connection; releasing the database folder closes it.
static void adopt_server_socket(int socket) {
    server_socket = socket;
    server_logged_in = 0;
    vd_close_server_hook = close_server_connection;
}

// A host entry for the cached dotted address, built without a name look-up.
static hostent* cached_host() {
    static in_addr address;
    static char* list[2] = {(char*)&address, nullptr};
    static hostent entry;
    if (inet_pton(AF_INET, server_ip, &address) != 1) return nullptr;
    entry.h_addrtype = AF_INET;
    entry.h_length = sizeof address;
    entry.h_addr_list = list;
    return &entry;
}

int connect_to_server() {
    if (server_socket > 0) return 0;
    hostent* host = server_ip[0] ? cached_host() : nullptr;
    int used_cache = host != nullptr;
    if (!host) host = resolve_server(server_host_name());
    net_abort = 0;
    if (!host) return -1;
    int port = server_port();
    server_socket = tcp_connect(host, port, 0);
    if (used_cache) {
        char cached[sizeof server_ip];
        memcpy(cached, server_ip, sizeof cached);
        hostent* fresh = resolve_server(server_host_name());
        if (!fresh) {
            if (server_socket > 0) close(server_socket);
            server_socket = 0;
            server_logged_in = 0;
            return -1;
        }
        if (strcmp(cached, server_ip) != 0) {
            log_error("info: stale server's IP address detected, discarding.\n");
            if (server_socket > 0) close(server_socket);
            server_socket = 0;
            server_logged_in = 0;
            server_socket = tcp_connect(fresh, port, 0);
        }
    }
    if (cnt(server_socket) != 0) {
        server_socket = 0;
        return -3;
    }
    adopt_server_socket(server_socket);
    return 0;
}

int plain_connect() {
    if (server_socket > 0) return 0;
    hostent* host = resolve_server(server_host_name());
    if (!host) return -1;
    int s = tcp_connect(host, server_port(), 0);
    if (s < 0) return -3;
    adopt_server_socket(s);
    return 0;
}

// A connection the server closed while it lay idle would take a request and
// lose it: such a one is dropped, so that the connect opens a new one.
static void drop_dead_connection() {
    if (server_socket > 0 && server_connection_dead(server_socket)) close_server_connection();
}

int probing_connect() {
    drop_dead_connection();
    return connect_to_server();
}

int probing_plain_connect() {
    drop_dead_connection();
    return plain_connect();
}

int server_connection_dead(int socket) {
    if (select_one(socket, 1, 0) <= 0) return 0;
    int waiting = 0;
    if (ioctl(socket, FIONREAD, &waiting) != 0) return 0;
    return waiting == 0;
}

static long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static long now_seconds() { return now_ms() / 1000; }

// The no-progress rule shared by both directions: 1 once more than the limit
// has passed since the first wait without progress.
static int timed_out(long* started) {
    long now = now_seconds();
    if (!*started) {
        *started = now;
        return 0;
    }
    return now > *started + no_progress_limit;
}

// Checked whenever the socket holds nothing more: 1 when a whole window of
// waiting has passed with fewer bytes than the least rate asks; a window that
// brought enough starts the next one.
static int reply_too_slow(int length) {
    if (window_waited_ms < rate_window_ms) return 0;
    if (window_bytes >= rate_min_bytes) {
        start_reply_window(window_socket);
        return 0;
    }
    log_error("%s(%d) Only %ld bytes arrived in %ld ms of waiting, less than %d; giving up the connection.\n",
              "read_netdata", length, window_bytes, window_waited_ms, rate_min_bytes);
    return 1;
}

// Waits for the socket to become readable and counts the time against the
// reply's window. 1 when the wait was aborted.
static int wait_for_reply(int socket) {
    long started = now_ms();
    if (net_wait(socket, 1)) return 1;
    window_waited_ms += now_ms() - started;
    return 0;
}

int send_netdata(int socket, const void* data, int length) {
    int remaining = length;
    long started = 0;
    while (remaining > 0) {
        ssize_t n = send(socket, (const char*)data + (length - remaining), remaining, MSG_NOSIGNAL);
        int err = errno;
        if (net_abort) return -1;
        if (n >= 0) {
            remaining -= (int)n;
            started = 0;
            if (n > 0) window_socket = -1;
            continue;
        }
        if (err == EAGAIN || err == EWOULDBLOCK) {
            if (timed_out(&started)) {
                log_error("%s(%dB) Timeout of %d seconds elapsed during sending data. Giving up the connection.\n",
                          "send_netdata", length, no_progress_limit);
                return -1;
            }
            if (net_wait(socket, 0)) return -1;
            continue;
        }
        if (err == ECONNRESET || err == EPIPE) {
            log_error("Connection was reset by peer\n");
            return -1;
        }
        log_error("send() returned %d,errno=%d\n", (int)n, err);
        return (int)n;
    }
    return length;
}

// The receiving loop of both readers: an exact read fills the buffer, a
// partial one returns after the first bytes. A closed connection gives 0 when
// partial, else -1 with its log line.
static int receive(int socket, void* buffer, int length, bool exact) {
    int remaining = length;
    long started = 0;
    if (socket != window_socket) start_reply_window(socket);
    while (remaining > 0) {
        ssize_t n = recv(socket, (char*)buffer + (length - remaining), remaining, 0);
        int err = errno;
        if (net_abort) return -1;
        if (n > 0) {
            remaining -= (int)n;
            started = 0;
            window_bytes += n;
            if (!exact) return (int)n;
            continue;
        }
        if (n == 0) {
            if (!exact) return 0;
            log_error("peer closed the connection\n");
            return -1;
        }
        if (err == EAGAIN || err == EWOULDBLOCK) {
            if (timed_out(&started)) {
                log_error("%s(%d) Timeout of %d seconds elapsed, during waiting for data, without any reply from "
                          "the TN server, giving up the connection.\n",
                          "read_netdata", length, no_progress_limit);
                return -1;
            }
            if (reply_too_slow(length) || wait_for_reply(socket)) return -1;
            continue;
        }
        if (err == ECONNRESET) {
            log_error("read_netdata(), ii=%d,total_len=%d,ECONNRESET\n", (int)n, length);
            return -1;
        }
        if (err == EINPROGRESS) {
            net_wait(socket, -1);
            started = 0;
            continue;
        }
        if (err == ECONNREFUSED) return -1;
        log_error("read_netdata(), ii=%d,errno=%d (%s)\n", (int)n, err, strerror(err));
        return (int)n;
    }
    return length;
}

int read_netdata(int socket, void* buffer, int length) { return receive(socket, buffer, length, true); }

int read_netdata_some(int socket, void* buffer, int length) { return receive(socket, buffer, length, false); }

void netclient_reset() {
    close_server_connection();
    memset(net_login, 0, sizeof net_login);
    memset(net_password, 0, sizeof net_password);
    given_password.clear();
    server_ip[0] = 0;
    net_idle_callback = nullptr;
    net_abort = 0;
    pending_build_id_index = pending_crc_categories = pending_scan_media = pending_clean_ucases = 0;
    categories_crc = 0;
    address_host[0] = 0;
    address_port = 0;
    no_progress_limit = 14;
    wait_step_limit_ms = 5000;
    connect_limit_ms = 3500;
    set_net_rate_limit(60000, 4096);
    window_socket = -1;
    set_net_reply_limits(NET_MAX_REPLY_RECORDS, 0);
}
