// The main window's long paths at 100,000 and 1,000,000 items of users'
// folders' shape (bench_make_users_collection), on Xvfb, each measured from
// its first key or click (XTest, through the X server) until the user has
// the result, beside the floor of them all: the main window left idle for
// 5 s:
// - export of every item: the menu entry File > Import/Export > Export
//   clicked, "Select All" in the category chooser, then OK in the file
//   dialog (the tagged text, to a new file), until the status line says how
//   many items the file holds;
// - the duplicate manager closed with Escape after its search, in each of
//   its six modes, from the key until the window is gone: the worst mode's
//   figures, and each mode's main-window stall beside them
//   ("main_stall_ms_<mode>");
// - import of a 20,000-line tab-delimited file of users' texts into the
//   queue: the menu entry File > Import/Export > Import Questions&Answers...
//   clicked and the file chosen, then Return in the category chooser,
//   measured from there until the box that tells how many items came in
//   shows; and the same for a 400,000-line file at 1,000,000 items
//   ("BM_ImportLongTabFile");
// - the same import of the 400,000-line file measured from the Return in
//   the import's file dialog, the file's checks and the category chooser
//   (Return there as soon as it has the focus) within the measure, in UTF-8
//   ("BM_ImportLongTabFileFromTheFileDialog") and in UTF-16, converted as it
//   is read ("BM_ImportLongUtf16FileFromTheFileDialog"); each with the time
//   cat takes to read the same file ("cat_ms") beside its wall time.
// Each reports its wall time, the longest stall of the main window
// meanwhile ("main_stall_ms": the stall meter exposes its status line), that
// of any window of the program ("longest_stall_ms") and the processor time
// the program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include "collection/cat_list_dialog.h"
#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "framework/language.h"
#include "gui_support/gui_bench.h"
#include "gui_support/user_steps.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/vd_window.h"
#include "tests/mainwin/menu_clicks.h"
#include <FXUTF16Codec.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <fcntl.h>
#include <fxkeys.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Arguments of them all: the items, busy.

// A step of the export's path: a click on the button showing `label` in
// the shown window of a class, once a user can click it.
template <class Window>
userStep clickInExportPath(const char* label) {
    auto button = [label]() -> FXWindow* {
        Window* w = benchWindowOf<Window>();
        return w ? gui::findButton(w, label) : nullptr;
    };
    return {[button] {
                FXWindow* b = button();
                return b && clickable(b);
            },
            [button] { benchInput().click(button()); }};
}

void BM_ExportEveryItem(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    // The file the export dialog offers first.
    const std::string file = std::string(path_to_data_dir) + "export.txt";
    FXString told;
    told.format(langText("Questions and answers (%d) have been exported.",
                         "Pytania i odpowiedzi (%d) zostały wyeksportowane."),
                get_total_count());
    for (auto _ : state) {
        remove(file.c_str());
        window->setStatusText("");
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_EXPORT_FILE);
        if (!entry) {
            state.SkipWithError("the menu entry of Export could not be reached");
            return;
        }
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const std::vector<userStep> steps = {
            {nullptr, [entry] { benchInput().click(entry); }},
            clickInExportPath<catListDialog>("Select All"),
            // The file name the dialog offers.
            clickInExportPath<exportDialog>("OK"),
            {[&] { return window->statusLine->getNormalText() == told; }, nullptr}};
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps));
        load.reset();
        benchSettle();
    }
    remove(file.c_str());
}

// The duplicate manager, from its opening until it is deleted; null
// otherwise.
duplicate_manager* duplicateManager() {
    return benchWindowOf<duplicate_manager>(false);
}

// Opened from its menu entry and its search left to end, unmeasured: the
// measure's loop must be the one under the manager's, so that the manager is
// deleted once Escape ends its loop, and the meter, started with the
// opening, starts again once the results are shown, any load with it.
void BM_DuplicateManagerCloses(benchmark::State& state) {
    typedef std::chrono::steady_clock clock;
    const char* const modeNames[DUP_MODE_COUNT] = {"same_qa", "same_q", "same_a",
                                                   "similar_qa", "similar_q", "similar_a"};
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    for (auto _ : state) {
        userActionFigures worst;
        for (int mode = 0; mode < DUP_MODE_COUNT; mode++) {
            app->reg().writeIntEntry("Duplicate Manager", "mode", mode);
            FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_DUPLICATE_MANAGER);
            if (!entry) {
                state.SkipWithError("the duplicate manager's menu entry could not be reached");
                return;
            }
            duplicate_manager* dialog = nullptr;
            std::unique_ptr<busyLoad> load;
            clock::time_point armed, escape, closed;
            userActionFigures figures = measureUserSteps(
                app, window->statusLine,
                {{nullptr, [&] { benchInput().click(entry); }},
                 {[&] {
                      dialog = duplicateManager();
                      return dialog && dialog->shown() && dialog->getTitle().find('(') >= 0;
                  },
                  [&] { benchInput().focus(dialog); }},
                 {[&] { return dialog->hasFocus(); },
                  [&] {
                      load = busyLoadIf(state.range(1));
                      benchMeter().stop();
                      benchMeter().start(window->statusLine);
                      armed = clock::now();
                  }},
                 {[&] { return benchMeter().repaintedSince(armed); },
                  [&] {
                      escape = clock::now();
                      benchInput().tapKey(KEY_Escape);
                  }},
                 {[] { return duplicateManager() == nullptr; }, [&] { closed = clock::now(); }}});
            load.reset();
            figures.wallMs = std::chrono::duration<double, std::milli>(closed - escape).count();
            state.counters[std::string("main_stall_ms_") + modeNames[mode]] = figures.mainStallMs;
            if (mode == 0 || figures.mainStallMs > worst.mainStallMs) worst = figures;
        }
        reportUserAction(state, worst);
    }
}

// The file of an import's repetition: `lines` lines of users' texts
// (bench_tab_file), each question marked with the repetition, so that none
// is a duplicate of an item queued before.
std::string importFileOf(int lines, int repetition) {
    // Made once a size, with no window open: the generator takes the engine over.
    static std::map<int, std::string> made;
    if (!made.count(lines)) {
        benchCloseUsersWindow();
        made[lines] = bench_tab_file(lines, bench_shape::users);
    }
    const std::string path = bench_folder() + "import_repetition.txt";
    std::ifstream in(made[lines]);
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) out << "r" << repetition << " " << line << "\n";
    return path;
}

// The same file in UTF-16, little-endian with its mark, under a name the
// dialog's pattern shows.
std::string inUtf16(const std::string& path) {
    const std::string converted = path.substr(0, path.rfind('.')) + "_utf16.txt";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FXUTF16LECodec codec;
    const FXString wide = codec.utf2mb(FXString(text.c_str(), (FXint)text.size()));
    std::ofstream out(converted, std::ios::binary);
    out << "\xFF\xFE";
    out.write(wide.text(), wide.length());
    return converted;
}

// Milliseconds cat takes to read the file, as a fresh process.
double catMs(const std::string& path) {
    typedef std::chrono::steady_clock clock;
    const clock::time_point start = clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, 1);
        execl("/bin/cat", "cat", path.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double, std::milli>(clock::now() - start).count();
}

// Where the measure of an import starts: at Return in the category
// chooser, or at Return in the file dialog (the file in UTF-8 or UTF-16).
enum importStart { FROM_CHOOSER, FROM_FILE_DIALOG, FROM_FILE_DIALOG_UTF16 };

void importTabFile(benchmark::State& state, int lines, importStart from = FROM_CHOOSER) {
    int repetition = 0;
    std::string path = importFileOf(lines, repetition);
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    std::unique_ptr<busyLoad> load;
    auto chooser = [] { return benchWindowOf<catListDialog>(); };
    auto box = [] {
        FXMessageBox* shown = benchWindowOf<FXMessageBox>();
        return shown && clickable(gui::findButton(shown, "OK")) ? shown : nullptr;
    };
    for (auto _ : state) {
        path = importFileOf(lines, ++repetition);
        if (from == FROM_FILE_DIALOG_UTF16) path = inUtf16(path);
        u32 lastQueued = 0;
        for (elem_queue* q = queue_list; q; q = q->next) lastQueued = std::max(lastQueued, q->id);
        const int queued = get_elq_count();
        FXWindow* entry = menuClicks::pointAtMenuEntry(app, benchInput(), window, vd_window::ID_IMPORT_FILE);
        if (!entry) {
            state.SkipWithError("the menu entry of Import could not be reached");
            return;
        }
        std::vector<userStep> leadIn = {
            {nullptr, [entry] { benchInput().click(entry); }},
            {[] { return benchWindowOf<importDialog>() != nullptr; },
             [&] {
                 benchWindowOf<importDialog>()->setFilename(path.c_str());
                 benchInput().focus(benchWindowOf<importDialog>());
             }},
        };
        // The chooser comes where the pointer is: away from the status
        // line, which stays uncovered for the meter.
        const std::vector<userStep> returnInTheFileDialog = {
            {[] { return benchWindowOf<importDialog>()->hasFocus(); },
             [] {
                 benchInput().moveToScreen(0, 0);
                 benchInput().tapKey(KEY_Return);
             }},
        };
        const std::vector<userStep> chooserFocused = {
            {[&] { return chooser() && clickable(gui::findButton(chooser(), FXDialogBox::ID_ACCEPT)); },
             [&] { benchInput().focus(chooser()); }},
        };
        const userStep returnInTheChooser = {[&] { return chooser()->hasFocus(); },
                                             [] { benchInput().tapKey(KEY_Return); }};
        const userStep boxShown = {[&] { return box() != nullptr; }, nullptr};
        std::vector<userStep> steps;
        if (from == FROM_CHOOSER) {
            leadIn.insert(leadIn.end(), returnInTheFileDialog.begin(), returnInTheFileDialog.end());
            leadIn.insert(leadIn.end(), chooserFocused.begin(), chooserFocused.end());
            leadIn.push_back({[&] { return chooser()->hasFocus(); }, [&] { load = busyLoadIf(state.range(1)); }});
            steps = {{nullptr, returnInTheChooser.act}, boxShown};
        } else {
            leadIn.push_back({[] { return benchWindowOf<importDialog>()->hasFocus(); },
                              [&] { load = busyLoadIf(state.range(1)); }});
            steps = returnInTheFileDialog;
            steps.front().ready = nullptr;
            steps.insert(steps.end(), chooserFocused.begin(), chooserFocused.end());
            steps.push_back(returnInTheChooser);
            steps.push_back(boxShown);
        }
        FXString told;
        const userActionFigures figures = measureUserSteps(
            app, window->statusLine, steps,
            [&] {
                load.reset();
                told = box()->getTitle();
                benchInput().click(gui::findButton(box(), "OK"));
            },
            leadIn);
        if (told != "Import" || get_elq_count() == queued) {
            state.SkipWithError("the file's items were not imported");
            return;
        }
        reportUserAction(state, figures);
        if (from != FROM_CHOOSER) state.counters["cat_ms"] = catMs(path);
        // The queue as it was, in the folder too, for the next repetition
        // and the other paths.
        delete_elqs_if([](const elem_queue* q, void* last) { return q->id > *static_cast<u32*>(last); }, &lastQueued);
        save_queue();
        benchSettle();
    }
}

void BM_ImportTabFile(benchmark::State& state) { importTabFile(state, 20000); }
void BM_ImportLongTabFile(benchmark::State& state) { importTabFile(state, 400000); }
void BM_ImportLongTabFileFromTheFileDialog(benchmark::State& state) {
    importTabFile(state, 400000, FROM_FILE_DIALOG);
}
void BM_ImportLongUtf16FileFromTheFileDialog(benchmark::State& state) {
    importTabFile(state, 400000, FROM_FILE_DIALOG_UTF16);
}

// The paths at 100,000 items, then at 1,000,000.
const int registered = registerUserPaths({
    {"BM_ExportEveryItem", BM_ExportEveryItem},
    {"BM_DuplicateManagerCloses", BM_DuplicateManagerCloses},
    {"BM_ImportTabFile", BM_ImportTabFile},
    {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
});
// The import of a long file at 1,000,000 items, beside the floor above.
const int registeredLong = registerUserPaths(
    {
        {"BM_ImportLongTabFile", BM_ImportLongTabFile},
        {"BM_ImportLongTabFileFromTheFileDialog", BM_ImportLongTabFileFromTheFileDialog},
        {"BM_ImportLongUtf16FileFromTheFileDialog", BM_ImportLongUtf16FileFromTheFileDialog},
    },
    {1000000});

}  // namespace
