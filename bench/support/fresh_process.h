// The program run as a fresh process, timed beside the plain work that is
// its floor: cat reading the files an open reads, and the bytes of a save
// written as plainly as a save may be.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// The files a full save writes (elements.bin, elements.xml, queue.txt), and
// of them the ones an open reads.
extern const char* const kItemFiles[3];
extern const char* const kOpenedFiles[2];

double seconds_since(std::chrono::steady_clock::time_point start);
// The median of the values (0 for none).
double median(std::vector<double> v);

// Timings of a path of the program and of its floors, in seconds, taken in
// turn run by run.
struct PairTimes {
    std::vector<double> ours;                            // the program's path
    std::map<std::string, std::vector<double>> floors;  // each floor by its name
    // "median_ms" and "min_ms" of ours; for each floor its "<name>_median_ms"
    // and "<name>_min_ms", the ratio of the medians "x_<name>" and, beside
    // it, that of the minima "x_<name>_min".
    void report(benchmark::State& state) const;
};

// Runs a program as a fresh process, its output thrown away, with HOME in
// this program's folder and TZ=UTC, and waits for it to end: its wall time
// in seconds, or -1 when it did not exit with `status`.
double run_process(const std::vector<std::string>& args, int status);

// The bytes of a file, empty when it cannot be read.
std::string file_bytes(const std::string& path);

// Writes the bytes of a save (`contents`: elements.bin, elements.xml,
// queue.txt) as plainly as a save may, into a folder of its own: each file to
// a temporary that is synced, the commit mark made and the folder synced,
// the temporaries of the queue and elements.bin renamed and the folder
// synced, the mark removed and the folder synced, then elements.xml's
// temporary written, synced and renamed and the folder synced again: the
// very fsyncs, renames and commit mark of a full save. Seconds, or -1.
double write_plainly(const std::vector<std::string>& contents);

// The honest floor of writing a file (an export): its bytes written to a
// new file beside it in one write, synced and renamed over it, in
// milliseconds; -1 when that fails.
double rewrite_plainly_ms(const std::string& file);

// The contents of a folder's kItemFiles, for write_plainly.
std::vector<std::string> saved_contents(const std::string& folder);
