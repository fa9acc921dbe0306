// Plain HTTP/1.0 GET of one file over the client's own socket: no proxy, no
// TLS; "location:" redirects are followed two levels deep and only a success
// status is saved.
#pragma once

// Results of http_get_file.
enum {
    HTTP_SAVED = 0,
    HTTP_NOT_HTTP = 1,        // the address does not begin with "http://"
    HTTP_NO_PATH = 4,         // no '/' after the host name
    HTTP_NO_HOST = 5,         // the host name could not be resolved
    HTTP_NO_CONNECTION = 6,
    HTTP_NOT_SENT = 7,
    HTTP_HEADER_BROKEN = 8,
    HTTP_HEADER_SKIP_BROKEN = 11,
    HTTP_BODY_SHORT = 12,     // the body ended early; the file is removed
    HTTP_CANNOT_CREATE = 14,
    HTTP_BAD_STATUS = 16,     // the reply's status is not a success (2xx); no file is written
};

// How many "location:" redirects one download follows.
#define HTTP_MAX_REDIRECT_DEPTH 2

int http_get_file(const char* url, const char* file);
int http_get_file_redirected(const char* url, const char* file, int depth);

// The port downloads connect to (80); 0 restores it. Addresses carry no port.
// A seam kept on purpose: the download tests' server listens on a free port, not on 80.
void set_http_port(int port);
