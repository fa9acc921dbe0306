// The engine's logger and allocator: every engine message goes through
// log_error, every engine record through xmalloc/xcalloc.
#pragma once
#include <cstddef>

// The program's version, the one place it is written: the log lines, the login, the
// window's texts and the check for a newer version all take it from here.
#define CORE_VERSION "1.5.3"

// Appends "<time> <version> <message>" to error.log of the folder last told and
// repeats the message on standard error; with no folder, standard error only.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tells the logger the open database folder (ending in '/'); null when none is open.
// The lines held for it, if any, are appended to its error.log first.
void log_set_folder(const char* folder);
// Holds what is logged from now until the next log_set_folder, besides
// telling it on standard error: a folder being read names its error.log only
// once it is open, and what its reading told belongs there too.
void log_hold_until_folder();

// Ends the process after a fatal message: exit, but _exit in a process
// forked to write a save, whose exit handlers and buffers are the parent's.
[[noreturn]] void end_process(int status);
// This process was forked to write a save: end_process leaves at once.
void end_process_at_once();

// malloc that retries once after a second and ends the process when that fails too.
void* xmalloc(size_t size);
void* xcalloc(size_t count, size_t size);
char* xstrdup(const char* text);
