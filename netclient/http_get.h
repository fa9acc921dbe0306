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

class replacing_file;

// The body goes to a temporary beside `file` and takes the file's name only
// once it arrived whole (a file of that name is replaced, keeping its
// permissions): a download cut off, even by a kill, leaves nothing under
// the name, and the next download of the file takes over what a killed one
// left. The window downloads in two steps (http_download, then its own
// naming of the file); the tests reach the fetch, and a plain naming, by this.
int http_get_file(const char* url, const char* file);
int http_get_file_redirected(const char* url, const char* file, int depth);
// The download without the last step: on HTTP_SAVED the body is whole in
// `into`, opened as the temporary of `file`, for the caller to give it a
// name; on any other result no temporary is left.
int http_download(const char* url, const char* file, replacing_file& into);

// The port downloads connect to (80); 0 restores it. Addresses carry no port.
// A seam kept on purpose: the download tests' server listens on a free port, not on 80.
void set_http_port(int port);
