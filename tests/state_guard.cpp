// Every test program links this: a test must leave the process as it found it
// (working folder, environment), or the tests after it run in a world they did
// not ask for and a fault hides behind the order the tests happen to run in.
// A test that leaves a change behind is named, and the program fails at its end.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

struct ProcessState {
    std::string cwd;
    std::set<std::string> environment;

    static ProcessState now() {
        ProcessState s;
        char buf[4096];
        s.cwd = getcwd(buf, sizeof buf) ? buf : "(the working folder is gone)";
        for (char** e = environ; e && *e; e++) s.environment.insert(*e);
        return s;
    }
};

class StateGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before = ProcessState::now(); }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        ProcessState after = ProcessState::now();
        std::string changes;
        if (after.cwd != before.cwd) changes += "  working folder: " + before.cwd + " -> " + after.cwd + "\n";
        for (const std::string& v : before.environment)
            if (!after.environment.count(v)) changes += "  environment lost or changed: " + v + "\n";
        for (const std::string& v : after.environment)
            if (!before.environment.count(v)) changes += "  environment added or changed: " + v + "\n";
        if (changes.empty()) return;
        leaks += std::string(test.test_suite_name()) + "." + test.name() + "\n" + changes;
        fprintf(stderr, "[  LEAK    ] %s.%s left the process changed:\n%s", test.test_suite_name(), test.name(),
                changes.c_str());
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (leaks.empty()) return;
        fprintf(stderr, "Tests that left the process changed:\n%s", leaks.c_str());
        fflush(nullptr);
        _exit(1);
    }

    ProcessState before;  // as the running test found the process
    std::string leaks;    // every test that left a change behind, with the changes
};

// Appended before main: the listener must see the first test start.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
    return true;
}();

}  // namespace
