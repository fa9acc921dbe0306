// Item markup read into an area as an item is shown, and written back as an
// item is saved: the largest item text (8,190 bytes), styled all through
// (bold, underline and strike-out runs that overlap, text and background
// colours, links and Polish letters), and the questions and answers of 1,000
// items of the users' shape one after another. The argument is the shape: 0
// the largest text, 1 the users'.
#include "support/collection.h"
#include "support/minimum.h"
#include "tests/editor/styled_buffer.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const size_t kMarkupBytes = 8190;

std::string heavilyStyled() {
    const char* words[] = {"zażółć", "gęślą", "jaźń", "word", "łódź", "ćma"};
    std::string markup;
    for (int i = 0;; i++) {
        std::string piece;
        switch (i % 6) {
        case 0: piece = "<b>" + std::string(words[i % 6]) + " <u>x</b>y</u> "; break;
        case 1: piece = "<span style=\"color:#" + std::to_string(100 + i % 25) + "\">" + words[i % 6] + "</span> "; break;
        case 2: piece = "<s>" + std::string(words[i % 6]) + "</s> "; break;
        case 3: piece = "<a href=\"http://e.pl/" + std::to_string(i % 5) + "\">" + words[i % 6] + "</a> "; break;
        case 4: piece = "<span style=\"background-color:#ff" + std::to_string(i % 3) + "\"><b>" + words[i % 6] + "</b></span>\n"; break;
        default: piece = std::string(words[i % 6]) + " 1 < 2 "; break;
        }
        if (markup.size() + piece.size() > kMarkupBytes) break;
        markup += piece;
    }
    markup.append(kMarkupBytes - markup.size(), '.');
    return markup;
}

const int kUsersItems = 1000;

// The markup texts of the benchmark's shape.
std::vector<FXString> markupTexts(const benchmark::State& state) {
    std::vector<FXString> texts;
    if (!state.range(0)) {
        texts.push_back(heavilyStyled().c_str());
        return texts;
    }
    for (const bench_pair& p : bench_users_texts(kUsersItems, 4)) {
        texts.push_back(p.q.c_str());
        texts.push_back(p.a.c_str());
    }
    return texts;
}

void BM_ReadMarkup(benchmark::State& state) {
    const std::vector<FXString> texts = markupTexts(state);
    styledBuffer area;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const FXString& markup : texts) {
            area.setMarkup(markup);
            benchmark::DoNotOptimize(area.text.data());
            bytes += markup.length();
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadMarkup)->Apply(eachShape)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);

void BM_WriteMarkup(benchmark::State& state) {
    std::vector<std::unique_ptr<styledBuffer>> areas;
    for (const FXString& markup : markupTexts(state)) {
        areas.emplace_back(new styledBuffer);
        areas.back()->setMarkup(markup);
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (auto& area : areas) {
            FXString written = area->getMarkup(0);
            bytes += written.length();
            benchmark::DoNotOptimize(written.text());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteMarkup)->Apply(eachShape)->Unit(benchmark::kMicrosecond)->Apply(medianWithMinimum);

}  // namespace
