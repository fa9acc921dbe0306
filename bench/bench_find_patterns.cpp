// The live count of Find's Regex mode over collections shaped as users'
// folders are, at 100,000 and 1,000,000 items: a whole pass of the count,
// slice after slice as the chores run it, for patterns users type (a word,
// a word between boundaries, alternatives at a line's start, a counted
// class, a Polish word, two words on one line), with "Ignore case" on as it
// is by default. Beside each, its floor: the same pass in Normal mode for a
// word that occurs nowhere, which strips every text and reads it once.
#include "engine/items.h"
#include "framework/app.h"
#include "framework/item_search.h"
#include "support/collection.h"
#include "support/live_search.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

namespace {

// The options the search reads; no display is needed for them.
myApp* options() {
    static myApp* app = nullptr;
    if (!app) theApp = app = new myApp;
    return app;
}

// The users' collection of `items` items, made at the first benchmark that
// asks for that many.
void usersCollection(int items) {
    static int made = 0;
    if (made == items) return;
    bench_make_users_collection(items, 11);
    made = items;
}

const char* const kPatterns[] = {
    "water", "\\bday\\b", "^(dog|cat) ", "[0-9]{4}", "książ[a-z]*", "wiosna.*lato",
};

// Arguments: the items, the pattern (an index of kPatterns, -1 for the floor).
void BM_LiveCountPattern(benchmark::State& state) {
    usersCollection(int(state.range(0)));
    const bool floor = state.range(1) < 0;
    options()->searchMode = floor ? FIND_NORMAL : FIND_REGEX;
    options()->searchCaseSensitive = false;
    const char* query = floor ? "zqxj" : kPatterns[state.range(1)];
    double longest = 0;
    int count = 0;
    for (auto _ : state) count = liveSearchPass(query, longest);
    if (count < 0) state.SkipWithError("the count did not end");
    state.counters["matches"] = count;
    state.counters["longest_slice_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * get_total_count());
    options()->searchMode = FIND_NORMAL;
}
BENCHMARK(BM_LiveCountPattern)
    ->ArgsProduct({{100000, 1000000},
                   benchmark::CreateDenseRange(-1, int(sizeof kPatterns / sizeof kPatterns[0]) - 1, 1)})
    ->ArgNames({"items", "pattern"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

}  // namespace
