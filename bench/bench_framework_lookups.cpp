// Whole-collection look-ups of the windows' helpers over 100,000 items: the
// sets of stuck items, one fill of the stick cache, the media-use test and
// the stripping of every text for a search; on a collection made for them
// (every fifth item soft-stuck and every seventh hard-stuck far away, a
// picture named in every answer) and on one shaped as users' folders are.
// Each benchmark's argument is the shape.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/media_usage.h"
#include "framework/stick_lookup.h"
#include "framework/text_utils.h"
#include "support/collection.h"
#include "support/minimum.h"
#include "tests/test_database.h"

namespace {

const int itemCount = 100000;

// Items with ids 1..n, every fifth soft-stuck and every seventh hard-stuck to
// a partner far away in the list; or (shape 1) the users' shape.
void buildCollection(const benchmark::State& state, int n) {
    if (state.range(0)) {
        bench_make_users_collection(n, 1);
        return;
    }
    engine_reset();
    TestItemLoad load;
    for (int i = 1; i <= n; i++) {
        std::string q = "<b>Question</b> number " + std::to_string(i) + " <span style=\"color:#ff0000\">red</span>";
        elem* e = newTestRecord(u32(i), q.c_str(), "answer <img>imgs/picture.png</img> text");
        if (i % 5 == 0) e->sstick = u32((i + n / 2) % n + 1);
        if (i % 7 == 0) e->hstick = u32((i + n / 3) % n + 1);
        load.append(e);
    }
    load.link();
}

// The stick cache filled for one item after another.
void BM_StickCacheFill(benchmark::State& state) {
    buildCollection(state, itemCount);
    std::vector<u32> ids;
    for (const elem* e = elem_list; e; e = e->next) ids.push_back(e->id);
    size_t next = 0;
    for (auto _ : state) {
        stickCache.id = 0;
        benchmark::DoNotOptimize(softStuckFrom(ids[next++ % ids.size()], nullptr));
    }
}
BENCHMARK(BM_StickCacheFill)->Apply(eachShape)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);

void BM_IsMediaFileUsed(benchmark::State& state) {
    buildCollection(state, itemCount);
    for (auto _ : state) benchmark::DoNotOptimize(isMediaFileUsed("imgs/unused.png"));
}
BENCHMARK(BM_IsMediaFileUsed)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

void BM_StripEveryQuestion(benchmark::State& state) {
    buildCollection(state, itemCount);
    for (auto _ : state) {
        for (const elem* e = elem_list; e; e = e->next) {
            FXString text(e->q);
            stripMarkup(text, true);
            benchmark::DoNotOptimize(text.length());
        }
    }
}
BENCHMARK(BM_StripEveryQuestion)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

}  // namespace
