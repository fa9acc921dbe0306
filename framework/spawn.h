// Starting an outside program in the background without a shell: the
// arguments reach it exactly as given, and a program that cannot be started
// is reported, not taken for a success.
#pragma once
#include <fx.h>

// The first executable regular file named program in the folders of PATH, or
// empty when there is none.
FXString findInPath(const char* program);
// Runs program with argv (ended by null; argv[0] included), detached from
// this process, its standard streams on /dev/null. True once the program is
// running; false when it could not be started.
bool spawnDetached(const char* program, const char* const* argv);
