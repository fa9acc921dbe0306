// Spawning the program and writing a save's bytes plainly.
#include "support/fresh_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/collection.h"
#include "support/minimum.h"

// The order is relied on: saved_contents reads the files in it, and write_plainly picks them by
// index, 0, 1 and 2.
const char* const kItemFiles[3] = {"elements.bin", "elements.xml", "queue.txt"};
const char* const kOpenedFiles[2] = {"elements.bin", "queue.txt"};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's samples in their order. An even count gives
// the mean of the middle two: 1, 2, 4, 10 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Samples are in seconds and reported in milliseconds. The "x_" counters are plain ratios, ours
// over the floor: medians of 0.030 and 0.020 give 1.5.
void PairTimes::report(benchmark::State& state) const {
    state.counters["median_ms"] = median(ours) * 1e3;
    state.counters["min_ms"] = repetitionMinimum(ours) * 1e3;
    for (const auto& floor : floors) {
        const std::string& name = floor.first;
        const std::vector<double>& plain = floor.second;
        state.counters[name + "_median_ms"] = median(plain) * 1e3;
        state.counters[name + "_min_ms"] = repetitionMinimum(plain) * 1e3;
        state.counters["x_" + name] = median(ours) / median(plain);
        state.counters["x_" + name + "_min"] = repetitionMinimum(ours) / repetitionMinimum(plain);
    }
}

// Gives the seconds from just before the spawn until the child is reaped, or -1 if it can't be
// started or waited for, dies by a signal, or exits with a code other than `status`. args[0] must
// be a path, since posix_spawn does not search PATH.
double run_process(const std::vector<std::string>& args, int status) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string home = "HOME=" + bench_folder();
    // This is the child's whole environment; nothing is inherited from the benchmark. The entries
    // point into `home`, which must live until the spawn.
    char* env[] = {home.data(), const_cast<char*>("TZ=UTC"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int got;
    if (waitpid(pid, &got, 0) != pid) return -1;
    double took = seconds_since(start);
    return WIFEXITED(got) && WEXITSTATUS(got) == status ? took : -1;
}

// A file that can't be opened gives the same empty string as an empty one.
std::string file_bytes(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    fclose(f);
    return bytes;
}

// Takes saved_contents' result and gives seconds, or -1 on a failed write or rename. The marker
// save.commit exists only around the renames of queue.txt and elements.bin; elements.xml follows
// once it is gone.
double write_plainly(const std::vector<std::string>& contents) {
    const std::string dir = bench_folder() + "plain/";
    mkdir(dir.c_str(), 0700);
    auto sync_dir = [&] {
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        fsync(fd);
        close(fd);
    };
    auto write_file = [&](const std::string& path, const std::string& bytes) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size() && fsync(fd) == 0 &&
               close(fd) == 0;
    };
    auto start = std::chrono::steady_clock::now();
    // contents: elements.bin, elements.xml, queue.txt
    if (!write_file(dir + "queue.tmp", contents[2]) || !write_file(dir + "elements.tmp", contents[0])) return -1;
    close(open((dir + "save.commit").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    // Syncing the directory here puts the marker's entry on disk before either rename begins.
    sync_dir();
    if (rename((dir + "queue.tmp").c_str(), (dir + "queue.txt").c_str()) ||
        rename((dir + "elements.tmp").c_str(), (dir + "elements.bin").c_str()))
        return -1;
    sync_dir();
    unlink((dir + "save.commit").c_str());
    sync_dir();
    if (!write_file(dir + "elements.tmp", contents[1]) ||
        rename((dir + "elements.tmp").c_str(), (dir + "elements.xml").c_str()))
        return -1;
    sync_dir();
    return seconds_since(start);
}

std::vector<std::string> saved_contents(const std::string& folder) {
    std::vector<std::string> contents;
    for (const char* name : kItemFiles) contents.push_back(file_bytes(folder + name));
    return contents;
}

// Gives milliseconds, where write_plainly gives seconds. Reading the file stays outside the
// measured time.
double rewrite_plainly_ms(const std::string& file) {
    const std::string bytes = file_bytes(file);
    const std::string temporary = file + ".plain";
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    // write may take fewer bytes than asked: if 4,096 of 10,000 go, the next turn asks for the
    // remaining 5,904.
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        written = n > 0;
        at += written ? (size_t)n : 0;
    }
    written = written && fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    if (fd >= 0) written = close(fd) == 0 && written;
    written = written && rename(temporary.c_str(), file.c_str()) == 0;
    const double ms = seconds_since(start) * 1e3;
    return written && !bytes.empty() ? ms : -1;
}
