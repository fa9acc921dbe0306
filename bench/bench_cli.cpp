// The command-line mode's item operations at 100,000 items of each shape:
// ten thousand deletions, ten thousand returns to the queue and ten thousand
// category changes in one run.
#include "engine/categories.h"
#include "engine/items.h"
#include "mainwin/cli_mode.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <algorithm>
#include <benchmark/benchmark.h>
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

}  // namespace
