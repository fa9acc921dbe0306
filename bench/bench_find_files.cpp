// The main window's Find and file commands at 100,000 items, of the plain
// collection and of one shaped as users' folders are: a whole live search
// pass in its time slices (the longest slice is reported beside the pass),
// the Import command's reading of a 100,000-line tab-delimited file
// (encoding check, target scan, format guess, import into the queue), and
// the Export command in each of the four formats.
#include "engine/encoding.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/export_formats.h"
#include "engine/file_io.h"
#include "engine/qa_formats.h"
#include "engine/queue_import.h"
#include "engine/tagged_text.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "mainwin/import_target.h"
#include "support/collection.h"
#include "support/live_search.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const int kItems = 100000;

// The options the search reads; no display is needed for them.
myApp* options() {
    static myApp* app = nullptr;
    if (!app) theApp = app = new myApp;
    return app;
}

// A whole pass of the live search, slice after slice, as the chores run it.
// A query that matches nothing makes every slice walk items without a match
// to stop at.
// Arguments: the search mode, then the shape.
void BM_LiveSearchPass(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(1), kItems, 60, 2000, 7);
    options()->searchMode = int(state.range(0));
    const char* query = state.range(0) == FIND_REGEX ? "^zq[0-9]+x$" : "zqxj";
    double longest = 0;
    long slices = 0;
    for (auto _ : state) benchmark::DoNotOptimize(liveSearchPass(query, longest, &slices));
    state.counters["longest_slice_ms"] = longest;
    state.counters["slices_per_pass"] = double(slices) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * get_total_count());
}
BENCHMARK(BM_LiveSearchPass)
    ->ArgsProduct({{FIND_NORMAL, FIND_REGEX, FIND_EXACT}, {0, 1}})
    ->ArgNames({"mode", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

void BM_ImportTabFile(benchmark::State& state) {
    std::string path = bench_tab_file(kItems, (bench_shape)state.range(0));
    bench_make_collection(10, 3, 0, 8);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", bench_folder().c_str());
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        free_queue();
        state.ResumeTiming();
        text_file file(path.c_str());
        file.detect_encoding(SIZE_MAX);
        FILE* text = file.open_stream();
        import_format_guess guess(text);
        guess.step(SIZE_MAX);
        rewind(text);
        importTargetScan scan(text, guess.format());
        scan.step(SIZE_MAX);
        benchmark::DoNotOptimize(scan.needed());
        close_read_stream(text, path.c_str());
        queue_import job(file, guess.format(), 0);
        job.step(SIZE_MAX);
        count = job.count();
    }
    if (count != kItems) state.SkipWithError("not every line was imported");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ImportTabFile)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// Arguments: the format, then the shape.
void BM_ExportFormat(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(1), kItems, 60, 0, 9);
    std::string path = bench_folder() + "export.txt";
    for (auto _ : state) {
        unlink(path.c_str());
        if (export_categories((exportFormat)state.range(0), path.c_str(), nullptr) != get_total_count())
            state.SkipWithError("export failed");
    }
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * get_total_count());
}
// Each exportFormat in turn, on each shape.
BENCHMARK(BM_ExportFormat)
    ->ArgsProduct({benchmark::CreateDenseRange(0, EXPORT_FORMAT_COUNT - 1, 1), {0, 1}})
    ->ArgNames({"format", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

}  // namespace
