// Keeps the engine's log quiet while a fuzz target runs its reader: standard
// error goes to /dev/null around the call, while sanitizer reports keep the
// real standard error.
#pragma once
#include <cstdint>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

template <class F>
void fuzz_quietly(F body) {
    static int real_stderr = -1, null_fd = -1;
    if (real_stderr < 0) {
        real_stderr = dup(2);
        null_fd = open("/dev/null", O_WRONLY);
        __sanitizer_set_report_fd((void*)(intptr_t)real_stderr);
    }
    dup2(null_fd, 2);
    body();
    dup2(real_stderr, 2);
}
