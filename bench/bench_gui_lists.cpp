// Windows over the whole generated collection, on Xvfb: filling a list with
// the one-line captions of 100,000 questions and showing it, and a file
// dialog listing a folder of 2,000 media files with the program's icons.
#include <benchmark/benchmark.h>

#include <string>
#include <sys/stat.h>

#include "engine/items.h"
#include "framework/file_icons.h"
#include "framework/temp_dir.h"
#include "framework/text_utils.h"
#include "gui/find_widget.h"
#include "gui/gui_app.h"
#include "gui_support/gui_bench.h"

namespace {

void BM_ListOfAllQuestions(benchmark::State& state) {
    FXMainWindow* main = benchMainWindow();
    for (auto _ : state) {
        FXList* list = new FXList(main, nullptr, 0, LIST_BROWSESELECT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        list->create();
        char caption[256];
        for (elem* e = elem_list; e; e = e->next) {
            // The one buffer serves each row in turn, as appendItem keeps its own copy of the text
            // in an FXString.
            plainCaption(caption, e->q, sizeof caption);
            list->appendItem(caption);
        }
        // Marks the layout as dirty, so that the new child is given its place and size.
        main->recalc();
        benchSettle();
        // Deleting the list and its rows stays outside the measure, and the next pass starts
        // without it.
        state.PauseTiming();
        benchmark::DoNotOptimize(list->getNumItems());
        delete list;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * benchItemCount);
}
BENCHMARK(BM_ListOfAllQuestions)->Unit(benchmark::kMillisecond);

void BM_FileDialogOfMediaFiles(benchmark::State& state) {
    FXMainWindow* main = benchMainWindow();
    TempDir dir;
    const char* extensions[] = {"png", "JPEG", "tiff", "mp3", "wav", "ogg", "txt", "midi"};
    const int files = 2000;
    // Written once, before the timed loop. The 8 must match the length of extensions: file9 takes
    // index 1 and becomes file9.JPEG, and each extension gets 250 files.
    for (int i = 0; i < files; i++) TempDir::writeTo(dir.file("file" + std::to_string(i) + "." + extensions[i % 8]), "");
    for (auto _ : state) {
        myFileDialog dialog(main, "Open");
        FXFileList* list = gui::findWidget<FXFileList>(&dialog);
        dialog.setDirectory(dir.path().c_str());
        dialog.create();
        dialog.show(PLACEMENT_OWNER);
        // More than files, because the list also has a row for the parent folder: 2,000 files make
        // 2,001 rows.
        gui::runUntil(benchGuiApp(), [&] { return list->getNumItems() > files; }, 10000);
        benchSettle();
        // Hiding is timed, and so is the dialog's destruction as the pass ends.
        dialog.hide();
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_FileDialogOfMediaFiles)->Unit(benchmark::kMillisecond);

}  // namespace
