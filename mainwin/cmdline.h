// The program's command line: reading the options into the operations they
// request, the help text, and the process-wide start-up values that the
// options loader and the main window read.
#pragma once
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

// An item id as written on the command line. Ids are unsigned 32-bit
// numbers; a value outside 1 .. 4294967295 is kept as given, so that it is
// reported as not found rather than taken for another id.
typedef long long CommandLineId;

// What the command line asks for, filled by parse_command_line.
struct CommandLine {
    bool dataDirGiven = false;
    std::string dataDir;           // absolute when it could be resolved
    bool settingsFileGiven = false;
    std::string settingsFile;
    bool timing = false;
    clock_t clockAtTiming = 0;     // the processor clock when "-t" was read
    std::set<CommandLineId> deleteIds;
    std::set<CommandLineId> resetIds;
    std::map<CommandLineId, std::string> categoryChanges;  // id -> category name or path
    int networkMode = -1;          // -1 none, else the sync mode
    // Positions in argv of the "-s" options and their operands; the toolkit
    // must not see them.
    std::vector<int> settingsArgs;
};

enum class CommandLineResult {
    Run,   // go on: command-line mode or window start
    Help,  // the help text was asked for: print it and end with status 0
    Fail,  // a message was logged: end with status 1
};

// Reads argv[1..argc-1] in order. Messages go through the engine's logger.
// A "-s" file that exists but cannot be read, is a folder, or whose folder
// does not exist makes the result Fail.
CommandLineResult parse_command_line(int argc, char** argv, CommandLine& out);

// True when an item or network operation was requested: the program then
// runs without windows.
bool wants_command_line_mode(const CommandLine& cl);

// Drops the arguments at the given positions from argv, keeping the rest in
// order and argv[argc] null.
void drop_arguments(int& argc, char** argv, const std::vector<int>& positions);

extern const char* const command_line_help;

// Start-up values set from the command line for the options loader and the
// main window.
extern clock_t* startClock;           // null unless "-t" was given
extern bool dataDirFromCommandLine;   // "-d" was given

// Sets startDataDir (ending in '/'), settingsFile, startClock and
// dataDirFromCommandLine from a parsed command line (heap copies the process
// keeps).
void apply_start_values(const CommandLine& cl);
