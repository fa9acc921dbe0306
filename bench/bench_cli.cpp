// The command-line mode's item operations.
//
// In the engine, at 100,000 items of each shape: ten thousand deletions, ten
// thousand returns to the queue and ten thousand category changes in one run
// (run_item_operations).
//
// As a user runs them, at 100,000 and 1,000,000 items of users' folders'
// shape (bench_make_users_collection): the program run as a fresh process
// with "--delete-item", "--reset-item" or "--change-item-category" and 1,000
// ids (learning items spread over the whole list) in one argument, on a
// fresh copy of the folder each time (the operations change it), until it
// has exited; beside it its floors, taken in turn with it: cat reading the
// files the open reads ("cat"), the bytes the run saved written as plainly
// as a save may, with the same fsyncs, renames and commit mark
// ("plain_write"), and the two together ("cat_and_write"). Quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); the medians of
// five runs at 100,000 and three at 1,000,000, with the minima beside them
// ("median_ms", "min_ms"; for each floor "<floor>_median_ms",
// "<floor>_min_ms", and the ratios "x_<floor>" of the medians and
// "x_<floor>_min" of the minima).
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "mainwin/cli_mode.h"
#include "support/busy_load.h"
#include "support/collection.h"
#include "support/fresh_process.h"
#include "support/minimum.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The path of category c as the command line names it: "/root/a/b/".
std::string category_path(int c) {
    std::vector<int> chain = {c};
    while (get_cat(chain.back())->parent != chain.back()) chain.push_back(get_cat(chain.back())->parent);
    std::string path = "/";
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) path += std::string(get_cat(*at)->name) + "/";
    return path;
}

void BM_CommandLineItemOperations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_shaped_collection((bench_shape)state.range(0), 100000, 40, 1000, 11);
        CommandLine cl;
        int n = 0;
        for (elem* e = elem_list; e; e = e->next, n++) {
            if (n % 10 == 0) cl.deleteIds.insert((int)e->id);
            if (n % 10 == 1) cl.resetIds.insert((int)e->id);
            if (n % 10 == 2)
                cl.categoryChanges.emplace((int)e->id, n % 20 == 2 ? std::string(get_cat(5)->name) : category_path(4));
        }
        state.ResumeTiming();
        bool stopped = false;
        benchmark::DoNotOptimize(run_item_operations(cl, &stopped));
        if (stopped) state.SkipWithError("a category name was not found");
    }
}
BENCHMARK(BM_CommandLineItemOperations)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// ---- The program as a fresh process ----

// How many ids each operation is given.
const int kIds = 1000;

// The operations, as the benchmark's argument "op" names them.
enum { OP_DELETE, OP_RESET, OP_CHANGE_CATEGORY };

// A saved folder of the users' shape and what the operations name in it.
struct savedFolder {
    std::string path;       // the folder, ending in '/'
    std::string ids;        // kIds learning items' ids, comma-separated
    std::string category;   // the path of the category the change names
};

// The folder of `items` items, written at its first use.
const savedFolder& folderOf(int items) {
    static std::map<int, savedFolder> made;
    savedFolder& f = made[items];
    if (!f.path.empty()) return f;
    bench_make_users_collection(items, 7);
    f.path = bench_folder() + "cli" + std::to_string(items) + "/";
    const int every = std::max(1, get_elem_count() / kIds);
    int n = 0, taken = 0;
    for (elem* e = elem_list; e && taken < kIds; e = e->next, n++)
        if (n % every == 0) {
            f.ids += (taken++ ? "," : "") + std::to_string(e->id);
        }
    f.category = category_path(get_cat_count() - 1);
    bench_write_folder(f.path);
    engine_reset();
    return f;
}

// A copy of the folder, made anew for one run of the program.
std::string freshCopy(const savedFolder& f) {
    const std::string copy = bench_folder() + "cli_run/";
    std::error_code failed;
    std::filesystem::remove_all(copy, failed);
    std::filesystem::copy(f.path, copy, std::filesystem::copy_options::recursive, failed);
    return failed ? std::string() : copy;
}

// Arguments: the items, the operation, busy.
void BM_CommandLineFreshProcess(benchmark::State& state) {
    const int items = (int)state.range(0);
    const savedFolder& f = folderOf(items);
    const int runs = items >= 1000000 ? 3 : 5;
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(2));
        PairTimes times;
        for (int i = 0; i < runs; i++) {
            const std::string copy = freshCopy(f);
            if (copy.empty()) {
                state.SkipWithError("the folder could not be copied");
                return;
            }
            std::vector<std::string> program = {TESSAVORAN_PROGRAM, "-d", copy};
            switch (state.range(1)) {
            case OP_DELETE: program.insert(program.end(), {"--delete-item", f.ids}); break;
            case OP_RESET: program.insert(program.end(), {"--reset-item", f.ids}); break;
            default: program.insert(program.end(), {"--change-item-category", f.ids, f.category});
            }
            std::vector<std::string> cat = {"/bin/cat"};
            for (const char* name : kOpenedFiles) cat.push_back(copy + name);
            const double read = run_process(cat, 0);
            const double ran = run_process(program, 0);
            const double written = write_plainly(saved_contents(copy));
            if (read < 0 || ran < 0 || written < 0) {
                state.SkipWithError("a process or the plain write failed");
                return;
            }
            times.ours.push_back(ran);
            times.floors["cat"].push_back(read);
            times.floors["plain_write"].push_back(written);
            times.floors["cat_and_write"].push_back(read + written);
        }
        state.SetIterationTime(median(times.ours));
        times.report(state);
    }
}
BENCHMARK(BM_CommandLineFreshProcess)
    ->ArgsProduct({{100000, 1000000}, {OP_DELETE, OP_RESET, OP_CHANGE_CATEGORY}, {0, 1}})
    ->ArgNames({"items", "op", "busy"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
