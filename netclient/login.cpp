// Login: the server's 4-byte challenge answered with the login name, the MD5 of
// challenge and password, and the client version; then the 6-byte verdict.
#include "netclient/login.h"
#include "netclient/connection.h"
#include "netclient/md5.h"
#include "engine/log.h"
#include <cstring>

// Carries a login through two steps on one socket: server_login_send checks name and password,
// reads the challenge and answers it, then server_login_reply reads the verdict. The password
// itself is not sent, just the MD5 over the challenge followed by the password. Zero means
// success; -1 means the name or password was refused, here or by the server, and 2 to 5 tell which
// part of the exchange failed. ensure_server_login skips all this while server_logged_in is set.
int refuse_long_password() {
    if (!net_password_too_long()) return 0;
    // Cut to fit, it would only be refused as a wrong password.
    log_error("ERROR: the password for the Tessavoran server is too long: it can have at most %d bytes; "
              "please set a shorter one.\n",
              NET_PASSWORD_MAX_BYTES);
    return -1;
}

int server_login_send(int socket) {
    if (refuse_long_password()) return -1;
    size_t name_len = strnlen(net_login, sizeof net_login), pass_len = strnlen(net_password, sizeof net_password);
    if (pass_len > NET_PASSWORD_MAX_BYTES || name_len > NET_LOGIN_MAX_BYTES || !pass_len || !name_len) return -1;
    unsigned char challenge[4];
    if (read_netdata(socket, challenge, 4) != 4) return 2;

    // Byte 0 holds the request, 1 to 64 the name, 65 to 80 the digest and 81 to 88 the version, so
    // CORE_VERSION may have at most 8 bytes.
    unsigned char message[LOGIN_MESSAGE_SIZE];
    memset(message, 0, sizeof message);
    message[0] = REQ_LOGIN;
    memcpy(message + 1, net_login, name_len);
    md5_state md5;
    md5_init(&md5);
    md5_append(&md5, challenge, 4);
    md5_append(&md5, net_password, pass_len);
    md5_finish(&md5, message + 65);
    memcpy(message + 81, CORE_VERSION, strlen(CORE_VERSION));
    int sent = send_netdata(socket, message, sizeof message);
    memset(message + 65, 0, 16);
    return sent == (int)sizeof message ? 0 : 3;
}

int server_login_reply(int socket) {
    // The seventh byte stays zero so that the answer can be logged as a string.
    char answer[7] = {0};
    if (read_netdata(socket, answer, 6) != 6) return 4;
    if (memcmp(answer, "OK 200", 6) == 0) return 0;
    if (memcmp(answer, "ER 401", 6) == 0) return -1;
    log_error("Unknown answer from server, server replied=[%s]\n", answer);
    return 5;
}

int server_login(int socket) {
    int r = server_login_send(socket);
    return r ? r : server_login_reply(socket);
}

int skip_server_challenge(int socket) {
    unsigned char challenge[4];
    return read_netdata(socket, challenge, 4) == 4 ? 0 : -1;
}

int ensure_server_login() {
    if (server_logged_in) return 0;
    int r = server_login(server_socket);
    if (r == 0)
        server_logged_in = 1;
    else
        close_server_connection();
    return r;
}
