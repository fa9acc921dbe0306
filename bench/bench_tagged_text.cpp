// Reading a tagged-text file that names many categories, as a shared or
// exported collection does: each category line is looked up by name under its
// parent, so the cost per line must not grow with the categories already read.
// The argument is the number of category blocks (about 100 bytes each).
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/tagged_text.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Root blocks, each holding one sub-category every tenth block, and one item.
std::string write_many_categories(int blocks) {
    char tmpl[] = "/tmp/bench_tagged_XXXXXX";
    int fd = mkstemp(tmpl);
    FILE* f = fdopen(fd, "w");
    for (int i = 0; i < blocks; i++) {
        fprintf(f, "<category name=\"Category %06d\">\n", i);
        if (i % 10 == 0) fprintf(f, "<category name=\"Part %06d\">\n</category>\n", i);
        fprintf(f, "<q>question %d</q>\n<a>answer %d</a>\n</category>\n", i, i);
    }
    fclose(f);
    return tmpl;
}

void BM_ReadManyCategories(benchmark::State& state) {
    std::string path = write_many_categories((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        free_queue();
        categories_reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(append_queue(path.c_str(), 0));
    }
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadManyCategories)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
