// The one way the program starts a helper thread (a reader, an index
// builder, the memory releaser, the previews, an export's sync). A signal
// sent to the process goes to any thread that does not block it; the main
// window's loop learns of the end of the program (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) only when the signal interrupts its own wait, so a helper takes
// none of the asynchronous signals. The faults a helper's own code raises
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) stay open, so
// that the fatal-error log is written whichever thread faults.
#pragma once
#include <functional>
#include <thread>

// Starts work on a helper thread called `name` (as ps, top and debuggers
// show it; at most 15 characters) that blocks every signal but the faults
// from its first instruction on; the caller's own mask is left as it was.
// Throws std::system_error, as std::thread does, when no thread can be had.
std::thread start_helper_thread(const char* name, std::function<void()> work);
