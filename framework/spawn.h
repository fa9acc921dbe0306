// Starting an external program in the background without a shell: the
// arguments reach the program exactly as given, whatever characters they hold.
#pragma once
#include <string>
#include <vector>

// Starts args[0] (looked up on PATH when it has no '/') with the arguments
// args; returns at once without waiting for the program, which is never left
// behind as a child of this process. False, with errno set, when the program
// could not be started. With silent set, the program's output goes to
// /dev/null instead of this process's terminal.
bool spawnDetached(const std::vector<std::string>& args, bool silent = false);

// path as an operand of such a program: one that begins with '-' is led by
// "./", so the program cannot take the file for an option.
std::string asOperand(const std::string& path);
