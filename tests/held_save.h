// A save in the background held at one of its steps, for the tests: the
// engine's save-step seam, run in the save's child process, stops before
// the step named and waits to be let go, so that a test can look at the
// program while the child writes. Marks in a folder of the test tell what
// each side did.
#pragma once
#include "engine/dbfolder.h"
#include "patience.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace heldSave {

// How the held child is let go.
enum class until {
    released,     // release() was called
    parentWaits,  // the program waits for it (blocked in wait4)
};

struct state {
    std::string marks;                // the folder of the marks, ending in '/'; empty = none
    std::string step;                 // the step held ("elements.bin", ...); empty = none
    until letGo = until::released;
    pid_t program = 0;                // the process that armed the seam: its own saves go on unheld
    int killAtStep = 0;               // when not 0: the child's step at which it kills its process group
    int stepsSeen = 0;                // steps the child came to
};
inline state& current() {
    static state s;
    return s;
}

inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
// Makes the mark at path holding this process's id, whole as soon as it is
// there: written beside it and renamed into place, so that a reader never
// finds it empty.
inline void touch(const std::string& path) {
    const std::string written = path + ".writing." + std::to_string(getpid());
    std::ofstream(written) << getpid();
    rename(written.c_str(), path.c_str());
}

// Whether the process pid is blocked waiting for a child.
inline bool waitsForAChild(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    in >> call;
    return call == SYS_wait4 || call == SYS_waitid;
}

inline int seam(const char* name) {
    state& s = current();
    bool child = getpid() != s.program;
    // Every process's steps, in the order they came: "child <step>" or "program <step>".
    if (!s.marks.empty()) std::ofstream(s.marks + "steps", std::ios::app) << (child ? "child " : "program ") << name << "\n";
    if (!child) return 0;
    if (s.killAtStep && ++s.stepsSeen == s.killAtStep) kill(0, SIGKILL);
    if (s.step != name) return 0;
    touch(s.marks + "reached");
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (std::chrono::steady_clock::now() < end) {
        if (s.letGo == until::released && exists(s.marks + "release")) return 0;
        if (s.letGo == until::parentWaits && waitsForAChild(getppid())) {
            touch(s.marks + "parent-waited");
            return 0;
        }
        usleep(1000);
    }
    return 0;
}

// Holds the next save's child before `step`; marks go to the folder marks
// (ending in '/').
inline void holdAt(const char* step, const std::string& marks, until letGo = until::released) {
    state& s = current();
    s = state();
    s.marks = marks;
    s.step = step;
    s.letGo = letGo;
    s.program = getpid();
    for (const char* mark : {"reached", "release", "parent-waited", "steps"}) remove((marks + mark).c_str());
    save_step_fault = seam;
}
// The child has come to the step held.
inline bool reached() { return exists(current().marks + "reached"); }
inline void release() { touch(current().marks + "release"); }
// The child was let go because the program waited for it.
inline bool parentWaited() { return exists(current().marks + "parent-waited"); }
// The steps every process came to, in order, one a line.
inline std::string steps() {
    std::ifstream in(current().marks + "steps");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Has the next save's child kill its whole process group (itself and the
// program that started it) when it comes to its step-th step. Called in the
// program's own process, forked by the test: it becomes the leader of a
// group of its own, so the kill takes nothing of the test's.
inline void killGroupAtStep(int step) {
    setpgid(0, 0);
    state& s = current();
    s = state();
    s.program = getpid();
    s.killAtStep = step;
    save_step_fault = seam;
}

}  // namespace heldSave
