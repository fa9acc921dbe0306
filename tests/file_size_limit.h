// A full disk as the tests bring it about: this process's file size limit,
// past which a write fails as one on a full disk does.
#pragma once
#include <signal.h>
#include <sys/resource.h>

// While it exists, no file this process writes grows past `bytes`: a write
// past that fails (EFBIG) instead of ending the process.
class fileSizeLimit {
public:
    explicit fileSizeLimit(rlim_t bytes) : handler(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved);
        const struct rlimit small = {bytes, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~fileSizeLimit() { lift(); }
    // Puts the limit back as it was before its time (a picture to take).
    void lift() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);
    }
    fileSizeLimit(const fileSizeLimit&) = delete;
    fileSizeLimit& operator=(const fileSizeLimit&) = delete;

private:
    struct rlimit saved;   // the limit to put back
    sighandler_t handler;  // the signal's handler to put back
};
