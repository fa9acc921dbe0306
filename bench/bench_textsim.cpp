// Similarity search over a 100,000-item collection: every question is tested
// against a query as the search and duplicate windows do (length pre-test,
// then the bounded edit test), plus the bounded test against the full distance.
#include "engine/textsim.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint32_t> Text;

const int kItems = 100000;

Text random_text(int min_len, int max_len) {
    static const char32_t letters[] = U"abcdefghijklmnopqrstuvwxyzążźćęłńóś      ";
    const int count = sizeof(letters) / sizeof(letters[0]) - 1;
    Text t(min_len + rand() % (max_len - min_len + 1));
    for (auto& c : t) c = letters[rand() % count];
    return t;
}

const std::vector<Text>& collection() {
    static std::vector<Text> texts = [] {
        srand(12345);
        std::vector<Text> v;
        v.reserve(kItems);
        for (int i = 0; i < kItems; i++) v.push_back(random_text(8, 60));
        return v;
    }();
    return texts;
}

// A query that has near twins in the collection: an item with two letters changed.
Text query_from(const Text& base) {
    Text q = base;
    q[1] = 'x';
    q[q.size() / 2] = 'y';
    return q;
}

void BM_SimilaritySearch(benchmark::State& state) {
    const auto& texts = collection();
    Text query = query_from(texts[777]);
    for (auto _ : state) {
        int found = 0;
        for (const Text& t : texts) {
            if (!could_be_similar((int)query.size(), (int)t.size())) continue;
            found += is_similar(query.data(), (int)query.size(), t.data(), (int)t.size());
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SimilaritySearch)->Unit(benchmark::kMillisecond);

// The same search on texts of one length, where the length pre-test passes
// everything and every item reaches the bounded test.
void BM_SimilaritySearchSameLength(benchmark::State& state) {
    srand(99);
    std::vector<Text> texts;
    texts.reserve(kItems);
    for (int i = 0; i < kItems; i++) texts.push_back(random_text(40, 40));
    Text query = query_from(texts[5]);
    for (auto _ : state) {
        int found = 0;
        for (const Text& t : texts)
            found += is_similar(query.data(), (int)query.size(), t.data(), (int)t.size());
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SimilaritySearchSameLength)->Unit(benchmark::kMillisecond);

// Long near-equal texts: the band keeps the bounded test linear in the length.
void BM_WithinEditDistanceLong(benchmark::State& state) {
    srand(7);
    Text a = random_text((int)state.range(0), (int)state.range(0));
    Text b = a;
    b[b.size() / 3] = 'x';
    b[2 * b.size() / 3] = 'y';
    for (auto _ : state)
        benchmark::DoNotOptimize(within_edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size(), 3));
}
BENCHMARK(BM_WithinEditDistanceLong)->Arg(1000)->Arg(8000);

void BM_EditDistanceLong(benchmark::State& state) {
    srand(7);
    Text a = random_text((int)state.range(0), (int)state.range(0));
    Text b = a;
    b[b.size() / 3] = 'x';
    for (auto _ : state) benchmark::DoNotOptimize(edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size()));
}
BENCHMARK(BM_EditDistanceLong)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
