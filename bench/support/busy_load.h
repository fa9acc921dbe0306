// Other work keeping the processors busy while a benchmark's "busy" runs
// measure: spinning processes, each a program of its own, at the normal
// priority.
#pragma once
#include <sys/types.h>

#include <memory>
#include <vector>

// `loops` processes that only spin (a shell's endless loop) while it exists.
class busyLoad {
public:
    explicit busyLoad(int loops);
    ~busyLoad();

private:
    busyLoad(const busyLoad&);
    busyLoad& operator=(const busyLoad&);
    std::vector<pid_t> children;  // the spinning processes, ended by their ids
};

// The load of a benchmark's "busy" runs when `busy`: sixteen spinning
// processes; null otherwise.
std::unique_ptr<busyLoad> busyLoadIf(bool busy);
