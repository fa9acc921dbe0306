// The command-line mode: the requested item operations and synchronisation
// run on the database folder without any window.
#pragma once
#include "mainwin/cmdline.h"

// Opens folder, runs the operations of cl, saves and releases the folder.
// Returns the exit status: 0 when every requested operation succeeded (with
// a synchronisation, when it did), else 1.
int run_command_line_mode(const char* folder, const CommandLine& cl);

// The deletions, resets and category changes of cl on the open database, in
// that order. Returns 1 when one of them failed; *stopped is set when a
// category name denoted no single category, which ends the category changes
// and rules out the synchronisation.
int run_item_operations(const CommandLine& cl, bool* stopped);

// The line printed for a synchronisation result and the exit status it gives.
struct NetworkOutcome {
    std::string line;
    int status;
};
NetworkOutcome network_outcome(int result);
