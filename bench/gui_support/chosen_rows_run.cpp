// A command of a window over all its chosen rows, measured on a fresh copy
// of the users' folder.
#include "gui_support/chosen_rows_run.h"

#include <fx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"

namespace {

// The folder of `items` items copied afresh and its main window opened.
vd_window* openFresh(int items) {
    // The last character, the folder's closing slash, is cut off before the suffix goes on, so
    // "/x/users/" gives "/x/users_rows/", a sibling of the original that the run may change.
    const std::string& original = benchUsersFolder(items);
    const std::string copy = original.substr(0, original.size() - 1) + "_rows/";
    // The old copy has to go first: cp -a onto a folder that exists would put the original inside
    // it, and the window would open the last run's changed data.
    if (std::system(("rm -rf '" + copy + "' && cp -a '" + original + "' '" + copy + "'").c_str()) != 0) {
        fprintf(stderr, "the folder could not be copied\n");
        exit(1);
    }
    theApp->splash = false;
    vd_window* window = benchStartMainWindow(copy);
    benchInput().focus(window);
    return window;
}

}  // namespace

bool progressShown() { return benchWindowOf<myProgressDialog>() != nullptr; }

userStep clickYes() {
    // The box does not exist yet when the step is made, so the button is looked up at each
    // question and once more for the click. Null means not yet clickable.
    auto yes = [] {
        FXMessageBox* box = benchWindowOf<FXMessageBox>();
        FXButton* b = box ? gui::findButton(box, FXMessageBox::ID_CLICKED_YES) : nullptr;
        return b && clickable(b) ? b : nullptr;
    };
    return {[yes] { return yes() != nullptr; }, [yes] { benchInput().click(yes()); }};
}

std::vector<userStep> toMenuEntry(const listOf& list, const char* label) {
    // The pop-up is found as the application's modal window, so the answer is null until a menu
    // pane is up. Only the pointer `label` is captured: the text must outlive the steps.
    auto entry = [label]() -> FXMenuCommand* {
        FXWindow* modal = benchGuiApp()->getModalWindow();
        if (!modal || !modal->isMemberOf(FXMETACLASS(FXMenuPane))) return nullptr;
        for (FXWindow* w = modal->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCommand)) && static_cast<FXMenuCommand*>(w)->getText() == label)
                return static_cast<FXMenuCommand*>(w);
        return nullptr;
    };
    return {{nullptr,
             [list] {
                 itemList* l = list();
                 // Half of item 0's height puts the pointer inside the top row: a row 20 pixels
                 // high gives y = 10.
                 benchInput().moveTo(l, l->getWidth() / 2, l->getItemHeight(0) / 2);
                 benchInput().pressButton(3);
                 benchInput().releaseButton(3);
             }},
            {[entry] { return entry() != nullptr; }, [entry] { benchInput().moveTo(entry()); }},
            {[entry] { return entry()->hasFocus() || entry()->isActive(); }, nullptr}};
}

userStep clickHere() {
    // No position is given: the press lands wherever the step before left the pointer, so
    // toMenuEntry() ends by waiting until its entry has taken it.
    return {nullptr, [] {
                benchInput().pressButton(1);
                benchInput().releaseButton(1);
            }};
}

double floorMs(const rowsRun& run, bool withQueue, const std::function<void(chosen_change&, elem*, elem_queue*)>& part) {
    std::vector<elem*> items;
    std::vector<elem_queue*> queued;
    // Ids become pointers before the clock starts, so the look-ups are not counted in the floor.
    for (u32 id : run.items) items.push_back(find_elem_by_id(id));
    for (u32 id : run.queued) queued.push_back(find_elq_by_id(id));
    chosen_change change;
    const auto start = std::chrono::steady_clock::now();
    if (withQueue) change.prepare(SIZE_MAX);
    // `part` gets exactly one record a call, the other pointer being null, and must tell the kinds
    // apart by that.
    for (elem* e : items) part(change, e, nullptr);
    for (elem_queue* q : queued) part(change, nullptr, q);
    const auto end = std::chrono::steady_clock::now();
    change.take_back();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void measureRowsCommand(benchmark::State& state, const rowsCommand& command) {
    for (auto _ : state) {
        rowsRun run;
        run.window = openFresh((int)state.range(0));
        std::vector<userStep> leadIn = command.leadIn(run);
        // The floor once the rows are chosen, before the meter starts.
        auto floor = std::make_shared<double>(0);
        // Placed behind the command's own lead-in because the floor needs the ids noted there, and
        // ahead of the load, so that it is measured without it.
        leadIn.push_back({nullptr, [&] { *floor = command.floor(run); }});
        std::unique_ptr<busyLoad> load;
        leadIn.push_back({nullptr, [&] { load = busyLoadIf(state.range(1)); }});
        // command.steps(run) is evaluated before a lead-in step has run: steps that need what the
        // lead-in notes must read it from the run when they act.
        const userActionFigures figures = measureUserSteps(
            run.window->getApp(), run.window->statusLine, command.steps(run),
            [&] {
                load.reset();
                if (command.afterwards) command.afterwards(run);
            },
            leadIn);
        reportUserAction(state, figures);
        state.counters["chosen"] = (double)(run.items.size() + run.queued.size());
        state.counters["floor_ms"] = *floor;
        // A floor of zero reports 0 instead of dividing by it; 300 ms over a floor of 20 ms
        // reports 15.
        state.counters["x_floor"] = *floor > 0 ? figures.wallMs / *floor : 0;
        command.close(run);
        benchCloseWindow(run.window);
    }
}

