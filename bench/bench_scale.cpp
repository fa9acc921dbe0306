// The engine at 100,000 and 1,000,000 items, as a user meets it: opening a
// folder in a fresh process against reading the same files, a full save
// against writing the same bytes (with the same fsyncs and renames), choosing
// and grading with few and with most items due, the reviews-per-day limit,
// importing a tab file, and the peak memory an item costs.
#include "engine/ann.h"
#include "engine/bin_format.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/schedule.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include "support/collection.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kItemFiles[] = {"elements.bin", "elements.xml", "queue.txt"};
// The child's task: "open:<folder>" or "read:<folder>".
const char* const kChildVariable = "TESSAVORAN_BENCH_CHILD";

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads every item file of the folder as cat would.
void read_like_cat(const std::string& folder) {
    static char buffer[1 << 17];
    for (const char* name : kItemFiles) {
        int fd = open((folder + name).c_str(), O_RDONLY);
        if (fd < 0) _exit(2);
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
    }
}

// The process's own peak resident size (kB), which a new program image starts afresh.
long own_peak_kb() {
    long kb = 0;
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    if (f) fclose(f);
    return kb;
}

// A fresh process of this program runs the task named in the environment,
// leaves its peak resident size in the folder's file "peak" and ends before
// the benchmarks start.
struct ChildTask {
    ChildTask() {
        const char* task = getenv(kChildVariable);
        if (!task) return;
        std::string folder = strchr(task, ':') + 1;
        int result = 0;
        if (!strncmp(task, "read:", 5)) {
            read_like_cat(folder);
        } else {
            int flags = vd_init(folder.c_str());
            result = flags == 0 && get_elem_count() > 0 ? 0 : 3;
        }
        FILE* peak = fopen((folder + "peak").c_str(), "w");
        if (!peak || fprintf(peak, "%ld\n", own_peak_kb()) < 0 || fclose(peak) != 0) result = 4;
        _exit(result);
    }
} child_task;

// Runs this program as a fresh process for a task; its wall time in seconds
// (-1 when it failed) and its peak resident size in kilobytes.
double run_child(const std::string& task, long* peak_kb) {
    std::string variable = std::string(kChildVariable) + "=" + task;
    std::vector<char*> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    double took = seconds_since(start);
    FILE* peak = fopen((bench_folder() + "peak").c_str(), "r");
    if (!peak || fscanf(peak, "%ld", peak_kb) != 1) took = -1;
    if (peak) fclose(peak);
    return took;
}

// The folder holds a saved collection of n items (and n / 10 queued items).
int saved_items = -1;
void ensure_saved_folder(int n) {
    if (saved_items == n) return;
    bench_make_collection(n, 40, n / 10, 1);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    if (save_bin((bench_folder() + "elements.bin").c_str()) || save_xml((bench_folder() + "elements.xml").c_str()) ||
        save_queue())
        abort();
    engine_reset();
    saved_items = n;
}

// Opening the folder in a fresh process, paired with reading its files in one.
void BM_OpenFreshProcess(benchmark::State& state) {
    int n = (int)state.range(0);
    ensure_saved_folder(n);
    double open_total = 0, read_total = 0;
    long open_peak = 0, read_peak = 0;
    for (auto _ : state) {
        double opened = run_child("open:" + bench_folder(), &open_peak);
        double read = run_child("read:" + bench_folder(), &read_peak);
        if (opened < 0 || read < 0) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(opened);
        open_total += opened;
        read_total += read;
    }
    state.counters["x_cat"] = read_total > 0 ? open_total / read_total : 0;
    state.counters["peak_bytes_per_item"] = (double)(open_peak - read_peak) * 1024 / n;
}

// Writes the same number of bytes as each item file to a temporary, synced
// and renamed over a copy, and syncs the folder: a save's least work.
double write_plainly(const std::vector<std::string>& contents) {
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < contents.size(); i++) {
        std::string tmp = bench_folder() + "plain" + std::to_string(i) + ".tmp";
        int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, contents[i].data(), contents[i].size()) != (ssize_t)contents[i].size() ||
            fsync(fd) != 0 || close(fd) != 0)
            return -1;
        if (rename(tmp.c_str(), (bench_folder() + "plain" + std::to_string(i)).c_str()) != 0) return -1;
    }
    int dir = open(bench_folder().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(dir);
    close(dir);
    return seconds_since(start);
}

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

// A full save of the open folder, paired with writing the same bytes plainly.
void BM_FullSave(benchmark::State& state) {
    int n = (int)state.range(0);
    ensure_saved_folder(n);
    if (vd_init(bench_folder().c_str()) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    if (save_all(0) != 0) state.SkipWithError("save failed");
    std::vector<std::string> contents;
    for (const char* name : kItemFiles) contents.push_back(file_bytes(bench_folder() + name));
    double save_total = 0, plain_total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (save_all(0) != 0) {
            state.SkipWithError("save failed");
            break;
        }
        double saved = seconds_since(start);
        double plain = write_plainly(contents);
        state.SetIterationTime(saved);
        save_total += saved;
        plain_total += plain;
    }
    state.counters["x_plain_write"] = plain_total > 0 ? save_total / plain_total : 0;
    vd_deinit(1);
    engine_reset();
    saved_items = -1;
}

#define PAIRED_BENCH(fn)                                                                                     \
    BENCHMARK(fn)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3) \
        ->Repetitions(3)->ComputeStatistics("min", [](const std::vector<double>& v) {                       \
            return *std::min_element(v.begin(), v.end());                                                    \
        })

PAIRED_BENCH(BM_OpenFreshProcess);
PAIRED_BENCH(BM_FullSave);

// An empty folder for the network's files.
void init_network() {
    static char made[] = "/tmp/tessavoran-bench-nn-XXXXXX";
    static bool ok = mkdtemp(made) != nullptr;
    if (ok) snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", made);
    vd_nn_init();
}

// Choosing the next item (categories not mixed, as by default, or mixed) and
// grading it, at 1,000,000 items with the share state.range(0) % of them due.
void BM_ChooseAndGrade(benchmark::State& state) {
    bench_make_collection(1000000, 40, 0, 7, state.range(0) / 100.0);
    init_network();
    vd_seed_random(7);
    int mix = (int)state.range(1);
    u16 grade = 0;
    for (auto _ : state) {
        elem* e = choose_elem(nullptr, 0, mix);
        if (!e) {
            state.SkipWithError("nothing due");
            break;
        }
        benchmark::DoNotOptimize(grade_elem(e, grade));
        grade = (u16)((grade + 1) % 6);
    }
    engine_reset();
}
BENCHMARK(BM_ChooseAndGrade)
    ->ArgsProduct({{5, 80}, {0, 1}})
    ->ArgNames({"due%", "mix"})
    ->Unit(benchmark::kMicrosecond)
    // A fixed count: fast choices would otherwise use up the few due items.
    ->Iterations(10000)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The reviews-per-day limit as the program applies it at start-up, at
// 1,000,000 items with the share state.range(0) % of them due.
void BM_ReviewsPerDayLimit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_collection(1000000, 40, 0, 9, state.range(0) / 100.0);
        init_network();
        state.ResumeTiming();
        benchmark::DoNotOptimize(getReviewsForDay(100));
    }
    engine_reset();
}
BENCHMARK(BM_ReviewsPerDayLimit)->Arg(5)->ArgName("due%")->Unit(benchmark::kMillisecond)->Iterations(3);

// Importing a 100,000-line tab file into an empty queue.
void BM_ImportTabFile(benchmark::State& state) {
    const int lines = 100000;
    engine_reset();
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    std::string path = bench_folder() + "import.txt";
    FILE* f = fopen(path.c_str(), "w");
    for (int i = 0; i < lines; i++) fprintf(f, "imported question %d about a lantern\tits answer %d, quietly\n", i, i);
    fclose(f);
    for (auto _ : state) {
        state.PauseTiming();
        free_queue();
        state.ResumeTiming();
        if (tn_import(path.c_str(), 0) != lines) state.SkipWithError("import failed");
    }
    engine_reset();
}
BENCHMARK(BM_ImportTabFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
