// The export of the search results' chosen rows at 1,000,000 items of
// users' folders' shape (bench_make_users_collection), on Xvfb: Find's query
// "at" in the main window (536,662 rows, as many as the half million the
// users' report counted), every row chosen, the rows' pop-up entry Export >
// Export To TN Format.. clicked, then the file dialog's OK clicked (the file
// it offers, not there yet), measured from that click (XTest, through the X
// server) until the box that tells how many items the file holds shows.
// Reported: the longest stall of any window of the program meanwhile
// ("longest_stall_ms"), that of the main window ("main_stall_ms": the stall
// meter exposes its status line) and the processor time the program's
// thread spent in the longest ("stall_cpu_ms"), quiet and busy ("busy" 1:
// sixteen other processes spinning meanwhile), medians of five repetitions
// with the minimum beside them, beside the floor of the stalls (the main
// window left idle for 5 s); and the export's wall time beside its honest
// floor, the same bytes written to a new file in one write, synced and
// renamed over the exported file ("plain_write_ms", under the same load).
#include "collection/search_results.h"
#include "engine/paths.h"
#include "framework/language.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include "support/fresh_process.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The query whose matches the search results list.
const char* const kQuery = "at";

// The search results of the query over the shared main window's items,
// every row chosen: opened once a program, unmeasured.
search_results* resultsWindow(vd_window* window) {
    if (search_results* open = benchWindowOf<search_results>()) return open;
    enterFindAfresh(window);
    window->questionArea->setText(kQuery);
    window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    search_results* results = benchWindowOf<search_results>();
    if (!results) {
        fprintf(stderr, "the search results did not open\n");
        benchAbandon();
    }
    // At the screen's top right, off the main window's status line, where
    // the meter watches the main window.
    results->position(results->getRoot()->getWidth() - results->getWidth(), 0, results->getWidth(),
                      results->getHeight());
    FXList* list = results->getList();
    for (int i = 0; i < list->getNumItems(); i++) list->selectItem(i);
    benchSettle();
    return results;
}

// Arguments: the items, busy.
void BM_SearchResultsExportOk(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    search_results* results = resultsWindow(window);
    FXList* list = results->getList();
    const std::string file = std::string(path_to_data_dir) + "export.txt";
    const FXString saved = langText("File Saved", "Plik zapisany.");
    for (auto _ : state) {
        remove(file.c_str());
        std::unique_ptr<busyLoad> load;
        const popupPath exportEntry = popupEntry(
            app,
            [&] {
                benchInput().moveTo(list, 60, 20);
                benchInput().pressButton(3);
                benchInput().releaseButton(3);
            },
            {langText("Export", "Eksport"), langText("Export To TN Format..", "Eksportuj do formatu TN...")});
        std::vector<userStep> leadIn = {{nullptr,
                                         [&] {
                                             results->raise();
                                             benchInput().focus(results);
                                         }},
                                        {[&] { return results->hasFocus(); }, nullptr}};
        leadIn.insert(leadIn.end(), exportEntry.steps.begin(), exportEntry.steps.end());
        leadIn.push_back(exportEntry.click);
        leadIn.push_back({[] { return fileDialogOk() != nullptr; }, [&] { load = busyLoadIf(state.range(1)); }});
        const std::vector<userStep> steps = {{nullptr, [] { benchInput().click(fileDialogOk()); }},
                                             {[] { return shownMessageBox() != nullptr; }, nullptr}};
        FXString told;
        const userActionFigures figures = measureUserSteps(
            app, window->statusLine, steps,
            [&] {
                told = shownMessageBox()->getTitle();
                closeMessageBox().act();
            },
            leadIn);
        if (told != saved) {
            state.SkipWithError("the export did not save the file");
            return;
        }
        reportUserAction(state, figures);
        state.counters["plain_write_ms"] = rewrite_plainly_ms(file);
        state.counters["rows"] = list->getNumItems();
        load.reset();
        benchSettle();
    }
    remove(file.c_str());
}

const int registered = registerUserPaths(
    {
        {"BM_SearchResultsExportOk", BM_SearchResultsExportOk},
        {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
    },
    {1000000});

}  // namespace
