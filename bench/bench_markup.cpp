// Item markup of the largest item text (8,190 bytes), styled all through:
// bold, underline and strike-out runs that overlap, text and background
// colours, links and Polish letters. Read into an area as an item is shown,
// and written back as an item is saved.
#include "tests/editor/styled_buffer.h"
#include <benchmark/benchmark.h>

#include <string>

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

void BM_ReadMarkup(benchmark::State& state) {
    const FXString markup(heavilyStyled().c_str());
    styledBuffer area;
    for (auto _ : state) {
        area.setMarkup(markup);
        benchmark::DoNotOptimize(area.text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * markup.length());
}
BENCHMARK(BM_ReadMarkup)->Unit(benchmark::kMicrosecond);

void BM_WriteMarkup(benchmark::State& state) {
    styledBuffer area;
    area.setMarkup(heavilyStyled().c_str());
    FXint length = 0;
    for (auto _ : state) {
        FXString written = area.getMarkup(0);
        length = written.length();
        benchmark::DoNotOptimize(written.text());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * length);
}
BENCHMARK(BM_WriteMarkup)->Unit(benchmark::kMicrosecond);

}  // namespace
