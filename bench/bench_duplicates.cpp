// The duplicate manager's search over the generated collections, the plain
// one with 2,000 queued items, the one shaped as users' folders are and
// theirs with numbered items, in three shapes: the exact and the similar
// modes, with and without categories, as a change of mode runs them (the
// normalised texts are made once, when the dialog opens, and measured
// apart). The growth pairs run the same scan over 100,000 and 1,000,000
// items, one after the other in each run, and report both times, their
// ratio and the longest the search at a million items went without
// reporting its progress. A collection of texts alike, from one template, shows how long
// the similar search goes between its reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collection/duplicate_finder.h"
#include "engine/items.h"
#include "support/collection.h"
#include "support/minimum.h"

namespace {

// The records of the engine's items and queued items, made as the duplicate
// manager makes them.
void makeRecords(qaStore& store, std::vector<qaCache*>& cache) {
    for (elem* e = elem_list; e; e = e->next) cache.push_back(store.add(e));
    for (elem_queue* q = queue_list; q; q = q->next) cache.push_back(store.add(q));
}

// A collection's records with every text they read copied into one block of
// their own, so that they outlive the engine's items once another collection
// replaces them (the search reads only the texts and the categories).
struct keptCache {
    qaStore store;
    std::unique_ptr<char[]> texts;
    std::vector<qaCache*> records;
};

// The cache of a collection of n items in a shape, made once for the
// program while benchmarks of that shape run (those of the other shape are
// dropped).
std::vector<qaCache*>& collectionCache(int n, bench_shape shape) {
    static std::map<int, std::unique_ptr<keptCache>> caches;
    static bench_shape cached = bench_shape::plain;
    if (shape != cached) {
        caches.clear();
        cached = shape;
    }
    std::unique_ptr<keptCache>& kept = caches[n];
    if (!kept) {
        bench_make_shaped_collection(shape, n, 40, 2000, 1);
        kept.reset(new keptCache);
        makeRecords(kept->store, kept->records);
        size_t bytes = 0;
        for (qaCache* r : kept->records) bytes += r->questionBytes + r->answerBytes;
        kept->texts.reset(new char[bytes + 1]);
        char* at = kept->texts.get();
        for (qaCache* r : kept->records) {
            memcpy(at, r->question, r->questionBytes);
            r->question = at;
            at += r->questionBytes;
            memcpy(at, r->answer, r->answerBytes);
            r->answer = at;
            at += r->answerBytes;
            r->row = nullptr;
        }
    }
    return kept->records;
}

void BM_DuplicateCacheBuilt(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(0), 100000, 40, 2000, 1);
    for (auto _ : state) {
        qaStore store;
        std::vector<qaCache*> records;
        makeRecords(store, records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_DuplicateCacheBuilt)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// Arguments: the shape, the mode, then the category mode.
void BM_DuplicateSearch(benchmark::State& state) {
    std::vector<qaCache*>& cache = collectionCache(100000, (bench_shape)state.range(0));
    std::vector<duplicateGroup> groups;
    for (auto _ : state) {
        findDuplicateGroups(cache, (int)state.range(1), (int)state.range(2), groups);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = (double)groups.size();
    state.SetItemsProcessed(state.iterations() * (int64_t)cache.size());
}
// Each of the modes ({mode, category mode}) on the plain shape, then on the
// users': a shape's cache is made once.
template <size_t N>
void onBothShapes(benchmark::internal::Benchmark* b, const int (&modes)[N][2]) {
    for (int shape : {0, 1})
        for (auto& m : modes) b->Args({shape, m[0], m[1]});
}

const int kSearchModes[][2] = {{DUP_SAME_QA, 0},    {DUP_SAME_Q, 1},    {DUP_SIMILAR_QA, 0},
                               {DUP_SIMILAR_Q, 0}, {DUP_SIMILAR_Q, 1}, {DUP_SIMILAR_A, 1}};
BENCHMARK(BM_DuplicateSearch)
    ->ArgNames({"shape", "mode", "catmode"})
    ->Apply([](benchmark::internal::Benchmark* b) { onBothShapes(b, kSearchModes); })
    ->Unit(benchmark::kMillisecond)
    ->Apply(medianWithMinimum);

// The processor time the calling thread has used, in seconds: beside other
// work on the computer, what the search itself costs.
double threadSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// The longest time a search went without reporting its progress: a window
// waiting on the search answers only when it reports.
struct reportGaps {
    std::chrono::steady_clock::time_point last;  // the last report, or the start
    double longest = 0;                          // ms
};

bool noteReportGap(void* context) {
    reportGaps* g = static_cast<reportGaps*>(context);
    const auto now = std::chrono::steady_clock::now();
    g->longest = std::max(g->longest, std::chrono::duration<double, std::milli>(now - g->last).count());
    g->last = now;
    return true;
}

// The search's wall time in seconds; *cpu gets its processor time, *gap
// (when given) the longest time between its reports in ms.
double secondsOfSearch(std::vector<qaCache*>& cache, int mode, int catmode, std::vector<duplicateGroup>& groups,
                       double* cpu, double* gap = nullptr) {
    reportGaps gaps;
    auto start = std::chrono::steady_clock::now();
    gaps.last = start;
    const double cpuStart = threadSeconds();
    findDuplicateGroups(cache, mode, catmode, groups, noteReportGap, &gaps);
    *cpu = threadSeconds() - cpuStart;
    const auto end = std::chrono::steady_clock::now();
    if (gap) *gap = std::max(gaps.longest, std::chrono::duration<double, std::milli>(end - gaps.last).count());
    return std::chrono::duration<double>(end - start).count();
}

// A short fingerprint of groups: their items' texts and categories in the
// order the groups list them, folded into six decimal digits, which the
// counters show whole. Two builds whose searches found the same groups
// show the same digits; the search leaves the cache sorted its own way,
// so only runs of one filter, where each search starts from the same
// order, compare.
double groupsDigest(const std::vector<duplicateGroup>& groups) {
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    auto item = [&](const qaCache* c) {
        for (std::string_view t : {c->questionText(), c->answerText()}) {
            for (unsigned char ch : t) mix(ch);
            mix(0x100);
        }
        mix(0x200 + c->category);
    };
    for (const duplicateGroup& g : groups) {
        item(g.key);
        for (const qaCache* m : g.members) item(m);
        mix(0x10000);
    }
    return (double)(h % 1000000);
}

// Runs of the scan at 100,000 items beside each at 1,000,000: a run of a
// second, unlike one of ten, can fall wholly in a moment when the computer
// is busiest, and one such would make the ratio of the two say little.
const int kSmallRuns = 3;

// The scan at 1,000,000 items (the time reported) paired with the same scan
// at 100,000 items in each run, the median of kSmallRuns: "ms_100k" and
// "x_100k", the ratio of the two, and "cpu_x_100k", the ratio of their
// processor times, beside those times ("cpu_ms_100k", "cpu_ms_1m": a
// change that speeds the smaller search most worsens the ratio, one that
// slows it betters it); "gap_ms_1m", the longest the search at 1,000,000
// items went without reporting its progress, the groups found at each
// size, and groupsDigest of those at 1,000,000 items ("digest_1m").
void BM_DuplicateSearchGrowth(benchmark::State& state) {
    const bench_shape shape = (bench_shape)state.range(0);
    std::vector<qaCache*>& small = collectionCache(100000, shape);
    std::vector<qaCache*>& large = collectionCache(1000000, shape);
    const int mode = (int)state.range(1), catmode = (int)state.range(2);
    std::vector<duplicateGroup> groups;
    double smallTotal = 0, largeTotal = 0, smallCpu = 0, largeCpu = 0, gap = 0;
    size_t smallGroups = 0;
    for (auto _ : state) {
        double cpu = 0;
        std::vector<double> smallTimes, smallCpus;
        for (int run = 0; run < kSmallRuns; run++) {
            smallTimes.push_back(secondsOfSearch(small, mode, catmode, groups, &cpu));
            smallCpus.push_back(cpu);
        }
        smallGroups = groups.size();
        std::sort(smallTimes.begin(), smallTimes.end());
        std::sort(smallCpus.begin(), smallCpus.end());
        const double smallTime = smallTimes[kSmallRuns / 2];
        smallCpu += smallCpus[kSmallRuns / 2];
        double largeTime = secondsOfSearch(large, mode, catmode, groups, &cpu, &gap);
        largeCpu += cpu;
        state.SetIterationTime(largeTime);
        smallTotal += smallTime;
        largeTotal += largeTime;
    }
    state.counters["groups_100k"] = (double)smallGroups;
    state.counters["groups_1m"] = (double)groups.size();
    state.counters["digest_1m"] = groupsDigest(groups);
    state.counters["gap_ms_1m"] = gap;
    state.counters["ms_100k"] = smallTotal * 1000 / (double)state.iterations();
    state.counters["x_100k"] = smallTotal > 0 ? largeTotal / smallTotal : 0;
    state.counters["cpu_x_100k"] = smallCpu > 0 ? largeCpu / smallCpu : 0;
    state.counters["cpu_ms_100k"] = smallCpu * 1000 / (double)state.iterations();
    state.counters["cpu_ms_1m"] = largeCpu * 1000 / (double)state.iterations();
}
// The three exact modes, the similar questions and answers, and the
// similar questions within and across categories: each of the similar
// modes' runs at 1,000,000 items takes seconds. The questions and answers
// mode meets the most alike questions (those that are only an image) with
// answers that differ.
const int kGrowthModes[][2] = {{DUP_SAME_QA, 0},    {DUP_SAME_A, 0},    {DUP_SAME_Q, 1},
                               {DUP_SIMILAR_QA, 0}, {DUP_SIMILAR_Q, 0}, {DUP_SIMILAR_Q, 1}};
BENCHMARK(BM_DuplicateSearchGrowth)
    ->ArgNames({"shape", "mode", "catmode"})
    ->Apply([](benchmark::internal::Benchmark* b) { onBothShapes(b, kGrowthModes); })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

// The similar modes over users' numbered items: several thousand items of
// one template and word to a category at a million items, alike but for
// their numbers (the numbered shape), or a hundred times fewer of each, many
// groups of them meeting through a common template, found in some two
// hundred thousand groups (numbered_many). "cpu_x_100k" is the processor
// time's growth for ten times the items.
BENCHMARK(BM_DuplicateSearchGrowth)
    ->ArgNames({"shape", "mode", "catmode"})
    ->Args({(int)bench_shape::numbered, DUP_SIMILAR_QA, 0})
    ->Args({(int)bench_shape::numbered, DUP_SIMILAR_Q, 1})
    ->Args({(int)bench_shape::numbered_many, DUP_SIMILAR_QA, 0})
    ->Args({(int)bench_shape::numbered_many, DUP_SIMILAR_Q, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

// Every similar mode, within and across categories, over numbered items
// that carry their running number (the running shape): the numbers gain a
// digit as the items grow tenfold, so each text's allowance meets more of
// them, and the answers are one of a dozen words.
BENCHMARK(BM_DuplicateSearchGrowth)
    ->ArgNames({"shape", "mode", "catmode"})
    ->ArgsProduct({{(int)bench_shape::running}, {DUP_SIMILAR_QA, DUP_SIMILAR_Q, DUP_SIMILAR_A}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

// Texts alike: one question with its number changed, as in a collection of
// vocabulary items made from one template.
struct alikeTexts {
    std::vector<std::unique_ptr<elem>> items;  // the items, their texts in `texts`
    std::vector<std::string> texts;            // the shared answer, then each question
    qaStore store;                             // what the records are made from
    std::vector<qaCache*> records;             // the records the search takes
    explicit alikeTexts(int n) {
        texts.reserve((size_t)n + 1);
        texts.push_back("answer");
        for (int i = 0; i < n; i++) {
            char question[64];
            snprintf(question, sizeof question, "what is the capital city of country %06d", i);
            texts.push_back(question);
            items.emplace_back(new elem());
            items.back()->q = const_cast<char*>(texts.back().c_str());
            items.back()->a = const_cast<char*>(texts.front().c_str());
            records.push_back(store.add(items.back().get()));
        }
    }
};

// The similar search across categories over texts alike (the time
// reported), and "longest_gap_ms", the longest it went without reporting
// its progress: a window waiting on the search repaints only when it
// reports.
void BM_SimilarSearchAlikeTexts(benchmark::State& state) {
    alikeTexts alike((int)state.range(0));
    std::vector<duplicateGroup> groups;
    for (auto _ : state) {
        reportGaps gaps;
        gaps.last = std::chrono::steady_clock::now();
        const auto start = gaps.last;
        findDuplicateGroups(alike.records, DUP_SIMILAR_Q, 1, groups, noteReportGap, &gaps);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["longest_gap_ms"] = gaps.longest;
    }
    state.counters["groups"] = (double)groups.size();
}
BENCHMARK(BM_SimilarSearchAlikeTexts)
    ->ArgNames({"items"})
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Apply(medianWithMinimum);

}  // namespace
