// HTTP/1.0 GET of one file: the request, header lines read one byte at a
// time, "location:" redirects, "content-length:" and the body written to a
// temporary that takes the target's name once whole. A reply without a
// success status saves nothing.
#include "netclient/http_get.h"
#include "netclient/connection.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/replacing_file.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <string>
#include <unistd.h>

#define HTTP_DEFAULT_PORT 80
#define HTTP_LINE_BUFFER 512
#define HTTP_BLOCK 512

static int http_port = HTTP_DEFAULT_PORT;

void set_http_port(int port) { http_port = port > 0 ? port : HTTP_DEFAULT_PORT; }

// One header line (up to and with its line feed, carriage returns dropped)
// lower-cased into buffer, and with its case kept into raw when given, each
// of `size` bytes; null after a failed read. Characters beyond the room
// overwrite the last kept position, so the line feed always ends what is kept.
static char* http_readline_lowercase(int socket, char* buffer, int size, char* raw = nullptr) {
    const int keep = size - 3;
    int ii = 0;
    for (;;) {
        char c;
        if (read_netdata(socket, &c, 1) != 1) {
            buffer[ii] = 0;
            log_error("http_readline_lowercase(): recv() returned error, ii=%d\n", ii);
            return nullptr;
        }
        if (c == '\r') continue;
        if (ii < keep)
            buffer[ii++] = c;
        else
            buffer[keep - 1] = c;
        if (c == '\n') break;
    }
    buffer[ii] = 0;
    if (raw) memcpy(raw, buffer, (size_t)ii + 1);
    for (char* s = buffer; *s; s++) *s = (char)tolower((unsigned char)*s);
    return buffer;
}

static bool starts(const char* s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// Reads header lines up to the empty line that ends them; 0, or the code
// for a failed read.
static int skip_headers(int socket) {
    char line[HTTP_LINE_BUFFER];
    for (;;) {
        if (!http_readline_lowercase(socket, line, sizeof line)) return HTTP_HEADER_SKIP_BROKEN;
        if (strcmp(line, "\n") == 0) return 0;
    }
}

// "http/1.x 2nn ..." (lower-cased): a success.
static bool success_status(const char* line) {
    if (!starts(line, "http/")) return false;
    const char* p = strchr(line, ' ');
    if (!p) return false;
    while (*p == ' ') p++;
    return p[0] == '2' && isdigit((unsigned char)p[1]) && isdigit((unsigned char)p[2]);
}

// A redirect target as the server wrote it, cut at the line feed. Scheme and
// host name do not depend on case and are lower-cased; the path keeps its case.
static std::string redirect_target(const char* value) {
    std::string target(value, strcspn(value, "\n"));
    size_t scheme = target.find("://");
    size_t host_end = scheme == std::string::npos ? target.size() : target.find('/', scheme + 3);
    if (host_end == std::string::npos) host_end = target.size();
    for (size_t i = 0; i < host_end; i++) target[i] = (char)tolower((unsigned char)target[i]);
    return target;
}

// The decimal number at the first digit of text, capped far above any real body.
static long long parse_length(const char* text, bool* found) {
    const char* p = strpbrk(text, "0123456789");
    *found = p != nullptr;
    long long n = 0;
    for (; p && isdigit((unsigned char)*p) && n < 1000000000000000LL; p++) n = n * 10 + (*p - '0');
    return n;
}

struct http_reply {
    bool success = false;
    long long length = -1;   // -1 = up to the connection's end
    std::string redirect;
};

static int read_headers(int socket, int depth, http_reply* reply) {
    char raw[HTTP_LINE_BUFFER], line[HTTP_LINE_BUFFER];
    for (bool first = true;; first = false) {
        if (!http_readline_lowercase(socket, line, sizeof line, raw)) return HTTP_HEADER_BROKEN;
        if (strcmp(line, "\n") == 0) return 0;
        if (first) {
            reply->success = success_status(line);
            continue;
        }
        if (starts(line, "location:")) {
            size_t at = strlen("location:");
            at += strspn(line + at, " \t");
            if (line[at] == '\n' || line[at] == 0) return skip_headers(socket);
            if (depth + 1 <= HTTP_MAX_REDIRECT_DEPTH) {
                reply->redirect = redirect_target(raw + at);
                return 0;
            }
        }
        if (const char* field = strstr(line, "content-length:")) {
            bool found;
            long long n = parse_length(field + strlen("content-length:"), &found);
            if (found) {
                reply->length = n;
                return skip_headers(socket);
            }
        }
    }
}

// Writes the body into the temporary of `file`, which is dropped unless all
// of the body arrived.
static int save_body(int socket, const char* file, long long length, replacing_file& into) {
    if (into.open(file) < 0) return HTTP_CANNOT_CREATE;
    char block[HTTP_BLOCK];
    int result = HTTP_SAVED;
    for (long long left = length; length < 0 || left > 0;) {
        int n;
        if (length < 0) {
            n = read_netdata_some(socket, block, sizeof block);
            if (n == 0) break;
        } else {
            n = (int)(left < HTTP_BLOCK ? left : HTTP_BLOCK);
            if (read_netdata(socket, block, n) != n) n = -1;
        }
        if (n < 0) {
            result = HTTP_BODY_SHORT;
            break;
        }
        int error = 0;
        if (!write_fully(into.fd(), block, (size_t)n, &error)) {
            result = HTTP_CANNOT_CREATE;
            break;
        }
        left -= n;
    }
    if (result != HTTP_SAVED) into.drop();
    return result;
}

static int fetch(const char* url, const char* file, int depth, replacing_file& into) {
    if (strncmp(url, "http://", 7) != 0) return HTTP_NOT_HTTP;
    const char* host_start = url + 7;
    const char* path = strchr(host_start, '/');
    if (!path) return HTTP_NO_PATH;
    std::string host(host_start, path);
    hostent* entry = gethostbyname(host.c_str());
    if (!entry) return HTTP_NO_HOST;
    int fd = tcp_connect(entry, http_port, 0);
    if (fd < 0 || cnt(fd) != 0) return HTTP_NO_CONNECTION;

    char request[512];
    int length = snprintf(request, sizeof request, "GET %s HTTP/1.0\r\nHost:%s\r\nConnection:close\r\n\r\n", path,
                          host.c_str());
    if (length > (int)sizeof request - 1) length = (int)sizeof request - 1;
    http_reply reply;
    int result = send_netdata(fd, request, length) == length ? read_headers(fd, depth, &reply) : HTTP_NOT_SENT;
    if (result == 0 && !reply.redirect.empty()) {
        close(fd);
        return fetch(reply.redirect.c_str(), file, depth + 1, into);
    }
    if (result == 0) result = reply.success ? save_body(fd, file, reply.length, into) : HTTP_BAD_STATUS;
    close(fd);
    return result;
}

int http_download(const char* url, const char* file, replacing_file& into) { return fetch(url, file, 0, into); }

int http_get_file_redirected(const char* url, const char* file, int depth) {
    replacing_file into;
    int result = fetch(url, file, depth, into);
    if (result == HTTP_SAVED) {
        if (int error = into.commit(0666)) {
            log_error("ERROR: cannot save %s; %s\n", file, strerror(error));
            result = HTTP_CANNOT_CREATE;
        }
    }
    return result;
}

int http_get_file(const char* url, const char* file) { return http_get_file_redirected(url, file, 0); }
