// Whole-collection look-ups of the windows' helpers over 100,000 items: the
// sets of stuck items, one fill of the stick cache, the media-use test and
// the stripping of every text for a search.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/media_usage.h"
#include "framework/stick_lookup.h"
#include "framework/text_utils.h"
#include "tests/test_database.h"

namespace {

const int itemCount = 100000;

// Items with ids 1..n, every fifth soft-stuck and every seventh hard-stuck to
// a partner far away in the list.
void buildCollection(int n) {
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

void BM_StickCacheFill(benchmark::State& state) {
    buildCollection(itemCount);
    unsigned long id = 1;
    for (auto _ : state) {
        stickCache.id = 0;
        benchmark::DoNotOptimize(softStuckFrom(id++ % itemCount + 1, nullptr));
    }
}
BENCHMARK(BM_StickCacheFill)->Unit(benchmark::kMillisecond);

void BM_IsMediaFileUsed(benchmark::State& state) {
    buildCollection(itemCount);
    for (auto _ : state) benchmark::DoNotOptimize(isMediaFileUsed("imgs/unused.png"));
}
BENCHMARK(BM_IsMediaFileUsed)->Unit(benchmark::kMillisecond);

void BM_StripEveryQuestion(benchmark::State& state) {
    buildCollection(itemCount);
    for (auto _ : state) {
        for (const elem* e = elem_list; e; e = e->next) {
            FXString text(e->q);
            stripMarkup(text, true);
            benchmark::DoNotOptimize(text.length());
        }
    }
}
BENCHMARK(BM_StripEveryQuestion)->Unit(benchmark::kMillisecond);

}  // namespace
