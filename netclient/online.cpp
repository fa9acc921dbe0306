// The small requests of the online database, the version check and the remote
// database summary: one code byte, fixed little-endian arguments, one reply.
#include "netclient/online.h"
#include "netclient/connection.h"
#include "netclient/list_reply.h"
#include "netclient/login.h"
#include "netclient/wire_io.h"
#include "engine/log.h"
#include "engine/clock.h"
#include "engine/schedule.h"
#include <cstdlib>
#include <zlib.h>

// A request head: the code byte and one i32.
struct request_head {
    unsigned char bytes[5];
    request_head(int code, int value) {
        bytes[0] = (unsigned char)code;
        le_put32(bytes + 1, (u32)value);
    }
};

static int send_all(const void* data, int length) { return send_netdata(server_socket, data, length) == length; }

// Reads a fixed-size reply. A reply that fails to arrive leaves the stream at
// an unknown position, so the connection is dropped rather than reused.
static int read_reply(void* buffer, int length) {
    if (read_netdata(server_socket, buffer, length) == length) return 1;
    close_server_connection();
    return 0;
}

static int read_i32_reply(int no_reply) {
    unsigned char b[4];
    return read_reply(b, 4) ? (int)net_entry_u32(b, 0) : no_reply;
}

void free_net_list(void** list) {
    if (!list) return;
    for (void** p = list; *p; p++) free(*p);
    free(list);
}

// The 8 bytes of a version reply: printable text, NUL-padded ("400" when the
// server knows no version).
static bool is_version_text(const char reply[8]) {
    int length = 0;
    while (length < 8 && reply[length]) length++;
    if (length == 0) return false;
    for (int i = 0; i < 8; i++) {
        unsigned char c = (unsigned char)reply[i];
        if (i < length ? c < 0x21 || c > 0x7E : c != 0) return false;
    }
    return true;
}

const char* vd_net_get_latest_version() {
    static char version[9];
    static const unsigned char code = REQ_LATEST_VERSION;
    int opened = 0;
    if (server_socket > 0) {
        if (!send_all(&code, 1)) {
            close_server_connection();
            return nullptr;
        }
    } else {
        if (connect_to_server() < 0) return nullptr;
        opened = 1;
        if (!send_all(&code, 1) || skip_server_challenge(server_socket) != 0) {
            close_server_connection();
            return nullptr;
        }
    }
    memset(version, 0, sizeof version);
    // A reply that is missing, empty or no version text (bytes of another
    // reply, read out of step) is a failure, not "no newer version"; the
    // stream's position is then unknown, so the connection goes.
    if (!read_reply(version, 8) || !is_version_text(version)) {
        close_server_connection();
        memset(version, 0, sizeof version);
        return nullptr;
    }
    if (memcmp(version, "400", 4) == 0) version[0] = 0;
    if (opened) close_server_connection();
    return version;
}

int vd_net_get_my_rating(int item_id) {
    if (connect_to_server() < 0) return -1;
    if (ensure_server_login()) return -3;
    request_head head(REQ_GET_MY_RATING, item_id);
    send_all(head.bytes, 5);
    signed char rating = 0;
    return read_reply(&rating, 1) ? rating : 0;
}

float vd_net_rate_item(int item_id, int evaluation) {
    if (connect_to_server() < 0) return -1.0f;
    if (ensure_server_login()) return -3.0f;
    unsigned char message[6];
    message[0] = REQ_RATE_ITEM;
    le_put32(message + 1, (u32)item_id);
    message[5] = (unsigned char)evaluation;
    send_all(message, 6);
    unsigned char b[4];
    return read_reply(b, 4) ? net_entry_f32(b, 0) : -4.0f;
}

// Probing connect and login for the list requests: 0, or the connection's
// negative result, or the login's result (non-zero) in *login_result.
static int list_connect(int* login_result) {
    *login_result = 0;
    int r = probing_connect();
    if (r < 0) return r;
    *login_result = ensure_server_login();
    return 0;
}

int vd_net_list_categories(void*** list, int parent_id) {
    *list = nullptr;
    request_head head(REQ_LIST_CATEGORIES, parent_id);
    // A failed send means the kept connection was stale: one fresh attempt.
    for (int attempt = 0;; attempt++) {
        int login;
        int r = list_connect(&login);
        if (r < 0) return r;
        if (login == -1) return -100;
        if (login) return -4;
        if (send_all(head.bytes, 5)) break;
        close_server_connection();
        if (attempt || net_abort) return -1;
    }
    int n = read_list_reply(server_socket, NET_LIST_CATEGORIES, list, parent_id);
    if (n < 0) close_server_connection();
    return n;
}

// Reads a question or answer list reply; a broken reply gives an empty list.
static int finish_list(char*** list, net_list_kind kind) {
    int n = read_list_reply(server_socket, kind, (void***)list, 0);
    if (n >= 0) return n;
    close_server_connection();
    return 0;
}

int vd_net_list_questions(net_question_entry*** list) {
    *list = nullptr;
    int login;
    if (list_connect(&login) < 0 || login) return -1;
    return finish_list(list, NET_LIST_QUESTIONS);
}

int vd_net_list_answers(net_answer_entry*** list, int category_id) {
    *list = nullptr;
    int login;
    if (list_connect(&login) < 0 || login) return -1;
    request_head head(REQ_LIST_ANSWERS, category_id);
    send_all(head.bytes, 5);
    return finish_list(list, NET_LIST_ANSWERS);
}

int vd_net_get_answer(char** answer, int item_id) {
    int login;
    if (list_connect(&login) < 0 || login) return -1;
    request_head head(REQ_GET_ANSWER, item_id);
    send_all(head.bytes, 5);
    if (read_answer_reply(server_socket, answer) != 0) close_server_connection();
    return 0;
}

// A text as sent in requests 11 and 12: u32 length, then the zlib form.
struct compressed_text {
    unsigned char bytes[4 + NET_TEXT_WORK_AREA];
    int size = 0;
    // 0 when the compressed form does not fit the work area.
    int make(const char* text) {
        uLongf length = NET_TEXT_WORK_AREA;
        if (compress(bytes + 4, &length, (const Bytef*)text, strlen(text)) != Z_OK) return 0;
        le_put32(bytes, (u32)length);
        size = 4 + (int)length;
        return 1;
    }
};

static int compress_pair(compressed_text* q, compressed_text* a, const char* question, const char* answer,
                         const char* function) {
    if (q->make(question) && a->make(answer)) return 1;
    log_error("%s(), the compressed text does not fit in %d bytes\n", function, NET_TEXT_WORK_AREA);
    return 0;
}

int vd_net_propose_change(const char* question, const char* answer, int item_id) {
    compressed_text q, a;
    int login;
    if (!compress_pair(&q, &a, question, answer, "vd_net_propose_change")) return 1;
    if (list_connect(&login) < 0 || login) return 1;
    request_head head(REQ_PROPOSE_CHANGE, item_id);
    send_all(head.bytes, 5);
    send_all(q.bytes, q.size);
    send_all(a.bytes, a.size);
    return read_i32_reply(-100);
}

// Publish requests sent on the open connection whose replies are unread yet.
static int replies_due;

// Plain connect and login for publishing and the replies that follow it.
// `fresh`: a request that starts an exchange, which a connection the server
// closed must not swallow; while replies are due, the connection is the one
// they are due on and stays as it is.
static int plain_connect_login(bool fresh) {
    if (server_socket <= 0) replies_due = 0;
    int r = fresh && !replies_due ? probing_plain_connect() : plain_connect();
    return r == 0 && ensure_server_login() == 0;
}

int vd_net_publish_item(const char* question, const char* answer, int category_id) {
    net_abort = 0;
    if (!question || !answer || !*question || !*answer) return 0;
    compressed_text q, a;
    if (!compress_pair(&q, &a, question, answer, "vd_net_publish_item") || !plain_connect_login(true)) return 1;
    request_head head(REQ_PUBLISH_ITEM, category_id);
    send_all(head.bytes, 5);
    send_all(q.bytes, q.size);
    send_all(a.bytes, a.size);
    replies_due++;
    return 0;
}

int vd_net_get_reply() {
    if (!plain_connect_login(false)) return 1;
    if (replies_due > 0) replies_due--;
    return read_i32_reply(-100);
}

int vd_net_create_category(int parent_id, const char* name) {
    size_t length = strlen(name);
    // The length travels in one byte; a longer name is refused, not truncated.
    if (length >= 256) {
        log_error("Too long category name (%s)\n", name);
        return 1;
    }
    net_abort = 0;
    if (!plain_connect_login(true)) return 1;
    unsigned char message[6 + 255];
    message[0] = REQ_CREATE_CATEGORY;
    le_put32(message + 1, (u32)parent_id);
    message[5] = (unsigned char)length;
    memcpy(message + 6, name, length);
    send_all(message, (int)length + 6);
    return read_i32_reply(-100);
}

// Whole hours between local time and UTC, daylight saving time not counted.
static int utc_offset_hours() {
    time_t now = vd_now();
    tm broken;
    gmtime_r(&now, &broken);
    broken.tm_isdst = 0;
    long seconds = (long)(now - mktime(&broken));
    return (int)(seconds / 3600);
}

int vd_net_get_db_summary(net_db_summary* out) {
    int r = connect_to_server();
    if (r < 0) return r;
    int login = ensure_server_login();
    if (login == -1) return -10;
    if (login) return -11;
    unsigned char request[4] = {REQ_DB_SUMMARY, (unsigned char)(utc_offset_hours() + 24),
                                (unsigned char)new_day_hour, (unsigned char)new_day_minute};
    if (!send_all(request, 4)) return 1;
    unsigned char length;
    if (!read_reply(&length, 1)) return 2;
    unsigned char summary[255];
    if (!read_reply(summary, length)) return 3;
    if (length < 26) return 3;
    out->first = net_entry_u32(summary, 0);
    out->remote_modified = net_entry_u32(summary, 4);
    out->third = net_entry_u32(summary, 8);
    out->items = net_entry_u32(summary, 12);
    out->queued = net_entry_u32(summary, 16);
    out->due_now = le_get16(summary + 20);
    out->media_files = net_entry_u32(summary, 22);
    return 0;
}
