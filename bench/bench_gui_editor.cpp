// The question and answer area on the display: loading an 8,190-byte styled
// item text (markup read, text laid out and drawn) and one keystroke with its
// redraw.
#include <benchmark/benchmark.h>
#include <fxkeys.h>

#include <string>

#include "editor/mytext.h"
#include "gui_support/gui_bench.h"

namespace {

// Markup of exactly `size` bytes: Polish words, every other one in bold,
// underline, strike-out, a colour or a link, a line break every dozen words.
std::string styledMarkup(size_t size) {
    static const char* const words[] = {"zażółć", "gęślą", "jaźń", "pytanie", "odpowiedź", "Wisła", "źrebię", "łódź"};
    static const char* const opens[] = {"<b>", "", "<u>", "", "<s>", "<span style=\"color:#c00\">", "",
                                        "<span style=\"background-color:#ff0\">", "", "<a href=\"http://example.com/\">"};
    static const char* const closes[] = {"</b>", "", "</u>", "", "</s>", "</span>", "", "</span>", "", "</a>"};
    std::string out;
    for (int i = 0;; i++) {
        std::string piece = std::string(opens[i % 10]) + words[i % 8] + closes[i % 10] + (i % 12 == 11 ? "\n" : " ");
        if (out.size() + piece.size() > size) break;
        out += piece;
    }
    out.append(size - out.size(), 'x');
    return out;
}

// An editable area filling the benchmark window; deleted at the end of the run.
myText* newArea() {
    FXMainWindow* main = benchMainWindow();
    myText* area = new myText(main, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y | TEXT_WORDWRAP);
    area->create();
    area->setEditMode(true);
    main->recalc();
    benchSettle();
    return area;
}

// Lays the area out and paints what is pending, then waits until the X
// server has drawn it; unlike benchSettle it runs no timed event loop, so
// the time measured is the work itself.
void drawNow(myText* area) {
    area->layout();
    benchGuiApp()->repaint();
    benchGuiApp()->flush(true);
}

void BM_LoadStyledItemText(benchmark::State& state) {
    const std::string markup = styledMarkup(8190);
    myText* area = newArea();
    for (auto _ : state) {
        area->setMarkup(markup.c_str());
        drawNow(area);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
    delete area;
}
BENCHMARK(BM_LoadStyledItemText)->Unit(benchmark::kMillisecond);

void BM_KeystrokeWithRedraw(benchmark::State& state) {
    myText* area = newArea();
    area->setMarkup(styledMarkup(8190).c_str());
    area->setCursorPos(area->getLength() / 2);
    benchSettle();
    FXEvent key;
    key.type = SEL_KEYPRESS;
    key.code = KEY_a;
    key.text = "a";
    key.state = 0;
    for (auto _ : state) {
        area->handle(area, FXSEL(SEL_KEYPRESS, 0), &key);
        drawNow(area);
        state.PauseTiming();
        area->removeText(area->getCursorPos() - 1, 1);
        benchSettle();
        state.ResumeTiming();
    }
    delete area;
}
BENCHMARK(BM_KeystrokeWithRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
