// The main window's long paths at 100,000 and 1,000,000 items of users'
// folders' shape (bench_make_users_collection), on Xvfb, each measured from
// its first key or click (XTest, through the X server) until the user has
// the result, beside the floor of them all: the main window left idle for
// 5 s. Each reports its wall time, the longest stall of the main window
// meanwhile ("main_stall_ms": the stall meter exposes its status line), that
// of any window of the program ("longest_stall_ms") and the processor time
// the program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include <benchmark/benchmark.h>

namespace {

// Arguments of them all: the items, busy.

// The paths at 100,000 items, then at 1,000,000.
const int registered = registerUserPaths({
    {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
});

}  // namespace
