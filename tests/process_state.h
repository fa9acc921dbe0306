// Process-wide settings a test changes for its own run and gives back at its
// end, so that the tests after it find the process as it was (state_guard.cpp
// names a test that does not).
#pragma once
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

// An environment variable set (or removed, with a null value) while the object
// lives; the old value, or its absence, comes back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        set(value);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A new value for the rest of the object's life.
    void set(const char* value) {
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
        tzset();  // the C library reads TZ only when asked to
    }
    void set(const std::string& value) { set(value.c_str()); }

private:
    std::string name_;  // the variable
    std::string old_;   // its value before, when it had one
    bool had_;          // whether it was set before
};

// The working folder moved while the object lives, and moved back afterwards.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& folder) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_ = buf;
        moved_ = chdir(folder.c_str()) == 0;
    }
    ~ScopedWorkingDir() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) abort();
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

    bool moved() const { return moved_; }  // false when the folder could not be entered

private:
    std::string old_;  // the working folder before
    bool moved_;       // whether chdir succeeded
};
