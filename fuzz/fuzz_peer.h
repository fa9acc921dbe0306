// The server's side of a fuzz run: the input bytes wait in a socket pair for
// the client to read, then the far end stops sending.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// Returns the client's end (non-blocking), or -1. With keep_far_end set the
// far end only shuts its sending side and is returned in *far_end, so the
// client's request bytes still have somewhere to go; otherwise it is closed.
static inline int fuzz_peer_socket(const uint8_t* data, size_t size, bool keep_far_end = false, int* far_end = nullptr) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return -1;
    if (write(fds[1], data, size) != (ssize_t)size) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (keep_far_end) {
        shutdown(fds[1], SHUT_WR);
        *far_end = fds[1];
    } else {
        close(fds[1]);
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return fds[0];
}
