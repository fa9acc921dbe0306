// Reading a tagged-text file that names many categories, as a shared or
// exported collection does: each category line is looked up by name under its
// parent, so the cost per line must not grow with the categories already read.
// The arguments are the number of category blocks (about 100 bytes each with
// a numbered item, more with an item of the users' shape), then the shape.
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/tagged_text.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Root blocks, each holding one sub-category every tenth block, and one item.
std::string write_many_categories(int blocks, bench_shape shape) {
    std::vector<bench_pair> texts;
    if (shape == bench_shape::users) texts = bench_users_texts(blocks, 6);
    char tmpl[] = "/tmp/bench_tagged_XXXXXX";
    int fd = mkstemp(tmpl);
    FILE* f = fdopen(fd, "w");
    for (int i = 0; i < blocks; i++) {
        fprintf(f, "<category name=\"Category %06d\">\n", i);
        if (i % 10 == 0) fprintf(f, "<category name=\"Part %06d\">\n</category>\n", i);
        if (texts.empty()) fprintf(f, "<q>question %d</q>\n<a>answer %d</a>\n</category>\n", i, i);
        else fprintf(f, "<q>%s</q>\n<a>%s</a>\n</category>\n", texts[i].q.c_str(), texts[i].a.c_str());
    }
    fclose(f);
    return tmpl;
}

void BM_ReadManyCategories(benchmark::State& state) {
    std::string path = write_many_categories((int)state.range(0), (bench_shape)state.range(1));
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
BENCHMARK(BM_ReadManyCategories)
    ->ArgsProduct({{2500, 10000, 40000}, {0, 1}})
    ->ArgNames({"blocks", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

}  // namespace
