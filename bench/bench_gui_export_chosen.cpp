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
#include "framework/file_icons.h"
#include "framework/language.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/vd_window.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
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
        exit(1);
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

// The entry labelled `label` of a menu pane, of the class Entry; null when
// there is none.
template <class Entry>
Entry* entryOf(FXWindow* pane, const char* label) {
    for (FXWindow* w = pane ? pane->getFirst() : nullptr; w; w = w->getNext())
        if (w->isMemberOf(FXMETACLASS(Entry)) && static_cast<Entry*>(w)->getText() == label) return static_cast<Entry*>(w);
    return nullptr;
}

// The honest floor of an export of the file's bytes: the same bytes
// written to a new file beside it in one write, synced and renamed over it,
// in milliseconds; -1 when that fails.
double plainWriteMs(const std::string& file) {
    std::string bytes;
    if (FILE* f = fopen(file.c_str(), "rb")) {
        char block[1 << 16];
        for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
        fclose(f);
    }
    const std::string temporary = file + ".plain";
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        written = n > 0;
        at += written ? (size_t)n : 0;
    }
    written = written && fsync(fd) == 0;
    if (fd >= 0) written = close(fd) == 0 && written;
    written = written && rename(temporary.c_str(), file.c_str()) == 0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return written && !bytes.empty() ? ms : -1;
}

// Arguments: the items, busy.
void BM_SearchResultsExportOk(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    search_results* results = resultsWindow(window);
    FXList* list = results->getList();
    const std::string file = std::string(path_to_data_dir) + "export.txt";
    const FXString saved = langText("File Saved", "Plik zapisany.");
    auto menu = [app]() -> FXWindow* {
        FXWindow* modal = app->getModalWindow();
        return modal && modal->isMemberOf(FXMETACLASS(FXMenuPane)) ? modal : nullptr;
    };
    auto dialogOk = []() -> FXWindow* {
        myFileDialog* dialog = benchWindowOf<myFileDialog>();
        return dialog ? gui::findButton(dialog, "OK") : nullptr;
    };
    auto box = [] {
        FXMessageBox* shown = benchWindowOf<FXMessageBox>();
        return shown && clickable(gui::findButton(shown, "OK")) ? shown : nullptr;
    };
    for (auto _ : state) {
        remove(file.c_str());
        std::unique_ptr<busyLoad> load;
        FXMenuCascade* cascade = nullptr;
        FXMenuCommand* entry = nullptr;
        const std::vector<userStep> leadIn = {
            {nullptr,
             [&] {
                 results->raise();
                 benchInput().focus(results);
             }},
            {[&] { return results->hasFocus(); },
             [&] {
                 benchInput().moveTo(list, 60, 20);
                 benchInput().pressButton(3);
                 benchInput().releaseButton(3);
             }},
            {[&] { return (cascade = entryOf<FXMenuCascade>(menu(), langText("Export", "Eksport"))) != nullptr; },
             [&] { benchInput().moveTo(cascade); }},
            {[&] {
                 entry = entryOf<FXMenuCommand>(cascade->getMenu(),
                                                langText("Export To TN Format..", "Eksportuj do formatu TN..."));
                 return cascade->getMenu()->shown() && entry;
             },
             [&] { benchInput().moveTo(entry); }},
            {[&] { return entry->hasFocus() || entry->isActive(); }, [&] { benchInput().click(entry); }},
            {[&] { return dialogOk() && clickable(dialogOk()); }, [&] { load = busyLoadIf(state.range(1)); }},
        };
        const std::vector<userStep> steps = {{nullptr, [&] { benchInput().click(dialogOk()); }},
                                             {[&] { return box() != nullptr; }, nullptr}};
        FXString told;
        const userActionFigures figures = measureUserSteps(
            app, window->statusLine, steps,
            [&] {
                told = box()->getTitle();
                benchInput().click(gui::findButton(box(), "OK"));
            },
            leadIn);
        if (told != saved) {
            state.SkipWithError("the export did not save the file");
            return;
        }
        reportUserAction(state, figures);
        state.counters["plain_write_ms"] = plainWriteMs(file);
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
