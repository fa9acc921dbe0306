// The one shared connection to the product's server: credentials, address,
// connect, exact timed send/receive, the waiting loop with idle work, abort.
#pragma once
#include <netdb.h>
#include "engine/items.h"

#define SERVER_PORT 112
#define SERVER_HOST_NAME "server.tessavoran.net"

// The most the login message carries, in bytes: a longer login name or
// password could only be refused.
#define NET_LOGIN_MAX_BYTES 63
#define NET_PASSWORD_MAX_BYTES 15

extern char net_login[NET_LOGIN_MAX_BYTES + 1];        // the login name, NUL-ended
extern char net_password[NET_PASSWORD_MAX_BYTES + 1];  // as much of the password as the login carries, NUL-ended
extern char server_ip[16];
// 0 = no connection, otherwise the socket (never 0: see tcp_connect).
extern int server_socket;
extern int server_logged_in;
extern void (*net_idle_callback)();
extern int net_abort;
extern int pending_build_id_index, pending_crc_categories, pending_scan_media, pending_clean_ucases;
extern u32 categories_crc;

char* get_net_login();
// Keeps at most NET_LOGIN_MAX_BYTES of the login name and NET_PASSWORD_MAX_BYTES
// of the password.
void set_net_credentials(const char* login, const char* password);
// The password as it was last given to set_net_credentials, whole.
const char* get_net_password_given();
// True when that password is longer than the login carries.
int net_password_too_long();
int net_credentials_missing();
char* get_server_ip();
void set_server_ip(const char* dotted);
hostent* resolve_server(const char* hostname);

// Where the server is: the built-in name and port 112, unless the environment
// setting TESSAVORAN_SERVER=host:port or set_server_address says otherwise.
// A seam kept on purpose: tests point the client at their loopback server, or at none, between requests.
void set_server_address(const char* host, int port);
const char* server_host_name();
int server_port();

// Time limits: seconds without progress before a send/receive gives up (14),
// the longest single waiting step (5000 ms), the connect limit (3500 ms).
// A seam kept on purpose: loopback tests need limits a busy machine meets, fuzz targets none at all.
void set_net_time_limits(int no_progress_seconds, int wait_step_ms, int connect_ms);
// The least a reply must deliver: `min_bytes` in every `window_ms` of waiting
// for it (4096 bytes a minute); a reply slower than that fails as a time-out.
// A seam kept on purpose: tests of a slow reply cannot wait a minute for one.
void set_net_rate_limit(int window_ms, int min_bytes);

void set_net_idle_callback(void (*callback)());
void abort_net_operation();

// The deferred jobs that run while the client waits, in this order; the
// user-case cleaning is the network's own, the others are installed by the
// synchronisation modules that own them (null = the flag is just cleared).
enum { NET_JOB_ID_INDEX, NET_JOB_CRC_CATEGORIES, NET_JOB_SCAN_MEDIA, NET_JOB_CLEAN_UCASES, NET_JOB_COUNT };
void set_net_idle_job(int job, void (*run)());
int net_idle_work();
int net_wait(int socket, int mode);

int tcp_connect(const hostent* host, int port, int blocking);
int cnt(int socket);
int connect_to_server();
int server_connection_dead(int socket);
int send_netdata(int socket, const void* data, int length);
int read_netdata(int socket, void* buffer, int length);
// Waits like read_netdata but returns the first bytes that arrive (at most
// `length`): their count, 0 when the peer closed the connection, -1 on
// time-out, abort or error.
int read_netdata_some(int socket, void* buffer, int length);

// Closes server_socket (when open) and clears it and the login state.
void close_server_connection();
// The three ways operations obtain the connection: 0 ok, else the failure
// (-1 name not resolved, -3 no connection).
int plain_connect();
int probing_connect();
// The plain connect after dropping a connection the server has closed: for
// the requests that start a new exchange (publishing, a new category); a
// pending reply is read with the plain connect, on the connection it is due on.
int probing_plain_connect();

// Returns every piece of process-wide client state to its start. A seam kept
// on purpose: tests and fuzz targets make many connections in one process.
void netclient_reset();
