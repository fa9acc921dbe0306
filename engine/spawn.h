// Starting an external program in the background without a shell (a sound
// player, a viewer, the command of an item's <exec> tag, given to the shell
// as one argument): the arguments reach the program exactly as given,
// whatever characters they hold.
#pragma once
#include <string>
#include <vector>

// How spawnDetached starts a program.
enum {
    SPAWN_SILENT = 1,       // its output goes to /dev/null instead of this process's terminal
    SPAWN_OWN_SESSION = 2,  // it leads a session of its own, apart from this process's terminal and its signals
};

// Starts args[0] (looked up on PATH when it has no '/') with the arguments
// args, as `how` says (SPAWN_ flags); returns at once without waiting for the
// program, which is never left behind as a child of this process. False,
// with errno set, when the program could not be started.
bool spawnDetached(const std::vector<std::string>& args, int how = 0);

// path as an operand of such a program: one that begins with '-' is led by
// "./", so the program cannot take the file for an option.
std::string asOperand(const std::string& path);

// The words of a command setting such as the sound player's, split as
// follows, without a shell:
// - blanks (spaces and tabs) separate words;
// - text in double quotes or in single quotes is part of the word it stands
//   in, blanks and the other kind of quote included; the quotes themselves
//   are dropped, "" or '' alone make an empty word, and a quote left open
//   runs to the end of the setting;
// - every other character, the backslash among them, stands for itself.
// So `mplayer -really-quiet` gives two words and `"/opt/My Player/play" -q`
// gives "/opt/My Player/play" and "-q".
std::vector<std::string> commandWords(const std::string& setting);

// A word written so that commandWords reads it back as this one word: as it
// is when it needs no quotes, else in double quotes, where a double quote of
// the word closes them, stands in single quotes and opens them again ("'"'").
std::string quotedCommandWord(const std::string& word);
