// The main window's typing paths on database folders shaped as users'
// folders are (bench_make_users_collection), of 100,000 and of 1,000,000
// items, on Xvfb, each measured from its first key or click (XTest, through
// the X server) as a user meets it:
// - Find: "capital" typed in Find mode, a query no item matches, then
//   Return, which there runs the Find command: until it has found nothing
//   and the live search has counted its matches;
// - the first Review after the start, from the click on Review until its
//   first question: the folder's first look-ups by id and by stick partner;
// - the first item stored in Input after the start, from the click on a
//   grade until it is stored;
// - the full saves: the item stored in Input that ends the items countdown
//   (the option "save_items_ac", the second item by default), and the grade
//   in Review that ends the fifth countdown of reviews (the fifth quick save,
//   which writes elements.xml too), from the click until elements.xml is
//   replaced; beside it the longest main-window stall of the quick saves
//   before it in the run, each until elements.bin is replaced
//   ("quick_save_main_stall_ms");
// - the floor of them all: the main window left idle for 5 s.
// Each reports its wall time, the longest stall of the main window meanwhile
// ("main_stall_ms": the stall meter exposes its status line), that of any
// window of the program ("longest_stall_ms") and the processor time the
// program's thread spent in that stall ("stall_cpu_ms"), quiet and busy
// ("busy" 1: sixteen other processes spinning meanwhile); medians of five
// repetitions, with the minimum beside them.
#include "collection/cat_list_dialog.h"
#include "editor/mytext.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/vd_window.h"
#include <benchmark/benchmark.h>
#include <fxkeys.h>
#include <sys/stat.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A query of Find that no item of the folders matches.
const char* const kNoMatch = "capital";

// A file of the open folder as a save leaves it: a save writes a temporary
// and renames it over the file, so a new inode or time says it was replaced.
struct fileMark {
    ino_t inode = 0;     // the file's inode
    timespec changed{};  // its last modification
};

fileMark markOf(const char* name) {
    struct stat st;
    fileMark mark;
    if (stat((std::string(path_to_data_dir) + name).c_str(), &st) == 0) {
        mark.inode = st.st_ino;
        mark.changed = st.st_mtim;
    }
    return mark;
}

bool replacedSince(const char* name, const fileMark& before) {
    const fileMark now = markOf(name);
    return now.inode != before.inode || now.changed.tv_sec != before.changed.tv_sec ||
           now.changed.tv_nsec != before.changed.tv_nsec;
}

// The button that takes the shown category chooser's choice.
FXWindow* chooserAccept() {
    return gui::findButton(benchWindowOf<catListDialog>(), FXDialogBox::ID_ACCEPT);
}

// Input entered with a click on its button, the category chooser's choice
// taken with its button.
void enterInput(vd_window* window) {
    runUserSteps(window->getApp(),
                 {clickWhenReady(gui::findButton(window, vd_window::ID_INPUT)),
                  {[] { return benchWindowOf<catListDialog>() && clickable(chooserAccept()); },
                   [] { benchInput().click(chooserAccept()); }},
                  {[] { return mainWindowState::screenMode == SCREEN_INPUT; }, nullptr}});
}

// A new item typed in Input: each area clicked, then its text typed; the
// grade button to store it with, once enabled.
FXWindow* typeItem(vd_window* window) {
    static int typed = 0;
    const std::string n = std::to_string(++typed);
    const std::pair<myText*, std::string> sides[] = {{window->questionArea, "typed question " + n},
                                                     {window->answerArea, "typed answer " + n}};
    std::vector<userStep> steps;
    for (const auto& side : sides) {
        myText* area = side.first;
        const std::string text = side.second;
        steps.push_back(clickWhenReady(area));
        steps.push_back({[area] { return area->hasFocus(); }, [text] { benchInput().type(text); }});
        steps.push_back({[area, text] { return area->getText() == text.c_str(); }, nullptr});
    }
    FXWindow* grade = window->gradeButtons[4];
    steps.push_back({[grade] { return clickable(grade); }, nullptr});
    runUserSteps(window->getApp(), steps);
    return grade;
}

// The steps of a stored item: its grade clicked, then stored and the areas
// emptied for the next, and `saved` (a file to be replaced, or null).
std::vector<userStep> storeSteps(vd_window* window, FXWindow* grade, const char* saved, const fileMark& mark) {
    const int before = get_elem_count();
    return {{nullptr, [grade] { benchInput().click(grade); }},
            {[=] {
                 return get_elem_count() > before && window->questionArea->getLength() == 0 &&
                        (!saved || replacedSince(saved, mark));
             },
             nullptr}};
}

// Arguments of them all: the items, busy.

void BM_FindNoMatch(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    benchInput().focus(window);
    for (auto _ : state) {
        enterFindAfresh(window);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const std::string query = kNoMatch;
        std::vector<userStep> steps = typingSteps(window->questionArea, query);
        steps.push_back({[=] { return window->questionArea->getText() == query.c_str(); },
                         [] { benchInput().tapKey(KEY_Return); }});
        // The Find command keeps its query.
        steps.push_back({[=] { return window->findQuestion == query.c_str() && liveSearchEnded(window); }, nullptr});
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps));
        load.reset();
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
        benchSettle();
    }
}

void BM_FirstReview(benchmark::State& state) {
    for (auto _ : state) {
        vd_window* window = benchUsersWindow((int)state.range(0), true);
        benchInput().focus(window);
        FXWindow* review = gui::findButton(window, vd_window::ID_REVIEW);
        runUserSteps(window->getApp(), {{[review] { return clickable(review); }, nullptr}});
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureUserSteps(window->getApp(), window->statusLine,
                                                 {{nullptr, [review] { benchInput().click(review); }},
                                                  {[] {
                                                       return mainWindowState::screenMode == SCREEN_REVIEW &&
                                                              mainWindowState::currentElem;
                                                   },
                                                   nullptr}}));
    }
}

void BM_FirstInputItem(benchmark::State& state) {
    for (auto _ : state) {
        vd_window* window = benchUsersWindow((int)state.range(0), true);
        benchInput().focus(window);
        enterInput(window);
        FXWindow* grade = typeItem(window);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureUserSteps(window->getApp(), window->statusLine,
                                                 storeSteps(window, grade, nullptr, fileMark())));
    }
}

// The main window of a full save's benchmark: started anew, so that the
// autosave countdown of the option `countdown` starts whole, and given the
// keyboard; null, the benchmark skipped, when the option turns it off.
vd_window* saveWindow(benchmark::State& state, int countdown) {
    if (countdown < 1) {
        state.SkipWithError("the autosave countdown is off");
        return nullptr;
    }
    vd_window* window = benchUsersWindow((int)state.range(0), true);
    benchInput().focus(window);
    return window;
}

void BM_InputFullSave(benchmark::State& state) {
    const int countdown = benchGuiApp()->save_items_ac;
    vd_window* window = saveWindow(state, countdown);
    if (!window) return;
    FXApp* app = window->getApp();
    enterInput(window);
    for (auto _ : state) {
        for (int item = 1; item < countdown; item++)
            runUserSteps(app, storeSteps(window, typeItem(window), nullptr, fileMark()));
        FXWindow* grade = typeItem(window);
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureUserSteps(app, window->statusLine,
                                                 storeSteps(window, grade, "elements.xml", markOf("elements.xml"))));
    }
    window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
    benchSettle();
}

void BM_ReviewFullSave(benchmark::State& state) {
    const int reviews = benchGuiApp()->save_reviews_ac;
    vd_window* window = saveWindow(state, reviews);
    if (!window) return;
    FXApp* app = window->getApp();
    // Every reviews-th grade saves; the quick saves' allowance used up, the
    // next also writes elements.xml.
    const int grades = reviews * (autosaveCountdowns().quickSaves + 1);
    runUserSteps(app, {clickWhenReady(gui::findButton(window, vd_window::ID_REVIEW)),
                       {[] { return mainWindowState::screenMode == SCREEN_REVIEW; }, nullptr}});
    FXWindow* grade = window->gradeButtons[4];
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        double quick = 0;
        for (int g = 1; g <= grades; g++) {
            runUserSteps(app, {clickWhenReady(window->okButton),
                               {[&] { return window->answerShown && clickable(grade); }, nullptr}});
            const bool saves = g % reviews == 0;
            const char* saved = g == grades ? "elements.xml" : "elements.bin";
            const fileMark mark = markOf(saved);
            const std::vector<userStep> steps = {
                {nullptr, [grade] { benchInput().click(grade); }},
                {[&] { return !window->answerShown && (!saves || replacedSince(saved, mark)); }, nullptr}};
            if (!saves) {
                runUserSteps(app, steps);
                continue;
            }
            const userActionFigures figures = measureUserSteps(app, window->statusLine, steps);
            if (g == grades)
                reportUserAction(state, figures);
            else
                quick = std::max(quick, figures.mainStallMs);
        }
        state.counters["quick_save_main_stall_ms"] = quick;
    }
    window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_STOP), nullptr);
    benchSettle();
}

// The paths at 100,000 items, then at 1,000,000.
const int registered = registerUserPaths({
    {"BM_FindNoMatch", BM_FindNoMatch},       {"BM_FirstReview", BM_FirstReview},
    {"BM_FirstInputItem", BM_FirstInputItem}, {"BM_InputFullSave", BM_InputFullSave},
    {"BM_ReviewFullSave", BM_ReviewFullSave}, {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
});

}  // namespace
