// Similarity search over a 100,000-item collection, the plain one and one
// shaped as users' folders are: every question is tested against a query as
// the search and duplicate windows do (length pre-test on the character
// count, decoding, then the bounded edit test), plus the bounded test
// against the full distance on long texts, and the search's worst case, on
// texts made for them.
#include "engine/items.h"
#include "engine/textsim.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

int char_count(const char* s) {
    int n = 0;
    for (int len = (int)strlen(s), step; len > 0; s += step, len -= step, n++) step = std::max(1, utf8SeqLength(s, len));
    return n;
}

void decode(const char* s, Text& out) {
    out.clear();
    for (int len = (int)strlen(s), step; len > 0; s += step, len -= step) {
        step = std::max(1, utf8SeqLength(s, len));
        uint32_t c = step == 1 ? (unsigned char)*s : (unsigned char)*s & (0x3F >> (step - 1));
        for (int k = 1; k < step; k++) c = c << 6 | (s[k] & 0x3F);
        out.push_back(c);
    }
}

// A query that has near twins in the collection: an item with two letters changed.
Text query_from(const Text& base) {
    Text q = base;
    q[1] = 'x';
    q[q.size() / 2] = 'y';
    return q;
}

// The argument is the shape.
void BM_SimilaritySearch(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(0), kItems, 60, 0, 1);
    Text query, text;
    decode(elem_list->next->q, query);
    query = query_from(query);
    for (auto _ : state) {
        int found = 0;
        for (elem* e = elem_list; e; e = e->next) {
            if (!could_be_similar((int)query.size(), char_count(e->q))) continue;
            decode(e->q, text);
            found += is_similar(query.data(), (int)query.size(), text.data(), (int)text.size());
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SimilaritySearch)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// The worst case of the search: decoded texts of one length, where the length
// pre-test passes everything and every item reaches the bounded test.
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
BENCHMARK(BM_SimilaritySearchSameLength)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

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
BENCHMARK(BM_WithinEditDistanceLong)->Arg(1000)->Arg(8000)->Apply(medianWithMinimum);

void BM_EditDistanceLong(benchmark::State& state) {
    srand(7);
    Text a = random_text((int)state.range(0), (int)state.range(0));
    Text b = a;
    b[b.size() / 3] = 'x';
    for (auto _ : state) benchmark::DoNotOptimize(edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size()));
}
BENCHMARK(BM_EditDistanceLong)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

}  // namespace
