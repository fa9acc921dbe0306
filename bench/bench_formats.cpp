// Whole-collection text-format work at 100,000 items of the plain
// collection and of one shaped as users' folders are: CSV export and import
// (import goes through the queue's duplicate test) and the merge of another
// folder of the same size.
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/merge.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/xml_format.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int kItems = 100000;

std::string temp_folder() {
    char tmpl[] = "/tmp/bench_formats_XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/";
}

void remove_folder(const std::string& folder) {
    if (system(("rm -rf '" + folder + "'").c_str()) != 0) fprintf(stderr, "cannot remove %s\n", folder.c_str());
}

// Each benchmark's argument is the shape.
void BM_ExportCsv(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(0), kItems, 60, 10000, 2);
    std::string folder = temp_folder(), path = folder + "out.csv";
    for (auto _ : state) {
        unlink(path.c_str());
        benchmark::DoNotOptimize(tn_export_csv(path.c_str(), nullptr));
    }
    remove_folder(folder);
    state.SetItemsProcessed(state.iterations() * get_total_count());
}
BENCHMARK(BM_ExportCsv)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// The learning items of the collection exported, then imported into an
// emptied queue.
void BM_ImportCsv(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(0), kItems, 60, 0, 3);
    free_queue();
    std::string folder = temp_folder(), path = folder + "in.csv";
    tn_export_csv(path.c_str(), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        free_queue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(tn_import_csv(path.c_str(), 0));
    }
    remove_folder(folder);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ImportCsv)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_MergeFolder(benchmark::State& state) {
    const bench_shape shape = (bench_shape)state.range(0);
    std::string theirs = temp_folder(), ours = temp_folder();
    bench_make_shaped_collection(shape, kItems, 60, 0, 4);
    save_xml((theirs + "elements.xml").c_str());
    for (auto _ : state) {
        state.PauseTiming();
        bench_make_shaped_collection(shape, kItems, 60, 0, 5);
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", ours.c_str());
        state.ResumeTiming();
        if (merge_database(theirs.c_str()) != MERGE_DONE) state.SkipWithError("merge failed");
    }
    remove_folder(theirs);
    remove_folder(ours);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MergeFolder)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

}  // namespace
