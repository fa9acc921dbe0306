// The tests of a run share one X server and run in parallel. The pointer,
// the keyboard focus and the bell belong to the server, not to a window, so
// the tests that use them (real input, bell counting) take this lock and run
// one at a time; the others go on beside them.
#pragma once

namespace gui {

// Takes the lock of the display in $DISPLAY, waiting for another test
// process that holds it; nested holds in one process count.
void holdServerInput();
// Gives one hold back; the last one frees the lock.
void releaseServerInput();

}  // namespace gui
