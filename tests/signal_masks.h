// Signal masks as /proc shows them, and the signals a helper thread must
// block: the asynchronous ones sent to the process, which belong to the main
// window's loop, but none of the faults its own code may raise, which the
// fatal-error log must still see.
#pragma once
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The mask on a /proc status text's line `name` ("SigBlk:", "SigIgn:"), bit
// n-1 standing for signal n; every bit set when the line is missing.
inline unsigned long long statusMask(const std::string& status, const char* name) {
    const size_t at = status.find(name);
    return at == std::string::npos ? ~0ULL : strtoull(status.c_str() + at + strlen(name), nullptr, 16);
}

inline bool maskHas(unsigned long long mask, int sig) { return (mask >> (sig - 1) & 1) != 0; }

// A signal and whether a helper thread blocks it.
struct helperSignal {
    int signal;
    bool blocked;
};
const helperSignal helperSignals[] = {
    {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true},  {SIGQUIT, true}, {SIGALRM, true},  {SIGCHLD, true},
    {SIGUSR1, true},  {SIGUSR2, true}, {SIGPIPE, true}, {SIGWINCH, true}, {SIGIO, true},   {SIGRTMIN, true},
    {SIGSEGV, false}, {SIGBUS, false}, {SIGFPE, false}, {SIGILL, false}, {SIGABRT, false}, {SIGTRAP, false},
    {SIGSYS, false},
};
